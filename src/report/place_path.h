#pragma once
// The path of the file a place lies in, as the file table stores it; names
// of paths short enough to read and never confused.
#include <string>
#include <vector>

#include "search/fingerprint.h"
#include "search/search_results.h"

namespace krov {

// The stored full path; empty for a place whose file is not in the table,
// so that a stale place can still be reported without reading past the table.
const std::string& PlacePath(const SearchResults& results, const Fingerprint& place);

// For each path, its last folder names (or file name), as few as tell it
// from every other path given: "L2/06" and "non-plagiarized/06" for
// "plagiarized/L2/06/" and "non-plagiarized/06/", "ann" where nothing else
// ends in "ann". A trailing '/' is dropped; equal paths keep all of theirs.
std::vector<std::string> DistinctNames(const std::vector<std::string>& paths);

}  // namespace krov
