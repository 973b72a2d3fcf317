#pragma once
// Decides whether a file found by the walk takes part, and reads it at once.
#include <cstdint>
#include <string>

#include "common/settings.h"

namespace krov {

void admitFile(const std::string& folder, const std::string& name, uint8_t group,
               const Settings& settings);
void processFile(const Settings& settings, uint8_t group, int32_t fileIndex,
                 Language language);

// The folder (with its trailing '/') of the path argument being walked:
// with --submissions, the first name below it is the submission of a file.
void BeginPathArgument(const std::string& folder);

// Forgets the names taken by earlier files, and the submissions.
void ResetNameTable();

}  // namespace krov
