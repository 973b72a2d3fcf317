/*
 * Checks path normalisation and wildcard matching on plain strings, then directory search, path
 * attributes and file opening against real files. The tests on real files share a fixture that
 * makes a new folder before each one and deletes it afterwards. They fill it with shell commands
 * and then compare what the file functions report, with symbolic links, a dangling link and a FIFO
 * among the entries.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/raw_file.h"

namespace krov {
namespace {

// A fresh temporary folder, removed with its contents afterwards.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/krov-fs-XXXXXX";
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The closing slash lets tests append an entry name directly to root.
    root = std::string(pattern) + "/";
  }
  void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }
  void Run(const std::string& command) {
    ASSERT_EQ(std::system(("cd '" + root + "' && " + command).c_str()), 0);
  }

  std::string root;
};

TEST(FullPathTest, LexicalNormalisation) {
  const struct {
    const char* path;
    const char* full;
  } cases[] = {
      {"/a/b/c.cpp", "/a/b/c.cpp"},   {"/a//b///c", "/a/b/c"},   {"/a/./b/./c", "/a/b/c"},
      {"/a/b/../c", "/a/c"},          {"/../../a", "/a"},        {"/a/b/*", "/a/b/*"},
      {"/a/b/", "/a/b/"},             {"/", "/"},
      // A last "." or ".." goes like any other: no '/' is left behind.
      {"/a/b*/.", "/a/b*"},           {"/a/*/..", "/a"},         {"/a/b/.", "/a/b"},
      {"/a/b/..", "/a"},              {"/a/b/./", "/a/b/"},      {"/.", "/"},
      {"/..", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string full;
    ASSERT_TRUE(GetFullPath(c.path, &full));
    EXPECT_EQ(full, c.full);
  }
  std::string full;
  // The working directory varies, so only the leading slash and the unchanged tail can be checked.
  ASSERT_TRUE(GetFullPath("x/y.c", &full));
  EXPECT_EQ(full.front(), '/');
  EXPECT_EQ(full.substr(full.size() - 5), "x/y.c");
  // The slash makes this path one character longer than kMaxPathLength, and it is refused.
  EXPECT_FALSE(GetFullPath("/" + std::string(kMaxPathLength, 'a'), &full));
}

TEST(PatternTest, Wildcards) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"a.cpp", "*", true},        {".hidden", "*", true},      {"a.cpp", "*.cpp", true},
      {"a.cpp", "*.CPP", false},   {"a.cpp", "?.cpp", true},    {"ab.cpp", "?.cpp", false},
      {"a.cpp", "a.cpp", true},    {"abcabd", "*abd", true},    {"", "*", true},
      {"x", "", false},            {"a.c", "*.c*", true},       {"a.h", "*.c*", false},
  };
  // For "abcabd" against "*abd", a first try at the start fails on the third character; the star
  // must then take "abc" for a match.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches);
  }
}

TEST_F(FileSystemTest, EntriesSortedWithDotsAndFolderFlags) {
  Run("mkdir sub && touch b.c a.c B.c && ln -s sub link && ln -s missing broken");
  const auto entries = SearchDirectory(root, "*");
  std::string names;
  for (const auto& e : entries) names += e.name + (e.isFolder ? "/" : "") + (e.isLinkToFolder ? "@" : "") + " ";
  // Order is by byte value: dots precede letters, and "B.c" comes before "a.c".
  EXPECT_EQ(names, "./ ../ B.c a.c b.c broken link/@ sub/ ");

  const auto cFiles = SearchDirectory(root, "*.c");
  ASSERT_EQ(cFiles.size(), 3u);
  EXPECT_EQ(SearchDirectory(root, "a.c").size(), 1u);
  EXPECT_EQ(SearchDirectory(root, "broken").size(), 1u);  // handed on; opening fails later
  EXPECT_TRUE(SearchDirectory(root, "none.c").empty());
  EXPECT_TRUE(SearchDirectory(root + "nowhere/", "*").empty());

  bool isFolder = false;
  EXPECT_TRUE(GetPathAttributes(root + "link", &isFolder));
  EXPECT_TRUE(isFolder);
  // Attributes are those of a link's target, so a dangling link has none although the search lists
  // it.
  EXPECT_FALSE(GetPathAttributes(root + "broken", &isFolder));
}

TEST_F(FileSystemTest, OnlyRegularFilesOpen) {
  Run("printf 'abc' > f && mkdir d && mkfifo p && ln -s f lf && ln -s missing broken");
  RawFile file;
  ASSERT_TRUE(file.open((root + "f").c_str()));
  char buffer[8];
  EXPECT_EQ(file.read(buffer, sizeof buffer), 3);
  EXPECT_TRUE(file.seek(1));
  // Seeking to 1 counts from the start, which leaves "bc" of the three bytes.
  EXPECT_EQ(file.read(buffer, sizeof buffer), 2);
  EXPECT_FALSE(file.seek(-1));
  file.close();
  EXPECT_TRUE(file.open((root + "lf").c_str()));
  for (const char* name : {"d", "p", "broken", "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(file.open((root + name).c_str()));  // the FIFO must not block
  }
}

}  // namespace
}  // namespace krov
