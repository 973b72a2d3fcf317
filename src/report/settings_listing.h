#pragma once
// The "Current settings:" listing of the verbose and full styles.
#include <string>

#include "common/settings.h"

namespace krov {

const char* YesNo(bool flag);
const char* ReportTypeName(ReportType reportType);
// All 17 lines, each ended by CR LF.
std::string FormatCurrentSettings(const Settings& settings);

}  // namespace krov
