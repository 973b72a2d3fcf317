// krov: finds copied text in source code and plain text.
#include <string>

#include "app/banner.h"
#include "app/command_line.h"
#include "app/search_run.h"
#include "common/console.h"
#include "common/exit_codes.h"
#include "common/product_strings.h"
#include "common/settings.h"
#include "platform/message_box.h"
#include "platform/output_stream.h"
#include "text/prepr_dump.h"

int main(int argc, char** argv) {
  using namespace krov;
  Settings settings;
  if (!SetBinaryOutput()) FatalError("Can't set mode for output channel\n");

  const std::string commandLine = JoinArguments(argc, argv);
  PrintBanner(commandLine);
  ParseCommandLine(commandLine, settings);

  if (!settings.outputFile.empty() && !ReopenOutput(settings.outputFile)) {
    FatalError("Can't open output file \"%s\"\n", settings.outputFile.c_str());
  }

  int exitCode = kExitOk;
  if (settings.preprocessOnly) {
    dumpFile(settings, settings.paths.front());
  } else {
    const int32_t status = RunSearch(settings, 1);
    if (status == kPassDone) {
      RunSearch(settings, 2);
    } else if (status == kPassInvalidPath) {
      exitCode = kExitInvalidSearchPath;
    } else {
      exitCode = kExitFatal;
    }
  }

  // A report that did not reach the disk is a failure, not a finished run.
  if (!CloseOutput()) {
    ShowMessageBox(LookupString("__STR_APP_NAME") + " Fatal Error", "Error writing the report");
    return kExitFatal;
  }
  return exitCode;
}
