#include "report/place_path.h"

namespace krov {

const std::string& PlacePath(const SearchResults& results, const Fingerprint& place) {
  static const std::string kNoPath;
  if (place.fileIndex < 0 || static_cast<size_t>(place.fileIndex) >= results.files.size()) {
    return kNoPath;
  }
  return results.files[static_cast<size_t>(place.fileIndex)].path;
}

}  // namespace krov
