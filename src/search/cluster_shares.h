#pragma once
// How a cluster job's processes share the work of a search: which process
// owns the texts of a check value, and which reads each file of a round.
// The root holds the file table and the data sets besides its share, and
// those grow with the whole tree, not with the share (some thirtieth of
// what the whole search holds, on the generated trees). So the root gives
// about that much of the whole work to the others: its share is another
// process's less 2 parts in 64 for each process, and it reads and owns
// nothing from 32 processes on.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/file_pipeline.h"

namespace krov {

class Shares {
 public:
  explicit Shares(int processes)
      : rootParts(static_cast<uint64_t>(processes) >= kParts / 2
                      ? 0
                      : kParts - 2 * static_cast<uint64_t>(processes)),
        total(rootParts + kParts * static_cast<uint64_t>(processes - 1)),
        count(static_cast<size_t>(processes)) {
    assert(total > 0);
  }

  // The process that owns the texts with this check value, by its top bits.
  size_t ownerOf(uint64_t check) const {
    const uint64_t part = ((check >> 32) * total) >> 32;
    return part < rootParts ? 0 : 1 + static_cast<size_t>((part - rootParts) / kParts);
  }

  // The process that reads each file of a round (-1 for none): the largest
  // first, each to the process with the fewest bytes so far for its share.
  std::vector<int> readers(const std::vector<FileJob>& jobs,
                           const std::vector<int64_t>& sizes) const {
    std::vector<int> reader(jobs.size(), -1);
    std::vector<size_t> order;
    for (size_t j = 0; j < jobs.size(); ++j) {
      if (jobs[j].toRead) order.push_back(j);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&sizes](size_t a, size_t b) { return sizes[a] > sizes[b]; });
    std::vector<int64_t> load(count, 0);
    const size_t first = rootParts == 0 ? 1 : 0;
    for (const size_t j : order) {
      size_t least = first;
      for (size_t p = first + 1; p < count; ++p) {
        if (load[p] * partsOf(least) < load[least] * partsOf(p)) least = p;
      }
      reader[j] = static_cast<int>(least);
      load[least] += std::max<int64_t>(sizes[j], 1);
    }
    return reader;
  }

 private:
  static constexpr uint64_t kParts = 64;  // another process's share
  int64_t partsOf(size_t process) const {
    return static_cast<int64_t>(process == 0 ? rootParts : kParts);
  }
  uint64_t rootParts;
  uint64_t total;
  size_t count;
};

}  // namespace krov
