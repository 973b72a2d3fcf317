#pragma once
// How an exclusion is named: its English line in the text report and its
// code in the machine formats, both from one table.
#include <string>

#include "search/run_statistics.h"

namespace krov {

// "Excluded file PATH - REASON[ OTHER]", without a line end.
std::string ExclusionLine(const Exclusion& exclusion);

// "unknown-extension", "same-name", "cannot-open", "binary", "copy",
// "pattern" or "gitignore".
const char* ExclusionCode(ExclusionReason reason);

}  // namespace krov
