/*
 * Fills the pack table and asks the processor once which instructions it has.
 */
#include "text/byte_blocks.h"

namespace krov {

#if defined(KROV_BYTE_BLOCKS)

const PackTable kPackTable;

bool HasByteBlocks() {
  // Set on the first call, then reused.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0 && __builtin_cpu_supports("popcnt") != 0;
  }();
  return has;
}

#endif

}  // namespace krov
