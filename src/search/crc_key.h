#pragma once
// The key of every equality decision of the search: a text's CRC-32 with
// the check value of the same text (check_hash.h).
#include <cstddef>
#include <cstdint>

namespace krov {

struct CrcKey {
  uint32_t crc = 0;
  uint64_t check = 0;
};

inline bool operator==(const CrcKey& a, const CrcKey& b) {
  return a.crc == b.crc && a.check == b.check;
}
inline bool operator<(const CrcKey& a, const CrcKey& b) {
  return a.crc != b.crc ? a.crc < b.crc : a.check < b.check;
}

// The key's bits are already a hash of its text: both parts are spread
// over all their bits, so a mix of them is as good as any.
struct CrcKeyHash {
  size_t operator()(const CrcKey& key) const {
    return static_cast<size_t>(key.check ^ (uint64_t{key.crc} << 32));
  }
};

}  // namespace krov
