#include "files/path_filter.h"

#include "platform/file_system.h"
#include "platform/raw_file.h"

namespace krov {
namespace {

// The folder of the repository that holds the folder: the nearest folder at
// or above it with a .git entry; empty when there is none.
std::string RepositoryTop(const std::string& folder) {
  std::string candidate = folder;
  for (;;) {
    bool isFolder = false;
    if (GetPathAttributes(candidate + ".git", &isFolder)) return candidate;
    if (candidate.size() <= 1) return std::string();
    candidate.resize(candidate.rfind('/', candidate.size() - 2) + 1);
  }
}

std::string ResolveAgainst(const std::string& folder, std::string path) {
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return !path.empty() && path[0] == '/' ? path : folder + path;
}

// The folder that holds the repository's info/exclude: .git itself, or for a
// linked worktree (a .git file saying "gitdir: ...") the common folder its
// own git folder points to.
std::string CommonGitFolder(const std::string& top) {
  bool isFolder = false;
  if (!GetPathAttributes(top + ".git", &isFolder)) return std::string();
  if (isFolder) return top + ".git/";
  std::string link;
  const std::string kPrefix = "gitdir: ";
  if (!ReadWholeFile(top + ".git", &link) || link.compare(0, kPrefix.size(), kPrefix) != 0) {
    return std::string();
  }
  const std::string gitFolder = ResolveAgainst(top, link.substr(kPrefix.size()));
  std::string common;
  if (!ReadWholeFile(gitFolder + "commondir", &common)) return gitFolder;
  return ResolveAgainst(gitFolder, common);
}

}  // namespace

PathFilter::PathFilter(const Settings& settings, const std::string& argumentFolder)
    : useGitignore(settings.useGitignore) {
  for (const std::string& pattern : settings.excludePatterns) {
    IgnoreRule rule;
    // The option's value was checked when it was taken.
    if (ParseIgnoreRule(pattern, argumentFolder, &rule)) excludeRules.push_back(std::move(rule));
  }
  if (!useGitignore) return;
  // The global excludes file of the user's git setup is not read: the same
  // tree gives the same report on every machine, a CI runner included.
  const std::string top = RepositoryTop(argumentFolder);
  const std::string start = top.empty() ? argumentFolder : top;
  if (!top.empty()) {
    const std::string common = CommonGitFolder(top);
    if (!common.empty()) loadIgnoreFile(common + "info/exclude", top);
  }
  for (size_t end = start.size(); end < argumentFolder.size();
       end = argumentFolder.find('/', end) + 1) {
    const std::string folder = argumentFolder.substr(0, end);
    loadIgnoreFile(folder + ".gitignore", folder);
  }
  loadIgnoreFile(argumentFolder + ".gitignore", argumentFolder);
}

void PathFilter::loadIgnoreFile(const std::string& file, const std::string& base) {
  std::string text;
  if (ReadWholeFile(file, &text)) ParseIgnoreFile(text, base, gitRules);
}

void PathFilter::enterFolder(const std::string& folder) {
  gitRulesAtEntry.push_back(gitRules.size());
  if (useGitignore) loadIgnoreFile(folder + ".gitignore", folder);
}

void PathFilter::leaveFolder() {
  gitRules.resize(gitRulesAtEntry.back());
  gitRulesAtEntry.pop_back();
}

WalkChoice PathFilter::choose(const std::string& path, bool isFolder,
                              ExclusionReason* reason) const {
  if (useGitignore && path.size() >= 5 && path.compare(path.size() - 5, 5, "/.git") == 0) {
    return WalkChoice::Hide;
  }
  if (MatchIgnoreRules(excludeRules, path, isFolder) == IgnoreVerdict::Ignored) {
    *reason = ExclusionReason::Pattern;
    return WalkChoice::Exclude;
  }
  if (MatchIgnoreRules(gitRules, path, isFolder) == IgnoreVerdict::Ignored) {
    *reason = ExclusionReason::GitIgnored;
    return WalkChoice::Exclude;
  }
  return WalkChoice::Take;
}

}  // namespace krov
