#include "report/place_path.h"

#include "search/search_state.h"

namespace krov {

const std::string& PlacePath(const Fingerprint& place) {
  static const std::string kNoPath;
  if (place.fileIndex < 0 || static_cast<size_t>(place.fileIndex) >= searchState.files.size()) {
    return kNoPath;
  }
  return searchState.files[static_cast<size_t>(place.fileIndex)].path;
}

}  // namespace krov
