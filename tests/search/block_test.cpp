#include "search/block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "search/chunked_vector.h"
#include "search/growing_array.h"

namespace krov {
namespace {

// A heap source that counts what it hands out, grows and gets back.
class CountingBlocks : public BlockSource {
 public:
  void* allocate(size_t bytes) override {
    ++allocated;
    liveBytes += bytes;
    return BlockSource::allocate(bytes);
  }
  void release(void* memory, size_t bytes) override {
    ++released;
    liveBytes -= bytes;
    BlockSource::release(memory, bytes);
  }
  void* grow(void* memory, size_t bytes, size_t newBytes) override {
    ++grown;
    liveBytes += newBytes - bytes;
    return BlockSource::grow(memory, bytes, newBytes);
  }

  int allocated = 0;
  int grown = 0;
  int released = 0;
  size_t liveBytes = 0;
};

TEST(BlockTest, OnlyLargeBlocksComeFromTheSourceAndGoBackToIt) {
  CountingBlocks counted;
  {
    Block small(kLargeBlockBytes - 1, counted);
    EXPECT_EQ(counted.allocated, 0);
    Block large(kLargeBlockBytes, counted);
    EXPECT_EQ(counted.allocated, 1);
    const auto* bytes = static_cast<const unsigned char*>(large.data());
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[kLargeBlockBytes - 1], 0);

    // Moved, it still goes back once, to its own source.
    Block moved = std::move(large);
    EXPECT_EQ(large.data(), nullptr);
    EXPECT_EQ(moved.size(), kLargeBlockBytes);
    Block other(kLargeBlockBytes, counted);
    other = std::move(moved);
    EXPECT_EQ(counted.released, 1);
  }
  EXPECT_EQ(counted.released, 2);
  EXPECT_EQ(counted.liveBytes, 0u);
}

TEST(BlockTest, ChunkedVectorKeepsItsElementsAcrossChunksAndGivesChunksBack) {
  CountingBlocks counted;
  using Vector = ChunkedVector<uint64_t>;
  ASSERT_EQ(Vector::kChunkSize * sizeof(uint64_t), kLargeBlockBytes);
  Vector v(counted);
  const size_t n = Vector::kChunkSize * 2 + 5;
  std::vector<uint64_t> values(n);
  for (size_t i = 0; i < n; ++i) values[i] = i * 7919u;
  v.append(values.data(), Vector::kChunkSize - 3);  // ends just short of a chunk
  for (size_t i = Vector::kChunkSize - 3; i < n; ++i) v.push_back(values[i]);
  ASSERT_EQ(v.size(), n);
  EXPECT_EQ(counted.allocated, 3);
  for (size_t i = 0; i < n; i += 4099) ASSERT_EQ(v[i], values[i]) << i;
  EXPECT_EQ(v[n - 1], values[n - 1]);

  v.truncate(Vector::kChunkSize);
  EXPECT_EQ(counted.released, 2);
  EXPECT_EQ(v[Vector::kChunkSize - 1], values[Vector::kChunkSize - 1]);
  v.push_back(1);
  EXPECT_EQ(v[Vector::kChunkSize], 1u);
  v.clear();
  EXPECT_EQ(v.size(), 0u);
  EXPECT_EQ(counted.liveBytes, 0u);
  // Cleared, it still takes its chunks from its own source.
  v.push_back(2);
  EXPECT_EQ(counted.allocated, 5);
}

// A growing array starts on the heap and moves into its source's blocks
// once it needs a large one; its elements survive every move, and its block
// goes back to that source, whichever array holds it by then.
TEST(BlockTest, GrowingArrayKeepsItsElementsAndGivesItsBlockBack) {
  CountingBlocks counted;
  constexpr uint64_t kCount = 3 * kLargeBlockBytes / sizeof(uint64_t) + 5;
  {
    GrowingArray<uint64_t> array(counted);
    for (uint64_t i = 0; i < kCount; ++i) array.push_back(i * 3);
    // Large from 2 MiB on: made, then grown twice (to 4 and 8 MiB).
    EXPECT_EQ(counted.grown, 3);
    EXPECT_EQ(counted.liveBytes, array.capacity() * sizeof(uint64_t));
    ASSERT_EQ(array.size(), kCount);
    for (uint64_t i = 0; i < kCount; ++i) ASSERT_EQ(array[i], i * 3) << i;
    GrowingArray<uint64_t> small;
    small.push_back(1);
    array.swap(small);
    EXPECT_EQ(array.size(), 1u);
    EXPECT_EQ(small.back(), (kCount - 1) * 3);
    EXPECT_EQ(counted.released, 0);
  }
  EXPECT_EQ(counted.released, 1);
  EXPECT_EQ(counted.allocated, 0);
  EXPECT_EQ(counted.liveBytes, 0u);
}

}  // namespace
}  // namespace krov
