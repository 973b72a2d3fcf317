#pragma once
// The first window seen with each text, for the texts one process of a
// cluster job owns: the process that reads a file is rarely the one that
// owns its windows' texts, so the table keeps each text's check value
// beside its CRC and first unit instead of reading it from the units.
#include <cstddef>
#include <cstdint>

#include "search/block.h"

namespace krov {

class WindowTable {
 public:
  // Texts in the order of this are in the order of their slots, whatever
  // the table's size.
  static uint64_t slotOrder(uint64_t check) {
    return (check & (kShards - 1)) << 32 | static_cast<uint32_t>(check >> kShardBits);
  }

  // 1 + the first unit stored with this text, or 0 after storing `unit` as
  // its first. Windows must come in the order of their units.
  uint32_t findOrInsert(uint32_t crc, uint64_t check, uint32_t unit);
  // 1 + the first unit stored with this text, or 0 when none is.
  uint32_t find(uint32_t crc, uint64_t check) const;
  size_t size() const { return count; }

 private:
  struct Slot {
    uint64_t check;
    uint32_t crc;
    uint32_t unitPlusOne;  // 0: empty
  };
  // Shards grow one at a time, so that growing never holds two copies of
  // the whole table, and by a quarter of their size, from four fifths full
  // to two thirds: a slot is twice the single process's (the check value
  // rides along), and the table is most of a process's memory. Shards fill
  // alike, so each starts a little bigger than the one before, the last a
  // quarter bigger than the first: they grow at points spread over the
  // quarter, and the whole table stays some seven tenths full at any size,
  // where shards that grew together took it from four fifths to two thirds
  // at once (grown by half, to a half). The price is moving each slot some
  // four times instead of two.
  static constexpr int kShardBits = 6;
  static constexpr size_t kShards = size_t{1} << kShardBits;
  static constexpr size_t kFirstShardSlots = 256;
  // A shard's slots are a block of its own (window_table.cpp tells why).
  struct Shard {
    Block block;
    size_t capacity = 0;
    size_t used = 0;
    Slot* slots() const { return static_cast<Slot*>(block.data()); }
  };
  static size_t shardOf(uint64_t check) { return check & (kShards - 1); }
  // The slot a text starts probing at: the bits above the shard's, scaled to
  // the shard's size (any size, not only powers of two). The owner is
  // chosen by the top bits, so these are spread over each owner's texts.
  static size_t homeOf(uint64_t check, size_t slots) {
    return static_cast<size_t>(
        (uint64_t{static_cast<uint32_t>(check >> kShardBits)} * slots) >> 32);
  }
  // The slot holding the text, or the empty slot where it would go.
  static size_t slotFor(const Shard& shard, uint32_t crc, uint64_t check);
  void grow(Shard& shard, size_t firstSlots);

  Shard shards[kShards];
  size_t count = 0;
};

}  // namespace krov
