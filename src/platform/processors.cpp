#include "platform/processors.h"

#include <sched.h>
#include <unistd.h>

namespace krov {

int32_t AvailableProcessors() {
  // The affinity mask, not the machine's count: a container or taskset may
  // give the process fewer processors than the machine has.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int32_t>(online) : 1;
}

}  // namespace krov
