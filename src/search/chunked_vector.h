#pragma once
// An append-only array in fixed chunks: it grows without moving what it
// holds, so a big search never needs twice its memory for one reallocation.
// A chunk is one large page (search/block.h), from the source the vector
// was given.
#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "search/block.h"

namespace krov {

template <typename T>
class ChunkedVector {
  static_assert(std::is_trivially_copyable<T>::value, "chunks hold plain records");
  static_assert((sizeof(T) & (sizeof(T) - 1)) == 0, "a chunk holds a power of two of them");

  static constexpr size_t Log2(size_t n) { return n <= 1 ? 0 : 1 + Log2(n / 2); }

 public:
  static constexpr size_t kChunkBits = Log2(kLargeBlockBytes / sizeof(T));
  static constexpr size_t kChunkSize = size_t{1} << kChunkBits;

  // Chunks come from `source`, which must outlive the vector.
  explicit ChunkedVector(BlockSource& source = HeapBlocks()) : blocks(&source) {}

  void push_back(const T& value) {
    if (count == chunks.size() * kChunkSize) addChunk();
    at(count) = value;
    ++count;
  }
  void append(const T* values, size_t n) {
    while (n != 0) {
      if (count == chunks.size() * kChunkSize) addChunk();
      const size_t room = kChunkSize - (count & (kChunkSize - 1));
      const size_t take = n < room ? n : room;
      std::copy(values, values + take, &at(count));
      count += take;
      values += take;
      n -= take;
    }
  }
  T& operator[](size_t i) { return at(i); }
  const T& operator[](size_t i) const {
    return static_cast<const T*>(chunks.data()[i >> kChunkBits].data())[i & (kChunkSize - 1)];
  }
  // Makes room for the chunks of `elements` up front, so that the list of
  // chunks never moves while it grows that far: another thread may then
  // read the elements already there while this one appends.
  void reserve(size_t elements) { chunks.reserve((elements + kChunkSize - 1) >> kChunkBits); }
  size_t size() const { return count; }
  // Drops the elements from `newSize` on, giving whole chunks back.
  void truncate(size_t newSize) {
    if (newSize >= count) return;
    count = newSize;
    chunks.resize((count + kChunkSize - 1) >> kChunkBits);
  }
  void clear() {
    const size_t reserved = chunks.capacity();
    std::vector<Block>().swap(chunks);
    chunks.reserve(reserved);
    count = 0;
  }

 private:
  T& at(size_t i) {
    return static_cast<T*>(chunks.data()[i >> kChunkBits].data())[i & (kChunkSize - 1)];
  }
  void addChunk() { chunks.emplace_back(kChunkSize * sizeof(T), *blocks); }

  std::vector<Block> chunks;
  BlockSource* blocks;
  size_t count = 0;
};

}  // namespace krov
