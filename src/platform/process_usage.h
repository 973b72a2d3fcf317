#pragma once
// What this process has used of the machine so far.
#include <cstdint>

namespace krov {

// The most memory this process has held at once (its peak resident set),
// in KiB.
int64_t PeakMemoryKiB();

}  // namespace krov
