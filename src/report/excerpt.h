#pragma once
// The source lines of a place, read again from disk, numbered and wrapped.
#include <cstdint>
#include <string>
#include <string_view>

#include "search/fingerprint.h"

namespace krov {

void PrintExcerpt(const Fingerprint& place);
// Never fails: a file that cannot be opened or positioned gives "".
std::string BuildExcerpt(const std::string& path, int64_t offset, int32_t lineCount,
                         int32_t k, int32_t width);
std::string WrapLine(std::string_view text, int32_t width, std::string_view prefix);

}  // namespace krov
