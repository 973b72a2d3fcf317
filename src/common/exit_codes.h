#pragma once
// Process exit codes. POSIX reports them modulo 256 (-1 shows as 255).

namespace krov {

enum ExitCode : int {
  kExitOk = 0,
  kExitFatal = -1,
  kExitInvalidForcedLanguage = -2,
  kExitInvalidFilterLanguage = -3,
  kExitInvalidReportLines = -4,
  kExitInvalidMatchLines = -5,
  kExitInvalidSearchPath = -6,
  kExitNoSuspiciousFiles = -7,
  kExitUsage = -8,
  kExitUnknownOption = -9,
  kExitMissingString = -31,
};

}  // namespace krov
