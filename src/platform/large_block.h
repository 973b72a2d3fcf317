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

}  // namespace krov
