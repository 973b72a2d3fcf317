/*
 * Reads the peak from getrusage and gives -1 when that call fails.
 */
#include "platform/process_usage.h"

#include <sys/resource.h>

namespace krov {

int64_t PeakMemoryKiB() {
  struct rusage usage {};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return -1;
  return static_cast<int64_t>(usage.ru_maxrss);
}

}  // namespace krov
