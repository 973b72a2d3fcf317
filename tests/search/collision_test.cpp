// Texts built to share a CRC-32 must not count as equal: windows, data sets
// and whole files are told apart by their check values.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "search/crc32.h"
#include "search/search.h"
#include "search_test_fixture.h"
#include "search_test_util.h"

namespace krov {
namespace {

using CollisionTest = SearchTest;

TEST_F(CollisionTest, WindowsSharingOnlyTheCrcNeitherMatchNorJoin) {
  Reset(1);
  const std::string text = "return total;";
  const std::string twin = WithCrc("free(buffer);", Crc32(0, text.data(), text.size()));
  ASSERT_NE(twin, text);
  ASSERT_EQ(Crc32(0, twin.data(), twin.size()), Crc32(0, text.data(), text.size()));

  AddFile("a.c", {text, "a only"});
  AddFile("b.c", {text, "b only"});
  AddFile("c.c", {twin, "c only"});
  AddFile("d.c", {twin, "d only"});

  // Two data sets under one CRC: a with b, c with d; c never matched a.
  ASSERT_EQ(results().dataSets.size(), 2u);
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (const DataSet* set : DataSets()) {
    EXPECT_EQ(set->key, Crc32(0, text.data(), text.size()));
    ASSERT_EQ(set->places.size(), 2u);
    pairs.emplace_back(set->places[0].fileIndex, set->places[1].fileIndex);
  }
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(pairs, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {3, 2}}));
  EXPECT_EQ(search->index.size(), 6u);
}

TEST_F(CollisionTest, FilesSharingOnlyTheCrcAreNoCopies) {
  const std::vector<std::string> first = Join(Unique("first", 12), {"last line"});
  std::string whole;
  for (const std::string& unit : first) whole += unit;
  std::vector<std::string> second = Unique("second", 12);
  std::string head;
  for (const std::string& unit : second) head += unit;
  // The second file's last unit completes a text with the first one's CRC.
  second.push_back(WithCrc(head + "tail", Crc32(0, whole.data(), whole.size())).substr(head.size()));

  EXPECT_FALSE(AddFile("first.c", first));
  EXPECT_FALSE(AddFile("second.c", second));
  ASSERT_EQ(results().files.size(), 2u);
  EXPECT_EQ(results().files[0].wholeFileCrc, results().files[1].wholeFileCrc);
  EXPECT_EQ(results().statistics.excludedCount(), 0);
  EXPECT_EQ(results().statistics.processedFiles, 2);
  // A real copy of either is still found.
  EXPECT_TRUE(AddFile("third.c", second));
  EXPECT_EQ(ExcludedText(),
            "Excluded file /src/third.c - copy of /src/second.c\r\n");
}

}  // namespace
}  // namespace krov
