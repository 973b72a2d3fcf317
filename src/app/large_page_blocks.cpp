/*
 * Serves the index's requests for big blocks through the platform's large-block calls, taking
 * fresh blocks from a preparer while a Preparing object holds one.
 */
#include "app/large_page_blocks.h"

namespace krov {

void* LargePageBlocks::allocate(size_t bytes) {
  return preparer ? preparer->take(bytes) : AllocateLargeBlock(bytes);
}

void LargePageBlocks::release(void* memory, size_t bytes) { FreeLargeBlock(memory, bytes); }

void* LargePageBlocks::grow(void* memory, size_t bytes, size_t newBytes) {
  return GrowLargeBlock(memory, bytes, newBytes);
}

void LargePageBlocks::expect(size_t bytes) {
  // Without a preparer the announcement is dropped, since allocate then gets each block only when
  // asked.
  if (preparer) preparer->expect(bytes);
}

void LargePageBlocks::discardFront(void* memory, size_t bytes) {
  DiscardLargeBlockFront(memory, bytes);
}

LargePageBlocks::Preparing::Preparing(LargePageBlocks& source, bool prepare) : blocks(source) {
  if (prepare) blocks.preparer.emplace();
}

LargePageBlocks::Preparing::~Preparing() { blocks.preparer.reset(); }

}  // namespace krov
