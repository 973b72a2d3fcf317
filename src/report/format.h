#pragma once
// Number and count formatting shared by every report writer.
#include <cstdint>
#include <string>
#include <string_view>

namespace krov {

std::string FormatNumber(int32_t n);        // "%d"
std::string FormatHexNumber(int32_t n);     // "%x" of the unsigned value
// A file offset, which may lie beyond 4 GiB: "%lld", and "%llx" for its hex.
std::string FormatOffset(int64_t offset);
std::string FormatHexOffset(int64_t offset);
std::string FormatNumber4(int32_t n);       // last four of ten zeros + "%d"
std::string FormatCount(int32_t n, std::string_view word);  // "2 files", "1 file"
int32_t VisibleLength(std::string_view text);  // characters outside <...> tags
std::string FormatPercent(double fraction);    // 0.779 -> "77.9%"
std::string FormatHundredths(int32_t hundredths);  // 250 -> "2.5%", 500 -> "5%"

}  // namespace krov
