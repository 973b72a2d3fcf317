#pragma once
// The CR LF text report in its five styles, as report writers.
#include <memory>

#include "report/report_writer.h"

namespace krov {

// The writer of the style the settings chose (compiler style, brief,
// normal, verbose or full).
std::unique_ptr<ReportWriter> MakeTextReportWriter(const CoreSettings& settings);

}  // namespace krov
