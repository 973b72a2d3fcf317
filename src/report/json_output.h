#pragma once
// What the JSON and SARIF writers share: a JSON writer that streams into
// the report stream, and text that stays valid JSON whatever bytes a file
// name holds.
#include <cstddef>
#include <string>
#include <string_view>

#include <rapidjson/writer.h>

namespace krov {

class OutputFile;

// A RapidJSON output stream over the report stream, or over a file of its
// own when one is given, buffered.
class ReportOutputStream {
 public:
  using Ch = char;
  explicit ReportOutputStream(OutputFile* file = nullptr) : file(file) {}
  ~ReportOutputStream() { Flush(); }
  void Put(char c) {
    if (used == sizeof buffer) Flush();
    buffer[used++] = c;
  }
  void Flush();
  void Write(std::string_view text) {
    for (const char c : text) Put(c);
  }

 private:
  OutputFile* file;
  char buffer[1 << 14];
  size_t used = 0;
};

using JsonWriter = rapidjson::Writer<ReportOutputStream>;

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The text with each byte that is not part of well-formed UTF-8 replaced by
// U+FFFD.
std::string ToValidUtf8(std::string_view text);

// Standard base64 with padding.
std::string Base64(std::string_view bytes);

// Writes `name` with the text made valid; when the bytes were not valid
// UTF-8, also `name`Bytes with the exact bytes in base64, so that a file
// name is recoverable byte for byte.
void WriteTextMember(JsonWriter& writer, const char* name, std::string_view text);

void WriteString(JsonWriter& writer, std::string_view text);  // made valid first

// The key of a data set's text as 24 hex digits: the CRC-32 and the check
// value of its first window; the same text gives the same key in any run.
std::string TextKey(uint32_t crc, uint64_t check);

// The CRC-32 and check value of a key that TextKey wrote; false for any
// other text.
[[nodiscard]] bool ParseTextKey(std::string_view key, uint32_t* crc, uint64_t* check);

}  // namespace krov
