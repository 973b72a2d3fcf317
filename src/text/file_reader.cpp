#include "text/file_reader.h"

#include <cstring>

namespace krov {

int TextFileReader::open(const char* path) {
  // A folder, FIFO, socket or device is refused here without blocking.
  if (!file.open(path)) return -1;
  startPosition = 0;
  bufferBase = startPosition;
  cursor = buffer;
  limit = buffer;
  atEnd = false;
  bytesCounted = 0;
  return 0;
}

bool TextFileReader::rewind() {
  if (!file.seek(startPosition)) return false;
  bufferBase = startPosition;
  cursor = buffer;
  limit = buffer;
  atEnd = false;
  return true;
}

int TextFileReader::readChar(bool positionAfterLineBreak, int64_t& position) {
  if (!positionAfterLineBreak) position = nextPosition();
  const int c = nextByte();
  if (positionAfterLineBreak && c == '\n') position = nextPosition();
  return c;
}

void TextFileReader::close() {
  file.close();
  atEnd = true;
  cursor = buffer;
  limit = buffer;
}

int TextFileReader::refill() {
  if (atEnd) return -1;
  bufferBase += limit - buffer;
  cursor = buffer;
  limit = buffer;
  const int64_t count = file.read(buffer, sizeof buffer);
  if (count <= 0) {
    // A read error ends the text like the end of the file does.
    atEnd = true;
    return -1;
  }
  limit = buffer + count;
  countRead(bufferBase + count);
  return *cursor++;
}

int TextFileReader::peekSlow(int ahead) {
  if (atEnd || ahead < 0) return -1;
  const ptrdiff_t kept = limit - cursor;
  std::memmove(buffer, cursor, static_cast<size_t>(kept));
  bufferBase += cursor - buffer;
  cursor = buffer;
  limit = buffer + kept;
  while (limit - cursor <= ahead) {
    unsigned char* const writeAt = buffer + (limit - buffer);
    const int64_t count =
        file.read(writeAt, static_cast<size_t>(buffer + sizeof buffer - writeAt));
    if (count <= 0) {
      // The bytes already read are still given; then the text ends.
      atEnd = true;
      break;
    }
    limit += count;
  }
  countRead(bufferBase + (limit - buffer));
  return limit - cursor > ahead ? cursor[ahead] : -1;
}

}  // namespace krov
