#include "report/excerpt.h"

#include <algorithm>
#include <cstddef>

#include "common/console.h"
#include "platform/raw_file.h"
#include "report/format.h"
#include "report/line_reader.h"

namespace krov {
namespace {

// A wrap never makes a piece shorter than this, so a long token is cut
// after 16 characters instead of into slivers.
constexpr size_t kShortestPiece = 16;
constexpr std::string_view kContinuation = "\r\n     ";

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

void PrintExcerpt(ReportState& state, const CoreSettings& settings, const std::string& path,
                  const Fingerprint& place) {
  if (state.limitPassed()) return;
  ++state.printedItems;
  PrintLine(BuildExcerpt(path, place.offset, place.lineCount, settings.reportSourceLines,
                         settings.excerptLineWidth));
}

std::string BuildExcerpt(const std::string& path, int64_t offset, int32_t lineCount,
                         int32_t k, int32_t width) {
  if (k <= 0) return std::string();
  RawFile file;
  if (!file.open(path.c_str())) return std::string();
  // A negative offset cannot be a position; seek refuses it.
  if (!file.seek(offset)) return std::string();

  // Wide arithmetic: -k accepts any number of digits, and 2k + 2 must not wrap.
  const int64_t shown = int64_t{k};
  const bool shortened = int64_t{lineCount} > 2 * shown + 2;
  const int64_t tailStart = int64_t{lineCount} - shown;

  std::string text;
  std::string line;
  LineReader reader(file);
  // A piece of a line longer than kMaxLineBytes has no line end of its own;
  // whatever follows it (the next numbered line or the skipped lines'
  // notice) starts on a line of its own all the same.
  auto startLine = [&text]() {
    if (!text.empty() && text.back() != '\n') text += "\r\n";
  };
  for (int64_t i = 0; i < lineCount; ++i) {
    if (!reader.readLine(line)) break;
    if (!shortened || i < shown || i >= tailStart) {
      startLine();
      text += FormatNumber4(static_cast<int32_t>(i + 1));
      text += ' ';
      text += WrapLine(line, width, kContinuation);
    }
    if (shortened && i == shown - 1) {
      startLine();
      text += "...";
      text += FormatCount(static_cast<int32_t>(int64_t{lineCount} - 2 * shown), "line");
      text += " skipped...\r\n";
    }
  }
  return text;
}

std::string WrapLine(std::string_view text, int32_t width, std::string_view prefix) {
  // The room left beside the prefix; at least one byte, so that every
  // piece makes progress whatever width a caller passes.
  const int64_t room = int64_t{width} - static_cast<int64_t>(prefix.size());
  const size_t w = room < 1 ? 1 : static_cast<size_t>(room);

  std::string result;
  while (!text.empty()) {
    size_t n = text.size();
    if (text.size() > w) {
      // Break at a blank (kept with either side) so that words stay whole.
      auto isCut = [&](size_t at) { return IsBlank(text[at - 1]) || IsBlank(text[at]); };
      n = w;
      while (n > kShortestPiece && !isCut(n)) --n;
      if (!isCut(n)) n = std::min(kShortestPiece, text.size());
    }
    if (!result.empty()) result += prefix;
    result.append(text.substr(0, n));
    text.remove_prefix(n);
  }
  return result;
}

}  // namespace krov
