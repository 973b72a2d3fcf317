#include "app/search_run.h"

#include <algorithm>
#include <new>
#include <optional>
#include <set>

#include "common/ascii.h"
#include "common/console.h"
#include "common/exit_codes.h"
#include "files/admission.h"
#include "files/walk.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/large_block.h"
#include "platform/output_stream.h"
#include "platform/raw_file.h"
#include "report/baseline.h"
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

// While it lives, the index's blocks come from a preparer when the run
// reads on more than one thread, else straight from the system; afterwards
// straight from the system.
class IndexBlocks {
 public:
  explicit IndexBlocks(bool prepare) {
    BlockSource source = SystemBlocks();
    if (prepare) {
      preparer.emplace();
      active = &*preparer;
      source.allocate = [](size_t bytes) { return active->take(bytes); };
      source.expect = [](size_t bytes) { active->expect(bytes); };
    }
    SetBlockSource(source);
  }
  ~IndexBlocks() {
    SetBlockSource(SystemBlocks());
    active = nullptr;
  }
  IndexBlocks(const IndexBlocks&) = delete;
  IndexBlocks& operator=(const IndexBlocks&) = delete;

 private:
  static BlockSource SystemBlocks() {
    return BlockSource{AllocateLargeBlock, FreeLargeBlock, nullptr, GrowLargeBlock,
                       DiscardLargeBlockFront};
  }

  static inline LargeBlockPreparer* active = nullptr;
  std::optional<LargeBlockPreparer> preparer;
};

// The sets that --baseline and --changed-only name, read before the walk so
// that a bad file ends the run before any work is done.
struct FilterInputs {
  std::set<CrcKey> acceptedTexts;
  std::set<std::string> changedPaths;
  DataSetFilter filter;
};

// A name as git prints it: in double quotes with C escapes when it holds
// unusual bytes, as it is otherwise.
std::string UnquoteGitPath(const std::string& line) {
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return line;
  static const struct {
    char letter;
    char byte;
  } kEscapes[] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                  {'r', '\r'}, {'t', '\t'}, {'v', '\v'}};
  std::string path;
  const size_t end = line.size() - 1;
  for (size_t i = 1; i < end; ++i) {
    if (line[i] != '\\' || i + 1 == end) {
      path.push_back(line[i]);
      continue;
    }
    char c = line[++i];
    if (c >= '0' && c <= '7') {
      // Up to three octal digits: one byte of a name that is not plain ASCII.
      int value = 0;
      for (int digits = 0; digits < 3 && i < end && line[i] >= '0' && line[i] <= '7'; ++digits) {
        value = value * 8 + (line[i++] - '0');
      }
      --i;
      c = static_cast<char>(value);
    } else {
      for (const auto& escape : kEscapes) {
        if (escape.letter == c) c = escape.byte;
      }
    }
    path.push_back(c);
  }
  return path;
}

void LoadFilterInputs(const Settings& settings, FilterInputs& inputs) {
  if (!settings.baselineFile.empty()) {
    std::string problem;
    if (!ReadBaseline(settings.baselineFile, settings, &inputs.acceptedTexts, &problem)) {
      FatalError("%s \"%s\": %s\n", kMessageInvalidBaseline, settings.baselineFile.c_str(),
                 problem.c_str());
    }
    inputs.filter.acceptedTexts = &inputs.acceptedTexts;
  }
  if (!settings.changedOnlyFile.empty()) {
    std::string text;
    if (!ReadWholeFile(settings.changedOnlyFile, &text)) {
      FatalError("%s \"%s\": cannot be read\n", kMessageInvalidChangedList,
                 settings.changedOnlyFile.c_str());
    }
    // One path a line (git diff --name-only) or NUL-separated (its -z).
    size_t begin = 0;
    while (begin < text.size()) {
      size_t end = text.find_first_of(std::string("\n\0", 2), begin);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(begin, end - begin);
      begin = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      std::string fullPath;
      if (GetFullPath(UnquoteGitPath(line), &fullPath)) inputs.changedPaths.insert(fullPath);
    }
    inputs.filter.changedPaths = &inputs.changedPaths;
  }
}

// Every data set found (after -p alone) as a JSON report in the file: the
// accepted copies of a later run's --baseline.
void WriteBaseline(const Settings& settings) {
  OutputFile file;
  if (!file.open(settings.writeBaselineFile)) {
    FatalError("%s \"%s\"\n", kMessageCannotWriteBaseline, settings.writeBaselineFile.c_str());
  }
  {
    const std::unique_ptr<ReportWriter> writer = MakeJsonReportWriter(&file);
    writer->begin(settings);
    writer->summary(searchState);
    writer->exclusions(searchState);
    writer->beginDataSets(searchState, searchState.reportOrder.size());
    for (const DataSet* dataSet : searchState.reportOrder) writer->dataSet(searchState, *dataSet);
    writer->end(searchState);
  }
  if (!file.close()) {
    FatalError("%s \"%s\"\n", kMessageCannotWriteBaseline, settings.writeBaselineFile.c_str());
  }
}

int32_t RunPass1(const Settings& settings, ReportWriter& writer) {
  ResetSearchState();
  writer.begin(settings);
  // The unit ring holds 128 units; a window must fit with room to spare.
  if (settings.minMatchUnits >= 128) FatalError("Too large minimal lines number");
  FilterInputs filterInputs;
  LoadFilterInputs(settings, filterInputs);

  // The index of a big run is looked up all over; large pages keep that
  // from costing a page fault per 4 KiB and a TLB miss per look-up. With
  // more than one thread, its fresh blocks are made ready on a thread of
  // their own.
  static_assert(kLargeBlockBytes == kLargePageSize, "index blocks are whole large pages");
  RunStatistics& statistics = searchState.statistics;
  statistics.startClock = ClockMilliseconds();
  {
    const IndexBlocks blocks(ReaderThreads(settings) > 1);
    if (collectFiles(settings)) return kPassInvalidPath;
  }
  OrderDataSets();
  searchState.baseDirectory = BaseDirectory(searchState.files);
  if (!settings.writeBaselineFile.empty()) {
    statistics.endClock = ClockMilliseconds();
    WriteBaseline(settings);
  }
  FilterDataSets(filterInputs.filter);
  // Only reports that rank pairs pay for them; pairs are made of the data
  // sets reported, so after the filters.
  if (PairsWanted(settings)) ComputePairs(searchState, settings.sourcePathStart != 0);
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
