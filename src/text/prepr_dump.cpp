#include "text/prepr_dump.h"

namespace krov {

void PreprOnlyRingBuffer::pushUnit(int32_t, int32_t, const char*, int32_t) {}  // stub
void dumpFile(const Settings&, const std::string&) {}  // stub

}  // namespace krov
