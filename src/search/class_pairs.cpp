#include "search/class_pairs.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "search/pair_members.h"

namespace krov {
namespace {

// Places of one data set (or of one whole text and its copies), by member.
struct PlaceGroup {
  std::vector<Fingerprint> places;  // sorted by member
  std::vector<int32_t> members;     // distinct, ascending
  std::vector<size_t> firstPlace;   // of each member in `places`; one more at the end
  int32_t dataSet = -1;             // in the report order; -1 for a whole text
};

// Where two places of a pair's members hold the same text: a candidate
// match of `units` units from unit `a` of holder `holderA` and unit `b` of
// holder `holderB`, A being the pair's first member.
struct Tile {
  int32_t pair;
  int32_t holderA;
  int32_t holderB;
  int32_t a;
  int32_t b;
  int32_t units;
  int32_t dataSet;
  const Fingerprint* placeA;
  const Fingerprint* placeB;
};

// A stretch of one holder's units, [begin, end).
struct Stretch {
  int32_t holder;
  int64_t begin;
  int64_t end;
};

// What one pair keeps once its matches are joined.
struct PairCover {
  int32_t memberA;
  int32_t memberB;
  std::vector<Stretch> a;  // joined stretches of each side (gaps included), disjoint
  std::vector<Stretch> b;
  std::vector<Stretch> matchedA;  // their matched units alone, disjoint
  std::vector<Stretch> matchedB;
  std::vector<Stretch> linesA;  // lines of the places the kept matches come from
  std::vector<Stretch> linesB;
  int32_t dataSets = 0;
  int32_t longestUnits = 0;
  int32_t longestChars = 0;
};

// The length of the union of the stretches, which it sorts.
int64_t UnionLength(std::vector<Stretch>& stretches) {
  std::sort(stretches.begin(), stretches.end(), [](const Stretch& x, const Stretch& y) {
    return x.holder != y.holder ? x.holder < y.holder : x.begin < y.begin;
  });
  int64_t length = 0;
  int32_t holder = -1;
  int64_t reach = 0;
  for (const Stretch& s : stretches) {
    if (s.holder != holder) {
      holder = s.holder;
      reach = s.begin;
    }
    const int64_t from = std::max(s.begin, reach);
    if (s.end > from) length += s.end - from;
    reach = std::max(reach, s.end);
  }
  return length;
}

// Merges overlapping stretches of each holder into one.
void MergeStretches(std::vector<Stretch>& stretches) {
  UnionLength(stretches);  // sorts them
  std::vector<Stretch> merged;
  for (const Stretch& s : stretches) {
    if (!merged.empty() && merged.back().holder == s.holder && s.begin <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, s.end);
    } else {
      merged.push_back(s);
    }
  }
  stretches.swap(merged);
}

class ClassPairs {
 public:
  ClassPairs(const SearchResults& results, bool sourcesGiven, int32_t windowUnits)
      : results(results),
        sourcesGiven(sourcesGiven),
        minStretch(2 * int64_t{windowUnits}),
        members(results.submissions.empty() ? FileMembers(results) : SubmissionMembers(results)) {}

  std::vector<FilePair> compute() {
    gatherGroups();
    for (const PlaceGroup& group : groups) {
      if (static_cast<int32_t>(group.members.size()) <= kClassPairingLimit) pairAll(group);
    }
    for (const PlaceGroup& group : groups) {
      if (static_cast<int32_t>(group.members.size()) > kClassPairingLimit) addToKnownPairs(group);
    }
    joinMatches();
    groups.clear();  // the tiles pointed into their places
    return weigh();
  }

 private:
  int32_t holderUnits(int32_t holder) const {
    const size_t h = static_cast<size_t>(holder);
    return h < results.files.size() ? results.files[h].units
                                    : results.copies[h - results.files.size()].units;
  }
  int32_t memberOf(int32_t holder) const { return members.ofFile[static_cast<size_t>(holder)]; }

  void addGroup(std::vector<Fingerprint>& places, int32_t dataSet) {
    PlaceGroup group;
    group.dataSet = dataSet;
    // Base files belong to no member and have no places; a member of -1
    // cannot occur, but is never paired if it did.
    places.erase(std::remove_if(places.begin(), places.end(),
                                [this](const Fingerprint& p) { return memberOf(p.fileIndex) < 0; }),
                 places.end());
    std::stable_sort(places.begin(), places.end(), [this](const Fingerprint& x, const Fingerprint& y) {
      return memberOf(x.fileIndex) < memberOf(y.fileIndex);
    });
    for (size_t i = 0; i < places.size(); ++i) {
      const int32_t member = memberOf(places[i].fileIndex);
      if (group.members.empty() || group.members.back() != member) {
        group.members.push_back(member);
        group.firstPlace.push_back(i);
      }
    }
    if (group.members.size() < 2) return;
    group.firstPlace.push_back(places.size());
    group.places = std::move(places);
    groups.push_back(std::move(group));
  }

  // Every reported data set, and every whole text with copies: an original
  // and its copies share all of it.
  void gatherGroups() {
    std::vector<Fingerprint> places;
    for (size_t d = 0; d < results.reportOrder.size(); ++d) {
      PlacesWithCopies(results, members, *results.reportOrder[d], places);
      addGroup(places, static_cast<int32_t>(d));
    }
    for (size_t original = 0; original < members.copiesOf.size(); ++original) {
      if (members.copiesOf[original].empty()) continue;
      const FileRecord& file = results.files[original];
      Fingerprint whole;
      whole.unitIndex = 0;
      whole.units = file.units;
      whole.line = 1;
      whole.lineCount = file.lineCount;
      whole.chars = static_cast<int32_t>(std::min<int64_t>(file.chars, INT32_MAX));
      places.clear();
      whole.fileIndex = static_cast<int32_t>(original);
      whole.group = file.group;
      places.push_back(whole);
      for (const int32_t copy : members.copiesOf[original]) {
        whole.fileIndex = copy;
        whole.group = results.copies[static_cast<size_t>(copy) - results.files.size()].group;
        places.push_back(whole);
      }
      addGroup(places, -1);
    }
  }

  int32_t pairIndex(int32_t a, int32_t b) {
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    const auto [it, added] = pairOfKey.emplace(key, static_cast<int32_t>(covers.size()));
    if (added) {
      PairCover cover;
      cover.memberA = a;
      cover.memberB = b;
      covers.push_back(std::move(cover));
    }
    return it->second;
  }

  // The tiles of the places of the group's members at positions i < j.
  void addTiles(const PlaceGroup& group, size_t i, size_t j, int32_t pair) {
    for (size_t x = group.firstPlace[i]; x < group.firstPlace[i + 1]; ++x) {
      const Fingerprint& pa = group.places[x];
      for (size_t y = group.firstPlace[j]; y < group.firstPlace[j + 1]; ++y) {
        const Fingerprint& pb = group.places[y];
        if (sourcesGiven && pa.group == pb.group) continue;
        tiles.push_back(Tile{pair, pa.fileIndex, pb.fileIndex, pa.unitIndex, pb.unitIndex,
                             std::min(pa.units, pb.units), group.dataSet, &pa, &pb});
      }
    }
  }

  // With sources, only places of a suspicious file and a source pair.
  bool acrossGroups(const PlaceGroup& group, size_t i, size_t j) const {
    if (!sourcesGiven) return true;
    for (size_t x = group.firstPlace[i]; x < group.firstPlace[i + 1]; ++x) {
      for (size_t y = group.firstPlace[j]; y < group.firstPlace[j + 1]; ++y) {
        if (group.places[x].group != group.places[y].group) return true;
      }
    }
    return false;
  }

  void pairAll(const PlaceGroup& group) {
    for (size_t i = 0; i < group.members.size(); ++i) {
      for (size_t j = i + 1; j < group.members.size(); ++j) {
        if (acrossGroups(group, i, j)) addTiles(group, i, j, pairIndex(group.members[i], group.members[j]));
      }
    }
  }

  // Text in very many members links only pairs that rarer text linked:
  // going over all its pairs would cost the square of its members.
  void addToKnownPairs(const PlaceGroup& group) {
    if (partners.empty()) {
      partners.resize(members.units.size());
      for (size_t p = 0; p < covers.size(); ++p) {
        partners[static_cast<size_t>(covers[p].memberA)].push_back(covers[p].memberB);
      }
      positionIn.assign(members.units.size(), -1);
    }
    for (size_t i = 0; i < group.members.size(); ++i) {
      positionIn[static_cast<size_t>(group.members[i])] = static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < group.members.size(); ++i) {
      for (const int32_t other : partners[static_cast<size_t>(group.members[i])]) {
        const int32_t j = positionIn[static_cast<size_t>(other)];
        if (j < 0) continue;
        addTiles(group, i, static_cast<size_t>(j), pairIndex(group.members[i], other));
      }
    }
    for (const int32_t member : group.members) positionIn[static_cast<size_t>(member)] = -1;
  }

  // Per pair: the one-to-one matches, joined into stretches.
  void joinMatches() {
    std::sort(tiles.begin(), tiles.end(), [](const Tile& x, const Tile& y) {
      if (x.pair != y.pair) return x.pair < y.pair;
      if (x.units != y.units) return x.units > y.units;
      if (x.holderA != y.holderA) return x.holderA < y.holderA;
      if (x.a != y.a) return x.a < y.a;
      if (x.holderB != y.holderB) return x.holderB < y.holderB;
      return x.b < y.b;
    });
    for (size_t i = 0; i < tiles.size();) {
      size_t end = i;
      while (end < tiles.size() && tiles[end].pair == tiles[i].pair) ++end;
      joinPair(i, end);
      i = end;
    }
    std::vector<Tile>().swap(tiles);
  }

  // The offsets of the tile (0 .. units) that neither side has matched yet.
  void freeRuns(const Tile& t, std::vector<std::pair<int32_t, int32_t>>& runs) {
    blocked.clear();
    const auto block = [this](const std::vector<Stretch>& taken, int32_t holder, int64_t from,
                              int32_t units) {
      for (const Stretch& s : taken) {
        if (s.holder != holder || s.end <= from || s.begin >= from + units) continue;
        blocked.emplace_back(static_cast<int32_t>(std::max(s.begin, from) - from),
                             static_cast<int32_t>(std::min(s.end, from + units) - from));
      }
    };
    block(takenA, t.holderA, t.a, t.units);
    block(takenB, t.holderB, t.b, t.units);
    std::sort(blocked.begin(), blocked.end());
    runs.clear();
    int32_t at = 0;
    for (const auto& [from, to] : blocked) {
      if (from > at) runs.emplace_back(at, from);
      at = std::max(at, to);
    }
    if (at < t.units) runs.emplace_back(at, t.units);
  }

  void joinPair(size_t first, size_t end) {
    PairCover& cover = covers[static_cast<size_t>(tiles[first].pair)];
    // One to one, the longest first.
    takenA.clear();
    takenB.clear();
    matches.clear();
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (size_t i = first; i < end; ++i) {
      const Tile& t = tiles[i];
      freeRuns(t, runs);
      for (const auto& [from, to] : runs) {
        Tile match = t;
        match.a += from;
        match.b += from;
        match.units = to - from;
        matches.push_back(match);
        takenA.push_back(Stretch{t.holderA, match.a, int64_t{match.a} + match.units});
        takenB.push_back(Stretch{t.holderB, match.b, int64_t{match.b} + match.units});
      }
    }
    // In order on both sides and at most a gap apart: one stretch.
    std::sort(matches.begin(), matches.end(), [](const Tile& x, const Tile& y) {
      if (x.holderA != y.holderA) return x.holderA < y.holderA;
      if (x.a != y.a) return x.a < y.a;
      if (x.holderB != y.holderB) return x.holderB < y.holderB;
      return x.b < y.b;
    });
    joined.assign(matches.size(), false);
    std::vector<int32_t> dataSets;
    for (size_t i = 0; i < matches.size(); ++i) {
      if (joined[i]) continue;
      joined[i] = true;
      chain.assign(1, i);
      int64_t aEnd = int64_t{matches[i].a} + matches[i].units;
      int64_t bEnd = int64_t{matches[i].b} + matches[i].units;
      for (size_t j = i + 1; j < matches.size(); ++j) {
        const Tile& next = matches[j];
        if (next.holderA != matches[i].holderA || next.a - aEnd > kClassJoinGap) break;
        if (joined[j] || next.holderB != matches[i].holderB || next.a < aEnd || next.b < bEnd ||
            next.b - bEnd > kClassJoinGap) {
          continue;
        }
        joined[j] = true;
        chain.push_back(j);
        aEnd = int64_t{next.a} + next.units;
        bEnd = int64_t{next.b} + next.units;
      }
      const Tile& head = matches[chain.front()];
      const int64_t spanA = aEnd - head.a;
      const int64_t spanB = bEnd - head.b;
      if (std::max(spanA, spanB) < minStretch) continue;
      cover.a.push_back(Stretch{head.holderA, head.a, aEnd});
      cover.b.push_back(Stretch{head.holderB, head.b, bEnd});
      cover.longestUnits = std::max(cover.longestUnits, static_cast<int32_t>(std::max(spanA, spanB)));
      for (const size_t k : chain) {
        const Tile& m = matches[k];
        cover.matchedA.push_back(Stretch{m.holderA, m.a, int64_t{m.a} + m.units});
        cover.matchedB.push_back(Stretch{m.holderB, m.b, int64_t{m.b} + m.units});
        cover.linesA.push_back(Stretch{m.holderA, m.placeA->line, int64_t{m.placeA->line} + m.placeA->lineCount});
        cover.linesB.push_back(Stretch{m.holderB, m.placeB->line, int64_t{m.placeB->line} + m.placeB->lineCount});
        cover.longestChars = std::max({cover.longestChars, m.placeA->chars, m.placeB->chars});
        dataSets.push_back(m.dataSet);
      }
    }
    std::sort(dataSets.begin(), dataSets.end());
    dataSets.erase(std::unique(dataSets.begin(), dataSets.end()), dataSets.end());
    // A whole text shared with copies is no data set.
    cover.dataSets = static_cast<int32_t>(dataSets.size()) -
                     (!dataSets.empty() && dataSets.front() < 0 ? 1 : 0);
    for (std::vector<Stretch>* stretches : {&cover.a, &cover.b, &cover.matchedA, &cover.matchedB}) {
      MergeStretches(*stretches);
    }
  }

  // Each unit's weight: how many members share it (its own, and every
  // member of a pair whose shared stretches hold it).
  std::vector<FilePair> weigh() {
    const size_t holders = members.ofFile.size();
    std::vector<std::vector<int32_t>> sharers(holders);
    const auto count = [&](const std::vector<Stretch>& stretches) {
      for (const Stretch& s : stretches) {
        std::vector<int32_t>& c = sharers[static_cast<size_t>(s.holder)];
        if (c.empty()) c.assign(static_cast<size_t>(holderUnits(s.holder)) + 1, 0);
        assert(s.end < static_cast<int64_t>(c.size()));
        ++c[static_cast<size_t>(s.begin)];
        --c[static_cast<size_t>(s.end)];
      }
    };
    for (const PairCover& cover : covers) {
      count(cover.a);
      count(cover.b);
    }
    int64_t memberCount = 0;
    for (const int64_t units : members.units) memberCount += units > 0 ? 1 : 0;
    // Prefix sums of the weights of each holder's units; empty: every unit weighs 1.
    std::vector<std::vector<double>> weights(holders);
    std::vector<double> memberWeight(members.units.size(), 0.0);
    for (size_t h = 0; h < holders; ++h) {
      const int32_t member = members.ofFile[h];
      if (member < 0) continue;
      const int32_t units = holderUnits(static_cast<int32_t>(h));
      if (sharers[h].empty()) {
        memberWeight[static_cast<size_t>(member)] += units;
        continue;
      }
      std::vector<double>& w = weights[h];
      w.assign(static_cast<size_t>(units) + 1, 0.0);
      int64_t sharing = 0;
      for (int32_t u = 0; u < units; ++u) {
        sharing += sharers[h][static_cast<size_t>(u)];
        w[static_cast<size_t>(u) + 1] = w[static_cast<size_t>(u)] + CommonTextWeight(sharing + 1, memberCount);
      }
      memberWeight[static_cast<size_t>(member)] += w.back();
    }
    const auto weightOf = [&weights](const std::vector<Stretch>& stretches) {
      double sum = 0;
      for (const Stretch& s : stretches) {
        const std::vector<double>& w = weights[static_cast<size_t>(s.holder)];
        sum += w[static_cast<size_t>(s.end)] - w[static_cast<size_t>(s.begin)];
      }
      return sum;
    };
    // A gap counts half: the matches around it are in order, but its own
    // units were not found in the other side. (In full, two honest
    // solutions a few units apart would tie with whole copies.)
    const auto shared = [&weightOf](const std::vector<Stretch>& joined, const std::vector<Stretch>& matched) {
      const double m = weightOf(matched);
      return m + kClassGapCredit * (weightOf(joined) - m);
    };
    const auto sharedUnits = [](std::vector<Stretch>& joined, std::vector<Stretch>& matched) {
      const int64_t m = UnionLength(matched);
      return static_cast<double>(m) + kClassGapCredit * static_cast<double>(UnionLength(joined) - m);
    };
    std::vector<FilePair> pairs;
    for (PairCover& cover : covers) {
      if (cover.a.empty()) continue;
      FilePair pair;
      pair.fileA = cover.memberA;
      pair.fileB = cover.memberB;
      // Shares count half units; the units shown are rounded.
      const double plainA = sharedUnits(cover.a, cover.matchedA);
      const double plainB = sharedUnits(cover.b, cover.matchedB);
      pair.sharedUnitsA = std::llround(plainA);
      pair.sharedUnitsB = std::llround(plainB);
      pair.sharedLinesA = UnionLength(cover.linesA);
      pair.sharedLinesB = UnionLength(cover.linesB);
      pair.unitsA = members.units[static_cast<size_t>(pair.fileA)];
      pair.unitsB = members.units[static_cast<size_t>(pair.fileB)];
      pair.dataSets = cover.dataSets;
      pair.longestUnits = cover.longestUnits;
      pair.longestChars = cover.longestChars;
      pair.shareA = pair.unitsA > 0 ? plainA / static_cast<double>(pair.unitsA) : 0;
      pair.shareB = pair.unitsB > 0 ? plainB / static_cast<double>(pair.unitsB) : 0;
      const double sharedA = shared(cover.a, cover.matchedA);
      const double sharedB = shared(cover.b, cover.matchedB);
      const double allA = memberWeight[static_cast<size_t>(pair.fileA)];
      const double allB = memberWeight[static_cast<size_t>(pair.fileB)];
      pair.weightedShareA = allA > 0 ? std::min(1.0, sharedA / allA) : 0;
      pair.weightedShareB = allB > 0 ? std::min(1.0, sharedB / allB) : 0;
      pair.similarity = allA + allB > 0 ? std::min(1.0, (sharedA + sharedB) / (allA + allB)) : 0;
      pairs.push_back(pair);
    }
    RankPairs(pairs);
    return pairs;
  }

  const SearchResults& results;
  const bool sourcesGiven;
  const int64_t minStretch;
  const PairMembers members;
  std::vector<PlaceGroup> groups;
  std::vector<Tile> tiles;
  std::unordered_map<uint64_t, int32_t> pairOfKey;
  std::vector<PairCover> covers;
  std::vector<std::vector<int32_t>> partners;  // by member: its later members in a pair
  std::vector<int32_t> positionIn;             // by member: its position in the group at hand
  // Scratch of one pair at a time.
  std::vector<Stretch> takenA;
  std::vector<Stretch> takenB;
  std::vector<Tile> matches;
  std::vector<bool> joined;
  std::vector<size_t> chain;
  std::vector<std::pair<int32_t, int32_t>> blocked;
};

}  // namespace

double CommonTextWeight(int64_t holders, int64_t members) {
  // Up to a quarter of the members, and at least ten, is no common ground:
  // in a small run, or a ring of copies, shared text is rare enough.
  const double full = std::max(10.0, 0.25 * static_cast<double>(members));
  const double k = static_cast<double>(holders);
  if (k <= full) return 1.0;
  return std::max(0.0, (static_cast<double>(members) - k) / (static_cast<double>(members) - full));
}

void ComputeClassPairs(SearchResults& results, bool sourcesGiven, int32_t windowUnits) {
  results.pairsOfSubmissions = !results.submissions.empty();
  results.pairsWeighted = true;
  results.pairs = ClassPairs(results, sourcesGiven, windowUnits).compute();
}

}  // namespace krov
