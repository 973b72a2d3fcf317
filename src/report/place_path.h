#pragma once
// The path of the file a place lies in, as the file table stores it.
#include <string>

#include "search/fingerprint.h"
#include "search/search_results.h"

namespace krov {

// The stored full path; empty for a place whose file is not in the table,
// so that a stale place can still be reported without reading past the table.
const std::string& PlacePath(const SearchResults& results, const Fingerprint& place);

}  // namespace krov
