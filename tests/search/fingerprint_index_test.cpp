#include "search/fingerprint_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "search/block.h"
#include "search/crc_key.h"
#include "search/finish_file.h"
#include "search/ring_buffer.h"
#include "search/search.h"
#include "search_test_fixture.h"

namespace krov {
namespace {

using FingerprintIndexTest = SearchTest;

bool SameFingerprint(const Fingerprint& a, const Fingerprint& b) {
  return a.crc == b.crc && a.fileIndex == b.fileIndex && a.unitIndex == b.unitIndex &&
         a.offset == b.offset && a.line == b.line && a.lineCount == b.lineCount &&
         a.group == b.group && a.chars == b.chars && a.lastUnitChars == b.lastUnitChars;
}

// Many files of repetitive text, some of them copies and some with too few
// units for a window: the index must hold exactly the first window of each
// text, as an ordered map would, through every growth of its table.
TEST_F(FingerprintIndexTest, HoldsTheFirstWindowOfEachTextLikeAMap) {
  Reset(3);
  std::mt19937 random(11);
  std::map<CrcKey, Fingerprint> reference;
  for (int f = 0; f < 60; ++f) {
    const int32_t index = static_cast<int32_t>(results().files.size());
    FileRecord record;
    record.path = "/src/f" + std::to_string(f);
    record.name = "f";
    results().files.push_back(record);
    const uint8_t group = static_cast<uint8_t>(f % 2);
    RingBuffer rb(index, settings, group);
    const bool copy = f % 10 == 9;
    // Some files hold fewer units than a window, or none, between the others.
    const bool tiny = f % 10 == 4;
    std::mt19937 text(copy ? 1000 + f - 9 : 1000 + f);
    int32_t line = 1;
    int32_t offset = 0;
    for (int u = 0; u < (tiny ? f % 3 : 1500); ++u) {
      const std::string unit =
          tiny ? "t" + std::to_string(f) + "_" + std::to_string(u)
          : (text() % 9 == 0) ? "" : "w" + std::to_string(text() % 40) + std::string(text() % 4, '+');
      rb.pushUnit(line, offset, unit.data(), static_cast<int32_t>(unit.size()));
      line += 1 + static_cast<int32_t>(random() % 2);
      offset += static_cast<int32_t>(unit.size()) + 1;
    }
    std::vector<std::pair<CrcKey, Fingerprint>> windows;
    for (size_t w = 0; w < rb.fingerprintCount(); ++w) {
      windows.emplace_back(CrcKey{rb.fingerprint(w).crc, rb.fingerprintCheck(w)}, rb.fingerprint(w));
    }
    if (FinishFile(*search, rb)) continue;
    for (const auto& window : windows) reference.emplace(window.first, window.second);
  }
  CommitPendingWindows(*search);
  // Six copies, and the second file without units (a copy of the first).
  EXPECT_EQ(results().statistics.excludedCount(), 7);
  ASSERT_GT(reference.size(), 20000u);
  EXPECT_EQ(search->index.size(), reference.size());
  for (const auto& entry : reference) {
    Fingerprint found;
    ASSERT_TRUE(search->index.find(entry.first, found));
    ASSERT_TRUE(SameFingerprint(found, entry.second))
        << "file " << entry.second.fileIndex << " unit " << entry.second.unitIndex;
    CrcKey other = entry.first;
    other.check ^= 1;
    EXPECT_FALSE(search->index.find(other, found));
  }

  search->clear();
  Fingerprint found;
  EXPECT_EQ(search->index.size(), 0u);
  EXPECT_FALSE(search->index.find(reference.begin()->first, found));
}

// Batches big enough to be shared out among threads, with texts met again
// within a batch and across batches, and CRCs shared by different texts: on
// any number of threads every look-up gives what an ordered map gives when
// the windows go in one after the other.
TEST(FingerprintIndexThreads, LookUpsOnAnyNumberOfThreadsAreThoseOfOne) {
  constexpr uint32_t kUnits = 400000;
  std::mt19937 random(5);
  GrowingArray<UnitPlace> units;
  GrowingArray<uint64_t> checks;
  std::vector<FingerprintIndex::UnitWindow> windows(kUnits);
  for (uint32_t u = 0; u < kUnits; ++u) {
    units.push_back(UnitPlace{u, static_cast<int32_t>(u + 1), u});
    // Some 150,000 texts over 100,000 CRCs.
    const uint32_t text = random() % 150000;
    checks.push_back(text);
    windows[u] = FingerprintIndex::UnitWindow{text, text % 100000 * 2654435761u, u};
  }
  std::map<std::pair<uint32_t, uint64_t>, uint32_t> first;
  std::vector<uint32_t> expected(kUnits);
  for (const auto& w : windows) {
    const auto known = first.emplace(std::make_pair(w.crc, w.check), w.unit);
    expected[w.unit] = known.second ? 0 : known.first->second + 1;
  }
  for (const int32_t threads : {1, 2, 3, 16, 300}) {
    FingerprintIndex index;
    index.addFile(0, 1, 1, units, kUnits, checks);
    std::vector<uint32_t> found;
    std::vector<uint32_t> all;
    // Uneven batches: the first fills empty shards, the last is small.
    for (const auto& [from, to] : {std::pair<uint32_t, uint32_t>{0, 150000},
                                   {150000, 390000}, {390000, kUnits}}) {
      const std::vector<FingerprintIndex::UnitWindow> batch(windows.begin() + from,
                                                            windows.begin() + to);
      index.findOrInsertAll(batch, found, threads);
      all.insert(all.end(), found.begin(), found.end());
    }
    EXPECT_EQ(index.size(), first.size()) << threads << " threads";
    EXPECT_TRUE(all == expected) << threads << " threads";
  }
}

// A huge file gives its units and check values back while the index takes
// them over: whatever the given-back memory then reads as, every unit and
// check value reaches the index whole.
TEST(FingerprintIndexHugeFile, TakesOverUnitsAndChecksGivenBackOnTheWay) {
  // Stricter than the system, whose pages read as zero: what is given back
  // reads as garbage.
  class GarbageBehind : public BlockSource {
   public:
    void discardFront(void* memory, size_t bytes) override {
      std::memset(memory, 0xAB, bytes);
      mostGivenBack = std::max(mostGivenBack, bytes);
    }
    size_t mostGivenBack = 0;
  } blocks;
  // Past two steps of giving back, not a whole number of them.
  constexpr uint32_t kUnits = (uint32_t{1} << 23) + 1000;
  GrowingArray<UnitPlace> units(blocks);
  GrowingArray<uint64_t> checks(blocks);
  for (uint32_t u = 0; u < kUnits; ++u) {
    units.push_back(UnitPlace{int64_t{u} * 3, static_cast<int32_t>(u / 2 + 1), u * 2});
    checks.push_back(uint64_t{u} * 0x9E3779B97F4A7C15u);
  }
  FingerprintIndex index;
  index.addFile(0, 1, 1, units, kUnits * 2, checks);
  EXPECT_GT(blocks.mostGivenBack, size_t{100} << 20);
  for (uint32_t u = 0; u < kUnits; ++u) {
    ASSERT_EQ(index.checkAt(u), uint64_t{u} * 0x9E3779B97F4A7C15u) << u;
    const Fingerprint window = index.windowAt(u, 0);
    ASSERT_EQ(window.offset, int64_t{u} * 3) << u;
    ASSERT_EQ(window.line, static_cast<int32_t>(u / 2 + 1)) << u;
    ASSERT_EQ(window.chars, 2) << u;
  }
}

// Offsets past 2 GiB and 4 GiB, and a jump over more than 4 GiB of skipped
// text; lines and chars across 64 Ki, inside one window too: all come back
// from the index whole, and the next file starts from 0 again. Plain files
// before and after put those units in the middle of packed groups, and
// groups that span files.
TEST_F(FingerprintIndexTest, KeepsOffsetsLinesAndCharsWhole) {
  Reset(2);
  const int64_t kGiB = int64_t{1} << 30;
  struct Unit {
    int64_t offset;
    int32_t line;
    int32_t length;
  };
  const auto plain = [](int32_t count) {
    std::vector<Unit> units;
    for (int32_t u = 0; u < count; ++u) units.push_back(Unit{u * 7, u + 1, 5});
    return units;
  };
  const std::vector<std::vector<Unit>> files = {
      plain(29),
      {{0, 1, 3}, {10, 2, 4}, {2 * kGiB + 5, 3, 5}, {4 * kGiB - 3, 4, 6}, {4 * kGiB + 7, 5, 7},
       {9 * kGiB + 1, 6, 3}, {9 * kGiB + 20, 7, 3}},
      {{0, 1, 3}, {3, 2, 3}, {6, 3, 3}, {5 * kGiB, 4, 3}},
      {{0, 65534, 40000}, {40001, 65535, 30000}, {70002, 65536, 3}, {70006, 65537, 70000},
       {140007, 131072 + 5, 4}, {140012, 131072 + 6, 65536}, {205549, 2000000000, 3}},
      {{0, 1, 3}, {4, 2, 3}, {8, 3, 3}},
      plain(32),
      // Chars far apart in a group that still takes one word a unit, and a
      // group of 64 to 80 bits a unit.
      {{0, 1, 40000}, {40001, 2, 30000}, {70002, 3, 50000}, {120003, 4, 65536}, {185540, 5, 3}},
      plain(32),
      {{0, 1, 3}, {5 * kGiB, 100000000, 70000}, {5 * kGiB + 70001, 100000001, 3}},
      plain(70),
  };
  std::vector<std::pair<CrcKey, Fingerprint>> windows;
  int32_t index = 0;
  for (const auto& file : files) {
    FileRecord record;
    record.path = "/src/f" + std::to_string(index);
    results().files.push_back(record);
    RingBuffer rb(index, settings, 1);
    for (const Unit& u : file) {
      // Distinct texts, so that each window is the first with its text.
      std::string unit = "u" + std::to_string(index) + "_" + std::to_string(u.line) + "_";
      unit.resize(std::max(unit.size(), static_cast<size_t>(u.length)), '+');
      rb.pushUnit(u.line, u.offset, unit.data(), static_cast<int32_t>(unit.size()));
    }
    for (size_t w = 0; w < rb.fingerprintCount(); ++w) {
      EXPECT_EQ(rb.fingerprint(w).offset, file[w].offset);
      windows.emplace_back(CrcKey{rb.fingerprint(w).crc, rb.fingerprintCheck(w)}, rb.fingerprint(w));
    }
    ASSERT_FALSE(FinishFile(*search, rb));
    ++index;
  }
  CommitPendingWindows(*search);
  size_t windowCount = 0;
  for (const auto& file : files) windowCount += file.size() - 1;
  ASSERT_EQ(windows.size(), windowCount);
  for (const auto& window : windows) {
    Fingerprint found;
    ASSERT_TRUE(search->index.find(window.first, found));
    EXPECT_EQ(found.offset, window.second.offset) << "unit " << window.second.unitIndex;
    EXPECT_TRUE(SameFingerprint(found, window.second))
        << "file " << window.second.fileIndex << " unit " << window.second.unitIndex;
  }
}

}  // namespace
}  // namespace krov
