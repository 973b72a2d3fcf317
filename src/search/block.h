#pragma once
// The memory of the fingerprint index's big tables and of a huge file's
// arrays. Blocks below kLargeBlockBytes come from the heap; bigger ones from
// the block source that their owner was given, which is the heap too unless
// the layer that drives the search hands in another: the run gives the
// platform's large-page blocks, which cut the page faults and TLB misses of
// a big run's random look-ups several times.
#include <cstddef>

namespace krov {

// The size of a large page; a bigger block is a whole number of them.
constexpr size_t kLargeBlockBytes = size_t{2} << 20;

// Where big blocks come from and go back to: the heap, unless a derived
// source serves them otherwise. A source must outlive every block and
// growing array it served; any thread may call it.
class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // A zero-filled block of at least `bytes`; throws std::bad_alloc.
  virtual void* allocate(size_t bytes);
  // Gives back a block of allocate or grow, with the same `bytes`.
  virtual void release(void* memory, size_t bytes);
  // A block of `bytes` (null: none yet) made one of `newBytes` with the same
  // contents, beyond them not zero-filled; throws std::bad_alloc, leaving
  // the block as it was.
  virtual void* grow(void* memory, size_t bytes, size_t newBytes);
  // A block of `bytes` will likely be asked for soon: a source that makes
  // blocks ready ahead of time may start on it.
  virtual void expect(size_t) {}
  // Gives back the memory of about the first `bytes` of a grown block,
  // which then read as zero; the heap keeps it.
  virtual void discardFront(void*, size_t) {}
};

// The heap, for whoever is given no other source.
BlockSource& HeapBlocks();

// A zero-filled block of memory that owns itself.
class Block {
 public:
  Block() = default;
  // From the heap below kLargeBlockBytes, else from `source`; either way it
  // goes back where it came from.
  Block(size_t bytes, BlockSource& source);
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
  BlockSource* source = nullptr;
};

}  // namespace krov
