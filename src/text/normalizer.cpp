#include "text/normalizer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>

#include "text/language.h"

namespace krov {
namespace {

// The classes of bytes. End to Word are the text's own; Special marks a
// punctuation byte that may open a comment or a string constant in the
// language at hand (it is punctuation wherever its rule does not apply), and
// None stands for "no pending token".
enum class CharClass : uint8_t {
  End,
  Binary,
  LineBreak,
  Space,
  Punctuation,
  Word,
  Special,
  None,
};

// Bits of ByteInfo::stops: the bytes at which a skip over a comment or a
// string constant must look closer. Line feeds and binary bytes stop every
// skip (line feeds are counted, binary bytes end the text).
constexpr uint8_t kStopLineEnd = 1;
constexpr uint8_t kStopDoubleQuote = 2;
constexpr uint8_t kStopSingleQuote = 4;
constexpr uint8_t kStopAsterisk = 8;
constexpr uint8_t kStopBrace = 16;

// One table look-up per byte gives its class, the byte as the unit shows it
// (letters folded to capitals for the case-insensitive languages) and the
// skips it stops.
struct ByteInfo {
  CharClass cls;
  char byte;
  uint8_t stops;
};

// A token and a line unit hold at most 3199 bytes; 3200 is a failure.
constexpr int kUnitLimit = 3200;

constexpr char kPunctuation[] = ",;(){}[].&*@^/-+!=\\%#$`|~<>?:\"'";

// With --ignore-imports, where the current line stands: at its start (no
// token taken yet), in the tokens that may open an import, right after a
// whole opening (the next token decides), inside an import, or in the rest
// of a line that opened with something else.
enum class ImportState : uint8_t { LineStart, Opening, Confirm, Inside, Rest };

// The index-th blank-separated word of `words`; empty past the last.
std::string_view WordOf(const char* words, int index) {
  std::string_view rest(words);
  for (;;) {
    const size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    rest.remove_prefix(start);
    const size_t end = std::min(rest.find(' '), rest.size());
    if (index-- == 0) return rest.substr(0, end);
    rest.remove_prefix(end);
  }
}

// In word mode the tokens of a possible opening wait here until the line
// shows whether they open an import. Opening words are short keywords.
constexpr int kHeldTokens = 3;
constexpr int kHeldTokenBytes = 32;

struct HeldToken {
  uint32_t line;
  int64_t offset;
  int length;
  char text[kHeldTokenBytes];
};

bool IsCFamily(Language language) {
  return language == Language::Cpp || language == Language::Java ||
         language == Language::CSharp;
}

class Normalizer {
 public:
  Normalizer(Language language, const CoreSettings& settings, TextFileReader& reader,
             BasicRingBuffer& sink)
      : reader(reader),
        sink(sink),
        // The sink's copy decides how units are emitted; the mode of reading
        // follows it so that both always agree.
        wordMode(sink.settings.ignoreLineBreaks),
        compress(settings.compressWhiteSpaces),
        lineStart(reader.startPosition),
        previousLineStart(reader.startPosition) {
    const bool skipComments = settings.skipComments;
    const bool skipStrings = settings.skipStrings;
    const bool cFamily = IsCFamily(language);
    blockComments = cFamily && skipComments;
    lineComments = (cFamily || language == Language::Delphi) && skipComments;
    parenComments = language == Language::Delphi && skipComments;
    braceComments = language == Language::Delphi && skipComments;
    quoteComments = language == Language::VB && skipComments;
    doubleQuoteStrings = (cFamily || language == Language::VB) && skipStrings;
    singleQuoteStrings = language == Language::Delphi && skipStrings;
    buildTable(language == Language::VB || language == Language::Delphi);
    if (settings.ignoreImports && importForms(language)[0].opening != nullptr) {
      imports = importForms(language);
    }
  }

  int run();

 private:
  struct Current {
    char byte;
    CharClass cls;
  };

  void buildTable(bool foldCase);
  inline Current read();
  Current applyRules(Current current);
  Current skipToLineEnd();
  Current skipString(char quote);
  Current skipBlockComment(char closer);
  Current skipBraceComment();
  int extendRun();
  void skipUntil(uint8_t stops);
  inline int completeToken(CharClass next);
  inline void startToken(Current current);
  int finish();
  bool passImport();
  void importLineBreak();
  bool insideImport();
  void startImport();
  void endImports();
  void flushHeld();
  bool sameToken(std::string_view word) const;
  bool pendingIs(char c) const {
    return tokenClass == CharClass::Punctuation && unit[lineLength] == c;
  }

  static int32_t Offset(int64_t position) {
    // Units carry the low 32 bits of the file position.
    return static_cast<int32_t>(static_cast<uint32_t>(position));
  }

  TextFileReader& reader;
  BasicRingBuffer& sink;
  const bool wordMode;
  const bool compress;
  bool blockComments = false;
  bool lineComments = false;
  bool parenComments = false;
  bool braceComments = false;
  bool quoteComments = false;
  bool doubleQuoteStrings = false;
  bool singleQuoteStrings = false;

  // Line feeds read so far, also inside comments and string constants.
  uint32_t lineCount = 0;
  int64_t lineStart;
  int64_t previousLineStart;
  // Position of the byte read last (word mode only).
  int64_t bytePosition = 0;

  CharClass tokenClass = CharClass::None;
  int tokenLength = 0;
  // Where the pending token began: word mode notes its first byte, line mode
  // notes a line feed's line and line start before the next byte moves them.
  uint32_t tokenLine = 0;
  int64_t tokenOffset = 0;
  // Word, Punctuation, or LineBreak for the start of a line.
  CharClass previousTaken = CharClass::LineBreak;
  int lineLength = 0;

  // --ignore-imports: null when off or the language has no import forms.
  const ImportForm* imports = nullptr;
  ImportState importState = ImportState::LineStart;
  const ImportForm* importForm = nullptr;  // the whole opening seen
  uint32_t importCandidates = 0;           // forms whose opening still matches
  int openingTokens = 0;
  int importDepth = 0;  // brackets open inside the import
  int importMark = 0;   // line mode: where the import's first token stands
  int heldCount = 0;
  HeldToken held[kHeldTokens];

  ByteInfo table[256];
  // The line unit, followed by the pending token: a token is built where it
  // will stand in the line, so taking it only moves lineLength. In word mode
  // lineLength stays 0 and the token is the unit. A line below the limit plus
  // a token below the limit always fit.
  char unit[2 * kUnitLimit];
};

void Normalizer::buildTable(bool foldCase) {
  for (int c = 0; c < 256; ++c) {
    ByteInfo& info = table[c];
    if (c <= 8) {
      info.cls = CharClass::Binary;
    } else if (c == '\n') {
      info.cls = CharClass::LineBreak;
    } else if (c <= ' ') {
      info.cls = CharClass::Space;
    } else if (c == 160 || (c < 128 && std::strchr(kPunctuation, c) != nullptr)) {
      info.cls = CharClass::Punctuation;
    } else {
      info.cls = CharClass::Word;
    }
    const int shown = foldCase && c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    info.byte = static_cast<char>(static_cast<unsigned char>(shown));
    info.stops = info.cls == CharClass::Binary || info.cls == CharClass::LineBreak ? kStopLineEnd : 0;
  }
  table[static_cast<int>('"')].stops = kStopDoubleQuote;
  table[static_cast<int>('\'')].stops = kStopSingleQuote;
  table[static_cast<int>('*')].stops = kStopAsterisk;
  table[static_cast<int>('}')].stops = kStopBrace;
  if (doubleQuoteStrings) table[static_cast<int>('"')].cls = CharClass::Special;
  if (singleQuoteStrings || quoteComments) table[static_cast<int>('\'')].cls = CharClass::Special;
  if (lineComments || blockComments) table[static_cast<int>('/')].cls = CharClass::Special;
  if (blockComments || parenComments) table[static_cast<int>('*')].cls = CharClass::Special;
  if (braceComments) table[static_cast<int>('{')].cls = CharClass::Special;
}

Normalizer::Current Normalizer::read() {
  if (wordMode) bytePosition = reader.nextPosition();
  const int c = reader.nextByte();
  if (c < 0) return {0, CharClass::End};
  const ByteInfo info = table[c];
  if (info.cls == CharClass::LineBreak) {
    ++lineCount;
    previousLineStart = lineStart;
    lineStart = reader.nextPosition();
  }
  return {info.byte, info.cls};
}

int Normalizer::run() {
  for (;;) {
    Current current = read();
    if (current.cls == CharClass::Special) current = applyRules(current);
    if (current.cls == CharClass::Binary) return -1;
    if (current.cls == CharClass::End) return finish();
    if (current.cls == tokenClass &&
        (current.cls == CharClass::Word || current.cls == CharClass::Space)) {
      unit[lineLength + tokenLength++] = current.byte;
      if (tokenLength == kUnitLimit) return -2;
    } else {
      if (const int result = completeToken(current.cls); result != 0) return result;
      startToken(current);
    }
    if (tokenClass == CharClass::Word || tokenClass == CharClass::Space) {
      if (const int result = extendRun(); result != 0) return result;
    }
  }
}

// Takes the rest of a run of word or space bytes straight from the reader's
// buffer. Such bytes are never line feeds and need no position of their own,
// so nothing else has to happen per byte.
int Normalizer::extendRun() {
  const unsigned char* p = reader.unreadBegin();
  const unsigned char* const end = reader.unreadEnd();
  char* const tokenStart = unit + lineLength;
  char* out = tokenStart + tokenLength;
  char* const outEnd = tokenStart + kUnitLimit;
  const CharClass cls = tokenClass;
  while (p != end && out != outEnd) {
    const ByteInfo info = table[*p];
    if (info.cls != cls) break;
    *out++ = info.byte;
    ++p;
  }
  reader.skip(p);
  tokenLength = static_cast<int>(out - tokenStart);
  return tokenLength == kUnitLimit ? -2 : 0;
}

Normalizer::Current Normalizer::applyRules(Current current) {
  while (current.cls == CharClass::Special) {
    const char c = current.byte;
    if ((c == '"' && doubleQuoteStrings) || (c == '\'' && singleQuoteStrings)) {
      // The byte after a closing quote may itself open something.
      current = skipString(c);
    } else if (c == '\'' && quoteComments) {
      return skipToLineEnd();
    } else if (c == '/' && lineComments && pendingIs('/')) {
      tokenClass = CharClass::None;
      tokenLength = 0;
      return skipToLineEnd();
    } else if (c == '*' && ((blockComments && pendingIs('/')) ||
                            (parenComments && pendingIs('(')))) {
      const char closer = unit[lineLength] == '/' ? '/' : ')';
      tokenClass = CharClass::None;
      tokenLength = 0;
      return skipBlockComment(closer);
    } else if (c == '{' && braceComments) {
      return skipBraceComment();
    } else {
      current.cls = CharClass::Punctuation;
    }
  }
  return current;
}

// Passes over the bytes of the buffer that stop none of the given skips; the
// byte that stops it is then read as usual, so line feeds are counted in one
// place only.
void Normalizer::skipUntil(uint8_t stops) {
  const unsigned char* p = reader.unreadBegin();
  const unsigned char* const end = reader.unreadEnd();
  while (p != end && (table[*p].stops & stops) == 0) ++p;
  reader.skip(p);
}

Normalizer::Current Normalizer::skipToLineEnd() {
  for (;;) {
    skipUntil(kStopLineEnd);
    const Current next = read();
    if (next.cls == CharClass::LineBreak || next.cls == CharClass::Binary ||
        next.cls == CharClass::End) {
      return next;
    }
  }
}

// No escape character is recognised: a constant ends at the first quote of
// its kind, or at the end of its line.
Normalizer::Current Normalizer::skipString(char quote) {
  const uint8_t stops = kStopLineEnd | (quote == '"' ? kStopDoubleQuote : kStopSingleQuote);
  for (;;) {
    skipUntil(stops);
    const Current next = read();
    if (next.cls == CharClass::LineBreak || next.cls == CharClass::Binary ||
        next.cls == CharClass::End) {
      return next;
    }
    if (next.byte == quote) return read();
  }
}

// The asterisk that opened the comment cannot close it, so "/*/" stays open.
// A closed comment leaves a line feed behind when it spanned lines, so that
// the text before it and after it stay on separate units.
Normalizer::Current Normalizer::skipBlockComment(char closer) {
  bool afterAsterisk = false;
  bool spannedLines = false;
  for (;;) {
    // Right after an asterisk the closing character must be looked at.
    if (!afterAsterisk) skipUntil(kStopLineEnd | kStopAsterisk);
    const Current next = read();
    if (next.cls == CharClass::Binary || next.cls == CharClass::End) return next;
    if (next.cls == CharClass::LineBreak) spannedLines = true;
    if (afterAsterisk && next.byte == closer) {
      return spannedLines ? Current{'\n', CharClass::LineBreak} : Current{' ', CharClass::Space};
    }
    afterAsterisk = next.byte == '*';
  }
}

Normalizer::Current Normalizer::skipBraceComment() {
  for (;;) {
    skipUntil(kStopLineEnd | kStopBrace);
    const Current next = read();
    if (next.cls == CharClass::Binary || next.cls == CharClass::End) return next;
    if (next.byte == '}') return {' ', CharClass::Space};
  }
}

// Completes the pending token now that a byte of class `next` follows it.
int Normalizer::completeToken(CharClass next) {
  if (imports != nullptr && !passImport()) return 0;
  switch (tokenClass) {
    case CharClass::Word:
    case CharClass::Punctuation:
      if (wordMode) {
        sink.pushUnit(static_cast<int32_t>(tokenLine), Offset(tokenOffset), unit, tokenLength);
      } else {
        if (lineLength + tokenLength >= kUnitLimit) return -4;
        lineLength += tokenLength;
      }
      previousTaken = tokenClass;
      break;
    case CharClass::Space:
      if (wordMode) break;
      if (compress) {
        // A blank survives only between two words.
        if (previousTaken == CharClass::Word && next == CharClass::Word) {
          if (lineLength + 1 >= kUnitLimit) return -3;
          unit[lineLength++] = ' ';
        }
      } else {
        if (lineLength + tokenLength >= kUnitLimit) return -4;
        lineLength += tokenLength;
      }
      break;
    case CharClass::LineBreak:
      if (!wordMode) {
        sink.pushUnit(static_cast<int32_t>(tokenLine), Offset(tokenOffset), unit, lineLength);
        lineLength = 0;
      }
      previousTaken = CharClass::LineBreak;
      break;
    default:
      break;
  }
  return 0;
}

void Normalizer::startToken(Current current) {
  tokenClass = current.cls;
  unit[lineLength] = current.byte;
  tokenLength = 1;
  if (current.cls == CharClass::LineBreak) {
    // The unit this line feed ends is handed over only after the next byte
    // was read, which may be a line feed that moves both values on.
    tokenLine = lineCount;
    tokenOffset = previousLineStart;
  } else {
    tokenLine = lineCount + 1;
    tokenOffset = bytePosition;
  }
}

int Normalizer::finish() {
  if (wordMode) {
    if (tokenClass == CharClass::Word || tokenClass == CharClass::Punctuation) {
      completeToken(CharClass::End);
    }
    endImports();
    return 0;
  }
  if (tokenClass == CharClass::LineBreak) return completeToken(CharClass::End);
  // An empty file has no lines at all.
  if (reader.nextPosition() == reader.startPosition) return 0;
  if (const int result = completeToken(CharClass::LineBreak); result != 0) return result;
  endImports();
  sink.pushUnit(static_cast<int32_t>(lineCount + 1), Offset(lineStart), unit, lineLength);
  return 0;
}

// Decides what becomes of the pending token with --ignore-imports: false when
// it belongs to an import (or waits to show whether it opens one) and must
// not be taken. Line breaks are always taken: a line of an import is handed
// over empty, like a line that held only a comment.
bool Normalizer::passImport() {
  switch (tokenClass) {
    case CharClass::LineBreak:
      importLineBreak();
      return true;
    case CharClass::Space:
      return importState != ImportState::Inside;
    case CharClass::Word:
    case CharClass::Punctuation:
      break;
    default:
      return true;
  }
  switch (importState) {
    case ImportState::Rest:
      return true;
    case ImportState::LineStart:
      importMark = lineLength;
      openingTokens = 0;
      importCandidates = ~uint32_t{0};
      heldCount = 0;
      [[fallthrough]];
    case ImportState::Opening: {
      uint32_t still = 0;
      const ImportForm* whole = nullptr;
      for (int i = 0; imports[i].opening != nullptr; ++i) {
        const uint32_t bit = uint32_t{1} << i;
        if ((importCandidates & bit) == 0) continue;
        if (!sameToken(WordOf(imports[i].opening, openingTokens))) continue;
        still |= bit;
        if (WordOf(imports[i].opening, openingTokens + 1).empty()) whole = &imports[i];
      }
      if (still == 0) {
        flushHeld();
        importState = ImportState::Rest;
        return true;
      }
      importCandidates = still;
      ++openingTokens;
      importState = whole != nullptr ? ImportState::Confirm : ImportState::Opening;
      if (whole != nullptr) importForm = whole;
      if (!wordMode) return true;  // cut from the line if it opens an import
      assert(heldCount < kHeldTokens && tokenLength <= kHeldTokenBytes);
      HeldToken& token = held[heldCount++];
      token.line = tokenLine;
      token.offset = tokenOffset;
      token.length = tokenLength;
      std::memcpy(token.text, unit, static_cast<size_t>(tokenLength));
      return false;
    }
    case ImportState::Confirm:
      for (int i = 0; !WordOf(importForm->notBefore, i).empty(); ++i) {
        if (sameToken(WordOf(importForm->notBefore, i))) {
          flushHeld();
          importState = ImportState::Rest;
          return true;
        }
      }
      startImport();
      return insideImport();
    case ImportState::Inside:
      return insideImport();
  }
  return true;
}

// The opening is whole and what follows does not deny it: what was kept of
// the line since the opening's first token goes, the pending token moving
// down with it.
void Normalizer::startImport() {
  if (!wordMode) {
    std::memmove(unit + importMark, unit + lineLength, static_cast<size_t>(tokenLength));
    lineLength = importMark;
  }
  heldCount = 0;
  importDepth = 0;
  importState = ImportState::Inside;
  // Whatever follows the import on its line starts as a line does.
  previousTaken = CharClass::LineBreak;
}

bool Normalizer::insideImport() {
  const char c = tokenLength == 1 ? unit[lineLength] : 0;
  if (c == '{' && importForm->end == ImportEnd::BeforeBrace) {
    importState = ImportState::Rest;
    return true;
  }
  if (c == '(' || c == '[' || c == '{') {
    ++importDepth;
  } else if (c == ')' || c == ']' || c == '}') {
    --importDepth;
  } else if (c == ';' && (importDepth <= 0 || importForm->end == ImportEnd::Semicolon)) {
    importState = ImportState::Rest;
  }
  return false;
}

void Normalizer::importLineBreak() {
  switch (importState) {
    case ImportState::Confirm:
      // An opening alone on its line ("uses", then the units below).
      startImport();
      [[fallthrough]];
    case ImportState::Inside:
      if (importForm->end == ImportEnd::Semicolon || importDepth > 0) return;
      break;
    case ImportState::Opening:
      flushHeld();
      break;
    default:
      break;
  }
  importState = ImportState::LineStart;
}

// The end of the text: an opening that was whole is an import; a part of
// one is ordinary text.
void Normalizer::endImports() {
  if (imports == nullptr) return;
  if (importState == ImportState::Confirm) startImport();
  if (importState == ImportState::Opening) flushHeld();
}

void Normalizer::flushHeld() {
  for (int i = 0; i < heldCount; ++i) {
    const HeldToken& token = held[i];
    sink.pushUnit(static_cast<int32_t>(token.line), Offset(token.offset), token.text, token.length);
  }
  heldCount = 0;
}

bool Normalizer::sameToken(std::string_view word) const {
  if (word.size() != static_cast<size_t>(tokenLength)) return false;
  const char* text = unit + lineLength;
  for (size_t i = 0; i < word.size(); ++i) {
    if (table[static_cast<unsigned char>(word[i])].byte != text[i]) return false;
  }
  return true;
}

}  // namespace

int SourceNormalizer::normalize(Language language, const CoreSettings& settings,
                                TextFileReader& reader, BasicRingBuffer& ringBuffer) {
  Normalizer normalizer(language, settings, reader, ringBuffer);
  return normalizer.run();
}

}  // namespace krov
