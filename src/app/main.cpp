// krov: finds copied text in source code and plain text.
#include <string>
#include <vector>

#include "app/banner.h"
#include "app/command_line.h"
#include "app/long_options.h"
#include "app/search_run.h"
#include "common/console.h"
#include "common/exit_codes.h"
#include "common/settings.h"
#include "platform/output_stream.h"
#include "text/prepr_dump.h"

int main(int argc, char** argv) {
  using namespace krov;
  Settings settings;
  if (!SetBinaryOutput()) FatalError("Can't set mode for output channel\n");

  // Long options first: the rest is the command line the letters define.
  std::string optionError;
  const std::vector<std::string> rest =
      TakeLongOptions(std::vector<std::string>(argv + 1, argv + argc), settings, &optionError);
  std::vector<const char*> restArgv{argv[0]};
  for (const std::string& argument : rest) restArgv.push_back(argument.c_str());
  const std::string commandLine =
      JoinArguments(static_cast<int>(restArgv.size()), restArgv.data());
  // A machine-readable report is one document: no banner, and what krov says
  // about the run goes to standard error.
  const bool machineReport = settings.reportFormat != ReportFormat::Text;
  if (machineReport) {
    SendMessagesToErrorStream();
  } else {
    PrintBanner(commandLine);
  }
  if (!optionError.empty()) ExitWithMessage(optionError, kExitUnknownOption);
  ParseCommandLine(commandLine, settings);

  if (!settings.outputFile.empty() && !ReopenOutput(settings.outputFile)) {
    FatalError("Can't open output file \"%s\"\n", settings.outputFile.c_str());
  }

  int exitCode = kExitOk;
  if (settings.preprocessOnly) {
    dumpFile(settings, settings.paths.front());
  } else {
    SearchRun run(settings);
    int32_t status = run.searchPass();
    // A report pass given up for lack of memory is as much a failure as a
    // search pass given up.
    if (status == kPassDone) status = run.reportPass();
    if (status == kPassInvalidPath) {
      exitCode = kExitInvalidSearchPath;
    } else if (status != kPassDone) {
      exitCode = kExitFatal;
    } else if ((settings.failOnCopies && run.reportedDataSets() > 0) ||
               run.duplicationAboveLimit()) {
      exitCode = kExitCopiesFound;
    }
  }

  // A report that did not reach the disk is a failure, not a finished run.
  if (!CloseOutput()) return ReportWriteFailure();
  return exitCode;
}
