#pragma once
// Who the pairs of a run are made of, shared by the two ways of measuring
// them (pair_figures.cpp, class_pairs.cpp).
#include <cstdint>
#include <vector>

#include "search/search_results.h"

namespace krov {

// A holder of text is a file (its file table index) or, for pairs of
// submissions, a whole-file copy left out of the search (numbered after
// the file table: files.size() + its index in results.copies).
struct PairMembers {
  std::vector<int32_t> ofFile;   // each holder's member: the file, or its submission
  std::vector<int64_t> units;    // each member's units, its copies' included
  // copiesOf[f]: the holders given to the copies of file f; empty when
  // copies are not paired (pairs of files).
  std::vector<std::vector<int32_t>> copiesOf;
};

// Each file is a member of its own.
PairMembers FileMembers(const SearchResults& results);

// Each submission is a member, its files and its copies its holders.
PairMembers SubmissionMembers(const SearchResults& results);

// The places of the data set, and for each one in a file with copies the
// same place in each copy (a copy has its original's text, places too).
void PlacesWithCopies(const SearchResults& results, const PairMembers& members,
                      const DataSet& dataSet, std::vector<Fingerprint>& places);

// Best first: by similarity, then by shared units, then by member order.
void RankPairs(std::vector<FilePair>& pairs);

}  // namespace krov
