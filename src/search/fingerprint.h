#pragma once
// One window of N units, or (as a place) a stretch of text in one file.
#include <cstdint>

namespace krov {

struct Fingerprint {
  uint32_t crc = 0;          // CRC-32 of the window text, newest unit first
  int32_t fileIndex = -1;
  int32_t unitIndex = -1;    // first unit of the (first) window
  int32_t offset = -1;       // file offset of that unit
  int32_t line = -1;         // its line number
  int32_t lineCount = -1;    // lines from the first to the last unit
  uint8_t group = 255;       // 0 suspicious file, 1 plagiarism source
  int32_t chars = 0;         // characters covered
  int32_t lastUnitChars = 0; // characters of the window's newest unit
};

}  // namespace krov
