#include "report/data_set_report.h"

namespace krov {

void ReportDataSet(DataSet&) {}  // stub
void AddPlaceToList(const Fingerprint&) {}  // stub
void ReportPlaceFull(const Fingerprint&, int) {}  // stub

}  // namespace krov
