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
#include "report/sarif_report.h"
#include "report/text_report.h"
#include "search/class_pairs.h"
#include "search/data_set.h"
#include "search/duplication.h"
#include "search/pair_figures.h"

namespace krov {
namespace {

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
void WriteBaseline(const Settings& settings, const SearchResults& results) {
  OutputFile file;
  if (!file.open(settings.writeBaselineFile)) {
    FatalError("%s \"%s\"\n", kMessageCannotWriteBaseline, settings.writeBaselineFile.c_str());
  }
  {
    const std::unique_ptr<ReportWriter> writer = MakeJsonReportWriter(settings, results, &file);
    writer->begin();
    writer->summary();
    writer->exclusions();
    writer->beginDataSets(results.reportOrder.size());
    for (const DataSet* dataSet : results.reportOrder) writer->dataSet(*dataSet);
    writer->end();
  }
  if (!file.close()) {
    FatalError("%s \"%s\"\n", kMessageCannotWriteBaseline, settings.writeBaselineFile.c_str());
  }
}

// Runs a pass. Memory exhaustion and any other exception end it: the search
// is emptied, giving its memory back, and a message printed.
template <typename Pass>
int32_t Guarded(Search& search, const Pass& pass) {
  try {
    return pass();
  } catch (const std::bad_alloc&) {
    search.clear();
    PrintMessageLine(
        "No enough memory to finish this search.\r\n"
        "Close some applications or increase page file size and try again.");
  } catch (...) {
    search.clear();
    PrintMessageLine("File access denied. Search cancelled.");
  }
  return kPassAbandoned;
}

}  // namespace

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

void* LargePageBlocks::allocate(size_t bytes) {
  return preparer ? preparer->take(bytes) : AllocateLargeBlock(bytes);
}

void LargePageBlocks::release(void* memory, size_t bytes) { FreeLargeBlock(memory, bytes); }

void* LargePageBlocks::grow(void* memory, size_t bytes, size_t newBytes) {
  return GrowLargeBlock(memory, bytes, newBytes);
}

void LargePageBlocks::expect(size_t bytes) {
  if (preparer) preparer->expect(bytes);
}

void LargePageBlocks::discardFront(void* memory, size_t bytes) {
  DiscardLargeBlockFront(memory, bytes);
}

LargePageBlocks::Preparing::Preparing(LargePageBlocks& source, bool prepare) : blocks(source) {
  if (prepare) blocks.preparer.emplace();
}

LargePageBlocks::Preparing::~Preparing() { blocks.preparer.reset(); }

SearchRun::SearchRun(const Settings& runSettings)
    : settings(runSettings),
      search(runSettings, blocks),
      writer(MakeReportWriter(runSettings, search.results)) {}

int32_t SearchRun::searchPass() {
  return Guarded(search, [this] {
    writer->begin();
    // The unit ring holds 128 units; a window must fit with room to spare.
    if (settings.minMatchUnits >= 128) FatalError("Too large minimal lines number");
    FilterInputs filterInputs;
    LoadFilterInputs(settings, filterInputs);

    // With more than one thread, the index's fresh blocks are made ready on
    // a thread of their own while the files are read.
    static_assert(kLargeBlockBytes == kLargePageSize, "index blocks are whole large pages");
    SearchResults& results = search.results;
    RunStatistics& statistics = results.statistics;
    statistics.startClock = ClockMilliseconds();
    {
      const LargePageBlocks::Preparing preparing(blocks, ReaderThreads(settings) > 1);
      if (collectFiles(settings, search)) return kPassInvalidPath;
    }
    OrderDataSets(results, settings);
    results.baseDirectory = BaseDirectory(results.files);
    if (!settings.writeBaselineFile.empty()) {
      statistics.endClock = ClockMilliseconds();
      WriteBaseline(settings, results);
    }
    FilterDataSets(results, filterInputs.filter);
    // Only reports that rank pairs pay for them; pairs are made of the data
    // sets reported, so after the filters.
    if (PairsWanted(settings)) {
      if (settings.classWork) {
        ComputeClassPairs(results, settings.sourcePathStart != 0, WindowUnits(settings));
      } else {
        ComputePairs(results, settings.sourcePathStart != 0);
      }
    }
    if (DuplicationWanted(settings)) results.duplication = MeasureDuplication(results);
    statistics.endClock = ClockMilliseconds();
    writer->summary();
    writer->exclusions();
    return kPassDone;
  });
}

int32_t SearchRun::reportPass() {
  return Guarded(search, [this] {
    const size_t count = reportedDataSets();
    writer->beginDataSets(count);
    for (size_t i = 0; i < count; ++i) writer->dataSet(*search.results.reportOrder[i]);
    writer->end();
    return kPassDone;
  });
}

size_t SearchRun::reportedDataSets() const {
  return ReportedDataSetCount(settings, search.results.reportOrder.size());
}

bool SearchRun::duplicationAboveLimit() const {
  const std::optional<Duplication>& duplication = search.results.duplication;
  return settings.maxDuplication >= 0 && duplication && duplication->above(settings.maxDuplication);
}

std::unique_ptr<ReportWriter> MakeReportWriter(const Settings& settings,
                                               const SearchResults& results) {
  switch (settings.reportFormat) {
    case ReportFormat::Json:
      return MakeJsonReportWriter(settings, results);
    case ReportFormat::Sarif:
      return MakeSarifReportWriter(settings, results);
    case ReportFormat::Html:
      return MakeHtmlReportWriter(settings, results);
    case ReportFormat::Text:
      break;
  }
  return MakeTextReportWriter(settings, results);
}

}  // namespace krov
