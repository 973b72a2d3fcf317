// Base text (--base) and pairs of submissions (--submissions), from files
// read straight into the search.
#include <gtest/gtest.h>

#include <vector>

#include "search/class_pairs.h"
#include "search/data_set.h"
#include "search/pair_figures.h"
#include "search_test_fixture.h"

namespace krov {
namespace {

class SubmissionsTest : public SearchTest {
 protected:
  // Places of every data set, by file and first unit.
  std::vector<std::pair<int32_t, int32_t>> PlaceStarts() {
    std::vector<std::pair<int32_t, int32_t>> starts;
    for (const DataSet* dataSet : DataSets()) {
      for (const Fingerprint& place : dataSet->places) {
        starts.emplace_back(place.fileIndex, place.unitIndex);
        EXPECT_EQ(place.units, 10) << "a place reaches into the base text";
      }
    }
    std::sort(starts.begin(), starts.end());
    return starts;
  }

  int32_t NewSubmission() {
    results().submissions.push_back("/class/s" + std::to_string(results().submissions.size()));
    return static_cast<int32_t>(results().submissions.size() - 1);
  }
};

TEST_F(SubmissionsTest, BaseTextNeitherStartsNorEndsAPlace) {
  const std::vector<std::string> handedOut = Unique("template", 12);
  const std::vector<std::string> before = Unique("copied-before", 10);
  const std::vector<std::string> after = Unique("copied-after", 10);
  for (const bool withBase : {false, true}) {
    SCOPED_TRACE(withBase ? "with base" : "without base");
    Reset(8);
    if (withBase) AddFile("template.c", handedOut, kBaseGroup);
    const int32_t first = static_cast<int32_t>(results().files.size());
    // The copied text runs into the template and out of it again.
    AddFile("a.c", Join(Join(Join(Unique("a", 3), before), handedOut), after));
    AddFile("b.c", Join(Join(Join(Unique("b", 5), before), handedOut), after));
    // A file of the template alone shares nothing but it.
    AddFile("c.c", Join(Unique("c", 2), handedOut));
    if (!withBase) {
      // One data set of before + template + after, and the template with c.
      ASSERT_EQ(DataSets().size(), 2u);
      continue;
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {first, 3}, {first, 25}, {first + 1, 5}, {first + 1, 27}};
    EXPECT_EQ(PlaceStarts(), expected);
  }
}

TEST_F(SubmissionsTest, AWholeFileCopyAcrossSubmissionsIsAPairOfItsFullText) {
  const int32_t ann = NewSubmission();
  const int32_t bob = NewSubmission();
  const int32_t cid = NewSubmission();
  const std::vector<std::string> annText = Join(Unique("ann", 20), Unique("shared", 10));
  AddFile("main.c", annText, 1, ann);
  // Bob hands in Ann's file unchanged: left out as a copy, kept as one.
  EXPECT_TRUE(AddFile("main.c", annText, 1, bob));
  // Cid shares ten units with Ann's file, so with Bob's copy as well.
  AddFile("main.c", Join(Unique("cid", 30), Unique("shared", 10)), 1, cid);
  // Two files of one submission are never a pair.
  AddFile("extra.c", Join(Unique("cid-extra", 4), Unique("shared", 10)), 1, cid);
  OrderDataSets(results(), settings);
  ComputePairs(results(), false);
  ASSERT_TRUE(results().pairsOfSubmissions);
  ASSERT_EQ(results().copies.size(), 1u);

  struct Expected {
    int32_t a, b;
    int64_t sharedA, sharedB, unitsA, unitsB;
  };
  const Expected expected[] = {
      {ann, bob, 30, 30, 30, 30},  // similarity 1
      {ann, cid, 10, 20, 30, 54},
      {bob, cid, 10, 20, 30, 54},
  };
  ASSERT_EQ(results().pairs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const FilePair& p = results().pairs[i];
    EXPECT_EQ(p.fileA, expected[i].a);
    EXPECT_EQ(p.fileB, expected[i].b);
    EXPECT_EQ(p.sharedUnitsA, expected[i].sharedA);
    EXPECT_EQ(p.sharedUnitsB, expected[i].sharedB);
    EXPECT_EQ(p.unitsA, expected[i].unitsA);
    EXPECT_EQ(p.unitsB, expected[i].unitsB);
  }
  EXPECT_DOUBLE_EQ(results().pairs[0].similarity, 1.0);
  EXPECT_DOUBLE_EQ(results().pairs[1].similarity, 30.0 / 84.0);
}

// Whole-file copies whose lines break elsewhere (a brace on a line of its
// own, blank lines between) have the original's text in fewer or more
// units; a share above 100 % once ranked honest pairs above real copies.
TEST_F(SubmissionsTest, WholeFileCopiesThatBreakLinesElsewhereShareAtMostAll) {
  Reset(4);
  // Ann writes each brace on a line of its own; Bob and Cid keep them at
  // the end of the line before, with blank lines of their own; Dan shares
  // one function with Ann's original, so with every copy of it.
  const std::vector<std::string> shared = Unique("shared", 8);
  std::vector<std::string> annText = Join(Unique("ann-head", 2), shared);
  std::vector<std::string> joined;  // the same text, cut into fewer units
  for (int f = 0; f < 6; ++f) {
    const std::string head = "int f" + std::to_string(f) + "(void)";
    const std::string body = "return " + std::to_string(f) + ";";
    annText.insert(annText.end(), {head, "{", body, "}"});
    joined.insert(joined.end(), {head + "{", "", body, "}", ""});
  }
  std::vector<std::string> bobText = Join(Join(Unique("ann-head", 2), shared), joined);
  std::vector<std::string> cidText = bobText;
  cidText.insert(cidText.begin() + 3, "");
  const int32_t ann = NewSubmission();
  const int32_t bob = NewSubmission();
  const int32_t cid = NewSubmission();
  const int32_t dan = NewSubmission();
  AddFile("Main.java", annText, 1, ann);
  EXPECT_TRUE(AddFile("Main.java", bobText, 1, bob));
  EXPECT_TRUE(AddFile("Main.java", cidText, 1, cid));
  AddFile("Main.java", Join(Unique("dan", 20), shared), 1, dan);
  OrderDataSets(results(), settings);
  ASSERT_EQ(results().copies.size(), 2u);
  for (const bool classWork : {false, true}) {
    SCOPED_TRACE(classWork ? "class pairs" : "plain pairs");
    if (classWork) {
      ComputeClassPairs(results(), search->index, false, 4);
    } else {
      ComputePairs(results(), false);
    }
    ASSERT_EQ(results().pairs.size(), 6u);
    for (const FilePair& p : results().pairs) {
      SCOPED_TRACE(std::to_string(p.fileA) + " and " + std::to_string(p.fileB));
      EXPECT_LE(p.sharedUnitsA, p.unitsA);
      EXPECT_LE(p.sharedUnitsB, p.unitsB);
      EXPECT_LE(p.shareA, 1.0);
      EXPECT_LE(p.shareB, 1.0);
      EXPECT_LE(p.similarity, 1.0);
    }
    // The three copies of one text are the best pairs, each alike in full;
    // Dan's pairs share the function and no more.
    for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(results().pairs[i].similarity, 1.0);
    for (size_t i = 3; i < 6; ++i) {
      EXPECT_EQ(results().pairs[i].fileB, dan);
      EXPECT_EQ(results().pairs[i].sharedUnitsA, 8);
      EXPECT_EQ(results().pairs[i].unitsA, 34);
    }
  }
}

TEST_F(SubmissionsTest, WithSourcesACopyPairsOnlyAcrossGroups) {
  const int32_t ann = NewSubmission();
  const int32_t bob = NewSubmission();
  const int32_t old = NewSubmission();
  const std::vector<std::string> text = Unique("text", 20);
  AddFile("main.c", text, 0, ann);
  AddFile("main.c", text, 0, bob);   // a suspect copying a suspect
  AddFile("main.c", text, 1, old);   // last year's file, a source
  OrderDataSets(results(), settings);
  ComputePairs(results(), true);
  ASSERT_EQ(results().pairs.size(), 2u);
  for (const FilePair& p : results().pairs) {
    EXPECT_EQ(p.fileB, old);
    EXPECT_DOUBLE_EQ(p.similarity, 1.0);
  }
}

}  // namespace
}  // namespace krov
