#pragma once
// The run-wide state of a search: the file table, the maps that match
// windows and whole files, the data sets and their report order.
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/settings.h"
#include "search/crc_key.h"
#include "search/data_set.h"
#include "search/fingerprint.h"
#include "search/fingerprint_index.h"
#include "search/fragment_tracker.h"
#include "search/pair_figures.h"
#include "search/run_statistics.h"

namespace krov {

struct FileRecord {
  uint32_t wholeFileCrc = 0;
  int32_t lineCount = 0;
  int32_t units = 0;   // counted units (lines or words)
  int64_t chars = 0;   // characters of those units
  Language language = Language::Unknown;
  // Read to its end and searched; false for a file that could not be read
  // or was binary (excluded, though its record stays in the table).
  bool processed = false;
  std::string path;  // full path: folder with its trailing '/', then the name
  std::string name;  // as the directory search returned it
  int32_t submission = -1;  // index into SearchState::submissions; -1 without them
  uint8_t group = 0;        // as its places': 0 suspicious, 1 plagiarism source
};

// A file left out because its text is another file's, kept so that pairs of
// submissions count it: what it shares is its whole text.
struct WholeFileCopy {
  int32_t original = -1;    // file table index of the file it repeats
  int32_t submission = -1;  // the copy's own submission
  int32_t units = 0;
  int32_t lines = 0;
  uint8_t group = 0;
};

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

struct SearchState {
  std::vector<FileRecord> files;
  // Whole text of a file -> index of the first file with it. Only ever
  // looked up, never gone over in order: a hash map keeps a file's look-up
  // one step however many files came before.
  std::unordered_map<CrcKey, int32_t, CrcKeyHash> wholeFileCrcs;
  FingerprintIndex fingerprintIndex;
  PendingWindows pendingWindows;
  // Data sets by the text of their places' first window; a node map, so the
  // report order's pointers stay valid while data sets are added.
  std::map<CrcKey, DataSet> dataSets;
  std::vector<DataSet*> reportOrder;  // points into dataSets
  // With --submissions: each submission's full path (a folder with its
  // trailing '/', or a file), in the order they were met.
  std::vector<std::string> submissions;
  std::vector<WholeFileCopy> copies;
  // Filled only for the reports that show them (ComputePairs): pairs of
  // files, or of submissions when there are submissions.
  std::vector<FilePair> pairs;
  bool pairsOfSubmissions = false;
  int32_t baseFiles = 0;  // base files read so far (--base)
  std::string baseDirectory;
  RunStatistics statistics;

  // Empties the files, maps and report order, giving their memory back;
  // leaves the statistics and the base directory alone.
  void clear();
};

extern SearchState searchState;

// The path a pair's fileA or fileB names: a file's, or a submission's.
const std::string& PairMemberPath(const SearchState& results, int32_t member);

}  // namespace krov
