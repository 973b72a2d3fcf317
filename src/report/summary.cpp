/*
 * Puts the statistics and results of a finished search into words for the text report. Each
 * function builds its whole block as one string and hands it to PrintLine in a single call. They
 * only read what they are given and share no state, so the caller alone decides which blocks
 * appear and in what order.
 */
#include "report/summary.h"

#include <algorithm>
#include <cstdio>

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
    // Whole seconds, cut and not rounded: 1999 gives 1. A start of 4294967000 and an end of 500
    // differ by 796 across the wrap, which gives 0.
    text += FormatCount(static_cast<int32_t>(spent / 1000), "second");
    text += ".\r\n";
    // Goes away together with the time, since both can change between runs over the same files.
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
  // A negative limit means none was set; a limit of 0 still prints the line.
  if (statistics.fileLimit < 0) return;
  std::string text = "Left out ";
  text += FormatCount(statistics.widespreadDataSets, "data set");
  text += " found in more than ";
  text += FormatCount(statistics.fileLimit, "file");
  text += ".\r\n";
  PrintLine(text);
}

void PrintDuplication(const Duplication& duplication, int32_t limit) {
  std::string text = std::to_string(duplication.duplicatedLines);
  text += " of ";
  text += std::to_string(duplication.linesSearched);
  text += " line(s) searched lie in a reported place: ";
  text += FormatPercent(duplication.share());
  text += " duplicated";
  // 0 is a real limit here, so only negative numbers drop this part of the sentence.
  if (limit >= 0) {
    text += duplication.above(limit) ? ", above the limit of " : ", within the limit of ";
    text += FormatHundredths(limit);
  }
  text += ".\r\n";
  PrintLine(text);
}

void PrintExcludedFiles(const RunStatistics& statistics) {
  if (statistics.excludedCount() == 0) return;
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

void PrintPairs(const SearchResults& results, int32_t rows) {
  const std::vector<FilePair>& pairs = results.pairs;
  // The negative case is cut off before the cast, which would otherwise turn -1 into a huge number
  // and show every pair. With 3 pairs and 10 rows, 3 are shown.
  const size_t shown = std::min(pairs.size(), static_cast<size_t>(std::max(rows, 0)));
  const char* what = results.pairsOfSubmissions ? "submissions" : "files";
  std::string text = "Pairs of ";
  text += what;
  text += " by similarity, ";
  text += FormatNumber(static_cast<int32_t>(shown));
  text += " of ";
  // Capped so that a larger total does not turn negative in the cast.
  text += FormatNumber(static_cast<int32_t>(std::min<size_t>(pairs.size(), INT32_MAX)));
  text += ":\r\n";
  // Each member of a pair gets a line of its own because the same overlap weighs differently: 30
  // shared units are half of a file of 60 but a tenth of one of 300.
  const auto side = [&results](int32_t member, int64_t shared, int64_t units, double share,
                                double weighted) {
    std::string line = "   ";
    line += PairMemberPath(results, member);
    line += ": ";
    line += std::to_string(shared);
    line += " of ";
    line += std::to_string(units);
    line += " units (";
    line += FormatPercent(share);
    if (results.pairsWeighted) {
      line += "; weighted ";
      line += FormatPercent(weighted);
    }
    line += ")\r\n";
    return line;
  };
  // Takes the pairs as they are stored, so they must already be sorted with the most similar
  // first.
  for (size_t i = 0; i < shown; ++i) {
    const FilePair& p = pairs[i];
    text += FormatNumber(static_cast<int32_t>(i + 1));
    text += ". ";
    text += FormatPercent(p.similarity);
    text += " similar, ";
    text += FormatNumber(p.dataSets);
    text += " data set(s), longest ";
    text += FormatNumber(p.longestUnits);
    text += " units\r\n";
    text += side(p.fileA, p.sharedUnitsA, p.unitsA, p.shareA, p.weightedShareA);
    text += side(p.fileB, p.sharedUnitsB, p.unitsB, p.shareB, p.weightedShareB);
  }
  PrintLine(text);
}

}  // namespace krov
