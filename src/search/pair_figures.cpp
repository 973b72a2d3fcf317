/*
 * Turns the data sets of a search into ranked figures of how much two files, or two submissions,
 * have in common. A members table maps each holder of text to the file or submission it counts
 * for; CollectDataSets then walks the data sets and gathers spans of units and lines for both
 * sides of each pair. FinishPairs merges the spans into lengths, derives the shares and ranks the
 * result. For submissions, files left out as whole copies add their spans between those two steps.
 * ComputePairs chooses the mode and stores the outcome in the results.
 */
#include "search/pair_figures.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <utility>

#include "search/pair_members.h"
#include "search/search_results.h"

namespace krov {
namespace {

// Half-open, so that touching spans such as [0,5) and [5,9) add up to 9 with no unit counted
// twice.
struct Span {
  int64_t begin;
  int64_t end;  // one past the last
};

// The length of the union of the spans.
int64_t CoveredLength(std::vector<Span>& spans) {
  // Reorders the caller's vector. With begins rising, one running end is enough to find overlaps:
  // [0,10), [5,12) and [20,25) add 10, 2 and 5, which makes 17.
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

// A side of a submission pair spans several files: each file's units (and
// lines) are numbered in a range of their own, so spans of different files
// never merge.
Span SpanOf(int64_t file, int64_t first, int64_t count) {
  // File 3, first 5 and count 4 give the span from 3 * 2^32 + 5 to 3 * 2^32 + 9. Ranges stay apart
  // as long as first + count does not exceed 2^32.
  const int64_t base = file << 32;
  return Span{base + first, base + first + count};
}

// What one side of a pair collects before the union is taken.
struct Side {
  std::vector<Span> units;
  std::vector<Span> lines;
};

// Side a belongs to the smaller member index and side b to the larger, as in the map's key. The
// longest figures are taken over both sides together.
struct PairWork {
  Side a;
  Side b;
  int32_t dataSets = 0;
  int32_t longestUnits = 0;
  int32_t longestChars = 0;
};

using PairMap = std::map<std::pair<int32_t, int32_t>, PairWork>;

// Sorting the places by member gives each member a single run. Members 1, 1, 3, 4, 4 form runs of
// 2, 1 and 2 places, hence the pairs (1,3), (1,4) and (3,4), with the smaller index first.
void CollectDataSets(const SearchResults& results, bool sourcesGiven, const PairMembers& members,
                     PairMap& work) {
  const auto memberOf = [&members](const Fingerprint& p) {
    return members.ofFile[static_cast<size_t>(p.fileIndex)];
  };
  std::vector<Fingerprint> places;
  for (const DataSet* dataSet : results.reportOrder) {
    PlacesWithCopies(results, members, *dataSet, places);
    std::sort(places.begin(), places.end(), [&memberOf](const Fingerprint& x, const Fingerprint& y) {
      return memberOf(x) < memberOf(y);
    });
    // Runs of places of one member; each pair of runs of different members.
    for (size_t i = 0; i < places.size();) {
      size_t iEnd = i;
      while (iEnd < places.size() && memberOf(places[iEnd]) == memberOf(places[i])) ++iEnd;
      for (size_t j = iEnd; j < places.size();) {
        size_t jEnd = j;
        while (jEnd < places.size() && memberOf(places[jEnd]) == memberOf(places[j])) ++jEnd;
        // The first place of a run gives the group for the whole run. The test comes before the
        // map access, which would otherwise create an entry for a pair that is to be left out.
        if (!sourcesGiven || places[i].group != places[j].group) {
          PairWork& pair = work[{memberOf(places[i]), memberOf(places[j])}];
          // Raised once per data set however many places the two runs hold.
          ++pair.dataSets;
          const auto add = [&pair](Side& side, const Fingerprint& p) {
            side.units.push_back(SpanOf(p.fileIndex, p.unitIndex, p.units));
            side.lines.push_back(SpanOf(p.fileIndex, p.line, p.lineCount));
            pair.longestUnits = std::max(pair.longestUnits, p.units);
            pair.longestChars = std::max(pair.longestChars, p.chars);
          };
          for (size_t k = i; k < iEnd; ++k) add(pair.a, places[k]);
          for (size_t k = j; k < jEnd; ++k) add(pair.b, places[k]);
        }
        j = jEnd;
      }
      i = iEnd;
    }
  }
}

// Consumes the work: CoveredLength sorts the span vectors inside it.
std::vector<FilePair> FinishPairs(PairMap& work, const PairMembers& members) {
  std::vector<FilePair> pairs;
  pairs.reserve(work.size());
  for (auto& [ids, pairWork] : work) {
    FilePair pair;
    pair.fileA = ids.first;
    pair.fileB = ids.second;
    pair.sharedUnitsA = CoveredLength(pairWork.a.units);
    pair.sharedUnitsB = CoveredLength(pairWork.b.units);
    pair.sharedLinesA = CoveredLength(pairWork.a.lines);
    pair.sharedLinesB = CoveredLength(pairWork.b.lines);
    pair.dataSets = pairWork.dataSets;
    pair.longestUnits = pairWork.longestUnits;
    pair.longestChars = pairWork.longestChars;
    const int64_t unitsA = members.units[static_cast<size_t>(pair.fileA)];
    const int64_t unitsB = members.units[static_cast<size_t>(pair.fileB)];
    pair.unitsA = unitsA;
    pair.unitsB = unitsB;
    // With 30 of 100 units shared on one side and 30 of 50 on the other, the shares are 0.3 and
    // 0.6 and the similarity is 60 / 150 = 0.4. The zero tests keep 0 / 0 out of the figures.
    pair.shareA = unitsA > 0 ? static_cast<double>(pair.sharedUnitsA) / unitsA : 0;
    pair.shareB = unitsB > 0 ? static_cast<double>(pair.sharedUnitsB) / unitsB : 0;
    pair.similarity = unitsA + unitsB > 0
                          ? static_cast<double>(pair.sharedUnitsA + pair.sharedUnitsB) /
                                static_cast<double>(unitsA + unitsB)
                          : 0;
    pairs.push_back(pair);
  }
  RankPairs(pairs);
  return pairs;
}

}  // namespace

void PlacesWithCopies(const SearchResults& results, const PairMembers& members,
                      const DataSet& dataSet, std::vector<Fingerprint>& places) {
  places.clear();
  for (const Fingerprint& place : dataSet.places) {
    places.push_back(place);
    // A copy left out of the search has its original's text, places too.
    const size_t f = static_cast<size_t>(place.fileIndex);
    // For pairs of files copiesOf is empty, so the places go through with nothing added.
    if (f >= members.copiesOf.size()) continue;
    for (const int32_t copy : members.copiesOf[f]) {
      Fingerprint copyPlace = place;
      copyPlace.fileIndex = copy;
      // Holder numbers of copies start at files.size(): with 10 files, holder 12 is
      // results.copies[2]. The group must be the copy's own, as it may differ from the original's.
      copyPlace.group = results.copies[static_cast<size_t>(copy) - results.files.size()].group;
      places.push_back(copyPlace);
    }
  }
}

void RankPairs(std::vector<FilePair>& pairs) {
  std::sort(pairs.begin(), pairs.end(), [](const FilePair& x, const FilePair& y) {
    // A NaN here would break the ordering std::sort relies on. The final comparison of both
    // indexes makes the order of distinct pairs definite, although the sort is not stable.
    if (x.similarity != y.similarity) return x.similarity > y.similarity;
    const int64_t sharedX = x.sharedUnitsA + x.sharedUnitsB;
    const int64_t sharedY = y.sharedUnitsA + y.sharedUnitsB;
    if (sharedX != sharedY) return sharedX > sharedY;
    if (x.fileA != y.fileA) return x.fileA < y.fileA;
    return x.fileB < y.fileB;
  });
}

std::vector<FilePair> ComputeFilePairs(const SearchResults& results, bool sourcesGiven) {
  const PairMembers members = FileMembers(results);
  PairMap work;
  CollectDataSets(results, sourcesGiven, members, work);
  return FinishPairs(work, members);
}

std::vector<FilePair> ComputeSubmissionPairs(const SearchResults& results, bool sourcesGiven) {
  const PairMembers members = SubmissionMembers(results);
  const std::vector<std::vector<int32_t>>& copiesOf = members.copiesOf;
  PairMap work;
  CollectDataSets(results, sourcesGiven, members, work);
  // Besides the places they inherit, an original and its copies share
  // their whole text, each with every other.
  struct Holder {
    int64_t file;  // a file table index, or a copy's number after them
    int32_t submission;
    uint8_t group;
  };
  for (size_t original = 0; original < copiesOf.size(); ++original) {
    // A file without copies has only the places already collected.
    if (copiesOf[original].empty()) continue;
    const FileRecord& file = results.files[original];
    std::vector<Holder> holders{{static_cast<int64_t>(original), file.submission, file.group}};
    for (const int32_t copy : copiesOf[original]) {
      const WholeFileCopy& record = results.copies[static_cast<size_t>(copy) - results.files.size()];
      holders.push_back(Holder{copy, record.submission, record.group});
    }
    for (size_t i = 0; i < holders.size(); ++i) {
      for (size_t j = i + 1; j < holders.size(); ++j) {
        Holder x = holders[i];
        Holder y = holders[j];
        // Only x needs the test for no submission: a copy's submission has already served as an
        // index in SubmissionMembers, and the original, being holder 0, can only be x.
        if (x.submission == y.submission || x.submission < 0) continue;
        if (sourcesGiven && x.group == y.group) continue;
        // Keeps the key in the order CollectDataSets uses; otherwise one pair could get two
        // entries. The holders move along, so each still lands on its own side.
        if (y.submission < x.submission) std::swap(x, y);
        PairWork& pair = work[{x.submission, y.submission}];
        // Whole-file spans may repeat or enclose spans collected before, and the union absorbs
        // them. An original in submission 1 with two copies in submission 2 is added twice to side
        // a but counts once, while the copies have numbers of their own and both count on side b.
        // The data set count is left as it was.
        for (const auto& [side, holder] : {std::pair<Side*, Holder>{&pair.a, x}, {&pair.b, y}}) {
          side->units.push_back(SpanOf(holder.file, 0, file.units));
          side->lines.push_back(SpanOf(holder.file, 1, file.lineCount));
        }
        pair.longestUnits = std::max(pair.longestUnits, file.units);
        // The character count is capped before it is narrowed to 32 bits.
        pair.longestChars = std::max(
            pair.longestChars, static_cast<int32_t>(std::min<int64_t>(file.chars, INT32_MAX)));
      }
    }
  }
  return FinishPairs(work, members);
}

// Member and file index are the same here, and copiesOf stays empty.
PairMembers FileMembers(const SearchResults& results) {
  PairMembers members;
  for (size_t f = 0; f < results.files.size(); ++f) {
    members.ofFile.push_back(static_cast<int32_t>(f));
    members.units.push_back(results.files[f].units);
  }
  return members;
}

PairMembers SubmissionMembers(const SearchResults& results) {
  PairMembers members;
  members.units.assign(results.submissions.size(), 0);
  for (const FileRecord& file : results.files) {
    // Base files belong to no submission; they have no places either.
    members.ofFile.push_back(file.submission);
    // The entry was added before this skip because ofFile is indexed by file number; leaving one
    // out would shift all later files.
    if (file.submission < 0) continue;
    assert(static_cast<size_t>(file.submission) < results.submissions.size());
    members.units[static_cast<size_t>(file.submission)] += file.units;
  }
  // A copy is numbered after every file of the table, so its units are
  // never merged with a file's.
  const int64_t firstCopy = static_cast<int64_t>(results.files.size());
  // One list per file, mostly to let the original's index be used directly; copies are appended to
  // ofFile in the order of results.copies, which makes files.size() + k their position there.
  members.copiesOf.resize(results.files.size());
  for (size_t k = 0; k < results.copies.size(); ++k) {
    const WholeFileCopy& copy = results.copies[k];
    members.units[static_cast<size_t>(copy.submission)] += copy.units;
    members.ofFile.push_back(copy.submission);
    members.copiesOf[static_cast<size_t>(copy.original)].push_back(
        static_cast<int32_t>(firstCopy + static_cast<int64_t>(k)));
  }
  return members;
}

void ComputePairs(SearchResults& results, bool sourcesGiven) {
  // The flag tells readers of the pairs whether fileA and fileB index submissions or files.
  results.pairsOfSubmissions = !results.submissions.empty();
  results.pairs = results.pairsOfSubmissions ? ComputeSubmissionPairs(results, sourcesGiven)
                                             : ComputeFilePairs(results, sourcesGiven);
}

}  // namespace krov
