#include "search/class_pairs.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "search/fingerprint_index.h"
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

// Where two holders of a pair's members hold the same text: a match of
// `units` units from unit `a` of holder `holderA` and unit `b` of holder
// `holderB`, A being the pair's first member.
struct Tile {
  int32_t holderA;
  int32_t holderB;
  int32_t a;
  int32_t b;
  int32_t units;
};

// A window of a member that may match: the check value of its text, and
// the holder and first unit of the window.
struct Window {
  uint64_t check;
  int32_t holder;
  int32_t unit;
};

// A stretch of one holder's units, [begin, end).
struct Stretch {
  int32_t holder;
  int64_t begin;
  int64_t end;
};

// Text alike on both members of a pair: windows [iBegin, iEnd) of A's
// sorted list and [jBegin, jEnd) of B's have the same check value. Its
// places are paired a band at a time: band d pairs A's x-th place with B's
// (x - d)-th, the bands taken in the order 0, 1, -1, 2, -2...
struct AlikeText {
  size_t iBegin;
  size_t iEnd;
  size_t jBegin;
  size_t jEnd;
  int64_t band = 0;
  size_t placesA() const { return iEnd - iBegin; }
  size_t placesB() const { return jEnd - jBegin; }
  size_t places() const { return placesA() * placesB(); }
  // Moves to the next band that holds a pair; false when none is left.
  bool nextBand() {
    const int64_t last = static_cast<int64_t>(placesA()) - 1;
    const int64_t first = 1 - static_cast<int64_t>(placesB());
    do {
      band = band > 0 ? -band : 1 - band;
      if (band > last && -band < first) return false;
    } while (band > last || band < first);
    return true;
  }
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
  ClassPairs(const SearchResults& results, const FingerprintIndex& index, bool sourcesGiven,
             int32_t windowUnits)
      : results(results),
        index(index),
        sourcesGiven(sourcesGiven),
        windowUnits(windowUnits),
        minStretch(2 * int64_t{windowUnits}),
        members(results.submissions.empty() ? FileMembers(results) : SubmissionMembers(results)) {}

  std::vector<FilePair> compute() {
    const size_t holders = members.ofFile.size();
    dropped.resize(holders);
    holdersOf.resize(members.units.size());
    for (size_t h = 0; h < holders; ++h) {
      if (members.ofFile[h] >= 0) holdersOf[static_cast<size_t>(members.ofFile[h])].push_back(static_cast<int32_t>(h));
    }
    dropLeftOutText();
    gatherGroups();
    for (const PlaceGroup& group : groups) {
      if (static_cast<int32_t>(group.members.size()) <= kClassPairingLimit) pairAll(group);
    }
    for (const PlaceGroup& group : groups) {
      if (static_cast<int32_t>(group.members.size()) > kClassPairingLimit) addToKnownPairs(group);
    }
    groups.clear();
    windows.resize(members.units.size());
    checks.resize(holders);
    taken.resize(holders);
    for (PairCover& cover : covers) joinPair(cover);
    std::vector<std::vector<Window>>().swap(windows);
    return weigh();
  }

 private:
  int32_t holderUnits(int32_t holder) const {
    const size_t h = static_cast<size_t>(holder);
    return h < results.files.size() ? results.files[h].units
                                    : results.copies[h - results.files.size()].units;
  }
  uint8_t holderGroup(int32_t holder) const {
    const size_t h = static_cast<size_t>(holder);
    return h < results.files.size() ? results.files[h].group
                                    : results.copies[h - results.files.size()].group;
  }
  // The file whose text the holder has: itself, or a copy's original.
  int32_t textOf(int32_t holder) const {
    const size_t h = static_cast<size_t>(holder);
    return h < results.files.size() ? holder : results.copies[h - results.files.size()].original;
  }
  int32_t memberOf(int32_t holder) const { return members.ofFile[static_cast<size_t>(holder)]; }

  // Text of the data sets the report leaves out (found in too many files,
  // accepted in a baseline, in no changed file) never matches.
  void dropLeftOutText() {
    std::unordered_set<const DataSet*> reported(results.reportOrder.begin(), results.reportOrder.end());
    std::vector<Fingerprint> places;
    for (const auto& entry : results.dataSets) {
      const DataSet& dataSet = entry.second;
      // With sources, text of one side alone is never reported, yet it is
      // no text a pair of both sides could share.
      if (reported.count(&dataSet) != 0 || (sourcesGiven && !(dataSet.hasSuspicious && dataSet.hasSource))) {
        continue;
      }
      PlacesWithCopies(results, members, dataSet, places);
      for (const Fingerprint& place : places) {
        std::vector<bool>& marks = dropped[static_cast<size_t>(place.fileIndex)];
        if (marks.empty()) marks.assign(static_cast<size_t>(holderUnits(place.fileIndex)), false);
        const int64_t end = std::min<int64_t>(int64_t{place.unitIndex} + place.units,
                                              static_cast<int64_t>(marks.size()));
        // A window that holds any unit of the place.
        for (int64_t u = std::max<int64_t>(0, int64_t{place.unitIndex} - windowUnits + 1); u < end; ++u) {
          marks[static_cast<size_t>(u)] = true;
        }
      }
    }
  }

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
      places.clear();
      whole.fileIndex = static_cast<int32_t>(original);
      whole.group = file.group;
      places.push_back(whole);
      for (const int32_t copy : members.copiesOf[original]) {
        whole.fileIndex = copy;
        whole.group = holderGroup(copy);
        places.push_back(whole);
      }
      addGroup(places, -1);
    }
  }

  PairCover& pairOf(int32_t a, int32_t b) {
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    const auto [it, added] = pairOfKey.emplace(key, static_cast<int32_t>(covers.size()));
    if (added) {
      PairCover cover;
      cover.memberA = a;
      cover.memberB = b;
      covers.push_back(std::move(cover));
    }
    return covers[static_cast<size_t>(it->second)];
  }

  // A data set links the pair; a whole text with copies is no data set.
  void link(const PlaceGroup& group, int32_t a, int32_t b) {
    PairCover& cover = pairOf(a, b);
    if (group.dataSet >= 0) ++cover.dataSets;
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
        if (acrossGroups(group, i, j)) link(group, group.members[i], group.members[j]);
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
        if (acrossGroups(group, i, static_cast<size_t>(j))) link(group, group.members[i], other);
      }
    }
    for (const int32_t member : group.members) positionIn[static_cast<size_t>(member)] = -1;
  }

  // The check value of the text of each of the holder's windows that may
  // match, by its first unit; kNoWindow for a window the search left out
  // (handed-out text, between markers), for text the report leaves out, and
  // for the last units, which start no window (one more than the holder's
  // units, so that a match always ends). Made when first needed.
  const std::vector<uint64_t>& valuesOf(int32_t holder) {
    const size_t h = static_cast<size_t>(holder);
    std::vector<uint64_t>& values = checks[h];
    if (!values.empty()) return values;
    const uint64_t first = index.firstUnitOf(textOf(holder));
    const size_t units = static_cast<size_t>(holderUnits(holder));
    values.assign(units + 1, FingerprintIndex::kNoWindow);
    if (first == FingerprintIndex::kNoUnit) return values;
    const std::vector<bool>& marks = dropped[h];
    for (size_t u = 0; u + static_cast<size_t>(windowUnits) <= units; ++u) {
      if (marks.empty() || !marks[u]) values[u] = index.checkAt(first + u);
    }
    return values;
  }

  // The windows of valuesOf of each of the member's holders, sorted by
  // check value, then by holder and unit.
  const std::vector<Window>& windowsOf(int32_t member) {
    std::vector<Window>& list = windows[static_cast<size_t>(member)];
    if (!list.empty()) return list;
    for (const int32_t holder : holdersOf[static_cast<size_t>(member)]) {
      const std::vector<uint64_t>& values = valuesOf(holder);
      for (size_t u = 0; u < values.size(); ++u) {
        if (values[u] != FingerprintIndex::kNoWindow) {
          list.push_back(Window{values[u], holder, static_cast<int32_t>(u)});
        }
      }
    }
    std::sort(list.begin(), list.end(), [](const Window& x, const Window& y) {
      if (x.check != y.check) return x.check < y.check;
      return x.holder != y.holder ? x.holder < y.holder : x.unit < y.unit;
    });
    return list;
  }

  // Every longest common stretch of the matchable text of the two members'
  // holders: runs of windows alike on both sides, a window later on each
  // side at a time. A match starts where the windows before it differ (or
  // at either side's first unit), so each is found once, from its start.
  //
  // The work on one pair (places looked at, units a match is followed
  // along) is bounded by a multiple of the pair's units: text alike many
  // times on both sides (a long table, many alike lines, many alike files)
  // would otherwise cost the square of its places. Each alike text pairs its
  // places a band at a time, the rarest text first in each round: a copy's
  // places pair in the first band, and a match found from rarer text
  // reaches on into the repeated text.
  void findMatches(int32_t memberA, int32_t memberB) {
    const std::vector<Window>& listA = windowsOf(memberA);
    const std::vector<Window>& listB = windowsOf(memberB);
    alike.clear();
    for (size_t i = 0, j = 0; i < listA.size() && j < listB.size();) {
      if (listA[i].check != listB[j].check) {
        (listA[i].check < listB[j].check ? i : j) += 1;
        continue;
      }
      size_t iEnd = i;
      size_t jEnd = j;
      while (iEnd < listA.size() && listA[iEnd].check == listA[i].check) ++iEnd;
      while (jEnd < listB.size() && listB[jEnd].check == listB[j].check) ++jEnd;
      alike.push_back(AlikeText{i, iEnd, j, jEnd});
      i = iEnd;
      j = jEnd;
    }
    std::stable_sort(alike.begin(), alike.end(), [](const AlikeText& x, const AlikeText& y) {
      return x.places() < y.places();
    });
    const int64_t budget = kClassWorkPerUnit * (members.units[static_cast<size_t>(memberA)] +
                                                 members.units[static_cast<size_t>(memberB)]) +
                           kClassWorkFloor;
    int64_t work = 0;
    const auto pairUp = [&](const Window& x, const Window& y) {
      ++work;
      if (sourcesGiven && holderGroup(x.holder) == holderGroup(y.holder)) return;
      const std::vector<uint64_t>& valuesA = checks[static_cast<size_t>(x.holder)];
      const std::vector<uint64_t>& valuesB = checks[static_cast<size_t>(y.holder)];
      const int32_t a = x.unit;
      const int32_t b = y.unit;
      if (a > 0 && b > 0 && valuesA[static_cast<size_t>(a - 1)] == valuesB[static_cast<size_t>(b - 1)] &&
          valuesA[static_cast<size_t>(a - 1)] != FingerprintIndex::kNoWindow) {
        return;
      }
      int32_t k = 1;
      // Each list ends in FingerprintIndex::kNoWindow, which never matches.
      while (valuesA[static_cast<size_t>(a + k)] == valuesB[static_cast<size_t>(b + k)] &&
             valuesA[static_cast<size_t>(a + k)] != FingerprintIndex::kNoWindow) {
        ++k;
      }
      work += k;
      matches.push_back(Tile{x.holder, y.holder, a, b, k + windowUnits - 1});
    };
    size_t live = alike.size();
    while (live > 0 && work < budget) {
      size_t left = 0;
      for (size_t t = 0; t < live; ++t) {
        AlikeText& text = alike[t];
        // Band d: A's places x from max(0, d) on, with B's x - d.
        const int64_t d = text.band;
        for (int64_t x = std::max<int64_t>(0, d);
             x < static_cast<int64_t>(text.placesA()) && x - d < static_cast<int64_t>(text.placesB()) &&
             work < budget;
             ++x) {
          pairUp(listA[text.iBegin + static_cast<size_t>(x)], listB[text.jBegin + static_cast<size_t>(x - d)]);
        }
        if (text.nextBand()) alike[left++] = text;
      }
      live = left;
    }
  }

  // The pair's one-to-one matches, joined into stretches.
  void joinPair(PairCover& cover) {
    matches.clear();
    findMatches(cover.memberA, cover.memberB);
    // One to one, the longest first.
    std::sort(matches.begin(), matches.end(), [](const Tile& x, const Tile& y) {
      if (x.units != y.units) return x.units > y.units;
      if (x.holderA != y.holderA) return x.holderA < y.holderA;
      if (x.a != y.a) return x.a < y.a;
      if (x.holderB != y.holderB) return x.holderB < y.holderB;
      return x.b < y.b;
    });
    kept.clear();
    for (const Tile& t : matches) {
      std::vector<bool>& takenA = taken[static_cast<size_t>(t.holderA)];
      std::vector<bool>& takenB = taken[static_cast<size_t>(t.holderB)];
      if (takenA.empty()) takenA.assign(static_cast<size_t>(holderUnits(t.holderA)), false);
      if (takenB.empty()) takenB.assign(static_cast<size_t>(holderUnits(t.holderB)), false);
      int32_t from = 0;
      for (int32_t o = 0; o <= t.units; ++o) {
        const bool free = o < t.units && !takenA[static_cast<size_t>(t.a + o)] &&
                          !takenB[static_cast<size_t>(t.b + o)];
        if (free) continue;
        if (o > from) {
          kept.push_back(Tile{t.holderA, t.holderB, t.a + from, t.b + from, o - from});
          for (int32_t k = from; k < o; ++k) {
            takenA[static_cast<size_t>(t.a + k)] = true;
            takenB[static_cast<size_t>(t.b + k)] = true;
          }
        }
        from = o + 1;
      }
    }
    // The marks go with the pair.
    for (const Tile& t : matches) {
      for (int32_t o = 0; o < t.units; ++o) {
        taken[static_cast<size_t>(t.holderA)][static_cast<size_t>(t.a + o)] = false;
        taken[static_cast<size_t>(t.holderB)][static_cast<size_t>(t.b + o)] = false;
      }
    }
    // In order on both sides and at most a gap apart: one stretch.
    std::sort(kept.begin(), kept.end(), [](const Tile& x, const Tile& y) {
      if (x.holderA != y.holderA) return x.holderA < y.holderA;
      if (x.a != y.a) return x.a < y.a;
      if (x.holderB != y.holderB) return x.holderB < y.holderB;
      return x.b < y.b;
    });
    joined.assign(kept.size(), false);
    for (size_t i = 0; i < kept.size(); ++i) {
      if (joined[i]) continue;
      joined[i] = true;
      chain.assign(1, i);
      int64_t aEnd = int64_t{kept[i].a} + kept[i].units;
      int64_t bEnd = int64_t{kept[i].b} + kept[i].units;
      for (size_t j = i + 1; j < kept.size(); ++j) {
        const Tile& next = kept[j];
        if (next.holderA != kept[i].holderA || next.a - aEnd > kClassJoinGap) break;
        if (joined[j] || next.holderB != kept[i].holderB || next.a < aEnd || next.b < bEnd ||
            next.b - bEnd > kClassJoinGap) {
          continue;
        }
        joined[j] = true;
        chain.push_back(j);
        aEnd = int64_t{next.a} + next.units;
        bEnd = int64_t{next.b} + next.units;
      }
      const Tile& head = kept[chain.front()];
      const int64_t spanA = aEnd - head.a;
      const int64_t spanB = bEnd - head.b;
      if (std::max(spanA, spanB) < minStretch) continue;
      cover.a.push_back(Stretch{head.holderA, head.a, aEnd});
      cover.b.push_back(Stretch{head.holderB, head.b, bEnd});
      cover.longestUnits = std::max(cover.longestUnits, static_cast<int32_t>(std::max(spanA, spanB)));
      const uint64_t firstA = index.firstUnitOf(textOf(head.holderA));
      const uint64_t firstB = index.firstUnitOf(textOf(head.holderB));
      for (const size_t k : chain) {
        const Tile& m = kept[k];
        cover.matchedA.push_back(Stretch{m.holderA, m.a, int64_t{m.a} + m.units});
        cover.matchedB.push_back(Stretch{m.holderB, m.b, int64_t{m.b} + m.units});
        const Fingerprint placeA = index.stretchAt(firstA + static_cast<uint64_t>(m.a), m.units);
        const Fingerprint placeB = index.stretchAt(firstB + static_cast<uint64_t>(m.b), m.units);
        cover.linesA.push_back(Stretch{m.holderA, placeA.line, int64_t{placeA.line} + placeA.lineCount});
        cover.linesB.push_back(Stretch{m.holderB, placeB.line, int64_t{placeB.line} + placeB.lineCount});
        cover.longestChars = std::max({cover.longestChars, placeA.chars, placeB.chars});
      }
    }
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
      // A unit that no window which may match holds (handed-out text, text
      // between markers or that the report leaves out) can be nobody's
      // copy: it weighs nothing. A text too short for a window counts whole.
      const std::vector<uint64_t>& values = valuesOf(static_cast<int32_t>(h));
      const bool anyWindow = std::any_of(values.begin(), values.end(), [](uint64_t v) {
        return v != FingerprintIndex::kNoWindow;
      });
      const bool allCounted =
          !anyWindow || std::all_of(values.begin(), values.begin() + std::max(0, units - windowUnits + 1),
                                    [](uint64_t v) { return v != FingerprintIndex::kNoWindow; });
      if (sharers[h].empty() && allCounted) {
        memberWeight[static_cast<size_t>(member)] += units;
        continue;
      }
      std::vector<double>& w = weights[h];
      w.assign(static_cast<size_t>(units) + 1, 0.0);
      int64_t sharing = 0;
      int64_t lastWindow = INT64_MIN / 2;  // the last unit so far that starts a window
      for (int32_t u = 0; u < units; ++u) {
        if (!sharers[h].empty()) sharing += sharers[h][static_cast<size_t>(u)];
        if (values[static_cast<size_t>(u)] != FingerprintIndex::kNoWindow) lastWindow = u;
        const bool counted = allCounted || lastWindow > int64_t{u} - windowUnits;
        w[static_cast<size_t>(u) + 1] =
            w[static_cast<size_t>(u)] + (counted ? CommonTextWeight(sharing + 1, memberCount) : 0.0);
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
  const FingerprintIndex& index;
  const bool sourcesGiven;
  const int32_t windowUnits;
  const int64_t minStretch;
  const PairMembers members;
  std::vector<std::vector<int32_t>> holdersOf;  // by member
  std::vector<std::vector<bool>> dropped;       // by holder: units of text the report leaves out
  std::vector<std::vector<uint64_t>> checks;    // by holder: see valuesOf
  std::vector<std::vector<Window>> windows;     // by member: see windowsOf
  std::vector<PlaceGroup> groups;
  std::unordered_map<uint64_t, int32_t> pairOfKey;
  std::vector<PairCover> covers;
  std::vector<std::vector<int32_t>> partners;  // by member: its later members in a pair
  std::vector<int32_t> positionIn;             // by member: its position in the group at hand
  // Scratch of one pair at a time.
  std::vector<AlikeText> alike;
  std::vector<Tile> matches;
  std::vector<Tile> kept;
  std::vector<std::vector<bool>> taken;  // by holder, for the pair at hand
  std::vector<bool> joined;
  std::vector<size_t> chain;
};

}  // namespace

double CommonTextWeight(int64_t holders, int64_t members) {
  // Up to a quarter of the members, and at least twenty, is no common
  // ground: in a small run, or a ring of copies (contest solutions passed
  // round a dozen people and more), shared text is rare enough.
  const double full = std::max(20.0, 0.25 * static_cast<double>(members));
  const double k = static_cast<double>(holders);
  if (k <= full) return 1.0;
  return std::max(0.0, (static_cast<double>(members) - k) / (static_cast<double>(members) - full));
}

void ComputeClassPairs(SearchResults& results, const FingerprintIndex& index, bool sourcesGiven,
                       int32_t windowUnits) {
  results.pairsOfSubmissions = !results.submissions.empty();
  results.pairsWeighted = true;
  results.pairs = ClassPairs(results, index, sourcesGiven, windowUnits).compute();
}

}  // namespace krov
