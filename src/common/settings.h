#pragma once
// The run settings: every choice the command line can make. The run hands
// them to the search and the report writers; no copy of them is global.
#include <cstdint>
#include <string>
#include <vector>

namespace krov {

enum class Language : int32_t {
  Unknown = 0,
  Text = 1,
  Cpp = 3,
  Java = 4,
  CSharp = 5,
  Delphi = 6,
  VB = 7,
  // Beyond the six classic families; their files are examined only with
  // --all-languages (or when -e names them).
  Python = 8,
  Go = 9,
  Rust = 10,
  TypeScript = 11,
  Kotlin = 12,
  Swift = 13,
  Scala = 14,
  Php = 15,
  Ruby = 16,
  Shell = 17,
  Sql = 18,
  Lua = 19,
  R = 20,
  Perl = 21,
  ObjectiveC = 22,
  Dart = 23,
  Haskell = 24,
};

enum class ReportType : int32_t {
  CompilerStyle = 0,
  Brief = 1,
  Normal = 2,
  Verbose = 3,
  Full = 4,
};

// The formats a report can be written in; text is the CR LF report of the
// five styles, the others are one machine-readable document each.
enum class ReportFormat : int32_t {
  Text = 0,
  Json = 1,
  Sarif = 2,
  Html = 3,
};

// Every format by the name --format takes, the JSON report writes and the
// help lists; the first is the default.
struct ReportFormatRow {
  ReportFormat format;
  const char* name;
};
inline constexpr ReportFormatRow kReportFormats[] = {
    {ReportFormat::Text, "text"},
    {ReportFormat::Json, "json"},
    {ReportFormat::Sarif, "sarif"},
    {ReportFormat::Html, "html"},
};
const char* ReportFormatName(ReportFormat format);
// False when no format has that name.
[[nodiscard]] bool ReportFormatOfName(const std::string& name, ReportFormat* format);

// N, the units a window spans: lines unless -i asks for words, which need
// more of them to say as much. A window must fit in the ring of units a
// file is read through, with room to spare, so N stays below the limit.
constexpr int32_t kLineWindowUnits = 8;
constexpr int32_t kWordWindowUnits = 32;
// Six words under --class: short matches, joined across small gaps, rank
// disguised copies best in small programs.
constexpr int32_t kClassWordWindowUnits = 6;
constexpr int32_t kWindowUnitsLimit = 128;
inline int32_t DefaultWindowUnits(bool words) {
  return words ? kWordWindowUnits : kLineWindowUnits;
}

// Every setting that the search and the report read. The path list lives
// beside it in Settings: per-file copies (CfgUser) take this part alone, so
// a new field here is copied without anyone listing it.
struct CoreSettings {
  Language forcedLanguage = Language::Unknown;
  Language filterLanguage = Language::Unknown;
  ReportType reportType = ReportType::Normal;
  int32_t minMatchUnits = kLineWindowUnits;
  int32_t reportSourceLines = 4;
  int32_t excerptLineWidth = 78;
  int32_t reportLimit = 128;
  bool ignoreLineBreaks = false;
  bool recurseSubdirectories = false;
  bool compressWhiteSpaces = true;
  bool listExcludedFiles = false;
  bool showSettings = false;
  bool showAllMatchPlaces = false;
  bool skipComments = true;
  bool excludeSameNameFiles = true;
  bool skipStrings = true;
  bool preprocessOnly = false;
  bool omitRunDetails = false;
  std::string outputFile;
  // Number of path arguments before -p; 0 means no plagiarism sources.
  int32_t sourcePathStart = 0;

  // Set only by long options, whose defaults change nothing: a command line
  // without them reads and reports exactly as its short options say.
  ReportFormat reportFormat = ReportFormat::Text;
  int32_t maxDataSets = -1;  // -1: none given (the text report keeps reportLimit)
  bool failOnCopies = false;
  int32_t pairRows = -1;     // --pairs: rows of the pair section; -1: no section
  bool submissions = false;  // each entry under a path argument is one submission
  bool ignoreIdentifiers = false;
  bool ignoreLiterals = false;
  bool honourMarkers = false;  // --markers: krov:off / krov:on in comments
  // --all-languages: every row of the language table knows its extensions,
  // not only the six classic families (and .js is read as TypeScript).
  bool allLanguages = false;
  // Threads that read files; 0: one per processor this process may use.
  int32_t jobs = 0;

  // Data sets whose places lie in more files than this are left out of the
  // report: -1 for no limit. The share is a percentage of the files searched.
  int32_t maxFiles = -1;
  int32_t maxSharePercent = -1;
  // Lines that only bring in other code (includes, imports) count as no unit.
  bool ignoreImports = false;
  // --class: pairs ranked for class work (one-to-one matches joined across
  // small gaps, common ground weighing less); it also sets the matching
  // that ranks submissions best (ApplyClassWork).
  bool classWork = false;
  // --duplication: the reports give the share of the lines searched that
  // lie in a reported place. --max-duplication: a run whose share is above
  // this many hundredths of a percent ends with status 1; -1 for no limit.
  bool showDuplication = false;
  int32_t maxDuplication = -1;
};

struct Settings : CoreSettings {
  std::vector<std::string> paths;
  // The long options as given ("--name" or "--name=value"), for the listing.
  std::vector<std::string> longOptions;
  // --base: files handed out to everybody, read before the path arguments.
  std::vector<std::string> basePaths;
  // Read by the walk alone, so they stay out of the per-file copies.
  std::vector<std::string> excludePatterns;  // --exclude, in the order given
  bool useGitignore = false;                 // --gitignore
  // Files named by long options; read once before the walk.
  std::string baselineFile;       // --baseline: a JSON report of accepted copies
  std::string writeBaselineFile;  // --write-baseline
  std::string changedOnlyFile;    // --changed-only: paths, one per line
  // --process-statistics: where to write what each process of the run sent
  // to the others and its peak memory (a cluster job's processes, or the
  // one); empty for nowhere. Not a setting of the report.
  std::string processStatisticsFile;
  // The progress line on standard error (when that is a terminal); no
  // setting of the report, which is the same either way.
  bool showProgress = true;  // --no-progress clears it
  // --progress: show it even when standard error is no terminal (mpirun
  // passes a process's standard error on through a pipe).
  bool progressAlways = false;
};

// Reports show pairs (and the search computes them) with --pairs or the page.
inline bool PairsWanted(const CoreSettings& settings) {
  return settings.pairRows >= 0 || settings.reportFormat == ReportFormat::Html;
}

// Reports show the share of duplicated lines (and the search measures it)
// when it is asked for or a limit is set on it.
inline bool DuplicationWanted(const CoreSettings& settings) {
  return settings.showDuplication || settings.maxDuplication >= 0;
}

// The window size the search really uses: a window of 0 units would be
// empty, so -0 searches like -1.
inline int32_t WindowUnits(const CoreSettings& settings) {
  return settings.minMatchUnits < 1 ? 1 : settings.minMatchUnits;
}

// N under -i when no digits give it: 32 words, 6 for class work.
inline int32_t WordWindowDefault(const CoreSettings& settings) {
  return settings.classWork ? kClassWordWindowUnits : kWordWindowUnits;
}

// What --class sets: words (-i) of N units unless digits give N, names
// and numbers masked, include and import lines left out, every language
// of the table examined, and the pair section's 50 rows unless --pairs
// gives the rows.
void ApplyClassWork(CoreSettings& settings);

// Sets the five fields a report-style option controls.
void ApplyPreset(CoreSettings& settings, ReportType type);

// The threads a run works on: settings.jobs, or as many as there are
// processors for this process when none was given.
int32_t ReaderThreads(const CoreSettings& settings);

}  // namespace krov
