#include "platform/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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

}  // namespace
}  // namespace krov
