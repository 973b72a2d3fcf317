#include "report/data_set_report.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/settings.h"
#include "report/compiler_report.h"
#include "report/excerpt.h"
#include "report/format.h"
#include "report/place_path.h"
#include "report/report_state.h"

namespace krov {
namespace {

// A place-list line is full once its visible text, the line feed before it
// included, passes this; the next number then goes after "..." or onto a new
// line.
constexpr int32_t kPlaceListWidth = 68;

bool ReportLimitPassed() { return reportState.printedItems > activeSettings.reportLimit; }

void ReportPlaceList(DataSet& dataSet) {
  // Grouped by file, in file order, so each file's line numbers share a line.
  std::sort(dataSet.places.begin(), dataSet.places.end(),
            [](const Fingerprint& a, const Fingerprint& b) {
              if (a.fileIndex != b.fileIndex) return a.fileIndex < b.fileIndex;
              return a.unitIndex < b.unitIndex;
            });
  reportState.placeList.clear();
  reportState.lastFileIndex = -1;
  for (const Fingerprint& place : dataSet.places) AddPlaceToList(place);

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

}  // namespace

void ReportDataSet(DataSet& dataSet) {
  if (ReportLimitPassed()) return;
  switch (activeSettings.reportType) {
    case ReportType::CompilerStyle:
      ++reportState.dataSetNumber;
      for (size_t i = 0; i < dataSet.places.size(); ++i) {
        ReportPlaceCompilerStyle(dataSet.places[i], static_cast<int>(i));
      }
      break;
    case ReportType::Full:
      ++reportState.dataSetNumber;
      for (size_t i = 0; i < dataSet.places.size(); ++i) {
        ReportPlaceFull(dataSet.places[i], static_cast<int>(i));
      }
      break;
    default:  // brief, normal, verbose, and any value no option sets
      ReportPlaceList(dataSet);
      break;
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
  block += FormatNumber(place.offset);
  block += " (hex ";
  block += FormatHexNumber(place.offset);
  block += "), file: ";
  block += PlacePath(place);
  PrintLine(block);
  // The excerpt is what counts this place against the report limit.
  PrintExcerpt(place);
}

}  // namespace krov
