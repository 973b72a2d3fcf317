/*
 * Pins down how one command-line string becomes settings: option letters, their values, and paths.
 * Parse starts each string from default Settings, so no case depends on another. Apart from the
 * empty one, the strings begin with a blank, the shape JoinArguments gives to a real argument
 * list. Strings that must end the process run in the death test, because ParseCommandLine exits
 * there instead of returning an error.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "common/exit_codes.h"

namespace krov {
namespace {

// For a string that is in error or asks for help this does not return: the process ends inside
// ParseCommandLine.
Settings Parse(const std::string& commandLine) {
  Settings settings;
  ParseCommandLine(commandLine, settings);
  return settings;
}

TEST(CommandLineTest, JoinQuotesOnlyArgumentsWithBlanks) {
  const char* argv[] = {"krov", "-lc++", "My Sources/*.cpp", "a\"b", "tab\there", ""};
  // The program name is skipped and a blank goes before each argument. Neither an inner quote nor
  // a tab makes an argument quoted, and the empty last argument leaves just its blank at the end.
  EXPECT_EQ(JoinArguments(6, argv), " -lc++ \"My Sources/*.cpp\" a\"b tab\there ");
  EXPECT_EQ(JoinArguments(1, argv), "");
}

TEST(CommandLineTest, DefaultsWithOnePath) {
  const Settings s = Parse(" a.cpp");
  const Settings defaults;
  EXPECT_EQ(s.paths, std::vector<std::string>{"a.cpp"});
  EXPECT_EQ(s.sourcePathStart, 0);
  EXPECT_EQ(s.reportType, defaults.reportType);
  EXPECT_EQ(s.minMatchUnits, 8);
  EXPECT_EQ(s.reportSourceLines, 4);
  EXPECT_TRUE(s.compressWhiteSpaces && s.skipComments && s.skipStrings && s.excludeSameNameFiles);
  EXPECT_FALSE(s.ignoreLineBreaks || s.recurseSubdirectories || s.listExcludedFiles ||
               s.showSettings || s.showAllMatchPlaces || s.preprocessOnly || s.omitRunDetails);
}

// Options act from left to right and a preset overwrites the source line count: -v -k 10 ends at
// 10, but -k10 -v ends at 4. In the same way -u after -a takes back the listings and the match
// places that -a switched on.
TEST(CommandLineTest, PresetsAndTheirOrderWithK) {
  const struct {
    const char* line;
    ReportType type;
    int32_t sourceLines;
    bool listed;  // listExcludedFiles and showSettings
    bool allPlaces;
  } cases[] = {
      {" -u a", ReportType::CompilerStyle, 0, false, false},
      {" -b a", ReportType::Brief, 0, false, false},
      {" -v a", ReportType::Verbose, 4, true, false},
      {" -a a", ReportType::Full, 999, true, true},
      {" -v -k 10 a", ReportType::Verbose, 10, true, false},
      {" -k10 -v a", ReportType::Verbose, 4, true, false},
      {" -a -u a", ReportType::CompilerStyle, 0, false, false},
      {" /RV a", ReportType::Verbose, 4, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Settings s = Parse(c.line);
    EXPECT_EQ(s.reportType, c.type);
    EXPECT_EQ(s.reportSourceLines, c.sourceLines);
    EXPECT_EQ(s.listExcludedFiles, c.listed);
    EXPECT_EQ(s.showSettings, c.listed);
    EXPECT_EQ(s.showAllMatchPlaces, c.allPlaces);
  }
  EXPECT_TRUE(Parse(" /RV a").recurseSubdirectories);
}

// The plain default is 8 and -i makes it 32, but digits win whether they stand before or after -i.
// A number too big for 32 bits is held at the largest value instead of wrapping round.
TEST(CommandLineTest, IgnoreLineBreaksVersusDigits) {
  EXPECT_EQ(Parse(" -i a").minMatchUnits, 32);
  EXPECT_EQ(Parse(" -16 -i a").minMatchUnits, 16);
  EXPECT_EQ(Parse(" -i -16 a").minMatchUnits, 16);
  EXPECT_EQ(Parse(" -0 a").minMatchUnits, 0);
  EXPECT_EQ(Parse(" -99999999999 a").minMatchUnits, 2147483647);
  // The digits end at the first other character, and the word goes on with r as an ordinary option
  // letter.
  const Settings s = Parse(" -16r a");
  EXPECT_EQ(s.minMatchUnits, 16);
  EXPECT_TRUE(s.recurseSubdirectories);
}

TEST(CommandLineTest, OptionWordsThatTakeAValue) {
  // The value is the rest of the word, so this r is a file name and not the recursion letter.
  Settings s = Parse(" -or a");
  EXPECT_EQ(s.outputFile, "r");
  EXPECT_FALSE(s.recurseSubdirectories);

  // With nothing left in the word, the next word is the value, even if it looks like an option.
  s = Parse(" -o -r a");
  EXPECT_EQ(s.outputFile, "-r");
  EXPECT_FALSE(s.recurseSubdirectories);

  // A closing quote ends the value early, so the r behind it is an option letter again.
  s = Parse(" -o \"my report.txt\"r a");
  EXPECT_EQ(s.outputFile, "my report.txt");
  EXPECT_TRUE(s.recurseSubdirectories);

  // A missing file name is no error and gives an empty one, whereas a missing language after -e
  // ends the process.
  s = Parse(" a -o");
  EXPECT_EQ(s.outputFile, "");

  for (const char* line : {" -lc++ a", " -l c++ a", " -LC++ a"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Parse(line).forcedLanguage, Language::Cpp);
  }
  EXPECT_EQ(Parse(" -ejava a").filterLanguage, Language::Java);
  EXPECT_EQ(Parse(" -l\"Delphi\"r a").forcedLanguage, Language::Delphi);
  // Every name of the language table.
  EXPECT_EQ(Parse(" -lpython a").forcedLanguage, Language::Python);
  EXPECT_EQ(Parse(" -l Rust a").forcedLanguage, Language::Rust);
  EXPECT_EQ(Parse(" -ets a").filterLanguage, Language::TypeScript);
  EXPECT_EQ(Parse(" -eJavaScript a").filterLanguage, Language::TypeScript);
  EXPECT_EQ(Parse(" -lbash a").forcedLanguage, Language::Shell);
  EXPECT_EQ(Parse(" -lobjective-c a").forcedLanguage, Language::ObjectiveC);
  // Here r is a language name, taken whole as the value of -l.
  EXPECT_EQ(Parse(" -lr a").forcedLanguage, Language::R);
  EXPECT_EQ(Parse(" -ehaskell a").filterLanguage, Language::Haskell);

  // Unlike -o, -k takes digits alone: without them the count is 0 and r is read as the next
  // letter.
  s = Parse(" -kr a");
  EXPECT_EQ(s.reportSourceLines, 0);
  EXPECT_TRUE(s.recurseSubdirectories);
  EXPECT_EQ(Parse(" -k 10 a").reportSourceLines, 10);
}

TEST(CommandLineTest, PathsAndPlagiarismSources) {
  Settings s = Parse(" a.cpp -p b.cpp c.cpp");
  EXPECT_EQ(s.paths, (std::vector<std::string>{"a.cpp", "b.cpp", "c.cpp"}));
  EXPECT_EQ(s.sourcePathStart, 1);

  // The start is the number of paths before -p, so a leading -p gives 0, as does no -p at all.
  // With two of them the last one counts: a and b stand before it, hence 2.
  EXPECT_EQ(Parse(" -p a.cpp").sourcePathStart, 0);
  EXPECT_EQ(Parse(" a -p b -p c").sourcePathStart, 2);

  // A quote groups words when it opens the argument; inside a word it is a plain character, which
  // is why JoinArguments can leave such a word unquoted.
  s = Parse(" \"my file.cpp\" a\"b");
  EXPECT_EQ(s.paths, (std::vector<std::string>{"my file.cpp", "a\"b"}));

  // The trailing blank stands for an empty last argument, which is kept as an empty path.
  s = Parse(" a.cpp ");
  EXPECT_EQ(s.paths, (std::vector<std::string>{"a.cpp", ""}));

  s = Parse(" -_+dmgw x");
  EXPECT_TRUE(s.preprocessOnly && s.omitRunDetails);
  EXPECT_FALSE(s.excludeSameNameFiles || s.skipComments || s.skipStrings ||
               s.compressWhiteSpaces);

  // An empty option word changes nothing.
  EXPECT_EQ(Parse(" - a").paths, std::vector<std::string>{"a"});
}

// These cases look at the real file system and need a /tmp folder. A missing file in an existing
// folder is still a path, while /RV must not exist, so that it is read as letters.
TEST(CommandLineTest, SlashStartsAPathWhenSomethingIsThere) {
  EXPECT_EQ(Parse(" /tmp").paths, std::vector<std::string>{"/tmp"});
  EXPECT_EQ(Parse(" -r /tmp/*.krov").paths, std::vector<std::string>{"/tmp/*.krov"});
  EXPECT_EQ(Parse(" /tmp/missing.krov").paths, std::vector<std::string>{"/tmp/missing.krov"});
  const Settings s = Parse(" /RV a");
  EXPECT_TRUE(s.recurseSubdirectories);
  EXPECT_EQ(s.reportType, ReportType::Verbose);
  EXPECT_EQ(s.paths, std::vector<std::string>{"a"});
}

TEST(CommandLineTest, ReadNumberStopsAtTheFirstNonDigit) {
  const char* text = "123x";
  const char* cursor = text;
  EXPECT_EQ(ReadNumber(cursor), 123);
  EXPECT_EQ(cursor, text + 3);
  // At a non-digit the result is 0 and the cursor stays, so a caller can tell "no digits" from a
  // typed 0 by the cursor alone.
  EXPECT_EQ(ReadNumber(cursor), 0);
  EXPECT_EQ(cursor, text + 3);
}

// Words are handled in order and the first one that ends the run decides the code: -x -h fails on
// -x, while -h -x shows the help and ends well.
TEST(CommandLineDeathTest, ErrorsEndTheProcessWithTheirCode) {
  const struct {
    const char* line;
    int code;
  } cases[] = {
      {"", kExitUsage},
      {" \t ", kExitUsage},
      {" -o \"x", kExitFatal},
      {" -lcobol a", kExitInvalidForcedLanguage},
      {" -e", kExitInvalidFilterLanguage},
      {" \"a", kExitInvalidSearchPath},
      {" -r", kExitNoSuspiciousFiles},
      {" -x -h", kExitUnknownOption},
      {" -h -x", kExitOk},
      {" /no-such-krov-folder/a.c", kExitUnknownOption},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // An exit status keeps just the low 8 bits, so a negative code must be masked before
    // comparing: -1 would arrive as 255.
    EXPECT_EXIT(Parse(c.line), ::testing::ExitedWithCode(c.code & 0xff), "");
  }
}

}  // namespace
}  // namespace krov
