#pragma once
// Decides whether a file found by the walk takes part, and reads it at once.
#include <cstdint>
#include <string>

#include "common/settings.h"
#include "search/run_statistics.h"

namespace krov {

void admitFile(const std::string& folder, const std::string& name, uint8_t group,
               const Settings& settings);
// A file the walk found and left out (reason: a pattern or an ignore file):
// counted as examined and listed, unless the language filter passes it over.
void excludeFoundFile(const std::string& path, ExclusionReason reason, const Settings& settings);
void processFile(const Settings& settings, uint8_t group, int32_t fileIndex,
                 Language language);

// Forgets the names taken by earlier files.
void ResetNameTable();

}  // namespace krov
