#pragma once
// Pairs ranked for class work (--class): how much of each submission was
// copied from the other, however disguised. Computed once, after the data
// sets are reported, into results.pairs; the writers only read them.
//
// Three things set them apart from the plain pair figures:
// - Matches are one to one: a stretch of one submission is matched with at
//   most one stretch of the other, the longest matches first, so code that
//   repeats itself (twenty alike branches) is not counted twenty times.
// - Matches in the same order on both sides, apart by at most a few units
//   (a statement inserted or changed), join into one stretch, each unit of
//   the gap counted as half shared; a stretch shorter than two windows is
//   dropped (an idiom, not a copy). Stretches are counted wherever they
//   lie, so moved functions and statements still count.
// - Common ground counts less: each unit weighs by how many of the run's
//   submissions share it (itself and those it is paired with over it). Text
//   in up to a quarter of them (and at least ten) weighs 1, then less and
//   less down to 0 for text that all of them share; a share is the weight
//   of a submission's shared units over the weight of all its units.
#include <cstdint>

#include "search/search_results.h"

namespace krov {

// The gap two matches may leave between them, on each side, and still join;
// and what a unit of such a gap counts for, as against a matched unit.
constexpr int32_t kClassJoinGap = 10;
constexpr double kClassGapCredit = 0.5;

// Text shared by more members than this makes no pair on its own: it only
// adds to pairs that something rarer made (and a run of at most this many
// members is measured exactly).
constexpr int32_t kClassPairingLimit = 64;

// Fills results.pairs (and pairsOfSubmissions, pairsWeighted) for class
// work with windows of `windowUnits` units. With plagiarism sources (-p),
// only pairs of a suspicious member and a source.
void ComputeClassPairs(SearchResults& results, bool sourcesGiven, int32_t windowUnits);

// The weight of text that `holders` of `members` members share (holders
// counts the member itself).
double CommonTextWeight(int64_t holders, int64_t members);

}  // namespace krov
