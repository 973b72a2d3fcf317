/*
 * Prints a place as two lines, one at its first source line and one at its last, with a shared
 * tail.
 */
#include "report/compiler_report.h"

#include <string>

#include "common/console.h"
#include "report/format.h"

namespace krov {

void ReportPlaceCompilerStyle(ReportState& state, const std::string& path,
                              const Fingerprint& place, int index) {
  if (state.limitPassed()) return;
  ++state.printedItems;

  std::string tail = " fragment ";
  tail += FormatNumber4(state.dataSetNumber);
  tail += ", occurence ";
  tail += FormatNumber(index);
  tail += ", ";
  tail += FormatNumber(place.lineCount);
  tail += " line(s)/paragraph(s)";

  const int32_t lastLine = static_cast<int32_t>(int64_t{place.line} + place.lineCount - 1);
  // Two blanks after "end" line "fragment" up under the begin line's.
  PrintLine(path + "(" + FormatNumber(place.line) + "): begin" + tail);
  PrintLine(path + "(" + FormatNumber(lastLine) + "): end  " + tail);
}

}  // namespace krov
