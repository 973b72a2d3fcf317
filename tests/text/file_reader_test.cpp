/*
 * Each test writes exact bytes to a scratch file and reads them back through a TextFileReader,
 * comparing every value returned with the byte at that offset. Bytes are taken by readChar, which
 * also reports a position through its second argument, or by nextByte, with peek, skip and rewind
 * moving around them. The larger tests size their text by kBufferSize, so reads, look-ahead and
 * byte counts have to cross the reader's refills. A reader is closed before it is opened again.
 */
#include "text/file_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "scratch_file.h"

namespace krov {
namespace {

TEST(FileReaderTest, EmptyFile) {
  ScratchFile file("");
  TextFileReader reader;
  ASSERT_EQ(reader.open(file.path.c_str()), 0);
  EXPECT_EQ(reader.startPosition, 0);
  // -7 is a value no read stores, so the 0 below shows that reaching the end writes the position
  // too.
  int64_t position = -7;
  EXPECT_EQ(reader.readChar(false, position), -1);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(reader.readChar(true, position), -1);
  reader.close();
}

TEST(FileReaderTest, OnlyRegularFilesOpen) {
  ScratchFile file("x");
  TextFileReader reader;
  EXPECT_EQ(reader.open(testing::TempDir().c_str()), -1);
  EXPECT_EQ(reader.open((file.path + ".missing").c_str()), -1);
  // On POSIX systems this device can be opened for reading like a file, so the refusal has to come
  // from its type.
  EXPECT_EQ(reader.open("/dev/null"), -1);
}

TEST(FileReaderTest, LineModeStoresThePositionBehindEachLineFeed) {
  // The offsets are a 0, CR 1, LF 2, LF 3, b 4. The first line feed therefore stores 3 and the
  // second 4, while the CR is handed back like any other byte and stores nothing.
  ScratchFile file("a\r\n\nb");
  TextFileReader reader;
  ASSERT_EQ(reader.open(file.path.c_str()), 0);
  int64_t position = -1;
  EXPECT_EQ(reader.readChar(true, position), 'a');
  EXPECT_EQ(position, -1);
  EXPECT_EQ(reader.readChar(true, position), '\r');
  EXPECT_EQ(position, -1);
  EXPECT_EQ(reader.readChar(true, position), '\n');
  EXPECT_EQ(position, 3);
  EXPECT_EQ(reader.readChar(true, position), '\n');
  EXPECT_EQ(position, 4);
  EXPECT_EQ(reader.readChar(true, position), 'b');
  EXPECT_EQ(position, 4);
  EXPECT_EQ(reader.readChar(true, position), -1);
  // The end stores nothing in line mode: position stays 4 though the file has 5 bytes.
  EXPECT_EQ(position, 4);
  reader.close();
}

// Positions must run on unbroken across the reader's buffer, in both modes
// and on the fast path, up to the file size at the end.
TEST(FileReaderTest, PositionsAcrossBufferRefills) {
  std::string bytes;
  for (int i = 0; bytes.size() < 3 * TextFileReader::kBufferSize + 100; ++i) {
    // A line feed comes every seven bytes. As 7 is odd, they fall on even and odd offsets alike,
    // so both ways of reading in the second pass meet them.
    bytes += (i % 7 == 0) ? '\n' : static_cast<char>('a' + i % 26);
  }
  // Line feeds as the last byte of one buffer and the first of the next put the position behind a
  // line feed right at a refill.
  bytes[TextFileReader::kBufferSize - 1] = '\n';
  bytes[TextFileReader::kBufferSize] = '\n';
  ScratchFile file(bytes);
  const int64_t size = static_cast<int64_t>(bytes.size());

  TextFileReader reader;
  ASSERT_EQ(reader.open(file.path.c_str()), 0);
  for (int64_t i = 0; i < size; ++i) {
    int64_t position = -1;
    ASSERT_EQ(reader.readChar(false, position), static_cast<unsigned char>(bytes[i]));
    ASSERT_EQ(position, i);
  }
  int64_t position = -1;
  EXPECT_EQ(reader.readChar(false, position), -1);
  EXPECT_EQ(position, size);
  EXPECT_EQ(reader.readChar(false, position), -1);
  EXPECT_EQ(position, size);
  reader.close();

  ASSERT_EQ(reader.open(file.path.c_str()), 0);
  position = -1;
  for (int64_t i = 0; i < size; ++i) {
    // Even offsets go through readChar in line mode, odd ones through nextByte, which has no
    // position to store. That is why position is checked for even offsets only and nextPosition
    // for both.
    const int c = i % 2 ? reader.nextByte() : reader.readChar(true, position);
    ASSERT_EQ(c, static_cast<unsigned char>(bytes[i]));
    if (c == '\n') {
      if (i % 2 == 0) {
        ASSERT_EQ(position, i + 1);
      }
      ASSERT_EQ(reader.nextPosition(), i + 1);
    }
  }
  EXPECT_EQ(reader.nextByte(), -1);
  EXPECT_EQ(reader.nextPosition(), size);
  reader.close();
}

TEST(FileReaderTest, ReopensFromTheStart) {
  ScratchFile first("first");
  ScratchFile second("2nd");
  TextFileReader reader;
  ASSERT_EQ(reader.open(first.path.c_str()), 0);
  EXPECT_EQ(reader.nextByte(), 'f');
  // Closed with "irst" still unread, so a stale buffer or position would show in the next file's
  // first read.
  reader.close();
  ASSERT_EQ(reader.open(second.path.c_str()), 0);
  int64_t position = -1;
  EXPECT_EQ(reader.readChar(false, position), '2');
  EXPECT_EQ(position, 0);
  reader.close();
}

// Look-ahead reads on across the end of a block without moving the
// position, and the bytes come afterwards as they stand in the file.
TEST(FileReaderTest, PeekAcrossTheBlockEnd) {
  std::string bytes;
  for (int i = 0; i < 3 * TextFileReader::kBufferSize + 17; ++i) {
    bytes.push_back(static_cast<char>('a' + i % 23));
  }
  ScratchFile file(bytes);
  TextFileReader reader;
  ASSERT_EQ(reader.open(file.path.c_str()), 0);
  for (size_t at = 0; at < bytes.size(); ++at) {
    // Every few bytes, look up to 200 bytes ahead, near block ends often.
    const size_t toBlockEnd = TextFileReader::kBufferSize - at % TextFileReader::kBufferSize;
    // toBlockEnd runs from kBufferSize down to 1, so this also picks the last seven bytes of each
    // block, where nearly every look-ahead crosses into the next one.
    if (at % 997 == 0 || toBlockEnd < 8) {
      for (int ahead = 0; ahead < 200; ahead += 7) {
        const int expected =
            at + ahead < bytes.size() ? static_cast<unsigned char>(bytes[at + ahead]) : -1;
        ASSERT_EQ(reader.peek(ahead), expected) << at << " + " << ahead;
      }
      ASSERT_EQ(reader.nextPosition(), static_cast<int64_t>(at));
    }
    ASSERT_EQ(reader.nextByte(), static_cast<unsigned char>(bytes[at])) << at;
  }
  EXPECT_EQ(reader.peek(0), -1);
  EXPECT_EQ(reader.nextByte(), -1);
  EXPECT_EQ(reader.nextPosition(), static_cast<int64_t>(bytes.size()));
  reader.close();
}

// The progress line's bytes: counted as blocks are read, so a huge file
// shows progress within it, and once each, though the markers' scan reads
// the text twice and look-ahead reads past a block's end.
TEST(FileReaderTest, CountsEachByteReadOnce) {
  const std::string bytes(2 * TextFileReader::kBufferSize + 100, 'x');
  ScratchFile big(bytes);
  ScratchFile small("tiny");
  std::atomic<int64_t> counter{0};
  TextFileReader reader;
  ASSERT_EQ(reader.open(big.path.c_str()), 0);
  reader.countBytesInto(&counter);
  EXPECT_EQ(reader.nextByte(), 'x');
  // One byte was taken, yet the whole first block is counted.
  EXPECT_EQ(counter.load(), TextFileReader::kBufferSize);
  reader.skip(reader.unreadEnd() - 3);
  EXPECT_EQ(reader.peek(50), 'x');
  // The three unread bytes stay in the buffer, so the refill for peek has room for kBufferSize - 3
  // new ones, and only those are added to the first block's count.
  EXPECT_EQ(counter.load(), 2 * TextFileReader::kBufferSize - 3);
  ASSERT_TRUE(reader.rewind());
  while (reader.nextByte() != -1) {
  }
  // The second reading adds only the 103 bytes that had not been counted before the rewind.
  EXPECT_EQ(counter.load(), static_cast<int64_t>(bytes.size()));
  ASSERT_TRUE(reader.rewind());
  while (reader.nextByte() != -1) {
  }
  reader.close();
  ASSERT_EQ(reader.open(small.path.c_str()), 0);
  while (reader.nextByte() != -1) {
  }
  reader.close();
  // The counter stays attached across close and open: "tiny" adds its 4 bytes, and the extra full
  // pass over the big file added none.
  EXPECT_EQ(counter.load(), static_cast<int64_t>(bytes.size()) + 4);
}

}  // namespace
}  // namespace krov
