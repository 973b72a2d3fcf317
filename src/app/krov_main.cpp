#include "app/krov_main.h"

#include <algorithm>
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
#include "platform/process_usage.h"
#include "text/prepr_dump.h"

namespace krov {
namespace {

// The root's status, on every process of the job.
int RootStatus(Cluster& cluster, int status) {
  Bytes bytes(sizeof status);
  if (cluster.rank() == 0) std::copy_n(reinterpret_cast<const char*>(&status), sizeof status,
                                       bytes.begin());
  cluster.broadcast(bytes, 0);
  std::copy_n(bytes.begin(), sizeof status, reinterpret_cast<char*>(&status));
  return status;
}

// One line per process: its number, the bytes it sent to the others and its
// peak memory in KiB, tab-separated under a heading; the root writes them.
void WriteProcessStatistics(const std::string& path, Cluster* cluster) {
  const int64_t mine[2] = {cluster != nullptr ? static_cast<int64_t>(cluster->bytesSent) : 0,
                           PeakMemoryKiB()};
  std::vector<Bytes> all{Bytes(reinterpret_cast<const char*>(mine),
                               reinterpret_cast<const char*>(mine) + sizeof mine)};
  if (cluster != nullptr) cluster->gather(Bytes(all.front()), all, 0);
  if (cluster != nullptr && cluster->rank() != 0) return;
  std::string text = "process\tbytes_sent\tpeak_kib\n";
  for (size_t r = 0; r < all.size(); ++r) {
    int64_t figures[2] = {0, 0};
    std::copy_n(all[r].data(), sizeof figures, reinterpret_cast<char*>(figures));
    text += std::to_string(r) + '\t' + std::to_string(figures[0]) + '\t' +
            std::to_string(figures[1]) + '\n';
  }
  OutputFile file;
  const bool opened = file.open(path);
  if (opened) file.write(text.data(), text.size());
  if (!opened || !file.close()) {
    FatalError("%s \"%s\"\n", kMessageCannotWriteStatistics, path.c_str());
  }
}

}  // namespace

int KrovMain(int argc, char** argv, Cluster* cluster) {
  const bool root = cluster == nullptr || cluster->rank() == 0;
  Settings settings;
  if (!SetBinaryOutput()) FatalError("%s\n", kMessageCannotSetBinaryOutput);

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

  // Only the root writes the report: another process would truncate it.
  if (root && !settings.outputFile.empty() && !ReopenOutput(settings.outputFile)) {
    FatalError("%s \"%s\"\n", kMessageCannotOpenOutput, settings.outputFile.c_str());
  }

  int exitCode = kExitOk;
  if (settings.preprocessOnly) {
    if (root) dumpFile(settings, settings.paths.front());
  } else if (!root) {
    SearchRun(settings, cluster).searchPass();
  } else {
    SearchRun run(settings, cluster);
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
  if (!CloseOutput()) exitCode = ReportWriteFailure();
  if (!settings.processStatisticsFile.empty()) {
    WriteProcessStatistics(settings.processStatisticsFile, cluster);
  }
  return cluster != nullptr ? RootStatus(*cluster, exitCode) : exitCode;
}

}  // namespace krov
