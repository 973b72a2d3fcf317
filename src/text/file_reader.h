#pragma once
// Byte readers with file positions, for the normaliser. TextFileReader reads
// through its own buffer; the normaliser uses its inline fast path
// (nextByte, nextPosition), the virtual readChar serves everything else.
#include <atomic>
#include <cstdint>

#include "platform/raw_file.h"

namespace krov {

class BasicFileReader {
 public:
  virtual ~BasicFileReader() = default;
  // 0 when the file is open, -1 when it cannot be opened (missing, not a
  // regular file, no access). Never blocks.
  [[nodiscard]] virtual int open(const char* path) = 0;
  // The next byte (0..255) or -1 at the end or on a read error. With
  // positionAfterLineBreak, `position` is set only after a line feed, to the
  // offset just behind it; without, it is set before every read to the
  // offset of the byte about to be read.
  virtual int readChar(bool positionAfterLineBreak, int64_t& position) = 0;
  virtual void close() = 0;
};

class TextFileReader final : public BasicFileReader {
 public:
  static constexpr int kBufferSize = 64 * 1024;

  TextFileReader() = default;
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  [[nodiscard]] int open(const char* path) override;
  int readChar(bool positionAfterLineBreak, int64_t& position) override;
  void close() override;

  // Reads the text once more from startPosition; false when it cannot.
  [[nodiscard]] bool rewind();

  // The size of the open file as it was when opened.
  int64_t size() const { return file.size(); }

  // The next byte or -1, exactly as readChar gives it, without a position.
  int nextByte() { return cursor != limit ? *cursor++ : refill(); }
  // The file position of the byte nextByte returns next; at the end, the
  // file size. Right after a byte was read, the position just behind it.
  int64_t nextPosition() const { return bufferBase + (cursor - buffer); }

  // The unread bytes of the buffer, for loops that take whole runs of bytes
  // at once; skip(p) marks everything before p as read.
  const unsigned char* unreadBegin() const { return cursor; }
  const unsigned char* unreadEnd() const { return limit; }
  void skip(const unsigned char* p) { cursor = p; }

  // The byte `ahead` places after the one nextByte returns next (0: that
  // byte itself), without reading it; -1 past the end. For the look-ahead of
  // the normaliser's longer openers and closers; `ahead` stays below 256.
  // Unread bytes may move within the buffer, so pointers from unreadBegin
  // and unreadEnd are stale after a call.
  int peek(int ahead) { return limit - cursor > ahead ? cursor[ahead] : peekSlow(ahead); }

  // The position right after open: the start of the file.
  int64_t startPosition = 0;

  // Every byte read from here on is added to the counter, once however
  // often the text is read again (rewind): a progress figure, counted per
  // block read.
  void countBytesInto(std::atomic<int64_t>* counter) { bytesCounter = counter; }

 private:
  // Reads the next block and returns its first byte; -1 at the end of the
  // file or on a read error, and from then on.
  int refill();
  // Moves the unread bytes to the front of the buffer and reads behind them.
  int peekSlow(int ahead);
  // After a read that ends at `end`, counts what lies beyond every earlier one.
  void countRead(int64_t end) {
    if (bytesCounter == nullptr || end <= bytesCounted) return;
    bytesCounter->fetch_add(end - bytesCounted, std::memory_order_relaxed);
    bytesCounted = end;
  }

  RawFile file;
  // File position of buffer[0].
  int64_t bufferBase = 0;
  const unsigned char* cursor = buffer;
  const unsigned char* limit = buffer;
  bool atEnd = true;
  std::atomic<int64_t>* bytesCounter = nullptr;
  int64_t bytesCounted = 0;  // the furthest end of a read in this file
  unsigned char buffer[kBufferSize];
};

}  // namespace krov
