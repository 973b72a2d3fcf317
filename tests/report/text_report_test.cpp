/*
 * Checks what the text report writes for a data set in the compiler, brief, normal, verbose and
 * full styles. Helpers build the places and data sets by hand, and the fixture hands them to one
 * writer and captures the bytes it prints. The writer carries the data set number and the count of
 * printed places from call to call, on which the tests of numbering and of the limit depend.
 * Styles with excerpts take the text from scratch files at a place's byte offset; the others are
 * tested with paths that need not exist.
 */
#include "report/text_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "report/report_state.h"
#include "report_test_support.h"
#include "search/search_results.h"

namespace krov {
namespace {

// Nothing checks line and offset against a file, so a test that expects an excerpt must keep the
// offset and the file's content in step itself. The group is the number that the full style prints
// after "Data set #".
Fingerprint Place(int32_t fileIndex, int32_t unitIndex, int32_t line, int32_t lineCount,
                  int32_t chars, int64_t offset, uint8_t group = 1) {
  Fingerprint place;
  place.fileIndex = fileIndex;
  place.unitIndex = unitIndex;
  place.line = line;
  place.lineCount = lineCount;
  place.chars = chars;
  place.offset = offset;
  place.group = group;
  return place;
}

// `places` must not be empty, since front() is read first. A later place becomes the
// representative only if it is strictly longer, so the first of several equally long ones stays.
// The places keep the order in which they are given.
DataSet MakeDataSet(const std::vector<Fingerprint>& places) {
  DataSet dataSet;
  dataSet.representative = places.front();
  for (const Fingerprint& place : places) {
    dataSet.places.push_back(place);
    dataSet.totalChars += place.chars;
    if (place.chars > dataSet.representative.chars) dataSet.representative = place;
  }
  return dataSet;
}

// The data set of the report's worked example: a.cpp from line 12 and 40,
// b.cpp from line 5; the representative is the third place.
DataSet ExampleDataSet() {
  // The total is 250 + 250 + 262 = 762 characters. The place in b.cpp stands between the two of
  // a.cpp, which tells a style that keeps the stored order from one that groups by file.
  return MakeDataSet({Place(0, 10, 12, 8, 250, 456), Place(1, 4, 5, 8, 250, 120),
                      Place(0, 35, 40, 9, 262, 1500)});
}

int CountOf(const std::string& text, const std::string& what) {
  int count = 0;
  // The search goes on one byte after the start of a match, so overlapping matches would be
  // counted too. The texts searched for here cannot overlap themselves.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

class DataSetReportTest : public testing::Test {
 protected:
  // The order of these calls gives each file its index, to which the fileIndex of a place refers.
  void AddFile(const std::string& path) {
    FileRecord file;
    file.path = path;
    results.files.push_back(file);
  }

  // The data set as the writer of the settings' style writes it. One writer
  // serves every data set until Restart, as in a run, and is made with the
  // settings as they are at its first data set.
  std::string Report(DataSet& dataSet) {
    if (!writer) writer = MakeTextReportWriter(settings, results);
    return CaptureReport([&] { writer->dataSet(dataSet); });
  }
  // What the writer carried from one data set to the next.
  const ReportState& Progress() const { return writer->progress(); }
  // The next Report makes a new writer, whose numbering and count start afresh. Until then there
  // is no writer, so Progress must not be called in between.
  void Restart() { writer.reset(); }

  // a.cpp and b.cpp on disk, holding the example's places at its offsets.
  void WriteExampleFiles() {
    const std::string aFirst =
        "int sum(int a, int b)\n{\n    int s = a + b;\n    return s;\n"
        "}\nint twice(int a)\n{\n    return sum(a, a);\n";
    const std::string aSecond =
        "void fill(int* v, int n)\n{\n    for (int i = 0; i < n; ++i) {\n"
        "        v[i] = twice(i);\n    }\n    if (n > 0)\n        v[0] = 1;\n"
        "    print(v, n);\n}\n";
    // This text has CR LF where a.cpp has LF alone, so the excerpts also show that the line ends
    // of the source are kept.
    const std::string bPlace =
        "int sum(int x, int y)\r\n{\r\n    int s = x + y;\r\n    return s;\r\n"
        "}\r\nint twice(int x)\r\n{\r\n    return sum(x, x);\r\n";
    std::string a = std::string(455, '/') + "\n" + aFirst;
    // The filler is sized so that the second text starts at byte 1500, whatever the length of the
    // first. What comes before must stay under 1500 bytes, or the unsigned difference wraps
    // around.
    a += std::string(1500 - a.size() - 1, '/') + "\n" + aSecond;
    // 119 slashes and a line feed put the text at byte 120.
    const std::string b = std::string(119, '/') + "\n" + bPlace + "}\r\n";
    AddFile(folder.write("a.cpp", a));
    AddFile(folder.write("b.cpp", b));
  }

  Settings settings;
  SearchResults results;
  // Declared after the settings and results it is made from, so that it is destroyed before them.
  std::unique_ptr<TextReport> writer;
  ScratchFolder folder;
};

TEST_F(DataSetReportTest, CompilerStyleExample) {
  AddFile("C:\\src\\a.cpp");
  AddFile("C:\\src\\b.cpp");
  ApplyPreset(settings, ReportType::CompilerStyle);
  DataSet dataSet = ExampleDataSet();
  // The end line is line + lineCount - 1, here 12 + 8 - 1 = 19 and 40 + 9 - 1 = 48. This style
  // counts occurrences from 0 and keeps the stored order, so b.cpp comes between the two places of
  // a.cpp.
  EXPECT_EQ(Report(dataSet),
            "C:\\src\\a.cpp(12): begin fragment 0001, occurence 0, 8 line(s)/paragraph(s)\r\n"
            "C:\\src\\a.cpp(19): end   fragment 0001, occurence 0, 8 line(s)/paragraph(s)\r\n"
            "C:\\src\\b.cpp(5): begin fragment 0001, occurence 1, 8 line(s)/paragraph(s)\r\n"
            "C:\\src\\b.cpp(12): end   fragment 0001, occurence 1, 8 line(s)/paragraph(s)\r\n"
            "C:\\src\\a.cpp(40): begin fragment 0001, occurence 2, 9 line(s)/paragraph(s)\r\n"
            "C:\\src\\a.cpp(48): end   fragment 0001, occurence 2, 9 line(s)/paragraph(s)\r\n");
  // The next data set follows with no empty line, numbered 2; a place of
  // one line begins and ends on the same line.
  DataSet second = MakeDataSet({Place(1, 0, 3, 1, 9, 0)});
  EXPECT_EQ(Report(second),
            "C:\\src\\b.cpp(3): begin fragment 0002, occurence 0, 1 line(s)/paragraph(s)\r\n"
            "C:\\src\\b.cpp(3): end   fragment 0002, occurence 0, 1 line(s)/paragraph(s)\r\n");
}

TEST_F(DataSetReportTest, BriefStyleExampleIsOneListAndAnEmptyLine) {
  AddFile("C:\\src\\a.cpp");
  AddFile("C:\\src\\b.cpp");
  ApplyPreset(settings, ReportType::Brief);
  DataSet dataSet = ExampleDataSet();
  // Here the places are grouped by file, so 12 and 40 share one line.
  EXPECT_EQ(Report(dataSet),
            "3 fragments up to 262 matching characters (762 characters total):\r\n"
            "C:\\src\\a.cpp, line(s)/paragraph(s) 12, 40\r\n"
            "C:\\src\\b.cpp, line(s)/paragraph(s) 5\r\n"
            "\r\n");
  // With no excerpt and no fragment number printed, both counters stay at 0.
  EXPECT_EQ(Progress().printedItems, 0);
  EXPECT_EQ(Progress().dataSetNumber, 0);
}

TEST_F(DataSetReportTest, NormalStyleExampleShowsTheRepresentativeExcerpt) {
  WriteExampleFiles();
  const std::string& a = results.files[0].path;
  const std::string& b = results.files[1].path;
  // The excerpt is that of the third place, the longest, at offset 1500. Its 9 lines are within 2
  // * 4 + 2 = 10, so none are skipped.
  const std::string expected =
      "3 fragments up to 262 matching characters (762 characters total):\r\n" + a +
      ", line(s)/paragraph(s) 12, 40\r\n" + b +
      ", line(s)/paragraph(s) 5\r\n"
      "0001 void fill(int* v, int n)\n"
      "0002 {\n"
      "0003     for (int i = 0; i < n; ++i) {\n"
      "0004         v[i] = twice(i);\n"
      "0005     }\n"
      "0006     if (n > 0)\n"
      "0007         v[0] = 1;\n"
      "0008     print(v, n);\n"
      "0009 }\n"
      "\r\n";
  // Verbose writes the same section, and so does a style no option selects.
  for (const ReportType type : {ReportType::Normal, ReportType::Verbose, ReportType{7}}) {
    SCOPED_TRACE(static_cast<int>(type));
    // Without this the writer made for the previous type would be used again, with its count
    // already at 1.
    Restart();
    settings.reportType = type;
    settings.reportSourceLines = 4;
    // Report takes the data set by non-const reference, so each style gets a fresh one.
    DataSet dataSet = ExampleDataSet();
    EXPECT_EQ(Report(dataSet), expected);
    EXPECT_EQ(Progress().printedItems, 1);
  }
}

TEST_F(DataSetReportTest, FullStyleExampleWritesEveryPlaceWithItsExcerpt) {
  WriteExampleFiles();
  const std::string& a = results.files[0].path;
  const std::string& b = results.files[1].path;
  ApplyPreset(settings, ReportType::Full);
  DataSet dataSet = ExampleDataSet();
  // This style counts occurrences from 1 and gives each place its own header and excerpt, in the
  // stored order. The offset appears twice, in decimal and in hex: 456 is 1c8.
  EXPECT_EQ(Report(dataSet),
            "Fragment 0001, occurence 1, 250 matching characters, 8 line(s)/paragraph(s), "
            "from 12\r\n"
            "Data set #1, file offset 456 (hex 1c8), file: " + a + "\r\n"
            "0001 int sum(int a, int b)\n0002 {\n0003     int s = a + b;\n0004     return s;\n"
            "0005 }\n0006 int twice(int a)\n0007 {\n0008     return sum(a, a);\n"
            "\r\n"
            "Fragment 0001, occurence 2, 250 matching characters, 8 line(s)/paragraph(s), "
            "from 5\r\n"
            "Data set #1, file offset 120 (hex 78), file: " + b + "\r\n"
            "0001 int sum(int x, int y)\r\n0002 {\r\n0003     int s = x + y;\r\n"
            "0004     return s;\r\n0005 }\r\n0006 int twice(int x)\r\n0007 {\r\n"
            "0008     return sum(x, x);\r\n"
            "\r\n"
            "Fragment 0001, occurence 3, 262 matching characters, 9 line(s)/paragraph(s), "
            "from 40\r\n"
            "Data set #1, file offset 1500 (hex 5dc), file: " + a + "\r\n"
            "0001 void fill(int* v, int n)\n0002 {\n0003     for (int i = 0; i < n; ++i) {\n"
            "0004         v[i] = twice(i);\n0005     }\n0006     if (n > 0)\n"
            "0007         v[0] = 1;\n0008     print(v, n);\n0009 }\n"
            "\r\n");
  EXPECT_EQ(Progress().printedItems, 3);
  // The data set's number leads each block; the place's group follows "#".
  DataSet second = MakeDataSet({Place(0, 1, 13, 1, 9, 478, 0)});
  EXPECT_EQ(Report(second),
            "Fragment 0002, occurence 1, 9 matching characters, 1 line(s)/paragraph(s), "
            "from 13\r\n"
            "Data set #0, file offset 478 (hex 1de), file: " + a + "\r\n"
            "0001 {\n\r\n");
}

// A place past 4 GiB shows its whole offset and its text. The file is
// sparse: a hole, then the text, so the test writes a few bytes only.
TEST_F(DataSetReportTest, PlacesBeyond4GiBShowTheirOffsetAndText) {
  // The shift needs a 64-bit operand, as 5 GiB does not fit into 32 bits. Cut to 32 bits, the
  // offset 5368709126 would show as 1073741830.
  const int64_t offset = (int64_t{5} << 30) + 6;
  const std::string path = folder.path("huge.c");
  {
    std::ofstream out(path, std::ios::binary);
    // "junk;" and its line feed fill the six bytes before the place, so the text starts exactly at
    // `offset`. The end of this block closes the file before the report reads it.
    out.seekp(offset - 6);
    out << "junk;\nint copied(void) {\n  return 1;\n}\n";
  }
  AddFile(path);
  ApplyPreset(settings, ReportType::Full);
  DataSet dataSet = MakeDataSet({Place(0, 1, 2, 3, 30, offset)});
  EXPECT_EQ(Report(dataSet),
            "Fragment 0001, occurence 1, 30 matching characters, 3 line(s)/paragraph(s), "
            "from 2\r\n"
            "Data set #1, file offset 5368709126 (hex 140000006), file: " + path + "\r\n"
            "0001 int copied(void) {\n0002   return 1;\n0003 }\n\r\n");
}

TEST_F(DataSetReportTest, PlaceListCutsAFullLineOncePerFile) {
  ApplyPreset(settings, ReportType::Brief);
  // Another number is added as long as the line shows fewer than 68 characters. This text has 57,
  // and with the 11 of /src/ab.cpp that makes 68, so the list stops. A path one shorter gives 67
  // and takes 1006 as well. The path of 45 characters is at 72 after its first number.
  const std::string numbers = ", line(s)/paragraph(s) 1000, 1001, 1002, 1003, 1004, 1005";
  const struct {
    const char* name;
    std::string path;  // its length decides where the first line fills up
    bool showAll;
    std::string firstFile;
  } cases[] = {
      {"68 visible characters: full", "/src/ab.cpp", false, numbers + "..."},
      {"67 visible characters: one more fits", "/src/a.cpp", false, numbers + ", 1006..."},
      {"a long path leaves room for one number", "/" + std::string(44, 'p'), false,
       ", line(s)/paragraph(s) 1000..."},
      {"all places: continued on new lines", "/src/ab.cpp", true,
       numbers + "\r\n, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017"
                 "\r\n, 1018, 1019"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    results.files.clear();
    Restart();
    AddFile(c.path);
    AddFile("/src/z.cpp");
    // This has to be set before Report, which makes the new writer after the Restart above.
    settings.showAllMatchPlaces = c.showAll;
    std::vector<Fingerprint> places;
    // Stored out of order: the list is sorted by file, then by position.
    places.push_back(Place(1, 0, 7, 8, 100, 0));
    for (int32_t i = 19; i >= 0; --i) places.push_back(Place(0, 8 * i, 1000 + i, 8, 100, 0));
    DataSet dataSet = MakeDataSet(places);
    // On a continued line the break before it does not count: eleven numbers of 6 characters make
    // 66, so a twelfth is added, and at 72 the line is full.
    EXPECT_EQ(Report(dataSet),
              "21 fragments up to 100 matching characters (2100 characters total):\r\n" +
                  c.path + c.firstFile + "\r\n/src/z.cpp, line(s)/paragraph(s) 7\r\n\r\n");
  }
}

// Fills three data sets of 60 places each, all of one file that is gone.
std::vector<DataSet> LargeDataSets() {
  std::vector<DataSet> dataSets;
  for (int d = 0; d < 3; ++d) {
    std::vector<Fingerprint> places;
    for (int32_t i = 0; i < 60; ++i) places.push_back(Place(0, 8 * i, 1 + 10 * i, 8, 90, 0));
    dataSets.push_back(MakeDataSet(places));
  }
  return dataSets;
}

TEST_F(DataSetReportTest, CompilerStyleStopsAfter129Places) {
  AddFile(folder.path("gone.c"));
  ApplyPreset(settings, ReportType::CompilerStyle);
  std::vector<DataSet> dataSets = LargeDataSets();
  std::string report;
  for (DataSet& dataSet : dataSets) report += Report(dataSet);
  // A place takes two lines, its begin and its end. The first two data sets print 60 places each,
  // which leaves 9 for the third.
  EXPECT_EQ(CountOf(report, "\r\n"), 2 * 129);
  const std::string lastEnd = "(88): end   fragment 0003, occurence 8, 8 line(s)/paragraph(s)\r\n";
  ASSERT_GE(report.size(), lastEnd.size());
  EXPECT_EQ(report.substr(report.size() - lastEnd.size()), lastEnd);
  EXPECT_EQ(Progress().printedItems, 129);

  // Later data sets write nothing and are not numbered.
  DataSet late = LargeDataSets().front();
  EXPECT_EQ(Report(late), "");
  EXPECT_EQ(Progress().dataSetNumber, 3);
}

TEST_F(DataSetReportTest, FullStyleStopsAfter129PlacesWithTheirExcerpts) {
  AddFile(folder.path("gone.c"));
  ApplyPreset(settings, ReportType::Full);
  std::vector<DataSet> dataSets = LargeDataSets();
  std::string report;
  for (DataSet& dataSet : dataSets) report += Report(dataSet);
  // The file is missing, so each block is its header and an empty line, but the empty excerpts
  // count towards the limit all the same.
  EXPECT_EQ(CountOf(report, "Fragment "), 129);
  // The same place as the last one in compiler style, called 9 and not 8 because this style counts
  // from 1.
  const std::string lastBlock =
      "Fragment 0003, occurence 9, 90 matching characters, 8 line(s)/paragraph(s), from 81\r\n"
      "Data set #1, file offset 0 (hex 0), file: " + folder.path("gone.c") + "\r\n\r\n";
  ASSERT_GE(report.size(), lastBlock.size());
  EXPECT_EQ(report.substr(report.size() - lastBlock.size()), lastBlock);
  EXPECT_EQ(Progress().printedItems, 129);

  DataSet late = LargeDataSets().front();
  EXPECT_EQ(Report(late), "");
  EXPECT_EQ(Progress().dataSetNumber, 3);
}

}  // namespace
}  // namespace krov
