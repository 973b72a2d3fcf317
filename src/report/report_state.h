#pragma once
// What the text report carries from one data set to the next; each text
// writer keeps its own.
#include <cstdint>
#include <string>

namespace krov {

struct ReportState {
  // `limit`: the items the report may print before it stops (ReportLimit).
  explicit ReportState(int64_t limit) : limit(limit) {}

  // True once more items (excerpts or compiler-style places) were printed
  // than the limit: nothing more is written.
  bool limitPassed() const { return printedItems > limit; }

  int64_t limit;
  int32_t dataSetNumber = 0;
  int32_t printedItems = 0;
  std::string placeList;
  int32_t lastFileIndex = -1;
};

}  // namespace krov
