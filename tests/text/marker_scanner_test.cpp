// The marker scanner and track on their own: where krov:off and krov:on take
// effect in a comment's bytes, and which unit starts on which side of them.
// The normaliser's tests show them in files, across the reader's buffer.
#include "text/marker_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace krov {
namespace {

constexpr int64_t kStart = 100;  // where the comment's first byte stands

// The changes as "position:off" or "position:on", read back through a track.
std::vector<std::string> Changes(MarkerTrack track, int64_t end) {
  std::vector<std::string> changes;
  bool off = false;
  for (int64_t position = 0; position <= end; ++position) {
    if (track.offAt(position) != off) {
      off = !off;
      changes.push_back(std::to_string(position) + (off ? ":off" : ":on"));
    }
  }
  return changes;
}

// Feeds a comment's bytes, the first of them at `position`.
void Feed(MarkerScanner& scanner, const std::string& comment, int64_t position) {
  for (size_t i = 0; i < comment.size(); ++i) {
    scanner.feed(comment[i], position + static_cast<int64_t>(i) + 1);
  }
}

TEST(MarkerScannerTest, FindsTheMarkersInAComment) {
  const struct {
    const char* name;
    std::string comment;
    std::vector<std::string> changes;
  } cases[] = {
      {"off", "krov:off", {"108:off"}},
      {"off then on, letter case ignored", "KROV:Off x krov:ON", {"108:off", "118:on"}},
      {"on right after off", "krov:offkrov:on", {"108:off", "115:on"}},
      {"a repeated first letter", "kkrov:off", {"109:off"}},
      {"a new start inside a match", "krov:krov:off", {"113:off"}},
      {"a blank breaks a marker", "krov: off krov:of f krov:o n", {}},
      {"a longer word still ends in the marker", "xkrov:offs", {"109:off"}},
      {"on alone changes nothing that was not off", "krov:on", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MarkerTrack track;
    MarkerScanner scanner(&track);
    Feed(scanner, c.comment, kStart);
    EXPECT_EQ(Changes(std::move(track), kStart + static_cast<int64_t>(c.comment.size()) + 1),
              c.changes);
  }
}

TEST(MarkerScannerTest, AMarkerNeverSpansTwoComments) {
  MarkerTrack track;
  MarkerScanner scanner(&track);
  Feed(scanner, "krov:", 0);
  scanner.reset();
  Feed(scanner, "off", 10);
  EXPECT_TRUE(Changes(std::move(track), 20).empty());
}

TEST(MarkerScannerTest, MarkersGoWhereTheyAreNoted) {
  MarkerTrack own, log;
  MarkerScanner scanner(&own);
  scanner.noteTo(&log);
  Feed(scanner, "krov:off", 0);
  EXPECT_FALSE(own.offAt(100));
  EXPECT_TRUE(log.offAt(100));
}

// A unit that starts right where a marker ends is on its far side; changes
// that a unit's start has passed all count, the last one deciding.
TEST(MarkerScannerTest, TheTrackTellsWhichSideAUnitStartsOn) {
  MarkerTrack track;
  track.add(10, true);
  track.add(20, false);
  track.add(30, true);
  track.add(32, false);
  EXPECT_FALSE(track.offAt(0));
  EXPECT_FALSE(track.offAt(9));
  EXPECT_TRUE(track.offAt(10));
  EXPECT_TRUE(track.offAt(19));
  EXPECT_FALSE(track.offAt(20));
  EXPECT_FALSE(track.offAt(35));
  EXPECT_FALSE(track.offAt(1000));
}

}  // namespace
}  // namespace krov
