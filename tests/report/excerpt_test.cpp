/*
 * Tests the way from source bytes to the excerpts of a text report. WrapLine cuts one line to a
 * width, BuildExcerpt reads a place of a file from a byte offset, numbers its lines and leaves out
 * the middle of a long place, and PrintExcerpt writes the result and counts it in a ReportState.
 * The files are written into a ScratchFolder, or only named there when the test wants them
 * missing. Expected texts spell out CR and LF, because a line keeps the line end it has in its
 * file.
 */
#include "report/excerpt.h"

#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"
#include "report/place_path.h"
#include "report/report_state.h"
#include "report/report_writer.h"
#include "report_test_support.h"
#include "search/search_results.h"

namespace krov {
namespace {

// Seven bytes: CR LF, then five blanks, as wide as "0001 ", so a continued piece lines up under
// the text above it. At width 78 this leaves 78 - 7 = 71 bytes for a piece, the limit on which the
// cases below turn.
constexpr std::string_view kPrefix = "\r\n     ";

// "line 01\n" to "line <count>\n".
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "line ";
    if (i < 10) text += '0';
    text += std::to_string(i) + "\n";
  }
  return text;
}

// Text over 71 bytes is cut at a blank, or after 16 bytes if no blank lies beyond that point, and
// the rest is cut by the same rule. Of 100 t's, 16 go first and leave 84, 16 more leave 68, and 68
// fits. The line end counts too: 69 characters and CR LF make 71 and stay whole.
TEST(WrapLineTest, CutsAtBlanksAndLongTokens) {
  const std::string x70(70, 'x');
  const std::string a60(60, 'a');
  const std::string b20(20, 'b');
  const std::string t100(100, 't');
  // Where char is signed this byte is negative, and a plain comparison such as <= ' ' would take
  // it for a blank.
  const std::string high80(80, '\xe9');
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"empty", "", ""},
      {"short line", "int x;\r\n", "int x;\r\n"},
      {"71 bytes with its line end stay whole", std::string(69, 'x') + "\r\n",
       std::string(69, 'x') + "\r\n"},
      {"70 characters and CR LF are cut after the CR", x70 + "\r\n",
       x70 + "\r" + std::string(kPrefix) + "\n"},
      {"the blank stays with the piece before the cut", a60 + " " + b20,
       a60 + " " + std::string(kPrefix) + b20},
      {"a blank at the cut starts the next piece", std::string(71, 'c') + " dd",
       std::string(71, 'c') + std::string(kPrefix) + " dd"},
      {"a long token is cut after 16 characters, again and again", t100,
       std::string(16, 't') + std::string(kPrefix) + std::string(16, 't') +
           std::string(kPrefix) + std::string(68, 't')},
      {"a blank before position 16 does not help", "ab " + t100,
       "ab " + std::string(13, 't') + std::string(kPrefix) + std::string(16, 't') +
           std::string(kPrefix) + std::string(71, 't')},
      {"a tab is a blank", std::string(30, 'x') + "\t" + std::string(50, 'y'),
       std::string(30, 'x') + "\t" + std::string(kPrefix) + std::string(50, 'y')},
      {"bytes of 128 and above are not blanks", high80,
       std::string(16, '\xe9') + std::string(kPrefix) + std::string(64, '\xe9')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrapLine(c.text, 78, kPrefix), c.expected);
  }
}

TEST(WrapLineTest, SurvivesWidthsNarrowerThanThePrefix) {
  // No option sets the width, but a narrow one must still end.
  EXPECT_EQ(WrapLine("abc", 7, "--"), "abc");
  // The room is 3 - 2 = 1 byte, yet a cut takes 16, so the text left shrinks with each cut. The
  // last 4 bytes exceed the room but are fewer than 16, so they stay whole.
  EXPECT_EQ(WrapLine(std::string(20, 'z'), 3, "--"), std::string(16, 'z') + "--zzzz");
}

// With k lines wanted at each end, a place of up to 2k + 2 lines is shown whole, so a notice
// stands for three lines at least. For k = 4, 11 lines give four, a notice for 11 - 8 = 3, and
// four more numbered from 0008. No lines, or a k of zero or less, give an empty string.
TEST(BuildExcerptTest, ShortensLongPlacesInTheMiddle) {
  ScratchFolder folder;
  const std::string path = folder.write("lines.txt", NumberedLines(20));
  const struct {
    int32_t lineCount;
    int32_t k;
    const char* expected;
  } cases[] = {
      {1, 4, "0001 line 01\n"},
      {10, 4,  // 2k + 2: shown whole
       "0001 line 01\n0002 line 02\n0003 line 03\n0004 line 04\n0005 line 05\n"
       "0006 line 06\n0007 line 07\n0008 line 08\n0009 line 09\n0010 line 10\n"},
      {11, 4,  // 2k + 3: the least that is shortened
       "0001 line 01\n0002 line 02\n0003 line 03\n0004 line 04\n"
       "...3 lines skipped...\r\n"
       "0008 line 08\n0009 line 09\n0010 line 10\n0011 line 11\n"},
      {4, 1, "0001 line 01\n0002 line 02\n0003 line 03\n0004 line 04\n"},
      {20, 1, "0001 line 01\n...18 lines skipped...\r\n0020 line 20\n"},
      {20, 999, nullptr},  // whole, checked below
      {0, 4, ""},
      {5, 0, ""},
      {5, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "lineCount " << c.lineCount << ", k " << c.k);
    const std::string excerpt = BuildExcerpt(path, 0, c.lineCount, c.k, 78);
    // A null text marks the case that is checked by its parts: with k = 999 up to 2000 lines are
    // shown whole, so all 20 appear without a notice.
    if (c.expected != nullptr) {
      EXPECT_EQ(excerpt, c.expected);
    } else {
      EXPECT_EQ(excerpt.find("skipped"), std::string::npos);
      EXPECT_NE(excerpt.find("0020 line 20\n"), std::string::npos);
    }
  }
}

TEST(BuildExcerptTest, TwelveLinesWithFourAtEachEnd) {
  ScratchFolder folder;
  const std::string path = folder.write(
      "sum.c",
      "// before\r\n"
      "int sum(int a, int b)\r\n{\r\n    int s = a + b;\r\n    return s;\r\n"
      "    a = 0;\r\n    b = 0;\r\n    c = 0;\r\n    d = 0;\r\n"
      "    x = 1;\r\n    y = 2;\r\n    z = 3;\r\n}\r\n"
      "// after\r\n");
  // Offset 11 is the length of "// before" with its CR LF, so 0001 is the first line of the place,
  // not of the file. Of the 12 lines four stay at each end, 12 - 8 = 4 are skipped, and the
  // numbers go on at 0009.
  EXPECT_EQ(BuildExcerpt(path, 11, 12, 4, 78),
            "0001 int sum(int a, int b)\r\n"
            "0002 {\r\n"
            "0003     int s = a + b;\r\n"
            "0004     return s;\r\n"
            "...4 lines skipped...\r\n"
            "0009     x = 1;\r\n"
            "0010     y = 2;\r\n"
            "0011     z = 3;\r\n"
            "0012 }\r\n");
}

TEST(BuildExcerptTest, ReadsAtMost3189BytesAsOneLine) {
  ScratchFolder folder;
  // With its line feed this line has 3290 bytes, so it is read as two pieces. The width of 100000
  // used below keeps wrapping out of the result.
  const std::string longLine = std::string(3189, 'a') + std::string(100, 'b') + "\n";
  const std::string path = folder.write("long.txt", longLine + "next\n");
  // The pieces after the first count against the place's lines, and each
  // piece starts on a line of its own.
  EXPECT_EQ(BuildExcerpt(path, 0, 2, 4, 100000),
            "0001 " + std::string(3189, 'a') + "\r\n0002 " + std::string(100, 'b') + "\n");
  EXPECT_EQ(BuildExcerpt(path, 0, 3, 4, 100000),
            "0001 " + std::string(3189, 'a') + "\r\n0002 " + std::string(100, 'b') + "\n" +
                "0003 next\n");
  // A piece that ends the excerpt gets its line end from the caller.
  EXPECT_EQ(BuildExcerpt(path, 0, 1, 4, 100000), "0001 " + std::string(3189, 'a'));
  // A piece before the skipped lines' notice: the notice has its own line.
  const std::string path3 = folder.write(
      "skip.txt", std::string(4000, 'd') + "\n1\n2\n3\n4\n5\n6\n7\n");
  EXPECT_EQ(BuildExcerpt(path3, 0, 8, 1, 100000),
            "0001 " + std::string(3189, 'd') + "\r\n...6 lines skipped...\r\n0008 6\n");
  // Exactly 3189 bytes with the line feed are still one line.
  const std::string path2 = folder.write("edge.txt", std::string(3188, 'c') + "\nnext\n");
  EXPECT_EQ(BuildExcerpt(path2, 0, 2, 4, 100000),
            "0001 " + std::string(3188, 'c') + "\n0002 next\n");
}

TEST(BuildExcerptTest, WrapsEachLineToTheWidth) {
  ScratchFolder folder;
  const std::string x70(70, 'x');
  const std::string path = folder.write("wide.txt", x70 + "\r\nshort\r\n");
  // With CR LF the line has 72 bytes, one more than the room of 71, so only its LF moves to the
  // next row. That row starts with the prefix's blanks and takes no number. The leading "0001 "
  // does not count against the room.
  EXPECT_EQ(BuildExcerpt(path, 0, 2, 4, 78),
            "0001 " + x70 + "\r\r\n     \n0002 short\r\n");
}

TEST(BuildExcerptTest, FilesThatChangedOrVanishedGiveWhatIsLeft) {
  ScratchFolder folder;
  const std::string path = folder.write("lines.txt", NumberedLines(6));
  const std::string lastLineOpen = folder.write("open.txt", "one\ntwo");
  const struct {
    const char* name;
    std::string path;
    int32_t offset;
    int32_t lineCount;
    const char* expected;
  } cases[] = {
      {"from an offset inside the file", path, 16, 2, "0001 line 03\n0002 line 04\n"},
      {"shorter than the place, k-th line reached: the marker, no more", path, 0, 12,
       "0001 line 01\n0002 line 02\n0003 line 03\n0004 line 04\n...4 lines skipped...\r\n"},
      {"shorter than the place, k-th line not reached", path, 32, 12,
       "0001 line 05\n0002 line 06\n"},
      {"shorter than a place shown whole", path, 40, 8, "0001 line 06\n"},
      {"the last line keeps its missing line end", lastLineOpen, 0, 5, "0001 one\n0002 two"},
      {"an offset past the end", path, 4000, 3, ""},
      {"a negative offset", path, -1, 3, ""},
      {"a file that is gone", folder.path("gone.txt"), 0, 3, ""},
      {"a folder is not a file", folder.path(""), 0, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildExcerpt(c.path, c.offset, c.lineCount, 4, 78), c.expected);
  }
}

// The state lives as long as one test, so a second Print sees the count left by the first, while
// the next test starts with a new fixture.
class PrintExcerptTest : public testing::Test {
 protected:
  Fingerprint Place(int32_t fileIndex, int32_t offset, int32_t lineCount) {
    Fingerprint place;
    place.fileIndex = fileIndex;
    place.offset = offset;
    place.line = 1;
    place.lineCount = lineCount;
    return place;
  }

  // The excerpt of the place as the text report prints it.
  std::string Print(const Fingerprint& place) {
    return CaptureReport(
        [&] { PrintExcerpt(state, settings, PlacePath(results, place), place); });
  }

  Settings settings;
  SearchResults results;
  // The limit is taken from default Settings, not from the member above, so what a test changes in
  // `settings` leaves the limit alone.
  ReportState state{ReportLimit(Settings())};
  ScratchFolder folder;
};

TEST_F(PrintExcerptTest, PrintsTheExcerptAndAnEmptyLineAndCountsIt) {
  FileRecord file;
  file.path = folder.write("a.c", "int a;\r\nint b;\r\n");
  results.files.push_back(file);
  settings.reportSourceLines = 4;
  EXPECT_EQ(Print(Place(0, 0, 2)), "0001 int a;\r\n0002 int b;\r\n\r\n");
  EXPECT_EQ(state.printedItems, 1);
}

TEST_F(PrintExcerptTest, AnEmptyExcerptStillPrintsAnEmptyLineAndCounts) {
  FileRecord gone;
  // path() only forms a name and creates nothing, so there is no file to read.
  gone.path = folder.path("deleted.c");
  results.files.push_back(gone);
  EXPECT_EQ(Print(Place(0, 0, 2)), "\r\n");
  // A place whose file is not in the table is reported the same way.
  EXPECT_EQ(Print(Place(7, 0, 2)), "\r\n");
  EXPECT_EQ(state.printedItems, 2);
}

TEST_F(PrintExcerptTest, StopsOnceMoreThanTheLimitWerePrinted) {
  FileRecord gone;
  gone.path = folder.path("deleted.c");
  results.files.push_back(gone);
  state.printedItems = 128;  // 128 came before: this one is still written
  EXPECT_EQ(Print(Place(0, 0, 2)), "\r\n");
  EXPECT_EQ(state.printedItems, 129);
  // The count is compared with the limit before printing: 128 lets one more through, 129 does not.
  // A refused call writes nothing, not even the empty line, and leaves the count as it is.
  EXPECT_EQ(Print(Place(0, 0, 2)), "");
  EXPECT_EQ(state.printedItems, 129);
}

}  // namespace
}  // namespace krov
