// Arbitrary lines and widths through WrapLine. Every piece fits the room
// beside the prefix (or is one of the 16-character pieces that a long token
// forces), is cut at the last blank that allows it, and the pieces joined
// without their prefixes give back the line.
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

constexpr size_t kShortestPiece = 16;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// A cut before position n of the rest: a blank on either side of it.
bool IsCut(std::string_view rest, size_t n) { return IsBlank(rest[n - 1]) || IsBlank(rest[n]); }

// Splits the result at the prefixes. The prefix is made of a byte that the
// line does not hold, so its occurrences are exactly the inserted ones.
std::vector<std::string_view> SplitAtPrefixes(std::string_view wrapped, std::string_view prefix) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = prefix.empty() ? std::string_view::npos : wrapped.find(prefix, start);
    if (at == std::string_view::npos) {
      pieces.push_back(wrapped.substr(start));
      return pieces;
    }
    pieces.push_back(wrapped.substr(start, at - start));
    start = at + prefix.size();
  }
}

void CheckWrap(std::string_view text, int32_t width, size_t prefixLength, char marker) {
  const std::string prefix(prefixLength, marker);
  const std::string wrapped = WrapLine(text, width, prefix);
  if (text.empty() || prefixLength == 0) {
    // Nothing to cut, or nothing that tells the pieces apart.
    KROV_REQUIRE(wrapped == text);
    return;
  }
  const std::vector<std::string_view> pieces = SplitAtPrefixes(wrapped, prefix);

  const int64_t room = int64_t{width} - static_cast<int64_t>(prefixLength);
  const size_t longest = static_cast<size_t>(std::max<int64_t>(room, kShortestPiece));
  std::string joined;
  for (size_t p = 0; p < pieces.size(); ++p) {
    const std::string_view piece = pieces[p];
    KROV_REQUIRE(!piece.empty());
    KROV_REQUIRE(piece.size() <= longest);
    KROV_REQUIRE(piece.find(marker) == std::string_view::npos);
    const std::string_view rest = text.substr(joined.size());
    KROV_REQUIRE(rest.substr(0, piece.size()) == piece);
    if (p + 1 == pieces.size()) {
      KROV_REQUIRE(piece.size() == rest.size());
    } else if (room >= static_cast<int64_t>(kShortestPiece)) {
      // The rest did not fit, and the cut is the last one the room allows,
      // or the forced 16 characters when there is none.
      const size_t w = static_cast<size_t>(room);
      KROV_REQUIRE(rest.size() > w);
      size_t expected = kShortestPiece;
      for (size_t n = w; n >= kShortestPiece; --n) {
        if (IsCut(rest, n)) {
          expected = n;
          break;
        }
      }
      KROV_REQUIRE(piece.size() == expected);
    }
    joined.append(piece);
  }
  KROV_REQUIRE(joined == text);

  // The prefix's own bytes never steer the cuts: the excerpt's real prefix
  // gives the same pieces.
  const std::string_view realPrefix = "\r\n     ";
  if (prefixLength == realPrefix.size()) {
    std::string expected;
    for (size_t p = 0; p < pieces.size(); ++p) {
      if (p > 0) expected.append(realPrefix);
      expected.append(pieces[p]);
    }
    KROV_REQUIRE(WrapLine(text, width, realPrefix) == expected);
  }
}

}  // namespace
}  // namespace krov

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krov;
  FuzzedDataProvider input(data, size);
  // Mostly widths near the excerpt's 78, now and then any int at all.
  const int32_t width = input.ConsumeBool() ? input.ConsumeIntegralInRange<int32_t>(-8, 160)
                                            : input.ConsumeIntegral<int32_t>();
  const size_t prefixLength =
      input.ConsumeBool() ? 7 : input.ConsumeIntegralInRange<size_t>(0, 24);
  const std::string text = input.ConsumeRemainingBytesAsString();

  // The prefix byte: the first byte value that the line does not contain.
  bool used[256] = {};
  for (char c : text) used[static_cast<unsigned char>(c)] = true;
  int marker = 0;
  while (marker < 256 && used[marker]) ++marker;
  if (marker == 256) return 0;  // all 256 byte values: nothing can mark a prefix
  CheckWrap(text, width, prefixLength, static_cast<char>(marker));
  return 0;
}
