/*
 * Checks the pass that takes the long options out of the argument list. TakeLongOptions stores
 * what it knows in Settings, reports a bad value through the error string, and returns the other
 * arguments in their order for ParseCommandLine to read. The last test runs both on the same
 * Settings object, because the letters may override what a long option has set. Options that shape
 * the report are also recorded as text in longOptions.
 */
#include "app/long_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace krov {
namespace {

TEST(LongOptionsTest, TakesItsOptionsAndLeavesEverythingElse) {
  Settings settings;
  std::string error;
  // Values come both ways, as --max-data-sets=7 and as --jobs 3. An option takes one following
  // word at most, so old after the 3 remains a path.
  const std::vector<std::string> rest = TakeLongOptions(
      {"-r", "--format", "json", "src", "--max-data-sets=7", "--fail-on-copies", "--r", "-p",
       "--unknown=1", "--jobs", "3", "old", "--exclude", "vendor/", "--gitignore", "--exclude=*.o"},
      settings, &error);
  EXPECT_EQ(error, "");
  // Unknown words pass through without an error and are left to the next parser. Their order must
  // hold, because -p divides the paths by its position.
  EXPECT_EQ(rest, (std::vector<std::string>{"-r", "src", "--r", "-p", "--unknown=1", "old"}));
  EXPECT_EQ(settings.reportFormat, ReportFormat::Json);
  EXPECT_EQ(settings.maxDataSets, 7);
  EXPECT_TRUE(settings.failOnCopies);
  EXPECT_EQ(settings.jobs, 3);
  EXPECT_TRUE(settings.useGitignore);
  // A repeated --exclude adds to the list and does not replace the earlier pattern.
  EXPECT_EQ(settings.excludePatterns, (std::vector<std::string>{"vendor/", "*.o"}));
  // The record has one spelling for both forms: "--format", "json" is listed as --format=json, and
  // an option without a value stands bare.
  EXPECT_EQ(settings.longOptions,
            (std::vector<std::string>{"--format=json", "--max-data-sets=7", "--fail-on-copies",
                                      "--jobs=3", "--exclude=vendor/", "--gitignore",
                                      "--exclude=*.o"}));
}

// How the run looks while it goes on is no setting of the report: the
// report's lists of the options given leave it out.
TEST(LongOptionsTest, NoProgressIsTakenButNotListed) {
  Settings settings;
  EXPECT_TRUE(settings.showProgress);
  std::string error;
  const std::vector<std::string> rest =
      TakeLongOptions({"--no-progress", "--gitignore", "a"}, settings, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(rest, std::vector<std::string>{"a"});
  EXPECT_FALSE(settings.showProgress);
  EXPECT_EQ(settings.longOptions, std::vector<std::string>{"--gitignore"});
  (void)TakeLongOptions({"--no-progress=1"}, settings, &error);
  // The string still held "" from the good call, so this text comes from the second call alone. A
  // switch refuses a value rather than ignoring it.
  EXPECT_EQ(error, "No value allowed for option --no-progress");
}

TEST(LongOptionsTest, BadValuesAreReportedAndTheRestIsKept) {
  // The bad option comes first in each case. An empty value, as in --format=, is invalid, while
  // "missing" means that no argument follows. A duplication limit needs digits on both sides of
  // its point, at most two after it, and a value up to 100. An exclude pattern may not be blank, a
  // lone slash, or start with #.
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--format=xml", "a"}, "Invalid value for option --format: xml"},
      {{"--format="}, "Invalid value for option --format: "},
      {{"--max-data-sets=-1"}, "Invalid value for option --max-data-sets: -1"},
      {{"--max-data-sets=12x"}, "Invalid value for option --max-data-sets: 12x"},
      {{"--max-data-sets"}, "Missing value for option --max-data-sets"},
      {{"--max-files=1.5"}, "Invalid value for option --max-files: 1.5"},
      {{"--max-share=101"}, "Invalid value for option --max-share: 101"},
      {{"--max-share=5%"}, "Invalid value for option --max-share: 5%"},
      {{"--max-share"}, "Missing value for option --max-share"},
      {{"--max-duplication=100.01"}, "Invalid value for option --max-duplication: 100.01"},
      {{"--max-duplication=101"}, "Invalid value for option --max-duplication: 101"},
      {{"--max-duplication=2.555"}, "Invalid value for option --max-duplication: 2.555"},
      {{"--max-duplication=2."}, "Invalid value for option --max-duplication: 2."},
      {{"--max-duplication=.5"}, "Invalid value for option --max-duplication: .5"},
      {{"--max-duplication=-1"}, "Invalid value for option --max-duplication: -1"},
      {{"--max-duplication=5%"}, "Invalid value for option --max-duplication: 5%"},
      {{"--max-duplication=1.2.3"}, "Invalid value for option --max-duplication: 1.2.3"},
      {{"--duplication=1"}, "No value allowed for option --duplication"},
      {{"--fail-on-copies=yes", "a"}, "No value allowed for option --fail-on-copies"},
      {{"--jobs=0", "a"}, "Invalid value for option --jobs: 0"},
      {{"--jobs=two"}, "Invalid value for option --jobs: two"},
      {{"--exclude=#generated"}, "Invalid value for option --exclude: #generated"},
      {{"--exclude=  "}, "Invalid value for option --exclude:   "},
      {{"--exclude=/", "a"}, "Invalid value for option --exclude: /"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    Settings settings;
    std::string error;
    const std::vector<std::string> rest = TakeLongOptions(c.arguments, settings, &error);
    EXPECT_EQ(error, c.error);
    // The bad option itself is taken out, and what follows it is still handed back.
    EXPECT_EQ(rest, std::vector<std::string>(c.arguments.begin() + 1, c.arguments.end()));
  }
  Settings settings;
  std::string error;
  (void)TakeLongOptions({"--max-data-sets=99999999999"}, settings, &error);
  // A number beyond 32 bits is no error: it is held at the largest value, just as digits among the
  // letter options are.
  EXPECT_EQ(settings.maxDataSets, 2147483647);
}

TEST(LongOptionsTest, FileLimitsTakeTheirValues) {
  Settings settings;
  std::string error;
  const std::vector<std::string> rest =
      TakeLongOptions({"--max-files", "40", "--max-share=100", "a"}, settings, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(rest, std::vector<std::string>{"a"});
  EXPECT_EQ(settings.maxFiles, 40);
  EXPECT_EQ(settings.maxSharePercent, 100);
  // The default -1 means the option was not given, which keeps it apart from a limit of 0.
  EXPECT_EQ(Settings().maxFiles, -1);
  EXPECT_EQ(Settings().maxSharePercent, -1);
}

TEST(LongOptionsTest, DuplicationLimitsAreKeptInHundredthsOfAPercent) {
  // Whole hundredths keep the limit exact, without floating point. Missing decimals count as
  // zeros, so 2.5 and 2.50 both give 250, while 0.05 gives 5. Leading zeros do not change the
  // base: 007 is 7 percent, or 700.
  const struct {
    const char* value;
    int32_t hundredths;
  } cases[] = {{"0", 0}, {"5", 500}, {"2.5", 250}, {"2.50", 250}, {"0.05", 5},
               {"33.33", 3333}, {"100", 10000}, {"100.0", 10000}, {"007", 700}};
  for (const auto& c : cases) {
    Settings settings;
    std::string error;
    (void)TakeLongOptions({std::string("--max-duplication=") + c.value}, settings, &error);
    EXPECT_EQ(error, "") << c.value;
    EXPECT_EQ(settings.maxDuplication, c.hundredths) << c.value;
    // A limit needs the duplication figure without asking for it to be shown, so the switch stays
    // off while DuplicationWanted is true. This holds for the limit 0 too, which is a real limit
    // and not "none".
    EXPECT_FALSE(settings.showDuplication);
    EXPECT_TRUE(DuplicationWanted(settings));
  }
  EXPECT_FALSE(DuplicationWanted(Settings()));
}

}  // namespace
}  // namespace krov

namespace krov {
namespace {

// --class stands for the matching that ranks submissions best; what the
// command line says besides it wins, in either order.
TEST(LongOptionsTest, ClassSetsItsMatchingUnlessTheCommandLineSaysOtherwise) {
  // The window is the expected minMatchUnits. On its own, -i would raise it to 32, but after
  // --class it must stay at 6; digits still win, so -i12 gives 12. An explicit --pairs replaces
  // the 50 rows on either side of --class, and --pairs=0 counts as given.
  const struct {
    std::vector<std::string> longOptions;
    std::string letters;
    int32_t window;
    int32_t pairRows;
  } cases[] = {
      {{"--class"}, "-r x", 6, 50},
      {{"--class"}, "-i x", 6, 50},   // -i alone keeps the class window
      {{"--class"}, "-10 x", 10, 50},
      {{"--class"}, "-i12 x", 12, 50},
      {{"--pairs=3", "--class"}, "x", 6, 3},
      {{"--class", "--pairs=0"}, "x", 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letters);
    Settings settings;
    std::string error;
    TakeLongOptions(c.longOptions, settings, &error);
    // Stops the test at once, since parsing the letters on top of half-read settings would prove
    // nothing.
    ASSERT_EQ(error, "");
    // This must come second and use the same object: the letters have to find the class values
    // already set in order to keep or override them.
    ParseCommandLine(c.letters, settings);
    EXPECT_TRUE(settings.classWork);
    // These five hold in every case, also where the letters contain no -i, so they come from
    // --class itself.
    EXPECT_TRUE(settings.ignoreLineBreaks && settings.ignoreIdentifiers && settings.ignoreLiterals &&
                settings.ignoreImports && settings.allLanguages);
    EXPECT_EQ(settings.minMatchUnits, c.window);
    EXPECT_EQ(settings.pairRows, c.pairRows);
  }
}

}  // namespace
}  // namespace krov
