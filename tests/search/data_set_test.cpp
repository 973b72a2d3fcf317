/*
 * Checks how places of repeated text are gathered into data sets, and how those sets are then
 * filtered, counted and sorted for the report. Some tests feed files through the fixture and read
 * the sets the search made; others call AddPlace, FileLimit or DataSetBefore on values built by
 * hand. OrderDataSets runs after the files are added and may run again on the same results: each
 * run must yield a fresh report order and fresh statistics for the settings of that moment.
 */
#include "search/data_set.h"

#include <gtest/gtest.h>

#include "search/search.h"
#include "search_test_fixture.h"

namespace krov {
namespace {

using DataSetTest = SearchTest;

// The number makes the nine lines differ within a block, while the same tag yields the same text
// on each call. Files share text exactly where their tags agree.
std::vector<std::string> Block(const std::string& tag) {
  std::vector<std::string> lines;
  for (int i = 0; i < 9; ++i) lines.push_back(tag + " common " + std::to_string(i));
  return lines;
}

TEST_F(DataSetTest, ThreeCopiesOfABlockMakeOneDataSet) {
  AddFile("A.c", Join(Unique("a", 2), Block("x")));
  AddFile("B.c", Join(Unique("b", 4), Block("x")));
  AddFile("C.c", Join(Unique("c", 1), Block("x")));
  ASSERT_EQ(results().dataSets.size(), 1u);
  const DataSet& set = results().dataSets.begin()->second;
  ASSERT_EQ(set.places.size(), 3u);
  // The place found second comes first, then the one it matched, then later finds in order: B, A,
  // C.
  EXPECT_EQ(set.places[0].fileIndex, 1);
  EXPECT_EQ(set.places[1].fileIndex, 0);
  EXPECT_EQ(set.places[2].fileIndex, 2);
  EXPECT_EQ(set.places[2].unitIndex, 1);
}

TEST_F(DataSetTest, PlacesOfOneFileAtLeastNApart) {
  // The same block twice in one file, its copies N units apart.
  AddFile("twice.c", Join(Join(Block("x"), Unique("gap", 1)), Block("x")));
  ASSERT_EQ(results().dataSets.size(), 1u);
  const DataSet& set = results().dataSets.begin()->second;
  ASSERT_EQ(set.places.size(), 2u);
  // The second copy starts after nine block lines and one gap line, at unit 10, and again the
  // later place is listed first.
  EXPECT_EQ(set.places[0].unitIndex, 10);
  EXPECT_EQ(set.places[1].unitIndex, 0);
  EXPECT_EQ(set.places[0].fileIndex, set.places[1].fileIndex);
}

TEST_F(DataSetTest, AddPlaceSkipsPlacesThatStartTooClose) {
  DataSet set;
  Fingerprint place;
  place.fileIndex = 2;
  place.unitIndex = 40;
  place.chars = 10;
  place.group = 0;
  AddPlace(set, place, 8);
  // A place needs a distance of at least 8 from those already held in the same file. Beside unit
  // 40, units 47 and 33 are 7 away and refused, while 48 and 32 are exactly 8 away and added. The
  // order of the rows matters: 55 is refused only because 48 went in before it.
  const struct {
    int32_t fileIndex;
    int32_t unitIndex;
    int32_t chars;
    bool added;
  } cases[] = {{2, 47, 99, false}, {2, 33, 99, false}, {2, 48, 12, true},
               {3, 40, 12, true},  {2, 32, 11, true},  {2, 55, 50, false}};
  size_t expectedCount = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fileIndex << ":" << c.unitIndex);
    place.fileIndex = c.fileIndex;
    place.unitIndex = c.unitIndex;
    place.chars = c.chars;
    place.group = 1;
    AddPlace(set, place, 8);
    if (c.added) ++expectedCount;
    EXPECT_EQ(set.places.size(), expectedCount);
  }
  // Refused places must leave the total alone, so neither 99 nor 50 appears in the sum.
  EXPECT_EQ(set.totalChars, 10 + 12 + 12 + 11);
  // The first place with the most chars represents the set.
  EXPECT_EQ(set.representative.fileIndex, 2);
  EXPECT_EQ(set.representative.unitIndex, 48);
  // The starting place had group 0 and the later ones group 1; each group sets its own flag and
  // clears no other.
  EXPECT_TRUE(set.hasSuspicious);
  EXPECT_TRUE(set.hasSource);
}

TEST_F(DataSetTest, ManyPlacesKeepTheOverlapRule) {
  // Past a few places the test no longer scans them; the answers must not
  // change. Places every 8 units in three files, offered in a scrambled
  // order and again at every distance below 8.
  DataSet set;
  std::vector<std::pair<int32_t, int32_t>> offered;
  for (int32_t file = 0; file < 3; ++file) {
    // As 17 and 40 have no common factor, k * 17 % 40 takes each value from 0 to 39 once: units 0,
    // 136, 272, 88 and so on up to 312.
    for (int32_t k = 0; k < 40; ++k) offered.emplace_back(file, ((k * 17) % 40) * 8);
  }
  Fingerprint place;
  place.chars = 1;
  for (const auto& o : offered) {
    place.fileIndex = o.first;
    place.unitIndex = o.second;
    AddPlace(set, place, 8);
  }
  ASSERT_EQ(set.places.size(), 120u);
  for (const auto& o : offered) {
    for (int32_t d = -7; d <= 7; ++d) {
      place.fileIndex = o.first;
      place.unitIndex = o.second + d;
      AddPlace(set, place, 8);
    }
  }
  EXPECT_EQ(set.places.size(), 120u);
  // Just beyond the ends, and in a file not seen, places are still added.
  for (const auto& p : {std::make_pair(0, 320), std::make_pair(2, -8), std::make_pair(3, 4)}) {
    // The last place of file 0 is at 312, so 320 is just far enough; -8 is likewise 8 below the
    // first place of file 2.
    place.fileIndex = p.first;
    place.unitIndex = p.second;
    AddPlace(set, place, 8);
  }
  EXPECT_EQ(set.places.size(), 123u);
}

TEST_F(DataSetTest, SourceFilterKeepsOnlySetsJoiningBothGroups) {
  // s1 and s2 are suspicious, p1 a plagiarism source.
  AddFile("s1.c", Join(Block("both"), Block("suspicious only")), 0);
  AddFile("s2.c", Block("suspicious only"), 0);
  AddFile("p1.c", Join(Block("both"), Block("source only")), 1);
  AddFile("p2.c", Block("source only"), 1);
  ASSERT_EQ(results().dataSets.size(), 3u);

  // With 0 the filter is off: three sets of two places each make 6 fragments.
  settings.sourcePathStart = 0;
  OrderDataSets(results(), settings);
  EXPECT_EQ(results().reportOrder.size(), 3u);
  EXPECT_EQ(results().statistics.fragmentCount, 6);

  settings.sourcePathStart = 2;
  OrderDataSets(results(), settings);
  ASSERT_EQ(results().reportOrder.size(), 1u);
  EXPECT_EQ(results().statistics.fragmentCount, 2);
  const DataSet& kept = *results().reportOrder[0];
  // File 2 is p1.c and file 0 is s1.c, the one pair that crosses the groups.
  EXPECT_EQ(kept.places[0].fileIndex, 2);
  EXPECT_EQ(kept.places[1].fileIndex, 0);
}

TEST_F(DataSetTest, FileLimitIsTheSmallerOfCountAndShare) {
  // -1 switches a limit off, whereas 0 is a real limit of no files. Shares round down: 5 percent
  // of 999 is 49.95, so 49. The last row would overflow if the percentage were multiplied in 32
  // bits.
  const struct {
    int32_t maxFiles;
    int32_t sharePercent;
    int32_t processedFiles;
    int32_t limit;
  } cases[] = {
      {-1, -1, 1000, -1}, {50, -1, 1000, 50}, {-1, 5, 1000, 50}, {-1, 5, 999, 49},
      {40, 5, 1000, 40},  {60, 5, 1000, 50},  {-1, 100, 7, 7},   {-1, 0, 7, 0},
      {0, -1, 7, 0},      {-1, 100, INT32_MAX, INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maxFiles << " " << c.sharePercent << " "
                                    << c.processedFiles);
    CoreSettings limits;
    limits.maxFiles = c.maxFiles;
    limits.maxSharePercent = c.sharePercent;
    EXPECT_EQ(FileLimit(limits, c.processedFiles), c.limit);
  }
}

TEST_F(DataSetTest, DataSetsInMoreFilesThanTheLimitAreLeftOutAndCounted) {
  // "wide" lies in three files; "twice" has three places but in two files.
  AddFile("a.c", Join(Join(Block("wide"), Unique("a", 1)), Block("twice")));
  AddFile("b.c", Join(Join(Block("twice"), Unique("b", 1)), Block("twice")));
  AddFile("c.c", Join(Unique("c", 1), Block("wide")));
  AddFile("d.c", Join(Unique("d", 1), Block("wide")));
  // Shares are taken of this count, so it is fixed here to give the percentages below a known
  // base.
  results().statistics.processedFiles = 4;
  ASSERT_EQ(results().dataSets.size(), 2u);

  settings.maxFiles = 2;
  OrderDataSets(results(), settings);
  ASSERT_EQ(results().reportOrder.size(), 1u);
  EXPECT_FALSE(InMoreFilesThan(*results().reportOrder[0], 2));
  EXPECT_EQ(results().reportOrder[0]->places.size(), 3u);
  EXPECT_EQ(results().statistics.fragmentCount, 3);
  EXPECT_EQ(results().statistics.widespreadDataSets, 1);
  EXPECT_EQ(results().statistics.fileLimit, 2);

  // 74 percent of four files is two files; 100 percent keeps everything.
  settings.maxFiles = -1;
  settings.maxSharePercent = 74;
  OrderDataSets(results(), settings);
  EXPECT_EQ(results().reportOrder.size(), 1u);
  settings.maxSharePercent = 100;
  OrderDataSets(results(), settings);
  EXPECT_EQ(results().reportOrder.size(), 2u);
  EXPECT_EQ(results().statistics.widespreadDataSets, 0);

  // What -p drops is not counted as left out for being widespread.
  settings.maxSharePercent = -1;
  // Both sets lie in more than one file, so they would count as widespread if the limit were
  // tested before the source filter.
  settings.maxFiles = 1;
  settings.sourcePathStart = 4;
  OrderDataSets(results(), settings);
  EXPECT_EQ(results().reportOrder.size(), 0u);
  EXPECT_EQ(results().statistics.widespreadDataSets, 0);
}

// Sets the sort keys directly. The places are blank and only their number counts, so the total
// need not agree with them.
DataSet MakeSet(int32_t totalChars, size_t places, int32_t chars, int32_t fileIndex,
                int32_t unitIndex) {
  DataSet set;
  set.totalChars = totalChars;
  set.places.resize(places);
  set.representative.chars = chars;
  set.representative.fileIndex = fileIndex;
  set.representative.unitIndex = unitIndex;
  return set;
}

TEST_F(DataSetTest, EachSortKeyDecidesOnItsOwn) {
  // Each row ties on the keys before the one it names. In the second, totals are equal and 3 x 10
  // beats 2 x 14 despite the smaller representative; in the fourth, 2 x 12 equals 3 x 8, so the
  // representative's chars decide.
  const struct {
    const char* name;
    DataSet first;
    DataSet second;
  } cases[] = {
      {"more chars in all", MakeSet(100, 2, 10, 0, 0), MakeSet(99, 9, 90, 9, 9)},
      {"larger places x chars", MakeSet(100, 3, 10, 0, 0), MakeSet(100, 2, 14, 9, 9)},
      // 2 x 0x80000001 wraps to 2, below 1 x 3.
      {"product wraps", MakeSet(100, 1, 3, 0, 0), MakeSet(100, 2, INT32_MIN + 1, 9, 9)},
      {"larger representative", MakeSet(100, 2, 12, 0, 0), MakeSet(100, 3, 8, 9, 9)},
      {"later file", MakeSet(100, 2, 12, 5, 0), MakeSet(100, 2, 12, 4, 9)},
      {"later unit", MakeSet(100, 2, 12, 5, 7), MakeSet(100, 2, 12, 5, 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(DataSetBefore(c.first, c.second));
    EXPECT_FALSE(DataSetBefore(c.second, c.first));
  }
  const DataSet same = MakeSet(100, 2, 12, 5, 7);
  // Sorting needs a strict order: a set must not come before its equal.
  EXPECT_FALSE(DataSetBefore(same, same));
}

TEST_F(DataSetTest, ReportOrderFollowsTheSortKeys) {
  AddFile("a.c", Join(Join(Block("short"), Unique("a", 1)), Join(Block("long"), Block("longer"))));
  AddFile("b.c", Join(Block("long"), Block("longer")));
  AddFile("c.c", Block("short"));
  OrderDataSets(results(), settings);
  // "long" and "longer" follow each other in both files, so they form a single set of 18 lines,
  // which outweighs the 9 of "short".
  ASSERT_EQ(results().reportOrder.size(), 2u);
  EXPECT_GT(results().reportOrder[0]->totalChars, results().reportOrder[1]->totalChars);
  EXPECT_EQ(results().reportOrder[0]->places[0].fileIndex, 1);
  EXPECT_EQ(results().reportOrder[1]->places[0].fileIndex, 2);
}

}  // namespace
}  // namespace krov
