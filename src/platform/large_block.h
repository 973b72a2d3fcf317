#pragma once
// Big blocks of memory taken straight from the system for the search's
// long-lived tables. They are aligned to, and sized in, kLargePageSize, and
// the system is asked to back them with large pages: a big search then takes
// one page fault and one TLB entry per 2 MiB instead of per 4 KiB.
#include <cstddef>

namespace krov {

constexpr size_t kLargePageSize = size_t{2} << 20;

// A zero-filled block of `bytes` rounded up to a multiple of kLargePageSize;
// throws std::bad_alloc when the system has no memory for it.
void* AllocateLargeBlock(size_t bytes);
// Gives back a block of AllocateLargeBlock, with the same `bytes`.
void FreeLargeBlock(void* block, size_t bytes);
// A block of AllocateLargeBlock (or null, with `bytes` 0) grown to
// `newBytes`, its contents kept: the pages are moved into the bigger block,
// not copied, so an array that doubles never holds two copies of itself.
// The old block is gone; throws std::bad_alloc like AllocateLargeBlock,
// and the old block is then left as it was. Any thread may call it.
void* GrowLargeBlock(void* block, size_t bytes, size_t newBytes);
// Gives the whole large pages among the first `bytes` of a block back to the
// system; they read as zero afterwards and are backed anew when written.
void DiscardLargeBlockFront(void* block, size_t bytes);

// A zero-filled block of `bytes`, mapped straight from the system, which
// takes it back whole when it is freed: the heap keeps a freed block of a
// few megabytes for its own later use, and a table that grows through such
// blocks one by one leaves it holding them all. It is not rounded up to
// large pages; the system is asked to back the whole ones within it with
// them. Throws std::bad_alloc when the system has no memory for it.
void* AllocatePages(size_t bytes);
// Gives back a block of AllocatePages, with the same `bytes`.
void FreePages(void* block, size_t bytes);

// Large blocks made ready on a thread of its own while the search runs:
// mapped, and every page touched, so that the thread that takes one meets
// no page fault. The kernel clears each fresh page as it is first touched,
// and for a big run that clearing is a fifth of the time spent on the
// thread that keeps the index; on another core it costs that thread
// nothing.
//
// The thread starts only once a few blocks were taken, so a small run has
// none. Blocks of kLargePageSize (the index's chunks) are then kept ready a
// few at a time; a bigger block only once it was announced with expect. At
// most a fixed number of bytes is held ready; a block that cannot be mapped
// is simply not made ready, and when the taker cannot map its own, the
// blocks held ready are given back first and nothing more is prepared.
class LargeBlockPreparer {
 public:
  LargeBlockPreparer();
  ~LargeBlockPreparer();
  LargeBlockPreparer(const LargeBlockPreparer&) = delete;
  LargeBlockPreparer& operator=(const LargeBlockPreparer&) = delete;

  // Like AllocateLargeBlock; a ready block when one of that size is held.
  // Any thread may take and expect blocks.
  void* take(size_t bytes);
  // A block of `bytes` is likely to be taken soon.
  void expect(size_t bytes);

 private:
  struct State;
  State* state;
};

}  // namespace krov
