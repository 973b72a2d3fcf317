#include "search/fragment_tracker.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>

#include "search/block.h"
#include "search/search.h"
#include "search_test_fixture.h"

namespace krov {
namespace {

using FragmentTest = SearchTest;

std::vector<std::string> Block(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back("shared line " + std::to_string(i * 37));
  return lines;
}

int32_t Chars(const std::vector<std::string>& lines) {
  int32_t chars = 0;
  for (const std::string& line : lines) chars += static_cast<int32_t>(line.size());
  return chars;
}

TEST_F(FragmentTest, CommonBlockOfTenUnitsIsOneFragment) {
  const std::vector<std::string> block = Block(10);
  AddFile("a.c", Join(Join(Unique("a", 5), block), Unique("a2", 3)));
  AddFile("b.c", Join(Join(Unique("b", 3), block), Unique("b2", 2)));

  ASSERT_EQ(results().dataSets.size(), 1u);
  const DataSet& set = results().dataSets.begin()->second;
  ASSERT_EQ(set.places.size(), 2u);
  const Fingerprint& inB = set.places[0];
  const Fingerprint& inA = set.places[1];
  EXPECT_EQ(inB.fileIndex, 1);
  EXPECT_EQ(inB.unitIndex, 3);
  EXPECT_EQ(inB.line, 4);
  EXPECT_EQ(inA.fileIndex, 0);
  EXPECT_EQ(inA.unitIndex, 5);
  EXPECT_EQ(inA.line, 6);
  EXPECT_EQ(inA.offset, Chars(Unique("a", 5)) + 5);
  // Three windows of eight: the places span all ten units.
  for (const Fingerprint* place : {&inA, &inB}) {
    EXPECT_EQ(place->lineCount, 10);
    EXPECT_EQ(place->chars, Chars(block));
  }
  EXPECT_EQ(set.totalChars, 2 * Chars(block));
  EXPECT_EQ(set.representative.fileIndex, 1);  // equal chars: the new place stays
}

TEST_F(FragmentTest, LineSpansCountLinesNotUnits) {
  // Blank lines inside the block are not units but stay inside its lines.
  std::vector<std::string> spaced;
  for (const std::string& line : Block(8)) {
    spaced.push_back(line);
    spaced.push_back("");
  }
  AddFile("a.c", Join(Unique("a", 2), spaced));
  AddFile("b.c", spaced);
  ASSERT_EQ(results().dataSets.size(), 1u);
  const DataSet& set = results().dataSets.begin()->second;
  ASSERT_EQ(set.places.size(), 2u);
  EXPECT_EQ(set.places[0].line, 1);
  EXPECT_EQ(set.places[0].lineCount, 15);
  EXPECT_EQ(set.places[1].line, 3);
  EXPECT_EQ(set.places[1].lineCount, 15);
}

TEST_F(FragmentTest, RepeatedTextPairsWithItsFirstOccurrence) {
  // 24 equal lines: windows 1 to 7 share units with window 0; 8 to 16 each
  // match window 0 on their own, and one data set keeps 8, 0 and 16.
  AddFile("same.c", std::vector<std::string>(24, "x = x + 1;"));
  ASSERT_EQ(results().dataSets.size(), 1u);
  const DataSet& set = results().dataSets.begin()->second;
  ASSERT_EQ(set.places.size(), 3u);
  const int32_t expected[] = {8, 0, 16};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(set.places[i].unitIndex, expected[i]);
    EXPECT_EQ(set.places[i].lineCount, 8);
    EXPECT_EQ(set.places[i].chars, 80);
  }
}

TEST_F(FragmentTest, OverlapRuleInOneFile) {
  Fingerprint old;
  old.fileIndex = 4;
  old.unitIndex = 20;
  old.line = 20;
  old.lineCount = 8;
  const struct {
    int32_t fileIndex;
    int32_t unitIndex;
    bool taken;
  } cases[] = {{4, 28, true},  {4, 27, false}, {4, 12, true}, {4, 13, false},
               {4, 20, false}, {5, 20, true},  {5, 21, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fileIndex << ":" << c.unitIndex);
    FragmentTracker tracker(settings, results().dataSets);
    Fingerprint window = old;
    window.fileIndex = c.fileIndex;
    window.unitIndex = c.unitIndex;
    ExtendOrStart(tracker, window, 0, old);
    EXPECT_EQ(tracker.lastOld.fileIndex != -1, c.taken);
  }
}

// Windows looked up file by file or all in one batch (sorted by their slots)
// give the same data sets: files that repeat each other's blocks, their own
// blocks, and a base file whose text nobody may copy. So do batches looked
// up on a thread of their own while the next files are finished (which a
// run with base files never does), with blocks repeated across the
// batches' edges.
TEST_F(FragmentTest, OneBatchGivesTheDataSetsOfOneFileAtATime) {
  const auto run = [this](bool lookUpEachFile, int32_t jobs, int padding) {
    Reset(4);
    settings.jobs = jobs;
    std::vector<std::string> base = Unique("base", 30);
    if (padding == 0) AddFile("base.c", base, kBaseGroup, -1, lookUpEachFile);
    for (int f = 0; f < 40; ++f) {
      std::vector<std::string> units = Unique("f" + std::to_string(f), 3 + padding);
      for (int b = 0; b < 6; ++b) {
        const int block = (f * 7 + b * 3) % 11;
        units = Join(units, Unique("block" + std::to_string(block), 5 + block));
        if (b == f % 6) units = Join(units, {base.begin() + 5, base.begin() + 15});
        units = Join(units, Unique("f" + std::to_string(f) + "_" + std::to_string(b), 2));
      }
      AddFile("f" + std::to_string(f) + ".c", units, static_cast<uint8_t>(f % 2), -1,
              lookUpEachFile);
    }
    CommitPendingWindows(*search);
    std::vector<std::string> sets;
    for (const auto& entry : results().dataSets) {
      std::string set = std::to_string(entry.first.crc) + ":";
      for (const Fingerprint& p : entry.second.places) {
        set += " " + std::to_string(p.fileIndex) + "/" + std::to_string(p.unitIndex) + "+" +
               std::to_string(p.units) + "," + std::to_string(p.chars);
      }
      sets.push_back(set);
    }
    return sets;
  };
  const std::vector<std::string> oneAtATime = run(true, 1, 0);
  ASSERT_GT(oneAtATime.size(), 5u);
  EXPECT_EQ(run(false, 1, 0), oneAtATime);
  // Some 200,000 windows: three batches and more, each file's blocks after
  // its own padding, so that copies fall in every batch.
  const std::vector<std::string> padded = run(true, 1, 5000);
  ASSERT_GT(padded.size(), oneAtATime.size());
  EXPECT_EQ(run(false, 1, 5000), padded);
  EXPECT_EQ(run(false, 2, 5000), padded);
  EXPECT_EQ(run(false, 3, 5000), padded);
}

// Blocks of 2 MiB and more (the look-ups' tables, the index's chunks) that
// only the thread which made the source can take while it is failing.
class BlocksOfOneThread : public BlockSource {
 public:
  void* allocate(size_t bytes) override {
    if (failing && std::this_thread::get_id() != owner) throw std::bad_alloc();
    return BlockSource::allocate(bytes);
  }
  bool failing = true;

 private:
  const std::thread::id owner = std::this_thread::get_id();
};

class LookUpFailureTest : public SearchTest {
 protected:
  void SetUp() override { Reset(8, blocks); }
  // The search gives its blocks back to the source: it goes first.
  void TearDown() override { search.reset(); }

  BlocksOfOneThread blocks;
};

// A look-up that fails on its own thread fails the commit that waits for
// it, as one on the committing thread would, and the search is then given
// back whole.
TEST_F(LookUpFailureTest, LookUpFailingOnItsOwnThreadFailsTheCommit) {
  settings.jobs = 2;
  // A shard's table reaches 2 MiB at some 100,000 texts of its own; here
  // each of the 16 has 125,000.
  EXPECT_THROW(
      {
        for (int f = 0; f < 40; ++f) {
          AddFile("f" + std::to_string(f) + ".c", Unique("f" + std::to_string(f), 50000),
                  1, -1, false);
        }
        CommitPendingWindows(*search);
      },
      std::bad_alloc);
  search->clear();
  blocks.failing = false;
  EXPECT_EQ(search->index.size(), 0u);
  const std::vector<std::string> block = Block(12);
  AddFile("a.c", Join(Unique("a", 3), block));
  AddFile("b.c", Join(Unique("b", 5), block));
  EXPECT_EQ(results().dataSets.size(), 1u);
}

// A file with more windows than a batch is looked up in parts: a copied
// block across the end of a part is still one fragment, and a block of the
// file's own that starts in one part and is met again in the next pairs
// with it as in a small file.
TEST_F(FragmentTest, FileLookedUpInPartsKeepsItsFragments) {
  // The smallest batch; the first part ends at window 65536 of the file.
  constexpr int kPartWindows = 65536;
  const std::vector<std::string> block = Block(200);
  AddFile("a.c", Join(Unique("a", 50), block));
  std::vector<std::string> own = Unique("own", 30);
  std::vector<std::string> big = Join(Unique("b", 100), own);
  big = Join(big, Unique("b2", kPartWindows - 100 - 30 - 100));
  big = Join(Join(big, block), own);
  big = Join(big, Unique("b3", 20));
  AddFile("b.c", big);

  ASSERT_EQ(results().dataSets.size(), 2u);
  for (const auto& entry : results().dataSets) {
    const DataSet& set = entry.second;
    ASSERT_EQ(set.places.size(), 2u);
    const Fingerprint& later = set.places[0];
    const Fingerprint& earlier = set.places[1];
    EXPECT_EQ(later.fileIndex, 1);
    if (earlier.fileIndex == 0) {
      EXPECT_EQ(later.unitIndex, kPartWindows - 100);
      EXPECT_EQ(earlier.unitIndex, 50);
      EXPECT_EQ(later.lineCount, 200);
      EXPECT_EQ(later.chars, Chars(block));
    } else {
      EXPECT_EQ(later.unitIndex, kPartWindows + 100);
      EXPECT_EQ(earlier.unitIndex, 100);
      EXPECT_EQ(later.lineCount, 30);
    }
  }
}

TEST_F(FragmentTest, NothingMatchesNothingFlushes) {
  AddFile("a.c", Unique("a", 20));
  AddFile("b.c", Unique("b", 20));
  EXPECT_TRUE(results().dataSets.empty());
  EXPECT_EQ(search->index.size(), 26u);
}

}  // namespace
}  // namespace krov
