#include "report/text_report.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/settings.h"
#include "report/compiler_report.h"
#include "report/excerpt.h"
#include "report/format.h"
#include "report/place_path.h"
#include "report/report_state.h"
#include "report/settings_listing.h"
#include "report/summary.h"

namespace krov {
namespace {

// A place-list line is full once its visible text, the line feed before it
// included, passes this; the next number then goes after "..." or onto a new
// line.
constexpr int32_t kPlaceListWidth = 68;

void AddPlaceToList(const Fingerprint& place);

void ReportPlaceList(const DataSet& dataSet) {
  // Grouped by file, in file order, so each file's line numbers share a line.
  // A copy: the data set's own order is the one the other writers show.
  std::vector<Fingerprint> places = dataSet.places;
  std::sort(places.begin(), places.end(), [](const Fingerprint& a, const Fingerprint& b) {
    if (a.fileIndex != b.fileIndex) return a.fileIndex < b.fileIndex;
    return a.unitIndex < b.unitIndex;
  });
  reportState.placeList.clear();
  reportState.lastFileIndex = -1;
  for (const Fingerprint& place : places) AddPlaceToList(place);

  std::string header = FormatNumber(static_cast<int32_t>(dataSet.places.size()));
  header += " fragments up to ";
  header += FormatNumber(dataSet.representative.chars);
  header += " matching characters (";
  header += FormatNumber(dataSet.totalChars);
  header += " characters total):";
  PrintLine(header + reportState.placeList);

  if (activeSettings.reportSourceLines > 0) {
    PrintExcerpt(dataSet.representative);
  } else {
    PrintLine("");
  }
}

void AddPlaceToList(const Fingerprint& place) {
  std::string& list = reportState.placeList;
  if (place.fileIndex != reportState.lastFileIndex) {
    list += "\r\n";
    list += PlacePath(place);
    list += ", line(s)/paragraph(s) ";
    list += FormatNumber(place.line);
    reportState.lastFileIndex = place.fileIndex;
    return;
  }
  const size_t feed = list.rfind('\n');
  const std::string_view currentLine =
      std::string_view(list).substr(feed == std::string::npos ? 0 : feed);
  if (VisibleLength(currentLine) > kPlaceListWidth) {
    if (!activeSettings.showAllMatchPlaces) {
      // One "..." per file line; the file's later places add nothing.
      if (list.empty() || list.back() != '.') list += "...";
      return;
    }
    list += "\r\n";
  }
  list += ", ";
  list += FormatNumber(place.line);
}

void ReportPlaceFull(const Fingerprint& place, int index) {
  if (ReportLimitPassed()) return;
  std::string block = "Fragment ";
  block += FormatNumber4(reportState.dataSetNumber);
  block += ", occurence ";
  block += FormatNumber(index + 1);
  block += ", ";
  block += FormatNumber(place.chars);
  block += " matching characters, ";
  block += FormatNumber(place.lineCount);
  block += " line(s)/paragraph(s), from ";
  block += FormatNumber(place.line);
  block += "\r\nData set #";
  block += FormatNumber(place.group);
  block += ", file offset ";
  block += FormatOffset(place.offset);
  block += " (hex ";
  block += FormatHexOffset(place.offset);
  block += "), file: ";
  block += PlacePath(place);
  PrintLine(block);
  // The excerpt is what counts this place against the report limit.
  PrintExcerpt(place);
}

// What every style shares: the settings listing, the summary and the
// excluded files; each style writes its data sets its own way.
class TextReport : public ReportWriter {
 public:
  void begin(const Settings& settings) override {
    if (settings.showSettings) PrintLine(FormatCurrentSettings(settings));
  }
  void summary(const SearchState& results) override {
    PrintSummary(results.statistics, results.baseDirectory, activeSettings.omitRunDetails);
    if (activeSettings.showSettings) PrintWidespreadDataSets(results.statistics);
    if (activeSettings.pairRows >= 0) PrintPairs(results, activeSettings.pairRows);
  }
  void exclusions(const SearchState& results) override {
    PrintExcludedFiles(results.statistics);
  }
  void beginDataSets(const SearchState&, size_t) override {}
  void dataSet(const SearchState&, const DataSet& dataSet) override {
    if (!ReportLimitPassed()) writeDataSet(dataSet);
  }
  void end(const SearchState&) override {}

 protected:
  virtual void writeDataSet(const DataSet& dataSet) = 0;
};

class CompilerStyleReport final : public TextReport {
  void writeDataSet(const DataSet& dataSet) override {
    ++reportState.dataSetNumber;
    for (size_t i = 0; i < dataSet.places.size(); ++i) {
      ReportPlaceCompilerStyle(dataSet.places[i], static_cast<int>(i));
    }
  }
};

// Brief, normal and verbose: the place list, then (unless brief) the
// excerpt of the largest place.
class PlaceListReport final : public TextReport {
  void writeDataSet(const DataSet& dataSet) override { ReportPlaceList(dataSet); }
};

class FullReport final : public TextReport {
  void writeDataSet(const DataSet& dataSet) override {
    ++reportState.dataSetNumber;
    for (size_t i = 0; i < dataSet.places.size(); ++i) {
      ReportPlaceFull(dataSet.places[i], static_cast<int>(i));
    }
  }
};

}  // namespace

std::unique_ptr<ReportWriter> MakeTextReportWriter(const CoreSettings& settings) {
  switch (settings.reportType) {
    case ReportType::CompilerStyle:
      return std::make_unique<CompilerStyleReport>();
    case ReportType::Full:
      return std::make_unique<FullReport>();
    default:  // brief, normal, verbose, and any value no option sets
      return std::make_unique<PlaceListReport>();
  }
}

}  // namespace krov
