/*
 * Keeps the help and version texts in step with the tables they describe: long options, languages
 * and exit statuses. The tests loop over the tables and search the text, so a new table row
 * without its help line fails here. The single-letter options are listed by hand and need a new
 * entry for each new letter. The last test covers the way --help and --version leave the process
 * from inside TakeLongOptions.
 */
#include "app/help_text.h"

#include <gtest/gtest.h>

#include "text/language.h"

#include <string>
#include <vector>

#include "app/long_options.h"
#include "common/exit_codes.h"
#include "common/product_strings.h"
#include "common/settings.h"

namespace krov {
namespace {

// Splits at line feeds and drops them. Empty lines inside the text are kept, but a final line feed
// adds none: "a\n\nb\n" gives a, an empty line and b.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(HelpTextTest, EveryLongOptionHasOneLineWithItsHelp) {
  const std::vector<std::string> lines = Lines(HelpText());
  for (const LongOption& option : LongOptions()) {
    SCOPED_TRACE(option.name);
    const std::string start = std::string("  --") + option.name;
    int found = 0;
    for (const std::string& line : lines) {
      if (line.compare(0, start.size(), start) != 0) continue;
      const char next = line.size() > start.size() ? line[start.size()] : '\0';
      // The name must end here; otherwise an option whose name begins a longer one would also
      // count the longer one's line, and found would exceed 1.
      if (next != ' ' && next != '=' && next != '[') continue;
      ++found;
      EXPECT_NE(line.find(option.help), std::string::npos) << line;
      if (option.value == OptionValue::Required && option.valueName != nullptr) {
        EXPECT_NE(line.find(std::string("=") + option.valueName), std::string::npos) << line;
      }
    }
    EXPECT_EQ(found, 1);
  }
}

TEST(HelpTextTest, LettersLanguagesAndExitStatuses) {
  const std::string help = HelpText();
  EXPECT_EQ(help.compare(0, 12, "Usage: krov "), 0);
  for (const char* option : {"  -r ", "  -p ", "  -d ", "  -eLANG", "  -lLANG", "  -DIGITS",
                             "  -i ", "  -w ", "  -m ", "  -g ", "  -o FILE", "  -u ", "  -b ",
                             "  -v ", "  -a ", "  -kDIGITS", "  -h, -? ", "  -_ ", "  -+ "}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // Every language of the table, whatever line the list was broken on.
  std::string joined = help;
  // Each line feed becomes exactly one blank, so any indent on a continued line stays in the text
  // and counts in the search.
  for (char& c : joined) c = c == '\n' ? ' ' : c;
  EXPECT_NE(joined.find(languageKeyList(true)), std::string::npos);
  // Every status with its meaning, as the shell shows it and, for the
  // negative ones, as krov numbers it.
  for (const ExitStatusRow& status : kExitStatuses) {
    SCOPED_TRACE(status.meaning);
    // The closing blank keeps a status such as 1 from matching the line of 10.
    std::string start = "  " + std::to_string(ShownStatus(status.code)) + " ";
    // This adds to a text that already ends in a blank, so two blanks stand between the number and
    // the bracket.
    if (status.code < 0) start += " (" + std::to_string(status.code) + ") ";
    int found = 0;
    for (const std::string& line : Lines(help)) {
      if (line.compare(0, start.size(), start) != 0) continue;
      ++found;
      EXPECT_NE(line.find(status.meaning), std::string::npos) << line;
    }
    EXPECT_EQ(found, 1);
  }
  // Plain line feeds, as other Linux tools print their help.
  EXPECT_EQ(help.find('\r'), std::string::npos);
  EXPECT_EQ(help.back(), '\n');
}

TEST(HelpTextTest, VersionIsNameVersionAndCopyright) {
  EXPECT_EQ(VersionText(), "krov " + LookupString("__STR_GET_EXE_VERSION_3") + "\n" +
                               LookupString("__STR_COPYRIGHT_STR") + "\n");
}

TEST(HelpTextDeathTest, HelpAndVersionEndWithZero) {
  for (const char* word : {"--help", "--version"}) {
    SCOPED_TRACE(word);
    // The block runs in a child process, which has to exit within the call. The -r in front must
    // not stop the option from being found.
    EXPECT_EXIT(
        {
          Settings settings;
          std::string error;
          TakeLongOptions({"-r", word, "path"}, settings, &error);
        },
        ::testing::ExitedWithCode(kExitOk), "");
  }
  // A value is not allowed.
  Settings settings;
  // With a value attached the call must return and report the error; if it exited as above, the
  // whole test program would end here.
  std::string error;
  TakeLongOptions({"--help=x"}, settings, &error);
  EXPECT_EQ(error, std::string(kMessageNoValueAllowed) + "--help");
}

}  // namespace
}  // namespace krov
