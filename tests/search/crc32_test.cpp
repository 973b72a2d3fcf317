#include "search/crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "search/check_hash.h"

namespace krov {
namespace {

TEST(Crc32Test, CheckValueAndChaining) {
  const std::string text = "123456789";
  EXPECT_EQ(Crc32(0, text.data(), text.size()), 0xCBF43926u);
  EXPECT_EQ(Crc32(0, "", 0), 0u);
  // Every split, so that both the eight-byte loop and the byte loop continue
  // a value they did not start.
  const std::string longer = "The quick brown fox jumps over the lazy dog, twice over.";
  const uint32_t whole = Crc32(0, longer.data(), longer.size());
  EXPECT_EQ(whole, Crc32(Crc32(0, "The quick brown fox jumps over the lazy dog", 43),
                         ", twice over.", 13));
  for (size_t cut = 0; cut <= longer.size(); ++cut) {
    SCOPED_TRACE(cut);
    const uint32_t head = Crc32(0, longer.data(), cut);
    const uint32_t tail = Crc32(0, longer.data() + cut, longer.size() - cut);
    EXPECT_EQ(Crc32(head, longer.data() + cut, longer.size() - cut), whole);
    EXPECT_EQ(Crc32Combine(head, tail, longer.size() - cut), whole);
  }
}

TEST(Crc32Test, PowersAndInversesAgreeBeyondTheTable) {
  // Lengths inside and outside the power tables, where the powers are
  // built from squares instead.
  const std::string zeros(10000, '\0');
  for (uint64_t n : {0u, 1u, 7u, 3201u, 4095u, 4096u, 4097u, 9999u}) {
    SCOPED_TRACE(n);
    const uint32_t crc = Crc32(0, "abc", 3);
    // Moving a CRC past n zero bytes of raw register is what the factor does.
    EXPECT_EQ(Crc32Combine(crc, Crc32(0, zeros.data(), n), n),
              Crc32(crc, zeros.data(), n));
    EXPECT_EQ(Crc32Multiply(Crc32BytePower(n), Crc32InverseBytePower(n)), kCrcOne);
    EXPECT_EQ(CheckMultiply(CheckBytePower(n), CheckInverseBytePower(n)), 1u);
    EXPECT_EQ(CheckCombine(CheckHash(0, "abc", 3), CheckHash(0, zeros.data(), n), n),
              CheckHash(CheckHash(0, "abc", 3), zeros.data(), n));
  }
}

TEST(Crc32Test, ProductsAgreeWithShiftAndAdd) {
  // Multiplication of reflected polynomials one bit at a time, as zlib does.
  auto slowProduct = [](uint32_t a, uint32_t b) {
    uint32_t product = 0;
    for (uint32_t bit = kCrcOne; bit != 0; bit >>= 1) {
      if (a & bit) product ^= b;
      b = (b & 1u) ? (b >> 1) ^ 0xEDB88320u : b >> 1;
    }
    return product;
  };
  std::mt19937 random(3);
  for (int i = 0; i < 2000; ++i) {
    const uint32_t a = i < 32 ? (1u << i) : static_cast<uint32_t>(random());
    const uint32_t b = i % 7 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
    SCOPED_TRACE(testing::Message() << std::hex << a << " " << b);
    ASSERT_EQ(Crc32Multiply(a, b), slowProduct(a, b));
    ASSERT_EQ(Crc32MultiplyPortable(a, b), slowProduct(a, b));
  }
}

// The check value is the polynomial of the bytes (each + 1) in base B,
// whichever way a text is cut into blocks of eight and a tail.
TEST(CheckHashTest, EqualsThePolynomialByteByByte) {
  const char zeros[2] = {0, 0};
  const uint64_t base = CheckSubtract(CheckHash(0, zeros, 2), 1);  // H of two zero bytes is B + 1
  std::string text;
  for (int i = 0; i < 40; ++i) text.push_back(static_cast<char>(i * 37 + 200));
  for (const uint64_t start : {uint64_t{0}, uint64_t{123456789}}) {
    uint64_t expected = start;
    for (size_t n = 0; n <= text.size(); ++n) {
      SCOPED_TRACE(n);
      ASSERT_EQ(CheckHash(start, text.data(), n), expected);
      if (n < text.size()) {
        expected = CheckAdd(CheckMultiply(expected, base),
                            uint64_t{static_cast<unsigned char>(text[n])} + 1);
      }
    }
  }
}

TEST(CheckHashTest, ChainsAndTellsTextsApart) {
  const std::string text = "int main(void) { return 0; } /* a little longer */";
  const uint64_t whole = CheckHash(0, text.data(), text.size());
  EXPECT_LT(whole, kCheckModulus);
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    SCOPED_TRACE(cut);
    const uint64_t head = CheckHash(0, text.data(), cut);
    const uint64_t tail = CheckHash(0, text.data() + cut, text.size() - cut);
    EXPECT_EQ(CheckHash(head, text.data() + cut, text.size() - cut), whole);
    EXPECT_EQ(CheckCombine(head, tail, text.size() - cut), whole);
  }
  // Leading zero bytes, swapped bytes and a changed last byte all count.
  const struct {
    std::string a;
    std::string b;
  } pairs[] = {{std::string("\0a", 2), "a"}, {"ab", "ba"}, {"abcdefghij", "abcdefghik"},
               {"", std::string(1, '\0')}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.b);
    EXPECT_NE(FinishCheck(CheckHash(0, p.a.data(), p.a.size())),
              FinishCheck(CheckHash(0, p.b.data(), p.b.size())));
  }
}

}  // namespace
}  // namespace krov
