#pragma once
// How many processors this process may run on, for the number of readers.
#include <cstdint>

namespace krov {

// The processors in this process's affinity mask; at least 1.
int32_t AvailableProcessors();

}  // namespace krov
