#include "search/ring_buffer.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "search/check_hash.h"
#include "search/crc32.h"

namespace krov {
namespace {

// Vectors of a bigger file are given back instead, so that one huge file
// does not hold its memory to the end of the run.
constexpr size_t kSpareUnits = size_t{1} << 18;

size_t CapacityBytes(const UnitVectors& vectors) {
  return vectors.units.capacity() * sizeof(UnitPlace) +
         vectors.windowCrcs.capacity() * sizeof(uint32_t) +
         vectors.windowChecks.capacity() * sizeof(uint64_t);
}

}  // namespace

void SpareVectors::take(UnitVectors& vectors) {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!kept.empty()) {
      vectors = std::move(kept.back());
      kept.pop_back();
      keptBytes -= CapacityBytes(vectors);
      return;
    }
  }
  vectors = UnitVectors(*blocks);
}

void SpareVectors::give(UnitVectors& vectors) {
  vectors.units.clear();
  vectors.windowCrcs.clear();
  vectors.windowChecks.clear();
  if (vectors.units.capacity() == 0 || vectors.units.capacity() > kSpareUnits) return;
  const size_t bytes = CapacityBytes(vectors);
  const std::lock_guard<std::mutex> lock(mutex);
  if (kept.size() < keep && keptBytes + bytes <= keepBytes) {
    kept.push_back(std::move(vectors));
    keptBytes += bytes;
    return;
  }
  // Full: a bigger set takes the place of the smallest kept one.
  const auto smallest = std::min_element(
      kept.begin(), kept.end(), [](const UnitVectors& a, const UnitVectors& b) {
        return a.units.capacity() < b.units.capacity();
      });
  if (smallest == kept.end()) return;
  const size_t smallestBytes = CapacityBytes(*smallest);
  if (smallest->units.capacity() < vectors.units.capacity() &&
      keptBytes - smallestBytes + bytes <= keepBytes) {
    std::swap(*smallest, vectors);
    keptBytes += bytes - smallestBytes;
  }
}

RingBuffer::RingBuffer(int32_t fileIndex, const CoreSettings& settings, uint8_t group,
                       SpareVectors* spare)
    : BasicRingBuffer(settings),
      fileIndex(fileIndex),
      group(group),
      spare(spare),
      windowUnits(WindowUnits(settings)),
      crcFactor(kCrcOne),
      firstCrcFactor(kCrcOne) {
  if (spare == nullptr) return;
  UnitVectors vectors;
  spare->take(vectors);
  units.swap(vectors.units);
  windowCrcs.swap(vectors.windowCrcs);
  windowChecks.swap(vectors.windowChecks);
}

RingBuffer::~RingBuffer() { releaseUnits(); }

// The text of the window ending at unit k is u[k] u[k-1] ... u[f], newest
// unit first. Joining texts multiplies the earlier one's value by the
// factor of the later one's length, so with P(j) the chars before unit j
// the window's value is the sum over j of value(u[j]) * factor^(P(j) - P(f)),
// which is factor^-P(f) times the difference of two running sums of
// value(u[j]) * factor^P(j). The CRC and the check value follow the same
// rule, each in its own arithmetic; neither is ever recomputed from text.
void RingBuffer::pushUnit(int32_t lineNumber, int64_t offset, const char* text,
                          int32_t length) {
  lastLine = lineNumber;
  const bool addSuffix = !settings.compressWhiteSpaces;
  const int32_t fullLength = length + (addSuffix ? 2 : 0);
  if (fullLength == 0) return;  // empty units are not counted

  uint32_t unitCrc = Crc32(0, text, static_cast<size_t>(length));
  uint64_t unitCheck = CheckHash(0, text, static_cast<size_t>(length));
  if (addSuffix) {
    unitCrc = Crc32(unitCrc, " \n", 2);
    unitCheck = CheckHash(unitCheck, " \n", 2);
  }
  // Moving a value past this unit's bytes: needed for the whole text and for
  // the running sums alike.
  const uint32_t crcPower = crcProduct.bytePower(static_cast<uint32_t>(fullLength));
  const uint64_t checkPower = CheckBytePower(static_cast<uint32_t>(fullLength));
  runningCrc = crcProduct(runningCrc, crcPower) ^ unitCrc;
  runningCheck = CheckAdd(CheckMultiply(runningCheck, checkPower), unitCheck);

  slot = unitCount % kSlots;
  units.push_back(UnitPlace{offset, lineNumber, charsSoFar});
  charsSoFar += static_cast<uint32_t>(fullLength);
  prefixCrc ^= crcProduct(unitCrc, crcFactor);
  crcFactor = crcProduct(crcFactor, crcPower);
  prefixCheck = CheckAdd(prefixCheck, CheckMultiply(unitCheck, checkFactor));
  checkFactor = CheckMultiply(checkFactor, checkPower);
  slotLength[slot] = fullLength;
  slotPrefixCrc[slot] = prefixCrc;
  slotPrefixCheck[slot] = prefixCheck;

  // A window must fit in the ring beside the unit being pushed; the search
  // refuses larger N before any file is read.
  if (unitCount + 1 >= windowUnits && windowUnits < kSlots) {
    const int32_t first = unitCount - windowUnits + 1;
    uint32_t crcSum = prefixCrc;
    uint64_t checkSum = prefixCheck;
    if (first > 0) {
      const int32_t before = (first - 1) % kSlots;
      crcSum ^= slotPrefixCrc[before];
      checkSum = CheckSubtract(checkSum, slotPrefixCheck[before]);
    }
    windowCrcs.push_back(crcProduct(crcSum, firstCrcFactor));
    windowChecks.push_back(FinishCheck(CheckMultiply(checkSum, firstCheckFactor)));
    // The next window starts one unit later.
    const int32_t firstLength = slotLength[first % kSlots];
    firstCrcFactor = crcProduct(firstCrcFactor,
                                crcProduct.inverseBytePower(static_cast<uint32_t>(firstLength)));
    firstCheckFactor = CheckMultiply(firstCheckFactor,
                                     CheckInverseBytePower(static_cast<uint32_t>(firstLength)));
  }
  ++unitCount;
}

void RingBuffer::pushMarkedUnit(int32_t lineNumber, int64_t offset, const char* text,
                                int32_t length) {
  const int32_t index = unitCount;
  pushUnit(lineNumber, offset, text, length);
  if (unitCount != index) markedUnits.push_back(index);
}

Fingerprint RingBuffer::fingerprint(size_t window) const {
  const size_t lastUnit = window + static_cast<size_t>(windowUnits) - 1;
  assert(lastUnit < units.size());  // not after the index took the file
  const UnitPlace& first = units[window];
  const UnitPlace& last = units[lastUnit];
  const uint32_t charsAfter =
      lastUnit + 1 < units.size() ? units[lastUnit + 1].charsBefore : charsSoFar;
  Fingerprint fp;
  fp.crc = windowCrcs[window];
  fp.fileIndex = fileIndex;
  fp.unitIndex = static_cast<int32_t>(window);
  fp.offset = first.offset;
  fp.line = first.line;
  fp.lineCount = last.line - first.line + 1;
  fp.group = group;
  fp.chars = static_cast<int32_t>(charsAfter - first.charsBefore);
  fp.lastUnitChars = static_cast<int32_t>(charsAfter - last.charsBefore);
  return fp;
}

uint64_t RingBuffer::wholeFileCheck() const { return FinishCheck(runningCheck); }

void RingBuffer::releaseLargeCopies() {
  if (units.capacity() <= kSpareUnits) return;
  GrowingArray<UnitPlace>().swap(units);
  GrowingArray<uint64_t>().swap(windowChecks);
}

void RingBuffer::releaseUnits() {
  std::vector<int32_t>().swap(markedUnits);
  if (spare != nullptr && units.capacity() != 0) {
    UnitVectors vectors;
    vectors.units.swap(units);
    vectors.windowCrcs.swap(windowCrcs);
    vectors.windowChecks.swap(windowChecks);
    spare->give(vectors);
    return;
  }
  GrowingArray<UnitPlace>().swap(units);
  GrowingArray<uint32_t>().swap(windowCrcs);
  GrowingArray<uint64_t>().swap(windowChecks);
}

}  // namespace krov
