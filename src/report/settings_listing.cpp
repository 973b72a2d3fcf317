#include "report/settings_listing.h"

#include "report/format.h"
#include "text/language.h"

namespace krov {

const char* YesNo(bool flag) { return flag ? "Yes" : "No"; }

const char* ReportTypeName(ReportType reportType) {
  switch (reportType) {
    case ReportType::CompilerStyle: return "Compiler style";
    case ReportType::Brief: return "Brief";
    case ReportType::Normal: return "Normal";
    case ReportType::Verbose: return "Verbose";
    case ReportType::Full: return "Full";
  }
  return "Unknown";
}

std::string FormatCurrentSettings(const Settings& settings) {
  std::string text = "Current settings:\r\n";
  text += "  Output file = \"" + settings.outputFile + "\"\r\n";
  text += "  Suspicious files(s) = ";
  for (size_t i = 0; i < settings.paths.size(); ++i) {
    text += "\"" + settings.paths[i] + "\" ";
    if (static_cast<int32_t>(i + 1) == settings.sourcePathStart) text += " | ";
  }
  text += "\r\n";
  text += std::string("  Ignore line breaks = ") + YesNo(settings.ignoreLineBreaks) + "\r\n";
  text += std::string("  Recurse into subdirectories = ") +
          YesNo(settings.recurseSubdirectories) + "\r\n";
  text += "  Number of lines/words that must match  = " +
          FormatNumber(settings.minMatchUnits) + "\r\n";
  text += std::string("  Compress white spaces = ") + YesNo(settings.compressWhiteSpaces) + "\r\n";
  text += std::string("  Skip comments = ") + YesNo(settings.skipComments) + "\r\n";
  text += std::string("  Skip strings = ") + YesNo(settings.skipStrings) + "\r\n";
  text += "  Number of path(s) before plagiarism source(s) = " +
          FormatNumber(settings.sourcePathStart) + "\r\n";
  text += std::string("  Exclude same name files = ") + YesNo(settings.excludeSameNameFiles) +
          "\r\n";
  text += std::string("  List excluded files = ") + YesNo(settings.listExcludedFiles) + "\r\n";
  text += "  Number of source lines to report = " + FormatNumber(settings.reportSourceLines) +
          "\r\n";
  text += std::string("  Show all match places in report = ") +
          YesNo(settings.showAllMatchPlaces) + "\r\n";
  text += std::string("  Report type: ") + ReportTypeName(settings.reportType) + "\r\n";
  text += std::string("  Forced Language: ") + languageName(settings.forcedLanguage) + "\r\n";
  text += std::string("  Language extensions to filter by: ") +
          languageName(settings.filterLanguage) + "\r\n";
  for (const std::string& option : settings.longOptions) text += "  " + option + "\r\n";
  return text;
}

}  // namespace krov
