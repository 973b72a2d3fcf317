#include "app/search_run.h"

#include <algorithm>
#include <new>

#include "common/ascii.h"
#include "common/console.h"
#include "files/admission.h"
#include "files/walk.h"
#include "platform/clock.h"
#include "platform/large_block.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/report_state.h"
#include "report/sarif_report.h"
#include "report/text_report.h"
#include "search/block.h"
#include "search/data_set.h"
#include "search/pair_figures.h"

namespace krov {
namespace {

int32_t RunPass1(const Settings& settings, ReportWriter& writer) {
  ResetSearchState();
  writer.begin(settings);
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
  // Only reports that rank pairs pay for them.
  if (PairsWanted(settings)) ComputePairs(searchState, settings.sourcePathStart != 0);
  searchState.baseDirectory = BaseDirectory(searchState.files);
  statistics.endClock = ClockMilliseconds();
  writer.summary(searchState);
  writer.exclusions(searchState);
  return kPassDone;
}

int32_t RunPass2(const Settings& settings, ReportWriter& writer) {
  const size_t count = ReportedDataSets(settings);
  writer.beginDataSets(searchState, count);
  for (size_t i = 0; i < count; ++i) writer.dataSet(searchState, *searchState.reportOrder[i]);
  writer.end(searchState);
  return kPassDone;
}

}  // namespace

void ResetSearchState() {
  searchState.clear();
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

std::unique_ptr<ReportWriter> MakeReportWriter(const Settings& settings) {
  switch (settings.reportFormat) {
    case ReportFormat::Json:
      return MakeJsonReportWriter();
    case ReportFormat::Sarif:
      return MakeSarifReportWriter();
    case ReportFormat::Html:
      return MakeHtmlReportWriter();
    case ReportFormat::Text:
      break;
  }
  return MakeTextReportWriter(settings);
}

size_t ReportedDataSets(const Settings& settings) {
  return ReportedDataSetCount(settings, searchState.reportOrder.size());
}

int32_t RunSearch(const Settings& settings, int32_t pass, ReportWriter& writer) {
  try {
    return pass == 2 ? RunPass2(settings, writer) : RunPass1(settings, writer);
  } catch (const std::bad_alloc&) {
    ResetSearchState();
    PrintMessageLine(
        "No enough memory to finish this search.\r\n"
        "Close some applications or increase page file size and try again.");
  } catch (...) {
    ResetSearchState();
    PrintMessageLine("File access denied. Search cancelled.");
  }
  return kPassAbandoned;
}

}  // namespace krov
