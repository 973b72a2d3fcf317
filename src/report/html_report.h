#pragma once
// The report as one self-contained HTML page: the summary, the pairs of
// files ranked by what they share, a map of who shares with whom, and every
// data set with its places side by side.
#include <memory>
#include <string>
#include <string_view>

#include "report/report_writer.h"

namespace krov {

std::unique_ptr<ReportWriter> MakeHtmlReportWriter(const Settings& settings,
                                                   const SearchResults& results);

// The bytes as HTML text: made valid UTF-8, then & < > " ' escaped.
std::string HtmlText(std::string_view bytes);

// "'sha256-...'" for a Content-Security-Policy source list.
std::string CspHash(std::string_view text);

}  // namespace krov
