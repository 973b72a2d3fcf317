/*
 * Searches a small constant table from the top and returns the value as a new string; a missing
 * key ends the process, so callers have no failure to handle.
 */
#include "common/product_strings.h"

#include <cstdlib>

#include "common/exit_codes.h"
#include "platform/message_box.h"

#ifndef KROV_VERSION
#define KROV_VERSION "0.0"
#endif
#ifndef KROV_COPYRIGHT
#define KROV_COPYRIGHT "Copyright (C) the krov developers."
#endif

namespace krov {
namespace {

struct StringPair {
  const char* key;
  const char* value;
};

// Ends with the pair whose key is empty.
constexpr StringPair stringTable[] = {
    {"__STR_APP_NAME", "Kestrova"},
    {"__STR_GET_EXE_VERSION_3", KROV_VERSION},
    {"__STR_COPYRIGHT_STR", KROV_COPYRIGHT},
    {"", ""},
};

}  // namespace

std::string LookupString(const std::string& key) {
  for (const StringPair& pair : stringTable) {
    // Tested before the comparison, so an empty key counts as missing instead of matching the end
    // pair.
    if (pair.key[0] == '\0') break;
    if (key == pair.key) return pair.value;
  }
  ShowMessageBox("Fatal Error", kMessageMissingString);
  std::exit(kExitMissingString);
}

}  // namespace krov
