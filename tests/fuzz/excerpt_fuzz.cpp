// Arbitrary files, places and settings through BuildExcerpt. The excerpt is
// the place's lines as they stand in the file from its offset, numbered,
// wrapped and cut in the middle; nothing is lost or invented, and no output
// line is longer than the wrapping allows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "report/excerpt.h"

namespace krov {
namespace {

constexpr size_t kMaxLineBytes = 3189;
constexpr std::string_view kContinuation = "\r\n     ";

std::string Number4(int64_t n) {
  const std::string digits = "0000000000" + std::to_string(n);
  return digits.substr(digits.size() - 4);
}

// The lines from the offset on: each up to and including its line feed, a
// longer one in pieces of at most kMaxLineBytes.
std::vector<std::string_view> LinesFrom(std::string_view file, size_t offset) {
  std::vector<std::string_view> lines;
  while (offset < file.size()) {
    const size_t feed = file.find('\n', offset);
    size_t end = feed == std::string_view::npos ? file.size() : feed + 1;
    end = std::min(end, offset + kMaxLineBytes);
    lines.push_back(file.substr(offset, end - offset));
    offset = end;
  }
  return lines;
}

// A piece of an overlong line has no line feed of its own: whatever follows
// it starts on a line of its own all the same.
std::string ExpectedExcerpt(std::string_view file, int32_t offset, int32_t lineCount, int32_t k,
                            int32_t width) {
  if (k <= 0 || offset < 0) return std::string();
  const std::vector<std::string_view> lines = LinesFrom(file, static_cast<size_t>(offset));
  const int64_t shown = k;
  const bool shortened = int64_t{lineCount} > 2 * shown + 2;
  std::string text;
  auto startLine = [&text]() {
    if (!text.empty() && text.back() != '\n') text += "\r\n";
  };
  for (int64_t i = 0; i < lineCount && i < static_cast<int64_t>(lines.size()); ++i) {
    if (!shortened || i < shown || i >= int64_t{lineCount} - shown) {
      const std::string_view line = lines[static_cast<size_t>(i)];
      startLine();
      text += Number4(i + 1) + " ";
      text += WrapLine(line, width, kContinuation);
    }
    if (shortened && i == shown - 1) {
      const int64_t skipped = int64_t{lineCount} - 2 * shown;
      startLine();
      text += "..." + std::to_string(skipped) + (skipped == 1 ? " line" : " lines") +
              " skipped...\r\n";
    }
  }
  return text;
}

ScratchFile* scratch = nullptr;

}  // namespace
}  // namespace krov

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static krov::ScratchFile file("excerpt");
  krov::scratch = &file;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krov;
  FuzzedDataProvider input(data, size);
  // Mostly values a report can produce, now and then any int at all.
  const int32_t k = input.ConsumeBool() ? input.ConsumeIntegralInRange<int32_t>(-1, 6)
                                        : input.ConsumeIntegral<int32_t>();
  const int32_t lineCount = input.ConsumeBool() ? input.ConsumeIntegralInRange<int32_t>(-1, 40)
                                                : input.ConsumeIntegral<int32_t>();
  const int32_t width = input.ConsumeBool() ? 78 : input.ConsumeIntegralInRange<int32_t>(-8, 200);
  const bool anyOffset = input.ConsumeBool();
  const int32_t rawOffset = input.ConsumeIntegral<int32_t>();
  const std::string file = input.ConsumeRemainingBytesAsString();
  const int32_t offset =
      anyOffset ? rawOffset
                : static_cast<int32_t>(static_cast<uint32_t>(rawOffset) % (file.size() + 2));
  scratch->write(file);

  const std::string excerpt = BuildExcerpt(scratch->path, offset, lineCount, k, width);
  KROV_REQUIRE(excerpt == ExpectedExcerpt(file, offset, lineCount, k, width));

  // No line is longer than its number (or indent), the room beside the
  // prefix, and the prefix's carriage return; the marker line is short.
  const int64_t room = std::max<int64_t>(int64_t{width} - 7, 16);
  size_t start = 0;
  while (start < excerpt.size()) {
    size_t end = excerpt.find('\n', start);
    if (end == std::string::npos) end = excerpt.size();
    const std::string_view line = std::string_view(excerpt).substr(start, end - start);
    KROV_REQUIRE(static_cast<int64_t>(line.size()) <= 5 + room + 1 ||
                 (line.substr(0, 3) == "..." && line.size() <= 40));
    start = end + 1;
  }
  return 0;
}
