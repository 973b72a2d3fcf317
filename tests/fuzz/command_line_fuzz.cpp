// Arbitrary command lines through the parser. It must either return settings
// that keep their invariants, having printed nothing, or end with the usage
// text or exactly one of its messages and that message's exit code.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "common/console.h"
#include "common/exit_codes.h"
#include "fuzz_support.h"
#include "text/language.h"

namespace krov {
namespace {

// Thrown by the exit handler in place of ending the process, so one process
// can parse millions of lines; the parser holds nothing that leaks on unwind.
struct ParserExit {
  int code;
};

[[noreturn]] void UnwindInsteadOfExit(int code) { throw ParserExit{code}; }

// The parser writes through the report stream, which is standard output;
// here that is a scratch file read back after every input.
std::string usageText;

void StartCapture() { std::rewind(stdout); }

std::string StopCapture() {
  std::fflush(stdout);
  const long size = std::ftell(stdout);
  KROV_REQUIRE(size >= 0);
  std::string text(static_cast<size_t>(size), '\0');
  std::rewind(stdout);
  KROV_REQUIRE(std::fread(text.data(), 1, text.size(), stdout) == text.size());
  return text;
}

bool IsWhiteSpace(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

bool IsBlankLine(std::string_view line) {
  for (char c : line) {
    if (!IsWhiteSpace(c)) return false;
  }
  return true;
}

const char* MessageOf(int code) {
  switch (code) {
    case kExitFatal: return "Invalid output file name";
    case kExitInvalidForcedLanguage: return "Invalid forced language";
    case kExitInvalidFilterLanguage: return "Invalid filter language";
    case kExitInvalidSearchPath: return "Invalid search path";
    case kExitNoSuspiciousFiles: return "No Suspicious files specified";
    case kExitUnknownOption: return "Unknown option";
    default: return nullptr;
  }
}

// Unknown, or a value with a row of the language table.
bool IsKnownLanguage(Language language) {
  return language == Language::Unknown || languageRow(language).value == language;
}

// An argument that the joined line carries through unchanged as one path:
// no quote inside it, and either quoted for its blank or a single word that
// does not look like an option.
bool IsPlainPath(const std::string& argument) {
  if (argument.empty() || argument.find('"') != std::string::npos) return false;
  if (argument.find(' ') != std::string::npos) return true;
  if (argument[0] == '-' || argument[0] == '/') return false;
  for (char c : argument) {
    if (IsWhiteSpace(c)) return false;
  }
  return true;
}

void CheckParse(const std::string& line, const std::vector<std::string>* arguments) {
  Settings settings;
  StartCapture();
  bool exited = false;
  int code = 0;
  try {
    ParseCommandLine(line, settings);
  } catch (const ParserExit& end) {
    exited = true;
    code = end.code;
  }
  const std::string output = StopCapture();
  // The parser reads up to the first zero byte, as from a C string.
  const std::string_view text(line.c_str());
  const bool hasQuote = text.find('"') != std::string_view::npos;
  const bool hasOption = text.find_first_of("-/") != std::string_view::npos;

  if (!exited) {
    KROV_REQUIRE(output.empty());
    KROV_REQUIRE(!settings.paths.empty());
    KROV_REQUIRE(settings.sourcePathStart >= 0);
    KROV_REQUIRE(static_cast<size_t>(settings.sourcePathStart) <= settings.paths.size());
    KROV_REQUIRE(settings.minMatchUnits >= 0);
    KROV_REQUIRE(settings.reportSourceLines >= 0);
    KROV_REQUIRE(IsKnownLanguage(settings.forcedLanguage));
    KROV_REQUIRE(IsKnownLanguage(settings.filterLanguage));
    KROV_REQUIRE(static_cast<int32_t>(settings.reportType) >= 0 &&
                 static_cast<int32_t>(settings.reportType) <= 4);
    if (!hasQuote) {
      // Unquoted paths are words of the line as they stand.
      for (const std::string& path : settings.paths) {
        KROV_REQUIRE(text.find(path) != std::string_view::npos);
      }
    }
    if (arguments != nullptr) {
      bool plain = !arguments->empty();
      for (const std::string& argument : *arguments) plain = plain && IsPlainPath(argument);
      if (plain) {
        KROV_REQUIRE(settings.paths == *arguments);
        KROV_REQUIRE(settings.sourcePathStart == 0);
      }
    }
    return;
  }

  if (code == kExitOk || code == kExitUsage) {
    KROV_REQUIRE(output == usageText);
    KROV_REQUIRE((code == kExitUsage) == IsBlankLine(text));
    KROV_REQUIRE(code == kExitUsage || hasOption);
    return;
  }
  const char* message = MessageOf(code);
  KROV_REQUIRE(message != nullptr);
  KROV_REQUIRE(output == message);
  // Only an unclosed quote makes a bad output name or a bad path.
  if (code == kExitFatal || code == kExitInvalidSearchPath) KROV_REQUIRE(hasQuote);
  if (code != kExitInvalidSearchPath) KROV_REQUIRE(hasOption);
}

}  // namespace
}  // namespace krov

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace krov;
  static ScratchFile file("command_line");
  KROV_REQUIRE(std::freopen(file.path.c_str(), "w+b", stdout) != nullptr);
  SetExitHandler(UnwindInsteadOfExit);
  StartCapture();
  PrintUsage();
  usageText = StopCapture();
  KROV_REQUIRE(!usageText.empty());
  return 0;
}

// The first byte chooses how the rest is read: as the joined command line
// itself, or as process arguments separated by zero bytes, joined the way the
// entry joins them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krov;
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) == 0) {
    CheckParse(rest, nullptr);
    return 0;
  }
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('\0', start);
    if (end == std::string::npos) end = rest.size();
    arguments.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  std::vector<const char*> argv{"krov"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  CheckParse(JoinArguments(static_cast<int>(argv.size()), argv.data()), &arguments);
  return 0;
}
