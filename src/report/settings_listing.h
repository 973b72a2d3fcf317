#pragma once
// The "Current settings:" listing of the verbose and full styles.
#include <string>

#include "common/settings.h"

namespace krov {

const char* YesNo(bool flag);
const char* ReportTypeName(ReportType reportType);
// The settings of the table's listing and the long options as given, each
// line ended by CR LF.
std::string FormatCurrentSettings(const Settings& settings);

}  // namespace krov
