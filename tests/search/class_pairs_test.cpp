#include "search/class_pairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/pair_figures.h"
#include "search/search_results.h"
#include "search/data_set.h"
#include "search_test_fixture.h"

namespace krov {
namespace {

// Files read straight into a search with windows of 6 units (so a stretch
// must span 12), one unit a line, each file its own member.
class ClassPairsTest : public SearchTest {
 protected:
  void SetUp() override { Reset(6); }

  const std::vector<FilePair>& Pairs(bool sourcesGiven = false) {
    OrderDataSets(results(), settings);
    ComputeClassPairs(results(), search->index, sourcesGiven, 6);
    return results().pairs;
  }

  // Texts of a few named parts: "P" is part P, "p3" three units of one's own.
  std::vector<std::string> Text(const std::string& file, const std::vector<std::string>& parts) {
    std::vector<std::string> text;
    for (const std::string& part : parts) {
      const int count = std::stoi(part.substr(1));
      text = Join(text, part[0] >= 'a' ? Unique(file + part + std::to_string(text.size()), count)
                                      : Unique(part.substr(0, 1), count));
    }
    return text;
  }
};

TEST_F(ClassPairsTest, MatchesAreOneToOneJoinedAcrossSmallGapsAndCountedWhereverTheyLie) {
  struct Case {
    const char* what;
    std::vector<std::string> a;  // parts: an upper-case letter is text both may have
    std::vector<std::string> b;
    int64_t sharedA;  // 0: no pair
    int64_t sharedB;
  };
  const Case cases[] = {
      {"text repeated in A matches B's one place once",
       {"X20", "x10", "X20", "x10", "X20", "x20"}, {"y10", "X20", "y70"}, 20, 20},
      {"six units inserted in A: one stretch, the gap counted half",
       {"P20", "x6", "Q20", "x54"}, {"P20", "Q20", "y60"}, 43, 40},
      {"a gap of more than ten units leaves two stretches",
       {"P20", "x21", "Q20", "x39"}, {"P20", "Q20", "y60"}, 40, 40},
      {"two short matches two units apart join into one long enough",
       {"x30", "P8", "x2", "Q8", "x52"}, {"y40", "P8", "y2", "Q8", "y42"}, 17, 17},
      {"a lone match shorter than two windows is no copy",
       {"P11", "x89"}, {"y50", "P11", "y39"}, 0, 0},
      {"moved code counts on both sides",
       {"P20", "x30", "Q20", "x30"}, {"Q20", "y30", "P20", "y30"}, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset(6);
    AddFile("a.c", Text("a", c.a));
    AddFile("b.c", Text("b", c.b));
    const std::vector<FilePair>& pairs = Pairs();
    if (c.sharedA == 0) {
      EXPECT_TRUE(pairs.empty());
      continue;
    }
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].unitsA, 100);
    EXPECT_EQ(pairs[0].unitsB, 100);
    EXPECT_EQ(pairs[0].sharedUnitsA, c.sharedA);
    EXPECT_EQ(pairs[0].sharedUnitsB, c.sharedB);
    // Two files alone: nothing is common ground, weighted is plain.
    EXPECT_DOUBLE_EQ(pairs[0].similarity, (c.sharedA + c.sharedB) / 200.0);
    EXPECT_DOUBLE_EQ(pairs[0].weightedShareA, pairs[0].shareA);
    EXPECT_DOUBLE_EQ(pairs[0].weightedShareB, pairs[0].shareB);
  }
}

// The search keeps the first place of each text and reports the text that
// several files share once: B's own repeat of the start of T, and C's part
// of it, left A and B a data set of T's first units alone.
TEST_F(ClassPairsTest, APairGetsAllItSharesWhateverTheDataSetsOfTheRun) {
  AddFile("a.c", Text("a", {"a20", "T25", "a20"}));
  AddFile("b.c", Text("b", {"b10", "T8", "b10", "T25", "b10"}));
  AddFile("c.c", Text("c", {"c30", "T12", "c10"}));
  const std::vector<FilePair>& pairs = Pairs();
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].fileA, 0);
  EXPECT_EQ(pairs[0].fileB, 1);
  EXPECT_EQ(pairs[0].sharedUnitsA, 25);
  EXPECT_EQ(pairs[0].sharedUnitsB, 25);
  EXPECT_EQ(pairs[0].longestUnits, 25);
}

TEST_F(ClassPairsTest, TextEverySubmissionHasWeighsNothing) {
  // A skeleton in all 24 files; files 0 and 1 also share 30 units of their own.
  for (int32_t f = 0; f < 24; ++f) {
    const std::string name = "f" + std::to_string(f);
    AddFile(name + ".c", Text(name, {"S50", f < 2 ? "P30" : "x30", "x20"}));
  }
  const std::vector<FilePair>& pairs = Pairs();
  ASSERT_EQ(pairs.size(), 24u * 23 / 2);
  ASSERT_TRUE(results().pairsWeighted);
  const FilePair& copy = pairs[0];
  EXPECT_EQ(copy.fileA, 0);
  EXPECT_EQ(copy.fileB, 1);
  EXPECT_DOUBLE_EQ(copy.shareA, 0.8);
  // Only the 50 units outside the skeleton weigh: 30 of them are shared.
  EXPECT_DOUBLE_EQ(copy.weightedShareA, 0.6);
  EXPECT_DOUBLE_EQ(copy.similarity, 0.6);
  // Pairs of the skeleton alone share half of each file, and nothing that weighs.
  EXPECT_DOUBLE_EQ(pairs.back().shareA, 0.5);
  EXPECT_DOUBLE_EQ(pairs.back().similarity, 0.0);
}

TEST(CommonTextWeight, FullUpToAQuarterAndTwentyThenDownToNothing) {
  struct Case {
    int64_t holders, members;
    double weight;
  };
  for (const Case& c : std::vector<Case>{
           {2, 2, 1.0}, {20, 24, 1.0}, {22, 24, 0.5}, {24, 24, 0.0},
           {25, 100, 1.0}, {50, 100, 2.0 / 3.0}, {100, 100, 0.0}}) {
    EXPECT_DOUBLE_EQ(CommonTextWeight(c.holders, c.members), c.weight)
        << c.holders << " of " << c.members;
  }
}

TEST_F(ClassPairsTest, TextInVeryManyMembersOnlyAddsToPairsRarerTextMade) {
  const int32_t count = kClassPairingLimit + 6;
  for (int32_t f = 0; f < count; ++f) {
    const std::string name = "f" + std::to_string(f);
    AddFile(name + ".c", Text(name, {"W20", "x20", f == 3 || f == 4 ? "P20" : "x20"}));
  }
  const std::vector<FilePair>& pairs = Pairs();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].fileA, 3);
  EXPECT_EQ(pairs[0].fileB, 4);
  EXPECT_EQ(pairs[0].sharedUnitsA, 40);
  EXPECT_EQ(pairs[0].dataSets, 2);
}

// Many files of alike lines (a data table, generated code) in each
// submission: every file is alike nearly everywhere to every file of the
// others, more places than the work on a pair may look at. A copy must
// still be found whole, above an honest submission whose tables alone are
// alike (a line of its own in the middle of each, where the copy has none).
TEST_F(ClassPairsTest, TextAlikeManyTimesOverStillMatchesWhole) {
  const std::vector<std::string> row = {"value = table ( row ) + 1 ;", "next ( row ) ;", "check ( value ) ;"};
  std::vector<std::string> table;
  for (int r = 0; r < 60; ++r) table = Join(table, row);
  const std::vector<std::string> half(table.begin(), table.begin() + 90);
  const std::vector<std::string> rest(table.begin() + 90, table.end());
  const int32_t files = 30;
  for (const std::string who : {"original", "copied", "honest"}) {
    results().submissions.push_back("/class/" + who);
    const int32_t submission = static_cast<int32_t>(results().submissions.size() - 1);
    for (int32_t f = 0; f < files; ++f) {
      // Each file ends in a line of its own: no file is another's whole.
      const std::string name = who + std::to_string(f);
      const std::vector<std::string> text =
          who == "honest" ? Join(Join(half, Unique(name + "middle", 1)), Join(rest, Unique(name, 1)))
                          : Join(table, Unique(name, 1));
      AddFile(name + ".c", text, 1, submission);
    }
  }
  const std::vector<FilePair>& pairs = Pairs();
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].fileA, 0);
  EXPECT_EQ(pairs[0].fileB, 1);
  EXPECT_EQ(pairs[0].sharedUnitsA, files * 180);
  EXPECT_EQ(pairs[0].sharedUnitsB, files * 180);
  EXPECT_DOUBLE_EQ(pairs[0].similarity, 180.0 / 181.0);
  EXPECT_LT(pairs[1].similarity, pairs[0].similarity);
}

TEST_F(ClassPairsTest, WithSourcesOnlyASuspectAndASourcePair) {
  settings.sourcePathStart = 1;
  AddFile("a.c", Text("a", {"P30", "a10"}), 0);
  AddFile("b.c", Text("b", {"P30", "b10"}), 0);
  AddFile("s.c", Text("s", {"P30", "s10"}), 1);
  const std::vector<FilePair>& pairs = Pairs(true);
  ASSERT_EQ(pairs.size(), 2u);
  for (const FilePair& p : pairs) EXPECT_EQ(p.fileB, 2);
}

// Handed-out text is left out of the search, so it never matches (a
// stretch that runs through it is two) and weighs nothing.
TEST_F(ClassPairsTest, BaseTextNeverMatchesAndWeighsNothing) {
  AddFile("base.c", Text("base", {"H20"}), kBaseGroup);
  AddFile("a.c", Text("a", {"P15", "H20", "Q15", "a50"}));
  AddFile("b.c", Text("b", {"P15", "H20", "Q15", "b50"}));
  const std::vector<FilePair>& pairs = Pairs();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].sharedUnitsA, 30);
  EXPECT_DOUBLE_EQ(pairs[0].shareA, 0.3);
  EXPECT_DOUBLE_EQ(pairs[0].weightedShareA, 30.0 / 80.0);
}

}  // namespace
}  // namespace krov
