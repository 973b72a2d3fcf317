#pragma once
// The units and windows of a file in flight. A small file's are a few
// kilobytes on the heap; a huge file's are gigabytes, and as a vector that
// doubles they would be copied at each doubling, be briefly twice as big,
// and be faulted in a small page at a time. From kLargeBlockBytes on they
// live in blocks of the source the array was given instead, which for a
// run grow by moving their pages (platform/large_block.h) and are backed by
// large pages.
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "search/block.h"

namespace krov {

template <typename T>
class GrowingArray {
  static_assert(std::is_trivially_copyable<T>::value, "a growing array holds plain records");

 public:
  // Large blocks come from `source`, which must outlive the array.
  explicit GrowingArray(BlockSource& source = HeapBlocks()) : blocks(&source) {}
  GrowingArray(GrowingArray&& other) noexcept { swap(other); }
  GrowingArray& operator=(GrowingArray&& other) noexcept {
    GrowingArray(std::move(other)).swap(*this);
    return *this;
  }
  GrowingArray(const GrowingArray&) = delete;
  GrowingArray& operator=(const GrowingArray&) = delete;
  ~GrowingArray() { freeItems(); }

  void push_back(const T& value) {
    if (count == room) growTo(room == 0 ? kFirstRoom : room * 2);
    items[count++] = value;
  }
  void reserve(size_t n) {
    if (n > room) growTo(n);
  }
  T& operator[](size_t i) {
    assert(i >= discarded);
    return items[i];
  }
  const T& operator[](size_t i) const {
    assert(i >= discarded);
    return items[i];
  }
  const T* data() const { return items; }
  const T& back() const { return (*this)[count - 1]; }
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  size_t capacity() const { return room; }
  // Keeps the memory for the next file.
  void clear() {
    count = 0;
    discarded = 0;
  }
  // The elements before `n` are no longer read: a huge array gives their
  // memory back as it is taken over elsewhere, a large page at a time.
  void discardBefore(size_t n) {
    if (!large() || n <= discarded) return;
    blocks->discardFront(items, n * sizeof(T));
    discarded = n;
  }
  void swap(GrowingArray& other) noexcept {
    std::swap(items, other.items);
    std::swap(count, other.count);
    std::swap(room, other.room);
    std::swap(discarded, other.discarded);
    std::swap(blocks, other.blocks);
  }

 private:
  void growTo(size_t newRoom) {
    const size_t newBytes = newRoom * sizeof(T);
    if (newBytes < kLargeBlockBytes) {
      void* grown = std::realloc(items, newBytes);
      if (grown == nullptr) throw std::bad_alloc();
      items = static_cast<T*>(grown);
    } else if (large()) {
      items = static_cast<T*>(blocks->grow(items, room * sizeof(T), newBytes));
    } else {
      T* const block = static_cast<T*>(blocks->grow(nullptr, 0, newBytes));
      if (count != 0) std::memcpy(block, items, count * sizeof(T));
      std::free(items);
      items = block;
    }
    room = newRoom;
  }
  // From kLargeBlockBytes on, items is a block of `blocks`, not of the heap.
  bool large() const { return room * sizeof(T) >= kLargeBlockBytes; }
  void freeItems() {
    if (large()) {
      blocks->release(items, room * sizeof(T));
    } else {
      std::free(items);
    }
  }

  static constexpr size_t kFirstRoom = 64;
  T* items = nullptr;
  size_t count = 0;
  size_t room = 0;
  size_t discarded = 0;  // elements before it may read as zero
  BlockSource* blocks = &HeapBlocks();  // of items, once they are large
};

}  // namespace krov
