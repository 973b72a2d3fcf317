#include "search/fingerprint_index.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <limits>
#include <new>
#include <thread>
#include <utility>

#include "platform/threads.h"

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
// Loads in 128ths: shard k grows past kGrowthLoad + k, and announces the
// block it will take kGrowthNotice earlier.
constexpr size_t kLoadScale = 128;
constexpr size_t kGrowthLoad = 88;
constexpr size_t kGrowthNotice = 8;

}  // namespace

FingerprintIndex::FingerprintIndex(BlockSource& source)
    : groups(source), packed(source), checks(source), blocks(&source) {
  // Look-ups read check values while files are added (see the header): the
  // list of their chunks is made big enough for every unit a slot can name.
  checks.reserve(size_t{1} << 32);
}

FingerprintIndex::FingerprintIndex(BlockSource& source, Keeps keeps) : FingerprintIndex(source) {
  keepsChecks = keeps == Keeps::Everything;
}

uint64_t FingerprintIndex::addFile(int32_t fileIndex, uint8_t group, int32_t windowSize,
                                   GrowingArray<UnitPlace>& fileUnits, uint32_t chars,
                                   GrowingArray<uint64_t>& windowChecks) {
  const uint64_t first = unitCount;
  // Slots name a unit in 32 bits; a run beyond that could not be held anyway.
  if (first + fileUnits.size() >= std::numeric_limits<uint32_t>::max()) throw IndexFull();
  windowUnits = windowSize;
  files.push_back(FileUnits{first, chars, fileIndex, group});
  // A huge file's units and check values are given back as the index takes
  // them over, so that the file is not held twice at the end.
  constexpr size_t kDiscardStep = size_t{1} << 22;
  for (size_t from = 0; from < fileUnits.size(); from += kDiscardStep) {
    fileUnits.discardBefore(from);
    const size_t to = std::min(fileUnits.size(), from + kDiscardStep);
    for (size_t u = from; u < to; ++u) {
      const UnitPlace& unit = fileUnits[u];
      pending[unitCount & (kGroupUnits - 1)] = WholeUnit{unit.offset, unit.line, unit.charsBefore};
      if ((++unitCount & (kGroupUnits - 1)) == 0) packGroup();
    }
  }
  const size_t windowCount = keepsChecks ? std::min(windowChecks.size(), fileUnits.size()) : 0;
  for (size_t w = 0; w < windowCount; w += kDiscardStep) {
    windowChecks.discardBefore(w);
    checks.append(windowChecks.data() + w, std::min(kDiscardStep, windowCount - w));
  }
  while (keepsChecks && checks.size() < unitCount) checks.push_back(0);
  while ((static_cast<uint64_t>(fileOfStretch.size()) << kStretchBits) < unitCount) {
    fileOfStretch.push_back(static_cast<uint32_t>(files.size() - 1));
  }
  return first;
}

bool FingerprintIndex::find(const CrcKey& key, Fingerprint& entry) const {
  assertSettled();
  const uint32_t h = Mix(key.crc);
  const Shard& shard = shards[shardOf(h)];
  if (shard.capacity == 0) return false;
  const Slot& s = shard.slots()[slotFor(shard, h, key.crc, key.check)];
  if (s.unitPlusOne == 0) return false;
  entry = windowAt(s.unitPlusOne - 1, s.crc);
  return true;
}

size_t FingerprintIndex::slotFor(const Shard& shard, uint32_t hash, uint32_t crc,
                                 uint64_t check) const {
  const Slot* const slots = shard.slots();
  const size_t mask = shard.capacity - 1;
  size_t i = homeSlot(hash, shard.capacity);
  while (slots[i].unitPlusOne != 0 &&
         (slots[i].crc != crc || checks[slots[i].unitPlusOne - 1] != check)) {
    i = (i + 1) & mask;
  }
  return i;
}

void FingerprintIndex::findOrInsertAll(const std::vector<UnitWindow>& windows,
                                       std::vector<uint32_t>& found, int32_t threads) {
  found.resize(windows.size());  // every position is written below
  for (size_t from = 0; from < windows.size();) {
    const size_t count = std::min(windows.size() - from, batchLimit());
    findOrInsertBatch(windows.data() + from, count, found.data() + from, threads);
    from += count;
  }
}

void FingerprintIndex::findOrInsertBatch(const UnitWindow* windows, size_t count,
                                         uint32_t* found, int32_t threads) {
  // Never shrunk: a batch's remainder is often small, and the next batch
  // would pay for setting the elements up again.
  if (probes.size() < count) probes.resize(count);
  // A stable counting sort by the top 8 bits of the hash: windows with one
  // text keep their order, and each shard's windows come together, in 16
  // runs that each fall in one 16th of the shard's slots. (Sorting by 16
  // bits in a second pass, so that each run fell in a 65,536th, cost more
  // than it saved: even then most look-ups of a batch met a cache line of
  // their own.)
  static_assert(kShardBits <= 8, "a shard is a run of whole buckets");
  constexpr int kBucketShift = 24;
  // The hash is worked out twice rather than kept: a copy of the windows
  // with their hashes would be written and read once more, and take as
  // much memory as the sorted probes.
  Probe* const order = probes.data();
  size_t starts[257] = {};
  for (size_t i = 0; i < count; ++i) ++starts[(Mix(windows[i].crc) >> kBucketShift) + 1];
  size_t shardCounts[kShards] = {};
  for (size_t b = 1; b <= 256; ++b) {
    shardCounts[(b - 1) >> (8 - kShardBits)] += starts[b];
    starts[b] += starts[b - 1];
  }
  for (size_t i = 0; i < count; ++i) {
    const UnitWindow& w = windows[i];
    const uint32_t hash = Mix(w.crc);
    order[starts[hash >> kBucketShift]++] =
        Probe{w.check, w.crc, w.unit, hash, static_cast<uint32_t>(i)};
  }

  // Memory is taken here, before any look-up: the threads then only fill
  // the grown tables and look up, each in its own shards, and cannot fail.
  for (size_t shard = 0; shard < kShards; ++shard) makeRoom(shard, shardCounts[shard]);

  // The shards in `parts` runs of about equal windows, one per thread.
  constexpr size_t kFewestPerThread = size_t{1} << 14;
  const size_t parts = std::min<size_t>(
      {static_cast<size_t>(std::max(threads, 1)), kShards, count / kFewestPerThread + 1});
  size_t partEnds[kShards] = {};       // into order
  size_t partShardEnds[kShards] = {};  // into shards
  size_t part = 0;
  size_t end = 0;
  for (size_t shard = 0; shard < kShards; ++shard) {
    end += shardCounts[shard];
    if (end * parts >= count * (part + 1) && part + 1 < parts) {
      partEnds[part] = end;
      partShardEnds[part++] = shard + 1;
    }
  }
  partEnds[part] = count;
  partShardEnds[part] = kShards;
  size_t inserted[kShards] = {};
  const auto lookUpPart = [&](size_t k) {
    for (size_t shard = k == 0 ? 0 : partShardEnds[k - 1]; shard < partShardEnds[k]; ++shard) {
      if (shards[shard].grown.data() != nullptr) fillGrown(shards[shard]);
    }
    const size_t from = k == 0 ? 0 : partEnds[k - 1];
    inserted[k] = lookUp(order + from, order + partEnds[k], found);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(part);
  for (size_t k = 1; k <= part; ++k) {
    std::thread helper;
    if (StartThread(helper, [&lookUpPart, k] { lookUpPart(k); })) {
      helpers.push_back(std::move(helper));
    } else {
      // No thread to spare: this one does that part too.
      lookUpPart(k);
    }
  }
  lookUpPart(0);
  for (std::thread& helper : helpers) helper.join();
  for (size_t k = 0; k <= part; ++k) entryCount += inserted[k];
  // The tables grown out of.
  for (Shard& shard : shards) shard.grown = Block();
}

void FingerprintIndex::makeRoom(size_t shardIndex, size_t incoming) {
  if (incoming == 0) return;
  Shard& shard = shards[shardIndex];
  // Linear probing stays short below some three quarters full. The shards
  // fill at one pace, so at one load they would all grow at once and want
  // their new blocks together, more than can be made ready in time: each
  // grows at a load of its own, from 88/128 to 103/128. Eight 128ths before
  // that, the block that growing will take is announced, to be made ready:
  // late enough that few such blocks wait unused when the run ends.
  const size_t growAt = kGrowthLoad + shardIndex;
  const size_t expectAt = growAt - kGrowthNotice;
  // Every incoming window may be new.
  const size_t most = shard.used + incoming;
  size_t capacity = std::max(shard.capacity, kFirstShardSize);
  while (most * kLoadScale > capacity * growAt) capacity *= 2;
  if (capacity != shard.capacity) {
    // Filled on the thread that looks the shard up: the pages of a big
    // table are cleared as they are first written, which is much of what
    // growing costs, and so that is shared out too.
    shard.grown = Block(capacity * sizeof(Slot), *blocks);  // zero-filled: every slot empty
    shard.announced = false;
  } else if (!shard.announced && most * kLoadScale > capacity * expectAt) {
    // Only a large block is the source's to make ready.
    const size_t expected = capacity * 2 * sizeof(Slot);
    if (expected >= kLargeBlockBytes) blocks->expect(expected);
    shard.announced = true;
  }
}

size_t FingerprintIndex::lookUp(const Probe* begin, const Probe* end,
                                uint32_t* found) noexcept {
  // Far enough ahead that many slots are on their way at once: in a big
  // table nearly every look-up waits for memory, pages of it included.
  constexpr ptrdiff_t kAhead = 32;
  constexpr size_t kSlotsPerLine = 64 / sizeof(Slot);
  size_t inserted = 0;
  for (const Probe* p = begin; p != end; ++p) {
    if (end - p > kAhead) {
      // The slots after the home slot too: a look-up goes on past it two
      // slots on average, into the next cache line for one in five, which
      // then stalled the loop for a whole trip to memory.
      const Shard& ahead = shards[shardOf(p[kAhead].hash)];
      const size_t home = homeSlot(p[kAhead].hash, ahead.capacity);
      __builtin_prefetch(&ahead.slots()[home]);
      __builtin_prefetch(&ahead.slots()[(home + kSlotsPerLine) & (ahead.capacity - 1)]);
    }
    Shard& shard = shards[shardOf(p->hash)];
    Slot& s = shard.slots()[slotFor(shard, p->hash, p->crc, p->check)];
    found[p->from] = s.unitPlusOne;
    if (s.unitPlusOne == 0) {
      // The room was made before: the shard never fills up here.
      assert(shard.used + 1 < shard.capacity);
      s = Slot{p->crc, p->unit + 1};
      ++shard.used;
      ++inserted;
    }
  }
  return inserted;
}

void FingerprintIndex::fillGrown(Shard& shard) noexcept {
  const size_t capacity = shard.grown.size() / sizeof(Slot);
  Slot* const to = static_cast<Slot*>(shard.grown.data());
  const Slot* const from = shard.slots();
  const size_t mask = capacity - 1;
  // The probes below read a slot before writing it. A fresh page read first
  // is mapped to the shared zero page and then faulted again, with every
  // core's TLB flushed, when written: writing each page first, a zero as it
  // already holds, faults it in once.
  constexpr size_t kSlotsPerPage = 4096 / sizeof(Slot);
  for (size_t k = 0; k < capacity; k += kSlotsPerPage) to[k].unitPlusOne = 0;
  for (size_t k = 0; k < shard.capacity; ++k) {
    const Slot& s = from[k];
    if (s.unitPlusOne == 0) continue;
    size_t i = homeSlot(Mix(s.crc), capacity);
    while (to[i].unitPlusOne != 0) i = (i + 1) & mask;
    to[i] = s;
  }
  std::swap(shard.block, shard.grown);
  shard.capacity = capacity;
}

Fingerprint FingerprintIndex::windowAt(uint64_t unit, uint32_t crc) const {
  Fingerprint fp = stretchAt(unit, windowUnits);
  fp.crc = crc;
  fp.units = 0;  // a window, not a place
  return fp;
}

Fingerprint FingerprintIndex::stretchAt(uint64_t unit, int32_t units) const {
  assert(units > 0);
  // The file whose units begin at or before this one, the last such (files
  // without units share their first unit with the next file).
  size_t f = fileOfStretch[unit >> kStretchBits];
  while (f + 1 < files.size() && files[f + 1].firstUnit <= unit) ++f;
  const FileUnits& file = files[f];
  const uint64_t fileEnd = f + 1 < files.size() ? files[f + 1].firstUnit : unitCount;
  const uint64_t lastUnit = unit + static_cast<uint64_t>(units) - 1;
  assert(lastUnit < fileEnd);
  const WholeUnit first = unitAt(unit);
  const WholeUnit last = unitAt(lastUnit);
  const uint32_t charsAfterLast =
      lastUnit + 1 < fileEnd ? unitAt(lastUnit + 1).charsBefore : file.chars;
  Fingerprint fp;
  fp.fileIndex = file.fileIndex;
  fp.unitIndex = static_cast<int32_t>(unit - file.firstUnit);
  fp.offset = first.offset;
  fp.line = first.line;
  fp.lineCount = last.line - first.line + 1;
  fp.group = file.group;
  fp.chars = static_cast<int32_t>(charsAfterLast - first.charsBefore);
  fp.lastUnitChars = static_cast<int32_t>(charsAfterLast - last.charsBefore);
  fp.units = units;
  return fp;
}

uint64_t FingerprintIndex::firstUnitOf(int32_t fileIndex) const {
  // Files are added in the order of their numbers.
  const auto found = std::lower_bound(
      files.begin(), files.end(), fileIndex,
      [](const FileUnits& file, int32_t index) { return file.fileIndex < index; });
  return found != files.end() && found->fileIndex == fileIndex ? found->firstUnit : kNoUnit;
}

void FingerprintIndex::packGroup() {
  WholeUnit least = pending[0];
  WholeUnit most = pending[0];
  for (const WholeUnit& u : pending) {
    least.offset = std::min(least.offset, u.offset);
    most.offset = std::max(most.offset, u.offset);
    least.line = std::min(least.line, u.line);
    most.line = std::max(most.line, u.line);
    least.charsBefore = std::min(least.charsBefore, u.charsBefore);
    most.charsBefore = std::max(most.charsBefore, u.charsBefore);
  }
  // Differences are taken in unsigned arithmetic: each fits its field's
  // width, whatever the signs.
  const auto width = [](uint64_t largest) {
    return static_cast<uint8_t>(largest == 0 ? 0 : 64 - __builtin_clzll(largest));
  };
  const UnitGroup group{
      packed.size() << 6,
      least.offset,
      least.line,
      least.charsBefore,
      width(static_cast<uint64_t>(most.offset) - static_cast<uint64_t>(least.offset)),
      width(static_cast<uint32_t>(most.line) - static_cast<uint32_t>(least.line)),
      width(most.charsBefore - least.charsBefore)};
  // A group starts at a word of its own, so that it is packed here, away
  // from the chunks, and appended whole: at most 128 bits a unit.
  uint64_t words[kGroupUnits * 2] = {};
  uint64_t bit = 0;
  const auto put = [&words, &bit](uint64_t value, int bits) {
    if (bits == 0) return;
    const int shift = static_cast<int>(bit & 63);
    words[bit >> 6] |= value << shift;
    if (shift + bits > 64) words[(bit >> 6) + 1] |= value >> (64 - shift);
    bit += static_cast<uint64_t>(bits);
  };
  for (const WholeUnit& u : pending) {
    // The line and chars of a unit take 64 bits at most: one put.
    put(static_cast<uint64_t>(u.offset) - static_cast<uint64_t>(group.offsetBase),
        group.offsetBits);
    put(uint64_t{static_cast<uint32_t>(u.line) - static_cast<uint32_t>(group.lineBase)} |
            uint64_t{u.charsBefore - group.charsBase} << group.lineBits,
        group.lineBits + group.charsBits);
  }
  packed.append(words, static_cast<size_t>((bit + 63) >> 6));
  groups.push_back(group);
}

uint64_t FingerprintIndex::readBits(uint64_t bit, int width) const {
  if (width == 0) return 0;
  const int shift = static_cast<int>(bit & 63);
  uint64_t value = packed[bit >> 6] >> shift;
  if (shift + width > 64) value |= packed[(bit >> 6) + 1] << (64 - shift);
  return width == 64 ? value : value & ((uint64_t{1} << width) - 1);
}

FingerprintIndex::WholeUnit FingerprintIndex::unitAt(uint64_t unit) const {
  const uint64_t index = unit >> kGroupBits;
  const size_t place = static_cast<size_t>(unit & (kGroupUnits - 1));
  if (index == groups.size()) return pending[place];
  const UnitGroup& group = groups[index];
  const uint64_t bit = group.firstBit + place * (uint64_t{group.offsetBits} + group.lineBits +
                                                 group.charsBits);
  const uint64_t offset = readBits(bit, group.offsetBits);
  const uint64_t rest = readBits(bit + group.offsetBits, group.lineBits + group.charsBits);
  const uint32_t line = static_cast<uint32_t>(rest & ((uint64_t{1} << group.lineBits) - 1));
  const uint32_t chars = static_cast<uint32_t>(rest >> group.lineBits);
  return WholeUnit{static_cast<int64_t>(static_cast<uint64_t>(group.offsetBase) + offset),
                   static_cast<int32_t>(static_cast<uint32_t>(group.lineBase) + line),
                   group.charsBase + chars};
}

void FingerprintIndex::clear() {
  assertSettled();
  for (Shard& shard : shards) shard = Shard();
  groups.clear();
  packed.clear();
  unitCount = 0;
  checks.clear();
  std::vector<FileUnits>().swap(files);
  std::vector<uint32_t>().swap(fileOfStretch);
  std::vector<Probe>().swap(probes);
  windowUnits = 1;
  entryCount = 0;
}

}  // namespace krov
