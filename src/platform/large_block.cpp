#include "platform/large_block.h"

#include <sys/mman.h>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "platform/threads.h"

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

void* AllocatePages(size_t bytes) {
  void* block = ::mmap(nullptr, bytes == 0 ? 1 : bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  ::madvise(block, bytes, MADV_HUGEPAGE);
#endif
  return block;
}

void FreePages(void* block, size_t bytes) {
  if (block != nullptr) ::munmap(block, bytes == 0 ? 1 : bytes);
}

void FreeLargeBlock(void* block, size_t bytes) {
  if (block != nullptr) ::munmap(block, RoundUp(bytes == 0 ? 1 : bytes));
}

void* GrowLargeBlock(void* block, size_t bytes, size_t newBytes) {
  if (block == nullptr) return AllocateLargeBlock(newBytes);
  const size_t from = RoundUp(bytes == 0 ? 1 : bytes);
  if (RoundUp(newBytes) <= from) return block;
  unsigned char* const fresh = static_cast<unsigned char*>(AllocateLargeBlock(newBytes));
  unsigned char* const old = static_cast<unsigned char*>(block);
  // A block grown before is several mappings, one per earlier size, and
  // older kernels move only one mapping per call: the pieces go one by one,
  // each within [2^k, 2^(k+1)) large pages, where an array that doubles has
  // its seams. A piece that cannot be moved is copied.
  for (size_t at = 0; at < from;) {
    const size_t piece = std::min(at == 0 ? kLargePageSize : at, from - at);
    if (::mremap(old + at, piece, piece, MREMAP_MAYMOVE | MREMAP_FIXED, fresh + at) ==
        MAP_FAILED) {
      std::memcpy(fresh + at, old + at, piece);
      ::munmap(old + at, piece);
    }
    at += piece;
  }
  return fresh;
}

void DiscardLargeBlockFront(void* block, size_t bytes) {
  const size_t whole = bytes / kLargePageSize * kLargePageSize;
  // Only advice: a block that keeps its pages is still correct, only bigger.
  if (whole != 0) ::madvise(block, whole, MADV_DONTNEED);
}

namespace {

// Kept ready: enough chunks for the index's three unit tables to take a few
// each between two turns of the preparer, and room for one grown shard.
constexpr size_t kReadyChunks = 8;
constexpr size_t kReadyBytes = size_t{64} << 20;
// A small run gains nothing from blocks made ready, and under a tight limit
// on memory the preparer's thread and blocks would take what the search
// needs: the thread starts once this many blocks were taken.
constexpr size_t kStartAfterBlocks = 16;

// Touching one byte per small page faults in the whole block, whether or
// not the system gave it large pages; writing a zero keeps it zero-filled.
void TouchPages(void* block, size_t bytes) {
  const long page = ::sysconf(_SC_PAGESIZE);
  const size_t step = page > 0 ? static_cast<size_t>(page) : 4096;
  volatile unsigned char* const bytesOf = static_cast<unsigned char*>(block);
  for (size_t at = 0; at < bytes; at += step) bytesOf[at] = 0;
}

}  // namespace

struct LargeBlockPreparer::State {
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::vector<std::pair<size_t, void*>> ready;  // size rounded up, block
  std::vector<size_t> expected;                 // announced, not yet ready
  size_t readyBytes = 0;
  bool starved = false;  // memory ran short: nothing more is made ready
  std::thread thread;
  std::atomic<bool> running{false};  // `thread` was started
  // Blocks may be taken on more than one thread: starting is done once.
  std::mutex startMutex;
  size_t blocksTaken = 0;  // up to kStartAfterBlocks

  // Called by a taker while there is no thread.
  void startWhenDue() {
    std::lock_guard<std::mutex> lock(startMutex);
    if (running.load() || blocksTaken == kStartAfterBlocks || ++blocksTaken < kStartAfterBlocks) {
      return;
    }
    // Without a thread, blocks are mapped where they are needed.
    if (StartThread(thread, [this] { run(); })) running.store(true, std::memory_order_release);
  }

  // A block of `size` held ready, or null. The preparer runs at idle
  // priority and may be held off while it holds the lock: rather than wait
  // for it, the taker then maps its own block.
  void* takeReady(size_t size) {
    std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
    if (!lock.owns_lock()) return nullptr;
    for (auto block = ready.begin(); block != ready.end(); ++block) {
      if (block->first != size) continue;
      void* const memory = block->second;
      ready.erase(block);
      readyBytes -= size;
      return memory;
    }
    return nullptr;
  }

  // Gives back every block held ready and prepares no more; false when
  // none was held.
  bool giveBackReady() {
    std::lock_guard<std::mutex> lock(mutex);
    starved = true;
    expected.clear();
    if (ready.empty()) return false;
    for (const auto& block : ready) FreeLargeBlock(block.second, block.first);
    readyBytes = 0;
    ready.clear();
    return true;
  }

  size_t readyChunks() const {
    size_t count = 0;
    for (const auto& block : ready) count += block.first == kLargePageSize ? 1 : 0;
    return count;
  }

  // What to make ready next: an announced block first, then chunks; 0 when
  // nothing is wanted or the budget is spent.
  size_t nextWanted() const {
    if (starved) return 0;
    if (!expected.empty() && readyBytes + expected.front() <= kReadyBytes) return expected.front();
    if (readyChunks() < kReadyChunks && readyBytes + kLargePageSize <= kReadyBytes) {
      return kLargePageSize;
    }
    return 0;
  }

  void run() {
    // Only time that no other thread wants: where the readers keep every
    // core busy, the index's thread faults its own pages in, as without a
    // preparer, rather than waiting for readers that share their cores.
    sched_param idle{};
    static_cast<void>(::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &idle));
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || nextWanted() != 0; });
      if (stopping) return;
      const size_t size = nextWanted();
      if (!expected.empty() && expected.front() == size) expected.erase(expected.begin());
      readyBytes += size;  // held against the budget while it is made
      lock.unlock();
      void* block = nullptr;
      try {
        block = AllocateLargeBlock(size);
        TouchPages(block, size);
      } catch (const std::bad_alloc&) {
        block = nullptr;
      }
      lock.lock();
      if (block == nullptr || starved) {
        // Memory is short: the takers map their own blocks from now on.
        if (block != nullptr) FreeLargeBlock(block, size);
        readyBytes -= size;
        starved = true;
        expected.clear();
        wake.wait(lock, [this] { return stopping; });
        return;
      }
      ready.emplace_back(size, block);
    }
  }
};

LargeBlockPreparer::LargeBlockPreparer() : state(new State) {}

LargeBlockPreparer::~LargeBlockPreparer() {
  if (state->thread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->stopping = true;
    }
    state->wake.notify_one();
    state->thread.join();
  }
  for (const auto& block : state->ready) FreeLargeBlock(block.second, block.first);
  delete state;
}

void* LargeBlockPreparer::take(size_t bytes) {
  const size_t size = RoundUp(bytes == 0 ? 1 : bytes);
  if (state->running.load(std::memory_order_acquire)) {
    void* const block = state->takeReady(size);
    state->wake.notify_one();
    if (block != nullptr) return block;
  } else {
    state->startWhenDue();
  }
  try {
    return AllocateLargeBlock(size);
  } catch (const std::bad_alloc&) {
    // The search's own blocks come first: what is held ready goes back.
    if (!state->giveBackReady()) throw;
    return AllocateLargeBlock(size);
  }
}

void LargeBlockPreparer::expect(size_t bytes) {
  const size_t size = RoundUp(bytes == 0 ? 1 : bytes);
  if (!state->running.load(std::memory_order_acquire) || size > kReadyBytes / 2) return;
  {
    // Only a hint: not worth waiting for a preparer held off with the lock.
    std::unique_lock<std::mutex> lock(state->mutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    state->expected.push_back(size);
  }
  state->wake.notify_one();
}

}  // namespace krov
