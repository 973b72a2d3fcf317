#pragma once
// Process exit codes. POSIX reports them modulo 256 (-1 shows as 255).
// Each is a status that scripts test for, so each keeps its number and the
// numbers krov never ends with (-4, -5) stay free.

namespace krov {

enum ExitCode : int {
  kExitOk = 0,
  // --fail-on-copies and at least one data set reported, or the share of
  // duplicated lines above --max-duplication
  kExitCopiesFound = 1,
  kExitFatal = -1,
  kExitInvalidForcedLanguage = -2,
  kExitInvalidFilterLanguage = -3,
  kExitInvalidSearchPath = -6,
  kExitNoSuspiciousFiles = -7,
  kExitUsage = -8,
  kExitUnknownOption = -9,
  kExitMissingString = -31,
};

// Messages of the long options; each is followed by the option's name.
constexpr const char* kMessageInvalidValue = "Invalid value for option ";
constexpr const char* kMessageValueMissing = "Missing value for option ";
constexpr const char* kMessageNoValueAllowed = "No value allowed for option ";

// Fatal errors (kExitFatal) of the files that long options name; each is
// followed by the file's name in quotes and, for a bad file, why.
constexpr const char* kMessageInvalidBaseline = "Invalid baseline file";
constexpr const char* kMessageInvalidChangedList = "Invalid list of changed files";
constexpr const char* kMessageCannotWriteBaseline = "Can't write baseline file";

}  // namespace krov
