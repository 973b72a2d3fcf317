#include "report/report_state.h"

namespace krov {

ReportState reportState;

void ResetReportState() {
  reportState.dataSetNumber = 0;
  reportState.printedItems = 0;
  reportState.placeList.clear();
  reportState.lastFileIndex = -1;
}

}  // namespace krov
