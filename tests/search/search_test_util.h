#pragma once
// Helpers shared by the search tests: texts built to share a CRC-32, places
// of data sets made by hand.
#include <cstdint>
#include <string>

#include "search/crc32.h"
#include "search/fingerprint.h"

namespace krov {

// A place of `units` units from unit `unit` of file `file`, one line a unit.
inline Fingerprint TestPlace(int32_t file, int32_t unit, int32_t units, uint8_t group = 0) {
  Fingerprint place;
  place.fileIndex = file;
  place.unitIndex = unit;
  place.units = units;
  place.line = unit + 1;
  place.lineCount = units;
  place.chars = units * 10;
  place.group = group;
  return place;
}

// `prefix` followed by four bytes chosen so that the CRC-32 of the whole is
// `target`. The CRC of four appended bytes is an affine one-to-one map of
// their 32 bits, so the bytes come from solving a 32 x 32 system over GF(2).
inline std::string WithCrc(const std::string& prefix, uint32_t target) {
  const uint32_t start = Crc32(0, prefix.data(), prefix.size());
  auto crcWith = [&](uint32_t tail) {
    unsigned char bytes[4] = {static_cast<unsigned char>(tail), static_cast<unsigned char>(tail >> 8),
                              static_cast<unsigned char>(tail >> 16),
                              static_cast<unsigned char>(tail >> 24)};
    return Crc32(start, bytes, 4);
  };
  const uint32_t base = crcWith(0);
  // Rows of the augmented system: column j of the map is crcWith(1 << j) ^ base.
  uint64_t rows[32];
  for (int i = 0; i < 32; ++i) {
    uint64_t row = 0;
    for (int j = 0; j < 32; ++j) row |= uint64_t{(crcWith(1u << j) ^ base) >> i & 1u} << j;
    rows[i] = row | (uint64_t{(target ^ base) >> i & 1u} << 32);
  }
  for (int col = 0; col < 32; ++col) {
    int pivot = col;
    while (!(rows[pivot] >> col & 1u)) ++pivot;  // the map is one-to-one
    std::swap(rows[col], rows[pivot]);
    for (int i = 0; i < 32; ++i) {
      if (i != col && (rows[i] >> col & 1u)) rows[i] ^= rows[col];
    }
  }
  uint32_t tail = 0;
  for (int i = 0; i < 32; ++i) tail |= static_cast<uint32_t>(rows[i] >> 32 & 1u) << i;
  std::string result = prefix;
  for (int k = 0; k < 4; ++k) result += static_cast<char>(tail >> (8 * k));
  return result;
}

}  // namespace krov
