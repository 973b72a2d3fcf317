#include "report/excerpt.h"

namespace krov {

void PrintExcerpt(const Fingerprint&) {}  // stub
std::string BuildExcerpt(const std::string&, int32_t, int32_t, int32_t, int32_t) { return {}; }  // stub
std::string WrapLine(std::string_view text, int32_t, std::string_view) { return std::string(text); }  // stub

}  // namespace krov
