#pragma once
// How much each pair of files shares: the figures behind the pair ranking
// of the reports, computed once from the data sets in report order.
#include <cstdint>
#include <vector>

namespace krov {

struct SearchResults;

// Figures of two files, or of two submissions (each side then stands for
// all the files of its submission).
struct FilePair {
  int32_t fileA = -1;  // file table (or submission) indexes, fileA < fileB
  int32_t fileB = -1;
  // Units (and lines) of each file covered by its places in data sets that
  // also have a place in the other file; overlapping places count once.
  int64_t sharedUnitsA = 0;
  int64_t sharedUnitsB = 0;
  int64_t sharedLinesA = 0;
  int64_t sharedLinesB = 0;
  int64_t unitsA = 0;        // all units of each side
  int64_t unitsB = 0;
  int32_t dataSets = 0;      // data sets with places in both files
  int32_t longestUnits = 0;  // the longest place of either file among them
  int32_t longestChars = 0;
  double shareA = 0;      // sharedUnitsA / units of A (0 for a file of no units)
  double shareB = 0;
  // (sharedUnitsA + sharedUnitsB) / (units of A + units of B); for class
  // work, the same over the weights of the units (class_pairs.h).
  double similarity = 0;
  // For class work: the weight of A's shared units over the weight of all
  // of A's units; 0 otherwise.
  double weightedShareA = 0;
  double weightedShareB = 0;
};

// Every pair of different files that share at least one data set, best
// first: by similarity, then by shared units, then by file order. With
// plagiarism sources (-p), only pairs of a suspicious file and a source.
std::vector<FilePair> ComputeFilePairs(const SearchResults& results, bool sourcesGiven);

// The same over submissions: every pair of different submissions that share
// a data set or a whole file (a file left out as a copy of a file of the
// other submission counts as shared in full on both sides). A submission's
// units are those of its files, its copies included. Files of one
// submission are never paired.
std::vector<FilePair> ComputeSubmissionPairs(const SearchResults& results, bool sourcesGiven);

// What the reports show: submission pairs when there are submissions, else
// file pairs; sets results.pairs and results.pairsOfSubmissions.
void ComputePairs(SearchResults& results, bool sourcesGiven);

}  // namespace krov
