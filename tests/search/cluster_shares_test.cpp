#include "search/cluster_shares.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "search/window_table.h"

namespace krov {
namespace {

// Of a million spread check values, the part each process owns.
std::vector<double> OwnedParts(const Shares& shares, int processes) {
  std::mt19937_64 random(7);
  std::vector<double> owned(static_cast<size_t>(processes), 0);
  const int samples = 1000000;
  for (int i = 0; i < samples; ++i) {
    const size_t owner = shares.ownerOf(random());
    EXPECT_LT(owner, owned.size());
    if (owner < owned.size()) owned[owner] += 1.0 / samples;
  }
  return owned;
}

TEST(SharesTest, TheRootGivesUpAPartThatGrowsWithTheProcesses) {
  // {processes, the root's part of the texts, another's}
  struct Case {
    int processes;
    double root;
    double other;
  };
  for (const Case& c : {Case{1, 1.0, 0}, Case{2, 60.0 / 124, 64.0 / 124},
                        Case{4, 56.0 / 248, 64.0 / 248}, Case{31, 2.0 / 1922, 64.0 / 1922},
                        Case{32, 0, 1.0 / 31}, Case{64, 0, 1.0 / 63}}) {
    SCOPED_TRACE(c.processes);
    const Shares shares(c.processes);
    const std::vector<double> owned = OwnedParts(shares, c.processes);
    EXPECT_NEAR(owned[0], c.root, 0.003);
    for (size_t p = 1; p < owned.size(); ++p) EXPECT_NEAR(owned[p], c.other, 0.003);
    // The ends of the check values' range.
    EXPECT_EQ(shares.ownerOf(0), c.root > 0 ? 0u : 1u);
    EXPECT_EQ(shares.ownerOf(~uint64_t{0}), static_cast<size_t>(c.processes - 1));
  }
}

TEST(SharesTest, FilesGoLargestFirstToTheLeastLoadedForItsShare) {
  for (const int processes : {1, 2, 4, 40}) {
    SCOPED_TRACE(processes);
    std::vector<FileJob> jobs(4000);
    std::vector<int64_t> sizes(jobs.size());
    for (size_t j = 0; j < jobs.size(); ++j) {
      jobs[j].toRead = j % 10 != 3;  // excluded files are read by none
      sizes[j] = static_cast<int64_t>(1000 + j % 17);
    }
    sizes[5] = 20000;  // the largest file
    const std::vector<int> readers = Shares(processes).readers(jobs, sizes);
    std::vector<int64_t> load(static_cast<size_t>(processes), 0);
    for (size_t j = 0; j < jobs.size(); ++j) {
      if (!jobs[j].toRead) {
        EXPECT_EQ(readers[j], -1);
        continue;
      }
      ASSERT_GE(readers[j], 0);
      ASSERT_LT(readers[j], processes);
      load[static_cast<size_t>(readers[j])] += sizes[j];
    }
    if (processes == 1) continue;
    // The largest file went first, to the root when it has a share.
    EXPECT_EQ(readers[5], processes >= 32 ? 1 : 0);
    // The others' loads are even to a file; the root's is its share of one.
    for (size_t p = 2; p < load.size(); ++p) EXPECT_NEAR(load[p], load[p - 1], 1017);
    const int64_t rootParts = processes >= 32 ? 0 : 64 - 2 * processes;
    EXPECT_NEAR(static_cast<double>(load[0]), static_cast<double>(load[1] * rootParts) / 64, 1017);
  }
}

TEST(WindowTableTest, KeepsTheFirstUnitOfEachTextThroughGrowth) {
  WindowTable table;
  std::mt19937_64 random(11);
  std::vector<uint64_t> checks(300000);
  for (uint64_t& check : checks) check = random();
  // Each text twice, its first unit kept; a text with the same CRC and
  // another check value (or the reverse) is another text.
  for (uint32_t unit = 0; unit < checks.size(); ++unit) {
    ASSERT_EQ(table.findOrInsert(unit % 7, checks[unit], unit), 0u);
  }
  for (uint32_t i = 0; i < checks.size(); ++i) {
    const uint32_t unit = static_cast<uint32_t>(checks.size()) + i;
    ASSERT_EQ(table.findOrInsert(i % 7, checks[i], unit), i + 1);
  }
  EXPECT_EQ(table.findOrInsert(1 % 7 + 1, checks[1], 999999), 0u);
  EXPECT_EQ(table.find(0, checks[0] ^ 1), 0u);
  EXPECT_EQ(table.find(3 % 7, checks[3]), 4u);
  EXPECT_EQ(table.size(), checks.size() + 1);
}

}  // namespace
}  // namespace krov
