#pragma once
// The command line: joining the process arguments, parsing them into the
// run settings, and the usage text. Errors end the process here.
#include <cstdint>
#include <string>

#include "common/settings.h"

namespace krov {

// One blank before each argument; an argument holding a blank is quoted.
std::string JoinArguments(int argc, const char* const* argv);

// Returns only with the settings filled and at least one path argument.
void ParseCommandLine(const std::string& commandLine, Settings& settings);

// A run of decimal digits at the cursor, clamped to 2147483647; 0 if none.
int32_t ReadNumber(const char*& cursor);

void PrintUsage();

}  // namespace krov
