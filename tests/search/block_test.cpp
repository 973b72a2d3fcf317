#include "search/block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "search/chunked_vector.h"
#include "search/growing_array.h"

namespace krov {
namespace {

// A block source that counts what it hands out and gets back.
struct Counts {
  int allocated = 0;
  int released = 0;
  size_t liveBytes = 0;
};
Counts counts;

void* CountingAllocate(size_t bytes) {
  ++counts.allocated;
  counts.liveBytes += bytes;
  void* memory = std::calloc(bytes, 1);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void CountingRelease(void* memory, size_t bytes) {
  ++counts.released;
  counts.liveBytes -= bytes;
  std::free(memory);
}

void* OtherAllocate(size_t bytes) {
  void* memory = std::calloc(bytes, 1);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}
void OtherRelease(void* memory, size_t) { std::free(memory); }

class BlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    counts = Counts();
    SetBlockSource(BlockSource{CountingAllocate, CountingRelease});
  }
  void TearDown() override { SetBlockSource(BlockSource{OtherAllocate, OtherRelease}); }
};

TEST_F(BlockTest, OnlyLargeBlocksComeFromTheSourceAndGoBackToIt) {
  {
    Block small(kLargeBlockBytes - 1);
    EXPECT_EQ(counts.allocated, 0);
    Block large(kLargeBlockBytes);
    EXPECT_EQ(counts.allocated, 1);
    const auto* bytes = static_cast<const unsigned char*>(large.data());
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[kLargeBlockBytes - 1], 0);

    // A block made before the source changed still goes back to its own.
    SetBlockSource(BlockSource{OtherAllocate, OtherRelease});
    Block moved = std::move(large);
    EXPECT_EQ(large.data(), nullptr);
    EXPECT_EQ(moved.size(), kLargeBlockBytes);
  }
  EXPECT_EQ(counts.released, 1);
  EXPECT_EQ(counts.liveBytes, 0u);
}

TEST_F(BlockTest, ChunkedVectorKeepsItsElementsAcrossChunksAndGivesChunksBack) {
  using Vector = ChunkedVector<uint64_t>;
  ASSERT_EQ(Vector::kChunkSize * sizeof(uint64_t), kLargeBlockBytes);
  Vector v;
  const size_t n = Vector::kChunkSize * 2 + 5;
  std::vector<uint64_t> values(n);
  for (size_t i = 0; i < n; ++i) values[i] = i * 7919u;
  v.append(values.data(), Vector::kChunkSize - 3);  // ends just short of a chunk
  for (size_t i = Vector::kChunkSize - 3; i < n; ++i) v.push_back(values[i]);
  ASSERT_EQ(v.size(), n);
  EXPECT_EQ(counts.allocated, 3);
  for (size_t i = 0; i < n; i += 4099) ASSERT_EQ(v[i], values[i]) << i;
  EXPECT_EQ(v[n - 1], values[n - 1]);

  v.truncate(Vector::kChunkSize);
  EXPECT_EQ(counts.released, 2);
  EXPECT_EQ(v[Vector::kChunkSize - 1], values[Vector::kChunkSize - 1]);
  v.push_back(1);
  EXPECT_EQ(v[Vector::kChunkSize], 1u);
  v.clear();
  EXPECT_EQ(v.size(), 0u);
  EXPECT_EQ(counts.liveBytes, 0u);
}

// A growing array starts on the heap and moves into the source's blocks
// once it needs a large one; its elements survive every move, and its block
// goes back to the source it came from even after the source was changed.
TEST_F(BlockTest, GrowingArrayKeepsItsElementsAndGivesItsBlockBack) {
  Counts grown;
  static Counts* const growing = &grown;
  SetBlockSource(BlockSource{CountingAllocate, CountingRelease, nullptr,
                             [](void* memory, size_t bytes, size_t newBytes) {
                               ++growing->allocated;
                               growing->liveBytes += newBytes - bytes;
                               void* block = std::realloc(memory, newBytes);
                               if (block == nullptr) throw std::bad_alloc();
                               return block;
                             }});
  constexpr uint64_t kCount = 3 * kLargeBlockBytes / sizeof(uint64_t) + 5;
  {
    GrowingArray<uint64_t> array;
    for (uint64_t i = 0; i < kCount; ++i) array.push_back(i * 3);
    // Large from 2 MiB on: made, then grown twice (to 4 and 8 MiB).
    EXPECT_EQ(grown.allocated, 3);
    EXPECT_EQ(grown.liveBytes, array.capacity() * sizeof(uint64_t));
    ASSERT_EQ(array.size(), kCount);
    for (uint64_t i = 0; i < kCount; ++i) ASSERT_EQ(array[i], i * 3) << i;
    GrowingArray<uint64_t> small;
    small.push_back(1);
    array.swap(small);
    EXPECT_EQ(array.size(), 1u);
    EXPECT_EQ(small.back(), (kCount - 1) * 3);
    SetBlockSource(BlockSource{OtherAllocate, OtherRelease});
    EXPECT_EQ(counts.released, 0);
  }
  // Given back through the source's release, which the counting one counts.
  EXPECT_EQ(counts.released, 1);
  EXPECT_EQ(counts.allocated, 0);
}

}  // namespace
}  // namespace krov
