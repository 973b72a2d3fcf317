/*
 * Holds the one global search state and empties it between uses, ending the look-up thread before
 * anything that thread works on is touched.
 */
#include "search/search_state.h"

namespace krov {

SearchState searchState;

void SearchState::clear() {
  // A look-up still running uses the index: it ends first.
  pendingWindows.reset();
  std::vector<FileRecord>().swap(files);
  decltype(wholeFileCrcs)().swap(wholeFileCrcs);
  fingerprintIndex.clear();
  std::vector<DataSet*>().swap(reportOrder);
  std::vector<FilePair>().swap(pairs);
  std::vector<std::string>().swap(submissions);
  std::vector<WholeFileCopy>().swap(copies);
  pairsOfSubmissions = false;
  baseFiles = 0;
  // Last, since reportOrder held pointers into this map.
  dataSets.clear();
}

void PendingWindows::reset() {
  // The thread works on lookingUp, so it must end before the batches are replaced; joinable() is
  // false when none runs.
  if (lookUpThread.joinable()) lookUpThread.join();
  gathering = Batch();
  lookingUp = Batch();
  lookedUp = Batch();
  lookUpFailure = nullptr;
  unfinished.reset();
}

const std::string& PairMemberPath(const SearchState& results, int32_t member) {
  // A negative member wraps to a huge index, which at() rejects by throwing.
  const size_t i = static_cast<size_t>(member);
  if (results.pairsOfSubmissions) return results.submissions.at(i);
  return results.files.at(i).path;
}

}  // namespace krov
