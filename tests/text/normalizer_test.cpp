/*
 * Checks the source normaliser in two ways: against units written out by hand, and against a
 * second, slow implementation of the same rules kept in this test. A case's bytes go into a
 * scratch file, which is read through a TextFileReader into a UnitList, and both the result code
 * and the units are compared. Most tables run through both implementations; masking and marker
 * cases run through the fast one alone, because the slow one has no such rules. The last test
 * drops the written units and lets the two check each other on generated texts.
 */
#include "text/normalizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scratch_file.h"
#include "unit_list.h"
#include "text/file_reader.h"

namespace krov {
namespace {

constexpr NormalizeResult kDone = NormalizeResult::Done;
constexpr NormalizeResult kBinaryByte = NormalizeResult::BinaryByte;
// These three results come from one limit of 3200 bytes. LongToken is a single run of word bytes
// or blanks that reaches it; the other two are a line that would reach it, LongLineAtBlank when a
// compressed blank is added and LongLineAtToken when a token is, kept white space included.
constexpr NormalizeResult kLongToken = NormalizeResult::LongToken;
constexpr NormalizeResult kLongLineAtBlank = NormalizeResult::LongLineAtBlank;
constexpr NormalizeResult kLongLineAtToken = NormalizeResult::LongLineAtToken;

// Options as on the command line: i, w, m, g.
Settings SettingsFor(const std::string& options) {
  Settings settings;
  settings.ignoreLineBreaks = options.find('i') != std::string::npos;
  // `w`, `m` and `g` switch off what is on without them, so these three look for the letter's
  // absence.
  settings.compressWhiteSpaces = options.find('w') == std::string::npos;
  settings.skipComments = options.find('m') == std::string::npos;
  settings.skipStrings = options.find('g') == std::string::npos;
  // The capital letters are options of their own: `i` and `I` are told apart, so `iI` means word
  // mode with masked names.
  settings.ignoreIdentifiers = options.find('I') != std::string::npos;  // --ignore-identifiers
  settings.ignoreLiterals = options.find('L') != std::string::npos;     // --ignore-literals
  return settings;
}

// The rules written down plainly, one virtual readChar per byte, separate
// token and line strings: the fast normaliser must give the same units.
class ReferenceNormalizer {
 public:
  // Turns the language into a set of switches, so that the rules below ask for a switch and not
  // for a language. Languages other than the three C-like ones, Delphi and VB get no comment,
  // string or case rules here and read as plain text, so a comparison in, say, Python would first
  // need its rules added.
  ReferenceNormalizer(Language language, const Settings& settings, BasicFileReader& reader,
                      UnitList& sink)
      : reader(reader), sink(sink) {
    const bool c = language == Language::Cpp || language == Language::Java ||
                   language == Language::CSharp;
    const bool delphi = language == Language::Delphi;
    const bool vb = language == Language::VB;
    fold = delphi || vb;
    wordMode = settings.ignoreLineBreaks;
    compress = settings.compressWhiteSpaces;
    blockComments = c && settings.skipComments;
    lineComments = (c || delphi) && settings.skipComments;
    parenComments = braceComments = delphi && settings.skipComments;
    quoteComments = vb && settings.skipComments;
    // Single quotes stay as punctuation in the C-like languages, which keeps character constants,
    // and double quotes stay in Delphi.
    doubleQuotes = (c || vb) && settings.skipStrings;
    singleQuotes = delphi && settings.skipStrings;
  }

  // Holds back one pending token. A byte either lengthens it or closes it, and take() handles a
  // closed token knowing the class of what follows, which the blank rule needs. A consequence is
  // that a line is handed over when the byte after its line feed is seen, not at the line feed
  // itself.
  NormalizeResult run() {
    for (;;) {
      Byte b = read();
      // Only punctuation can open a comment or a string. What comes back may be of another class,
      // such as a blank that stands for a whole comment, so the checks below look at the class
      // anew.
      if (b.cls == kPunctuation) b = applyRules(b);
      // The pending token is dropped and not taken, so a line whose line feed was the last thing
      // read before the binary byte is lost.
      if (b.cls == kBinary) return NormalizeResult::BinaryByte;
      if (b.cls == kEnd) return finish();
      // Words and blanks grow into runs. Punctuation and line breaks do not, so `+=` is two tokens
      // and two line feeds in a row give an empty line.
      if (hasToken && b.cls == tokenClass && (b.cls == kWord || b.cls == kSpace)) {
        token += static_cast<char>(b.c);
        // The first byte was stored when the token began, so a run of 3199 bytes passes and the
        // 3200th byte stops the run.
        if (token.size() == 3200) return NormalizeResult::LongToken;
        continue;
      }
      if (hasToken) {
        if (const NormalizeResult result = take(b.cls); result != kDone) return result;
      }
      hasToken = true;
      tokenClass = b.cls;
      token.assign(1, static_cast<char>(b.c));
      if (b.cls == kLineBreak) {
        // A unit keeps the line and line start where it began, also when a
        // comment over lines ends it.
        notedLine = unitLine;
        notedOffset = unitStart;
        unitLine = lineCount + 1;
        unitStart = currentStart;
      } else {
        notedLine = lineCount + 1;
        // Used in word mode, where a unit's offset is that of its first byte. In line mode these
        // two are written again when the line break becomes pending, before the line is pushed.
        notedOffset = bytePosition;
      }
    }
  }

 private:
  // kLineStart is not the class of a byte: it is a value for previousTaken that says no word or
  // punctuation has been taken on this line yet.
  enum Class { kEnd, kBinary, kLineBreak, kSpace, kPunctuation, kWord, kLineStart };
  struct Byte {
    int c;
    Class cls;
  };

  // The order of the tests matters. The line feed has to be picked out before the blanks, which
  // take in the carriage return and the other bytes from 9 to 32. Byte 160 counts as punctuation,
  // and what is left, such as `_`, 127 and the other bytes above it, is part of a word.
  static Class ClassOf(int c) {
    if (c < 0) return kEnd;
    if (c <= 8) return kBinary;
    if (c == '\n') return kLineBreak;
    if (c <= ' ') return kSpace;
    if (c == 160 || (c < 128 && std::strchr(",;(){}[].&*@^/-+!=\\%#$`|~<>?:\"'", c))) {
      return kPunctuation;
    }
    return kWord;
  }

  Byte read() {
    int64_t position = -1;
    // The flag picks what the position means. In word mode it is the offset of the byte just read;
    // in line mode it is used at a line feed, where it is the offset of the line that follows.
    int c = reader.readChar(!wordMode, position);
    if (wordMode) bytePosition = position;
    if (c >= 0) anyByte = true;
    // The class is taken before folding, and folding touches only a to z, so an accented letter's
    // byte stays as it is in Delphi and VB.
    const Class cls = ClassOf(c);
    if (fold && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    // Skipped comments and strings are read through here too, so the line feeds inside them are
    // counted and later units keep their right line numbers.
    if (cls == kLineBreak) {
      ++lineCount;
      previousStart = currentStart;
      if (!wordMode) currentStart = position;
    }
    return {c, cls};
  }

  // Tells whether the byte before was this character and is still waiting. With a blank between
  // two slashes the blank is the pending token, so `/ /` opens no comment.
  bool pendingIs(char c) const {
    return hasToken && tokenClass == kPunctuation && token == std::string(1, c);
  }

  // Hands back the byte that ended the line instead of swallowing it, so the line feed after a
  // comment still ends the unit.
  Byte skipLine() {
    for (;;) {
      const Byte n = read();
      if (n.cls == kLineBreak || n.cls == kBinary || n.cls == kEnd) return n;
    }
  }

  // Removes strings and comments, and returns the byte the main loop should see instead. A rule
  // that needs two characters looks at the pending token for the first one, so the opener is
  // already stored when the comment is recognised.
  Byte applyRules(Byte b) {
    for (;;) {
      if ((b.c == '"' && doubleQuotes) || (b.c == '\'' && singleQuotes)) {
        const int quote = b.c;
        for (;;) {
          const Byte n = read();
          // A constant left open ends with its line, and the line feed goes back to the caller: `s
          // = "abc` gives `s=` and the next line is read as code.
          if (n.cls == kLineBreak || n.cls == kBinary || n.cls == kEnd) return n;
          if (n.c == quote) break;
        }
        // Nothing is put in the constant's place, so its two sides meet. In `a"x\"b"c` the
        // backslash does not escape: the constant ends at the second quote, `b` joins the pending
        // `a`, and the third quote opens a constant that runs to the end. The unit is `ab`.
        b = read();
        // Punctuation after a constant goes through the rules again, since it may open the next
        // one. That is how the doubled quote in `'it''s'` works: two constants side by side, both
        // removed.
        if (b.cls == kPunctuation) continue;
        return b;
      }
      if (b.c == '\'' && quoteComments) return skipLine();
      if (b.c == '/' && lineComments && pendingIs('/')) {
        // The first slash is still pending; dropping it here keeps it out of the line.
        hasToken = false;
        return skipLine();
      }
      if (b.c == '*' && ((blockComments && pendingIs('/')) || (parenComments && pendingIs('(')))) {
        const int closer = token == "/" ? '/' : ')';
        hasToken = false;
        bool asterisk = false;
        bool lines = false;
        for (;;) {
          const Byte n = read();
          if (n.cls == kBinary || n.cls == kEnd) return n;
          if (n.cls == kLineBreak) lines = true;
          if (asterisk && n.c == closer) return lines ? Byte{'\n', kLineBreak} : Byte{' ', kSpace};
          asterisk = n.c == '*';
        }
      }
      if (b.c == '{' && braceComments) {
        for (;;) {
          const Byte n = read();
          if (n.cls == kBinary || n.cls == kEnd) return n;
          if (n.c == '}') return {' ', kSpace};
        }
      }
      return b;
    }
  }

  void push(int64_t lineNumber, int64_t offset, const std::string& text) {
    sink.pushUnit(static_cast<int32_t>(lineNumber), offset, text.data(),
                  static_cast<int32_t>(text.size()));
  }

  // Moves the closed token into the line or, in word mode, out as a unit. `next` is the class of
  // the byte after it, once comments and strings are gone.
  NormalizeResult take(Class next) {
    hasToken = false;
    switch (tokenClass) {
      case kSpace:
        if (wordMode) return kDone;
        if (compress) {
          if (previousTaken == kWord && next == kWord) {
            // The line may hold at most 3199 bytes. After a word of 3199 the blank is one too
            // many; after 3198 the blank fits and the next word fails instead.
            if (line.size() + 1 >= 3200) return NormalizeResult::LongLineAtBlank;
            line += ' ';
          }
          return kDone;
        }
        if (line.size() + token.size() >= 3200) return NormalizeResult::LongLineAtToken;
        line += token;
        return kDone;
      case kWord:
      case kPunctuation:
        // Blanks do not change previousTaken, so the test for a blank between words sees the last
        // real token.
        previousTaken = tokenClass;
        if (wordMode) {
          push(notedLine, notedOffset, token);
          return kDone;
        }
        if (line.size() + token.size() >= 3200) return NormalizeResult::LongLineAtToken;
        line += token;
        return kDone;
      case kLineBreak:
        // Makes the blanks at the start of the next line vanish, since they do not follow a word.
        previousTaken = kLineStart;
        // The noted values are those of the line just ended; unitLine and unitStart already belong
        // to the one after it.
        if (!wordMode) push(notedLine, notedOffset, line);
        line.clear();
        return kDone;
      default:
        return kDone;
    }
  }

  // The end of the file closes what is still open. Word mode has at most the pending token to hand
  // over, and blanks or a line break are no unit.
  NormalizeResult finish() {
    if (wordMode) {
      if (hasToken && (tokenClass == kWord || tokenClass == kPunctuation)) {
        push(notedLine, notedOffset, token);
      }
      return kDone;
    }
    // With a final line feed the last line is pushed here and nothing follows, so `ab\n` gives one
    // unit and not a second, empty one.
    if (hasToken && tokenClass == kLineBreak) return take(kEnd);
    // An empty file has no line at all, while a file with just a comment has an empty one.
    if (!anyByte) return kDone;
    if (hasToken) {
      // The end acts as a line break, so trailing blanks are dropped when compressing: `a\n` with
      // two blanks after it gives an empty second unit.
      if (const NormalizeResult result = take(kLineBreak); result != kDone) return result;
    }
    push(unitLine, unitStart, line);
    return kDone;
  }

  BasicFileReader& reader;
  UnitList& sink;
  bool fold, wordMode, compress, blockComments, lineComments, parenComments, braceComments,
      quoteComments, doubleQuotes, singleQuotes;
  int64_t lineCount = 0, currentStart = 0, previousStart = 0, bytePosition = 0;
  // Two pairs are needed because they overlap: when a line break is read, unitLine and unitStart
  // move on to the next line while the old line still waits to be pushed with the noted values.
  int64_t notedLine = 0, notedOffset = 0, unitLine = 1, unitStart = 0;
  bool anyByte = false;
  bool hasToken = false;
  Class tokenClass = kEnd;
  Class previousTaken = kLineStart;
  std::string token, line;
};

// The units are kept on failure as well, since the two implementations must also agree on what was
// handed over before they stopped.
struct Outcome {
  NormalizeResult result;
  std::vector<Unit> units;
};

// Opens the file afresh for a run, so a second run over the same file starts at its first byte
// with an empty sink.
Outcome Normalize(const std::string& path, Language language, const std::string& options,
                  bool reference = false) {
  const Settings settings = SettingsFor(options);
  UnitList sink(settings);
  TextFileReader reader;
  EXPECT_EQ(reader.open(path.c_str()), 0);
  const NormalizeResult result = reference
                         ? ReferenceNormalizer(language, settings, reader, sink).run()
                         : SourceNormalizer().normalize(language, settings, reader, sink);
  reader.close();
  return {result, sink.units};
}

// Runs both normalisers; they must agree, and the fast one must give `units`.
// Without the reference (it knows no masking) only the fast one runs.
void ExpectUnits(const std::string& bytes, Language language, const std::string& options,
                 const std::vector<Unit>& units, NormalizeResult result = kDone,
                 bool withReference = true) {
  ScratchFile file(bytes);
  const Outcome fast = Normalize(file.path, language, options);
  EXPECT_EQ(fast.result, result);
  EXPECT_EQ(fast.units, units);
  // The written units are checked before this point, so cases without the reference lose just the
  // comparison.
  if (!withReference) return;
  const Outcome slow = Normalize(file.path, language, options, true);
  EXPECT_EQ(slow.result, fast.result);
  EXPECT_EQ(slow.units, fast.units);
}

// A unit is written as line, offset and text. The offset is that of the line's first byte, or of
// the token's first byte in word mode.
struct Case {
  const char* name;
  std::string bytes;
  Language language;
  const char* options;
  std::vector<Unit> units;
  NormalizeResult result;
};

void RunCases(const std::vector<Case>& cases, bool withReference = true) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectUnits(c.bytes, c.language, c.options, c.units, c.result, withReference);
  }
}

TEST(NormalizerTest, CommentsAndWhiteSpace) {
  RunCases({
      {"compressed line", "  int   x =  a+ b ;  // note", Language::Cpp, "",
       {{1, 0, "int x=a+b;"}}, kDone},
      {"comments between words and next to punctuation",
       "int/*c*/x\nint /* c */ x\nf(/*c*/a)\n", Language::Cpp, "",
       {{1, 0, "int x"}, {2, 10, "int x"}, {3, 24, "f(a)"}}, kDone},
      {"uncompressed comment keeps its blank", "a /*c*/ b", Language::Cpp, "w",
       {{1, 0, "a   b"}}, kDone},
      {"block comment over lines ends the unit", "a/*1\n2\n3*/b", Language::Cpp, "",
       {{1, 0, "a"}, {3, 7, "b"}}, kDone},
      {"opening asterisk does not close", "/*/ x */ y", Language::Cpp, "", {{1, 0, "y"}}, kDone},
      {"empty block comment", "a/**/b", Language::Cpp, "", {{1, 0, "a b"}}, kDone},
      {"comment left open at the end", "a /* x\ny", Language::Cpp, "", {{1, 0, "a"}}, kDone},
      {"a lone line comment leaves an empty line", "// x", Language::Cpp, "", {{1, 0, ""}}, kDone},
      {"two slashes kept with -m", "a // b", Language::Cpp, "m", {{1, 0, "a//b"}}, kDone},
      {"text keeps comments and strings", "a // b /* c */ \"d\"", Language::Text, "",
       {{1, 0, "a//b/*c*/\"d\""}}, kDone},
      {"unknown language reads like text", "x /* y */", Language::Unknown, "",
       {{1, 0, "x/*y*/"}}, kDone},
      {"Delphi brace comment over lines", "a {x\ny} b", Language::Delphi, "",
       {{1, 0, "A B"}}, kDone},
      {"Delphi parenthesis comment", "a (* x *) b\nc (*) d *) e", Language::Delphi, "",
       {{1, 0, "A B"}, {2, 12, "C E"}}, kDone},
      {"Delphi line comment", "a // x\nb", Language::Delphi, "", {{1, 0, "A"}, {2, 7, "B"}}, kDone},
      {"Delphi has no slash-asterisk comments", "a /* b */", Language::Delphi, "",
       {{1, 0, "A/*B*/"}}, kDone},
      {"VB quote comment", "a ' note\nb", Language::VB, "", {{1, 0, "A"}, {2, 9, "B"}}, kDone},
      {"VB quote kept with -m", "a ' note", Language::VB, "m", {{1, 0, "A'NOTE"}}, kDone},
      {"carriage returns are white space", "a b\r\nc\r\n", Language::Cpp, "",
       {{1, 0, "a b"}, {2, 5, "c"}}, kDone},
      {"carriage returns kept with -w", "a\t b\r\nc\r\n", Language::Cpp, "w",
       {{1, 0, "a\t b\r"}, {2, 6, "c\r"}}, kDone},
  });
}

// The C# case mixes both quotes: the double-quoted parts go, and `'y'` stays between them as plain
// tokens, giving `a'y'b`.
TEST(NormalizerTest, StringConstants) {
  RunCases({
      {"constant removed", "int a; // x\nb = \"s\";\n", Language::Cpp, "",
       {{1, 0, "int a;"}, {2, 12, "b=;"}}, kDone},
      {"constant kept with -g", "b = \"s\";", Language::Cpp, "g", {{1, 0, "b=\"s\";"}}, kDone},
      {"open constant ends at the line end", "s = \"abc\nt", Language::Cpp, "",
       {{1, 0, "s="}, {2, 9, "t"}}, kDone},
      {"no escapes: the sides of a constant meet", "a\"x\\\"b\"c", Language::Cpp, "",
       {{1, 0, "ab"}}, kDone},
      {"C keeps character constants", "c = 'x';", Language::Java, "", {{1, 0, "c='x';"}}, kDone},
      {"VB doubled quote", "x = \"a\"\"b\" + y", Language::VB, "", {{1, 0, "X=+Y"}}, kDone},
      {"Delphi single-quoted constant", "s := 'it''s';", Language::Delphi, "",
       {{1, 0, "S:=;"}}, kDone},
      {"Delphi double quotes are punctuation", "a\"b\"", Language::Delphi, "",
       {{1, 0, "A\"B\""}}, kDone},
      {"quote right after a constant opens another", "a\"x\"'y'\"z\"b", Language::CSharp, "",
       {{1, 0, "a'y'b"}}, kDone},
      {"comment right after a constant", "a\"x\"/*y*/b", Language::Cpp, "",
       {{1, 0, "a b"}}, kDone},
  });
}

// Masking has no counterpart in the reference normaliser: these cases are
// checked against the fast one alone.
TEST(NormalizerTest, MaskedIdentifiersAndLiterals) {
  // A mark behaves like a word, so two kept strings with a blank between them give `0 0`. The dot
  // is a token of its own, which turns `1.5` into `0.0`. With kept strings a doubled quote, as in
  // `'it''s'`, stays inside one constant and gives one mark. In word mode a unit keeps the offset
  // of the original text: `'c'` starts at 9 and takes three bytes, so the semicolon after it is at
  // 12.
  const std::vector<Case> cases = {
      {"renamed variables make one unit", "total += a[i];\nsum += xs[k];", Language::Cpp, "I",
       {{1, 0, "_+=_[_];"}, {2, 15, "_+=_[_];"}}, kDone},
      {"C keywords stay", "for (int i = 0; i < n; ++i) return sizeof x;", Language::Cpp, "I",
       {{1, 0, "for(int _=0;_<_;++_)return sizeof _;"}}, kDone},
      {"Java keywords stay", "public static void main(String[] args) {", Language::Java, "I",
       {{1, 0, "public static void _(_[]_){"}}, kDone},
      {"C# keywords stay", "foreach (var x in xs) yield return x;", Language::CSharp, "I",
       {{1, 0, "foreach(var _ in _)yield return _;"}}, kDone},
      {"Delphi keywords in any case", "Begin Result := Count; eNd;", Language::Delphi, "I",
       {{1, 0, "BEGIN RESULT:=_;END;"}}, kDone},
      {"VB keywords in any case", "Dim total As integer", Language::VB, "I",
       {{1, 0, "DIM _ AS INTEGER"}}, kDone},
      {"text has no identifiers", "alpha beta 12 'c'", Language::Text, "IL",
       {{1, 0, "alpha beta 12'c'"}}, kDone},
      {"numbers stay without --ignore-literals", "x1 = 10;", Language::Cpp, "I",
       {{1, 0, "_=10;"}}, kDone},
      {"comments and strings go first", "x = \"total\"; // total", Language::Cpp, "I",
       {{1, 0, "_=;"}}, kDone},
      {"kept comments are masked like code (-m)", "a // b c", Language::Cpp, "Im",
       {{1, 0, "_//_ _"}}, kDone},
      {"kept strings are masked like code (-g)", "s = \"a b\";", Language::Cpp, "Ig",
       {{1, 0, "_=\"_ _\";"}}, kDone},
      {"numbers and characters", "x = 42 + 0x1F + 'c' + '\\'' + 1.5;", Language::Cpp, "L",
       {{1, 0, "x=0+0+0+0+0.0;"}}, kDone},
      {"a character constant open at the line end", "c = 'x\ny", Language::Java, "L",
       {{1, 0, "c=0"}, {2, 7, "y"}}, kDone},
      {"strings dropped without -g", "s = \"ab\";", Language::Cpp, "L", {{1, 0, "s=;"}}, kDone},
      {"each string kept by -g becomes one mark", "s = \"ab\" \"c\";", Language::Cpp, "gL",
       {{1, 0, "s=0 0;"}}, kDone},
      {"Delphi -g string", "s := 'it''s' + #65;", Language::Delphi, "gL",
       {{1, 0, "S:=0+#0;"}}, kDone},
      {"VB -g string", "x = \"a\"\"b\" & 7", Language::VB, "gL", {{1, 0, "X=0&0"}}, kDone},
      {"both, Java", "int n = count('x', 3);", Language::Java, "IL",
       {{1, 0, "int _=_(0,0);"}}, kDone},
      {"word mode: each mark its own unit", "total += 'c';", Language::Cpp, "iIL",
       {{1, 0, "_"}, {1, 6, "+"}, {1, 7, "="}, {1, 9, "0"}, {1, 12, ";"}}, kDone},
      {"word mode, last word", "return total", Language::Cpp, "iI",
       {{1, 0, "return"}, {1, 7, "_"}}, kDone},
  };
  RunCases(cases, false);
}

TEST(NormalizerTest, CaseLinesAndOffsets) {
  RunCases({
      {"C keeps case", "Begin BEGIN", Language::Cpp, "", {{1, 0, "Begin BEGIN"}}, kDone},
      {"VB folds case", "Begin begin", Language::VB, "", {{1, 0, "BEGIN BEGIN"}}, kDone},
      {"Delphi folds only a..z", "begin \xe9t\xe9", Language::Delphi, "",
       {{1, 0, "BEGIN \xe9T\xe9"}}, kDone},
      {"no final line feed", "ab", Language::Cpp, "", {{1, 0, "ab"}}, kDone},
      {"final line feed", "ab\n", Language::Cpp, "", {{1, 0, "ab"}}, kDone},
      {"empty line", "a\n\nb\n", Language::Cpp, "", {{1, 0, "a"}, {2, 2, ""}, {3, 3, "b"}}, kDone},
      {"trailing blanks give a last empty line", "a\n  ", Language::Cpp, "",
       {{1, 0, "a"}, {2, 2, ""}}, kDone},
      {"empty file", "", Language::Cpp, "", {}, kDone},
      {"empty file, word mode", "", Language::Cpp, "i", {}, kDone},
      {"word mode offsets", "x+=y", Language::Cpp, "i",
       {{1, 0, "x"}, {1, 1, "+"}, {1, 2, "="}, {1, 3, "y"}}, kDone},
      {"word mode lines", "ab\ncd\n\n e", Language::Cpp, "i",
       {{1, 0, "ab"}, {2, 3, "cd"}, {4, 8, "e"}}, kDone},
      {"word mode through comments", "a/*x\ny*/b // c\nd", Language::Cpp, "i",
       {{1, 0, "a"}, {2, 8, "b"}, {3, 15, "d"}}, kDone},
      {"byte 160 is punctuation, 127 a letter", "a\xa0\x7f", Language::Text, "i",
       {{1, 0, "a"}, {1, 1, "\xa0"}, {1, 2, "\x7f"}}, kDone},
  });
}

TEST(NormalizerTest, BinaryBytesEndTheText) {
  RunCases({
      {"in the text", "a\nb\x01" "c\n", Language::Cpp, "", {{1, 0, "a"}}, kBinaryByte},
      // The line feed is still pending, so its line is never handed over.
      {"NUL", std::string("a\n\0", 3), Language::Text, "", {}, kBinaryByte},
      {"byte 8", "a\x08", Language::Text, "i", {}, kBinaryByte},
      {"in a block comment", "a\n/* \x02 */b", Language::Cpp, "", {{1, 0, "a"}}, kBinaryByte},
      {"in a line comment", "a // \x03\n", Language::Cpp, "", {}, kBinaryByte},
      {"in a string constant", "a\n\"\x04\"", Language::Cpp, "", {}, kBinaryByte},
      {"in a brace comment", "{\x05}", Language::Delphi, "", {}, kBinaryByte},
      {"byte 9 is white space", "a\x09" "b", Language::Text, "", {{1, 0, "a b"}}, kDone},
  });
}

TEST(NormalizerTest, LengthLimits) {
  // The lengths stand on both sides of 3200: 3199 is the longest token or line that passes. The
  // limit for lines does not hold in word mode, where two words of 3199 on one line are fine, but
  // the one for tokens does.
  const std::string w3198(3198, 'x'), w3199(3199, 'x'), w3200(3200, 'x');
  RunCases({
      {"token of 3199", w3199 + "\nb", Language::Text, "", {{1, 0, w3199}, {2, 3200, "b"}}, kDone},
      {"token of 3200", "a\n" + w3200 + "\nb", Language::Text, "", {{1, 0, "a"}}, kLongToken},
      {"token of 3200, word mode", "a " + w3200, Language::Text, "i", {{1, 0, "a"}}, kLongToken},
      {"blank run of 3200", "a" + std::string(3200, ' ') + "b", Language::Text, "", {}, kLongToken},
      {"line of 3199", w3198 + ";", Language::Text, "", {{1, 0, w3198 + ";"}}, kDone},
      {"line of 3200 by a token", w3199 + ";", Language::Text, "", {}, kLongLineAtToken},
      {"line of 3200 by a blank", w3199 + " y", Language::Text, "", {}, kLongLineAtBlank},
      {"blank fits, word does not", w3198 + " y", Language::Text, "", {}, kLongLineAtToken},
      {"line of 3200 by kept white space", w3199 + " ", Language::Text, "w", {}, kLongLineAtToken},
      {"long lines are fine in word mode", w3199 + " " + w3199, Language::Text, "i",
       {{1, 0, w3199}, {1, 3200, w3199}}, kDone},
  });
}

// With --markers the units that start between krov:off and krov:on come
// out marked (shown here with a leading "#"), with their real text.
TEST(NormalizerTest, MarkersMarkTheUnitsBetweenThem) {
  const struct {
    const char* name;
    std::string bytes;
    Language language;
    const char* options;
    std::vector<std::string> units;
  } cases[] = {
      {"line comments", "a\n// krov:off\nb\n// krov:on\nc\n", Language::Cpp, "",
       {"a", "", "#b", "#", "c"}},
      {"units starting after the marker", "a // krov:off\nb /* krov:on */ c\nd", Language::Cpp, "",
       {"a", "#b c", "d"}},
      {"block over lines", "a\n/* x\n krov:off y */\nb\n/*\nkrov:on*/\nc", Language::Java, "",
       {"a", "", "", "#b", "#", "#", "c"}},
      {"letter case, restart after k", "' notes KROV:krov:Off\nb\n'krov:ON\nc", Language::VB, "",
       {"", "#B", "#", "C"}},
      {"not a marker", "/* krov: off */ a\n// krov:of f\nb", Language::Cpp, "", {"a", "", "b"}},
      {"in a string constant", "x = \"krov:off\";\nb", Language::Cpp, "", {"x=;", "b"}},
      {"in a string constant, -g", "x = \"krov:off\";\nb", Language::Cpp, "g",
       {"x=\"krov:off\";", "b"}},
      {"delphi braces and parens", "a\n{krov:off}\nb\n(* krov:on *)\nc", Language::Delphi, "",
       {"A", "", "#B", "#", "C"}},
      {"words", "a /* krov:off */ b c /* krov:on */ d", Language::Cpp, "i", {"a", "#b", "#c", "d"}},
      {"words, one-byte opener", "a{krov:off}b{krov:on}c", Language::Delphi, "i", {"A", "#B", "C"}},
      // -m keeps the comments as text; the markers in them still count.
      {"-m", "a // krov:off\nb\n/* krov:on */\nc", Language::Cpp, "m",
       {"a//krov:off", "#b", "#/*krov:on*/", "c"}},
      {"-m, words", "a // krov:off\nb /* krov:on */ c", Language::Cpp, "im",
       {"a", "/", "/", "krov", ":", "off", "#b", "#/", "#*", "#krov", "#:", "#on", "*", "/", "c"}},
      {"-m, a marker in a string is none", "x = \"// krov:off\";\nb", Language::Cpp, "m",
       {"x=;", "b"}},
      {"-m -g, a quote in a comment opens nothing", "a // it's krov:off\nb\n", Language::Cpp,
       "mg", {"a//it's krov:off", "#b"}},
      {"text has no comments", "a\n// krov:off\nb", Language::Text, "",
       {"a", "//krov:off", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings settings = SettingsFor(c.options);
    // SettingsFor has no letter for markers, so the switch is set here.
    settings.honourMarkers = true;
    ScratchFile file(c.bytes);
    UnitList sink(settings);
    TextFileReader reader;
    ASSERT_EQ(reader.open(file.path.c_str()), 0);
    EXPECT_EQ(SourceNormalizer().normalize(c.language, settings, reader, sink), kDone);
    reader.close();
    std::vector<std::string> units;
    // The line and offset are left out; the mark and the text are what these cases compare.
    for (const Unit& unit : sink.units) units.push_back((unit.marked ? "#" : "") + unit.text);
    EXPECT_EQ(units, c.units);
  }
}

// A marker is found wherever the reader's buffer ends inside it, with the
// comments skipped or (-m) kept.
TEST(NormalizerTest, MarkersAcrossTheReaderBuffer) {
  for (const char* options : {"", "m"}) {
    Settings settings = SettingsFor(options);
    settings.honourMarkers = true;
    for (const char* comment : {"// krov:off\n", "/* krov:off */\n"}) {
      // Goes through the places where the comment can be cut, from before its first byte to before
      // its final line feed.
      for (size_t at = 0; at < std::strlen(comment); ++at) {
        SCOPED_TRACE(std::string(options) + " " + comment + " split at " + std::to_string(at));
        // The filler is `at` bytes short of the buffer, so the first `at` bytes of the comment end
        // the first buffer and the rest starts the next one. Line feeds serve as filler because
        // they give empty units and cannot run into the length limit.
        std::string bytes(TextFileReader::kBufferSize - at, '\n');
        bytes += comment;
        bytes += "b\n";
        ScratchFile file(bytes);
        UnitList sink(settings);
        TextFileReader reader;
        ASSERT_EQ(reader.open(file.path.c_str()), 0);
        EXPECT_EQ(SourceNormalizer().normalize(Language::Cpp, settings, reader, sink), kDone);
        reader.close();
        ASSERT_FALSE(sink.units.empty());
        EXPECT_EQ(sink.units.back().text, "b");
        EXPECT_TRUE(sink.units.back().marked);
        // The file ends in `b` and a line feed, so `b` is two bytes before the end.
        EXPECT_EQ(sink.units.back().offset, static_cast<int64_t>(bytes.size() - 2));
      }
    }
  }
}

// A long word straddling the reader's buffer boundary still counts as one
// token, and the offsets after it stay right.
TEST(NormalizerTest, TokensAcrossTheReaderBuffer) {
  std::string bytes;
  std::vector<Unit> units;
  // Short lines of five bytes fill the buffer up to its last 1000 bytes, so the word of 3199 that
  // follows begins in the first buffer and ends in the second.
  while (bytes.size() < TextFileReader::kBufferSize - 1000) {
    units.push_back({static_cast<int32_t>(units.size() + 1), static_cast<int32_t>(bytes.size()),
                     "line"});
    bytes += "line\n";
  }
  const std::string word(3199, 'w');
  units.push_back({static_cast<int32_t>(units.size() + 1), static_cast<int32_t>(bytes.size()),
                   word});
  bytes += word + "\n";
  units.push_back({static_cast<int32_t>(units.size() + 1), static_cast<int32_t>(bytes.size()),
                   "end"});
  bytes += "end";
  ExpectUnits(bytes, Language::Text, "", units);
  // Cuts off the four bytes `\nend` and puts a `w` in front of them, which makes the word 3200
  // long. The run stops in it, so the last two units, the word and `end`, are missing from what is
  // expected; the line before it was closed by the word's first byte.
  ExpectUnits(bytes.substr(0, bytes.size() - 4) + "w\nend", Language::Text, "",
              std::vector<Unit>(units.begin(), units.end() - 2), kLongToken);
}

// Random texts full of quotes, comment starts and line breaks, small ones and
// ones longer than the reader's buffer, in every language and option set.
TEST(NormalizerTest, AgreesWithTheReferenceOnRandomText) {
  // The seed is fixed and the numbers are used through `%`, not through a standard distribution,
  // whose results may differ between libraries. The texts are therefore the same in each run, and
  // a text's number in a failure message finds it again.
  std::mt19937 random(20240611);
  // A character that is listed more than once comes up more often, which makes line feeds,
  // slashes, asterisks and quotes frequent enough to form comments and strings.
  const std::string alphabet = "aZ_9  \t\r\n\n\n//**(){}''\"\"\\;.+\xa0\xe9\x0b";
  std::vector<std::string> texts;
  for (int i = 0; i < 150; ++i) {
    std::string text;
    const size_t length = random() % 300;
    for (size_t k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    // About one text in twenty gets a binary byte at a random place, which may fall inside a
    // comment, a string or a word.
    if (random() % 20 == 0 && !text.empty()) text[random() % text.size()] = '\x01';
    texts.push_back(text);
  }
  // Long runs of words, blanks and punctuation, which line mode takes many
  // bytes at a time, and lines that end close to the length limit.
  const std::string plain = "aZq_9 \t  ;.+(-\xe9\xa0\x0b";
  for (int i = 0; i < 60; ++i) {
    std::string text;
    const size_t length = random() % 600;
    for (size_t k = 0; k < length; ++k) {
      // A line feed, a slash and a double quote come up once in a hundred bytes each, so runs
      // between them are long.
      const unsigned pick = random() % 100;
      text += pick == 0 ? '\n' : pick == 1 ? '/' : pick == 2 ? '"' : plain[pick % plain.size()];
    }
    texts.push_back(text);
  }
  for (int i = 0; i < 16; ++i) {
    std::string text;
    // Lengths from 3170 to 3209 lie on both sides of the limit. With `w` the blanks count in full,
    // so about a quarter of these lines are too long; compressed, the same lines are shorter.
    const size_t lineLength = 3170 + random() % 40;
    while (text.size() < lineLength) {
      text += random() % 3 == 0 ? std::string(1 + random() % 3, ' ') : std::string(1 + random() % 9, 'w');
    }
    // The last piece may overshoot, and cutting it off gives the exact length.
    text.resize(lineLength);
    texts.push_back(text + "\nnext line\n");
  }
  for (int i = 0; i < 2; ++i) {
    std::string text;
    // More than twice the buffer's size, so the reader has to fill its buffer at least three
    // times.
    while (text.size() < 2 * TextFileReader::kBufferSize + 5000) {
      text += alphabet[random() % alphabet.size()];
      if (random() % 500 == 0) text += std::string(random() % 100, 'q');
    }
    texts.push_back(text);
  }
  // The languages are those the reference has rules for. It treats C++, Java and C# alike, so C++
  // stands for the three. For the same reason the option sets leave out `I` and `L`, which it does
  // not know.
  const Language languages[] = {Language::Text, Language::Cpp, Language::Delphi, Language::VB};
  const char* optionSets[] = {"", "i", "w", "m", "g", "iw", "im", "ig", "wmg", "iwmg"};
  for (size_t t = 0; t < texts.size(); ++t) {
    ScratchFile file(texts[t]);
    for (Language language : languages) {
      for (const char* options : optionSets) {
        SCOPED_TRACE("text " + std::to_string(t) + " language " +
                     std::to_string(static_cast<int>(language)) + " options " + options);
        const Outcome fast = Normalize(file.path, language, options);
        const Outcome slow = Normalize(file.path, language, options, true);
        // ASSERT stops at the first difference, since one fault would otherwise repeat through the
        // many combinations of text, language and options.
        ASSERT_EQ(fast.result, slow.result);
        ASSERT_EQ(fast.units, slow.units);
      }
    }
  }
}

}  // namespace
}  // namespace krov
