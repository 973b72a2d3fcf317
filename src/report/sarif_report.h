#pragma once
// The report as a SARIF 2.1.0 log for code-scanning services: one run, one
// rule for copied text, one result per data set.
#include <memory>
#include <string>
#include <string_view>

#include "report/report_writer.h"

namespace krov {

std::unique_ptr<ReportWriter> MakeSarifReportWriter(const Settings& settings,
                                                    const SearchResults& results);

// The bytes as a URI path: every byte but unreserved characters and '/'
// percent-encoded, so any file name gives a valid URI.
std::string EncodeUriPath(std::string_view path);

}  // namespace krov
