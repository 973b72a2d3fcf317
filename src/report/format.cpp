/*
 * Builds the short number texts that the reports are made of. The integer functions print into
 * fixed buffers large enough for their type, and FormatNumber also underlies the padded and the
 * counted forms. No function keeps any state.
 */
#include "report/format.h"

#include <cstdio>

namespace krov {

std::string FormatNumber(int32_t n) {
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%d", static_cast<int>(n));
  return std::string(text, static_cast<size_t>(length));
}

std::string FormatHexNumber(int32_t n) {
  char text[16];
  const int length =
      std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(static_cast<uint32_t>(n)));
  return std::string(text, static_cast<size_t>(length));
}

std::string FormatOffset(int64_t offset) {
  // The smallest 64-bit value takes 20 characters and a terminating null, so 24 bytes hold any
  // offset.
  char text[24];
  const int length = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(offset));
  return std::string(text, static_cast<size_t>(length));
}

std::string FormatHexOffset(int64_t offset) {
  char text[24];
  const int length = std::snprintf(text, sizeof text, "%llx",
                                   static_cast<unsigned long long>(offset));
  return std::string(text, static_cast<size_t>(length));
}

std::string FormatNumber4(int32_t n) {
  // Numbers above 9999 lose their leading digits, which keeps the column four wide: 12345 gives
  // "2345" and 7 gives "0007".
  const std::string padded = "0000000000" + FormatNumber(n);
  return padded.substr(padded.size() - 4);
}

std::string FormatCount(int32_t n, std::string_view word) {
  std::string text = FormatNumber(n);
  text.push_back(' ');
  text.append(word);
  if (n != 1) text.push_back('s');
  return text;
}

int32_t VisibleLength(std::string_view text) {
  int32_t count = 0;
  bool inTag = false;
  for (const char c : text) {
    if (c == '<') {
      inTag = true;
    } else if (c == '>') {
      inTag = false;
      ++count;
    } else if (!inTag) {
      ++count;
    }
  }
  return count;
}

std::string FormatPercent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", fraction * 100.0);
  return text;
}

std::string FormatHundredths(int32_t hundredths) {
  std::string text = std::to_string(hundredths / 100);
  // 205 splits into 2 and 5 and gives "2.05%"; 250 leaves 50, whose second digit is zero and is
  // dropped.
  const int32_t parts = hundredths % 100;
  if (parts != 0) {
    text += '.';
    text += static_cast<char>('0' + parts / 10);
    if (parts % 10 != 0) text += static_cast<char>('0' + parts % 10);
  }
  return text + "%";
}

}  // namespace krov
