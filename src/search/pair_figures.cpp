#include "search/pair_figures.h"

#include <algorithm>
#include <map>
#include <utility>

#include "search/search_state.h"

namespace krov {
namespace {

struct Span {
  int64_t begin;
  int64_t end;  // one past the last
};

// The length of the union of the spans.
int64_t CoveredLength(std::vector<Span>& spans) {
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.begin < b.begin; });
  int64_t covered = 0;
  int64_t reach = INT64_MIN;
  for (const Span& span : spans) {
    const int64_t from = std::max(span.begin, reach);
    if (span.end > from) covered += span.end - from;
    reach = std::max(reach, span.end);
  }
  return covered;
}

// What one side of a pair collects before the union is taken.
struct Side {
  std::vector<Span> units;
  std::vector<Span> lines;
};

struct PairWork {
  Side a;
  Side b;
  int32_t dataSets = 0;
  int32_t longestUnits = 0;
  int32_t longestChars = 0;
};

}  // namespace

std::vector<FilePair> ComputeFilePairs(const SearchState& results, bool sourcesGiven) {
  std::map<std::pair<int32_t, int32_t>, PairWork> work;
  std::vector<const Fingerprint*> places;
  for (const DataSet* dataSet : results.reportOrder) {
    places.clear();
    for (const Fingerprint& place : dataSet->places) places.push_back(&place);
    std::sort(places.begin(), places.end(), [](const Fingerprint* x, const Fingerprint* y) {
      return x->fileIndex < y->fileIndex;
    });
    // Runs of places of one file; each pair of runs of different files.
    for (size_t i = 0; i < places.size();) {
      size_t iEnd = i;
      while (iEnd < places.size() && places[iEnd]->fileIndex == places[i]->fileIndex) ++iEnd;
      for (size_t j = iEnd; j < places.size();) {
        size_t jEnd = j;
        while (jEnd < places.size() && places[jEnd]->fileIndex == places[j]->fileIndex) ++jEnd;
        if (!sourcesGiven || places[i]->group != places[j]->group) {
          PairWork& pair = work[{places[i]->fileIndex, places[j]->fileIndex}];
          ++pair.dataSets;
          const auto add = [&pair](Side& side, const Fingerprint& p) {
            side.units.push_back(Span{p.unitIndex, int64_t{p.unitIndex} + p.units});
            side.lines.push_back(Span{p.line, int64_t{p.line} + p.lineCount});
            pair.longestUnits = std::max(pair.longestUnits, p.units);
            pair.longestChars = std::max(pair.longestChars, p.chars);
          };
          for (size_t k = i; k < iEnd; ++k) add(pair.a, *places[k]);
          for (size_t k = j; k < jEnd; ++k) add(pair.b, *places[k]);
        }
        j = jEnd;
      }
      i = iEnd;
    }
  }

  std::vector<FilePair> pairs;
  pairs.reserve(work.size());
  for (auto& [files, pairWork] : work) {
    FilePair pair;
    pair.fileA = files.first;
    pair.fileB = files.second;
    pair.sharedUnitsA = CoveredLength(pairWork.a.units);
    pair.sharedUnitsB = CoveredLength(pairWork.b.units);
    pair.sharedLinesA = CoveredLength(pairWork.a.lines);
    pair.sharedLinesB = CoveredLength(pairWork.b.lines);
    pair.dataSets = pairWork.dataSets;
    pair.longestUnits = pairWork.longestUnits;
    pair.longestChars = pairWork.longestChars;
    const int64_t unitsA = results.files[static_cast<size_t>(pair.fileA)].units;
    const int64_t unitsB = results.files[static_cast<size_t>(pair.fileB)].units;
    pair.shareA = unitsA > 0 ? static_cast<double>(pair.sharedUnitsA) / unitsA : 0;
    pair.shareB = unitsB > 0 ? static_cast<double>(pair.sharedUnitsB) / unitsB : 0;
    pair.similarity = unitsA + unitsB > 0
                          ? static_cast<double>(pair.sharedUnitsA + pair.sharedUnitsB) /
                                static_cast<double>(unitsA + unitsB)
                          : 0;
    pairs.push_back(pair);
  }
  std::sort(pairs.begin(), pairs.end(), [](const FilePair& x, const FilePair& y) {
    if (x.similarity != y.similarity) return x.similarity > y.similarity;
    const int64_t sharedX = x.sharedUnitsA + x.sharedUnitsB;
    const int64_t sharedY = y.sharedUnitsA + y.sharedUnitsB;
    if (sharedX != sharedY) return sharedX > sharedY;
    if (x.fileA != y.fileA) return x.fileA < y.fileA;
    return x.fileB < y.fileB;
  });
  return pairs;
}

}  // namespace krov
