#pragma once
// CRC-32 of IEEE 802.3 (reflected 0xEDB88320), chained as zlib chains it:
// Crc32(Crc32(0, a), b) is the CRC-32 of a followed by b. Beside it, the
// arithmetic that joins the CRCs of two texts without reading them again,
// which lets a window's CRC be built from the CRCs of its units.
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace krov {

uint32_t Crc32(uint32_t crc, const void* data, size_t length);

// Polynomials modulo the CRC-32 generator, in the reflected bit order the
// CRC register uses: 0x80000000 is 1, and x has an inverse because the
// generator's constant term is 1.
constexpr uint32_t kCrcOne = 0x80000000u;

uint32_t Crc32Multiply(uint32_t a, uint32_t b);
// The same product without the processor's carry-less multiply, which
// Crc32Multiply uses where it exists; the tests hold the two equal.
uint32_t Crc32MultiplyPortable(uint32_t a, uint32_t b);

// x^(8n), the factor that moves a CRC past n further bytes, and its inverse.
uint32_t Crc32BytePower(uint64_t n);
uint32_t Crc32InverseBytePower(uint64_t n);
// Lengths below this many bytes find their powers in a table; every unit
// the normaliser makes (at most 3199 bytes and the " \n" suffix) does.
constexpr size_t kCrc32PowerTableSize = 4096;

// The same products and powers inline, for a loop that takes several per
// step (a ring buffer's unit takes five): the tables and whether the
// processor has a carry-less multiply are looked up once, when the
// multiplier is made, instead of at every product behind a call.
class Crc32Multiplier {
 public:
  Crc32Multiplier();

  uint32_t operator()(uint32_t a, uint32_t b) const {
#if defined(__x86_64__)
    if (clmul) {
      __m128i product = _mm_cvtsi32_si128(static_cast<int>(a));
      const __m128i factor = _mm_cvtsi32_si128(static_cast<int>(b));
      // Written out as an instruction: this code is built for every x86-64
      // processor, and the instruction runs only where `clmul` says it exists.
      __asm__("pclmulqdq $0, %1, %0" : "+x"(product) : "x"(factor));
      return Reduce(slicing, static_cast<uint64_t>(_mm_cvtsi128_si64(product)) << 1);
    }
#endif
    return Crc32MultiplyPortable(a, b);
  }

  uint32_t bytePower(uint64_t n) const {
    return n < kCrc32PowerTableSize ? power[n] : Crc32BytePower(n);
  }
  uint32_t inverseBytePower(uint64_t n) const {
    return n < kCrc32PowerTableSize ? inversePower[n] : Crc32InverseBytePower(n);
  }

  // The reflected 64-bit product of two reflected polynomials keeps its
  // high-degree half in the low word; four zero-byte steps of the register
  // (`slicing`, the CRC's tables) bring that half below x^32.
  static uint32_t Reduce(const uint32_t (*slicing)[256], uint64_t product) {
    const uint32_t low = static_cast<uint32_t>(product);
    return static_cast<uint32_t>(product >> 32) ^ slicing[3][low & 0xFFu] ^
           slicing[2][(low >> 8) & 0xFFu] ^ slicing[1][(low >> 16) & 0xFFu] ^
           slicing[0][low >> 24];
  }

 private:
  const uint32_t (*slicing)[256];
  const uint32_t* power;
  const uint32_t* inversePower;
  bool clmul;
};

// The CRC-32 of a followed by b, from the two CRCs and the length of b.
inline uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, uint64_t lengthB) {
  return Crc32Multiply(crcA, Crc32BytePower(lengthB)) ^ crcB;
}

}  // namespace krov
