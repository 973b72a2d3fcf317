#include "files/changed_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../text/scratch_file.h"

namespace krov {
namespace {

// Names as git quotes them (core.quotePath): C escapes and octal bytes
// inside double quotes; anything that is not a whole quoted name stays as
// it is.
TEST(ChangedFilesTest, UnquoteGitPath) {
  const struct {
    const char* quoted;
    std::string path;
  } cases[] = {
      {"src/plain.c", "src/plain.c"},
      {"\"\"", ""},
      {"\"a b.c\"", "a b.c"},
      {"\"\\a\\b\\f\\n\\r\\t\\v\"", "\a\b\f\n\r\t\v"},
      {"\"quote\\\"d\"", "quote\"d"},
      {"\"back\\\\slash\"", "back\\slash"},
      // UTF-8 bytes of "été.c", and octal escapes of fewer than three digits.
      {"\"\\303\\251t\\303\\251.c\"", "\xc3\xa9t\xc3\xa9.c"},
      {"\"\\1x\\12\"", "\x01x\n"},
      {"\"\\1234\"", "S4"},
      // A backslash just before the closing quote is kept.
      {"\"end\\\"", "end\\"},
      // Not a whole quoted name.
      {"\"", "\""},
      {"\"open", "\"open"},
      {"closed\"", "closed\""},
      {"mid\"dle\"", "mid\"dle\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(UnquoteGitPath(c.quoted), c.path);
  }
}

TEST(ChangedFilesTest, ListOfLinesOrOfNulSeparatedNames) {
  const ScratchFile list(std::string("/a/b.c\r\n\n\"/a/\\303\\251.c\"\n/a/./x/../d.c") + '\0' +
                         "/z.c");
  std::set<std::string> paths;
  ASSERT_TRUE(ReadChangedFiles(list.path, &paths));
  EXPECT_EQ(paths, (std::set<std::string>{"/a/b.c", "/a/\xc3\xa9.c", "/a/d.c", "/z.c"}));
  EXPECT_FALSE(ReadChangedFiles(list.path + ".missing", &paths));
}

}  // namespace
}  // namespace krov
