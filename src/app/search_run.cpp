#include "app/search_run.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <new>
#include <set>

#include "app/progress_line.h"
#include "common/ascii.h"
#include "common/console.h"
#include "common/exit_codes.h"
#include "files/admission.h"
#include "files/changed_files.h"
#include "files/walk.h"
#include "platform/clock.h"
#include "platform/output_stream.h"
#include "report/baseline.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/sarif_report.h"
#include "report/text_report.h"
#include "search/class_pairs.h"
#include "search/cluster_search.h"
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
    if (!ReadChangedFiles(settings.changedOnlyFile, &inputs.changedPaths)) {
      FatalError("%s \"%s\": cannot be read\n", kMessageInvalidChangedList,
                 settings.changedOnlyFile.c_str());
    }
    inputs.filter.changedPaths = &inputs.changedPaths;
  }
}

}  // namespace

// Nothing krov does for a file throws when the file cannot be read (that
// is an exclusion), so an exception that is neither lack of memory nor a
// full index is a broken invariant.
int32_t GuardedPass(Search& search, const std::function<int32_t()>& pass) {
  std::string internalError;
  try {
    return pass();
  } catch (const std::bad_alloc&) {
    search.clear();
    PrintMessageLine(kMessageNoMemory);
    return kPassAbandoned;
  } catch (const IndexFull&) {
    search.clear();
    PrintMessageLine(kMessageTooMuchText);
    return kPassAbandoned;
  } catch (const std::exception& broken) {
    internalError = broken.what();
  } catch (...) {
    internalError = "an exception of unknown type";
  }
  search.clear();
  PrintMessageLine(kMessageInternalError + internalError);
  FlushOutput();
  assert(!"a broken invariant: the internal error above");
  return kPassAbandoned;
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

SearchRun::SearchRun(const Settings& runSettings, Cluster* jobCluster)
    : settings(runSettings),
      cluster(jobCluster),
      search(runSettings, blocks),
      writer(MakeReportWriter(runSettings, search.results)) {}

bool SearchRun::walk() {
  if (cluster == nullptr) return collectFiles(settings, search);
  ClusterSearch shared(search, *cluster);
  bool invalidPath = false;
  try {
    invalidPath = collectFiles(settings, search, &shared);
  } catch (...) {
    // The others wait for the root's next round unless they gave up with it.
    if (!shared.failedTogether()) shared.close(true);
    throw;
  }
  shared.close(false);
  return invalidPath;
}

int32_t SearchRun::searchPass() {
  if (cluster != nullptr && cluster->rank() != 0) {
    return GuardedPass(search, [this] {
      ClusterSearch(search, *cluster).serve();
      return kPassDone;
    });
  }
  return GuardedPass(search, [this] {
    writer->begin();
    progressLine = StartProgressLine(settings, search.progress);
    if (settings.minMatchUnits >= kWindowUnitsLimit) FatalError("%s", kMessageWindowTooLarge);
    FilterInputs filterInputs;
    LoadFilterInputs(settings, filterInputs);

    // With more than one thread, the index's fresh blocks are made ready on
    // a thread of their own while the files are read.
    SearchResults& results = search.results;
    RunStatistics& statistics = results.statistics;
    statistics.startClock = ClockMilliseconds();
    bool invalidPath = false;
    {
      const LargePageBlocks::Preparing preparing(blocks, ReaderThreads(settings) > 1);
      try {
        invalidPath = walk();
      } catch (...) {
        // A look-up may still run aside, taking blocks from the preparer:
        // it ends before the preparer does. What it threw, if anything, is
        // dropped: the exception under way ends the pass.
        search.pendingWindows.reset();
        throw;
      }
      // The walk commits every file, and waits for the last look-up.
      assert(!search.pendingWindows.runningAside());
    }
    if (invalidPath) return kPassInvalidPath;
    search.progress.enterStage(RunStage::Ordering);
    OrderDataSets(results, settings);
    results.baseDirectory = BaseDirectory(results.files);
    if (!settings.writeBaselineFile.empty()) {
      statistics.endClock = ClockMilliseconds();
      if (!WriteBaseline(settings.writeBaselineFile, settings, results)) {
        FatalError("%s \"%s\"\n", kMessageCannotWriteBaseline,
                   settings.writeBaselineFile.c_str());
      }
    }
    FilterDataSets(results, filterInputs.filter);
    // Only reports that rank pairs pay for them; pairs are made of the data
    // sets reported, so after the filters.
    if (PairsWanted(settings)) {
      if (settings.classWork) {
        ComputeClassPairs(results, search.index, settings.sourcePathStart != 0,
                          WindowUnits(settings));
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
  return GuardedPass(search, [this] {
    const size_t count = reportedDataSets();
    search.progress.beginWriting(static_cast<int64_t>(count));
    writer->beginDataSets(count);
    for (size_t i = 0; i < count; ++i) {
      writer->dataSet(*search.results.reportOrder[i]);
      search.progress.dataSetWritten();
    }
    progressLine.reset();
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
