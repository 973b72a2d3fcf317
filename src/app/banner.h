#pragma once
// The banner line every run opens with, unless the self-test marker is given.
#include <string>

namespace krov {

void PrintBanner(const std::string& commandLine);

}  // namespace krov
