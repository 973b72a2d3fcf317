/*
 * Turns ignore lines into rules and tests paths against them. Parsing moves the markers of a line
 * into flags and leaves a bare pattern; the flags later decide whether a rule applies and which
 * part of the path its pattern is tried on. The matcher walks pattern and text byte by byte and
 * recurses at stars. Rules must stay in the order they were read, since that order decides the
 * verdict.
 */
#include "files/ignore_rules.h"

#include <cctype>
#include <cstring>

namespace krov {
namespace {

bool InClass(const std::string& name, unsigned char c) {
  static const struct {
    const char* name;
    int (*test)(int);
  } kClasses[] = {
      {"alnum", isalnum}, {"alpha", isalpha}, {"blank", isblank}, {"cntrl", iscntrl},
      {"digit", isdigit}, {"graph", isgraph}, {"lower", islower}, {"print", isprint},
      {"punct", ispunct}, {"space", isspace}, {"upper", isupper}, {"xdigit", isxdigit},
  };
  for (const auto& entry : kClasses) {
    // The ctype functions need a value in the range of unsigned char, which is why c has that
    // type.
    if (name == entry.name) return entry.test(c) != 0;
  }
  return false;
}

// The bracket expression that starts at p (just after '[') against c. Sets
// *end to its closing ']'; false with *end null when it is never closed.
bool MatchBracket(const char* p, unsigned char c, const char** end) {
  bool negated = false;
  if (*p == '!' || *p == '^') {
    negated = true;
    ++p;
  }
  bool matched = false;
  bool first = true;
  // A ']' in first place is a member, not the end: "[]a]" matches ']' or 'a'.
  for (; *p != '\0' && (*p != ']' || first); ++p) {
    first = false;
    unsigned char low = static_cast<unsigned char>(*p);
    if (*p == '[' && p[1] == ':') {
      const char* close = std::strstr(p + 2, ":]");
      if (close != nullptr) {
        if (InClass(std::string(p + 2, close), c)) matched = true;
        // Lands on the ']' of ":]", which the loop's ++p then passes.
        p = close + 1;
        continue;
      }
    }
    if (*p == '\\' && p[1] != '\0') low = static_cast<unsigned char>(*++p);
    // A '-' just before the closing ']' is an ordinary member: "[a-]" matches 'a' or '-'.
    if (p[1] == '-' && p[2] != ']' && p[2] != '\0') {
      p += 2;
      unsigned char high = static_cast<unsigned char>(*p);
      if (*p == '\\' && p[1] != '\0') high = static_cast<unsigned char>(*++p);
      if (low <= c && c <= high) matched = true;
    } else if (c == low) {
      matched = true;
    }
  }
  if (*p != ']') {
    *end = nullptr;
    return false;
  }
  *end = p;
  return matched != negated;
}

// Through all recursion, start stays the head of the whole pattern, so the star case knows when
// p[-1] may be read.
bool Match(const char* start, const char* p, const char* t) {
  for (; *p != '\0'; ++p, ++t) {
    switch (*p) {
      case '\\':
        // A pattern that ends in a lone backslash matches nothing.
        if (*++p == '\0' || *t != *p) return false;
        break;
      case '?':
        if (*t == '\0' || *t == '/') return false;
        break;
      case '[': {
        if (*t == '\0' || *t == '/') return false;
        const char* end = nullptr;
        if (!MatchBracket(p + 1, static_cast<unsigned char>(*t), &end)) return false;
        p = end;
        break;
      }
      case '*': {
        const char* q = p;
        while (*q == '*') ++q;
        const bool afterSlash = p == start || p[-1] == '/';
        if (q - p >= 2 && afterSlash && (*q == '/' || *q == '\0')) {
          if (*q == '\0') return true;
          // "**/": the rest may start here or after any later '/'.
          for (const char* s = t;; ++s) {
            if (Match(start, q + 1, s)) return true;
            s = std::strchr(s, '/');
            if (s == nullptr) return false;
          }
        }
        // Any other run of stars acts as one '*': it takes nothing at first, then one more byte
        // each round.
        for (const char* s = t;; ++s) {
          if (Match(start, q, s)) return true;
          if (*s == '\0' || *s == '/') return false;
        }
      }
      default:
        if (*t != *p) return false;
        break;
    }
  }
  return *t == '\0';
}

}  // namespace

bool WildMatch(const std::string& pattern, const std::string& text) {
  return Match(pattern.c_str(), pattern.c_str(), text.c_str());
}

bool ParseIgnoreRule(std::string line, const std::string& base, IgnoreRule* rule) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Trailing spaces go, except one escaped by a backslash.
  size_t keep = 0;
  // keep is the length up to the last character that must stay. For "a" followed by two spaces it
  // is 1; with a backslash before the first space it is 3, so one space survives.
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      keep = i + 2;
      ++i;
    } else if (line[i] != ' ') {
      keep = i + 1;
    }
  }
  line.resize(keep);
  if (line.empty() || line[0] == '#') return false;
  IgnoreRule parsed;
  parsed.base = base;
  if (line[0] == '!') {
    parsed.negated = true;
    line.erase(0, 1);
  }
  if (!line.empty() && line.back() == '/') {
    parsed.folderOnly = true;
    line.pop_back();
  }
  if (line.empty()) return false;
  // Looked up after the trailing '/' is gone and before the leading one goes: "build/" is not
  // anchored, "/build" is.
  parsed.anchored = line.find('/') != std::string::npos;
  if (line[0] == '/') line.erase(0, 1);
  parsed.pattern = std::move(line);
  *rule = std::move(parsed);
  return true;
}

void ParseIgnoreFile(const std::string& text, const std::string& base,
                     std::vector<IgnoreRule>& rules) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    IgnoreRule rule;
    if (ParseIgnoreRule(text.substr(begin, end - begin), base, &rule)) {
      rules.push_back(std::move(rule));
    }
    begin = end + 1;
  }
}

IgnoreVerdict MatchIgnoreRules(const std::vector<IgnoreRule>& rules, const std::string& path,
                               bool isFolder) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Walks backwards so the first match decides: after "*.log" and "!keep.log", the path of
  // keep.log meets the negated rule first and is Kept.
  for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule) {
    if (rule->folderOnly && !isFolder) continue;
    // The rules of another folder's ignore file say nothing about this path.
    if (path.size() <= rule->base.size() || path.compare(0, rule->base.size(), rule->base) != 0) {
      continue;
    }
    const bool matches = rule->anchored ? WildMatch(rule->pattern, path.substr(rule->base.size()))
                                        : WildMatch(rule->pattern, name);
    if (matches) return rule->negated ? IgnoreVerdict::Kept : IgnoreVerdict::Ignored;
  }
  return IgnoreVerdict::NoMatch;
}

}  // namespace krov
