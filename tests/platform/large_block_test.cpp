#include "platform/large_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace krov {
namespace {

TEST(LargeBlockTest, AlignedZeroFilledAndWritableToItsRoundedEnd) {
  for (const size_t bytes : {size_t{1}, kLargePageSize, kLargePageSize + 1, 3 * kLargePageSize}) {
    SCOPED_TRACE(bytes);
    auto* block = static_cast<unsigned char*>(AllocateLargeBlock(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kLargePageSize, 0u);
    const size_t rounded = (bytes + kLargePageSize - 1) / kLargePageSize * kLargePageSize;
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[rounded - 1], 0);
    std::memset(block, 0xA5, rounded);
    EXPECT_EQ(block[rounded / 2], 0xA5);
    FreeLargeBlock(block, bytes);
  }
}

// Growing keeps every byte, by moving pages or, where one move cannot take
// a piece, by copying it: sizes that double (the seams of the pieces) and
// sizes that do not, from nothing and from a block that grew before.
TEST(LargeBlockTest, GrowingKeepsTheContentsAndAddsZeroFilledRoom) {
  for (const std::vector<size_t>& sizes :
       {std::vector<size_t>{kLargePageSize, 2 * kLargePageSize, 4 * kLargePageSize,
                            8 * kLargePageSize},
        std::vector<size_t>{100, 3 * kLargePageSize + 5, 10 * kLargePageSize,
                            11 * kLargePageSize, 24 * kLargePageSize}}) {
    unsigned char* block = nullptr;
    size_t bytes = 0;
    for (const size_t newBytes : sizes) {
      SCOPED_TRACE(newBytes);
      block = static_cast<unsigned char*>(GrowLargeBlock(block, bytes, newBytes));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kLargePageSize, 0u);
      for (size_t at = 0; at < bytes; ++at) {
        ASSERT_EQ(block[at], static_cast<unsigned char>(at * 7 + at / 4096)) << at;
      }
      EXPECT_EQ(block[newBytes - 1], 0);
      for (size_t at = bytes; at < newBytes; ++at) {
        block[at] = static_cast<unsigned char>(at * 7 + at / 4096);
      }
      bytes = newBytes;
    }
    FreeLargeBlock(block, bytes);
  }
}

// Only whole pages at the front go: what follows them keeps its bytes.
TEST(LargeBlockTest, DiscardingTheFrontKeepsThePartPageAfterIt) {
  constexpr size_t kBytes = 3 * kLargePageSize;
  auto* block = static_cast<unsigned char*>(AllocateLargeBlock(kBytes));
  std::memset(block, 0x5A, kBytes);
  DiscardLargeBlockFront(block, 2 * kLargePageSize + kLargePageSize / 2);
  for (const size_t at : {size_t{0}, 2 * kLargePageSize - 1}) EXPECT_EQ(block[at], 0) << at;
  for (const size_t at : {2 * kLargePageSize, 2 * kLargePageSize + kLargePageSize / 2, kBytes - 1}) {
    EXPECT_EQ(block[at], 0x5A) << at;
  }
  DiscardLargeBlockFront(block, kLargePageSize - 1);  // less than a page: nothing
  EXPECT_EQ(block[kBytes - 1], 0x5A);
  FreeLargeBlock(block, kBytes);
}

bool AllZero(const unsigned char* block, size_t bytes) {
  return std::all_of(block, block + bytes, [](unsigned char c) { return c == 0; });
}

// Whether a block was made ready or mapped on the spot, the taker gets a
// zero-filled block of its own of the rounded size, aligned like any other;
// announced blocks never taken are no concern of the taker's, and the
// preparer ends with blocks still held. Enough blocks are taken for the
// preparer's thread to start, and it is given time to make blocks ready.
TEST(LargeBlockTest, PreparedBlocksAreFreshZeroFilledAndOwnedByTheTaker) {
  std::vector<std::pair<unsigned char*, size_t>> taken;
  {
    LargeBlockPreparer preparer;
    for (int round = 0; round < 4; ++round) {
      preparer.expect(4 * kLargePageSize);
      preparer.expect(4 * kLargePageSize + 1);
      preparer.expect(8 * kLargePageSize);  // never taken
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      for (const size_t bytes : {kLargePageSize, 4 * kLargePageSize, 5 * kLargePageSize,
                                 kLargePageSize, size_t{1}, kLargePageSize, kLargePageSize,
                                 kLargePageSize, kLargePageSize, kLargePageSize}) {
        auto* block = static_cast<unsigned char*>(preparer.take(bytes));
        const size_t rounded = (bytes + kLargePageSize - 1) / kLargePageSize * kLargePageSize;
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kLargePageSize, 0u);
        EXPECT_TRUE(AllZero(block, rounded)) << bytes;
        taken.emplace_back(block, bytes);
      }
      // The blocks are the taker's: writing one leaves every other as it was.
      for (auto& [block, bytes] : taken) std::memset(block, 0x5A, std::min(bytes, kLargePageSize));
      for (auto& [block, bytes] : taken) {
        ASSERT_EQ(block[0], 0x5A);
        block[0] = 0;
      }
      std::sort(taken.begin(), taken.end());
      EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                taken.end());
    }
  }
  for (const auto& [block, bytes] : taken) FreeLargeBlock(block, bytes);
}

}  // namespace
}  // namespace krov
