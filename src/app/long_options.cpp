/*
 * Takes the long options out of the process arguments and applies them to the settings, leaving
 * the other words for the letter parser. Each row of the option table joins a name, the kind of
 * value it takes, its help line and the function that applies it. TakeLongOptions finds the row,
 * settles the value and calls that function; a false result becomes the error text and stops the
 * parsing. Options are applied in command-line order, and the letter options are parsed after all
 * of them.
 */
#include "app/long_options.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "app/help_text.h"
#include "common/console.h"
#include "common/exit_codes.h"
#include "files/ignore_rules.h"

namespace krov {
namespace {

// A whole value of decimal digits, clamped like the letter options' numbers.
bool ParseCount(const std::string& value, int32_t* count) {
  // An empty value is refused, whereas ReadNumber gives 0 for no digits. On any refusal the
  // caller's count is left as it was.
  if (value.empty()) return false;
  int64_t n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
    // Clamping inside the loop, not after it, keeps n small enough that the next n * 10 + 9 fits
    // in 64 bits however many digits follow.
    if (n > INT32_MAX) n = INT32_MAX;
  }
  *count = static_cast<int32_t>(n);
  return true;
}

bool ApplyFormat(Settings& settings, const std::string& value, bool) {
  return ReportFormatOfName(value, &settings.reportFormat);
}

// "text (default), json, sarif or html".
std::string FormatNames() {
  std::string names;
  const size_t count = std::size(kReportFormats);
  for (size_t i = 0; i < count; ++i) {
    // With four formats the second and third names get ", " in front and the last gets " or ".
    if (i > 0) names += i + 1 == count ? " or " : ", ";
    names += kReportFormats[i].name;
    // The default is read from freshly made settings, so the help follows if the default format
    // changes.
    if (kReportFormats[i].format == CoreSettings().reportFormat) names += " (default)";
  }
  return names;
}

bool ApplyMaxDataSets(Settings& settings, const std::string& value, bool) {
  return ParseCount(value, &settings.maxDataSets);
}

bool ApplyMaxFiles(Settings& settings, const std::string& value, bool) {
  return ParseCount(value, &settings.maxFiles);
}

bool ApplyMaxShare(Settings& settings, const std::string& value, bool) {
  int32_t percent = 0;
  // Huge values arrive clamped to INT32_MAX, still above 100, and are refused. The local variable
  // keeps the setting unchanged in that case.
  if (!ParseCount(value, &percent) || percent > 100) return false;
  settings.maxSharePercent = percent;
  return true;
}

// A percentage from 0 to 100 with at most two decimals ("5", "2.5"), kept
// in hundredths so the limit is compared exactly.
bool ParseHundredths(const std::string& value, int32_t* hundredths) {
  const size_t point = value.find('.');
  // Without a point, find gives npos and substr takes the whole value.
  const std::string whole = value.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : value.substr(point + 1);
  int32_t units = 0;
  // This also refuses ".5", whose whole part is empty.
  if (!ParseCount(whole, &units) || units > 100) return false;
  // A point must be followed by one or two digits: "5." and "2.125" are both refused.
  if (point != std::string::npos && (fraction.empty() || fraction.size() > 2)) return false;
  int32_t parts = 0;
  if (!fraction.empty() && !ParseCount(fraction, &parts)) return false;
  // A single decimal stands for tenths: "2.5" gives parts 5, then 50, and a total of 250. In
  // "2.05" the two digits already are hundredths, so the total is 205.
  if (fraction.size() == 1) parts *= 10;
  const int32_t total = units * 100 + parts;
  // A whole part of 100 passes the check above, so "100.01" is only caught here, as 10001;
  // "100.00" gives 10000 and is accepted.
  if (total > 10000) return false;
  *hundredths = total;
  return true;
}

bool ApplyDuplication(Settings& settings, const std::string&, bool) {
  settings.showDuplication = true;
  return true;
}

bool ApplyMaxDuplication(Settings& settings, const std::string& value, bool) {
  return ParseHundredths(value, &settings.maxDuplication);
}

bool ApplyIgnoreImports(Settings& settings, const std::string&, bool) {
  settings.ignoreImports = true;
  return true;
}

bool ApplyFailOnCopies(Settings& settings, const std::string&, bool) {
  settings.failOnCopies = true;
  return true;
}

// Without a value the section shows the 50 best pairs.
bool ApplyPairs(Settings& settings, const std::string& value, bool given) {
  // The flag tells "--pairs" from "--pairs=": the first takes the default, while the second hands
  // an empty value to ParseCount, which refuses it.
  if (!given) {
    settings.pairRows = 50;
    return true;
  }
  return ParseCount(value, &settings.pairRows);
}

bool ApplySubmissions(Settings& settings, const std::string&, bool) {
  settings.submissions = true;
  return true;
}

bool ApplyBase(Settings& settings, const std::string& value, bool) {
  if (value.empty()) return false;
  // Repeats add up here, unlike the options that store a single value, where the last one wins.
  settings.basePaths.push_back(value);
  return true;
}

bool ApplyIgnoreIdentifiers(Settings& settings, const std::string&, bool) {
  settings.ignoreIdentifiers = true;
  return true;
}

bool ApplyIgnoreLiterals(Settings& settings, const std::string&, bool) {
  settings.ignoreLiterals = true;
  return true;
  return true;
}

// A pattern that is blank or a comment would silently exclude nothing.
bool ApplyClass(Settings& settings, const std::string&, bool) {
  // This runs before the letter options are parsed, so a -DIGITS word replaces whatever match
  // length is set here, wherever it stands on the command line.
  ApplyClassWork(settings);
  return true;
}

bool ApplyExclude(Settings& settings, const std::string& value, bool) {
  IgnoreRule rule;
  // The rule is parsed only to test the pattern and is then discarded; the settings keep the
  // pattern's text.
  if (!ParseIgnoreRule(value, "/", &rule)) return false;
  settings.excludePatterns.push_back(value);
  return true;
}

bool ApplyGitignore(Settings& settings, const std::string&, bool) {
  settings.useGitignore = true;
  return true;
}

bool ApplyMarkers(Settings& settings, const std::string&, bool) {
  settings.honourMarkers = true;
  return true;
}

// The files are read when the search starts, where a bad one is a fatal
// error that names it; here only an empty name is refused.
bool ApplyBaseline(Settings& settings, const std::string& value, bool) {
  // The value is stored even when it is empty, but the false result then makes KrovMain end the
  // run before the setting is used.
  settings.baselineFile = value;
  return !value.empty();
}

bool ApplyWriteBaseline(Settings& settings, const std::string& value, bool) {
  settings.writeBaselineFile = value;
  return !value.empty();
}

bool ApplyChangedOnly(Settings& settings, const std::string& value, bool) {
  settings.changedOnlyFile = value;
  return !value.empty();
}

// Both print to the report stream, which is standard output while the long
// options are taken, and end the run at once, before the banner.
bool ApplyHelp(Settings&, const std::string&, bool) {
  PrintText(HelpText());
  EndProcess(kExitOk);
}

bool ApplyVersion(Settings&, const std::string&, bool) {
  PrintText(VersionText());
  EndProcess(kExitOk);
}

bool ApplyAllLanguages(Settings& settings, const std::string&, bool) {
  settings.allLanguages = true;
  return true;
}

bool ApplyJobs(Settings& settings, const std::string& value, bool) {
  int32_t jobs = 0;
  // Zero is refused as well as non-numbers, so a count given here is at least one thread.
  if (!ParseCount(value, &jobs) || jobs < 1) return false;
  settings.jobs = jobs;
  return true;
}

bool ApplyProcessStatistics(Settings& settings, const std::string& value, bool) {
  if (value.empty()) return false;
  settings.processStatisticsFile = value;
  return true;
}

bool ApplyNoProgress(Settings& settings, const std::string&, bool) {
  // This function and ApplyProgress both set the two flags, so whichever option comes last on the
  // command line decides.
  settings.showProgress = false;
  settings.progressAlways = false;
  return true;
}

bool ApplyProgress(Settings& settings, const std::string&, bool) {
  settings.showProgress = true;
  settings.progressAlways = true;
  return true;
}

// Names must match in full and in the same letter case; abbreviations are not found. The pointer
// returned leads into the static table and stays valid for the rest of the run.
const LongOption* FindLongOption(const std::string& name) {
  for (const LongOption& option : LongOptions()) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

const std::vector<LongOption>& LongOptions() {
  // Built once, on the first call, and shared by the parser and the help text. The row order is
  // the order in which the help lists the options.
  static const std::vector<LongOption> kOptions = {
      {"format", OptionValue::Required, "FORMAT",
       "report format: " + FormatNames(), ApplyFormat},
      {"max-data-sets", OptionValue::Required, "N",
       "report at most N data sets (text: 128 unless given; others: all)",
       ApplyMaxDataSets},
      {"ignore-imports", OptionValue::None, nullptr,
       "lines that only bring in other code (#include, import, using) count as none",
       ApplyIgnoreImports},
      {"max-files", OptionValue::Required, "N",
       "leave out data sets whose places lie in more than N files", ApplyMaxFiles},
      {"max-share", OptionValue::Required, "P",
       "leave out data sets found in more than P percent of the files searched",
       ApplyMaxShare},
      {"fail-on-copies", OptionValue::None, nullptr,
       "end with status 1 when any data set is reported", ApplyFailOnCopies},
      {"duplication", OptionValue::None, nullptr,
       "give the share of the lines searched that lie in a reported place",
       ApplyDuplication},
      {"max-duplication", OptionValue::Required, "P",
       "end with status 1 when that share is above P percent (shows it too)",
       ApplyMaxDuplication},
      {"pairs", OptionValue::Optional, "N",
       "list the N (default 50) pairs of files most alike after the summary", ApplyPairs},
      {"submissions", OptionValue::None, nullptr,
       "each entry under a path argument is one submission: pairs per submission",
       ApplySubmissions},
      {"base", OptionValue::Required, "PATH",
       "text of these files (handed out to all) never counts; repeatable", ApplyBase},
      {"ignore-identifiers", OptionValue::None, nullptr,
       "every identifier matches every other (keywords stay)", ApplyIgnoreIdentifiers},
      {"ignore-literals", OptionValue::None, nullptr,
       "every number or character constant matches every other", ApplyIgnoreLiterals},
      {"class", OptionValue::None, nullptr,
       "rank pairs for class work (-i -6, names, numbers and imports masked, every "
       "language): copies joined across small edits, common ground weighing less",
       ApplyClass},
      {"exclude", OptionValue::Required, "PATTERN",
       "leave out files and folders that match PATTERN (as in .gitignore)",
       ApplyExclude},
      {"gitignore", OptionValue::None, nullptr,
       "leave out what git ignores; never walk a .git folder",
       ApplyGitignore},
      {"markers", OptionValue::None, nullptr,
       "count no units between comments holding krov:off and krov:on", ApplyMarkers},
      {"baseline", OptionValue::Required, "FILE",
       "leave out copies whose text is in FILE (a JSON report)",
       ApplyBaseline},
      {"write-baseline", OptionValue::Required, "FILE",
       "also write every copy found to FILE, as a JSON report",
       ApplyWriteBaseline},
      {"changed-only", OptionValue::Required, "FILE",
       "report only copies with a place in a file that FILE lists",
       ApplyChangedOnly},
      {"all-languages", OptionValue::None, nullptr,
       "examine files of every language, not only the six families (.js as typescript)",
       ApplyAllLanguages},
      {"jobs", OptionValue::Required, "N",
       "read files and look them up on N threads (default: one per processor, at most 256)",
       ApplyJobs},
      {"process-statistics", OptionValue::Required, "FILE",
       "also write each process's bytes sent to the others and peak memory to FILE",
       ApplyProcessStatistics, false},
      {"no-progress", OptionValue::None, nullptr,
       "show no progress line on standard error (shown only when it is a terminal)",
       ApplyNoProgress, false},
      {"progress", OptionValue::None, nullptr,
       "show the progress line even when standard error is not a terminal (under mpirun)",
       ApplyProgress, false},
      {"help", OptionValue::None, nullptr, "show this help and end", ApplyHelp},
      {"version", OptionValue::None, nullptr, "show the version and the copyright and end",
       ApplyVersion},
  };
  return kOptions;
}

// Returns the words that are not known long options, in their original order, which the letter
// parser needs because -p divides the paths by position. On an error the options before the bad
// one have already changed the settings.
std::vector<std::string> TakeLongOptions(const std::vector<std::string>& arguments,
                                         Settings& settings, std::string* error) {
  error->clear();
  std::vector<std::string> rest;
  size_t i = 0;
  for (; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // A bare "--" is too short to name an option and is passed on, as are paths and words with a
    // single dash.
    if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
      rest.push_back(word);
      continue;
    }
    // Only the first '=' separates name and value, so a value may contain more of them. In
    // "--max-share=20" it is at index 11, which gives the 9 characters of "max-share".
    const size_t equals = word.find('=');
    const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos
                                                                         : equals - 2);
    const LongOption* option = FindLongOption(name);
    if (option == nullptr) {
      // An unknown name is not an error yet: the letter parser skips the first dash, meets the
      // second as an option letter and ends the run with the unknown-option message.
      rest.push_back(word);
      continue;
    }
    bool given = equals != std::string::npos;
    std::string value = given ? word.substr(equals + 1) : std::string();
    if (option->value == OptionValue::None && given) {
      *error = std::string(kMessageNoValueAllowed) + "--" + name;
      break;
    }
    // The next word is taken whatever it looks like, so "--exclude -r" uses "-r" as the pattern.
    // An optional value must be joined with '=': in "--pairs 20" the 20 stays behind as a path.
    if (option->value == OptionValue::Required && !given) {
      if (i + 1 >= arguments.size()) {
        *error = std::string(kMessageValueMissing) + "--" + name;
        break;
      }
      value = arguments[++i];
      given = true;
    }
    if (!option->apply(settings, value, given)) {
      *error = std::string(kMessageInvalidValue) + "--" + name + ": " + value;
      break;
    }
    // Recorded only once the value has been accepted, and in one spelling: "--max-share 20" is
    // kept as "--max-share=20".
    if (option->reportSetting) {
      settings.longOptions.push_back(given ? "--" + name + "=" + value : "--" + name);
    }
  }
  // After a break, i is at the bad option, or at its value if that was a separate word, so copying
  // resumes at i + 1 and the bad option itself is left out.
  if (!error->empty()) {
    // The words after a bad option still count for what is looked for in
    // the whole command line (the banner's test marker).
    rest.insert(rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(std::min(i + 1, arguments.size())), arguments.end());
  }
  return rest;
}

}  // namespace krov
