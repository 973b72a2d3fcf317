#pragma once
// Places as compiler messages: path(line): begin/end fragment ...
#include "search/fingerprint.h"

namespace krov {

void ReportPlaceCompilerStyle(const Fingerprint& place, int index);

}  // namespace krov
