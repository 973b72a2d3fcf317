/*
 * Passes batches of windows through the index: lookUp swaps the gathered batch into current, and
 * join swaps current into joined once the thread has ended. The swaps also hand vector storage
 * back for reuse. The joined batch must have been emptied of files before another join.
 */
#include "search/pending_windows.h"

#include <cassert>
#include <utility>

#include "platform/threads.h"

namespace krov {

PendingWindows::PendingWindows(FingerprintIndex& lookedUpIn) : index(lookedUpIn) {}

bool PendingWindows::lookUp(int32_t threads, bool aside) {
  // Each look-up finds the windows of the ones before it.
  join();
  std::swap(current, gathered);
  gathered.clear();
  windowsAtStart = index.batchSize();
  if (aside && threads > 1) {
    // Set before the thread starts, so that it covers the thread's first access to the index.
    index.markLookUpAside(true);
    const bool started = StartThread(lookUpThread, [this, threads] {
      try {
        index.findOrInsertAll(current.windows, current.found, threads);
      } catch (...) {
        lookUpFailure = std::current_exception();
      }
    });
    if (started) return true;
    index.markLookUpAside(false);
  }
  index.findOrInsertAll(current.windows, current.found, threads);
  return false;
}

void PendingWindows::join() {
  if (!lookUpThread.joinable()) return;
  lookUpThread.join();
  index.markLookUpAside(false);
  // Clearing the stored exception makes it surface once; the failed batch stays in current.
  if (lookUpFailure) std::rethrow_exception(std::exchange(lookUpFailure, nullptr));
  assert(joined.files.empty());
  std::swap(joined, current);
}

void PendingWindows::reset() {
  if (lookUpThread.joinable()) lookUpThread.join();
  index.markLookUpAside(false);
  gathered = Batch();
  current = Batch();
  joined = Batch();
  lookUpFailure = nullptr;
  unfinished.reset();
}

}  // namespace krov
