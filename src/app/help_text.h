#pragma once
// The texts of --help and --version. The help lists the letter options from
// a fixed table and the long options from LongOptions(), so a new long
// option appears in it by itself.
#include <string>

namespace krov {

// The modern help: usage, every option (short and long) in groups with one
// line each, the languages and the exit statuses. Lines end in '\n'.
std::string HelpText();

// "krov <version>" and the copyright line, each ending in '\n'.
std::string VersionText();

}  // namespace krov
