#pragma once
// The languages krov reads, their display names and file-name masks, and the
// language of a path by its extension.
#include <string>
#include <string_view>

#include "common/settings.h"

namespace krov {

// The language of a file by the extension after its last full stop;
// Unknown when there is none, it belongs to a folder, or no mask has it.
Language languageOfPath(const std::string& path);

// "C++", "Java", ...; "Unknown" for Unknown and any value without a row.
const char* languageName(Language language);

// Whether the language's words are code (identifiers and keywords) that
// --ignore-identifiers may mask; plain text has none.
bool HasIdentifiers(Language language);

// Whether a word is one of the language's keywords. Words of the languages
// that ignore letter case arrive folded to capitals, as their units show them.
bool IsKeyword(Language language, std::string_view word);

}  // namespace krov
