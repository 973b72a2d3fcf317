#pragma once
// Sixteen bytes at a time: which of them belong to a set of bytes, and the
// chosen ones packed together. x86-64 only, and only where the processor has
// SSSE3 and POPCNT (HasByteBlocks); the callers keep a loop over bytes for
// everything else (and every build with KROV_NO_BYTE_BLOCKS defined).
#include <cstdint>

#if defined(__x86_64__) && !defined(KROV_NO_BYTE_BLOCKS)
#include <immintrin.h>
#define KROV_BYTE_BLOCKS 1
#endif

namespace krov {

// A set of bytes as two shuffle tables: for each low nibble, one bit per
// high nibble (0-7 in `low`, 8-15 in `high`) whose byte is in the set.
struct ByteSet {
  alignas(16) uint8_t low[16] = {};
  alignas(16) uint8_t high[16] = {};
  void add(unsigned char c) {
    (c < 128 ? low : high)[c & 15] |= static_cast<uint8_t>(1u << ((c >> 4) & 7));
  }
};

#if defined(KROV_BYTE_BLOCKS)

bool HasByteBlocks();

#define KROV_BLOCK_TARGET __attribute__((target("ssse3,popcnt")))

// The parts of 16 bytes that every set test of them shares.
struct ByteBlock {
  __m128i bytes;
  __m128i lowNibbles;
  __m128i highBit;  // 1 << (high nibble & 7)
  __m128i upper;    // 0xff where the byte is 128 or more
};

KROV_BLOCK_TARGET inline ByteBlock LoadBlock(const unsigned char* p) {
  const __m128i nibble = _mm_set1_epi8(0x0f);
  const __m128i bitOf = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  ByteBlock block;
  block.bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  block.lowNibbles = _mm_and_si128(block.bytes, nibble);
  block.highBit = _mm_shuffle_epi8(bitOf, _mm_and_si128(_mm_srli_epi16(block.bytes, 4), nibble));
  block.upper = _mm_cmplt_epi8(block.bytes, _mm_setzero_si128());
  return block;
}

// 0xff in each byte of the block that is in the set, 0 elsewhere.
KROV_BLOCK_TARGET inline __m128i InSet(const ByteBlock& block, const ByteSet& set) {
  const __m128i lowRow =
      _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(set.low)), block.lowNibbles);
  const __m128i highRow = _mm_shuffle_epi8(
      _mm_load_si128(reinterpret_cast<const __m128i*>(set.high)), block.lowNibbles);
  const __m128i row =
      _mm_or_si128(_mm_andnot_si128(block.upper, lowRow), _mm_and_si128(block.upper, highRow));
  return _mm_cmpeq_epi8(_mm_and_si128(row, block.highBit), block.highBit);
}

KROV_BLOCK_TARGET inline uint32_t MaskOf(__m128i bytes) {
  return static_cast<uint32_t>(_mm_movemask_epi8(bytes));
}

// For each 8-bit choice, the positions of its chosen bytes, in order.
struct PackTable {
  uint8_t index[256][8];
  PackTable() {
    for (int mask = 0; mask < 256; ++mask) {
      int k = 0;
      for (int i = 0; i < 8; ++i) {
        if ((mask >> i) & 1) index[mask][k++] = static_cast<uint8_t>(i);
      }
      while (k < 8) index[mask][k++] = 0x80;  // shuffles in a zero
    }
  }
};
extern const PackTable kPackTable;

// Writes the bytes of `bytes` whose bit is set in `chosen` (16 bits) to
// `out`, in order, and returns how many. Writes up to 16 bytes at `out`
// whatever it chooses.
KROV_BLOCK_TARGET inline int PackChosen(__m128i bytes, uint32_t chosen, char* out) {
  uint64_t low, high;
  __builtin_memcpy(&low, kPackTable.index[chosen & 0xff], 8);
  __builtin_memcpy(&high, kPackTable.index[chosen >> 8], 8);
  const __m128i shuffle = _mm_set_epi64x(static_cast<int64_t>(high + 0x0808080808080808u),
                                         static_cast<int64_t>(low));
  const __m128i packed = _mm_shuffle_epi8(bytes, shuffle);
  const int lowCount = __builtin_popcount(chosen & 0xff);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + lowCount), _mm_unpackhi_epi64(packed, packed));
  return lowCount + __builtin_popcount(chosen >> 8);
}

#endif

}  // namespace krov
