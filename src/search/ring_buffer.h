#pragma once
// The last 128 units of the file being read, the CRC of its whole text, and
// one fingerprint per window of N units.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "search/crc32.h"
#include "search/fingerprint.h"
#include "search/fingerprint_index.h"
#include "search/growing_array.h"
#include "text/unit_sink.h"

namespace krov {

// The vectors a ring buffer grows while a file is read. Growing them from
// nothing for every file copies them at each doubling and faults their pages
// in anew; a finished file's vectors serve a later file instead.
struct UnitVectors {
  UnitVectors() = default;
  explicit UnitVectors(BlockSource& blocks)
      : units(blocks), windowCrcs(blocks), windowChecks(blocks) {}
  GrowingArray<UnitPlace> units;
  GrowingArray<uint32_t> windowCrcs;
  GrowingArray<uint64_t> windowChecks;
};

// Vectors given back by finished files, for the files read after them. The
// readers take from it and the commit gives back, on any thread.
class SpareVectors {
 public:
  // At most `keep` sets and `keepBytes` of their capacity are held; more
  // would only hold memory. New vectors grow into blocks of `blocks`, which
  // must outlive them.
  SpareVectors(size_t keep, size_t keepBytes, BlockSource& blocks = HeapBlocks())
      : keep(keep), keepBytes(keepBytes), blocks(&blocks) {}
  // Swaps a kept set (or new empty vectors) into `vectors`, which are empty.
  void take(UnitVectors& vectors);
  // Keeps the emptied vectors when they are small enough to be worth it.
  void give(UnitVectors& vectors);

 private:
  std::mutex mutex;
  std::vector<UnitVectors> kept;
  size_t keep;
  size_t keepBytes;
  size_t keptBytes = 0;
  BlockSource* blocks;
};

class RingBuffer final : public BasicRingBuffer {
 public:
  static constexpr int kSlots = 128;

  // The ring buffer keeps what the search needs of one file from its
  // reading until FinishFile; it may be read on one thread and finished on
  // another. fileIndex may be set after reading (assignFile), since a file's
  // number depends on the files committed before it. Vectors come from and
  // go back to `spare` when given.
  RingBuffer(int32_t fileIndex, const CoreSettings& settings, uint8_t group,
             SpareVectors* spare = nullptr);
  ~RingBuffer() override;
  RingBuffer(const RingBuffer&) = delete;
  RingBuffer& operator=(const RingBuffer&) = delete;
  void pushUnit(int32_t lineNumber, int64_t offset, const char* text,
                int32_t length) override;
  void pushMarkedUnit(int32_t lineNumber, int64_t offset, const char* text,
                      int32_t length) override;

  // The windows made so far, one per counted unit from the N-th on, in unit
  // order: the fingerprint of the window whose first unit is `window`, and
  // the check value of its text.
  size_t fingerprintCount() const { return windowCrcs.size(); }
  Fingerprint fingerprint(size_t window) const;
  uint64_t fingerprintCheck(size_t window) const { return windowChecks[window]; }

  // The check value of the whole normalised text, beside runningCrc.
  uint64_t wholeFileCheck() const;

  // Characters of the counted units so far, suffixes included.
  uint32_t charCount() const { return charsSoFar; }

  // Drops the units and windows once they were handed on; their memory
  // serves a later file's ring buffer.
  void releaseUnits();
  // Drops the units' places and the windows' check values once the index
  // holds them, when they are too many to serve a later file: a huge file's
  // windows are then looked up with only their CRCs beside the index.
  void releaseLargeCopies();

  // Numbers the file once its place in the file table is known.
  void assignFile(int32_t index) { fileIndex = index; }

  uint32_t runningCrc = 0;
  uint64_t runningCheck = 0;  // raw polynomial of the whole text (check_hash.h)
  int32_t fileIndex;
  int32_t slot = 0;
  uint8_t group;
  // A window's CRC and check are joined from its units' values without
  // reading the window text again (see pushUnit); each slot keeps what
  // dropping its unit off the end of a later window needs.
  int32_t slotLength[kSlots];
  uint32_t slotPrefixCrc[kSlots];
  uint64_t slotPrefixCheck[kSlots];
  GrowingArray<UnitPlace> units;        // every counted unit of the file
  GrowingArray<uint32_t> windowCrcs;    // per window, in unit order
  GrowingArray<uint64_t> windowChecks;  // per window, finished check values
  std::vector<int32_t> markedUnits;    // counted units between the markers, rising
  int32_t unitCount = 0;
  int32_t lastLine = 0;

 private:
  SpareVectors* spare;
  Crc32Multiplier crcProduct;
  int32_t windowUnits;
  uint32_t charsSoFar = 0;
  // Running sums over the units j so far of value(j) * factor^(chars before
  // j), and the factors: forward for the newest unit, inverse for the
  // oldest unit of the next window.
  uint32_t prefixCrc = 0;
  uint32_t crcFactor;
  uint32_t firstCrcFactor;
  uint64_t prefixCheck = 0;
  uint64_t checkFactor = 1;
  uint64_t firstCheckFactor = 1;
};

}  // namespace krov
