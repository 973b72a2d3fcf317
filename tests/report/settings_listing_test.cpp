/*
 * Checks the block of text that lists the settings of a run. ParseCommandLine fills a Settings
 * from one string of options, and FormatCurrentSettings turns it into rows that end in CR LF. The
 * first test compares the whole block, so a row that is added, renamed or moved fails there, while
 * the others search for single rows.
 */
#include "report/settings_listing.h"

#include <gtest/gtest.h>

#include "app/command_line.h"

namespace krov {
namespace {

TEST(SettingsListingTest, VerboseWithOnePath) {
  Settings settings;
  // Only -v and a path are given, so rows such as the 8 lines that must match show what a run uses
  // when nothing else is asked for.
  ParseCommandLine(" -v x.cpp", settings);
  EXPECT_EQ(FormatCurrentSettings(settings),
            "Current settings:\r\n"
            "  Output file = \"\"\r\n"
            "  Suspicious files(s) = \"x.cpp\" \r\n"
            "  Ignore line breaks = No\r\n"
            "  Recurse into subdirectories = No\r\n"
            "  Number of lines/words that must match  = 8\r\n"
            "  Compress white spaces = Yes\r\n"
            "  Skip comments = Yes\r\n"
            "  Skip strings = Yes\r\n"
            "  Number of path(s) before plagiarism source(s) = 0\r\n"
            "  Exclude same name files = Yes\r\n"
            "  List excluded files = Yes\r\n"
            "  Number of source lines to report = 4\r\n"
            "  Show all match places in report = No\r\n"
            "  Report type: Verbose\r\n"
            "  Forced Language: Unknown\r\n"
            "  Language extensions to filter by: Unknown\r\n");
}

TEST(SettingsListingTest, BarAfterTheLastSuspiciousPath) {
  Settings settings;
  ParseCommandLine(" -a -ljava -etext -o r.txt a.cpp -p b.cpp", settings);
  const std::string text = FormatCurrentSettings(settings);
  EXPECT_NE(text.find("  Output file = \"r.txt\"\r\n"), std::string::npos);
  // A blank follows each path, and the bar stands after the paths given before -p. Here that is
  // one path, the number the next row shows.
  EXPECT_NE(text.find("  Suspicious files(s) = \"a.cpp\"  | \"b.cpp\" \r\n"), std::string::npos);
  EXPECT_NE(text.find("  Number of path(s) before plagiarism source(s) = 1\r\n"),
            std::string::npos);
  // Neither the 999 lines nor the listing of all places has an option of its own in this command
  // line; -a brings both along.
  EXPECT_NE(text.find("  Number of source lines to report = 999\r\n"), std::string::npos);
  EXPECT_NE(text.find("  Show all match places in report = Yes\r\n"), std::string::npos);
  EXPECT_NE(text.find("  Report type: Full\r\n"), std::string::npos);
  EXPECT_NE(text.find("  Forced Language: Java\r\n"), std::string::npos);
  EXPECT_NE(text.find("  Language extensions to filter by: Text\r\n"), std::string::npos);
}

TEST(SettingsListingTest, LanguagesOfTheTable) {
  Settings settings;
  // The language follows -l and -e without a blank, and the row shows its full name, so ts appears
  // as TypeScript.
  ParseCommandLine(" -a -lpython -ets a.py", settings);
  const std::string text = FormatCurrentSettings(settings);
  EXPECT_NE(text.find("  Forced Language: Python\r\n"), std::string::npos);
  EXPECT_NE(text.find("  Language extensions to filter by: TypeScript\r\n"), std::string::npos);
}

TEST(SettingsListingTest, Names) {
  EXPECT_STREQ(ReportTypeName(ReportType::CompilerStyle), "Compiler style");
  // A value outside the enumeration still gets a text.
  EXPECT_STREQ(ReportTypeName(static_cast<ReportType>(7)), "Unknown");
  Settings settings;
  // With no paths the row ends after the equals sign and its blank.
  settings.paths = {};
  EXPECT_NE(FormatCurrentSettings(settings).find("  Suspicious files(s) = \r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace krov
