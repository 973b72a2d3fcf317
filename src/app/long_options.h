#pragma once
// krov's long options (--name, --name=value, --name value): one table that
// the parser, the settings listing and the help text read. Long options are
// taken out of the process arguments before the rest is joined and parsed as
// the letter options always were, so no command line without them changes.
#include <string>
#include <vector>

#include "common/settings.h"

namespace krov {

enum class OptionValue {
  None,      // --name
  Required,  // --name=value or --name value
  Optional,  // --name or --name=value
};

struct LongOption {
  const char* name;  // without the leading "--"
  OptionValue value;
  const char* valueName;  // for the help text: "FORMAT", "N", ...
  std::string help;       // one line
  // Stores the value; false when the value is not acceptable.
  bool (*apply)(Settings& settings, const std::string& value, bool given);
  // False for an option that changes nothing in the report (how the run
  // looks while it goes on): the report's lists of the options given
  // leave it out, so its bytes are the same with it and without.
  bool reportSetting = true;
};

// Every long option, in the order the help lists them.
const std::vector<LongOption>& LongOptions();

// Applies every argument that is one of krov's long options (with its value)
// to the settings and returns the other arguments, in order. A word that
// starts with "--" but names no long option is left in place, where the
// letter parser reports it as an unknown option. A bad value stops the
// taking and sets *error to the message, which the caller reports (after
// the banner, like every command-line error) with kExitUnknownOption.
std::vector<std::string> TakeLongOptions(const std::vector<std::string>& arguments,
                                         Settings& settings, std::string* error);

}  // namespace krov
