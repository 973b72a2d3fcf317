#pragma once
// The source lines of a place, read again from disk, numbered and wrapped.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/settings.h"
#include "report/report_state.h"
#include "search/fingerprint.h"

namespace krov {

// The excerpt of the place in the file at `path`, then an empty line,
// counted as one item of the text report; nothing once its limit is passed.
void PrintExcerpt(ReportState& state, const CoreSettings& settings, const std::string& path,
                  const Fingerprint& place);
// Never fails: a file that cannot be opened or positioned gives "".
std::string BuildExcerpt(const std::string& path, int64_t offset, int32_t lineCount,
                         int32_t k, int32_t width);
std::string WrapLine(std::string_view text, int32_t width, std::string_view prefix);

}  // namespace krov
