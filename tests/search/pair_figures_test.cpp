/*
 * Checks the figures computed for pairs of files that share text. A test adds data sets made of
 * places, and Pairs hands them to ComputeFilePairs along with three files of known size, so that
 * the expected shares can be worked out by hand. Sets add up within a test, so a later call of
 * Pairs sees the earlier ones too.
 */
#include "search/pair_figures.h"

#include <gtest/gtest.h>

#include <vector>

#include "search/search_results.h"
#include "search_test_util.h"

namespace krov {
namespace {

Fingerprint Place(int32_t file, int32_t unit, int32_t units, uint8_t group = 0) {
  return TestPlace(file, unit, units, group);
}

class PairFiguresTest : public testing::Test {
 protected:
  // Files of 100, 50 and 20 units.
  void SetUp() override {
    for (const int32_t units : {100, 50, 20}) {
      FileRecord file;
      file.units = units;
      state.files.push_back(file);
    }
  }
  void Add(std::vector<Fingerprint> places) {
    DataSet dataSet;
    dataSet.places = std::move(places);
    sets.push_back(dataSet);
  }
  std::vector<FilePair> Pairs(bool sourcesGiven = false) {
    // The pointers are rebuilt on each call, because an Add since the last one may have moved the
    // elements of sets. Clearing first lets a test call Pairs twice without listing a set twice.
    state.reportOrder.clear();
    for (DataSet& dataSet : sets) state.reportOrder.push_back(&dataSet);
    return ComputeFilePairs(state, sourcesGiven);
  }

  SearchResults state;
  std::vector<DataSet> sets;
};

TEST_F(PairFiguresTest, OverlappingPlacesCountOnceAndTheBestPairComesFirst) {
  // File 0 units 0-19 and 10-29 (overlapping: 30 units) against file 1 0-19.
  Add({Place(0, 0, 20), Place(1, 0, 20)});
  // In file 1 this is units 30-49, apart from 0-19, so that side counts 40 units while file 0
  // counts 30.
  Add({Place(0, 10, 20), Place(1, 30, 20)});
  // A smaller share between files 0 and 2.
  Add({Place(0, 60, 10), Place(2, 5, 10)});
  const std::vector<FilePair> pairs = Pairs();
  ASSERT_EQ(pairs.size(), 2u);
  const FilePair& best = pairs[0];
  EXPECT_EQ(best.fileA, 0);
  EXPECT_EQ(best.fileB, 1);
  EXPECT_EQ(best.sharedUnitsA, 30);
  EXPECT_EQ(best.sharedUnitsB, 40);
  EXPECT_EQ(best.sharedLinesA, 30);
  EXPECT_EQ(best.dataSets, 2);
  EXPECT_EQ(best.longestUnits, 20);
  EXPECT_DOUBLE_EQ(best.shareA, 0.3);
  EXPECT_DOUBLE_EQ(best.shareB, 0.8);
  // Shared units of both sides over the units of both files: (30 + 40) / (100 + 50). The other
  // pair has (10 + 10) / (100 + 20), which is less, so it comes second.
  EXPECT_DOUBLE_EQ(best.similarity, 70.0 / 150.0);
  EXPECT_EQ(pairs[1].fileB, 2);
  EXPECT_DOUBLE_EQ(pairs[1].similarity, 20.0 / 120.0);
}

TEST_F(PairFiguresTest, AFileIsNeverPairedWithItself) {
  Add({Place(0, 0, 10), Place(0, 50, 10)});
  EXPECT_TRUE(Pairs().empty());
  // Places of the same file still count once toward a pair with another.
  Add({Place(0, 0, 10), Place(0, 50, 10), Place(1, 0, 10)});
  // The first data set is still there but has places in file 0 alone, so it makes no pair. File 0
  // brings units 0-9 and 50-59, 20 in all, against 10 in file 1.
  const std::vector<FilePair> pairs = Pairs();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].sharedUnitsA, 20);
  EXPECT_EQ(pairs[0].sharedUnitsB, 10);
}

// One data set over three files makes the pairs 0-1, 0-2 and 1-2. With sources given, 0-1 drops
// out because both its places are in group 0. The groups are set on the places; SetUp gives the
// files none.
TEST_F(PairFiguresTest, WithSourcesOnlySuspectSourcePairsCount) {
  // Files 0 and 1 are suspicious, file 2 a source.
  Add({Place(0, 0, 10, 0), Place(1, 0, 10, 0), Place(2, 0, 10, 1)});
  const std::vector<FilePair> all = Pairs(false);
  const std::vector<FilePair> sources = Pairs(true);
  EXPECT_EQ(all.size(), 3u);
  ASSERT_EQ(sources.size(), 2u);
  for (const FilePair& pair : sources) EXPECT_EQ(pair.fileB, 2);
}

}  // namespace
}  // namespace krov
