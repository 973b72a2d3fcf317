#pragma once
// Paths and folders: attributes, lexical full paths and the directory search
// by pattern. Folder entries come sorted by name so every run over the same
// tree sees the same order.
#include <cstdint>
#include <string>
#include <vector>

namespace krov {

// The longest full path the walk accepts (one less than PATH_MAX).
constexpr size_t kMaxPathLength = 4095;

// False when the path has no attributes (it does not exist, or stat fails).
// Follows symbolic links.
bool GetPathAttributes(const std::string& path, bool* isFolder);

// Makes the path absolute (prefixing the working folder) and normalises it
// lexically: repeated '/' collapse, "." goes, ".." drops the component before
// it. Links are not resolved; the path need not exist. False when the working
// folder is unknown or the result is longer than kMaxPathLength.
bool GetFullPath(const std::string& path, std::string* fullPath);

struct DirectoryEntry {
  std::string name;
  bool isFolder = false;      // stat() of the entry says folder (links followed)
  bool isLinkToFolder = false;  // the entry itself is a symbolic link to a folder
};

// The entries of the folder whose names match the pattern ('*' any run of
// characters, '?' one character, anything else itself, case-sensitive),
// "." and ".." included as folders, sorted by name byte for byte. The folder
// ends in '/'. An unreadable or missing folder gives no entries.
std::vector<DirectoryEntry> SearchDirectory(const std::string& folder,
                                            const std::string& pattern);

// The size of the file in bytes (links followed), or -1 when it has none.
int64_t FileSizeOf(const std::string& path);

// True when the name matches the wildcard pattern.
bool MatchesPattern(const char* name, const char* pattern);

}  // namespace krov
