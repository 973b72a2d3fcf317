#pragma once
// Windows of finished files that still wait for their look-up in the index,
// and the thread that looks a batch of them up while the commit goes on.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "search/fingerprint_index.h"
#include "search/fragment_tracker.h"

namespace krov {

// The look-ups go a batch at a time in the order of the index's slots, and
// their matches then grow fragments file by file in walk order. A file with
// more windows than a batch is looked up in parts; its fragment goes on
// from one part to the next. With more than one thread, a full batch is
// looked up on a thread of its own while the files after it are committed
// and the batch before it grows its fragments.
//
// The contract with the index while a look-up runs aside (from lookUp with
// `aside` until the next lookUp, join or reset): the look-up writes the
// index's slots and its count, so the commit may add files and read their
// windows (addFile, windowAt, checkAt) but not find, count or clear. It
// uses batchWindows() rather than the index's batchSize(). Builds with
// assertions check this in the index.
class PendingWindows {
 public:
  struct File {
    size_t end;  // one past its last window in `windows`
    int32_t fileIndex;
    uint8_t group;
    bool lastPart;  // its later windows come in a later batch when false
  };
  struct Batch {
    std::vector<FingerprintIndex::UnitWindow> windows;
    std::vector<File> files;
    std::vector<uint32_t> found;  // the look-ups' results
    void clear() {
      windows.clear();
      files.clear();
    }
  };

  // Looks up in `index`, which must outlive it.
  explicit PendingWindows(FingerprintIndex& index);
  PendingWindows(const PendingWindows&) = delete;
  PendingWindows& operator=(const PendingWindows&) = delete;
  ~PendingWindows() { reset(); }

  // The files finished since the last look-up began, the commit writes
  // their windows straight into it.
  Batch& gathering() { return gathered; }
  // The windows to gather before a look-up, as the index said when the
  // running look-up began (it cannot be asked while one runs).
  size_t batchWindows() const { return runningAside() ? windowsAtStart : index.batchSize(); }
  bool runningAside() const { return lookUpThread.joinable(); }

  // Waits for the look-up before, then looks up the gathered windows with
  // up to `threads` threads: aside, on a thread of its own, when `aside`
  // and `threads` > 1 and a thread can be started (true), else here (false:
  // then lookingUp() holds the results). Throws what the look-up before
  // threw, or what this one threw when it ran here.
  bool lookUp(int32_t threads, bool aside);
  // Waits for the look-up running aside, if any: its batch is then the
  // looked-up one. Throws what it threw.
  void join();
  // The batch looked up aside and joined, whose fragments are to grow
  // next; and the batch of the last look-up.
  Batch& lookedUp() { return joined; }
  Batch& lookingUp() { return current; }

  // Waits for a look-up still running aside, dropping what it threw, and
  // empties every batch.
  void reset();

  // The fragment of a file whose last part is still to come.
  std::optional<FragmentTracker> unfinished;

 private:
  FingerprintIndex& index;
  Batch gathered;
  Batch current;  // on `lookUpThread` while it runs
  Batch joined;
  std::thread lookUpThread;
  std::exception_ptr lookUpFailure;  // what the look-up thread threw
  size_t windowsAtStart = 0;
};

}  // namespace krov
