/*
 * Holds the table of settings and works out what a plain run would have for a row. A row joins the
 * names of a setting to a function that reads its value from whatever Settings object it is given,
 * so one row serves both the actual run and a default one. PlainValue relies on this and reads a
 * default object, unless the row brings a function for a default that depends on other settings.
 * The order of the rows is that of the JSON report; the listing and the page follow the numbers
 * inside the rows.
 */
#include "report/settings_table.h"

namespace krov {

const std::vector<SettingRow>& SettingRows() {
  using S = const Settings&;
  // The lambdas below spell out SettingValue as their return type because a lambda converts only
  // to a function pointer with the same return type; one that returned a plain bool would not fit
  // the row. They capture nothing for the same reason.
  constexpr InJson kAlways = InJson::Always;
  // Used by the rows from pairs to the end, while those before it are written always. Marking a
  // new option's row as always written would add a member to the JSON of runs that never used the
  // option.
  constexpr InJson kWhenSet = InJson::WhenSet;
  // key, option, value, JSON, keys text, listing line and label, page order
  // and effect.
  static const std::vector<SettingRow> kRows = {
      {"outputFile", "-o FILE", [](S s) -> SettingValue { return s.outputFile; }, kAlways,
       false, 1, "Output file = ", 0, nullptr},
      {"paths", "PATH", [](S s) -> SettingValue { return TextList{&s.paths, s.sourcePathStart}; },
       kAlways, false, 2, "Suspicious files(s) = ", 0, nullptr},
      {"sourcePathStart", "-p", [](S s) -> SettingValue { return s.sourcePathStart; }, kAlways,
       false, 9, "Number of path(s) before plagiarism source(s) = ", 8, "plagiarism sources"},
      {"ignoreLineBreaks", "-i", [](S s) -> SettingValue { return s.ignoreLineBreaks; }, kAlways,
       true, 3, "Ignore line breaks = ", 2, "words instead of lines"},
      {"recurseSubdirectories", "-r",
       [](S s) -> SettingValue { return s.recurseSubdirectories; }, kAlways, false, 4,
       "Recurse into subdirectories = ", 1, "subfolders"},
      {"minMatchUnits", "-DIGITS", [](S s) -> SettingValue { return s.minMatchUnits; }, kAlways,
       true, 5, "Number of lines/words that must match  = ", 3, "units that must match",
       // -i alone makes N the words' default: only digits make N differ.
       [](S s) -> SettingValue { return DefaultWindowUnits(s.ignoreLineBreaks); }},
      {"compressWhiteSpaces", "-w", [](S s) -> SettingValue { return s.compressWhiteSpaces; },
       kAlways, true, 6, "Compress white spaces = ", 4, "white space kept"},
      {"skipComments", "-m", [](S s) -> SettingValue { return s.skipComments; }, kAlways, true,
       7, "Skip comments = ", 5, "comments kept"},
      {"skipStrings", "-g", [](S s) -> SettingValue { return s.skipStrings; }, kAlways, true, 8,
       "Skip strings = ", 6, "strings kept"},
      {"excludeSameNameFiles", "-d", [](S s) -> SettingValue { return s.excludeSameNameFiles; },
       kAlways, false, 10, "Exclude same name files = ", 7, "same names kept"},
      {"listExcludedFiles", "-v, -a", [](S s) -> SettingValue { return s.listExcludedFiles; },
       kAlways, false, 11, "List excluded files = ", 0, nullptr},
      {"reportSourceLines", "-kDIGITS", [](S s) -> SettingValue { return s.reportSourceLines; },
       kAlways, false, 12, "Number of source lines to report = ", 0, nullptr},
      {"showAllMatchPlaces", "-a", [](S s) -> SettingValue { return s.showAllMatchPlaces; },
       kAlways, false, 13, "Show all match places in report = ", 0, nullptr},
      {"showSettings", "-v, -a", [](S s) -> SettingValue { return s.showSettings; }, kAlways,
       false, 0, nullptr, 0, nullptr},
      {"reportType", "-u, -b, -v, -a", [](S s) -> SettingValue { return s.reportType; },
       kAlways, false, 14, "Report type: ", 0, nullptr},
      {"forcedLanguage", "-lLANG", [](S s) -> SettingValue { return s.forcedLanguage; }, kAlways,
       true, 15, "Forced Language: ", 9, nullptr},
      {"filterLanguage", "-eLANG", [](S s) -> SettingValue { return s.filterLanguage; }, kAlways,
       false, 16, "Language extensions to filter by: ", 10, nullptr},
      {"excerptLineWidth", nullptr, [](S s) -> SettingValue { return s.excerptLineWidth; },
       kAlways, false, 0, nullptr, 0, nullptr},
      {"omitRunDetails", "-+", [](S s) -> SettingValue { return s.omitRunDetails; }, kAlways,
       false, 0, nullptr, 0, nullptr},
      {"format", "--format", [](S s) -> SettingValue { return s.reportFormat; }, kAlways, false,
       0, nullptr, 0, nullptr},
      {"maxDataSets", "--max-data-sets",
       [](S s) -> SettingValue {
         // A negative number stands for no limit given and must not show up as a number. The test
         // leaves out 0, which is a real limit.
         if (s.maxDataSets < 0) return std::monostate();
         // A limit of 0 passes through as 0, and ReportedDataSetCount then shows no data set at
         // all. The declared return type lets this int32_t and the empty value above leave the
         // same lambda.
         return s.maxDataSets;
       },
       kAlways, false, 0, nullptr, 0, nullptr},
      {"failOnCopies", "--fail-on-copies", [](S s) -> SettingValue { return s.failOnCopies; },
       kAlways, false, 0, nullptr, 0, nullptr},
      {"pairs", "--pairs", [](S s) -> SettingValue { return s.pairRows; }, kWhenSet, false, 0,
       nullptr, 0, nullptr},
      {"submissions", "--submissions", [](S s) -> SettingValue { return s.submissions; },
       kWhenSet, false, 0, nullptr, 0, nullptr},
      {"basePaths", "--base", [](S s) -> SettingValue { return TextList{&s.basePaths}; },
       kWhenSet, false, 0, nullptr, 0, nullptr},
      {"ignoreIdentifiers", "--ignore-identifiers",
       [](S s) -> SettingValue { return s.ignoreIdentifiers; }, kWhenSet, true, 0, nullptr, 0,
       nullptr},
      {"ignoreLiterals", "--ignore-literals", [](S s) -> SettingValue { return s.ignoreLiterals; },
       kWhenSet, true, 0, nullptr, 0, nullptr},
      {"exclude", "--exclude", [](S s) -> SettingValue { return TextList{&s.excludePatterns}; },
       kWhenSet, false, 0, nullptr, 0, nullptr},
      {"gitignore", "--gitignore", [](S s) -> SettingValue { return s.useGitignore; }, kWhenSet,
       false, 0, nullptr, 0, nullptr},
      // Marked text counts no units, but the key of the text around it is
      // the same.
      {"markers", "--markers", [](S s) -> SettingValue { return s.honourMarkers; }, kWhenSet,
       false, 0, nullptr, 0, nullptr},
      {"baseline", "--baseline", [](S s) -> SettingValue { return s.baselineFile; }, kWhenSet,
       false, 0, nullptr, 0, nullptr},
      {"writeBaseline", "--write-baseline",
       [](S s) -> SettingValue { return s.writeBaselineFile; }, kWhenSet, false, 0, nullptr, 0,
       nullptr},
      {"changedOnly", "--changed-only", [](S s) -> SettingValue { return s.changedOnlyFile; },
       kWhenSet, false, 0, nullptr, 0, nullptr},
      {"ignoreImports", "--ignore-imports", [](S s) -> SettingValue { return s.ignoreImports; },
       kWhenSet, true, 0, nullptr, 0, nullptr},
      {"maxFiles", "--max-files", [](S s) -> SettingValue { return s.maxFiles; }, kWhenSet,
       false, 0, nullptr, 0, nullptr},
      {"maxShare", "--max-share", [](S s) -> SettingValue { return s.maxSharePercent; },
       kWhenSet, false, 0, nullptr, 0, nullptr},
      // Which language a file is read as (.js as TypeScript) changes its
      // units, and so the keys of its text.
      {"allLanguages", "--all-languages", [](S s) -> SettingValue { return s.allLanguages; },
       kWhenSet, true, 0, nullptr, 0, nullptr},
      {"class", "--class", [](S s) -> SettingValue { return s.classWork; }, kWhenSet, false, 0,
       nullptr, 0, nullptr},
      {"duplication", "--duplication", [](S s) -> SettingValue { return s.showDuplication; },
       kWhenSet, false, 0, nullptr, 0, nullptr},
      {"maxDuplication", "--max-duplication",
       [](S s) -> SettingValue {
         // As with maxDataSets, a negative number means that no limit was given, while 0 is a
         // limit that allows no duplication.
         if (s.maxDuplication < 0) return std::monostate();
         // The wrapper keeps the unit with the number. As a bare int32_t, 3333 would be printed by
         // the listing as a count; as Hundredths it goes through FormatHundredths.
         return Hundredths{s.maxDuplication};
       },
       kWhenSet, false, 0, nullptr, 0, nullptr},
  };
  return kRows;
}

// Gives the value to compare with the run's own to tell whether a setting differs. Variants
// holding different alternatives are unequal, so a limit that was given differs from an absent one
// whatever its number. Lists compare by their texts alone: a moved bar between paths does not make
// the paths differ, but it shows in the row of sourcePathStart.
SettingValue PlainValue(const SettingRow& row, const Settings& settings) {
  // A list's value points into the settings it was read from, so a plain
  // run's settings must outlive the value.
  static const Settings kPlainRun;
  // Only a row with its own function looks at the run's settings. With ignoreLineBreaks on,
  // minMatchUnits gets DefaultWindowUnits(true), while the row of ignoreLineBreaks itself still
  // gets the flag of the default object.
  return row.plain != nullptr ? row.plain(settings) : row.value(kPlainRun);
}

}  // namespace krov
