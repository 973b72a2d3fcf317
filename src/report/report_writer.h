#pragma once
// The one interface every report is written through: the text styles and the
// machine formats alike read the results of a search (the file table, the
// exclusions, the data sets in report order) and compute nothing that
// another writer would need.
#include <cstddef>
#include <cstdint>

#include "common/settings.h"
#include "search/data_set.h"
#include "search/search_results.h"

namespace krov {

// A writer is made with the settings of the run and the results it reports,
// which must outlive it and are filled by the time summary() is called.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  // Before the search.
  virtual void begin() = 0;
  // After the search: its counts, then the files it left out.
  virtual void summary() = 0;
  virtual void exclusions() = 0;
  // The reported data sets in report order, `reported` of them in all.
  virtual void beginDataSets(size_t reported) = 0;
  virtual void dataSet(const DataSet& dataSet) = 0;
  // After the last data set; not called when the search was given up.
  virtual void end() = 0;
};

// The report limit, decided here alone: the text report stops after 128
// data sets (and as many excerpts or compiler-style places), a machine
// format shows them all; --max-data-sets sets the limit of either.
int64_t ReportLimit(const CoreSettings& settings);

// How many of the data sets found a report shows.
size_t ReportedDataSetCount(const CoreSettings& settings, size_t found);

}  // namespace krov
