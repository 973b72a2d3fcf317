#include <gtest/gtest.h>

#include "search/search.h"
#include "search_test_fixture.h"

namespace krov {
namespace {

using WholeFileTest = SearchTest;

TEST_F(WholeFileTest, SecondFileWithEqualTextIsACopy) {
  const std::vector<std::string> text = Unique("t", 9);
  EXPECT_FALSE(AddFile("a.c", text));
  EXPECT_TRUE(AddFile("b.c", text));
  EXPECT_FALSE(AddFile("c.c", Unique("c", 9)));

  const RunStatistics& s = results().statistics;
  EXPECT_EQ(ExcludedText(), "Excluded file /src/b.c - copy of /src/a.c\r\n");
  EXPECT_EQ(s.excludedCount(), 1);
  EXPECT_EQ(s.processedFiles, 2);
  EXPECT_EQ(s.processedLines, 18);
  // The copy's record is gone and its index taken by the next file.
  ASSERT_EQ(results().files.size(), 2u);
  EXPECT_EQ(results().files[1].path, "/src/c.c");
  EXPECT_EQ(results().files[0].lineCount, 9);
  EXPECT_NE(results().files[0].wholeFileCrc, 0u);
  // Nothing of the copy was matched.
  EXPECT_TRUE(results().dataSets.empty());
}

TEST_F(WholeFileTest, EveryEmptyFileAfterTheFirstIsACopyOfIt) {
  EXPECT_FALSE(AddFile("empty.c", {}));
  EXPECT_EQ(results().files[0].wholeFileCrc, 0u);
  // Only empty units: nothing is counted, so the text is empty too.
  EXPECT_TRUE(AddFile("blank.c", {"", "", ""}));
  EXPECT_TRUE(AddFile("none.c", {}));
  EXPECT_EQ(ExcludedText(),
            "Excluded file /src/blank.c - copy of /src/empty.c\r\n"
            "Excluded file /src/none.c - copy of /src/empty.c\r\n");
  EXPECT_EQ(results().statistics.processedFiles, 1);
  EXPECT_EQ(results().files.size(), 1u);

  // With compression off an empty unit is " \n" and counts.
  settings.compressWhiteSpaces = false;
  EXPECT_FALSE(AddFile("blank2.c", {""}));
  // A short file with a text of its own is processed though it makes no window.
  EXPECT_FALSE(AddFile("short.c", {"x"}));
  EXPECT_EQ(results().statistics.processedFiles, 3);
  EXPECT_EQ(results().statistics.processedLines, 2);
  EXPECT_EQ(search->index.size(), 0u);
}

}  // namespace
}  // namespace krov
