/*
 * Keeps one report state for the whole namespace, puts its counters and place list back to their
 * starting values, and checks it against the limit.
 */
#include "report/report_state.h"

#include "common/settings.h"
#include "report/report_writer.h"

namespace krov {

ReportState reportState;

void ResetReportState() {
  reportState.dataSetNumber = 0;
  reportState.printedItems = 0;
  reportState.placeList.clear();
  reportState.lastFileIndex = -1;
}

}  // namespace krov

namespace krov {

bool ReportLimitPassed() { return reportState.printedItems > ReportLimit(activeSettings); }

}  // namespace krov
