#include "platform/large_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace krov {
namespace {

size_t RoundUp(size_t bytes) {
  return (bytes + kLargePageSize - 1) / kLargePageSize * kLargePageSize;
}

}  // namespace

void* AllocateLargeBlock(size_t bytes) {
  const size_t size = RoundUp(bytes == 0 ? 1 : bytes);
  // Large pages need an aligned range: map one page more than asked and cut
  // the unaligned ends off again.
  const size_t mapped = size + kLargePageSize;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kLargePageSize - 1) / kLargePageSize * kLargePageSize;
  if (aligned != start) ::munmap(raw, aligned - start);
  const uintptr_t end = start + mapped;
  if (end != aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: where large pages are off or used up, small ones serve.
#ifdef MADV_HUGEPAGE
  ::madvise(block, size, MADV_HUGEPAGE);
#endif
  return block;
}

void FreeLargeBlock(void* block, size_t bytes) {
  if (block != nullptr) ::munmap(block, RoundUp(bytes == 0 ? 1 : bytes));
}

}  // namespace krov
