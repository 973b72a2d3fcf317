/*
 * Checks how much of a search counts as duplicated. Each case lists places by file, first line and
 * line count; Results turns them into file records and data sets, and MeasureDuplication reduces
 * these to duplicated lines and lines searched. A second test fills a Duplication by hand and
 * compares it with limits given in hundredths of a percent.
 */
#include "search/duplication.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "search/search_results.h"

namespace krov {
namespace {

struct PlaceSpec {
  int32_t file;
  int32_t line;
  int32_t lines;
};

struct Case {
  const char* what;
  std::vector<std::vector<PlaceSpec>> dataSets;
  int64_t duplicated;
  int64_t searched;
};

// Files of 40, 20 and 30 lines; the third is a base file (--base), the
// fourth (10 lines) could not be read.
SearchResults Results(const std::vector<std::vector<PlaceSpec>>& dataSets,
                      std::list<DataSet>& storage) {
  SearchResults results;
  const struct {
    int32_t lines;
    uint8_t group;
    bool processed;
  } files[] = {{40, 0, true}, {20, 1, true}, {30, kBaseGroup, true}, {10, 0, false}};
  for (const auto& given : files) {
    FileRecord file;
    file.lineCount = given.lines;
    file.group = given.group;
    file.processed = given.processed;
    results.files.push_back(file);
  }
  for (const std::vector<PlaceSpec>& places : dataSets) {
    // reportOrder keeps pointers to the data sets, so they live in a list, whose elements stay put
    // as it grows. The caller owns that list and must keep it alive as long as the results are
    // used.
    DataSet& dataSet = storage.emplace_back();
    for (const PlaceSpec& given : places) {
      Fingerprint place;
      place.fileIndex = given.file;
      place.line = given.line;
      place.lineCount = given.lines;
      place.group = results.files[static_cast<size_t>(given.file)].group;
      dataSet.places.push_back(place);
    }
    results.reportOrder.push_back(&dataSet);
  }
  return results;
}

TEST(DuplicationTest, LinesInReportedPlacesCountOnceOfTheLinesSearched) {
  // 60 lines searched: the base file and the unread file count in neither figure.
  const Case cases[] = {
      {"no data set", {}, 0, 60},
      {"two places of one data set", {{{0, 1, 10}, {1, 5, 8}}}, 18, 60},
      {"overlapping places of one file", {{{0, 1, 10}, {0, 6, 10}}}, 15, 60},
      {"places that touch", {{{0, 1, 10}, {0, 11, 10}}}, 20, 60},
      {"a place inside another", {{{0, 1, 20}, {0, 5, 3}}}, 20, 60},
      {"the same place in two data sets", {{{0, 3, 8}, {1, 1, 8}}, {{0, 3, 8}, {1, 9, 8}}}, 24, 60},
      {"apart in one file", {{{0, 1, 8}, {0, 31, 10}}}, 18, 60},
      {"every line", {{{0, 1, 40}, {1, 1, 20}}}, 60, 60},
      {"a place of one line", {{{0, 7, 1}, {1, 7, 1}}}, 2, 60},
  };
  for (const Case& c : cases) {
    std::list<DataSet> storage;
    const Duplication duplication = MeasureDuplication(Results(c.dataSets, storage));
    EXPECT_EQ(duplication.duplicatedLines, c.duplicated) << c.what;
    EXPECT_EQ(duplication.linesSearched, c.searched) << c.what;
    EXPECT_DOUBLE_EQ(duplication.share(), static_cast<double>(c.duplicated) / 60.0) << c.what;
  }
}

// The limits lie so close to the share that rounding would decide wrongly: 1 of 3 against 3333
// compares 10000 with 3 * 3333 = 9999 and is above, against 3334 it compares 10000 with 10002 and
// is not.
TEST(DuplicationTest, AboveALimitIsDecidedExactly) {
  const struct {
    int64_t duplicated, searched;
    int32_t hundredths;
    bool above;
  } cases[] = {
      {1, 3, 3333, true},    // 33.333...% is above 33.33%
      {1, 3, 3334, false},   // and within 33.34%, though both print as 33.3%
      {1, 2, 5000, false},   // exactly at the limit is within it
      {1, 2, 4999, true},
      {0, 10, 0, false},     // nothing duplicated is never above, not even 0%
      {1, 1000000, 0, true},
      {10, 10, 10000, false},
      {0, 0, 0, false},      // nothing searched
  };
  for (const auto& c : cases) {
    Duplication duplication;
    duplication.duplicatedLines = c.duplicated;
    duplication.linesSearched = c.searched;
    EXPECT_EQ(duplication.above(c.hundredths), c.above)
        << c.duplicated << "/" << c.searched << " against " << c.hundredths;
  }
  // With no lines searched the share must be a plain 0.0; a NaN from 0/0 would fail here, as it
  // equals nothing.
  EXPECT_EQ(Duplication{}.share(), 0.0);
}

}  // namespace
}  // namespace krov
