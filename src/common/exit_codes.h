#pragma once
// Process exit codes. POSIX reports them modulo 256 (-1 shows as 255).
// Each is a status that scripts test for, so each keeps its number and the
// numbers krov never ends with (-4, -5) stay free.

namespace krov {

enum ExitCode : int {
  kExitOk = 0,
  kExitCopiesFound = 1,  // --fail-on-copies and at least one data set reported
  kExitFatal = -1,
  kExitInvalidForcedLanguage = -2,
  kExitInvalidFilterLanguage = -3,
  kExitInvalidSearchPath = -6,
  kExitNoSuspiciousFiles = -7,
  kExitUsage = -8,
  kExitUnknownOption = -9,
  kExitMissingString = -31,
};

// The statuses a user meets, as --help lists them; the README's and the
// manual page's lists are tested against these rows.
struct ExitStatusRow {
  ExitCode code;
  const char* meaning;
};
inline constexpr ExitStatusRow kExitStatuses[] = {
    {kExitOk, "the run came to its end; also -h, -?, --help and --version"},
    {kExitCopiesFound, "--fail-on-copies was given and a data set was reported"},
    {kExitFatal, "fatal error: output file, a too large N, out of memory"},
    {kExitInvalidForcedLanguage, "invalid forced language"},
    {kExitInvalidFilterLanguage, "invalid filter language"},
    {kExitInvalidSearchPath, "invalid search path, or a path argument that does not exist"},
    {kExitNoSuspiciousFiles, "no suspicious files specified"},
    {kExitUsage, "no arguments: the usage text"},
    {kExitUnknownOption, "unknown option, or a bad or missing value of a long option"},
};

// The status as the shell shows it.
constexpr int ShownStatus(int code) { return code & 0xff; }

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
