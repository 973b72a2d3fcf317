// Arbitrary file contents through the normaliser, in every row of the
// language table and with every combination of -i, -w, -m and -g. Whatever
// the bytes, the units stay within their limits and point into the file in
// order; for the rows without comments or strings, and for every row with
// -m -g, the units are checked against a plain model.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "fuzz_support.h"
#include "text/file_reader.h"
#include "text/language.h"
#include "text/normalizer.h"
#include "text/unit_sink.h"

namespace krov {
namespace {

constexpr int32_t kMaxUnitLength = 3199;

enum class Kind { Binary, LineBreak, Space, Punctuation, Word };

Kind KindOf(unsigned char byte) {
  if (byte <= 8) return Kind::Binary;
  if (byte == 10) return Kind::LineBreak;
  if (byte <= 32) return Kind::Space;
  if (byte == 160) return Kind::Punctuation;
  if (byte < 128 && std::string_view(",;(){}[].&*@^/-+!=\\%#$`|~<>?:\"'").find(
                        static_cast<char>(byte)) != std::string_view::npos) {
    return Kind::Punctuation;
  }
  return Kind::Word;
}

// Units with their texts in one arena, kept from input to input: a file of
// thousands of one-byte units would otherwise cost a string for each.
class UnitList {
 public:
  struct Unit {
    int32_t line;
    int64_t offset;
    std::string_view text;
  };

  void clear() {
    entries.clear();
    texts.clear();
  }
  void add(int32_t line, int64_t offset, std::string_view text) {
    entries.push_back(Entry{line, offset, texts.size(), text.size()});
    texts.append(text);
  }
  size_t size() const { return entries.size(); }
  Unit operator[](size_t i) const {
    const Entry& entry = entries[i];
    return Unit{entry.line, entry.offset,
                std::string_view(texts).substr(entry.start, entry.length)};
  }
  bool operator==(const UnitList& other) const {
    return entries == other.entries && texts == other.texts;
  }

 private:
  struct Entry {
    int32_t line;
    int64_t offset;
    size_t start;
    size_t length;
    bool operator==(const Entry& other) const {
      return line == other.line && offset == other.offset && start == other.start &&
             length == other.length;
    }
  };
  std::vector<Entry> entries;
  std::string texts;
};

// Keeps every unit after checking what must hold of each one alone.
class RecordingSink final : public BasicRingBuffer {
 public:
  RecordingSink(const Settings& settings, UnitList& units)
      : BasicRingBuffer(settings), units(units) {}

  void pushUnit(int32_t lineNumber, int64_t offset, const char* text,
                int32_t length) override {
    KROV_REQUIRE(length >= 0 && length <= kMaxUnitLength);
    KROV_REQUIRE(length == 0 || text != nullptr);
    units.add(lineNumber, offset, std::string_view(text, static_cast<size_t>(length)));
  }

  UnitList& units;
};

// Whether the row of the language has any comment or string form; the
// values without a row (Unknown, 2 and anything past the table) read as
// plain text.
// Unknown, the value 2 without a row, and every row (the largest value is
// the last row's).
constexpr int kLanguageValues = static_cast<int>(Language::Haskell) + 1;

bool HasComments(Language language) {
  const LanguageRow& row = languageRow(language);
  for (const LineCommentForm& form : row.lineComments) {
    if (form.open != nullptr) return true;
  }
  for (const BlockCommentForm& form : row.blockComments) {
    if (form.open != nullptr) return true;
  }
  for (const StringForm& form : row.strings) {
    if (form.quote != 0) return true;
  }
  return row.longBrackets || row.hashRaw || row.special != SpecialForm::None;
}

bool FoldsCase(Language language) { return languageRow(language).foldCase; }

// With neither comments nor strings skipped, every row reads its text as
// plain text does (letters folded where the row folds them): no form of
// any row may then take a byte away. Otherwise only the rows without forms.
bool IsPlainText(Language language, const Settings& settings) {
  return !HasComments(language) || (!settings.skipComments && !settings.skipStrings);
}

std::string Folded(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// The normalised text of one line of a plain-text file: word runs and
// punctuation kept, white space kept as it is or, compressed, reduced to one
// blank between two words.
std::string NormaliseLine(std::string_view line, bool compress) {
  if (!compress) return std::string(line);
  std::string result;
  bool lastWasWord = false;
  bool spaceSince = false;
  for (char c : line) {
    const Kind kind = KindOf(static_cast<unsigned char>(c));
    if (kind == Kind::Space) {
      spaceSince = true;
      continue;
    }
    if (kind == Kind::Word && lastWasWord && spaceSince) result.push_back(' ');
    result.push_back(c);
    lastWasWord = kind == Kind::Word;
    spaceSince = false;
  }
  return result;
}

// What a plain-text file must give. It is refused for a binary byte, a run
// of 3200 word or space bytes, or in line mode a normalised line of 3200.
// Returns false when the normaliser has to refuse the file.
bool PlainTextModel(std::string_view file, bool words, bool compress, UnitList& units) {
  bool ok = true;
  size_t run = 0;
  Kind runKind = Kind::LineBreak;
  for (char c : file) {
    const Kind kind = KindOf(static_cast<unsigned char>(c));
    if (kind == Kind::Binary) ok = false;
    run = (kind == runKind && (kind == Kind::Word || kind == Kind::Space)) ? run + 1 : 1;
    runKind = kind;
    if (run >= 3200) ok = false;
  }

  int32_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < file.size();) {
    if (words) {
      const Kind kind = KindOf(static_cast<unsigned char>(file[i]));
      size_t end = i + 1;
      if (kind == Kind::Word) {
        while (end < file.size() && KindOf(static_cast<unsigned char>(file[end])) == Kind::Word) {
          ++end;
        }
      }
      if (kind == Kind::Word || kind == Kind::Punctuation) {
        units.add(line, static_cast<int32_t>(i), file.substr(i, end - i));
      }
      if (kind == Kind::LineBreak) ++line;
      i = end;
      continue;
    }
    size_t end = file.find('\n', lineStart);
    if (end == std::string_view::npos) end = file.size();
    std::string text = NormaliseLine(file.substr(lineStart, end - lineStart), compress);
    if (text.size() > static_cast<size_t>(kMaxUnitLength)) ok = false;
    units.add(line, static_cast<int32_t>(lineStart), text);
    ++line;
    lineStart = end + 1;
    i = lineStart;
  }
  return ok;
}

// What holds of the units of any language, also of those handed over
// before the normaliser refused the file.
void CheckUnits(const UnitList& units, std::string_view file, Language language,
                const Settings& settings) {
  const bool upperCased = FoldsCase(language);
  int32_t lineFeeds = 0;
  for (char c : file) lineFeeds += c == '\n';
  // Strings are cut out without a trace, so with them skipped a word may
  // join bytes from both sides of one.
  const bool contiguous = !(settings.skipStrings && HasComments(language));

  int32_t lastLine = 1;
  int64_t lastOffset = -1;
  for (size_t u = 0; u < units.size(); ++u) {
    const UnitList::Unit unit = units[u];
    KROV_REQUIRE(unit.line >= lastLine && unit.line <= lineFeeds + 1);
    KROV_REQUIRE(unit.offset >= 0 && static_cast<size_t>(unit.offset) <= file.size());
    KROV_REQUIRE(unit.offset >= lastOffset);
    lastLine = unit.line;
    for (char c : unit.text) {
      const Kind kind = KindOf(static_cast<unsigned char>(c));
      KROV_REQUIRE(kind != Kind::Binary && kind != Kind::LineBreak);
      if (upperCased) KROV_REQUIRE(!(c >= 'a' && c <= 'z'));
    }

    if (settings.ignoreLineBreaks) {
      // A word or one punctuation character, from where its first byte is.
      KROV_REQUIRE(unit.offset > lastOffset && static_cast<size_t>(unit.offset) < file.size());
      KROV_REQUIRE(!unit.text.empty());
      const Kind first = KindOf(static_cast<unsigned char>(unit.text[0]));
      KROV_REQUIRE(first == Kind::Word || first == Kind::Punctuation);
      if (first == Kind::Punctuation) KROV_REQUIRE(unit.text.size() == 1);
      for (char c : unit.text) KROV_REQUIRE(KindOf(static_cast<unsigned char>(c)) == first);
      if (contiguous) {
        std::string_view source = file.substr(static_cast<size_t>(unit.offset), unit.text.size());
        KROV_REQUIRE(source.size() == unit.text.size());
        for (size_t i = 0; i < source.size(); ++i) {
          char c = source[i];
          if (upperCased && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
          KROV_REQUIRE(c == unit.text[i]);
        }
      }
    } else if (settings.compressWhiteSpaces) {
      // One blank, and only between two words.
      const std::string_view text = unit.text;
      for (size_t i = 0; i < text.size(); ++i) {
        const Kind kind = KindOf(static_cast<unsigned char>(text[i]));
        if (kind != Kind::Space) continue;
        KROV_REQUIRE(text[i] == ' ');
        KROV_REQUIRE(i > 0 && i + 1 < text.size());
        KROV_REQUIRE(KindOf(static_cast<unsigned char>(text[i - 1])) == Kind::Word);
        KROV_REQUIRE(KindOf(static_cast<unsigned char>(text[i + 1])) == Kind::Word);
      }
    }
    lastOffset = unit.offset;
  }
}

ScratchFile* scratch = nullptr;

}  // namespace
}  // namespace krov

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static krov::ScratchFile file("normalizer");
  krov::scratch = &file;
  return 0;
}

// Byte 0 picks the language value (0 to kLanguageValues - 1: Unknown, the
// gap at 2 and every row of the table), byte 1
// the switches; the rest is the file. With bits 4 and 5 of byte 1 set, the
// file starts with long filler lines that put the end of the reader's first
// 64 KiB block among the fuzzed bytes (byte 2 says where), since runs of
// bytes and skips over comments are taken a block at a time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krov;
  if (size < 2) return 0;
  const Language language = static_cast<Language>(data[0] % kLanguageValues);
  const uint8_t switches = data[1];
  Settings settings;
  settings.ignoreLineBreaks = (switches & 1) != 0;
  settings.compressWhiteSpaces = (switches & 2) == 0;
  settings.skipComments = (switches & 4) == 0;
  settings.skipStrings = (switches & 8) == 0;
  // Kept from input to input: fresh 64 KiB every time would cost more in
  // page faults than the normaliser takes to read it.
  static std::string file;
  file.clear();
  size_t skipped = 2;
  if ((switches & 0x30) == 0x30 && size >= 3) {
    static const std::string kFillers[] = {
        std::string(3000, ' ') + "\n",
        std::string(3000, 'x') + "\n",
        [] {
          std::string line;
          while (line.size() < 3000) line += "ab cd;";
          return line + "\n";
        }(),
        "/*" + std::string(3000, '*') + "*/\n",
    };
    const std::string& filler = kFillers[switches >> 6];
    const size_t length = TextFileReader::kBufferSize - data[2];
    while (file.size() + filler.size() <= length) file.append(filler);
    if (file.size() < length) {
      file.append(length - file.size() - 1, ' ');
      file.push_back('\n');
    }
    skipped = 3;
  }
  file.append(reinterpret_cast<const char*>(data) + skipped, size - skipped);
  scratch->write(file);

  TextFileReader reader;
  KROV_REQUIRE(reader.open(scratch->path.c_str()) == 0);
  static UnitList units;
  units.clear();
  RecordingSink sink(settings, units);
  SourceNormalizer normalizer;
  const NormalizeResult result = normalizer.normalize(language, settings, reader, sink);
  reader.close();

  const bool done = result == NormalizeResult::Done;
  if (settings.ignoreLineBreaks) {
    KROV_REQUIRE(result != NormalizeResult::LongLineAtBlank &&
                 result != NormalizeResult::LongLineAtToken);
  }
  bool hasBinaryByte = false;
  for (char c : file) hasBinaryByte = hasBinaryByte || static_cast<unsigned char>(c) <= 8;
  if (hasBinaryByte) KROV_REQUIRE(!done);
  if (result == NormalizeResult::BinaryByte) KROV_REQUIRE(hasBinaryByte);
  CheckUnits(units, file, language, settings);

  if (IsPlainText(language, settings)) {
    static UnitList expected;
    expected.clear();
    static std::string folded;
    folded = FoldsCase(language) ? Folded(file) : file;
    const bool ok = PlainTextModel(folded, settings.ignoreLineBreaks,
                                   settings.compressWhiteSpaces, expected);
    KROV_REQUIRE(ok == done);
    if (done) KROV_REQUIRE(units == expected);
  }
  return 0;
}
