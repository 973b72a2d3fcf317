#include "search/fingerprint_index.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <limits>
#include <new>
#include <thread>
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
// Loads in 128ths: shard k grows past kGrowthLoad + k, and announces the
// block it will take kGrowthNotice earlier.
constexpr size_t kLoadScale = 128;
constexpr size_t kGrowthLoad = 88;
constexpr size_t kGrowthNotice = 8;

}  // namespace

FingerprintIndex::FingerprintIndex() = default;

uint64_t FingerprintIndex::addFile(int32_t fileIndex, uint8_t group, int32_t windowSize,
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
  UnitStep high{0, 0, 0, 0};
  for (const UnitPlace& unit : fileUnits) {
    const UnitStep unitHigh{unitStarts.size(),
                            static_cast<uint32_t>(static_cast<uint64_t>(unit.offset) >> 32),
                            static_cast<uint16_t>(static_cast<uint32_t>(unit.line) >> 16),
                            static_cast<uint16_t>(unit.charsBefore >> 16)};
    if (unitHigh.offsetHigh != high.offsetHigh || unitHigh.lineHigh != high.lineHigh ||
        unitHigh.charsBeforeHigh != high.charsBeforeHigh) {
      high = unitHigh;
      steps.push_back(high);
    }
    unitStarts.push_back(UnitStart{static_cast<uint32_t>(unit.offset),
                                   static_cast<uint16_t>(unit.line),
                                   static_cast<uint16_t>(unit.charsBefore)});
  }
  checks.append(windowChecks.data(), std::min(windowChecks.size(), fileUnits.size()));
  while (checks.size() < unitStarts.size()) checks.push_back(0);
  while ((static_cast<uint64_t>(fileOfStretch.size()) << kStretchBits) < unitStarts.size()) {
    fileOfStretch.push_back(static_cast<uint32_t>(files.size() - 1));
  }
  return first;
}

bool FingerprintIndex::find(const CrcKey& key, Fingerprint& entry) const {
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
    const size_t count = std::min(windows.size() - from, batchSize());
    findOrInsertBatch(windows.data() + from, count, found.data() + from, threads);
    from += count;
  }
}

void FingerprintIndex::findOrInsertBatch(const UnitWindow* windows, size_t count,
                                         uint32_t* found, int32_t threads) {
  // Never shrunk: a batch's remainder is often small, and the next batch
  // would pay for setting the elements up again.
  if (probes.size() < count) {
    probes.resize(count);
    probesSorting.resize(count);
  }
  // A stable counting sort by the top 8 bits of the hash: windows with one
  // text keep their order, and each shard's windows come together, in 16
  // runs that each fall in one 16th of the shard's slots. (Sorting by 16
  // bits in a second pass, so that each run fell in a 65,536th, cost more
  // than it saved: even then most look-ups of a batch met a cache line of
  // their own.)
  static_assert(kShardBits <= 8, "a shard is a run of whole buckets");
  constexpr int kBucketShift = 24;
  Probe* const given = probes.data();
  Probe* const order = probesSorting.data();
  size_t starts[257] = {};
  for (size_t i = 0; i < count; ++i) {
    const UnitWindow& w = windows[i];
    const uint32_t hash = Mix(w.crc);
    given[i] = Probe{w.check, w.crc, w.unit, hash, static_cast<uint32_t>(i)};
    ++starts[(hash >> kBucketShift) + 1];
  }
  size_t shardCounts[kShards] = {};
  for (size_t b = 1; b <= 256; ++b) {
    shardCounts[(b - 1) >> (8 - kShardBits)] += starts[b];
    starts[b] += starts[b - 1];
  }
  for (size_t i = 0; i < count; ++i) order[starts[given[i].hash >> kBucketShift]++] = given[i];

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
    try {
      helpers.emplace_back(lookUpPart, k);
    } catch (...) {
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
    shard.grown = Block(capacity * sizeof(Slot));  // zero-filled: every slot empty
    shard.announced = false;
  } else if (!shard.announced && most * kLoadScale > capacity * expectAt) {
    ExpectBlock(capacity * 2 * sizeof(Slot));
    shard.announced = true;
  }
}

size_t FingerprintIndex::lookUp(const Probe* begin, const Probe* end,
                                uint32_t* found) noexcept {
  // Far enough ahead that many slots are on their way at once: in a big
  // table nearly every look-up waits for memory, pages of it included.
  constexpr ptrdiff_t kAhead = 32;
  size_t inserted = 0;
  for (const Probe* p = begin; p != end; ++p) {
    if (end - p > kAhead) {
      const Shard& ahead = shards[shardOf(p[kAhead].hash)];
      __builtin_prefetch(&ahead.slots()[homeSlot(p[kAhead].hash, ahead.capacity)]);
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
  // The file whose units begin at or before this one, the last such (files
  // without units share their first unit with the next file).
  size_t f = fileOfStretch[unit >> kStretchBits];
  while (f + 1 < files.size() && files[f + 1].firstUnit <= unit) ++f;
  const FileUnits& file = files[f];
  const uint64_t fileEnd = f + 1 < files.size() ? files[f + 1].firstUnit : unitStarts.size();
  const uint64_t lastUnit = unit + static_cast<uint64_t>(windowUnits) - 1;
  ptrdiff_t step = -1;
  const WholeUnit first = unitAt(unit, file.firstUnit, step);
  const WholeUnit last = unitAt(lastUnit, file.firstUnit, step);
  const uint32_t charsAfterLast =
      lastUnit + 1 < fileEnd ? unitAt(lastUnit + 1, file.firstUnit, step).charsBefore : file.chars;
  Fingerprint fp;
  fp.crc = crc;
  fp.fileIndex = file.fileIndex;
  fp.unitIndex = static_cast<int32_t>(unit - file.firstUnit);
  fp.offset = first.offset;
  fp.line = first.line;
  fp.lineCount = last.line - first.line + 1;
  fp.group = file.group;
  fp.chars = static_cast<int32_t>(charsAfterLast - first.charsBefore);
  fp.lastUnitChars = static_cast<int32_t>(charsAfterLast - last.charsBefore);
  return fp;
}

FingerprintIndex::WholeUnit FingerprintIndex::unitAt(uint64_t unit, uint64_t fileFirstUnit,
                                                     ptrdiff_t& step) const {
  if (step < 0) {
    // The first look: the last step at or before the unit, by halving.
    step = std::upper_bound(steps.begin(), steps.end(), unit,
                            [](uint64_t u, const UnitStep& s) { return u < s.unit; }) -
           steps.begin() - 1;
  } else {
    const ptrdiff_t count = static_cast<ptrdiff_t>(steps.size());
    while (step + 1 < count && steps[static_cast<size_t>(step) + 1].unit <= unit) ++step;
  }
  UnitStep high{0, 0, 0, 0};
  if (step >= 0 && steps[static_cast<size_t>(step)].unit >= fileFirstUnit) {
    high = steps[static_cast<size_t>(step)];
  }
  const UnitStart& low = unitStarts[unit];
  return WholeUnit{
      static_cast<int64_t>((uint64_t{high.offsetHigh} << 32) | low.offsetLow),
      static_cast<int32_t>((uint32_t{high.lineHigh} << 16) | low.lineLow),
      (uint32_t{high.charsBeforeHigh} << 16) | low.charsBeforeLow};
}

void FingerprintIndex::clear() {
  for (Shard& shard : shards) shard = Shard();
  unitStarts.clear();
  checks.clear();
  std::vector<FileUnits>().swap(files);
  std::vector<UnitStep>().swap(steps);
  std::vector<uint32_t>().swap(fileOfStretch);
  std::vector<Probe>().swap(probes);
  std::vector<Probe>().swap(probesSorting);
  windowUnits = 1;
  entryCount = 0;
}

}  // namespace krov
