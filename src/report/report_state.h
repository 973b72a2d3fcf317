#pragma once
// What the report writers share across the data sets of one run.
#include <cstdint>
#include <string>

namespace krov {

struct ReportState {
  int32_t dataSetNumber = 0;
  int32_t printedItems = 0;
  std::string placeList;
  int32_t lastFileIndex = -1;
};

extern ReportState reportState;

void ResetReportState();

// True once the text report has printed more items (excerpts or
// compiler-style places) than its limit: nothing more is written.
bool ReportLimitPassed();

}  // namespace krov
