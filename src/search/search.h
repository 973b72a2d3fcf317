#pragma once
// One search: the settings it was handed, the memory its big tables come
// from, the index of window texts with the windows still waiting for it,
// and the results the reports read. Files join it one at a time in walk
// order (CommitFile, FinishFile); nothing of a search is global, so no
// search, a test's included, sees another's.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/settings.h"
#include "search/block.h"
#include "search/crc_key.h"
#include "search/fingerprint_index.h"
#include "search/fragment_tracker.h"
#include "search/search_results.h"

namespace krov {

// Windows of finished files that still wait for their look-up in the index:
// the look-ups go a batch at a time in the order of the index's slots, and
// their matches then grow fragments file by file in walk order. A file with
// more windows than a batch is looked up in parts; its fragment goes on
// from one part to the next. With more than one thread, a full batch is
// looked up on a thread of its own while the files after it are committed
// and the batch before it grows its fragments.
struct PendingWindows {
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
  Batch gathering;  // of the files finished since the last look-up began
  Batch lookingUp;  // on `lookUpThread` while it runs
  Batch lookedUp;   // its fragments are to grow next, when it has files
  std::thread lookUpThread;
  std::exception_ptr lookUpFailure;  // what the look-up thread threw
  // Windows gathered before a look-up begins, as the index told when the
  // last look-up thread was started (it cannot be asked while one runs).
  size_t batchWindows = 0;
  // The fragment of a file whose last part is still to come.
  std::optional<FragmentTracker> unfinished;

  PendingWindows() = default;
  PendingWindows(const PendingWindows&) = delete;
  PendingWindows& operator=(const PendingWindows&) = delete;
  ~PendingWindows() { reset(); }
  // Waits for the look-up thread, if any, and empties every batch.
  void reset();
};

class Search {
 public:
  // The settings and the block source must outlive the search.
  explicit Search(const CoreSettings& settings, BlockSource& blocks = HeapBlocks());
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  // Empties the files, maps and report order, giving their memory back;
  // leaves the statistics and the base directory alone.
  void clear();

  const CoreSettings& settings;
  // Of the index's tables and of the arrays of huge files being read.
  BlockSource& blocks;
  SearchResults results;
  // Whole text of a file -> index of the first file with it. Only ever
  // looked up, never gone over in order: a hash map keeps a file's look-up
  // one step however many files came before.
  std::unordered_map<CrcKey, int32_t, CrcKeyHash> wholeFileCrcs;
  FingerprintIndex index;
  // After the index, so that a look-up still running on it ends first.
  PendingWindows pendingWindows;
  int32_t baseFiles = 0;  // base files read so far (--base)
};

}  // namespace krov
