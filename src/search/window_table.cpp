#include "search/window_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/large_block.h"

namespace krov {
namespace {

// Shards of 2 MB and more, mapped as they are: the heap kept the blocks
// shards grew out of, a third of the table again (4x word mode, one
// process: 4.4 GB at its peak, 5.3 GB all on the heap), and whole large
// pages, in which the run's other big blocks come, would waste up to half
// of a shard of a few megabytes.
class PageBlocks final : public BlockSource {
 public:
  void* allocate(size_t bytes) override { return AllocatePages(bytes); }
  void release(void* memory, size_t bytes) override { FreePages(memory, bytes); }
  void* grow(void* memory, size_t bytes, size_t newBytes) override {
    void* grown = AllocatePages(newBytes);
    if (memory != nullptr) {
      std::memcpy(grown, memory, std::min(bytes, newBytes));
      FreePages(memory, bytes);
    }
    return grown;
  }
};

BlockSource& SystemPages() {
  static PageBlocks pages;
  return pages;
}

}  // namespace

size_t WindowTable::slotFor(const Shard& shard, uint32_t crc, uint64_t check) {
  const size_t size = shard.capacity;
  size_t i = homeOf(check, size);
  const Slot* const slots = shard.slots();
  while (slots[i].unitPlusOne != 0 && (slots[i].crc != crc || slots[i].check != check)) {
    if (++i == size) i = 0;
  }
  return i;
}

void WindowTable::grow(Shard& shard, size_t firstSlots) {
  const size_t capacity = shard.capacity == 0 ? firstSlots : shard.capacity + shard.capacity / 4;
  // Taken before the shard is touched: without memory, it stays as it was.
  Block grown(capacity * sizeof(Slot), SystemPages());
  const Shard old = std::move(shard);
  shard.block = std::move(grown);
  shard.capacity = capacity;
  shard.used = old.used;
  Slot* const slots = shard.slots();
  const Slot* const oldSlots = old.slots();
  for (size_t i = 0; i < old.capacity; ++i) {
    const Slot& slot = oldSlots[i];
    if (slot.unitPlusOne != 0) slots[slotFor(shard, slot.crc, slot.check)] = slot;
  }
}

uint32_t WindowTable::findOrInsert(uint32_t crc, uint64_t check, uint32_t unit) {
  const size_t index = shardOf(check);
  Shard& shard = shards[index];
  // At most four fifths full: linear probes stay short.
  if ((shard.used + 1) * 5 > shard.capacity * 4) {
    grow(shard, kFirstShardSlots + index * kFirstShardSlots / 4 / kShards);
  }
  Slot& slot = shard.slots()[slotFor(shard, crc, check)];
  if (slot.unitPlusOne != 0) return slot.unitPlusOne;
  slot = Slot{check, crc, unit + 1};
  ++shard.used;
  ++count;
  return 0;
}

uint32_t WindowTable::find(uint32_t crc, uint64_t check) const {
  const Shard& shard = shards[shardOf(check)];
  if (shard.capacity == 0) return 0;
  return shard.slots()[slotFor(shard, crc, check)].unitPlusOne;
}

}  // namespace krov
