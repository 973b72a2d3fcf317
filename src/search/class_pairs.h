#pragma once
// Pairs ranked for class work (--class): how much of each submission was
// copied from the other, however disguised. Computed once, after the data
// sets are reported, into results.pairs; the writers only read them.
//
// Four things set them apart from the plain pair figures:
// - Matches are found for each pair on its own: the longest stretches the
//   two have in common, from the windows of their text. The data sets only
//   say which pairs to look at and which text may match: a data set is cut
//   where a third submission's text parts from the pair's, and a pair of
//   copies among many alike solutions then looked like an honest pair.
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
//   in up to a quarter of them (and at least twenty) weighs 1, then less and
//   less down to 0 for text that all of them share; a share is the weight
//   of a submission's shared units over the weight of all its units.
#include <cstdint>

#include "search/fingerprint_index.h"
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

// The work of finding a pair's matches (places of alike windows looked at,
// units a match is followed along), at most: this many times the pair's
// units, and this much more. Text alike many times over on both sides (a
// long table, many alike files) would otherwise cost the square of its
// places. Of ConPlag's pairs, one reaches it (a long table), and loses
// nothing: its matches start from rarer text first.
constexpr int64_t kClassWorkPerUnit = 32;
constexpr int64_t kClassWorkFloor = 4096;

// Fills results.pairs (and pairsOfSubmissions, pairsWeighted) for class
// work with windows of `windowUnits` units, the run's index telling the
// text of each window. With plagiarism sources (-p), only pairs of a
// suspicious member and a source.
void ComputeClassPairs(SearchResults& results, const FingerprintIndex& index, bool sourcesGiven,
                       int32_t windowUnits);

// The weight of text that `holders` of `members` members share (holders
// counts the member itself).
double CommonTextWeight(int64_t holders, int64_t members);

}  // namespace krov
