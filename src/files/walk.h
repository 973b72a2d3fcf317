#pragma once
// Expands the path arguments into files, in a fixed order, and hands each to
// admission.
#include <cstdint>
#include <string>

#include "common/settings.h"
#include "files/admission.h"
#include "search/search.h"

namespace krov {

// Walks the settings' paths into the search, which must have been handed
// the same settings. True when an invalid path ended the walk (its message
// is printed). Given a sink, the files found go to it rather than to a
// pipeline of the walk's own.
bool collectFiles(const Settings& settings, Search& search, JobSink* sink = nullptr);

void scanFolder(Admission& admission, uint8_t group, bool subfoldersPass,
                std::string folder, const std::string& mask);

}  // namespace krov
