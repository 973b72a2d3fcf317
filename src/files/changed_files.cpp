/*
 * Reads a whole list into memory, cuts it at newlines and NULs alike, undoes the quoting of each
 * name and collects full paths in a set, where duplicates merge.
 */
#include "files/changed_files.h"

#include "platform/file_system.h"
#include "platform/raw_file.h"

namespace krov {

std::string UnquoteGitPath(const std::string& line) {
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return line;
  static const struct {
    char letter;
    char byte;
  } kEscapes[] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                  {'r', '\r'}, {'t', '\t'}, {'v', '\v'}};
  std::string path;
  const size_t end = line.size() - 1;
  for (size_t i = 1; i < end; ++i) {
    // A backslash right before the closing quote has nothing to escape and is kept as it is.
    if (line[i] != '\\' || i + 1 == end) {
      path.push_back(line[i]);
      continue;
    }
    char c = line[++i];
    if (c >= '0' && c <= '7') {
      // Up to three octal digits: one byte of a name that is not plain ASCII.
      int value = 0;
      for (int digits = 0; digits < 3 && i < end && line[i] >= '0' && line[i] <= '7'; ++digits) {
        value = value * 8 + (line[i++] - '0');
      }
      // The digit loop stops one past the last digit and the outer ++i steps again. For \303 the
      // value goes 3, 24, 195, which becomes one byte.
      --i;
      c = static_cast<char>(value);
    } else {
      for (const auto& escape : kEscapes) {
        if (escape.letter == c) c = escape.byte;
      }
    }
    path.push_back(c);
  }
  return path;
}

bool ReadChangedFiles(const std::string& listFile, std::set<std::string>* fullPaths) {
  std::string text;
  if (!ReadWholeFile(listFile, &text)) return false;
  size_t begin = 0;
  while (begin < text.size()) {
    // The length 2 is needed: without it the string would end at the NUL and split at newlines
    // only.
    size_t end = text.find_first_of(std::string("\n\0", 2), begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    begin = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::string fullPath;
    if (GetFullPath(UnquoteGitPath(line), &fullPath)) fullPaths->insert(fullPath);
  }
  return true;
}

}  // namespace krov
