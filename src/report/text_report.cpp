/*
 * Writes the report as plain text in one of three shapes. MakeTextReportWriter picks the class by
 * report type; the base class prints the settings, the summary and the exclusions, and hands each
 * data set to writeDataSet until the report limit is passed. The state kept between the calls
 * holds the number of the data set, the printed items and the place list, so a writer serves one
 * run and must get the data sets in report order.
 */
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
#include "report/settings_listing.h"
#include "report/summary.h"

namespace krov {
namespace {

// A place-list line is full once its visible text, the line feed before it
// included, passes this; the next number then goes after "..." or onto a new
// line.
constexpr int32_t kPlaceListWidth = 68;

void AddPlaceToList(ReportState& state, const CoreSettings& settings,
                    const SearchResults& results, const Fingerprint& place) {
  std::string& list = state.placeList;
  if (place.fileIndex != state.lastFileIndex) {
    list += "\r\n";
    list += PlacePath(results, place);
    list += ", line(s)/paragraph(s) ";
    list += FormatNumber(place.line);
    state.lastFileIndex = place.fileIndex;
    return;
  }
  // Only the last line counts for the width. The view made from it points into the list and must
  // not be used after the appends below, which may move the text.
  const size_t feed = list.rfind('\n');
  const std::string_view currentLine =
      std::string_view(list).substr(feed == std::string::npos ? 0 : feed);
  // Tested before the number is added, so a line of exactly 68 still takes one more and may end up
  // wider.
  if (VisibleLength(currentLine) > kPlaceListWidth) {
    if (!settings.showAllMatchPlaces) {
      // One "..." per file line; the file's later places add nothing.
      if (list.empty() || list.back() != '.') list += "...";
      return;
    }
    // The line feed also restarts the width count, as the next call finds it as the last one. The
    // path is not repeated.
    list += "\r\n";
  }
  list += ", ";
  list += FormatNumber(place.line);
}

void ReportPlaceList(ReportState& state, const CoreSettings& settings,
                     const SearchResults& results, const DataSet& dataSet) {
  // Grouped by file, in file order, so each file's line numbers share a line.
  // A copy: the data set's own order is the one the other writers show.
  std::vector<Fingerprint> places = dataSet.places;
  std::sort(places.begin(), places.end(), [](const Fingerprint& a, const Fingerprint& b) {
    if (a.fileIndex != b.fileIndex) return a.fileIndex < b.fileIndex;
    return a.unitIndex < b.unitIndex;
  });
  // The list of the previous data set must go, and -1 matches no file, so the first place starts
  // with its path.
  state.placeList.clear();
  state.lastFileIndex = -1;
  for (const Fingerprint& place : places) AddPlaceToList(state, settings, results, place);

  std::string header = FormatNumber(static_cast<int32_t>(dataSet.places.size()));
  header += " fragments up to ";
  header += FormatNumber(dataSet.representative.chars);
  header += " matching characters (";
  header += FormatNumber(dataSet.totalChars);
  header += " characters total):";
  // The list begins with a line break of its own, so the header needs none.
  PrintLine(header + state.placeList);

  if (settings.reportSourceLines > 0) {
    PrintExcerpt(state, settings, PlacePath(results, dataSet.representative),
                 dataSet.representative);
  } else {
    PrintLine("");
  }
}

void ReportPlaceFull(ReportState& state, const CoreSettings& settings,
                     const SearchResults& results, const Fingerprint& place, int index) {
  // Tested again for each place because the limit can be passed in the middle of a data set, while
  // dataSet() looks only before it starts.
  if (state.limitPassed()) return;
  const std::string& path = PlacePath(results, place);
  std::string block = "Fragment ";
  block += FormatNumber4(state.dataSetNumber);
  block += ", occurence ";
  block += FormatNumber(index + 1);
  block += ", ";
  block += FormatNumber(place.chars);
  block += " matching characters, ";
  block += FormatNumber(place.lineCount);
  block += " line(s)/paragraph(s), from ";
  block += FormatNumber(place.line);
  block += "\r\nData set #";
  // The group stored in the place, not the running number above, which counts the data sets this
  // writer has started.
  block += FormatNumber(place.group);
  block += ", file offset ";
  block += FormatOffset(place.offset);
  block += " (hex ";
  block += FormatHexOffset(place.offset);
  block += "), file: ";
  block += path;
  PrintLine(block);
  // The excerpt is what counts this place against the report limit.
  PrintExcerpt(state, settings, path, place);
}

class CompilerStyleReport final : public TextReport {
 public:
  using TextReport::TextReport;

 private:
  void writeDataSet(const DataSet& dataSet) override {
    // Raised before the places are written, so the first data set is number 1.
    ++state.dataSetNumber;
    for (size_t i = 0; i < dataSet.places.size(); ++i) {
      const Fingerprint& place = dataSet.places[i];
      ReportPlaceCompilerStyle(state, PlacePath(results, place), place, static_cast<int>(i));
    }
  }
};

// Brief, normal and verbose: the place list, then (unless brief) the
// excerpt of the largest place.
class PlaceListReport final : public TextReport {
 public:
  using TextReport::TextReport;

 private:
  void writeDataSet(const DataSet& dataSet) override {
    ReportPlaceList(state, settings, results, dataSet);
  }
};

class FullReport final : public TextReport {
 public:
  using TextReport::TextReport;

 private:
  void writeDataSet(const DataSet& dataSet) override {
    ++state.dataSetNumber;
    for (size_t i = 0; i < dataSet.places.size(); ++i) {
      ReportPlaceFull(state, settings, results, dataSet.places[i], static_cast<int>(i));
    }
  }
};

}  // namespace

// The limit is worked out once, here; the state keeps that number for the whole report.
TextReport::TextReport(const Settings& runSettings, const SearchResults& runResults)
    : settings(runSettings), results(runResults), state(ReportLimit(runSettings)) {}

void TextReport::begin() {
  if (settings.showSettings) PrintLine(FormatCurrentSettings(settings));
}

void TextReport::summary() {
  PrintSummary(results.statistics, results.baseDirectory, settings.omitRunDetails);
  if (settings.showSettings) PrintWidespreadDataSets(results.statistics);
  // The block appears only when the search left a duplication result; a negative maxDuplication
  // then prints the share without a verdict.
  if (results.duplication) PrintDuplication(*results.duplication, settings.maxDuplication);
  // A negative number means the pairs were not asked for; 0 still prints the heading, with no rows
  // below it.
  if (settings.pairRows >= 0) PrintPairs(results, settings.pairRows);
}

void TextReport::exclusions() {
  if (settings.listExcludedFiles) PrintExcludedFiles(results.statistics);
}

void TextReport::dataSet(const DataSet& dataSet) {
  // Data sets that come after the limit is passed are dropped without a word.
  if (!state.limitPassed()) writeDataSet(dataSet);
}

std::unique_ptr<TextReport> MakeTextReportWriter(const Settings& settings,
                                                 const SearchResults& results) {
  switch (settings.reportType) {
    case ReportType::CompilerStyle:
      return std::make_unique<CompilerStyleReport>(settings, results);
    case ReportType::Full:
      return std::make_unique<FullReport>(settings, results);
    default:  // brief, normal, verbose, and any value no option sets
      return std::make_unique<PlaceListReport>(settings, results);
  }
}

}  // namespace krov
