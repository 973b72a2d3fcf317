#pragma once
// One window of N units, or (as a place) a stretch of text in one file.
#include <cstdint>

namespace krov {

// The group of a base file (--base): text handed out to everybody, which
// the search knows but never reports.
constexpr uint8_t kBaseGroup = 2;

struct Fingerprint {
  uint32_t crc = 0;          // CRC-32 of the window text, newest unit first
  int32_t fileIndex = -1;
  int32_t unitIndex = -1;    // first unit of the (first) window
  int64_t offset = -1;       // file offset of that unit
  int32_t line = -1;         // its line number
  int32_t lineCount = -1;    // lines from the first to the last unit
  uint8_t group = 255;       // 0 suspicious file, 1 plagiarism source, or kBaseGroup
  int32_t chars = 0;         // characters covered
  int32_t lastUnitChars = 0; // characters of the window's newest unit
  int32_t units = 0;         // units covered by a place (0 for a window)
};

// The line of a place's last unit (its first line for a place of one line).
inline int64_t LastLine(const Fingerprint& place) {
  return int64_t{place.line} + (place.lineCount > 0 ? place.lineCount - 1 : 0);
}

// Two windows or places of one file that start fewer than n units apart
// share units: the same text seen twice, not a copy.
inline bool SameFileWithinUnits(const Fingerprint& a, const Fingerprint& b, int32_t n) {
  return a.fileIndex == b.fileIndex && int64_t{a.unitIndex} - n < b.unitIndex &&
         int64_t{b.unitIndex} < int64_t{a.unitIndex} + n;
}

}  // namespace krov
