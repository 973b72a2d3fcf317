/*
 * Tests ignore rules at two levels: one pattern against one text, then a whole ignore file parsed
 * into rules and asked for verdicts on paths.
 */
#include "files/ignore_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krov {
namespace {

// The rows git's own behaviour cannot show through a tree of files (names
// with '/' inside one pattern, broken patterns); tests/e2e/ignore_vs_git.sh
// checks the rest against git.
TEST(IgnoreRulesTest, WildMatch) {
  const struct {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"*.c", "a.c", true},           {"*.c", "d/a.c", false},
      {"a?c", "a/c", false},          {"**/c", "a/b/c", true},
      {"**/c", "c", true},            {"a/**/c", "a/c", true},
      {"a/**/c", "a/x/y/c", true},    {"a/**", "a/x/y", true},
      {"a**", "ab/c", false},         {"[a-c]x", "bx", true},
      {"[!a-c]x", "dx", true},        {"[!a-c]x", "/x", false},
      {"[]]", "]", true},             {"[a-", "a-", false},
      {"[[:upper:]]", "Q", true},     {"a\\*", "a*", true},
      {"a\\*", "ab", false},          {"a\\", "a", false},
      {"", "", true},                 {"*", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
    EXPECT_EQ(WildMatch(c.pattern, c.text), c.matches);
  }
}

TEST(IgnoreRulesTest, LinesAndVerdicts) {
  std::vector<IgnoreRule> rules;
  ParseIgnoreFile("# comment\n\n   \nbuild/\n/top.c\n*.o\\ \n!keep.o\n/\n!\n", "/r/", rules);
  // Nine lines give four rules: the comment, the empty line, the blanks, the lone slash and the
  // lone exclamation mark add none.
  ASSERT_EQ(rules.size(), 4u);
  EXPECT_TRUE(rules[0].folderOnly);
  EXPECT_TRUE(rules[1].anchored);
  EXPECT_EQ(rules[1].pattern, "top.c");
  // The backslash protects the trailing blank, so both stay in the pattern and only a name ending
  // in a blank matches.
  EXPECT_EQ(rules[2].pattern, "*.o\\ ");
  EXPECT_TRUE(rules[3].negated);

  // Paths outside /r/, the folder the rules were parsed for, never match.
  const struct {
    const char* path;
    bool isFolder;
    IgnoreVerdict verdict;
  } cases[] = {
      {"/r/build", true, IgnoreVerdict::Ignored},
      {"/r/build", false, IgnoreVerdict::NoMatch},
      {"/r/x/build", true, IgnoreVerdict::Ignored},
      {"/r/top.c", false, IgnoreVerdict::Ignored},
      {"/r/x/top.c", false, IgnoreVerdict::NoMatch},
      {"/r/a.o ", false, IgnoreVerdict::Ignored},
      {"/r/keep.o", false, IgnoreVerdict::Kept},
      {"/other/top.c", false, IgnoreVerdict::NoMatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(MatchIgnoreRules(rules, c.path, c.isFolder), c.verdict);
  }
}

}  // namespace
}  // namespace krov
