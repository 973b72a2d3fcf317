#pragma once
// The run-wide state of a search: the file table, the maps that match
// windows and whole files, the data sets and their report order.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/settings.h"
#include "search/crc_key.h"
#include "search/data_set.h"
#include "search/fingerprint.h"
#include "search/fingerprint_index.h"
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
};

struct SearchState {
  std::vector<FileRecord> files;
  // Whole text of a file -> index of the first file with it.
  std::map<CrcKey, int32_t> wholeFileCrcs;
  FingerprintIndex fingerprintIndex;
  // Data sets by the text of their places' first window; a node map, so the
  // report order's pointers stay valid while data sets are added.
  std::map<CrcKey, DataSet> dataSets;
  std::vector<DataSet*> reportOrder;  // points into dataSets
  // Filled only for the reports that show them (ComputeFilePairs).
  std::vector<FilePair> pairs;
  std::string baseDirectory;
  RunStatistics statistics;

  // Empties the files, maps and report order, giving their memory back;
  // leaves the statistics and the base directory alone.
  void clear();
};

extern SearchState searchState;

}  // namespace krov
