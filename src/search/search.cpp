/*
 * Sets up a search on settings and blocks it only refers to, and empties it again.
 */
#include "search/search.h"

namespace krov {

Search::Search(const CoreSettings& runSettings, BlockSource& source)
    : settings(runSettings), blocks(source), index(source) {}

void Search::clear() {
  // A look-up still running uses the index: it ends first.
  pendingWindows.reset();
  // Swapping with an empty temporary frees the capacity too, which the vector's own clear() would
  // keep.
  std::vector<FileRecord>().swap(results.files);
  decltype(wholeFileCrcs)().swap(wholeFileCrcs);
  index.clear();
  // These point into dataSets, so they go before the data sets do.
  std::vector<DataSet*>().swap(results.reportOrder);
  std::vector<FilePair>().swap(results.pairs);
  std::vector<std::string>().swap(results.submissions);
  std::vector<WholeFileCopy>().swap(results.copies);
  results.pairsOfSubmissions = false;
  baseFiles = 0;
  results.dataSets.clear();
}

void PendingWindows::reset() {
  if (lookUpThread.joinable()) lookUpThread.join();
  gathering = Batch();
  lookingUp = Batch();
  lookedUp = Batch();
  // A failure not yet taken up is dropped here, not rethrown.
  lookUpFailure = nullptr;
  unfinished.reset();
}

}  // namespace krov
