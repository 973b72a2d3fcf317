#include "search/window_table.h"

namespace krov {

size_t WindowTable::slotFor(const Shard& shard, uint32_t crc, uint64_t check) {
  const size_t size = shard.slots.size();
  size_t i = homeOf(check, size);
  const Slot* const slots = shard.slots.data();
  while (slots[i].unitPlusOne != 0 && (slots[i].crc != crc || slots[i].check != check)) {
    if (++i == size) i = 0;
  }
  return i;
}

void WindowTable::grow(Shard& shard) {
  std::vector<Slot> old;
  old.swap(shard.slots);
  shard.slots.assign(old.empty() ? kFirstShardSlots : old.size() + old.size() / 4,
                     Slot{0, 0, 0});
  for (const Slot& slot : old) {
    if (slot.unitPlusOne != 0) shard.slots[slotFor(shard, slot.crc, slot.check)] = slot;
  }
}

uint32_t WindowTable::findOrInsert(uint32_t crc, uint64_t check, uint32_t unit) {
  Shard& shard = shards[shardOf(check)];
  // At most four fifths full: linear probes stay short.
  if ((shard.used + 1) * 5 > shard.slots.size() * 4) grow(shard);
  Slot& slot = shard.slots[slotFor(shard, crc, check)];
  if (slot.unitPlusOne != 0) return slot.unitPlusOne;
  slot = Slot{check, crc, unit + 1};
  ++shard.used;
  ++count;
  return 0;
}

uint32_t WindowTable::find(uint32_t crc, uint64_t check) const {
  const Shard& shard = shards[shardOf(check)];
  if (shard.slots.empty()) return 0;
  return shard.slots[slotFor(shard, crc, check)].unitPlusOne;
}

}  // namespace krov
