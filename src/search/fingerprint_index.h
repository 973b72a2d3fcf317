#pragma once
// The first window seen with each text in the run, looked up by its CRC-32
// and check value. It keeps one small slot per distinct window text and
// rebuilds the stored window's fingerprint from the units of its file, which
// are kept once per unit instead of once per record.
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "search/block.h"
#include "search/chunked_vector.h"
#include "search/crc_key.h"
#include "search/fingerprint.h"
#include "search/growing_array.h"

namespace krov {

// Where a counted unit stands in its file. charsBefore is the length of all
// counted units of the file before it, modulo 2^32: differences of it give
// the chars of any window, which always fit, and a unit's length is the next
// one's charsBefore (or the file's chars) less its own, so it is not kept.
// A huge file holds every unit of it until it is committed: 16 bytes each.
struct UnitPlace {
  int64_t offset;
  int32_t line;
  uint32_t charsBefore;
};

// A run with more units than a slot can number (2^32 - 1): no memory would
// make room for them, so it is not told as lack of memory.
class IndexFull : public std::runtime_error {
 public:
  IndexFull() : std::runtime_error("more units than the index can number") {}
};

class FingerprintIndex {
 public:
  // Its big tables come from `source`, which must outlive the index.
  explicit FingerprintIndex(BlockSource& source = HeapBlocks());
  // Which of the index's parts are kept.
  enum class Keeps : uint8_t {
    Everything,
    // The units' places alone, for windowAt: no check values (checkAt) and
    // no look-ups. The processes of a cluster job each keep the places of
    // the files they read, and the look-ups are shared out by text.
    PlacesOnly,
  };
  FingerprintIndex(BlockSource& source, Keeps keeps);

  // Keeps the units of a file that is about to feed its windows, with the
  // check value of the window starting at each of them (windowChecks may be
  // shorter than units: the last N - 1 units start no window) and the chars
  // of all its units (modulo 2^32). Windows of N units: every file of a run
  // has the same N. Returns the number of the file's first unit over all
  // added files: its window w is unit first + w. Neither units nor checks
  // are read afterwards: a huge file's give back their memory on the way.
  // Throws IndexFull, adding nothing, when the run's units would be too many.
  uint64_t addFile(int32_t fileIndex, uint8_t group, int32_t windowUnits,
                   GrowingArray<UnitPlace>& units, uint32_t chars,
                   GrowingArray<uint64_t>& windowChecks);

  // The stored window with this key, if any. Not while a look-up runs
  // aside (see markLookUpAside).
  bool find(const CrcKey& key, Fingerprint& entry) const;

  // A window of an added file, by the number of its first unit.
  struct UnitWindow {
    uint64_t check;
    uint32_t crc;
    uint32_t unit;
  };
  // Looks up each window as if one after the other in the given order:
  // found[i] is 1 + the unit of the stored window with the text of
  // windows[i], or 0 when that text was new and windows[i] is now stored.
  // The look-ups themselves go in the order of the slots they land on, so
  // that a big table is swept instead of probed all over, and the shards
  // are shared out among up to `threads` threads; the result of each
  // depends only on the earlier windows with the same text, which are
  // looked up in their given order in the same shard.
  // A longer list is looked up batchSize() windows at a time, so that a
  // huge file's windows take no more memory for sorting than a batch's.
  // It may run on one thread while another adds files and reads windows
  // (addFile, windowAt, checkAt): the look-ups read only the check values of
  // units added before they began, and nothing else those touch. Nothing
  // else may be called meanwhile: find, size, batchSize and clear read the
  // slots or the count that the look-ups write.
  void findOrInsertAll(const std::vector<UnitWindow>& windows, std::vector<uint32_t>& found,
                       int32_t threads = 1);
  // The windows worth gathering for one findOrInsertAll: a 64th of the
  // index's size keeps the look-ups of a big run close together (several
  // per page of slots), for some 4 % more memory.
  size_t batchSize() const {
    assertSettled();
    return batchLimit();
  }

  // The window starting at this unit of an added file.
  Fingerprint windowAt(uint64_t unit, uint32_t crc) const;
  // The check value of that window's text.
  uint64_t checkAt(uint64_t unit) const { return checks[unit]; }
  // What checkAt gives for a unit that starts no window of the search: the
  // last N - 1 units of a file, and windows left out (leaveOut). A real
  // window's text has it once in 2^64.
  static constexpr uint64_t kNoWindow = 0;
  // The window starting at this unit of an added file is left out of the
  // search (handed-out text, between markers). Only ever for a window that
  // is not looked up: a look-up running aside reads other units' values.
  void leaveOut(uint64_t unit) { checks[unit] = kNoWindow; }
  // The stretch of `units` units from this unit of an added file, as a
  // place: its lines and chars (crc left 0).
  Fingerprint stretchAt(uint64_t unit, int32_t units) const;
  // The number of the first unit of an added file over all added files, or
  // kNoUnit for a file never added.
  static constexpr uint64_t kNoUnit = ~uint64_t{0};
  uint64_t firstUnitOf(int32_t fileIndex) const;

  size_t size() const {
    assertSettled();
    return entryCount;
  }
  void clear();

  // Says that findOrInsertAll runs, or no longer runs, on a thread of its
  // own while this one goes on: builds with assertions then refuse find,
  // size, batchSize and clear; others spend nothing on it.
  void markLookUpAside(bool aside) {
#ifndef NDEBUG
    lookUpAside.store(aside, std::memory_order_relaxed);
#else
    static_cast<void>(aside);
#endif
  }

 private:
#ifndef NDEBUG
  // Atomic so that a call from the wrong thread fails the assertion rather
  // than racing on the flag.
  std::atomic<bool> lookUpAside{false};
#endif
  void assertSettled() const { assert(!lookUpAside.load(std::memory_order_relaxed)); }
  size_t batchLimit() const { return std::max(kFewestBatched, entryCount / 64); }
  static constexpr size_t kFewestBatched = size_t{1} << 16;
  // Looks up windows[0, count), writing found[0, count); see findOrInsertAll.
  void findOrInsertBatch(const UnitWindow* windows, size_t count, uint32_t* found,
                         int32_t threads);
  // Few shards, so that the shards of a big run are large pages.
  static constexpr int kShardBits = 4;
  static constexpr size_t kShards = size_t{1} << kShardBits;
  static size_t shardOf(uint32_t hash) { return hash >> (32 - kShardBits); }
  // The slot a hash starts probing at in a shard of this many slots (a power
  // of two): the bits under the shard's, scaled to the shard, so that a
  // higher hash never starts at a lower slot.
  static size_t homeSlot(uint32_t hash, size_t capacity) {
    return static_cast<size_t>((static_cast<uint64_t>(hash << kShardBits) * capacity) >> 32);
  }

  // A window of the run by its unit's number over all added files; 0 is an
  // empty slot. The CRC in the slot settles most probes without a look at
  // the units; its bits also place the slot, so growing never reads them.
  // A slot's shard is the top bits of its CRC's hash and its place in the
  // shard the bits below those: windows sorted by hash land in ascending
  // slots at every size of the table, and growing writes in order too.
  struct Slot {
    uint32_t crc;
    uint32_t unitPlusOne;
  };
  // An open-addressing table of a power of two slots.
  struct Shard {
    Block block;
    size_t capacity = 0;
    size_t used = 0;
    bool announced = false;  // the block of its next growth
    Block grown;             // the bigger table to be filled, if any
    Slot* slots() const { return static_cast<Slot*>(block.data()); }
  };
  struct FileUnits {
    uint64_t firstUnit;
    uint32_t chars;  // of all its counted units, modulo 2^32
    int32_t fileIndex;
    uint8_t group;
  };
  // A unit's place, whole.
  struct WholeUnit {
    int64_t offset;
    int32_t line;
    uint32_t charsBefore;
  };
  // Units are kept in groups of kGroupUnits by their number over all added
  // files, so a group may span files. Each field of a unit is kept as its
  // difference from the least of that field in its group, in as many bits
  // as the group's largest difference needs: the units of a group lie close
  // together, so a unit takes some two to five bytes (eight when the upper
  // halves of big offsets, lines and chars were kept apart), yet any unit is
  // read without reading the others, and offsets beyond 4 GiB need no case
  // of their own. Its length is not kept: the next unit's charsBefore (or
  // the file's chars, for its last unit) tells it.
  static constexpr int kGroupBits = 5;
  static constexpr size_t kGroupUnits = size_t{1} << kGroupBits;
  struct UnitGroup {
    uint64_t firstBit;  // of its first unit in `packed`, at the start of a word
    int64_t offsetBase;
    int32_t lineBase;
    uint32_t charsBase;
    uint8_t offsetBits;
    uint8_t lineBits;
    uint8_t charsBits;
  };
  // A unit of the run by its number over all added files.
  WholeUnit unitAt(uint64_t unit) const;
  // Packs the units waiting in `pending`, a whole group, into `packed`.
  void packGroup();
  uint64_t readBits(uint64_t bit, int width) const;

  // The slot holding a window with this text, or the empty slot where it
  // would go; the shard has at least one empty slot.
  size_t slotFor(const Shard& shard, uint32_t hash, uint32_t crc, uint64_t check) const;
  // Takes the bigger table a shard will grow into, or announces it, so that
  // `incoming` more windows fit below the shard's load.
  void makeRoom(size_t shardIndex, size_t incoming);
  // Moves a shard's windows into its grown table, which it then uses; the
  // table grown out of is left in `grown`.
  static void fillGrown(Shard& shard) noexcept;

  // The table is split in shards that grow one at a time, so that growing
  // never holds two copies of the whole table.
  Shard shards[kShards];
  ChunkedVector<UnitGroup> groups;
  ChunkedVector<uint64_t> packed;  // the groups' units, from the lowest bit up
  // The units of the group still being filled, the last of all added.
  WholeUnit pending[kGroupUnits] = {};
  uint64_t unitCount = 0;
  ChunkedVector<uint64_t> checks;
  std::vector<FileUnits> files;  // in the order they were added
  // For each stretch of kStretchUnits units, the position in `files` of the
  // file holding its first unit: finding a unit's file then takes a step or
  // two from there instead of a binary search over all files.
  static constexpr int kStretchBits = 12;
  std::vector<uint32_t> fileOfStretch;
  BlockSource* blocks;  // of the shards' tables
  bool keepsChecks = true;
  int32_t windowUnits = 1;
  size_t entryCount = 0;
  // A window of findOrInsertAll on its way to its slot.
  struct Probe {
    uint64_t check;
    uint32_t crc;
    uint32_t unit;
    uint32_t hash;  // of the CRC: where its slot is
    uint32_t from;  // its position in the windows given
  };
  std::vector<Probe> probes;  // sorted by their slots; kept for the next call
  // Looks up the sorted windows of some shards, which have room for them
  // all; found[from] for each. Returns how many were new.
  size_t lookUp(const Probe* begin, const Probe* end, uint32_t* found) noexcept;
};

}  // namespace krov
