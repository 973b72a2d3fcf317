#pragma once
// What a search found, as the reports read it: the file table, the data sets
// and their report order, the pairs and the counts of the run.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/settings.h"
#include "search/data_set.h"
#include "search/duplication.h"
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
  int32_t submission = -1;  // index into SearchResults::submissions; -1 without them
  uint8_t group = 0;        // as its places': 0 suspicious, 1 plagiarism source
};

// A file left out because its text is another file's, kept so that pairs of
// submissions count it: what it shares is its whole text.
struct WholeFileCopy {
  int32_t original = -1;    // file table index of the file it repeats
  int32_t submission = -1;  // the copy's own submission
  int32_t units = 0;        // the original's: the copy is counted in its units
  int32_t lines = 0;
  uint8_t group = 0;
};

struct SearchResults {
  std::vector<FileRecord> files;
  // Data sets by the text of their places' first window; a node map, so the
  // report order's pointers stay valid while data sets are added.
  DataSetMap dataSets;
  std::vector<DataSet*> reportOrder;  // points into dataSets
  // With --submissions: each submission's full path (a folder with its
  // trailing '/', or a file), in the order they were met.
  std::vector<std::string> submissions;
  std::vector<WholeFileCopy> copies;
  // Filled only for the reports that show them (ComputePairs): pairs of
  // files, or of submissions when there are submissions.
  std::vector<FilePair> pairs;
  bool pairsOfSubmissions = false;
  bool pairsWeighted = false;  // class work: the pairs' weighted shares are set
  // Measured only for the reports that show it (--duplication,
  // --max-duplication), once the report order is final.
  std::optional<Duplication> duplication;
  std::string baseDirectory;
  RunStatistics statistics;
};

// The path a pair's fileA or fileB names: a file's, or a submission's.
const std::string& PairMemberPath(const SearchResults& results, int32_t member);

}  // namespace krov
