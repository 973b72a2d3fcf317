#pragma once
// The share of duplicated lines, as code-quality gates measure it: of the
// lines of every file searched, those that lie in at least one reported
// place.
#include <cstdint>

namespace krov {

struct SearchResults;

struct Duplication {
  int64_t duplicatedLines = 0;
  // Lines of the files searched; base files (--base) count in neither
  // figure, since their text is never reported.
  int64_t linesSearched = 0;

  // 0 for a run that searched no line.
  double share() const;
  // True when the share is above `hundredths` hundredths of a percent,
  // worked out exactly rather than from the rounded share.
  bool above(int32_t hundredths) const;
};

// Over the data sets of the report order, after every filter (-p,
// --baseline, --changed-only, --max-files, --max-share) and before the
// limit on their number, so every format gives the same figure. A line
// that several places cover counts once.
Duplication MeasureDuplication(const SearchResults& results);

}  // namespace krov
