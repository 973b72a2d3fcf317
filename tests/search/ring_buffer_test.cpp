/*
 * Checks the ring buffer that turns a file's units into one fingerprint per window of N
 * consecutive units, and the pool that keeps the buffer's vectors for reuse. Units are pushed in
 * file order, and the results are compared with hashes computed from scratch over the joined text,
 * for random files and for small ones worked out by hand. The pool's tests give back sets of known
 * capacity and then drain the pool to see which it kept.
 */
#include "search/ring_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "search/check_hash.h"
#include "search/crc32.h"

namespace krov {
namespace {

struct Unit {
  int32_t line;
  int32_t offset;
  std::string text;
};

Settings WithWindow(int32_t n, bool compress) {
  Settings settings;
  settings.minMatchUnits = n;
  settings.compressWhiteSpaces = compress;
  return settings;
}

// The length is passed along with the pointer, so an empty unit arrives as length 0 and the buffer
// decides whether it counts.
void Push(RingBuffer& rb, const std::vector<Unit>& units) {
  for (const Unit& u : units) {
    rb.pushUnit(u.line, u.offset, u.text.data(), static_cast<int32_t>(u.text.size()));
  }
}

// The slow way: keep every counted unit's text and hash each window's text,
// newest unit first, from scratch.
void ExpectMatchesReference(const std::vector<Unit>& units, const Settings& settings) {
  // A window size below 1 works as 1; the case with N=0 relies on this.
  const int32_t n = settings.minMatchUnits < 1 ? 1 : settings.minMatchUnits;
  RingBuffer rb(3, settings, 1);
  Push(rb, units);
  std::vector<const Unit*> counted;
  std::vector<std::string> texts;
  std::string whole;
  for (const Unit& u : units) {
    // With compression off, each unit is hashed with " \n" after it, so even an empty one has two
    // characters and counts. With compression on, an empty unit is skipped and takes no number.
    const std::string text = settings.compressWhiteSpaces ? u.text : u.text + " \n";
    if (text.empty()) continue;
    counted.push_back(&u);
    texts.push_back(text);
    whole += text;
  }
  EXPECT_EQ(rb.unitCount, static_cast<int32_t>(counted.size()));
  // The whole-file hashes run over the text in reading order, unlike those of the windows.
  EXPECT_EQ(rb.runningCrc, Crc32(0, whole.data(), whole.size()));
  EXPECT_EQ(rb.wholeFileCheck(), FinishCheck(CheckHash(0, whole.data(), whole.size())));
  // Taken from the last unit pushed, whether or not it counted.
  EXPECT_EQ(rb.lastLine, units.empty() ? 0 : units.back().line);
  // The comparison comes first because the subtraction is unsigned: 4 units with N=5 would wrap to
  // a huge count instead of giving 0.
  const size_t windows = counted.size() >= static_cast<size_t>(n) ? counted.size() - n + 1 : 0;
  // Fatal on a mismatch, since the loop below asks for fingerprints by these numbers.
  ASSERT_EQ(rb.fingerprintCount(), windows);
  for (size_t w = 0; w < windows; ++w) {
    SCOPED_TRACE(w);
    const size_t last = w + static_cast<size_t>(n) - 1;
    std::string text;
    // Counts down from the newest unit to w: for w=2 and N=3, last is 4 and k takes 4, 3, 2. The
    // test comes before the decrement, so the loop also ends properly at w=0, where k is unsigned.
    for (size_t k = last + 1; k-- > w;) text += texts[k];
    const Fingerprint fp = rb.fingerprint(w);
    EXPECT_EQ(fp.crc, Crc32(0, text.data(), text.size()));
    EXPECT_EQ(rb.fingerprintCheck(w), FinishCheck(CheckHash(0, text.data(), text.size())));
    EXPECT_EQ(fp.fileIndex, 3);
    EXPECT_EQ(fp.unitIndex, static_cast<int32_t>(w));
    EXPECT_EQ(fp.offset, counted[w]->offset);
    EXPECT_EQ(fp.line, counted[w]->line);
    // A span of lines, not a count of units: lines skipped between the first and last unit are
    // included.
    EXPECT_EQ(fp.lineCount, counted[last]->line - counted[w]->line + 1);
    EXPECT_EQ(fp.group, 1);
    EXPECT_EQ(fp.chars, static_cast<int32_t>(text.size()));
    EXPECT_EQ(fp.lastUnitChars, static_cast<int32_t>(texts[last].size()));
  }
}

std::vector<Unit> RandomUnits(std::mt19937& random, size_t count, size_t maxLength) {
  std::vector<Unit> units;
  int32_t offset = 0;
  for (size_t i = 0; i < count; ++i) {
    // A few empty units, many short ones from a small alphabet (so windows
    // repeat), now and then one longer than any power table.
    const size_t pick = random() % 20;
    size_t length = pick == 0 ? 0 : random() % (maxLength + 1);
    if (pick == 1 && maxLength > 100) length = 5000 + random() % 200;
    std::string text;
    for (size_t k = 0; k < length; ++k) text += static_cast<char>('a' + random() % 3);
    // Line numbers run 1, 2, 3, 5, 6, 7, 9, leaving out one after every three units, so that a
    // window's line count differs from its unit count.
    units.push_back(Unit{static_cast<int32_t>(i + 1 + i / 3), offset, text});
    offset += static_cast<int32_t>(length) + 1;
  }
  return units;
}

// One generator with a fixed seed serves the cases in turn, so adding or moving a case changes the
// text of those after it. The last case has 4 units for N=5 and must give no window.
TEST(RingBufferTest, WindowsMatchTheSlowWay) {
  std::mt19937 random(7);
  const struct {
    int32_t n;
    bool compress;
    size_t units;
    size_t maxLength;
  } cases[] = {{8, true, 400, 40},  {8, false, 400, 40}, {1, true, 300, 10},
               {0, true, 50, 10},   {2, false, 300, 3},  {32, true, 500, 12},
               {127, true, 600, 9}, {127, false, 300, 2000}, {5, true, 4, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "N=" << c.n << " compress=" << c.compress);
    ExpectMatchesReference(RandomUnits(random, c.units, c.maxLength),
                           WithWindow(c.n, c.compress));
  }
}

TEST(RingBufferTest, WindowTextIsNewestUnitFirst) {
  RingBuffer rb(0, WithWindow(2, true), 1);
  Push(rb, {{1, 0, "a"}, {2, 2, "b"}});
  ASSERT_EQ(rb.fingerprintCount(), 1u);
  // Newest first tells the two hashes apart: the window reads "ba", the whole file "ab".
  EXPECT_EQ(rb.fingerprint(0).crc, Crc32(0, "ba", 2));
  EXPECT_EQ(rb.runningCrc, Crc32(0, "ab", 2));
}

TEST(RingBufferTest, CountsOnlyUnitsWithText) {
  // Compression on: the empty unit takes no slot and no unit number, but its
  // line is the file's last line.
  RingBuffer compressed(0, WithWindow(2, true), 0);
  Push(compressed, {{1, 0, "a"}, {2, 2, ""}, {3, 3, "b"}, {4, 5, ""}});
  EXPECT_EQ(compressed.unitCount, 2);
  EXPECT_EQ(compressed.lastLine, 4);
  ASSERT_EQ(compressed.fingerprintCount(), 1u);
  const Fingerprint fp = compressed.fingerprint(0);
  EXPECT_EQ(fp.line, 1);
  EXPECT_EQ(fp.lineCount, 3);
  EXPECT_EQ(fp.chars, 2);
  EXPECT_EQ(fp.group, 0);

  // Compression off: every unit counts, with its " \n".
  RingBuffer kept(0, WithWindow(2, false), 0);
  Push(kept, {{1, 0, "a"}, {2, 2, ""}});
  EXPECT_EQ(kept.unitCount, 2);
  ASSERT_EQ(kept.fingerprintCount(), 1u);
  // The newest unit is empty and gives " \n", then comes "a \n": 2 + 3 = 5 characters.
  EXPECT_EQ(kept.fingerprint(0).crc, Crc32(0, " \na \n", 5));
  EXPECT_EQ(kept.fingerprint(0).chars, 5);
  EXPECT_EQ(kept.fingerprint(0).lastUnitChars, 2);
}

TEST(RingBufferTest, FirstWindowNeedsNUnits) {
  std::vector<Unit> units;
  for (int i = 0; i < 8; ++i) units.push_back(Unit{i + 1, i * 2, std::string(1, 'a' + i)});
  RingBuffer seven(0, WithWindow(8, true), 1);
  Push(seven, std::vector<Unit>(units.begin(), units.begin() + 7));
  EXPECT_EQ(seven.fingerprintCount(), 0u);
  EXPECT_EQ(seven.runningCrc, Crc32(0, "abcdefg", 7));
  RingBuffer eight(0, WithWindow(8, true), 1);
  Push(eight, units);
  ASSERT_EQ(eight.fingerprintCount(), 1u);
  EXPECT_EQ(eight.fingerprint(0).unitIndex, 0);
}

// Sets given back are handed out again, but the pool never holds more sets
// or more bytes of capacity than it was given as bounds; a bigger set may
// take the place of a smaller one within them.
TEST(SpareVectorsTest, KeepsSetsWithinItsBounds) {
  const auto setOf = [](size_t units) {
    UnitVectors vectors;
    vectors.units.reserve(units);
    vectors.windowCrcs.reserve(units);
    vectors.windowChecks.reserve(units);
    return vectors;
  };
  // Measured by capacity, not size, since the sets are reserved but hold no elements.
  const auto bytesOf = [](const UnitVectors& v) {
    return v.units.capacity() * sizeof(UnitPlace) + v.windowCrcs.capacity() * 4 +
           v.windowChecks.capacity() * 8;
  };
  const size_t oneSet = bytesOf(setOf(1000));
  // Room for three and a half sets of 1000: after three of them, half a set is left, just enough
  // for the 500.
  SpareVectors spare(10, 3 * oneSet + oneSet / 2);
  for (size_t units : {1000, 1000, 1000, 1000, 500, 2000}) {
    UnitVectors vectors = setOf(units);
    spare.give(vectors);
  }
  std::vector<size_t> handedOut;
  size_t bytes = 0;
  for (;;) {
    UnitVectors vectors;
    spare.take(vectors);
    // A set without capacity after take means that the pool has run out.
    if (vectors.units.capacity() == 0) break;
    EXPECT_TRUE(vectors.units.empty());
    handedOut.push_back(vectors.units.capacity());
    bytes += bytesOf(vectors);
  }
  // The fourth 1000 and the 2000 would pass the byte bound; the 500 fits.
  std::sort(handedOut.begin(), handedOut.end());
  EXPECT_EQ(handedOut, (std::vector<size_t>{500, 1000, 1000, 1000}));
  EXPECT_LE(bytes, 3 * oneSet + oneSet / 2);

  // The byte bound is far out of reach here, so the limit of two sets decides: 100 and 300 fill
  // the pool, then 200 takes the place of 100.
  SpareVectors two(2, size_t{1} << 30);
  for (size_t units : {100, 300, 200}) {
    UnitVectors vectors = setOf(units);
    two.give(vectors);
  }
  std::vector<size_t> kept;
  // Resetting vectors after each round keeps the capacity of the last set from being taken for a
  // new one, which would hide the end of the pool.
  for (UnitVectors vectors; two.take(vectors), vectors.units.capacity() != 0; vectors = {}) {
    kept.push_back(vectors.units.capacity());
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<size_t>{200, 300}));
}

}  // namespace
}  // namespace krov
