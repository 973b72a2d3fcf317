#pragma once
// The key of every equality decision of the search: a text's CRC-32 with
// the check value of the same text (check_hash.h).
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

}  // namespace krov
