#pragma once
// A baseline: a JSON report written earlier by krov, read for the keys of
// the copies it holds, which a new run accepts.
#include <set>
#include <string>

#include "common/settings.h"
#include "search/crc_key.h"
#include "search/search_results.h"

namespace krov {

// The text keys of the report's data sets. False, with *problem saying why,
// when the file cannot be read, is not a krov JSON report of this version,
// or was written with settings under which the same text has another key
// (those of the settings table that key text): such a baseline would
// silently accept nothing.
[[nodiscard]] bool ReadBaseline(const std::string& path, const Settings& settings,
                                std::set<CrcKey>* keys, std::string* problem);

// Every data set of the results (after -p alone: before the other filters)
// as a JSON report in the file, the accepted copies of a later run's
// --baseline. False when the file cannot be written whole.
[[nodiscard]] bool WriteBaseline(const std::string& path, const Settings& settings,
                                 const SearchResults& results);

}  // namespace krov
