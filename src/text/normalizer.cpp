#include "text/normalizer.h"

#include <atomic>
#include <deque>
#include <cstdio>
#include <cstring>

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

// Finds "krov:off" and "krov:on" (letter case ignored) in the bytes of a
// comment, fed one at a time.
class MarkerScanner {
 public:
  enum Event { kNone, kOff, kOn };

  void reset() { matched = 0; }

  Event feed(char byte) {
    static constexpr char kText[] = "krov:off";  // "krov:on" shares its first six
    const char c = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
    if (matched == 6 && c == 'n') {
      matched = 0;
      return kOn;
    }
    if (c == kText[matched]) {
      if (++matched < 8) return kNone;
      matched = 0;
      return kOff;
    }
    matched = c == 'k' ? 1 : 0;
    return kNone;
  }

 private:
  int matched = 0;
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
        markers(settings.honourMarkers),
        // Markers stand in comments, so with them comments are recognised
        // even under -m, which then keeps their text.
        keepCommentText(!settings.skipComments),
        lineStart(reader.startPosition),
        previousLineStart(reader.startPosition) {
    const bool comments = settings.skipComments || markers;
    const bool skipStrings = settings.skipStrings;
    const bool cFamily = IsCFamily(language);
    blockComments = cFamily && comments;
    lineComments = (cFamily || language == Language::Delphi) && comments;
    parenComments = language == Language::Delphi && comments;
    braceComments = language == Language::Delphi && comments;
    quoteComments = language == Language::VB && comments;
    doubleQuoteStrings = (cFamily || language == Language::VB) && skipStrings;
    singleQuoteStrings = language == Language::Delphi && skipStrings;
    buildTable(language == Language::VB || language == Language::Delphi);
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
  Current keepComment(Current opener, char closer);
  int take(Current current);
  void noteCommentByte(char byte);
  void pushUnit(int32_t lineNumber, int64_t position, const char* text, int length);
  int extendRun();
  void skipUntil(uint8_t stops);
  void skipCommentUntil(uint8_t stops);
  inline int completeToken(CharClass next);
  inline void startToken(Current current);
  int finish();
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
  const bool markers;          // --markers: krov:off and krov:on in comments
  const bool keepCommentText;  // -m
  MarkerScanner markerScanner;
  bool countingOff = false;  // for units that start after the markers handled
  // Markers met whose units may not all be handed over yet: a unit is often
  // completed only once the bytes after it (a comment among them) are read.
  // Each holds a position inside its comment and whether counting stops there.
  std::deque<std::pair<int64_t, bool>> markerChanges;
  int keptCommentError = 0;  // a unit limit met inside a comment kept as text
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
    if (keptCommentError != 0) return keptCommentError;
    if (current.cls == CharClass::Binary) return -1;
    if (current.cls == CharClass::End) return finish();
    if (const int result = take(current); result != 0) return result;
    if (tokenClass == CharClass::Word || tokenClass == CharClass::Space) {
      if (const int result = extendRun(); result != 0) return result;
    }
  }
}

// Adds one byte to the pending token, or completes that token and starts
// the next with the byte.
int Normalizer::take(Current current) {
  if (current.cls == tokenClass &&
      (current.cls == CharClass::Word || current.cls == CharClass::Space)) {
    unit[lineLength + tokenLength++] = current.byte;
    if (tokenLength == kUnitLimit) return -2;
    return 0;
  }
  if (const int result = completeToken(current.cls); result != 0) return result;
  startToken(current);
  return 0;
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
    } else if ((c == '\'' && quoteComments) || (c == '/' && lineComments && pendingIs('/'))) {
      if (keepCommentText) {
        current = keepComment(current, '\n');
        continue;
      }
      if (c == '/') {
        tokenClass = CharClass::None;
        tokenLength = 0;
      }
      return skipToLineEnd();
    } else if (c == '*' && ((blockComments && pendingIs('/')) ||
                            (parenComments && pendingIs('(')))) {
      const char closer = unit[lineLength] == '/' ? '/' : ')';
      if (keepCommentText) {
        current = keepComment(current, closer);
        continue;
      }
      tokenClass = CharClass::None;
      tokenLength = 0;
      return skipBlockComment(closer);
    } else if (c == '{' && braceComments) {
      if (keepCommentText) {
        current = keepComment(current, '}');
        continue;
      }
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

// Comments are skipped through the buffer as fast as strings, unless the
// markers are looked for: then each byte goes past the scanner.
void Normalizer::skipCommentUntil(uint8_t stops) {
  if (!markers) {
    skipUntil(stops);
    return;
  }
  const unsigned char* p = reader.unreadBegin();
  const unsigned char* const end = reader.unreadEnd();
  while (p != end && (table[*p].stops & stops) == 0) noteCommentByte(static_cast<char>(*p++));
  reader.skip(p);
}

void Normalizer::noteCommentByte(char byte) {
  const MarkerScanner::Event event = markerScanner.feed(byte);
  if (event != MarkerScanner::kNone) {
    markerChanges.emplace_back(reader.nextPosition(), event == MarkerScanner::kOff);
  }
}

// Under -m with --markers: the comment's bytes are taken as text, as any
// other bytes but for what could open a string or another comment, while
// the markers are looked for. Ends after the closer (a line comment: before
// its line feed) and returns the byte after it.
Normalizer::Current Normalizer::keepComment(Current opener, char closer) {
  markerScanner.reset();
  opener.cls = CharClass::Punctuation;
  keptCommentError = take(opener);
  bool afterAsterisk = false;
  while (keptCommentError == 0) {
    Current next = read();
    if (next.cls == CharClass::Binary || next.cls == CharClass::End) return next;
    if (closer == '\n' && next.cls == CharClass::LineBreak) return next;
    noteCommentByte(next.byte);
    const bool closes = next.byte == closer && (closer == '}' || afterAsterisk);
    afterAsterisk = next.byte == '*';
    if (next.cls == CharClass::Special) next.cls = CharClass::Punctuation;
    keptCommentError = take(next);
    if (closes && keptCommentError == 0) return read();
  }
  return {0, CharClass::End};
}

Normalizer::Current Normalizer::skipToLineEnd() {
  markerScanner.reset();
  for (;;) {
    skipCommentUntil(kStopLineEnd);
    const Current next = read();
    if (next.cls == CharClass::LineBreak || next.cls == CharClass::Binary ||
        next.cls == CharClass::End) {
      return next;
    }
    // The skip stopped at the end of the buffer: this byte is the comment's.
    if (markers) noteCommentByte(next.byte);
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
  markerScanner.reset();
  for (;;) {
    // Right after an asterisk the closing character must be looked at.
    if (!afterAsterisk) skipCommentUntil(kStopLineEnd | kStopAsterisk);
    const Current next = read();
    if (next.cls == CharClass::Binary || next.cls == CharClass::End) return next;
    if (markers) noteCommentByte(next.byte);
    if (next.cls == CharClass::LineBreak) spannedLines = true;
    if (afterAsterisk && next.byte == closer) {
      return spannedLines ? Current{'\n', CharClass::LineBreak} : Current{' ', CharClass::Space};
    }
    afterAsterisk = next.byte == '*';
  }
}

Normalizer::Current Normalizer::skipBraceComment() {
  markerScanner.reset();
  for (;;) {
    skipCommentUntil(kStopLineEnd | kStopBrace);
    const Current next = read();
    if (next.cls == CharClass::Binary || next.cls == CharClass::End) return next;
    if (markers) noteCommentByte(next.byte);
    if (next.byte == '}') return {' ', CharClass::Space};
  }
}

// A unit that starts between krov:off and krov:on stands in the file as a
// text that occurs nowhere else: no window that holds it matches, so nothing
// there starts or extends a fragment and the text on either side never
// joins into one. Empty units stay empty, as they are not counted.
void Normalizer::pushUnit(int32_t lineNumber, int64_t position, const char* text, int length) {
  while (!markerChanges.empty() && markerChanges.front().first <= position) {
    countingOff = markerChanges.front().second;
    markerChanges.pop_front();
  }
  const int32_t offset = Offset(position);
  if (!countingOff || length == 0) {
    sink.pushUnit(lineNumber, offset, text, length);
    return;
  }
  // Bytes below 9 make a file binary, so no real unit begins with one.
  static std::atomic<uint64_t> markedUnits{0};
  char stand[32];
  const int standLength =
      std::snprintf(stand, sizeof stand, "\x01%llu",
                    static_cast<unsigned long long>(++markedUnits));
  sink.pushUnit(lineNumber, offset, stand, standLength);
}

// Completes the pending token now that a byte of class `next` follows it.
int Normalizer::completeToken(CharClass next) {
  switch (tokenClass) {
    case CharClass::Word:
    case CharClass::Punctuation:
      if (wordMode) {
        pushUnit(static_cast<int32_t>(tokenLine), tokenOffset, unit, tokenLength);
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
        pushUnit(static_cast<int32_t>(tokenLine), tokenOffset, unit, lineLength);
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
      pushUnit(static_cast<int32_t>(tokenLine), tokenOffset, unit, tokenLength);
    }
    return 0;
  }
  if (tokenClass == CharClass::LineBreak) return completeToken(CharClass::End);
  // An empty file has no lines at all.
  if (reader.nextPosition() == reader.startPosition) return 0;
  if (const int result = completeToken(CharClass::LineBreak); result != 0) return result;
  pushUnit(static_cast<int32_t>(lineCount + 1), lineStart, unit, lineLength);
  return 0;
}

}  // namespace

int SourceNormalizer::normalize(Language language, const CoreSettings& settings,
                                TextFileReader& reader, BasicRingBuffer& ringBuffer) {
  Normalizer normalizer(language, settings, reader, ringBuffer);
  return normalizer.run();
}

}  // namespace krov
