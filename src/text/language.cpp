#include "text/language.h"

namespace krov {

Language languageOfPath(const std::string&) { return Language::Unknown; }  // stub
const char* languageName(Language) { return "Unknown"; }  // stub

}  // namespace krov
