#pragma once
// Where the index of a run takes its big blocks: large pages straight from
// the system, which can be made ready ahead on a thread of their own.
#include <cstddef>
#include <optional>

#include "platform/large_block.h"
#include "search/block.h"

namespace krov {

static_assert(kLargeBlockBytes == kLargePageSize, "index blocks are whole large pages");

// The index of a big run is looked up all over: its blocks come straight
// from the system, backed by large pages, which keeps that from costing a
// page fault per 4 KiB and a TLB miss per look-up. While a Preparing lives,
// fresh blocks are made ready on a thread of their own.
class LargePageBlocks final : public BlockSource {
 public:
  void* allocate(size_t bytes) override;
  void release(void* memory, size_t bytes) override;
  void* grow(void* memory, size_t bytes, size_t newBytes) override;
  void expect(size_t bytes) override;
  void discardFront(void* memory, size_t bytes) override;

  // Blocks are made ready ahead while it lives, when `prepare`; nothing else
  // may call the source when it begins or ends.
  class Preparing {
   public:
    Preparing(LargePageBlocks& blocks, bool prepare);
    ~Preparing();
    Preparing(const Preparing&) = delete;
    Preparing& operator=(const Preparing&) = delete;

   private:
    LargePageBlocks& blocks;
  };

 private:
  std::optional<LargeBlockPreparer> preparer;
};

}  // namespace krov
