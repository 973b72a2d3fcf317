#include "search/class_pairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/pair_figures.h"
#include "search/search_results.h"
#include "search_test_util.h"

namespace krov {
namespace {

Fingerprint Place(int32_t file, int32_t unit, int32_t units, uint8_t group = 0) {
  return TestPlace(file, unit, units, group);
}

// Files of 100 units each, pairs of files, windows of 6 units (so a
// stretch must span 12).
class ClassPairsTest : public testing::Test {
 protected:
  void Files(int count) {
    results.files.assign(static_cast<size_t>(count), FileRecord());
    for (FileRecord& file : results.files) {
      file.units = 100;
      file.lineCount = 100;
    }
  }
  void Add(std::vector<Fingerprint> places) {
    DataSet dataSet;
    dataSet.places = std::move(places);
    sets.push_back(dataSet);
  }
  const std::vector<FilePair>& Pairs(bool sourcesGiven = false) {
    results.reportOrder.clear();
    for (DataSet& dataSet : sets) results.reportOrder.push_back(&dataSet);
    ComputeClassPairs(results, sourcesGiven, 6);
    return results.pairs;
  }

  SearchResults results;
  std::vector<DataSet> sets;
};

TEST_F(ClassPairsTest, MatchesAreOneToOneJoinedAcrossSmallGapsAndCountedWhereverTheyLie) {
  struct Case {
    const char* what;
    std::vector<std::vector<Fingerprint>> dataSets;
    int64_t sharedA;  // 0: no pair
    int64_t sharedB;
    double similarity;  // gap units count half, unrounded
  };
  const Case cases[] = {
      {"text repeated in A matches B's one place once",
       {{Place(0, 0, 20), Place(0, 30, 20), Place(0, 60, 20), Place(1, 10, 20)}}, 20, 20, 0.2},
      {"six units inserted in A: one stretch, the gap counted half",
       {{Place(0, 0, 20), Place(1, 0, 20)}, {Place(0, 26, 20), Place(1, 20, 20)}}, 43, 40, 0.415},
      {"a gap of more than ten units leaves two stretches",
       {{Place(0, 0, 20), Place(1, 0, 20)}, {Place(0, 41, 20), Place(1, 20, 20)}}, 40, 40, 0.4},
      {"two short matches two units apart join into one long enough",
       {{Place(0, 0, 8), Place(1, 30, 8)}, {Place(0, 10, 8), Place(1, 40, 8)}}, 17, 17, 0.17},
      {"a lone match shorter than two windows is no copy",
       {{Place(0, 0, 11), Place(1, 50, 11)}}, 0, 0, 0},
      {"moved code counts on both sides",
       {{Place(0, 0, 20), Place(1, 50, 20)}, {Place(0, 50, 20), Place(1, 0, 20)}}, 40, 40, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sets.clear();
    Files(2);
    for (const auto& places : c.dataSets) Add(places);
    const std::vector<FilePair>& pairs = Pairs();
    if (c.sharedA == 0) {
      EXPECT_TRUE(pairs.empty());
      continue;
    }
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].sharedUnitsA, c.sharedA);
    EXPECT_EQ(pairs[0].sharedUnitsB, c.sharedB);
    // Two files alone: nothing is common ground, weighted is plain.
    EXPECT_DOUBLE_EQ(pairs[0].similarity, c.similarity);
    EXPECT_DOUBLE_EQ(pairs[0].weightedShareA, pairs[0].shareA);
    EXPECT_DOUBLE_EQ(pairs[0].weightedShareB, pairs[0].shareB);
  }
}

TEST_F(ClassPairsTest, TextEverySubmissionHasWeighsNothing) {
  // A skeleton in all 24 files; files 0 and 1 also share 30 units of their own.
  Files(24);
  std::vector<Fingerprint> skeleton;
  for (int32_t f = 0; f < 24; ++f) skeleton.push_back(Place(f, 0, 50));
  Add(skeleton);
  Add({Place(0, 50, 30), Place(1, 50, 30)});
  const std::vector<FilePair>& pairs = Pairs();
  ASSERT_EQ(pairs.size(), 24u * 23 / 2);
  ASSERT_TRUE(results.pairsWeighted);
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

TEST(CommonTextWeight, FullUpToAQuarterAndTenThenDownToNothing) {
  struct Case {
    int64_t holders, members;
    double weight;
  };
  for (const Case& c : std::vector<Case>{
           {2, 2, 1.0}, {10, 12, 1.0}, {11, 12, 0.5}, {12, 12, 0.0},
           {25, 100, 1.0}, {50, 100, 2.0 / 3.0}, {100, 100, 0.0}}) {
    EXPECT_DOUBLE_EQ(CommonTextWeight(c.holders, c.members), c.weight)
        << c.holders << " of " << c.members;
  }
}

TEST_F(ClassPairsTest, TextInVeryManyMembersOnlyAddsToPairsRarerTextMade) {
  const int32_t count = kClassPairingLimit + 6;
  Files(count);
  std::vector<Fingerprint> wide;
  for (int32_t f = 0; f < count; ++f) wide.push_back(Place(f, 0, 20));
  Add(wide);
  EXPECT_TRUE(Pairs().empty());
  Add({Place(3, 40, 20), Place(4, 40, 20)});
  const std::vector<FilePair>& pairs = Pairs();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].fileA, 3);
  EXPECT_EQ(pairs[0].fileB, 4);
  EXPECT_EQ(pairs[0].sharedUnitsA, 40);
  EXPECT_EQ(pairs[0].dataSets, 2);
}

TEST_F(ClassPairsTest, WithSourcesOnlyASuspectAndASourcePair) {
  Files(3);
  Add({Place(0, 0, 30, 0), Place(1, 0, 30, 0), Place(2, 0, 30, 1)});
  const std::vector<FilePair>& pairs = Pairs(true);
  ASSERT_EQ(pairs.size(), 2u);
  for (const FilePair& p : pairs) EXPECT_EQ(p.fileB, 2);
}

}  // namespace
}  // namespace krov
