#include "search/check_hash.h"

namespace krov {
namespace {

constexpr uint64_t kBase = 0x0E5D6A9F3B1C2477ull;
constexpr size_t kPowerTableSize = 4096;

struct Tables {
  // block[i][c] = (c + 1) * B^(7 - i): the share of byte c at position i of
  // an eight-byte block, so a block costs eight look-ups and one product.
  uint64_t block[8][256];
  uint64_t power[kPowerTableSize];         // B^n
  uint64_t inversePower[kPowerTableSize];  // B^-n
  uint64_t power2[64];                     // B^(2^k), for longer texts
  uint64_t inversePower2[64];
};

uint64_t Reduce(uint64_t v) {
  const uint64_t r = (v & kCheckModulus) + (v >> 61);
  return r >= kCheckModulus ? r - kCheckModulus : r;
}

uint64_t RaiseTo(uint64_t base, uint64_t exponent) {
  uint64_t result = 1;
  for (; exponent != 0; exponent >>= 1) {
    if (exponent & 1u) result = CheckMultiply(result, base);
    base = CheckMultiply(base, base);
  }
  return result;
}

Tables BuildTables() {
  Tables t{};
  uint64_t positionPower = 1;  // B^(7 - i), built from i = 7 down
  for (int i = 7; i >= 0; --i) {
    for (uint64_t c = 0; c < 256; ++c) t.block[i][c] = CheckMultiply(c + 1, positionPower);
    positionPower = CheckMultiply(positionPower, kBase);
  }
  const uint64_t inverseBase = RaiseTo(kBase, kCheckModulus - 2);  // Fermat
  t.power[0] = 1;
  t.inversePower[0] = 1;
  for (size_t n = 1; n < kPowerTableSize; ++n) {
    t.power[n] = CheckMultiply(t.power[n - 1], kBase);
    t.inversePower[n] = CheckMultiply(t.inversePower[n - 1], inverseBase);
  }
  t.power2[0] = kBase;
  t.inversePower2[0] = inverseBase;
  for (int k = 1; k < 64; ++k) {
    t.power2[k] = CheckMultiply(t.power2[k - 1], t.power2[k - 1]);
    t.inversePower2[k] = CheckMultiply(t.inversePower2[k - 1], t.inversePower2[k - 1]);
  }
  return t;
}

// Built on first use, so that no order of static initialisation can see it
// empty.
const Tables& CheckTables() {
  static const Tables tables = BuildTables();
  return tables;
}

uint64_t PowerOf(const uint64_t* table, const uint64_t* table2, uint64_t n) {
  if (n < kPowerTableSize) return table[n];
  uint64_t result = 1;
  for (int k = 0; n != 0; ++k, n >>= 1) {
    if (n & 1u) result = CheckMultiply(result, table2[k]);
  }
  return result;
}

}  // namespace

uint64_t CheckHash(uint64_t h, const void* data, size_t length) {
  const Tables& t = CheckTables();
  const unsigned char* p = static_cast<const unsigned char*>(data);
  const uint64_t blockPower = t.power[8];
  while (length >= 8) {
    // Eight shares below 2^61 each sum to less than 2^64.
    const uint64_t sum = t.block[0][p[0]] + t.block[1][p[1]] + t.block[2][p[2]] +
                         t.block[3][p[3]] + t.block[4][p[4]] + t.block[5][p[5]] +
                         t.block[6][p[6]] + t.block[7][p[7]];
    h = CheckAdd(CheckMultiply(h, blockPower), Reduce(sum));
    p += 8;
    length -= 8;
  }
  if (length != 0) {
    // A tail of n bytes takes the last n shares of a block: one product
    // instead of one per byte, which matters for the short units of words.
    const size_t skip = 8 - length;
    uint64_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum += t.block[skip + i][p[i]];
    h = CheckAdd(CheckMultiply(h, t.power[length]), Reduce(sum));
  }
  return h;
}

uint64_t CheckBytePower(uint64_t n) {
  return PowerOf(CheckTables().power, CheckTables().power2, n);
}

uint64_t CheckInverseBytePower(uint64_t n) {
  return PowerOf(CheckTables().inversePower, CheckTables().inversePower2, n);
}

}  // namespace krov
