#pragma once
// Patterns in the language of ignore files: what --exclude takes and what
// .gitignore files hold. One matcher serves both, so a pattern means the same
// on the command line as in a .gitignore.
#include <string>
#include <vector>

namespace krov {

// '*' and '?' stop at '/'; "**/" at the start or after a '/' spans any
// number of folders, a trailing "/**" everything below; "[...]" with ranges,
// '!' or '^' negation and [:class:] names; '\' makes the next character
// literal. A bracket that is never closed matches nothing.
bool WildMatch(const std::string& pattern, const std::string& text);

struct IgnoreRule {
  std::string pattern;  // without its '!', its leading '/' and trailing '/'
  std::string base;     // the folder it is relative to, a full path ending in '/'
  bool negated = false;     // '!': a match takes the path back in
  bool folderOnly = false;  // trailing '/': matches folders only
  bool anchored = false;    // had a '/' before its end: matched against the
                            // path below base, otherwise against the last name
};

// One line of an ignore file. False for a blank line or a comment ('#').
// Trailing spaces and a CR go unless the space is escaped ("\ ").
[[nodiscard]] bool ParseIgnoreRule(std::string line, const std::string& base, IgnoreRule* rule);

// Every rule of an ignore file's text, appended in order.
void ParseIgnoreFile(const std::string& text, const std::string& base,
                     std::vector<IgnoreRule>& rules);

enum class IgnoreVerdict { NoMatch, Ignored, Kept };

// The verdict of the last rule that matches the path (a full path below
// every rule's base; a folder's without its trailing '/'): later rules win.
IgnoreVerdict MatchIgnoreRules(const std::vector<IgnoreRule>& rules, const std::string& path,
                               bool isFolder);

}  // namespace krov
