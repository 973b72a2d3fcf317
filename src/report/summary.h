#pragma once
// The run summary and the excluded-files listing at the end of pass 1.
#include <string>

#include "search/run_statistics.h"
#include "search/search_results.h"

namespace krov {

void PrintSummary(const RunStatistics& statistics, std::string baseDirectory,
                  bool omitRunDetails);
// The data sets --max-files or --max-share left out; nothing when neither
// was given.
void PrintWidespreadDataSets(const RunStatistics& statistics);
// The share of duplicated lines, and with a limit (hundredths of a percent,
// -1 for none) whether it is above.
void PrintDuplication(const Duplication& duplication, int32_t limit);
// Nothing when no file was left out.
void PrintExcludedFiles(const RunStatistics& statistics);

// The pairs of files (or submissions) most alike, best first, at most
// `rows` of them (--pairs).
void PrintPairs(const SearchResults& results, int32_t rows);


}  // namespace krov
