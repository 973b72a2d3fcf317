#include "files/admission.h"

namespace krov {

void admitFile(const std::string&, const std::string&, uint8_t, const Settings&) {}  // stub
void processFile(const Settings&, uint8_t, int32_t, Language) {}  // stub
void ResetNameTable() {}  // stub

}  // namespace krov
