/*
 * Checks the progress line as a pure function of a snapshot of counters, the elapsed milliseconds
 * and the terminal width. While files are read, the text grows from counts to speed and time left
 * as more becomes known; the later stages have their own wording. No clock or terminal is
 * involved, so each expected text can be worked out by hand.
 */
#include "app/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace krov {
namespace {

// Leaves the stage at its default, which is the reading stage; the other stages are set by hand in
// the test.
RunProgress::Figures Reading(bool walkDone, int64_t found, int64_t done, int64_t lines,
                             int64_t opened, int64_t bytesOpened, int64_t bytesRead) {
  RunProgress::Figures f;
  f.walkDone = walkDone;
  f.filesFound = found;
  f.filesDone = done;
  f.linesDone = lines;
  f.filesOpened = opened;
  f.bytesOpened = bytesOpened;
  f.bytesRead = bytesRead;
  return f;
}

TEST(ProgressLineTest, SaysWhatIsKnownWithinTheTerminal) {
  RunProgress::Figures ordering = Reading(true, 40000, 40000, 9000000, 40000, 1, 1);
  ordering.stage = RunStage::Ordering;
  RunProgress::Figures writing;
  writing.stage = RunStage::Writing;
  writing.dataSets = 45272;
  writing.dataSetsWritten = 1489;
  // Speed is lines over seconds: 2,469,000 in 2000 ms gives 1,234,500, and the part is left out
  // while no line is done. Sizes use decimal units. For the huge file, 3 GB in 600 s is 5 MB a
  // second, so the other 6 GB take 1200 s, or 20:00. A file that grew past its expected size shows
  // 0:00, not a negative time.
  const struct {
    const char* what;
    RunProgress::Figures figures;
    int32_t elapsed;
    int32_t columns;
    std::string text;
  } cases[] = {
      {"nothing yet", Reading(false, 0, 0, 0, 0, 0, 0), 0, 80, "krov: 0 files, 0 bytes read"},
      {"walk under way: no total, no time left",
       Reading(false, 20000, 12345, 2469000, 12600, 600000000, 512300000), 2000, 80,
       "krov: 12,345 files, 512 MB read, 1,234,500 lines/s"},
      // 5 of 10 files opened, 100 bytes each: 1000 bytes expected, 250 read
      // in a second, so 750 left at 250 a second.
      {"walk over: total and time left", Reading(true, 10, 2, 3000, 5, 500, 250), 1000, 80,
       "krov: 2 of 10 files, 250 bytes read, 3,000 lines/s, 0:03 left"},
      {"one huge file", Reading(true, 1, 0, 0, 1, 9000000000, 3000000000), 600000, 80,
       "krov: 0 of 1 files, 3.0 GB read, 20:00 left"},
      {"hours", Reading(true, 1, 0, 0, 1, 9000000000, 1000000000), 600000, 80,
       "krov: 0 of 1 files, 1.0 GB read, 1:20:00 left"},
      {"a file grew while read", Reading(true, 1, 0, 0, 1, 100, 150), 1000, 80,
       "krov: 0 of 1 files, 150 bytes read, 0:00 left"},
      {"narrow: whole parts only", Reading(true, 10, 2, 3000, 5, 500, 250), 1000, 45,
       "krov: 2 of 10 files, 250 bytes read"},
      {"narrower than the first part", Reading(true, 10, 2, 3000, 5, 500, 250), 1000, 12,
       "krov: 2 of "},
      {"ordering", ordering, 1000, 80, "krov: 40,000 files read, ordering the data sets"},
      {"writing", writing, 1000, 80, "krov: writing the report, 1,489 of 45,272 data sets"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = ProgressText(c.figures, c.elapsed, c.columns);
    EXPECT_EQ(text, c.text);
    // Strictly less, so the last column stays free: 12 columns leave 11 characters, "krov: 2 of "
    // with its blank.
    EXPECT_LT(text.size(), static_cast<size_t>(c.columns));
  }
}

}  // namespace
}  // namespace krov
