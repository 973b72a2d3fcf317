#include "platform/clock.h"

#include <chrono>

namespace krov {

int32_t ClockMilliseconds() {
  // Counted from the first call, so the value stays small and differences
  // never overflow however long the machine has been up.
  using namespace std::chrono;
  static const steady_clock::time_point origin = steady_clock::now();
  return static_cast<int32_t>(
      duration_cast<milliseconds>(steady_clock::now() - origin).count());
}

}  // namespace krov
