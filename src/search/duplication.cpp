/*
 * Turns the places of the reported data sets into line spans, merges them file by file and counts
 * the lines they cover, against the line total of processed files outside the base group.
 */
#include "search/duplication.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "search/fingerprint.h"
#include "search/search_results.h"

namespace krov {

double Duplication::share() const {
  if (linesSearched <= 0) return 0.0;
  return static_cast<double>(duplicatedLines) / static_cast<double>(linesSearched);
}

// With 1 line of 3 duplicated, 3333 gives 10000 > 9999, true, and 3334 gives 10000 > 10002, false.
bool Duplication::above(int32_t hundredths) const {
  // duplicated / searched > hundredths / 10000, without rounding.
  return duplicatedLines * 10000 > int64_t{hundredths} * linesSearched;
}

Duplication MeasureDuplication(const SearchResults& results) {
  Duplication duplication;
  for (const FileRecord& file : results.files) {
    if (file.processed && file.group != kBaseGroup) duplication.linesSearched += file.lineCount;
  }
  struct Span {
    int32_t fileIndex;
    int64_t first;
    int64_t last;
  };
  std::vector<Span> spans;
  for (const DataSet* dataSet : results.reportOrder) {
    for (const Fingerprint& place : dataSet->places) {
      spans.push_back(Span{place.fileIndex, place.line, LastLine(place)});
    }
  }
  // The merge below looks only at the next span, so spans of one file must be adjacent and ordered
  // by first line.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    return a.fileIndex != b.fileIndex ? a.fileIndex < b.fileIndex : a.first < b.first;
  });
  // Overlapping and touching spans of one file are merged as they come.
  for (size_t i = 0; i < spans.size();) {
    const int32_t fileIndex = spans[i].fileIndex;
    int64_t first = spans[i].first;
    int64_t last = spans[i].last;
    for (++i; i < spans.size() && spans[i].fileIndex == fileIndex && spans[i].first <= last + 1;
         ++i) {
      // A later span may end earlier: 2-4 after 1-10 must leave 10.
      last = std::max(last, spans[i].last);
    }
    assert(fileIndex >= 0 && static_cast<size_t>(fileIndex) < results.files.size());
    assert(last <= results.files[static_cast<size_t>(fileIndex)].lineCount);
    // Both ends are inclusive: 3-5 and 6-9 merge into 3-9, 7 lines.
    duplication.duplicatedLines += last - first + 1;
  }
  return duplication;
}

}  // namespace krov
