/*
 * Answers questions about paths through stat and lstat, and lists folders in an order that repeats
 * from run to run. SearchDirectory takes one of two routes: a pattern without wildcards is looked
 * up directly, anything else reads the folder, filters the names with MatchesPattern, sorts them
 * and only then classifies each one. GetFullPath works on the text alone, apart from asking for
 * the working folder. No state is kept between calls.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace krov {
namespace {

bool HasWildcard(const std::string& pattern) {
  return pattern.find_first_of("*?") != std::string::npos;
}

// Fills the folder flags of an entry, calling stat only when the directory
// listing did not already tell the type.
void ClassifyEntry(const std::string& path, unsigned char type, DirectoryEntry* entry) {
  if (type == DT_DIR) {
    entry->isFolder = true;
    return;
  }
  if (type == DT_REG || type == DT_FIFO || type == DT_SOCK || type == DT_CHR ||
      type == DT_BLK) {
    return;
  }
  // Links and entries of unknown type get here. A dangling link fails stat and keeps both flags
  // false, so it is listed like a file.
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    entry->isFolder = true;
    struct stat linkInfo;
    entry->isLinkToFolder =
        ::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
  }
}

}  // namespace

int64_t FileSizeOf(const std::string& path) {
  struct stat info;
  // -1 keeps a failed stat apart from an empty file, whose size is 0.
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool GetPathAttributes(const std::string& path, bool* isFolder) {
  struct stat info;
  // On failure *isFolder is left untouched, so callers must look at the result first.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
  *isFolder = S_ISDIR(info.st_mode);
  return true;
}

bool GetFullPath(const std::string& path, std::string* fullPath) {
  std::string absolute;
  if (path.empty() || path[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return false;
    absolute = cwd;
    absolute.push_back('/');
  }
  absolute += path;

  // Split on '/', dropping empty and "." components and resolving ".."
  // against the component before it; a trailing '/' is kept. A last
  // component "." or ".." goes like any other ("sub*/." is "sub*").
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= absolute.size()) {
    size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    const std::string part = absolute.substr(start, end - start);
    if (part == "..") {
      // At the root there is nothing to drop, so "/../a" becomes "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    // When no '/' was left, end is the size, so start passes it and the loop ends.
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  // "/a/./b/../c/" gives "/a/c/", while "/a/.." leaves no parts and becomes "/".
  if (result.empty() || absolute.back() == '/') result.push_back('/');
  if (result.size() > kMaxPathLength) return false;
  *fullPath = result;
  return true;
}

bool MatchesPattern(const char* name, const char* pattern) {
  // Iterative glob match with one backtrack point: linear in practice.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || *pattern == *name) {
      ++pattern;
      ++name;
    } else if (starPattern != nullptr) {
      // Let the last '*' swallow one more character and retry. With "*ab" on "aab", the 'b' fails
      // against the second 'a', the star takes the first 'a', and "ab" then matches.
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

std::vector<DirectoryEntry> SearchDirectory(const std::string& folder,
                                            const std::string& pattern) {
  std::vector<DirectoryEntry> entries;
  if (!HasWildcard(pattern)) {
    // A plain name needs no listing of the folder.
    if (pattern.empty()) return entries;
    const std::string path = folder + pattern;
    struct stat info;
    DirectoryEntry entry;
    entry.name = pattern;
    if (::stat(path.c_str(), &info) == 0) {
      entry.isFolder = S_ISDIR(info.st_mode);
      struct stat linkInfo;
      entry.isLinkToFolder = entry.isFolder && ::lstat(path.c_str(), &linkInfo) == 0 &&
                             S_ISLNK(linkInfo.st_mode);
    } else {
      struct stat linkInfo;
      // lstat still sees a link whose target is missing, so it is returned as a non-folder entry,
      // as the listing below would do.
      if (::lstat(path.c_str(), &linkInfo) != 0) return entries;  // nothing there
    }
    entries.push_back(std::move(entry));
    return entries;
  }

  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return entries;
  std::vector<std::pair<std::string, unsigned char>> names;
  while (const dirent* item = ::readdir(dir)) {
    if (MatchesPattern(item->d_name, pattern.c_str())) {
      names.emplace_back(item->d_name, item->d_type);
    }
  }
  ::closedir(dir);
  // readdir promises no order.
  std::sort(names.begin(), names.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  entries.reserve(names.size());
  for (auto& [name, type] : names) {
    DirectoryEntry entry;
    entry.name = std::move(name);
    if (entry.name == "." || entry.name == "..") {
      entry.isFolder = true;
    } else {
      ClassifyEntry(folder + entry.name, type, &entry);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace krov
