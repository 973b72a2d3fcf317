/*
 * Builds the help and version texts as strings and leaves the printing to the caller. HelpText
 * walks the table of letter options, then the rows of LongOptions(), and sends both through
 * AddOptionLine so that their explanations line up in one column. The language list is wrapped and
 * the exit statuses follow from kExitStatuses. The letter table is separate from the parser that
 * acts on the letters, so a new letter has to be added in both places.
 */
#include "app/help_text.h"

#include <string>

#include "app/long_options.h"
#include "common/exit_codes.h"
#include "common/product_strings.h"
#include "common/settings.h"
#include "text/language.h"

namespace krov {
namespace {

// The column where the help lines of the options start.
constexpr size_t kHelpColumn = 22;

// A line of the letter options, or, when names is null, the title of the
// group that the following lines make up.
struct LetterOption {
  const char* names;
  std::string help;
};

// The letter options, which the classic parser reads; -h and -? keep the
// classic usage text.
const LetterOption kLetterOptions[] = {
    {nullptr, "Paths"},
    {"-r", "recurse into subfolders of folder and mask arguments"},
    {"-p", "the paths after it are plagiarism sources"},
    {"-d", "do not exclude files whose name was already seen"},
    {"-eLANG, -e LANG", "only examine files of this language"},
    {"-lLANG, -l LANG", "treat every file as this language"},
    {nullptr, "Matching"},
    {"-DIGITS", "N, the lines (or words) that must match, below " +
                    std::to_string(kWindowUnitsLimit) + " (default " +
                    std::to_string(kLineWindowUnits) + ")"},
    {"-i", "ignore line breaks: match words (N defaults to " + std::to_string(kWordWindowUnits) +
               ")"},
    {"-w", "do not compress white space"},
    {"-m", "do not skip comments"},
    {"-g", "do not skip string constants"},
    {nullptr, "Report"},
    {"-o FILE", "write the report into FILE instead of standard output"},
    {"-u", "compiler-style report"},
    {"-b", "brief report"},
    {"-v", "verbose report (settings and excluded files listed)"},
    {"-a", "full report (every place with its source lines)"},
    {"-kDIGITS", "source lines shown at each end of a long excerpt (default 4)"},
    {nullptr, "Other"},
    {"-h, -?", "show the classic usage text"},
    {"-_", "print the normalised units of the first path; no search"},
    {"-+", "leave time spent and base directory out of the summary"},
};

// Pads the names so that the help starts at kHelpColumn, keeping at least two blanks between them.
// "-r" uses 4 columns and gets 18 blanks; "--process-statistics=FILE" uses 27, already past the
// column, so it gets just two and its help starts further right.
void AddOptionLine(std::string& text, const std::string& names, const std::string& help) {
  text += "  ";
  text += names;
  const size_t used = 2 + names.size();
  text.append(used + 2 <= kHelpColumn ? kHelpColumn - used : 2, ' ');
  text += help;
  text += '\n';
}

// The text in lines of at most 79 characters, broken at blanks.
std::string Wrapped(const std::string& text) {
  std::string lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.size();
    if (end - start > 79) {
      // The search starts one past the 79th character, so a blank directly after a full line still
      // counts as a break. When the line holds no blank the search gives npos or a place at or
      // before start; the text is then cut at 79 characters, which also keeps the loop moving
      // forward.
      end = text.rfind(' ', start + 79);
      if (end == std::string::npos || end <= start) end = start + 79;
    }
    lines.append(text, start, end - start);
    lines += '\n';
    // Drops the one blank at the break, which the newline replaces; after a hard cut nothing is
    // skipped.
    start = end < text.size() && text[end] == ' ' ? end + 1 : end;
  }
  return lines;
}

std::string LongOptionNames(const LongOption& option) {
  std::string names = std::string("--") + option.name;
  // A row without a name for its value still shows a placeholder. The forms are "--format=FORMAT"
  // for a required value, "--pairs[=N]" for an optional one and the bare name for an option
  // without a value.
  const char* valueName = option.valueName != nullptr ? option.valueName : "VALUE";
  if (option.value == OptionValue::Required) names += std::string("=") + valueName;
  if (option.value == OptionValue::Optional) names += std::string("[=") + valueName + "]";
  return names;
}

}  // namespace

std::string HelpText() {
  std::string text =
      "Usage: krov [OPTION]... [-o FILE] PATH... [-p SOURCE_PATH...]\n"
      "Finds copied text in source code and plain text: every stretch of at least\n"
      "N lines (or words) that occurs in more than one place of the PATHs.\n"
      "A PATH is a file, a folder (all its files) or a mask with * and ? (quoted).\n";
  // The table order is the printed order: a title row opens a group, and the rows up to the next
  // title belong to it.
  for (const LetterOption& option : kLetterOptions) {
    if (option.names == nullptr) {
      text += '\n';
      text += option.help;
      text += ":\n";
    } else {
      AddOptionLine(text, option.names, option.help);
    }
  }
  text += "\nLong options (--NAME=VALUE or --NAME VALUE):\n";
  for (const LongOption& option : LongOptions()) {
    AddOptionLine(text, LongOptionNames(option), option.help);
  }
  text += "\n";
  text +=
      Wrapped("Languages (for -l and -e, in any letter case): " + languageKeyList(true) +
              ". Only files of " + languageKeyList(false) +
              " are examined unless --all-languages is given.") +
      "Letters of options may be combined (-rv16).\n"
      "\n"
      "Exit status:\n";
  for (const ExitStatusRow& status : kExitStatuses) {
    // The status as the shell shows it, then krov's own number for it.
    std::string shown = std::to_string(ShownStatus(status.code));
    // Pads the status to five characters so that the next part of each line starts in the same
    // column; "1" becomes "1" and four blanks. A negative code also appears in brackets, because
    // the shell shows a different number for it.
    shown.resize(5, ' ');
    if (status.code < 0) shown += "(" + std::to_string(status.code) + ") ";
    text += "  " + shown + status.meaning + "\n";
  }
  text += "\nReport styles, examples and more: man krov\n";
  return text;
}

std::string VersionText() {
  return "krov " + LookupString("__STR_GET_EXE_VERSION_3") + "\n" +
         LookupString("__STR_COPYRIGHT_STR") + "\n";
}

}  // namespace krov
