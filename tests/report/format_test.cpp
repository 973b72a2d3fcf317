/*
 * Checks the small text helpers of the reports one at a time: decimal, hexadecimal and four-digit
 * numbers, counted nouns, and the visible length of text with tags.
 */
#include "report/format.h"

#include <gtest/gtest.h>

#include <climits>

namespace krov {
namespace {

TEST(FormatTest, Numbers) {
  EXPECT_EQ(FormatNumber(0), "0");
  EXPECT_EQ(FormatNumber(-17), "-17");
  EXPECT_EQ(FormatNumber(INT32_MIN), "-2147483648");
  EXPECT_EQ(FormatHexNumber(456), "1c8");
  EXPECT_EQ(FormatHexNumber(0), "0");
  EXPECT_EQ(FormatHexNumber(255), "ff");
  EXPECT_EQ(FormatHexNumber(4096), "1000");
  // A negative 32-bit value prints as its two's complement bits, without a sign.
  EXPECT_EQ(FormatHexNumber(-1), "ffffffff");
}

// The last four characters are kept, so 12345 gives 2345. Zeros are put in front of the sign,
// hence 00-5.
TEST(FormatTest, FourDigitNumbers) {
  const struct {
    int32_t n;
    const char* text;
  } cases[] = {{0, "0000"}, {7, "0007"}, {9999, "9999"}, {10000, "0000"},
               {12345, "2345"}, {123456, "3456"}, {-5, "00-5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(FormatNumber4(c.n), c.text);
  }
}

TEST(FormatTest, CountsTakeThePluralUnlessOne) {
  EXPECT_EQ(FormatCount(1, "file"), "1 file");
  EXPECT_EQ(FormatCount(0, "file"), "0 files");
  EXPECT_EQ(FormatCount(2, "folder"), "2 folders");
  EXPECT_EQ(FormatCount(-1, "file"), "-1 files");
  EXPECT_EQ(FormatCount(1, "second"), "1 second");
  EXPECT_EQ(FormatCount(3, "similar fragment"), "3 similar fragments");
}

// The tag in "a<b>c" adds one to the two letters around it, which makes 3. After a '<' that is not
// closed nothing more is counted.
TEST(FormatTest, VisibleLengthSkipsTags) {
  EXPECT_EQ(VisibleLength(""), 0);
  EXPECT_EQ(VisibleLength("abc"), 3);
  EXPECT_EQ(VisibleLength("a<b>c"), 3);
  EXPECT_EQ(VisibleLength("a<bc"), 1);
  EXPECT_EQ(VisibleLength("C:/src/a.cpp, line(s)/paragraph(s) 12"), 37);
}

}  // namespace
}  // namespace krov
