#pragma once
// An append-only array in fixed chunks: it grows without moving what it
// holds, so a big search never needs twice its memory for one reallocation.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace krov {

template <typename T>
class ChunkedVector {
 public:
  static constexpr size_t kChunkBits = 16;
  static constexpr size_t kChunkSize = size_t{1} << kChunkBits;

  void push_back(const T& value) {
    if (count == chunks.size() * kChunkSize) chunks.emplace_back(new T[kChunkSize]);
    chunks[count >> kChunkBits][count & (kChunkSize - 1)] = value;
    ++count;
  }
  void append(const T* values, size_t n) {
    while (n != 0) {
      if (count == chunks.size() * kChunkSize) chunks.emplace_back(new T[kChunkSize]);
      const size_t room = kChunkSize - (count & (kChunkSize - 1));
      const size_t take = n < room ? n : room;
      std::copy(values, values + take, &chunks[count >> kChunkBits][count & (kChunkSize - 1)]);
      count += take;
      values += take;
      n -= take;
    }
  }
  T& operator[](size_t i) { return chunks[i >> kChunkBits][i & (kChunkSize - 1)]; }
  const T& operator[](size_t i) const { return chunks[i >> kChunkBits][i & (kChunkSize - 1)]; }
  size_t size() const { return count; }
  // Drops the elements from `newSize` on, giving whole chunks back.
  void truncate(size_t newSize) {
    if (newSize >= count) return;
    count = newSize;
    chunks.resize((count + kChunkSize - 1) >> kChunkBits);
  }
  void clear() {
    std::vector<std::unique_ptr<T[]>>().swap(chunks);
    count = 0;
  }

 private:
  std::vector<std::unique_ptr<T[]>> chunks;
  size_t count = 0;
};

}  // namespace krov
