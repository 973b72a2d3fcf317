/*
 * Supplies the text side of the JSON output: the buffered stream's flush, UTF-8 checking and
 * repair, base64, and the text form of a data set's key. One decoder, SequenceLength, serves both
 * the check and the repair, so text that passes IsValidUtf8 comes out of ToValidUtf8 unchanged.
 * WriteTextMember builds on both and adds base64 when the repair would lose bytes. TextKey and
 * ParseTextKey are inverses and must change together.
 */
#include "report/json_output.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/output_stream.h"

namespace krov {

// Resetting the count keeps a later flush, such as the one in the destructor, from writing the
// same bytes again.
void ReportOutputStream::Flush() {
  if (file != nullptr) {
    file->write(buffer, used);
  } else {
    WriteOutput(buffer, used);
  }
  used = 0;
}

namespace {

// Length of the well-formed UTF-8 sequence at text[at], or 0 if there is none.
size_t SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // Leads 80 to C1 and F5 to FF fall through to 0: continuation bytes cannot start a sequence, and
  // C0 and C1 could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past a sequence cut off by the end
  // of the text.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string ToValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(text, at);
    if (length == 0) {
      valid += "\xEF\xBF\xBD";
      // Steps one byte, not a whole sequence: E2 82 41 becomes two U+FFFD and then "A".
      ++at;
    } else {
      valid.append(text, at, length);
      at += length;
    }
  }
  return valid;
}

std::string Base64(std::string_view bytes) {
  static const char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  encoded.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Going through unsigned char keeps bytes from 0x80 up from sign-extending into the rest of
    // the group. "Hi" gives the group 0x486900 and so "SGk=".
    uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    encoded += kDigits[(group >> 18) & 63];
    encoded += kDigits[(group >> 12) & 63];
    encoded += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    encoded += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return encoded;
}

void WriteString(JsonWriter& writer, std::string_view text) {
  if (IsValidUtf8(text)) {
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  } else {
    const std::string valid = ToValidUtf8(text);
    writer.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
  }
}

void WriteTextMember(JsonWriter& writer, const char* name, std::string_view text) {
  writer.Key(name);
  WriteString(writer, text);
  if (!IsValidUtf8(text)) {
    const std::string bytesName = std::string(name) + "Bytes";
    writer.Key(bytesName.c_str());
    const std::string encoded = Base64(text);
    writer.String(encoded.c_str());
  }
}

std::string TextKey(uint32_t crc, uint64_t check) {
  // 8 digits, 16 digits and the terminating NUL. Zero padding fixes the width, which lets
  // ParseTextKey split at digit 8.
  char key[25];
  std::snprintf(key, sizeof key, "%08x%016llx", crc, static_cast<unsigned long long>(check));
  return key;
}

// Upper-case digits are refused, and the outputs stay untouched on failure.
bool ParseTextKey(std::string_view key, uint32_t* crc, uint64_t* check) {
  if (key.size() != 24) return false;
  uint64_t parts[2] = {0, 0};
  for (size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    uint64_t& part = parts[i < 8 ? 0 : 1];
    part = part * 16 + static_cast<uint64_t>(digit);
  }
  *crc = static_cast<uint32_t>(parts[0]);
  *check = parts[1];
  return true;
}

}  // namespace krov
