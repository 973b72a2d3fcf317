/*
 * Turns a pair's member number into a path; -1 becomes a huge index and at() throws.
 */
#include "search/search_results.h"

namespace krov {

const std::string& PairMemberPath(const SearchResults& results, int32_t member) {
  const size_t i = static_cast<size_t>(member);
  if (results.pairsOfSubmissions) return results.submissions.at(i);
  return results.files.at(i).path;
}

}  // namespace krov
