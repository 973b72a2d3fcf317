#pragma once
// The list of changed files that --changed-only names, as git prints it:
// one path a line (git diff --name-only) or NUL-separated (its -z).
#include <set>
#include <string>

namespace krov {

// A name as git prints it: in double quotes with C escapes when it holds
// unusual bytes, as it is otherwise.
std::string UnquoteGitPath(const std::string& line);

// The full paths of the files the list names (blank lines and the CR of a
// CR LF left out); a name too long to be made full is left out too. False
// when the list cannot be read.
[[nodiscard]] bool ReadChangedFiles(const std::string& listFile,
                                    std::set<std::string>* fullPaths);

}  // namespace krov
