#pragma once
// The languages krov reads, their display names and file-name masks, and the
// language of a path by its extension.
#include <string>

#include "common/settings.h"

namespace krov {

// The language of a file by the extension after its last full stop;
// Unknown when there is none, it belongs to a folder, or no mask has it.
Language languageOfPath(const std::string& path);

// "C++", "Java", ...; "Unknown" for Unknown and any value without a row.
const char* languageName(Language language);

}  // namespace krov
