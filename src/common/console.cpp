/*
 * Sends krov's text to one of two streams and ends the process. Results always go to the report
 * stream; messages about the run go there too until messagesToErrorStream is set, which nothing
 * here undoes. FatalError and ExitWithMessage both finish in EndProcess, so the flush and the exit
 * handler come before std::exit on either path.
 */
#include "common/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/exit_codes.h"
#include "common/product_strings.h"
#include "platform/message_box.h"
#include "platform/output_stream.h"

namespace krov {
namespace {

ExitHandler exitHandler = nullptr;
bool messagesToErrorStream = false;

void PrintMessageText(std::string_view text) {
  if (messagesToErrorStream) {
    WriteErrorOutput(text.data(), text.size());
  } else {
    WriteOutput(text.data(), text.size());
  }
}

}  // namespace

void PrintLine(std::string_view text) {
  WriteOutput(text.data(), text.size());
  WriteOutput("\r\n", 2);
}

void PrintText(std::string_view text) { WriteOutput(text.data(), text.size()); }

void SendMessagesToErrorStream() { messagesToErrorStream = true; }

void PrintMessageLine(std::string_view text) {
  PrintMessageText(text);
  PrintMessageText(messagesToErrorStream ? "\n" : "\r\n");
}

void FatalError(const char* format, ...) {
  static const std::string caption = LookupString("__STR_APP_NAME") + " Fatal Error";

  // Formatted to its full length: a long output file name is never cut.
  va_list arguments;
  va_start(arguments, format);
  va_list copy;
  // Measuring uses up a va_list, so it works on a copy and the original stays fresh for the second
  // call.
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A 5-character message gives a string of 5 and a limit of 6 below, the last for the terminating
  // null. A negative length, a formatting error, leaves the message empty.
  std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(message.data(), message.size() + 1, format, arguments);
  va_end(arguments);

  // The message box says it on standard error already.
  if (!messagesToErrorStream) {
    PrintText(caption);
    PrintText(" ");
    PrintText(message);
  }
  FlushOutput();
  ShowMessageBox(caption, message);
  EndProcess(kExitFatal);
}

void ExitWithMessage(std::string_view text, int code) {
  PrintMessageText(text);
  if (messagesToErrorStream) PrintMessageText("\n");
  EndProcess(code);
}

void EndProcess(int code) {
  FlushOutput();
  // Flushed first, as the handler may not return. When it does, as krov-mpi's does for kExitOk,
  // the ordinary exit below follows.
  if (exitHandler != nullptr) exitHandler(code);
  // Help that did not reach its reader is no success.
  if (code == kExitOk && !CloseOutput()) code = ReportWriteFailure();
  std::exit(code);
}

int ReportWriteFailure() {
  ShowMessageBox(LookupString("__STR_APP_NAME") + " Fatal Error", kMessageReportNotWritten);
  return kExitFatal;
}

void SetExitHandler(ExitHandler handler) { exitHandler = handler; }

}  // namespace krov
