#pragma once
// A shared piece of text and every place where it occurs; the report order.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/settings.h"
#include "search/crc_key.h"
#include "search/fingerprint.h"

namespace krov {

struct DataSet {
  uint32_t key = 0;             // crc of the first window of every place
  uint64_t keyCheck = 0;        // check value of that window's text
  Fingerprint representative;   // the first place with the most chars
  bool hasSuspicious = false;
  bool hasSource = false;
  int32_t totalChars = 0;
  std::vector<Fingerprint> places;  // in the order they joined
  // Once a data set has many places, their starts as (fileIndex << 32) +
  // unitIndex, so that the test for an overlapping place need not scan them
  // all (text repeated throughout a big file makes thousands). The report
  // may reorder places; this does not depend on their order.
  std::set<int64_t> placeStarts;
};

// Data sets by the text of their places' first window.
using DataSetMap = std::map<CrcKey, DataSet>;

struct SearchResults;

// Adds both places of a finished fragment to the data set of the fragment's
// first window text, which is made when the text is new. Windows are
// `windowUnits` long.
void JoinDataSet(DataSetMap& dataSets, const CrcKey& key, const Fingerprint& newPlace,
                 const Fingerprint& oldPlace, int32_t windowUnits);

// Adds the place unless one of the same file starts fewer than
// `windowUnits` units away.
void AddPlace(DataSet& dataSet, const Fingerprint& place, int32_t windowUnits);

// Fills the report order (dropping one-sided data sets when -p is in force,
// and those in more files than FileLimit allows), sets fragmentCount and
// widespreadDataSets and sorts.
void OrderDataSets(SearchResults& results, const CoreSettings& settings);

// The data sets a run does not report beyond -p: a null member filters nothing.
struct DataSetFilter {
  const std::set<CrcKey>* acceptedTexts = nullptr;     // text keys of accepted copies
  const std::set<std::string>* changedPaths = nullptr;  // full paths of changed files
};

// Takes out of the report order every data set whose text is accepted, then
// every one with no place in a changed file; recounts fragmentCount and
// counts what each filter took out. Keeps the order of the rest.
void FilterDataSets(SearchResults& results, const DataSetFilter& filter);
// The most files a reported data set may lie in under --max-files and
// --max-share (the smaller of the two), or -1 when neither is given.
int32_t FileLimit(const CoreSettings& settings, int32_t processedFiles);

// True when the places of the data set lie in more than `limit` files.
bool InMoreFilesThan(const DataSet& dataSet, int32_t limit);

// True when a is reported before b.
bool DataSetBefore(const DataSet& a, const DataSet& b);

}  // namespace krov
