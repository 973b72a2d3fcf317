#include "report/compiler_report.h"

#include <string>

#include "common/console.h"
#include "common/settings.h"
#include "report/format.h"
#include "report/place_path.h"
#include "report/report_state.h"

namespace krov {

void ReportPlaceCompilerStyle(const Fingerprint& place, int index) {
  if (ReportLimitPassed()) return;
  ++reportState.printedItems;

  std::string tail = " fragment ";
  tail += FormatNumber4(reportState.dataSetNumber);
  tail += ", occurence ";
  tail += FormatNumber(index);
  tail += ", ";
  tail += FormatNumber(place.lineCount);
  tail += " line(s)/paragraph(s)";

  const std::string& path = PlacePath(place);
  const int32_t lastLine = static_cast<int32_t>(int64_t{place.line} + place.lineCount - 1);
  // Two blanks after "end" line "fragment" up under the begin line's.
  PrintLine(path + "(" + FormatNumber(place.line) + "): begin" + tail);
  PrintLine(path + "(" + FormatNumber(lastLine) + "): end  " + tail);
}

}  // namespace krov
