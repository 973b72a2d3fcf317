#include "search/block.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace krov {
namespace {

void* HeapAllocate(size_t bytes) {
  void* memory = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void HeapRelease(void* memory, size_t) { std::free(memory); }

void* HeapGrow(void* memory, size_t, size_t newBytes) {
  void* grown = std::realloc(memory, newBytes == 0 ? 1 : newBytes);
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

BlockSource blockSource{HeapAllocate, HeapRelease};

}  // namespace

void SetBlockSource(const BlockSource& source) { blockSource = source; }

GrowableBlocks CurrentGrowableBlocks() {
  if (blockSource.grow == nullptr) return GrowableBlocks{HeapGrow, HeapRelease, nullptr};
  return GrowableBlocks{blockSource.grow, blockSource.release, blockSource.discardFront};
}

void ExpectBlock(size_t bytes) {
  if (bytes >= kLargeBlockBytes && blockSource.expect != nullptr) blockSource.expect(bytes);
}

Block::Block(size_t size) : bytes(size) {
  // A small block would waste most of a large page.
  const BlockSource& source =
      size < kLargeBlockBytes ? BlockSource{HeapAllocate, HeapRelease} : blockSource;
  memory = source.allocate(size);
  release = source.release;
}

Block::Block(Block&& other) noexcept
    : memory(std::exchange(other.memory, nullptr)),
      bytes(std::exchange(other.bytes, 0)),
      release(std::exchange(other.release, nullptr)) {}

Block& Block::operator=(Block&& other) noexcept {
  if (this != &other) {
    if (memory != nullptr) release(memory, bytes);
    memory = std::exchange(other.memory, nullptr);
    bytes = std::exchange(other.bytes, 0);
    release = std::exchange(other.release, nullptr);
  }
  return *this;
}

Block::~Block() {
  if (memory != nullptr) release(memory, bytes);
}

}  // namespace krov
