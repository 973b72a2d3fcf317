/*
 * Gathers matching places into data sets by the key of their text, then chooses and sorts the ones
 * to report. JoinDataSet feeds both places of a match through AddPlace, which keeps a data set's
 * places, totals and group flags in step. Once the joining is over, OrderDataSets builds the
 * report order from the whole map, and FilterDataSets may then thin that order out. The report
 * order holds pointers into the map, so the map's entries must stay while it is used.
 */
#include "search/data_set.h"

#include <algorithm>
#include <vector>

#include "common/settings.h"
#include "search/search_results.h"

namespace krov {

// A new data set starts with newPlace as its representative, which AddPlace replaces only by a
// longer one. Either place may be dropped if it overlaps one already held, so the order of the
// calls can decide which places stay.
void JoinDataSet(DataSetMap& dataSets, const CrcKey& key, const Fingerprint& newPlace,
                 const Fingerprint& oldPlace, int32_t windowUnits) {
  auto found = dataSets.find(key);
  if (found == dataSets.end()) {
    DataSet dataSet;
    dataSet.key = key.crc;
    dataSet.keyCheck = key.check;
    dataSet.representative = newPlace;
    found = dataSets.emplace(key, std::move(dataSet)).first;
  }
  AddPlace(found->second, newPlace, windowUnits);
  AddPlace(found->second, oldPlace, windowUnits);
}

namespace {

// Up to this many places are compared one by one; beyond it the ordered placeStarts answers
// instead.
constexpr size_t kScannedPlaces = 16;

int64_t StartKey(int32_t fileIndex, int64_t unitIndex) {
  return static_cast<int64_t>(fileIndex) * (int64_t{1} << 32) + unitIndex;
}

// Past the scan limit, two places overlap when their starts are less than n units apart in one
// file. With n = 10 and a start at unit 100, the first key from 91 on is looked up, and it
// overlaps if it is at most 109.
bool OverlapsAPlace(const DataSet& dataSet, const Fingerprint& place, int32_t n) {
  if (dataSet.places.size() <= kScannedPlaces) {
    for (const Fingerprint& p : dataSet.places) {
      if (SameFileWithinUnits(place, p, n)) return true;
    }
    return false;
  }
  // Unit numbers stay below 2^31, so the keys of one file never reach the next.
  const auto next = dataSet.placeStarts.lower_bound(
      StartKey(place.fileIndex, int64_t{place.unitIndex} - n + 1));
  return next != dataSet.placeStarts.end() &&
         *next <= StartKey(place.fileIndex, int64_t{place.unitIndex} + n - 1);
}

}  // namespace

void AddPlace(DataSet& dataSet, const Fingerprint& place, int32_t windowUnits) {
  // Must come before any change, so that an overlapping place adds nothing to the totals or the
  // group flags.
  if (OverlapsAPlace(dataSet, place, windowUnits)) return;
  dataSet.places.push_back(place);
  if (dataSet.places.size() > kScannedPlaces) {
    // The 17th place finds the set empty and enters all 17, itself included; later places enter
    // one at a time. A place missing here would go unseen by OverlapsAPlace.
    if (dataSet.placeStarts.empty()) {
      for (const Fingerprint& p : dataSet.places) {
        dataSet.placeStarts.insert(StartKey(p.fileIndex, p.unitIndex));
      }
    } else {
      dataSet.placeStarts.insert(StartKey(place.fileIndex, place.unitIndex));
    }
  }
  dataSet.totalChars += place.chars;
  if (place.chars > dataSet.representative.chars) dataSet.representative = place;
  if (place.group == 0) dataSet.hasSuspicious = true;
  if (place.group == 1) dataSet.hasSource = true;
}

// The smaller of the two limits wins, and a negative result means no limit. The share rounds down:
// 5 percent of 50 files is 2, and of 10 files is 0, which leaves out every data set that has a
// place.
int32_t FileLimit(const CoreSettings& settings, int32_t processedFiles) {
  int32_t limit = settings.maxFiles;
  if (settings.maxSharePercent >= 0) {
    const int64_t share = int64_t{settings.maxSharePercent} * processedFiles / 100;
    if (limit < 0 || share < limit) limit = static_cast<int32_t>(share);
  }
  return limit;
}

// Expects a limit of 0 or more. Places in files 3, 3 and 7 with a limit of 2 pass the size check
// but count as two files, so the answer is false.
bool InMoreFilesThan(const DataSet& dataSet, int32_t limit) {
  // A data set cannot lie in more files than it has places.
  if (dataSet.places.size() <= static_cast<size_t>(limit)) return false;
  std::vector<int32_t> files;
  files.reserve(dataSet.places.size());
  for (const Fingerprint& place : dataSet.places) files.push_back(place.fileIndex);
  std::sort(files.begin(), files.end());
  const auto distinct = std::unique(files.begin(), files.end()) - files.begin();
  return distinct > limit;
}

void OrderDataSets(SearchResults& results, const CoreSettings& settings) {
  RunStatistics& statistics = results.statistics;
  statistics.fragmentCount = 0;
  // -1 says that no such filter ran, as distinct from a filter that left out nothing;
  // FilterDataSets starts from 0 where it has one.
  statistics.acceptedDataSets = -1;
  statistics.unchangedDataSets = -1;
  statistics.widespreadDataSets = 0;
  statistics.fileLimit = FileLimit(settings, statistics.processedFiles);
  results.reportOrder.clear();
  const bool bothGroups = settings.sourcePathStart != 0;
  for (auto& entry : results.dataSets) {
    DataSet& dataSet = entry.second;
    // Skipped before the file limit is tried, so these do not count as widespread.
    if (bothGroups && !(dataSet.hasSuspicious && dataSet.hasSource)) continue;
    // Text that many files share is there by design (a license header, an
    // idiom); it is counted, so the report can say how much was left out.
    if (statistics.fileLimit >= 0 && InMoreFilesThan(dataSet, statistics.fileLimit)) {
      ++statistics.widespreadDataSets;
      continue;
    }
    results.reportOrder.push_back(&dataSet);
    statistics.fragmentCount += static_cast<int32_t>(dataSet.places.size());
  }
  std::sort(results.reportOrder.begin(), results.reportOrder.end(),
            [](const DataSet* a, const DataSet* b) { return DataSetBefore(*a, *b); });
}

// Works on the order OrderDataSets left and keeps it. The fragment count is taken anew from the
// data sets that stay.
void FilterDataSets(SearchResults& results, const DataSetFilter& filter) {
  RunStatistics& statistics = results.statistics;
  statistics.acceptedDataSets = filter.acceptedTexts != nullptr ? 0 : -1;
  statistics.unchangedDataSets = filter.changedPaths != nullptr ? 0 : -1;
  const auto touchesChangedFile = [&](const DataSet& dataSet) {
    for (const Fingerprint& place : dataSet.places) {
      if (filter.changedPaths->count(results.files[place.fileIndex].path) != 0) return true;
    }
    return false;
  };
  std::vector<DataSet*> kept;
  kept.reserve(results.reportOrder.size());
  statistics.fragmentCount = 0;
  for (DataSet* dataSet : results.reportOrder) {
    // Accepted texts are tested first, so a data set that is also unchanged counts only as
    // accepted.
    if (filter.acceptedTexts != nullptr &&
        filter.acceptedTexts->count(CrcKey{dataSet->key, dataSet->keyCheck}) != 0) {
      ++statistics.acceptedDataSets;
    } else if (filter.changedPaths != nullptr && !touchesChangedFile(*dataSet)) {
      ++statistics.unchangedDataSets;
    } else {
      kept.push_back(dataSet);
      statistics.fragmentCount += static_cast<int32_t>(dataSet->places.size());
    }
  }
  results.reportOrder.swap(kept);
}

bool DataSetBefore(const DataSet& a, const DataSet& b) {
  if (a.totalChars != b.totalChars) return a.totalChars > b.totalChars;
  // The weight wraps as a 32-bit product, so a heavy data set can sort low.
  const uint32_t weightA =
      static_cast<uint32_t>(a.places.size()) * static_cast<uint32_t>(a.representative.chars);
  // For example, 70000 places of 70000 characters weigh 4900000000 - 4294967296 = 605032704. The
  // unsigned casts keep that wrap well defined.
  const uint32_t weightB =
      static_cast<uint32_t>(b.places.size()) * static_cast<uint32_t>(b.representative.chars);
  if (weightA != weightB) return weightA > weightB;
  const Fingerprint& ra = a.representative;
  const Fingerprint& rb = b.representative;
  if (ra.chars != rb.chars) return ra.chars > rb.chars;
  // Remaining ties put the representative with the higher file index first, then the one further
  // on in its file.
  if (ra.fileIndex != rb.fileIndex) return ra.fileIndex > rb.fileIndex;
  return ra.unitIndex > rb.unitIndex;
}

}  // namespace krov
