/*
 * Computes CRC-32, eight bytes at a time on little-endian machines, and multiplies polynomials
 * modulo its generator. All of it reads one set of tables, built by the first call that needs them
 * and constant afterwards. Powers of x^8 and its inverse are looked up there when small and
 * otherwise multiplied together from repeated squarings.
 */
#include "search/crc32.h"

#include <cstring>

namespace krov {
namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

struct Tables {
  // slicing[k][b]: the CRC register change of byte b followed by k zero
  // bytes; slicing[0] is the usual byte table.
  uint32_t slicing[8][256];
  uint32_t power[kCrc32PowerTableSize];         // x^(8n)
  uint32_t inversePower[kCrc32PowerTableSize];  // x^(-8n)
  uint32_t power2[64];                          // x^(8 * 2^k), for longer texts
  uint32_t inversePower2[64];
};


uint32_t Reflect(uint32_t v) {
  uint32_t r = 0;
  for (int i = 0; i < 32; ++i) r |= ((v >> i) & 1u) << (31 - i);
  return r;
}

// Multiplies without carries, four bits of a at a time: nibble[i] is i times b, so nibble[5] is
// nibble[4] ^ b and nibble[4] is nibble[2] << 1. Two 32-bit factors give 63 bits, and the shift by
// one lines these up for Reduce.
uint32_t MultiplyWith(const uint32_t (&slicing)[8][256], uint32_t a, uint32_t b) {
  uint64_t nibble[16];
  nibble[0] = 0;
  for (int i = 1; i < 16; ++i) {
    nibble[i] = (i & 1) ? (nibble[i - 1] ^ b) : (nibble[i / 2] << 1);
  }
  uint64_t product = 0;
  for (int shift = 0; shift < 32; shift += 4) product ^= nibble[(a >> shift) & 15u] << shift;
  return Crc32Multiplier::Reduce(slicing, product << 1);
}

#if defined(__x86_64__)
// Reads false until this initialiser has run; a multiplier made before that takes the portable
// path and gets the same products.
const bool kHasClmul = [] {
  __builtin_cpu_init();  // may run before the run-time library's own start-up
  return __builtin_cpu_supports("pclmul") != 0;
}();
#endif

Tables BuildTables() {
  Tables t{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t c = b;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ kPolynomial : c >> 1;
    t.slicing[0][b] = c;
  }
  for (uint32_t b = 0; b < 256; ++b) {
    for (int k = 1; k < 8; ++k) {
      const uint32_t prev = t.slicing[k - 1][b];
      t.slicing[k][b] = (prev >> 8) ^ t.slicing[0][prev & 0xFFu];
    }
  }
  // x^-1 is (P + 1) / x, since x * (P + 1) / x = P + 1 = 1 modulo P.
  const uint32_t inverseX = Reflect(0x82608EDBu);
  uint32_t inverseByte = kCrcOne;
  // MultiplyWith needs only the slicing tables, complete by now. Crc32Multiply would enter
  // CrcTables again while its static is still being built.
  for (int i = 0; i < 8; ++i) inverseByte = MultiplyWith(t.slicing, inverseByte, inverseX);
  const uint32_t byte = kCrcOne >> 8;  // x^8
  t.power[0] = kCrcOne;
  t.inversePower[0] = kCrcOne;
  for (size_t n = 1; n < kCrc32PowerTableSize; ++n) {
    t.power[n] = MultiplyWith(t.slicing, t.power[n - 1], byte);
    t.inversePower[n] = MultiplyWith(t.slicing, t.inversePower[n - 1], inverseByte);
  }
  t.power2[0] = byte;
  t.inversePower2[0] = inverseByte;
  for (int k = 1; k < 64; ++k) {
    t.power2[k] = MultiplyWith(t.slicing, t.power2[k - 1], t.power2[k - 1]);
    t.inversePower2[k] = MultiplyWith(t.slicing, t.inversePower2[k - 1], t.inversePower2[k - 1]);
  }
  return t;
}

// Built on first use, so that no order of static initialisation can see it
// empty.
const Tables& CrcTables() {
  static const Tables tables = BuildTables();
  return tables;
}

uint32_t PowerOf(const uint32_t* table, const uint32_t* table2, uint64_t n) {
  if (n < kCrc32PowerTableSize) return table[n];
  // The bits of n pick the squarings to multiply: 5000 is 4096 + 512 + 256 + 128 + 8, so entries
  // 3, 7, 8, 9 and 12.
  uint32_t result = kCrcOne;
  for (int k = 0; n != 0; ++k, n >>= 1) {
    if (n & 1u) result = Crc32Multiply(result, table2[k]);
  }
  return result;
}

}  // namespace

uint32_t Crc32(uint32_t crc, const void* data, size_t length) {
  const auto& s = CrcTables().slicing;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  // The register is the inverted CRC, inverted back on return, so a result can be passed in again
  // to continue, and a length of 0 returns crc unchanged.
  crc = ~crc;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  while (length >= 8) {
    uint32_t one;
    uint32_t two;
    std::memcpy(&one, p, 4);
    std::memcpy(&two, p + 4, 4);
    one ^= crc;
    // The low byte of `one` came first in memory and has seven bytes after it, hence s[7]; the
    // last byte has none, hence s[0].
    crc = s[7][one & 0xFFu] ^ s[6][(one >> 8) & 0xFFu] ^ s[5][(one >> 16) & 0xFFu] ^
          s[4][one >> 24] ^ s[3][two & 0xFFu] ^ s[2][(two >> 8) & 0xFFu] ^
          s[1][(two >> 16) & 0xFFu] ^ s[0][two >> 24];
    p += 8;
    length -= 8;
  }
#endif
  while (length-- != 0) crc = (crc >> 8) ^ s[0][(crc ^ *p++) & 0xFFu];
  return ~crc;
}

Crc32Multiplier::Crc32Multiplier()
    : slicing(CrcTables().slicing),
      power(CrcTables().power),
      inversePower(CrcTables().inversePower),
#if defined(__x86_64__)
      clmul(kHasClmul) {
}
#else
      clmul(false) {
}
#endif

uint32_t Crc32Multiply(uint32_t a, uint32_t b) {
  static const Crc32Multiplier multiply;
  return multiply(a, b);
}

uint32_t Crc32MultiplyPortable(uint32_t a, uint32_t b) {
  return MultiplyWith(CrcTables().slicing, a, b);
}

uint32_t Crc32BytePower(uint64_t n) { return PowerOf(CrcTables().power, CrcTables().power2, n); }

uint32_t Crc32InverseBytePower(uint64_t n) {
  return PowerOf(CrcTables().inversePower, CrcTables().inversePower2, n);
}

}  // namespace krov
