#include "search/search_state.h"

namespace krov {

SearchState searchState;

void SearchState::clear() {
  std::vector<FileRecord>().swap(files);
  wholeFileCrcs.clear();
  fingerprintIndex.clear();
  std::vector<DataSet*>().swap(reportOrder);
  std::vector<FilePair>().swap(pairs);
  dataSets.clear();
}

}  // namespace krov
