#include "search/ring_buffer.h"

namespace krov {

RingBuffer::RingBuffer(int32_t fileIndex, const Settings& settings, uint8_t group)
    : BasicRingBuffer(settings), fileIndex(fileIndex), group(group), tracker(settings, fileIndex) {}
void RingBuffer::pushUnit(int32_t, int32_t, const char*, int32_t) {}  // stub
bool FinishFile(RingBuffer&) { return false; }  // stub

}  // namespace krov
