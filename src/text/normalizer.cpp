// How the normaliser works.
//
// A file is read once, from the reader's buffer, through four stages:
//
//   1. Classes. One look-up per byte in a table built for the row and the
//      settings gives its class (word, blank, punctuation, line break,
//      binary), the byte as units show it (a-z as capitals where the row
//      folds case) and the skips it stops. A byte that may open a comment or
//      a constant in this row is Special.
//   2. Rules. A Special byte goes to applyRules, which tries the row's forms
//      in a fixed order (line-start blocks, constants, raw and long-bracket
//      constants, line comments, block comments) and passes over what one
//      opens; the skip leaves a blank or a line break behind, or the byte
//      after a constant. A two-byte opener ("//", "/*") finds its first byte
//      as the pending punctuation token and drops it.
//   3. Tokens. A run of word bytes or of blanks is one token; each
//      punctuation byte and line break is a token of its own. The pending
//      token is built in `unit` right behind the line so far, so taking it
//      in line mode only moves lineLength.
//   4. Units. completeToken takes the pending token once the next byte shows
//      it complete: word mode hands each word and punctuation token over as
//      a unit; line mode appends it to the line (a blank only between two
//      words when compressing) and hands the line over at its line break.
//      On the way maskWord masks words (--ignore-identifiers,
//      --ignore-literals), the ImportFilter holds back imports
//      (--ignore-imports) and the MarkerTrack marks the units between
//      krov:off and krov:on (--markers).
//
// The state is the pending token (its class, length and start), the line
// unit (its length and where it began), the class of the last token taken
// (for compressing blanks) and the line count. A text ends Done, or at its
// first binary byte or over-long token or line (NormalizeResult).
//
// Fast paths. Most bytes never go round the main loop one at a time: runs of
// word or blank bytes are copied straight from the reader's buffer
// (extendRun); in line mode with nothing masked or held back, stretches of
// words, blanks and punctuation go into the line up to the next byte that
// needs the rules (extendLine), 16 bytes at a time where the processor allows
// (extendLineBlocks: classed, compressed and packed in a few vector steps);
// and comments and constants are passed over up to the next byte a closer
// needs (skipUntil, by stop bits). Each fast path leaves exactly the state
// the byte loop would have left: a build with KROV_NO_BYTE_BLOCKS keeps only
// the byte loops, and the tests hold both to a plain reference.
//
// With -m (comments kept as text) the markers are found by a first pass that
// skips comments (FindMarkers); the real pass then reads the text again.
#include "text/normalizer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "text/byte_blocks.h"
#include "text/import_filter.h"
#include "text/language.h"
#include "text/marker_scanner.h"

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

// ByteInfo::stops: the bytes at which a skip over a comment or a string
// constant must look closer, one bit per byte that some form of the
// language needs (a quote, the backslash, a closer's first byte, ...).
// Line feeds and binary bytes stop every skip (line feeds are counted,
// binary bytes end the text).
constexpr uint16_t kStopLineEnd = 1;

// One table look-up per byte gives its class, the byte as the unit shows it
// (letters folded to capitals for the case-insensitive languages) and the
// skips it stops.
struct ByteInfo {
  CharClass cls;
  char byte;
  uint16_t stops;
};

// A token and a line unit hold at most 3199 bytes; 3200 is a failure.
constexpr int kUnitLimit = 3200;

constexpr NormalizeResult kDone = NormalizeResult::Done;

constexpr char kPunctuation[] = ",;(){}[].&*@^/-+!=\\%#$`|~<>?:\"'";

bool SameIgnoringCase(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

// Whether the `length` bytes at `word` are one of the comma-separated items
// of `list`, letter case aside.
bool ListHas(const char* list, const char* word, int length) {
  if (length <= 0) return false;
  const char* item = list;
  for (;;) {
    const char* end = std::strchr(item, ',');
    const size_t itemLength = end == nullptr ? std::strlen(item) : static_cast<size_t>(end - item);
    if (itemLength == static_cast<size_t>(length) && SameIgnoringCase(item, word, itemLength)) {
      return true;
    }
    if (end == nullptr) return false;
    item = end + 1;
  }
}

// What a masked word becomes (--ignore-identifiers, --ignore-literals): one
// byte of a word's class, so blanks around it survive as around any word.
constexpr char kIdentifierMark = '_';
constexpr char kLiteralMark = '0';

int Length(const char* text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }

// Takes the units of a pass that only looks for the markers.
class NoUnits final : public BasicRingBuffer {
 public:
  using BasicRingBuffer::BasicRingBuffer;
  void pushUnit(int32_t, int64_t, const char*, int32_t) override {}
};

class Normalizer {
 public:
  Normalizer(const LanguageRow& row, const CoreSettings& settings, TextFileReader& reader,
             BasicRingBuffer& sink, MarkerTrack track = {})
      : row(row),
        reader(reader),
        sink(sink),
        // The sink's copy decides how units are emitted; the mode of reading
        // follows it so that both always agree.
        wordMode(sink.settings.ignoreLineBreaks),
        compress(settings.compressWhiteSpaces),
        skipComments(settings.skipComments),
        skipStrings(settings.skipStrings),
        // Looked up only for masking: the first look-up splits the lists.
        keywords(settings.ignoreIdentifiers || settings.ignoreLiterals
                     ? languageKeywords(row.value)
                     : nullptr),
        maskIdentifiers(settings.ignoreIdentifiers && keywords != nullptr),
        maskLiterals(settings.ignoreLiterals && keywords != nullptr),
        masking(maskIdentifiers || maskLiterals),
        sigils(row.variableSigils),
        trackSigils(maskIdentifiers && !sigils.empty()),
        markers(settings.honourMarkers && settings.skipComments),
        markerTrack(std::move(track)),
        markerScanner(&markerTrack),
        filterImports(settings.ignoreImports && row.imports[0].opening != nullptr),
        imports(row.imports, row.foldCase, wordMode),
        lineStart(reader.startPosition),
        unitOffset(reader.startPosition) {
    for (int i = 0; i < 3; ++i) {
      lineOpenLength[i] = Length(row.lineComments[i].open);
      blockOpenLength[i] = Length(row.blockComments[i].open);
    }
    buildTable();
    plainLines = !wordMode && !filterImports && !maskIdentifiers && !maskLiterals;
#if defined(KROV_BYTE_BLOCKS)
    byteBlocks = plainLines && HasByteBlocks();
    // Blocks show a byte as the table does only where it shows it as itself
    // or, for the rows that fold letters, a-z as capitals; a table that
    // showed some byte otherwise would keep the byte loop.
    foldBlocks = table[static_cast<unsigned char>('a')].byte == 'A';
    for (int c = 0; c < 256 && byteBlocks; ++c) {
      const CharClass cls = table[c].cls;
      const auto byte = static_cast<unsigned char>(c);
      if (cls == CharClass::Word) wordBytes.add(byte);
      if (cls == CharClass::Space) spaceBytes.add(byte);
      if (cls == CharClass::Word || cls == CharClass::Space || cls == CharClass::Punctuation) {
        plainBytes.add(byte);
        const int shown = foldBlocks && c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        byteBlocks = static_cast<unsigned char>(table[c].byte) == shown;
      }
    }
#endif
  }

  NormalizeResult run();

  // Every marker met from now on goes to `log` instead of being applied.
  void logMarkers(MarkerTrack* log) { markerScanner.noteTo(log); }
  void findOwnNames(std::unordered_set<std::string>* found) { ownNamesFound = found; }
  void keepNamesNotIn(const std::unordered_set<std::string>* own) { ownNames = own; }

 private:
  struct Current {
    char byte;
    CharClass cls;
  };

  void buildTable();
  uint16_t stopBit(unsigned char c);
  inline Current read();
  Current applyRules(Current current);
  bool tryString(const StringForm& form, Current* result);
  bool tryHashRaw(Current* result);
  bool looksLikeCharacter();
  bool rawPrefixPending() const;
  void dropStringPrefix();
  bool atWordStart() const;
  bool atLineStart() const { return reader.nextPosition() - 1 == lineStart; }
  bool peekIs(int ahead, const char* text);
  int longBracketAt(int ahead);
  void consume(int count);
  Current skipToLineEnd();
  Current skipString(char quote, bool escapes, bool multiLine, int quotes, int hashes);
  Current skipBlockComment(const BlockCommentForm& form);
  Current skipLongBracket(int level, bool comment);
  bool opensLineBlock();
  bool closesLineBlock();
  Current skipLineBlock();
  NormalizeResult extendRun();
  NormalizeResult extendLine();
  inline void putLine(const unsigned char* p, CharClass cls, int line, int length,
                      CharClass previous, bool started);
#if defined(KROV_BYTE_BLOCKS)
  void extendLineBlocks();
#endif
  inline void maskToken();
  inline void maskWord();
  void skipUntil(uint16_t stops);
  void skipCommentUntil(uint16_t stops);
  void pushUnit(int32_t lineNumber, int64_t position, const char* text, int length);
  inline NormalizeResult completeToken(CharClass next);
  inline void startToken(Current current);
  NormalizeResult finish();
  bool passImport();
  // Out of line: most tokens need none of it.
  [[gnu::noinline]] bool importStep(ImportFilter::Token token);
  void applyImportStep(const ImportFilter::Step& step);
  bool pendingIs(char c) const {
    return tokenClass == CharClass::Punctuation && unit[lineLength] == c;
  }
  void dropPending() {
    tokenClass = CharClass::None;
    tokenLength = 0;
  }


  const LanguageRow& row;
  TextFileReader& reader;
  BasicRingBuffer& sink;
  const bool wordMode;
  const bool compress;
  const bool skipComments;
  const bool skipStrings;
  const KeywordSet* const keywords;
  const bool maskIdentifiers;
  const bool maskLiterals;
  const bool masking;  // either of the two
  // The row's variable sigils, and the last word or punctuation token taken
  // when it was one of them (0 otherwise; blanks between do not count): the
  // word after it names a variable.
  const std::string_view sigils;
  const bool trackSigils;
  char sigilBefore = 0;
  // Class work: a name after a member access (. :: ->) that the file never
  // writes on its own, nor after this. or self., is not the file's own but
  // a library's (in.nextInt(), s.charAt(i), a.length, Math.max): renaming
  // cannot change it, so it stays. A first pass collects the file's own
  // names into `ownNamesFound`; the pass that makes units keeps the names
  // not in `ownNames`.
  std::unordered_set<std::string>* ownNamesFound = nullptr;
  const std::unordered_set<std::string>* ownNames = nullptr;
  char punctuationBefore[2] = {0, 0};  // the last two punctuation characters since a word
  bool selfBefore = false;    // the last word was this or self
  bool memberBefore = false;  // the last token ended a member access
  bool memberOfSelf = false;  // ... right after this or self
  // Line mode with no tokens masked or held back: a line's words, blanks and
  // punctuation need nothing but the unit (extendLine).
  bool plainLines = false;
  // A constant was just passed over (--ignore-literals): its mark is the
  // next token, placed where the constant began.
  bool literalPassed = false;
  uint32_t literalLine = 0;
  int64_t literalOffset = 0;
  // --markers: krov:off and krov:on in the comments that are skipped. With
  // -m the track holds the markers a pass that skips comments found before.
  const bool markers;
  MarkerTrack markerTrack;
  MarkerScanner markerScanner;
  // --ignore-imports, for a row with import forms.
  const bool filterImports;
  ImportFilter imports;
  // The lengths of the row's comment openers (0: no such form).
  int lineOpenLength[3];
  int blockOpenLength[3];

  // Line feeds read so far, also inside comments and string constants.
  uint32_t lineCount = 0;
  int64_t lineStart;
  // Line mode: the line and line start where the current line unit began,
  // set when the line break before it is read. A comment over lines ends
  // in a line break of its own, and the unit before it keeps these rather
  // than the last line the comment reached.
  uint32_t unitLine = 1;
  int64_t unitOffset;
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
#if defined(KROV_BYTE_BLOCKS)
  // The classes of extendLine's bytes as sets, for 16 bytes at a time:
  // `plain` holds words, blanks and punctuation.
  ByteSet plainBytes, wordBytes, spaceBytes;
  bool byteBlocks = false;
  bool foldBlocks = false;  // letters a-z are shown as capitals
#endif
  // The stop bit of each byte that some skip needs; 0 for the others.
  uint16_t stopBits[256] = {};
  uint16_t nextStopBit = 2;
  // The line unit, followed by the pending token: a token is built where it
  // will stand in the line, so taking it only moves lineLength. In word mode
  // lineLength stays 0 and the token is the unit. A line below the limit plus
  // a token below the limit always fit.
  char unit[2 * kUnitLimit];
};

uint16_t Normalizer::stopBit(unsigned char c) {
  if (stopBits[c] == 0 && nextStopBit != 0) {
    stopBits[c] = nextStopBit;
    table[c].stops |= nextStopBit;
    nextStopBit = static_cast<uint16_t>(nextStopBit << 1);
  }
  // Should the bits ever run out, a skip stops at every line end instead.
  return stopBits[c] != 0 ? stopBits[c] : kStopLineEnd;
}

// The classes of the 256 bytes before any language's rules, worked out once.
struct BaseClasses {
  CharClass cls[256];
  BaseClasses() {
    for (int c = 0; c < 256; ++c) {
      if (c <= 8) {
        cls[c] = CharClass::Binary;
      } else if (c == '\n') {
        cls[c] = CharClass::LineBreak;
      } else if (c <= ' ') {
        cls[c] = CharClass::Space;
      } else if (c == 160 || (c < 128 && std::strchr(kPunctuation, c) != nullptr)) {
        cls[c] = CharClass::Punctuation;
      } else {
        cls[c] = CharClass::Word;
      }
    }
  }
};

void Normalizer::buildTable() {
  static const BaseClasses base;
  for (int c = 0; c < 256; ++c) {
    ByteInfo& info = table[c];
    info.cls = base.cls[c];
    const int shown = row.foldCase && c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    info.byte = static_cast<char>(static_cast<unsigned char>(shown));
    info.stops = info.cls == CharClass::Binary || info.cls == CharClass::LineBreak ? kStopLineEnd : 0;
  }
  const auto special = [this](char c) {
    table[static_cast<unsigned char>(c)].cls = CharClass::Special;
  };
  // Constants that --ignore-literals turns into one mark: character
  // constants kept as code, and the string constants that -g keeps.
  if (maskLiterals && row.characterQuote != 0) {
    special(row.characterQuote);
    stopBit(static_cast<unsigned char>(row.characterQuote));
    stopBit('\\');
  }
  if (skipStrings || maskLiterals) {
    for (const StringForm& form : row.strings) {
      if (form.quote == 0) continue;
      special(form.quote);
      stopBit(static_cast<unsigned char>(form.quote));
      if (form.backslash) stopBit('\\');
    }
  }
  if (skipStrings) {
    if (row.hashRaw) special('#');
    if (row.longBrackets) {
      special('[');
      stopBit(']');
    }
  }
  if (skipComments) {
    for (const LineCommentForm& form : row.lineComments) {
      const int length = Length(form.open);
      if (length > 0) special(form.open[length - 1]);
    }
    for (const BlockCommentForm& form : row.blockComments) {
      const int length = Length(form.open);
      if (length == 0) continue;
      special(form.open[length - 1]);
      stopBit(static_cast<unsigned char>(form.close[0]));
      if (form.nests) stopBit(static_cast<unsigned char>(form.open[0]));
    }
    if (row.longBrackets) stopBit(']');
    if (row.special != SpecialForm::None) special('=');
  }
}

Normalizer::Current Normalizer::read() {
  if (wordMode) bytePosition = reader.nextPosition();
  const int c = reader.nextByte();
  if (c < 0) return {0, CharClass::End};
  const ByteInfo info = table[c];
  if (info.cls == CharClass::LineBreak) {
    ++lineCount;
    lineStart = reader.nextPosition();
  }
  return {info.byte, info.cls};
}

NormalizeResult Normalizer::run() {
  for (;;) {
    Current current = read();
    if (current.cls == CharClass::Special) current = applyRules(current);
    if (literalPassed) {
      literalPassed = false;
      if (const NormalizeResult result = completeToken(CharClass::Word); result != kDone) {
        return result;
      }
      startToken({kLiteralMark, CharClass::Word});
      tokenLine = literalLine;
      tokenOffset = literalOffset;
    }
    if (current.cls == CharClass::Binary) return NormalizeResult::BinaryByte;
    if (current.cls == CharClass::End) return finish();
    if (current.cls == tokenClass &&
        (current.cls == CharClass::Word || current.cls == CharClass::Space)) {
      unit[lineLength + tokenLength++] = current.byte;
      if (tokenLength == kUnitLimit) return NormalizeResult::LongToken;
    } else {
      if (const NormalizeResult result = completeToken(current.cls); result != kDone) {
        return result;
      }
      startToken(current);
    }
    if (plainLines && tokenClass != CharClass::LineBreak) {
      if (const NormalizeResult result = extendLine(); result != kDone) {
        return result;
      }
    } else if (tokenClass == CharClass::Word || tokenClass == CharClass::Space) {
      if (const NormalizeResult result = extendRun(); result != kDone) {
        return result;
      }
    }
  }
}

// Puts extendLine's working copy of the state back: the bytes up to p are
// taken, and a token was started among them when `started`.
void Normalizer::putLine(const unsigned char* p, CharClass cls, int line, int length,
                         CharClass previous, bool started) {
  reader.skip(p);
  lineLength = line;
  tokenLength = length;
  tokenClass = cls;
  previousTaken = previous;
  if (started) {
    tokenLine = lineCount + 1;
    tokenOffset = bytePosition;
  }
}

// Line mode spends most of its bytes on runs of words, blanks and
// punctuation; this takes them straight from the reader's buffer, each byte
// exactly as run() and completeToken() would (the same unit, the same
// limits), until a byte that needs more: a line feed, a possible comment or
// constant opener, a binary byte, or the buffer's end.
NormalizeResult Normalizer::extendLine() {
#if defined(KROV_BYTE_BLOCKS)
  if (byteBlocks) extendLineBlocks();
#endif
  const unsigned char* p = reader.unreadBegin();
  const unsigned char* const end = reader.unreadEnd();
  CharClass cls = tokenClass;
  assert(cls == CharClass::Word || cls == CharClass::Space || cls == CharClass::Punctuation);
  int line = lineLength;
  int length = tokenLength;
  CharClass previous = previousTaken;
  bool started = false;
  NormalizeResult result = NormalizeResult::Done;
  while (p != end) {
    const ByteInfo info = table[*p];
    if (info.cls == cls && cls != CharClass::Punctuation) {
      ++p;
      unit[line + length++] = info.byte;
      if (length == kUnitLimit) {
        result = NormalizeResult::LongToken;
        break;
      }
      continue;
    }
    if (info.cls != CharClass::Word && info.cls != CharClass::Space &&
        info.cls != CharClass::Punctuation) {
      break;
    }
    ++p;
    if (cls != CharClass::Space || !compress) {
      if (line + length >= kUnitLimit) {
        result = NormalizeResult::LongLineAtToken;
        break;
      }
      line += length;
      if (cls != CharClass::Space) previous = cls;
    } else if (previous == CharClass::Word && info.cls == CharClass::Word) {
      // A blank survives only between two words.
      if (line + 1 >= kUnitLimit) {
        result = NormalizeResult::LongLineAtBlank;
        break;
      }
      unit[line++] = ' ';
    }
    cls = info.cls;
    unit[line] = info.byte;
    length = 1;
    started = true;
  }
  putLine(p, cls, line, length, previous, started);
  return result;
}

#if defined(KROV_BYTE_BLOCKS)
// extendLine 16 bytes at a time, for as long as whole blocks are left and no
// limit is within reach: a block's words, blanks and punctuation up to the
// first other byte are classed at once, the bytes the line keeps are packed
// into it in one step, and the state after the block is read off the masks.
// extendLine then goes on from where this stopped, so what it leaves is
// exactly what extendLine's own loop would have left there.
KROV_BLOCK_TARGET void Normalizer::extendLineBlocks() {
  const unsigned char* p = reader.unreadBegin();
  const unsigned char* const end = reader.unreadEnd();
  CharClass cls = tokenClass;
  int line = lineLength;
  int length = tokenLength;
  CharClass previous = previousTaken;
  bool started = false;
  // 16 bytes and a kept blank cannot reach a limit from below this.
  while (end - p >= 16 && line + length + 17 < kUnitLimit) {
    const ByteBlock block = LoadBlock(p);
    const uint32_t plain = MaskOf(InSet(block, plainBytes));
    const int n = __builtin_ctz(~plain);  // 16 when all are plain
    if (n == 0) break;
    const uint32_t span = (1u << n) - 1;
    const __m128i spaceVector = InSet(block, spaceBytes);
    const uint32_t words = MaskOf(InSet(block, wordBytes)) & span;
    const uint32_t spaces = MaskOf(spaceVector) & span;
    const uint32_t marks = span & ~words & ~spaces;
    __m128i shown = block.bytes;
    if (foldBlocks) {
      const __m128i fromA = _mm_sub_epi8(shown, _mm_set1_epi8('a'));
      const __m128i lower = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(25)), fromA);
      shown = _mm_sub_epi8(shown, _mm_and_si128(lower, _mm_set1_epi8('a' - 'A')));
    }
    char* out = unit + line;
    uint32_t kept = span;
    if (compress) {
      // A blank run survives as one blank, only between two words; the
      // blank taken is the run's last byte, shown as ' '.
      const CharClass before = cls == CharClass::Space ? previous : cls;
      if (cls == CharClass::Space) {
        if (before == CharClass::Word && (words & 1) != 0) *out++ = ' ';
      } else {
        out += length;
      }
      const uint32_t afterWord = (words << 1) | (before == CharClass::Word ? 1u : 0u);
      const uint32_t runsAfterWord = spaces & ~(spaces << 1) & afterWord;
      const uint32_t pastRuns = (spaces + runsAfterWord) & ~spaces;
      kept = words | marks | ((pastRuns & words) >> 1);
      shown = _mm_or_si128(_mm_andnot_si128(spaceVector, shown),
                           _mm_and_si128(spaceVector, _mm_set1_epi8(' ')));
    } else {
      out += length;
    }
    out += PackChosen(shown, kept, out);
    // The token the block ends in, and whether it began before the block.
    const uint32_t lastBit = 1u << (n - 1);
    const CharClass last = (words & lastBit) != 0    ? CharClass::Word
                           : (spaces & lastBit) != 0 ? CharClass::Space
                                                     : CharClass::Punctuation;
    int first = n - 1;
    if (last != CharClass::Punctuation) {
      const uint32_t others = ~(last == CharClass::Word ? words : spaces) & (lastBit - 1);
      first = others == 0 ? 0 : 32 - __builtin_clz(others);
    }
    p += n;
    if (first == 0 && last == cls && cls != CharClass::Punctuation) {
      length += n;
    } else {
      const uint32_t taken = (words | marks) & ((1u << first) - 1);
      if (taken != 0) {
        const uint32_t lastTaken = 1u << (31 - __builtin_clz(taken));
        previous = (words & lastTaken) != 0 ? CharClass::Word : CharClass::Punctuation;
      } else if (cls != CharClass::Space) {
        previous = cls;
      }
      cls = last;
      length = n - first;
      const int shownOfToken = compress && last == CharClass::Space ? 0 : length;
      line = static_cast<int>(out - unit) - shownOfToken;
      started = true;
    }
    if (n < 16) break;
  }
  putLine(p, cls, line, length, previous, started);
}
#endif

// Takes the rest of a run of word or space bytes straight from the reader's
// buffer. Such bytes are never line feeds and need no position of their own,
// so nothing else has to happen per byte.
NormalizeResult Normalizer::extendRun() {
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
  return tokenLength == kUnitLimit ? NormalizeResult::LongToken : NormalizeResult::Done;
}

// A special byte opens what the first matching form of the row says, in
// this order: a line-start block, a string constant, a raw or long-bracket
// constant, a line comment, a block comment. Otherwise it is punctuation.
// Two-byte openers need their first byte as the pending punctuation token.
Normalizer::Current Normalizer::applyRules(Current current) {
  while (current.cls == CharClass::Special) {
    const char c = current.byte;
    if (c == '=') {
      // Special only for the line-start blocks; no other form begins with it.
      if (atLineStart() && opensLineBlock()) return skipLineBlock();
      current.cls = CharClass::Punctuation;
      return current;
    }
    if (maskLiterals && (c == row.characterQuote || !skipStrings)) {
      const uint32_t line = lineCount + 1;
      const int64_t offset = bytePosition;
      bool opened = false;
      if (c == row.characterQuote) {
        current = skipString(c, true, false, 1, 0);
        opened = true;
      } else {
        for (const StringForm& form : row.strings) {
          if (form.quote == c && form.quote != 0) {
            opened = tryString(form, &current);
            break;
          }
        }
      }
      if (opened) {
        // Constants in a row make one mark, as one constant would.
        if (!literalPassed) {
          literalLine = line;
          literalOffset = offset;
        }
        literalPassed = true;
        continue;
      }
    }
    if (skipStrings) {
      bool opened = false;
      for (const StringForm& form : row.strings) {
        if (form.quote == c && form.quote != 0) {
          opened = tryString(form, &current);
          break;
        }
      }
      if (!opened && c == '#' && row.hashRaw) opened = tryHashRaw(&current);
      if (!opened && c == '[' && row.longBrackets) {
        const int level = longBracketAt(0);
        if (level >= 0) {
          current = skipLongBracket(level, false);
          opened = true;
        }
      }
      // The byte after a closing quote may itself open something.
      if (opened) continue;
    }
    if (skipComments) {
      for (int i = 0; i < 3; ++i) {
        const LineCommentForm& form = row.lineComments[i];
        const int length = lineOpenLength[i];
        if (length == 0 || c != form.open[length - 1]) continue;
        if (length == 1 ? (form.atWordStart && !atWordStart()) : !pendingIs(form.open[0])) {
          continue;
        }
        if (length == 2) dropPending();
        if (row.longBrackets && reader.peek(0) == '[') {
          const int level = longBracketAt(1);
          if (level >= 0) return skipLongBracket(level, true);
        }
        return skipToLineEnd();
      }
      for (int i = 0; i < 3; ++i) {
        const BlockCommentForm& form = row.blockComments[i];
        const int length = blockOpenLength[i];
        if (length == 0 || c != form.open[length - 1]) continue;
        if (length == 2) {
          if (!pendingIs(form.open[0])) continue;
          dropPending();
        }
        return skipBlockComment(form);
      }
    }
    current.cls = CharClass::Punctuation;
  }
  return current;
}

bool Normalizer::peekIs(int ahead, const char* text) {
  for (int i = 0; text[i] != '\0'; ++i) {
    if (reader.peek(ahead + i) != static_cast<unsigned char>(text[i])) return false;
  }
  return true;
}

void Normalizer::consume(int count) {
  for (int i = 0; i < count; ++i) static_cast<void>(read());
}

// The pending token is a word that makes the constant after it raw.
bool Normalizer::rawPrefixPending() const {
  return tokenClass == CharClass::Word && ListHas(row.rawPrefixes, unit + lineLength, tokenLength);
}

// A pending word that belongs to the constant after it goes with it, and so
// does the blank that compressing put before it for it.
void Normalizer::dropStringPrefix() {
  if (tokenClass != CharClass::Word ||
      !ListHas(row.stringPrefixes, unit + lineLength, tokenLength)) {
    return;
  }
  dropPending();
  if (compress && !wordMode && lineLength > 0 && unit[lineLength - 1] == ' ') --lineLength;
}

// After white space or at the start of a line only: "a#b", "$#", "${#x}",
// "s/#//" and "s#a#b#" keep their hashes as code.
bool Normalizer::atWordStart() const {
  return tokenClass == CharClass::Space || tokenClass == CharClass::LineBreak ||
         tokenClass == CharClass::None;
}

// 'x', '\...' or one UTF-8 character between apostrophes.
bool Normalizer::looksLikeCharacter() {
  const int first = reader.peek(0);
  if (first == '\\') return true;
  if (first < 0 || first == '\'' || first == '\n') return false;
  if (first < 0x80) return reader.peek(1) == '\'';
  for (int k = 1; k < 4; ++k) {
    const int next = reader.peek(k);
    if (next == '\'') return true;
    if (next < 0x80 || next > 0xbf) return false;
  }
  return false;
}

bool Normalizer::tryString(const StringForm& form, Current* result) {
  const char quote = form.quote;
  if (form.characterOnly) {
    if (row.primeNames && tokenClass == CharClass::Word) return false;
    if (!looksLikeCharacter()) return false;
    dropStringPrefix();
    *result = skipString(quote, true, false, 1, 0);
    return true;
  }
  const bool raw = form.backslash && rawPrefixPending();
  dropStringPrefix();
  if (form.triple && reader.peek(0) == static_cast<unsigned char>(quote) &&
      reader.peek(1) == static_cast<unsigned char>(quote)) {
    consume(2);
    *result = skipString(quote, form.tripleBackslash && !raw, true, 3, 0);
    return true;
  }
  *result = skipString(quote, form.backslash && !raw, form.multiLine, 1, 0);
  return true;
}

// r#"..."# (Rust, after a raw prefix) or #"..."# (Swift): raw, closed by the
// quote and as many hashes.
bool Normalizer::tryHashRaw(Current* result) {
  if (row.hashRawNeedsPrefix && !rawPrefixPending()) return false;
  int more = 0;
  while (reader.peek(more) == '#') ++more;
  if (reader.peek(more) != '"') return false;
  dropStringPrefix();
  consume(more + 1);
  int quotes = 1;
  if (peekIs(0, "\"\"")) {
    consume(2);
    quotes = 3;
  }
  *result = skipString('"', false, true, quotes, more + 1);
  return true;
}

// Lua's long bracket: "[", any number of "=", "[" from `ahead` on. Consumes
// it and gives its level, or -1 (nothing consumed) when there is none.
int Normalizer::longBracketAt(int ahead) {
  int level = 0;
  while (reader.peek(ahead + level) == '=') ++level;
  if (reader.peek(ahead + level) != '[') return -1;
  consume(ahead + level + 1);
  return level;
}

// Passes over the bytes of the buffer that stop none of the given skips; the
// byte that stops it is then read as usual, so line feeds are counted in one
// place only.
void Normalizer::skipUntil(uint16_t stops) {
  const unsigned char* p = reader.unreadBegin();
  const unsigned char* const end = reader.unreadEnd();
  while (p != end && (table[*p].stops & stops) == 0) ++p;
  reader.skip(p);
}

// Comments are skipped through the buffer as fast as strings, unless the
// markers are looked for: then each byte goes past the scanner.
void Normalizer::skipCommentUntil(uint16_t stops) {
  if (!markers) {
    skipUntil(stops);
    return;
  }
  const unsigned char* const begin = reader.unreadBegin();
  const unsigned char* const end = reader.unreadEnd();
  const int64_t first = reader.nextPosition();
  const unsigned char* p = begin;
  while (p != end && (table[*p].stops & stops) == 0) {
    markerScanner.feed(static_cast<char>(*p), first + (p - begin) + 1);
    ++p;
  }
  reader.skip(p);
}

// Only comments come here: line comments and the lines of line blocks.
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
    if (markers) markerScanner.feed(next.byte, reader.nextPosition());
  }
}

// A constant ends at `quotes` quotes of its kind in a row (1 or 3), followed
// by `hashes` hashes when it opened with them (raw r#"..."#). With escapes a
// backslash takes the next byte along. A single-line constant ends at the
// end of its line, and that line feed is what follows it. The byte after a
// closing quote is read at once, so the text on both sides of a constant
// meets; a constant that spanned lines leaves a line break instead.
Normalizer::Current Normalizer::skipString(char quote, bool escapes, bool multiLine, int quotes,
                                           int hashes) {
  const uint16_t stops = static_cast<uint16_t>(
      kStopLineEnd | stopBit(static_cast<unsigned char>(quote)) | (escapes ? stopBit('\\') : 0));
  bool spannedLines = false;
  for (;;) {
    skipUntil(stops);
    const Current next = read();
    if (next.cls == CharClass::Binary || next.cls == CharClass::End) return next;
    if (next.cls == CharClass::LineBreak) {
      if (!multiLine) return next;
      spannedLines = true;
      continue;
    }
    if (escapes && next.byte == '\\') {
      const Current escaped = read();
      if (escaped.cls == CharClass::Binary || escaped.cls == CharClass::End) return escaped;
      if (escaped.cls == CharClass::LineBreak) spannedLines = true;
      continue;
    }
    if (next.byte != quote) continue;
    int closer = 0;
    for (; closer < quotes - 1; ++closer) {
      if (reader.peek(closer) != static_cast<unsigned char>(quote)) break;
    }
    if (closer < quotes - 1) continue;
    for (int h = 0; h < hashes; ++h, ++closer) {
      if (reader.peek(closer) != '#') break;
    }
    if (closer < quotes - 1 + hashes) continue;
    consume(closer);
    return spannedLines ? Current{'\n', CharClass::LineBreak} : read();
  }
}

// The opener's bytes cannot close it, so "/*/" stays open. A closed comment
// leaves a line feed behind when it spanned lines (where the form says so),
// so that the text before it and after it stay on separate units, and a
// blank otherwise.
Normalizer::Current Normalizer::skipBlockComment(const BlockCommentForm& form) {
  const char close0 = form.close[0];
  const char close1 = form.close[1];
  const char open0 = form.open[0];
  const char open1 = form.open[1];
  const uint16_t stops = static_cast<uint16_t>(
      kStopLineEnd | stopBit(static_cast<unsigned char>(close0)) |
      (form.nests ? stopBit(static_cast<unsigned char>(open0)) : 0));
  int depth = 1;
  char previous = 0;
  bool spannedLines = false;
  markerScanner.reset();
  for (;;) {
    // Right after the first byte of a two-byte closer or opener the next
    // byte must be looked at.
    if (previous == 0) skipCommentUntil(stops);
    const Current next = read();
    if (next.cls == CharClass::Binary || next.cls == CharClass::End) return next;
    if (markers) markerScanner.feed(next.byte, reader.nextPosition());
    if (next.cls == CharClass::LineBreak) spannedLines = true;
    const char c = next.byte;
    if (close1 == '\0' ? c == close0 : (previous == close0 && c == close1)) {
      if (--depth == 0) {
        return spannedLines && form.lineBreakWhenSpanning ? Current{'\n', CharClass::LineBreak}
                                                           : Current{' ', CharClass::Space};
      }
      previous = 0;
      continue;
    }
    if (form.nests && (open1 == '\0' ? c == open0 : (previous == open0 && c == open1))) {
      ++depth;
      previous = 0;
      continue;
    }
    previous = (close1 != '\0' && c == close0) || (form.nests && open1 != '\0' && c == open0)
                   ? c
                   : 0;
  }
}

// A Lua long bracket of `level`, its opener consumed: "]", level "=", "]".
Normalizer::Current Normalizer::skipLongBracket(int level, bool comment) {
  const uint16_t stops = static_cast<uint16_t>(kStopLineEnd | stopBit(']'));
  bool spannedLines = false;
  markerScanner.reset();
  for (;;) {
    if (comment) {
      skipCommentUntil(stops);
    } else {
      skipUntil(stops);
    }
    const Current next = read();
    if (next.cls == CharClass::Binary || next.cls == CharClass::End) return next;
    if (comment && markers) markerScanner.feed(next.byte, reader.nextPosition());
    if (next.cls == CharClass::LineBreak) {
      spannedLines = true;
      continue;
    }
    if (next.byte != ']') continue;
    int k = 0;
    while (k < level && reader.peek(k) == '=') ++k;
    if (k < level || reader.peek(k) != ']') continue;
    consume(level + 1);
    if (spannedLines) return {'\n', CharClass::LineBreak};
    return comment ? Current{' ', CharClass::Space} : read();
  }
}

// Ruby's =begin and Perl's POD (= and a letter), at the start of a line.
bool Normalizer::opensLineBlock() {
  if (row.special == SpecialForm::RubyBeginEnd) {
    if (!peekIs(0, "begin")) return false;
    const int after = reader.peek(5);
    return after < 0 || after == ' ' || after == '\t' || after == '\r' || after == '\n';
  }
  const int letter = reader.peek(0);
  return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
}

bool Normalizer::closesLineBlock() {
  const char* closer = row.special == SpecialForm::RubyBeginEnd ? "=end" : "=cut";
  if (!peekIs(0, closer)) return false;
  const int after = reader.peek(4);
  return after < 0 || after == ' ' || after == '\t' || after == '\r' || after == '\n';
}

// The block runs to the end of its closing line (or of the text); what
// follows is that line's line feed.
Normalizer::Current Normalizer::skipLineBlock() {
  for (;;) {
    const Current next = skipToLineEnd();
    if (next.cls != CharClass::LineBreak) return next;
    if (closesLineBlock()) return skipToLineEnd();
  }
}

// A word of code becomes one mark: a number (it begins with a digit) with
// --ignore-literals, any other word but a keyword with --ignore-identifiers
// (after a variable sigil, any word but one listed with that sigil).
void Normalizer::maskWord() {
  char* const word = unit + lineLength;
  const bool number = word[0] >= '0' && word[0] <= '9';
  const std::string_view name(word, static_cast<size_t>(tokenLength));
  if (number ? !maskLiterals : !maskIdentifiers || keywords->contains(name, sigilBefore)) {
    return;
  }
  if (!number && (ownNamesFound != nullptr || ownNames != nullptr)) {
    const bool member = memberBefore && !memberOfSelf;
    if (ownNamesFound != nullptr && !member) ownNamesFound->emplace(name);
    if (ownNames != nullptr && member && ownNames->count(std::string(name)) == 0) return;
  }
  word[0] = number ? kLiteralMark : kIdentifierMark;
  tokenLength = 1;
}

// A word or punctuation token about to be taken, with masking on: a word is
// masked, a punctuation token noted when it is a variable sigil.
void Normalizer::maskToken() {
  if (tokenClass == CharClass::Word) {
    const std::string_view name(unit + lineLength, static_cast<size_t>(tokenLength));
    const bool self = name == "this" || name == "self";
    maskWord();
    sigilBefore = 0;
    selfBefore = self;
    memberBefore = false;
    punctuationBefore[0] = punctuationBefore[1] = 0;
    return;
  }
  if (trackSigils) {
    const char c = unit[lineLength];
    sigilBefore = sigils.find(c) != std::string_view::npos ? c : 0;
  }
  if (ownNamesFound == nullptr && ownNames == nullptr) return;
  for (int32_t i = 0; i < tokenLength; ++i) {
    punctuationBefore[0] = punctuationBefore[1];
    punctuationBefore[1] = unit[lineLength + i];
  }
  const char last = punctuationBefore[1];
  const char before = punctuationBefore[0];
  memberBefore = last == '.' || (last == ':' && before == ':') || (last == '>' && before == '-');
  memberOfSelf = memberBefore && last == '.' && selfBefore && tokenLength == 1 && before == 0;
  selfBefore = false;
}

// A unit that starts between krov:off and krov:on is handed over marked:
// the search then leaves out every window that holds it, so nothing there
// starts or extends a fragment and the text on either side never joins
// into one.
void Normalizer::pushUnit(int32_t lineNumber, int64_t position, const char* text, int length) {
  if (markerTrack.offAt(position)) {
    sink.pushMarkedUnit(lineNumber, position, text, length);
  } else {
    sink.pushUnit(lineNumber, position, text, length);
  }
}

// Completes the pending token now that a byte of class `next` follows it.
NormalizeResult Normalizer::completeToken(CharClass next) {
  if (filterImports && !passImport()) return NormalizeResult::Done;
  switch (tokenClass) {
    case CharClass::Word:
    case CharClass::Punctuation:
      if (masking) maskToken();
      if (wordMode) {
        pushUnit(static_cast<int32_t>(tokenLine), tokenOffset, unit, tokenLength);
      } else {
        if (lineLength + tokenLength >= kUnitLimit) return NormalizeResult::LongLineAtToken;
        lineLength += tokenLength;
      }
      previousTaken = tokenClass;
      break;
    case CharClass::Space:
      if (wordMode) break;
      if (compress) {
        // A blank survives only between two words.
        if (previousTaken == CharClass::Word && next == CharClass::Word) {
          if (lineLength + 1 >= kUnitLimit) return NormalizeResult::LongLineAtBlank;
          unit[lineLength++] = ' ';
        }
      } else {
        if (lineLength + tokenLength >= kUnitLimit) return NormalizeResult::LongLineAtToken;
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
  return NormalizeResult::Done;
}

void Normalizer::startToken(Current current) {
  tokenClass = current.cls;
  unit[lineLength] = current.byte;
  tokenLength = 1;
  if (current.cls == CharClass::LineBreak) {
    // The unit this line break ends is handed over only after the next byte
    // was read, which may be a line feed that moves the counts on. After a
    // real line feed the next unit starts on the next line; after a comment
    // or a constant over lines, on the line where it ended.
    tokenLine = unitLine;
    tokenOffset = unitOffset;
    unitLine = lineCount + 1;
    unitOffset = lineStart;
  } else {
    tokenLine = lineCount + 1;
    tokenOffset = bytePosition;
  }
}

NormalizeResult Normalizer::finish() {
  if (wordMode) {
    if (tokenClass == CharClass::Word && masking) maskWord();
    if (tokenClass == CharClass::Word || tokenClass == CharClass::Punctuation) {
      // A word or punctuation token always fits in word mode.
      static_cast<void>(completeToken(CharClass::End));
    }
    if (filterImports) applyImportStep(imports.end());
    return NormalizeResult::Done;
  }
  if (tokenClass == CharClass::LineBreak) return completeToken(CharClass::End);
  // An empty file has no lines at all.
  if (reader.nextPosition() == reader.startPosition) return NormalizeResult::Done;
  if (const NormalizeResult result = completeToken(CharClass::LineBreak); result != kDone) {
    return result;
  }
  if (filterImports) applyImportStep(imports.end());
  pushUnit(static_cast<int32_t>(unitLine), unitOffset, unit, lineLength);
  return NormalizeResult::Done;
}

// Shows the pending token to the import filter: false when it belongs to an
// import (or waits to show whether it opens one) and must not be taken.
bool Normalizer::passImport() {
  switch (tokenClass) {
    case CharClass::Space:
      return imports.takesBlank();
    case CharClass::Word:
    case CharClass::Punctuation:
      return imports.inRestOfLine() || importStep(ImportFilter::Token::Code);
    case CharClass::LineBreak:
      return importStep(ImportFilter::Token::LineBreak);
    default:
      return true;
  }
}

bool Normalizer::importStep(ImportFilter::Token token) {
  const ImportFilter::Step step =
      imports.next(token, unit + lineLength, tokenLength, lineLength, tokenLine, tokenOffset);
  applyImportStep(step);
  return step.take;
}

// Carries out the flush and the cut a step asks for.
void Normalizer::applyImportStep(const ImportFilter::Step& step) {
  for (int i = 0; i < step.flush; ++i) {
    const ImportFilter::HeldToken& token = imports.heldToken(i);
    pushUnit(static_cast<int32_t>(token.line), token.offset, token.text, token.length);
  }
  if (step.cut) {
    // What was kept of the line since the opening's first token goes, the
    // pending token moving down with it.
    if (!wordMode) {
      const int mark = imports.lineMark();
      std::memmove(unit + mark, unit + lineLength, static_cast<size_t>(tokenLength));
      lineLength = mark;
    }
    // Whatever follows the import on its line starts as a line does.
    previousTaken = CharClass::LineBreak;
  }
}

// With -m comments are read as text, so that pass cannot tell where one
// ends; the markers in them are found first by a pass over the same bytes
// that skips comments and string constants as the language says.
MarkerTrack FindMarkers(const LanguageRow& row, const CoreSettings& settings,
                        TextFileReader& reader) {
  CoreSettings scan = settings;
  scan.skipComments = true;
  scan.skipStrings = true;
  scan.ignoreIdentifiers = false;
  scan.ignoreLiterals = false;
  scan.ignoreImports = false;
  NoUnits sink(scan);
  MarkerTrack found;
  Normalizer normalizer(row, scan, reader, sink);
  normalizer.logMarkers(&found);
  // A text the search stops in is stopped by the pass that follows as well.
  static_cast<void>(normalizer.run());
  return found;
}

}  // namespace

NormalizeResult SourceNormalizer::normalize(Language language, const CoreSettings& settings,
                                            TextFileReader& reader, BasicRingBuffer& ringBuffer) {
  const LanguageRow& row = languageRow(language);
  MarkerTrack markers;
  if (settings.honourMarkers && !settings.skipComments) {
    markers = FindMarkers(row, settings, reader);
    // A file that cannot be read again ends there, as on a read error.
    static_cast<void>(reader.rewind());
  }
  std::unordered_set<std::string> ownNames;
  const bool libraryNames = settings.classWork && settings.ignoreIdentifiers && row.keywords != nullptr;
  if (libraryNames) {
    NoUnits sink(settings);
    Normalizer names(row, settings, reader, sink, markers);
    names.findOwnNames(&ownNames);
    static_cast<void>(names.run());
    static_cast<void>(reader.rewind());
  }
  Normalizer normalizer(row, settings, reader, ringBuffer, std::move(markers));
  if (libraryNames) normalizer.keepNamesNotIn(&ownNames);
  return normalizer.run();
}

}  // namespace krov
