#pragma once
// The product's own words (name, version, copyright), looked up by key.
#include <string>

namespace krov {

// The value of the key; a key missing from the table shows a message box
// and ends the process with -31.
std::string LookupString(const std::string& key);

}  // namespace krov
