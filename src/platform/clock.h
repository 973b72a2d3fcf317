#pragma once
// Milliseconds of a monotonic wall clock, for the time a search took.
#include <cstdint>

namespace krov {

int32_t ClockMilliseconds();

}  // namespace krov
