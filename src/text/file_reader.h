#pragma once
// Byte readers with file positions, for the normaliser.
#include <cstdint>

#include "platform/raw_file.h"

namespace krov {

class BasicFileReader {
 public:
  virtual ~BasicFileReader() = default;
  // 0 when the file is open, -1 when it cannot be opened (missing, not a
  // regular file, no access). Never blocks.
  virtual int open(const char* path) = 0;
  // The next byte (0..255) or -1 at the end or on a read error. With
  // positionAfterLineBreak, `position` is set only after a line feed, to the
  // offset just behind it; without, it is set before every read to the
  // offset of the byte about to be read.
  virtual int readChar(bool positionAfterLineBreak, int64_t& position) = 0;
  virtual void close() = 0;
};

class TextFileReader final : public BasicFileReader {
 public:
  int open(const char* path) override;
  int readChar(bool positionAfterLineBreak, int64_t& position) override;
  void close() override;

  int64_t startPosition = 0;

  // TODO(text): the buffered fast path the normaliser uses.
};

}  // namespace krov
