#pragma once
// What the walk leaves out below one path argument: the --exclude patterns,
// anchored at the argument's folder, and with --gitignore the ignore files
// of git (.git/info/exclude, then each .gitignore from the top of the
// repository down to the folder being walked; later and deeper rules win).
#include <cstddef>
#include <string>
#include <vector>

#include "common/settings.h"
#include "files/ignore_rules.h"
#include "search/run_statistics.h"

namespace krov {

enum class WalkChoice {
  Take,
  Hide,     // a .git folder (or gitlink file) under --gitignore: never walked, never listed
  Exclude,  // listed as excluded, with the reason given
};

class PathFilter {
 public:
  // argumentFolder: the full path of the argument's folder, ending in '/'.
  // Loads the ignore files of the folders above it (up to the repository's
  // top) and of the folder itself.
  PathFilter(const Settings& settings, const std::string& argumentFolder);

  // Before a subfolder's entries are chosen: its .gitignore applies to them
  // and everything below, until leaveFolder.
  void enterFolder(const std::string& folder);
  void leaveFolder();

  // path: the entry's full path, a folder's without its trailing '/'.
  WalkChoice choose(const std::string& path, bool isFolder, ExclusionReason* reason) const;

 private:
  void loadIgnoreFile(const std::string& file, const std::string& base);

  bool useGitignore = false;
  std::vector<IgnoreRule> excludeRules;
  std::vector<IgnoreRule> gitRules;
  std::vector<size_t> gitRulesAtEntry;  // gitRules.size() before each enterFolder
};

}  // namespace krov
