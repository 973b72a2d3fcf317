#pragma once
// Places as compiler messages: path(line): begin/end fragment ...
#include <string>

#include "report/report_state.h"
#include "search/fingerprint.h"

namespace krov {

// The place, in the file at `path`, as occurrence `index` of the data set
// the state numbers; counted as one item, nothing once the limit is passed.
void ReportPlaceCompilerStyle(ReportState& state, const std::string& path,
                              const Fingerprint& place, int index);

}  // namespace krov
