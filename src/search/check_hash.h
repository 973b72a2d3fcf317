#pragma once
// The 64-bit check value kept beside every CRC-32 that decides whether two
// texts are equal. A CRC-32 alone collides by chance once a run holds a few
// hundred thousand windows; two texts count as equal only when their CRC-32
// and their check value both agree.
//
// The check is a polynomial over the bytes (each taken as byte + 1, so that
// leading zero bytes count) modulo the prime 2^61 - 1, in a fixed base B:
// integer arithmetic, unrelated to the GF(2) arithmetic of the CRC, so that
// texts built to share a CRC-32 share nothing here; two different texts of n
// bytes agree for at most n of the 2^61 possible bases. Like the CRC it is
// joined from parts, H(a b) = H(a) * B^|b| + H(b), so a window costs a few
// multiplications instead of a second pass over its text. FinishCheck then
// mixes the 61 bits over 64 so that any bits of the value can place it in a
// hash table.
#include <cstddef>
#include <cstdint>

namespace krov {

constexpr uint64_t kCheckModulus = (uint64_t{1} << 61) - 1;

// The raw polynomial continued from h over the text: h * B^length + H(text).
// Starting from 0 gives H(text); the result is below kCheckModulus.
uint64_t CheckHash(uint64_t h, const void* data, size_t length);

// Arithmetic modulo 2^61 - 1 on reduced values. The product is inline: a
// word unit takes several of them.
inline uint64_t CheckMultiply(uint64_t a, uint64_t b) {
  __extension__ typedef unsigned __int128 Uint128;
  const Uint128 product = static_cast<Uint128>(a) * b;
  const uint64_t r = (static_cast<uint64_t>(product) & kCheckModulus) +
                     static_cast<uint64_t>(product >> 61);
  return r >= kCheckModulus ? r - kCheckModulus : r;
}
inline uint64_t CheckAdd(uint64_t a, uint64_t b) {
  const uint64_t sum = a + b;
  return sum >= kCheckModulus ? sum - kCheckModulus : sum;
}
inline uint64_t CheckSubtract(uint64_t a, uint64_t b) {
  return a >= b ? a - b : a + kCheckModulus - b;
}

// B^n, the factor that moves a raw value past n further bytes, and its inverse.
uint64_t CheckBytePower(uint64_t n);
uint64_t CheckInverseBytePower(uint64_t n);

// The raw value of a followed by b, from the two raw values and the length of b.
inline uint64_t CheckCombine(uint64_t hashA, uint64_t hashB, uint64_t lengthB) {
  return CheckAdd(CheckMultiply(hashA, CheckBytePower(lengthB)), hashB);
}

// The check value that is stored and compared: a one-to-one mix of the raw
// value, so equal raw values and equal check values mean the same.
inline uint64_t FinishCheck(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

}  // namespace krov
