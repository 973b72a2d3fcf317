#include "app/banner.h"

#include "common/console.h"
#include "common/product_strings.h"

namespace krov {

void PrintBanner(const std::string& commandLine) {
  // Tests pass the marker to keep version and copyright out of golden output.
  if (commandLine.find("++selftest++") != std::string::npos) return;
  PrintLine(LookupString("__STR_APP_NAME") + " " + LookupString("__STR_GET_EXE_VERSION_3") +
            ". " + LookupString("__STR_COPYRIGHT_STR"));
  PrintLine("");
}

}  // namespace krov
