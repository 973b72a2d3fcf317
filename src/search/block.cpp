/*
 * Serves zero-filled memory from the C heap and ties each block to the source that made it, so
 * that moves and destruction release it exactly once.
 */
#include "search/block.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace krov {

void* BlockSource::allocate(size_t bytes) {
  // calloc of zero bytes may return null, which would pass for a failure here.
  void* memory = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void BlockSource::release(void* memory, size_t) { std::free(memory); }

void* BlockSource::grow(void* memory, size_t, size_t newBytes) {
  void* grown = std::realloc(memory, newBytes == 0 ? 1 : newBytes);
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

BlockSource& HeapBlocks() {
  // The heap keeps no state of its own: one source serves every owner.
  static BlockSource heap;
  return heap;
}

// The limit itself counts as large: 2097151 bytes come from the heap, 2097152 from `from`.
Block::Block(size_t size, BlockSource& from)
    // A small block would waste most of a large page.
    : bytes(size), source(size < kLargeBlockBytes ? &HeapBlocks() : &from) {
  memory = source->allocate(size);
}

Block::Block(Block&& other) noexcept
    : memory(std::exchange(other.memory, nullptr)),
      bytes(std::exchange(other.bytes, 0)),
      source(std::exchange(other.source, nullptr)) {}

Block& Block::operator=(Block&& other) noexcept {
  // Without this test a self-move would free the block and keep its dangling pointer.
  if (this != &other) {
    if (memory != nullptr) source->release(memory, bytes);
    memory = std::exchange(other.memory, nullptr);
    bytes = std::exchange(other.bytes, 0);
    source = std::exchange(other.source, nullptr);
  }
  return *this;
}

Block::~Block() {
  // A moved-from or default block has null memory and no source to call.
  if (memory != nullptr) source->release(memory, bytes);
}

}  // namespace krov
