#include "report/compiler_report.h"

namespace krov {

void ReportPlaceCompilerStyle(const Fingerprint&, int) {}  // stub

}  // namespace krov
