#pragma once
// The whole run in two passes through one report writer: pass 1 walks,
// reads and matches every file and writes the summary; pass 2 writes the
// data sets.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/large_page_blocks.h"
#include "common/settings.h"
#include "platform/cluster.h"
#include "platform/status_line.h"
#include "report/report_writer.h"
#include "search/search.h"

namespace krov {

// Results of a pass.
constexpr int32_t kPassDone = 0;
constexpr int32_t kPassAbandoned = -1;   // an exception ended the search
constexpr int32_t kPassInvalidPath = -2; // the walk met an invalid path

// One run over the settings' paths, reported through the writer of the
// format and style the settings chose.
class SearchRun {
 public:
  // The settings must outlive the run. Given a cluster, which must outlive
  // it too, the run is this process's part of a cluster job's search: the
  // root walks and writes the report, the other processes serve its search.
  explicit SearchRun(const Settings& settings, Cluster* cluster = nullptr);

  // Each pass writes through the run's writer and is guarded (GuardedPass).
  int32_t searchPass();
  // Not on a cluster's other processes: they write no report.
  int32_t reportPass();

  // The number of data sets the report pass writes.
  size_t reportedDataSets() const;
  // True when --max-duplication is given and the share of duplicated lines
  // is above it.
  bool duplicationAboveLimit() const;

 private:
  // Walks the paths into the search; true when an invalid path ended it.
  bool walk();

  const Settings& settings;
  Cluster* cluster;
  LargePageBlocks blocks;  // before the search: the index's blocks go back to it
  Search search;
  std::unique_ptr<ReportWriter> writer;
  // After the search, whose progress it shows: it stops first.
  std::unique_ptr<StatusLine> progressLine;
};

// Runs a pass of the search. What ends it early empties the search, giving
// its memory back, and is told, and the pass then returns kPassAbandoned:
// lack of memory, more text than the index can number, or an internal
// error (any other exception: a broken invariant, which also fails an
// assertion where they are checked).
int32_t GuardedPass(Search& search, const std::function<int32_t()>& pass);

// The writer of the format and style the settings chose, for these results.
std::unique_ptr<ReportWriter> MakeReportWriter(const Settings& settings,
                                               const SearchResults& results);

// The longest directory prefix, ending at a separator, that every file path
// shares (letter case ignored); empty for no files.
std::string BaseDirectory(const std::vector<FileRecord>& files);

}  // namespace krov
