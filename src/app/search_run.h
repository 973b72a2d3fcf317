#pragma once
// The whole search in two passes: pass 1 walks, reads and matches every file
// and prints the summary; pass 2 reports the data sets.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "report/report_writer.h"
#include "search/search_state.h"

namespace krov {

// Results of RunSearch.
constexpr int32_t kPassDone = 0;
constexpr int32_t kPassAbandoned = -1;   // an exception ended the search
constexpr int32_t kPassInvalidPath = -2; // the walk met an invalid path

// Pass 2 when pass is 2, pass 1 otherwise; both write through the writer.
// Memory exhaustion and any other exception are caught here: the state is
// emptied and a message printed.
int32_t RunSearch(const Settings& settings, int32_t pass, ReportWriter& writer);

// The writer of the format and style the settings chose.
std::unique_ptr<ReportWriter> MakeReportWriter(const Settings& settings);

// The number of data sets the report pass writes.
size_t ReportedDataSets(const Settings& settings);

// Empties the search state, the name table and the report state.
void ResetSearchState();

// The longest directory prefix, ending at a separator, that every file path
// shares (letter case ignored); empty for no files.
std::string BaseDirectory(const std::vector<FileRecord>& files);

}  // namespace krov
