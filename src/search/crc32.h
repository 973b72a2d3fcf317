#pragma once
// CRC-32 of IEEE 802.3 (reflected 0xEDB88320), chained as zlib chains it:
// Crc32(Crc32(0, a), b) is the CRC-32 of a followed by b. Beside it, the
// arithmetic that joins the CRCs of two texts without reading them again,
// which lets a window's CRC be built from the CRCs of its units.
#include <cstddef>
#include <cstdint>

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

// The CRC-32 of a followed by b, from the two CRCs and the length of b.
inline uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, uint64_t lengthB) {
  return Crc32Multiply(crcA, Crc32BytePower(lengthB)) ^ crcB;
}

}  // namespace krov
