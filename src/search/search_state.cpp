#include "search/search_state.h"

namespace krov {

SearchState searchState;

void SearchState::clear() {
  std::vector<FileRecord>().swap(files);
  wholeFileCrcs.clear();
  fingerprintIndex.clear();
  dataSets.clear();
  std::vector<DataSet*>().swap(reportOrder);
}

}  // namespace krov
