#include "search/fingerprint_index.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <limits>
#include <new>
#include <utility>

namespace krov {
namespace {

// Spreads a CRC's bits; one-to-one, so CRCs that differ never share a hash.
uint32_t Mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

constexpr size_t kFirstShardSize = 8;

}  // namespace

FingerprintIndex::FingerprintIndex() = default;

void FingerprintIndex::addFile(int32_t fileIndex, uint8_t group, int32_t windowSize,
                               const std::vector<UnitPlace>& fileUnits,
                               const std::vector<uint64_t>& windowChecks) {
  const uint64_t first = unitStarts.size();
  // Slots name a unit in 32 bits; a run beyond that could not be held anyway.
  if (first + fileUnits.size() >= std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  windowUnits = windowSize;
  const uint32_t chars = fileUnits.empty() ? 0
                                            : fileUnits.back().charsBefore +
                                                  static_cast<uint32_t>(fileUnits.back().length);
  files.push_back(FileUnits{first, chars, fileIndex, group});
  if (fileIndex >= 0) {
    if (static_cast<size_t>(fileIndex) >= firstUnitByFile.size()) {
      firstUnitByFile.resize(static_cast<size_t>(fileIndex) + 1, -1);
    }
    firstUnitByFile[static_cast<size_t>(fileIndex)] = static_cast<int64_t>(first);
  }
  uint32_t high = 0;
  for (const UnitPlace& unit : fileUnits) {
    const uint32_t unitHigh = static_cast<uint32_t>(static_cast<uint64_t>(unit.offset) >> 32);
    if (unitHigh != high) {
      high = unitHigh;
      offsetSteps.push_back(OffsetStep{unitStarts.size(), high});
    }
    unitStarts.push_back(UnitStart{static_cast<uint32_t>(unit.offset), unit.line});
    charsBefore.push_back(unit.charsBefore);
  }
  checks.append(windowChecks.data(), std::min(windowChecks.size(), fileUnits.size()));
  while (checks.size() < unitStarts.size()) checks.push_back(0);
  while ((static_cast<uint64_t>(fileOfStretch.size()) << kStretchBits) < unitStarts.size()) {
    fileOfStretch.push_back(static_cast<uint32_t>(files.size() - 1));
  }
}

bool FingerprintIndex::find(const CrcKey& key, Fingerprint& entry) const {
  const uint32_t h = Mix(key.crc);
  const Shard& shard = shards[h >> (32 - kShardBits)];
  if (shard.capacity == 0) return false;
  const Slot* const slots = shard.slots();
  const size_t mask = shard.capacity - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& s = slots[i];
    if (s.unitPlusOne == 0) return false;
    if (s.crc == key.crc && checks[s.unitPlusOne - 1] == key.check) {
      entry = windowAt(s.unitPlusOne - 1, s.crc);
      return true;
    }
  }
}

bool FingerprintIndex::findOrInsert(const CrcKey& key, const Fingerprint& window,
                                    Fingerprint& entry) {
  const uint32_t h = Mix(key.crc);
  Shard& shard = shards[h >> (32 - kShardBits)];
  // Linear probing stays short below three quarters full. At eleven
  // sixteenths the block that growing will take is announced, to be made
  // ready: late enough that few such blocks wait unused when the run ends.
  if ((shard.used + 1) * 4 > shard.capacity * 3) {
    grow(shard);
  } else if ((shard.used + 1) * 16 > shard.capacity * 11 &&
             shard.used * 16 <= shard.capacity * 11) {
    ExpectBlock(shard.capacity * 2 * sizeof(Slot));
  }
  Slot* const slots = shard.slots();
  const size_t mask = shard.capacity - 1;
  size_t i = h & mask;
  for (; slots[i].unitPlusOne != 0; i = (i + 1) & mask) {
    const Slot& s = slots[i];
    if (s.crc == key.crc && checks[s.unitPlusOne - 1] == key.check) {
      entry = windowAt(s.unitPlusOne - 1, s.crc);
      return true;
    }
  }
  slots[i] = Slot{key.crc, static_cast<uint32_t>(unitOf(window) + 1)};
  ++shard.used;
  ++entryCount;
  return false;
}

void FingerprintIndex::prefetch(uint32_t crc) const {
  const uint32_t h = Mix(crc);
  const Shard& shard = shards[h >> (32 - kShardBits)];
  if (shard.capacity == 0) return;
  const Slot* const slot = &shard.slots()[h & (shard.capacity - 1)];
  __builtin_prefetch(slot);
  // Probing often runs on into the next line. (A prefetch past the end of
  // the table is harmless: it never faults.)
  __builtin_prefetch(reinterpret_cast<const char*>(slot) + 64);
}

uint64_t FingerprintIndex::unitOf(const Fingerprint& window) const {
  assert(window.fileIndex >= 0 &&
         static_cast<size_t>(window.fileIndex) < firstUnitByFile.size());
  const int64_t first = firstUnitByFile[static_cast<size_t>(window.fileIndex)];
  assert(first >= 0 && "window of a file whose units were not added");
  return static_cast<uint64_t>(first) + static_cast<uint64_t>(window.unitIndex);
}

void FingerprintIndex::grow(Shard& shard) {
  const size_t capacity = shard.capacity == 0 ? kFirstShardSize : shard.capacity * 2;
  Block bigger(capacity * sizeof(Slot));  // zero-filled: every slot empty
  Slot* const to = static_cast<Slot*>(bigger.data());
  const Slot* const from = shard.slots();
  const size_t mask = capacity - 1;
  for (size_t k = 0; k < shard.capacity; ++k) {
    const Slot& s = from[k];
    if (s.unitPlusOne == 0) continue;
    size_t i = Mix(s.crc) & mask;
    while (to[i].unitPlusOne != 0) i = (i + 1) & mask;
    to[i] = s;
  }
  shard.block = std::move(bigger);
  shard.capacity = capacity;
}

Fingerprint FingerprintIndex::windowAt(uint64_t unit, uint32_t crc) const {
  // The file whose units begin at or before this one, the last such (files
  // without units share their first unit with the next file).
  size_t f = fileOfStretch[unit >> kStretchBits];
  while (f + 1 < files.size() && files[f + 1].firstUnit <= unit) ++f;
  const FileUnits& file = files[f];
  const uint64_t fileEnd = f + 1 < files.size() ? files[f + 1].firstUnit : unitStarts.size();
  const uint64_t lastUnit = unit + static_cast<uint64_t>(windowUnits) - 1;
  const UnitStart& first = unitStarts[unit];
  const UnitStart& last = unitStarts[lastUnit];
  const uint32_t charsAfterLast = lastUnit + 1 < fileEnd ? charsBefore[lastUnit + 1] : file.chars;
  Fingerprint fp;
  fp.crc = crc;
  fp.fileIndex = file.fileIndex;
  fp.unitIndex = static_cast<int32_t>(unit - file.firstUnit);
  fp.offset = offsetOf(unit, file.firstUnit);
  fp.line = first.line;
  fp.lineCount = last.line - first.line + 1;
  fp.group = file.group;
  fp.chars = static_cast<int32_t>(charsAfterLast - charsBefore[unit]);
  fp.lastUnitChars = static_cast<int32_t>(charsAfterLast - charsBefore[lastUnit]);
  return fp;
}

int64_t FingerprintIndex::offsetOf(uint64_t unit, uint64_t fileFirstUnit) const {
  uint64_t high = 0;
  if (!offsetSteps.empty()) {
    // The last step at or before the unit, if it is one of the unit's file.
    const auto after = std::upper_bound(
        offsetSteps.begin(), offsetSteps.end(), unit,
        [](uint64_t u, const OffsetStep& step) { return u < step.unit; });
    if (after != offsetSteps.begin() && std::prev(after)->unit >= fileFirstUnit) {
      high = std::prev(after)->high;
    }
  }
  return static_cast<int64_t>((high << 32) | unitStarts[unit].offsetLow);
}

void FingerprintIndex::clear() {
  for (Shard& shard : shards) shard = Shard();
  unitStarts.clear();
  charsBefore.clear();
  checks.clear();
  std::vector<FileUnits>().swap(files);
  std::vector<OffsetStep>().swap(offsetSteps);
  std::vector<uint32_t>().swap(fileOfStretch);
  std::vector<int64_t>().swap(firstUnitByFile);
  windowUnits = 1;
  entryCount = 0;
}

}  // namespace krov
