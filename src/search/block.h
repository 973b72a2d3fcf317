#pragma once
// The memory of the fingerprint index's big tables. Blocks below
// kLargeBlockBytes come from the heap; bigger ones from the block source,
// which is the heap too unless the layer that drives the search hands in
// another: files/ gives it the platform's large-page blocks, which cut the
// page faults and TLB misses of a big run's random look-ups several times.
#include <cstddef>

namespace krov {

// The size of a large page; a bigger block is a whole number of them.
constexpr size_t kLargeBlockBytes = size_t{2} << 20;

struct BlockSource {
  // A zero-filled block of at least `bytes`; throws std::bad_alloc.
  void* (*allocate)(size_t bytes);
  // Gives back a block of allocate, with the same `bytes`.
  void (*release)(void* memory, size_t bytes);
  // Told that a block of `bytes` will likely be asked for soon; may be null.
  void (*expect)(size_t bytes) = nullptr;
  // A block of `bytes` (null: none yet) made one of `newBytes` with the same
  // contents, beyond them not zero-filled; throws std::bad_alloc, leaving
  // the block as it was. Called on any thread; release gives it back. Null:
  // blocks are grown on the heap.
  void* (*grow)(void* memory, size_t bytes, size_t newBytes) = nullptr;
  // Gives back the memory of about the first `bytes` of a grown block, which
  // then read as zero; may be null (the memory is then kept).
  void (*discardFront)(void* memory, size_t bytes) = nullptr;
};

// How the blocks of a growing array are grown and given back; taken from
// the source once, so that a block goes back where it came from.
struct GrowableBlocks {
  void* (*grow)(void* memory, size_t bytes, size_t newBytes);
  void (*release)(void* memory, size_t bytes);
  void (*discardFront)(void* memory, size_t bytes);
};
GrowableBlocks CurrentGrowableBlocks();

// Serves the blocks allocated from now on; each block is given back to the
// source it came from.
void SetBlockSource(const BlockSource& source);

// A block of `bytes` will likely be needed soon: a source that makes blocks
// ready ahead of time may start on it.
void ExpectBlock(size_t bytes);

// A zero-filled block of memory that owns itself.
class Block {
 public:
  Block() = default;
  explicit Block(size_t bytes);
  Block(Block&& other) noexcept;
  Block& operator=(Block&& other) noexcept;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block();

  void* data() const { return memory; }
  size_t size() const { return bytes; }

 private:
  void* memory = nullptr;
  size_t bytes = 0;
  void (*release)(void* memory, size_t bytes) = nullptr;
};

}  // namespace krov
