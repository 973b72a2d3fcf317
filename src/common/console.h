#pragma once
// Everything krov says reaches the report stream (standard output or the
// -o file) through these calls; fatal errors end the process here.
#include <string_view>

namespace krov {

// Writes the text and CR LF. Write errors are ignored while the run goes on;
// the entry checks the stream once when it closes it.
void PrintLine(std::string_view text);

// Writes the text as it is, with no line end.
void PrintText(std::string_view text);

// What krov says about the run rather than its results (an invalid path, a
// search given up, a command-line error, a fatal error) goes to the report
// stream, as it always did, unless the report is a machine-readable document
// that must hold nothing else: then it goes to standard error.
void SendMessagesToErrorStream();
void PrintMessageLine(std::string_view text);

// Writes the caption "<app name> Fatal Error", a blank and the formatted
// message (no line end added), shows the message box and exits with -1.
[[noreturn]] void FatalError(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// Writes the text with no line end and exits with the code.
[[noreturn]] void ExitWithMessage(std::string_view text, int code);

// Flushes the report stream and ends the process with the code. The command
// line's errors and help end here, so a harness that parses millions of
// command lines in one process (the fuzzer) can install a handler that
// unwinds instead; the handler must not return.
[[noreturn]] void EndProcess(int code);
using ExitHandler = void (*)(int code);

// Says that the report stream lost what was written to it; returns the
// status the process then ends with.
int ReportWriteFailure();
void SetExitHandler(ExitHandler handler);

}  // namespace krov
