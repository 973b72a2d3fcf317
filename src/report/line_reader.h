#pragma once
// Lines of a file read again for the report, through a buffer of its own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/raw_file.h"

namespace krov {

// A longer physical line is handed out in pieces of this size, each piece
// counted as a line of the place.
constexpr size_t kMaxLineBytes = 3189;

// Reads a file line by line from where it stands.
class LineReader {
 public:
  explicit LineReader(RawFile& file) : file(file) {}

  // The next line, up to and including its '\n', at most kMaxLineBytes
  // bytes. False when nothing is left or the file could not be read: a
  // read error ends the excerpt like the end of the file.
  bool readLine(std::string& line) {
    line.clear();
    while (line.size() < kMaxLineBytes) {
      if (start == end && !fill()) break;
      const size_t room = std::min(end - start, kMaxLineBytes - line.size());
      const char* first = buffer + start;
      const char* feed = std::find(first, first + room, '\n');
      const bool complete = feed != first + room;
      const size_t taken = static_cast<size_t>(feed - first) + (complete ? 1 : 0);
      line.append(first, taken);
      start += taken;
      if (complete) break;
    }
    return !failed && !line.empty();
  }

 private:
  bool fill() {
    if (atEnd || failed) return false;
    const int64_t n = file.read(buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0) failed = true;
      atEnd = true;
      return false;
    }
    start = 0;
    end = static_cast<size_t>(n);
    return true;
  }

  RawFile& file;
  char buffer[4096];
  size_t start = 0;
  size_t end = 0;
  bool atEnd = false;
  bool failed = false;
};

}  // namespace krov
