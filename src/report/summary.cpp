#include "report/summary.h"

#include "common/console.h"
#include "common/settings.h"
#include "report/exclusion_text.h"
#include "report/format.h"

namespace krov {

void PrintSummary(const RunStatistics& statistics, std::string baseDirectory,
                  bool omitRunDetails) {
  std::string text = "Examined ";
  text += FormatCount(statistics.examinedFiles, "file");
  text += " in ";
  text += FormatCount(statistics.folderCount, "folder");
  text += ". ";
  text += FormatCount(statistics.excludedCount(), "file");
  text += " excluded. \r\n";
  text += FormatNumber(statistics.processedLines);
  text += " line(s)/paragraph(s) processed in ";
  text += FormatCount(statistics.processedFiles, "file");
  text += ". \r\nFound ";
  text += FormatCount(statistics.fragmentCount, "similar fragment");
  text += ".";
  if (!omitRunDetails) {
    // Unsigned difference: the clock may be taken across a wrap.
    const uint32_t spent =
        static_cast<uint32_t>(statistics.endClock) - static_cast<uint32_t>(statistics.startClock);
    text += " Time spent ";
    text += FormatCount(static_cast<int32_t>(spent / 1000), "second");
    text += ".\r\n";
    if (!baseDirectory.empty()) {
      text += "Base directory ";
      text += baseDirectory;
      text += ".";
    }
  }
  text += "\r\n";
  PrintLine(text);
}

void PrintWidespreadDataSets(const RunStatistics& statistics) {
  if (statistics.fileLimit < 0) return;
  std::string text = "Left out ";
  text += FormatCount(statistics.widespreadDataSets, "data set");
  text += " found in more than ";
  text += FormatCount(statistics.fileLimit, "file");
  text += ".\r\n";
  PrintLine(text);
}

void PrintExcludedFiles(const RunStatistics& statistics) {
  if (!activeSettings.listExcludedFiles || statistics.excludedCount() == 0) return;
  std::string text = "Excluded ";
  text += FormatCount(statistics.excludedCount(), "file");
  text += ":\r\n";
  for (const Exclusion& exclusion : statistics.exclusions) {
    text += ExclusionLine(exclusion);
    text += "\r\n";
  }
  text += "\r\n";
  PrintLine(text);
}

}  // namespace krov
