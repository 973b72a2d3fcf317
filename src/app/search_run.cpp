#include "app/search_run.h"

#include <algorithm>
#include <new>

#include "app/settings_listing.h"
#include "common/ascii.h"
#include "common/console.h"
#include "files/admission.h"
#include "files/walk.h"
#include "platform/clock.h"
#include "platform/large_block.h"
#include "report/data_set_report.h"
#include "report/report_state.h"
#include "report/summary.h"
#include "search/block.h"
#include "search/data_set.h"

namespace krov {
namespace {

int32_t RunPass1(const Settings& settings) {
  ResetSearchState();
  if (settings.showSettings) PrintLine(FormatCurrentSettings(settings));
  // The unit ring holds 128 units; a window must fit with room to spare.
  if (settings.minMatchUnits >= 128) FatalError("Too large minimal lines number");

  // The index of a big run is looked up all over; large pages keep that
  // from costing a page fault per 4 KiB and a TLB miss per look-up.
  static_assert(kLargeBlockBytes == kLargePageSize, "index blocks are whole large pages");
  SetBlockSource(BlockSource{AllocateLargeBlock, FreeLargeBlock});

  RunStatistics& statistics = searchState.statistics;
  statistics.startClock = ClockMilliseconds();
  if (collectFiles(settings)) return kPassInvalidPath;
  OrderDataSets();
  searchState.baseDirectory = BaseDirectory(searchState.files);
  statistics.endClock = ClockMilliseconds();
  PrintSummary(statistics, searchState.baseDirectory, settings.omitRunDetails);
  PrintExcludedFiles(statistics);
  return kPassDone;
}

int32_t RunPass2() {
  const size_t count = std::min(static_cast<size_t>(std::max(activeSettings.reportLimit, 0)),
                                searchState.reportOrder.size());
  for (size_t i = 0; i < count; ++i) ReportDataSet(*searchState.reportOrder[i]);
  return kPassDone;
}

}  // namespace

void ResetSearchState() {
  searchState.clear();
  ResetNameTable();
  ResetReportState();
}

std::string BaseDirectory(const std::vector<FileRecord>& files) {
  if (files.empty()) return std::string();
  const FileRecord& first = files.front();
  std::string base = first.path.substr(0, first.path.size() - first.name.size());
  for (size_t f = 1; f < files.size() && !base.empty(); ++f) {
    const std::string& path = files[f].path;
    const size_t shorter = std::min(base.size(), path.size());
    size_t cut = 0;
    for (size_t i = 0; i < shorter; ++i) {
      if (AsciiUpper(base[i]) != AsciiUpper(path[i])) break;
      if (base[i] == '\\' || base[i] == '/') cut = i + 1;
    }
    base.resize(cut);
  }
  return base;
}

int32_t RunSearch(const Settings& settings, int32_t pass) {
  try {
    return pass == 2 ? RunPass2() : RunPass1(settings);
  } catch (const std::bad_alloc&) {
    ResetSearchState();
    PrintLine(
        "No enough memory to finish this search.\r\n"
        "Close some applications or increase page file size and try again.");
  } catch (...) {
    ResetSearchState();
    PrintLine("File access denied. Search cancelled.");
  }
  return kPassAbandoned;
}

}  // namespace krov
