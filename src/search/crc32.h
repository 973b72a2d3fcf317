#pragma once
// CRC-32 of IEEE 802.3 (reflected 0xEDB88320), chained as zlib chains it:
// Crc32(Crc32(0, a), b) is the CRC-32 of a followed by b.
#include <cstddef>
#include <cstdint>

namespace krov {

uint32_t Crc32(uint32_t crc, const void* data, size_t length);

}  // namespace krov
