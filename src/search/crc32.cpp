#include "search/crc32.h"

namespace krov {

uint32_t Crc32(uint32_t crc, const void*, size_t) { return crc; }  // stub

}  // namespace krov
