#pragma once
// The statuses krov ends with and the messages it ends (or gives a search
// up) with, named here alone. Exit codes: POSIX reports them modulo 256 (-1
// shows as 255). Each is a status that scripts test for, so each keeps its
// number and the numbers krov never ends with (-4, -5) stay free.

namespace krov {

enum ExitCode : int {
  kExitOk = 0,
  // --fail-on-copies and at least one data set reported, or the share of
  // duplicated lines above --max-duplication
  kExitCopiesFound = 1,
  kExitFatal = -1,  // also a search given up, and an internal error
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
    {kExitCopiesFound,
     "--fail-on-copies was given and a data set was reported, or duplication above "
     "--max-duplication"},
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

// The command line's errors, each with the status of its own; the output
// file's name is a fatal error (kExitFatal).
constexpr const char* kMessageInvalidOutputName = "Invalid output file name";
constexpr const char* kMessageInvalidForcedLanguage = "Invalid forced language";
constexpr const char* kMessageInvalidFilterLanguage = "Invalid filter language";
constexpr const char* kMessageUnknownOption = "Unknown option";
constexpr const char* kMessageInvalidSearchPath = "Invalid search path";
constexpr const char* kMessageNoSuspiciousFiles = "No Suspicious files specified";

// Messages of the long options; each is followed by the option's name.
constexpr const char* kMessageInvalidValue = "Invalid value for option ";
constexpr const char* kMessageValueMissing = "Missing value for option ";
constexpr const char* kMessageNoValueAllowed = "No value allowed for option ";

// Fatal errors (kExitFatal) of the files that long options name; each is
// followed by the file's name in quotes and, for a bad file, why.
constexpr const char* kMessageInvalidBaseline = "Invalid baseline file";
constexpr const char* kMessageInvalidChangedList = "Invalid list of changed files";
constexpr const char* kMessageCannotWriteBaseline = "Can't write baseline file";
constexpr const char* kMessageCannotWriteStatistics = "Can't write process statistics file";

// Other fatal errors.
constexpr const char* kMessageCannotSetBinaryOutput = "Can't set mode for output channel";
constexpr const char* kMessageCannotOpenOutput = "Can't open output file";  // and its name
constexpr const char* kMessageWindowTooLarge = "Too large minimal lines number";
constexpr const char* kMessageReportNotWritten = "Error writing the report";
// A key missing from the product strings (kExitMissingString).
constexpr const char* kMessageMissingString = "String not found in the string table";

// A path argument that names nothing ends the walk; the path follows on a
// line of its own (kExitInvalidSearchPath).
constexpr const char* kMessageInvalidPath = "Invalid path specified:";

// Why a search was given up (kExitFatal). The index numbers every unit of
// the run in 32 bits: a run with more text than that cannot be searched
// whatever memory there is, so it is told apart from lack of memory. An
// internal error is a broken invariant, a fault of krov, followed by what
// was broken.
constexpr const char* kMessageNoMemory =
    "No enough memory to finish this search.\r\n"
    "Close some applications or increase page file size and try again.";
constexpr const char* kMessageTooMuchText =
    "Too much text for one search: more than 4294967294 lines or words.\r\n"
    "Search fewer files at a time.";
constexpr const char* kMessageInternalError = "Internal error: ";

}  // namespace krov
