#pragma once
// The language table: one row per language with its names (for -l, -e and
// the listings), its file extensions, its comment and string forms and
// whether letter case is folded. The normaliser, the command line, the
// settings listing and the help read it; adding a language is adding a row.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/settings.h"

namespace krov {

// A comment that runs to the end of its line: one byte ("#", "'") or two
// ("//", "--"). For two bytes the first must be the pending punctuation
// token when the second is read: the opener is recognised looking back one
// token rather than ahead, so "/ /" with a blank between opens nothing.
struct LineCommentForm {
  const char* open = nullptr;
  // Opens a comment only after white space or at a line start (shell and
  // Perl, where $#, ${#x}, a#b and s#a#b# are code).
  bool atWordStart = false;
};

// A comment between an opener and a closer of one or two bytes each.
struct BlockCommentForm {
  const char* open = nullptr;
  const char* close = nullptr;
  bool nests = false;
  // A closed comment that spanned lines leaves a line break behind, so that
  // the text before and after it stay on separate units. The Delphi brace
  // comment leaves a blank instead and joins them: the Delphi row's units,
  // and so every Delphi report, rest on that.
  bool lineBreakWhenSpanning = false;
};

// A string or character constant that opens and closes with `quote`.
struct StringForm {
  char quote = 0;
  // A backslash escapes the next byte (also a line feed: a continuation).
  // Without, a constant ends at the first quote of its kind; a doubled quote
  // then reads as two constants in a row, which drops both just the same.
  bool backslash = false;
  // May span lines; otherwise it ends at the end of its line.
  bool multiLine = false;
  // Three quotes open a constant that three quotes close, over lines.
  bool triple = false;
  // Escapes inside the triple-quoted form (Python, Swift, Dart: yes).
  bool tripleBackslash = false;
  // Only a character constant: 'x', '\n' or one UTF-8 character; any other
  // quote is punctuation (Rust lifetimes, Scala symbols, Haskell primes).
  bool characterOnly = false;
};

enum class SpecialForm : uint8_t {
  None,
  RubyBeginEnd,  // =begin ... =end at line starts
  PerlPod,       // =word ... =cut at line starts
};

// Where a statement that only brings in other code ends.
enum class ImportEnd : uint8_t {
  // At the end of a line outside brackets, or after a ';' (C includes, Java
  // and JavaScript imports over lines inside braces, Go import blocks).
  Line,
  // After a ';', over any number of lines (Delphi uses clauses, Rust use).
  Semicolon,
  // As Line, but an opening brace ends it and stays: a namespace line loses
  // its name and keeps its body.
  BeforeBrace,
};

constexpr int kImportOpeningWords = 3;
constexpr int kImportWordBytes = 32;

// A statement that only brings in other code, recognised by the tokens that
// open it as the first of a line (after comments and string constants are
// gone, so an include inside either is never one). --ignore-imports hands
// its lines over empty.
struct ImportForm {
  // The opening tokens, blank-separated: "# include", "global using". Letters
  // compare as the row folds them. At most kImportOpeningWords words of at
  // most kImportWordBytes bytes each: the normaliser holds them back that
  // long in word mode.
  const char* opening = nullptr;
  ImportEnd end = ImportEnd::Line;
  // Tokens that, right after the opening, make it something else:
  // "using (" is a statement, "import(" an expression. Blank-separated.
  const char* notBefore = "";
};

struct LanguageRow {
  Language value = Language::Unknown;
  // Stable lower-case key ("c++", "python"): JSON reports and the help.
  const char* key = nullptr;
  // The display name of the listings ("C++", "Python").
  const char* name = nullptr;
  // Every name -l and -e accept, upper case, comma-separated ("SHELL,SH,BASH").
  const char* names = nullptr;
  // File extensions, lower case, comma-separated.
  const char* extensions = nullptr;
  // Extensions this row has only without --all-languages (.js for Java).
  const char* defaultOnlyExtensions = nullptr;
  // One of the six classic families: examined without --all-languages.
  bool defaultSet = false;
  bool foldCase = false;
  LineCommentForm lineComments[3] = {};
  BlockCommentForm blockComments[3] = {};
  StringForm strings[3] = {};
  // Word tokens right before a quote that belong to the constant and go
  // with it (Python "r,b,f,u,rb,br,fr,rf", Rust "b,r,br,c,cr"), compared
  // without regard to case. Comma-separated.
  const char* stringPrefixes = nullptr;
  // Word tokens right before a quote that make the constant raw (no escape):
  // Rust "r,br,cr", Dart "r". Comma-separated, case as written.
  const char* rawPrefixes = nullptr;
  // Raw constants with hashes: r#"..."# after a raw prefix (Rust), or #"..."#
  // anywhere (Swift).
  bool hashRaw = false;
  bool hashRawNeedsPrefix = false;
  // Lua long brackets: [[ ]], [==[ ]==] strings and --[[ ]] comments.
  bool longBrackets = false;
  // An apostrophe right after a word is part of the name (Haskell x').
  bool primeNames = false;
  SpecialForm special = SpecialForm::None;
  // The words --ignore-identifiers keeps, space-separated, each one word
  // token (in capitals where the row folds case): the reserved and
  // contextual words, the literal words (true, null, None), the
  // preprocessor's, and the built-in names that stand where another
  // language has a keyword or an operator (basic type names, self, Go's
  // len and make). A word written with a sigil ("$this") is kept only after
  // that sigil. Null: the language has no identifiers to mask.
  const char* keywords = nullptr;
  // The keywords match in any letter case, though the units keep it (PHP,
  // whose variable names are case-sensitive and whose keywords are not).
  bool keywordsIgnoreCase = false;
  // Punctuation that makes the word right after it a variable's name,
  // whatever word it is: PHP's and shell's "$", Perl's "$@%", Ruby's "$@".
  const char* variableSigils = "";
  // A quote of character constants that stay code by default (C's 'x') but
  // are one literal for --ignore-literals; a backslash escapes in them.
  char characterQuote = 0;
  // Ended by a form whose opening is null.
  ImportForm imports[6] = {};
};

// Every row but Unknown's, in table order (the six families first).
const std::vector<const LanguageRow*>& LanguageRows();

// The row of a value; Unknown's row (no rules) for any value without one.
const LanguageRow& languageRow(Language language);

// The language of a file by the extension after its last full stop; Unknown
// when there is none, it belongs to a folder, or no known row has it. The
// six families are always known; with allLanguages every row is, and
// `alsoKnown` (the -e language) is known as well.
Language languageOfPath(const std::string& path, bool allLanguages = false,
                        Language alsoKnown = Language::Unknown);

// "C++", "Java", ...; "Unknown" for Unknown and any value without a row.
const char* languageName(Language language);

// The words --ignore-identifiers keeps in one language, looked up as the
// units show them.
class KeywordSet {
 public:
  // Every keyword, with its sigil, is shorter than this.
  static constexpr size_t kLongest = 32;

  explicit KeywordSet(const LanguageRow& row);
  // The words are views into the row's list or into `folded`.
  KeywordSet(const KeywordSet&) = delete;
  KeywordSet& operator=(const KeywordSet&) = delete;

  // Whether `word` stays. `sigil`: the variable sigil right before it, or
  // 0; after one, only the words listed with it stay.
  bool contains(std::string_view word, char sigil) const {
    if (sigil == 0 && !ignoreCase) return words.count(word) != 0;
    return containsKey(word, sigil);
  }

 private:
  bool containsKey(std::string_view word, char sigil) const;

  std::unordered_set<std::string_view> words;  // into the row's list
  std::string folded;  // the list in capitals, for a row that ignores case
  bool ignoreCase = false;
};

// The keywords of a language, or null when it has no identifiers to mask
// (no keyword list).
const KeywordSet* languageKeywords(Language language);

// The stable lower-case key: "c++", "java", "c#", "python"; "unknown".
const char* languageKey(Language language);

// The language of a -l / -e name given in upper case; false for none.
bool languageOfName(const std::string& upperName, Language* language);

// The keys joined by ", ": the six families only, or every row.
std::string languageKeyList(bool allLanguages);

}  // namespace krov
