#pragma once
// One search: the settings it was handed, the memory its big tables come
// from, the index of window texts with the windows still waiting for it,
// and the results the reports read. Files join it one at a time in walk
// order (CommitFile, FinishFile); nothing of a search is global, so no
// search, a test's included, sees another's.
#include <cstdint>
#include <unordered_map>

#include "common/settings.h"
#include "search/block.h"
#include "search/crc_key.h"
#include "search/fingerprint_index.h"
#include "search/pending_windows.h"
#include "search/run_progress.h"
#include "search/search_results.h"

namespace krov {

// Whole text of a file -> index of the first file with it.
using WholeTextMap = std::unordered_map<CrcKey, int32_t, CrcKeyHash>;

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
  WholeTextMap wholeFileCrcs;
  FingerprintIndex index;
  // After the index, so that a look-up still running on it ends first.
  PendingWindows pendingWindows{index};
  int32_t baseFiles = 0;  // base files read so far (--base)
  // For the progress line; clear() leaves it alone.
  RunProgress progress;
};

}  // namespace krov
