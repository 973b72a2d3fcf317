/*
 * Checks what turns arbitrary bytes into valid JSON and URI text: UTF-8 mending, Base64,
 * percent-encoding, and the keys made of two numbers. WriteTextMember joins the first two. It
 * writes the mended text, and for invalid input adds a second member with the original bytes in
 * Base64, so that a reader can get them back.
 */
#include "report/json_output.h"

#include <gtest/gtest.h>

#include <string>

#include "report/sarif_report.h"
#include "report_test_support.h"

namespace krov {
namespace {

// Each byte outside a valid sequence becomes one U+FFFD, the bytes EF BF BD, so the three bytes of
// a surrogate give three of them. Valid text comes back unchanged.
TEST(JsonOutputTest, Utf8IsCheckedAndMendedByteByByte) {
  const struct {
    std::string bytes;
    bool valid;
    std::string mended;
  } cases[] = {
      {"plain.c", true, "plain.c"},
      {"", true, ""},
      {"caf\xC3\xA9", true, "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},            // U+1F600
      {"\xFF\xFE.c", false, "\xEF\xBF\xBD\xEF\xBF\xBD.c"},       // never in UTF-8
      {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},           // overlong '/'
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", false,
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},       // above U+10FFFF
      {"a\xC3", false, "a\xEF\xBF\xBD"},                         // cut short at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    EXPECT_EQ(ToValidUtf8(c.bytes), c.mended);
  }
}

TEST(JsonOutputTest, Base64AndUriPaths) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  EXPECT_EQ(Base64("\xFF\xFE"), "//4=");
  // The slash stays, as it separates the parts of the path, while '%' itself becomes %25 so that
  // decoding gives back the same name.
  EXPECT_EQ(EncodeUriPath("src/a b#1%.c"), "src/a%20b%231%25.c");
  EXPECT_EQ(EncodeUriPath("\xFF\"\\~_-."), "%FF%22%5C~_-.");
}

// Control bytes, quotes, backslashes and invalid UTF-8 in a name still make
// valid JSON, with the exact bytes beside the text.
TEST(JsonOutputTest, TextMembersEscapeAndKeepTheBytes) {
  const std::string written = CaptureReport([] {
    ReportOutputStream stream;
    JsonWriter writer(stream);
    writer.StartObject();
    WriteTextMember(writer, "path", std::string("a\"b\\c\x01\t\n.c", 10));
    // The bytes FF 2E 63 are "/y5j" in Base64. The member before is valid UTF-8 in spite of its
    // control bytes, so it gets no "pathBytes".
    WriteTextMember(writer, "of", "\xFF.c");
    writer.EndObject();
    stream.Flush();
  });
  EXPECT_EQ(written,
            "{\"path\":\"a\\\"b\\\\c\\u0001\\t\\n.c\","
            "\"of\":\"\xEF\xBF\xBD.c\",\"ofBytes\":\"/y5j\"}");
}

// A key is 24 lowercase hex digits, 8 for the crc and 16 for the check. The rejected ones are
// empty, a digit short, a digit too long, in upper case, and ending in a letter that is no hex
// digit.
TEST(JsonOutputTest, TextKeyReadsBackWhatItWrote) {
  uint32_t crc = 0;
  uint64_t check = 0;
  ASSERT_TRUE(ParseTextKey(TextKey(0xDEADBEEFu, 0x0123456789ABCDEFull), &crc, &check));
  EXPECT_EQ(crc, 0xDEADBEEFu);
  EXPECT_EQ(check, 0x0123456789ABCDEFull);
  for (const char* bad : {"", "deadbeef0123456789abcde", "deadbeef0123456789abcdeff",
                          "DEADBEEF0123456789ABCDEF", "deadbeef0123456789abcdeg"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseTextKey(bad, &crc, &check));
  }
}

}  // namespace
}  // namespace krov
