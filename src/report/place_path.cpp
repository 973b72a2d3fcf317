/*
 * Turns places and paths into names for the report. PlacePath looks up a stored path by index, and
 * DistinctNames lengthens names from the right until no two different paths share one.
 */
#include "report/place_path.h"

#include <algorithm>
#include <map>

namespace krov {

const std::string& PlacePath(const SearchResults& results, const Fingerprint& place) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kNoPath;
  if (place.fileIndex < 0 || static_cast<size_t>(place.fileIndex) >= results.files.size()) {
    return kNoPath;
  }
  return results.files[static_cast<size_t>(place.fileIndex)].path;
}

std::vector<std::string> DistinctNames(const std::vector<std::string>& paths) {
  std::vector<std::vector<std::string>> parts(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    size_t from = 0;
    while (from <= paths[i].size()) {
      size_t slash = paths[i].find('/', from);
      if (slash == std::string::npos) slash = paths[i].size();
      // Empty parts are dropped, so "/a//b/" gives "a" and "b".
      if (slash > from) parts[i].push_back(paths[i].substr(from, slash - from));
      from = slash + 1;
    }
  }
  const auto nameOf = [&parts](size_t i, size_t count) {
    std::string name;
    for (size_t k = parts[i].size() - count; k < parts[i].size(); ++k) {
      name += (name.empty() ? "" : "/") + parts[i][k];
    }
    return name;
  };
  // Every name that more than one path ends in takes one more folder.
  std::vector<size_t> taken(paths.size(), 1);
  // "x/L2/06" and "y/06" both start as "06", collide, and become "L2/06" and "y/06". The loop ends
  // because a round repeats only after some name has grown, and none grows past its parts.
  for (bool longer = true; longer;) {
    longer = false;
    std::map<std::string, std::vector<size_t>> byName;
    for (size_t i = 0; i < paths.size(); ++i) {
      // A path without parts drops to 0 here, which keeps the subtraction in nameOf from wrapping.
      taken[i] = std::min(taken[i], parts[i].size());
      byName[nameOf(i, taken[i])].push_back(i);
    }
    for (const auto& [name, holders] : byName) {
      if (holders.size() < 2) continue;
      for (const size_t i : holders) {
        if (taken[i] < parts[i].size()) {
          ++taken[i];
          longer = true;
        }
      }
    }
  }
  std::vector<std::string> names;
  for (size_t i = 0; i < paths.size(); ++i) names.push_back(nameOf(i, taken[i]));
  return names;
}

}  // namespace krov
