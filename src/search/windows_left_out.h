#pragma once
// The windows of a file that take no part in the search.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/ring_buffer.h"

namespace krov {

// Windows left out of the search: neither remembered nor matched. Text of a
// base file never counts, not even at the edge of a fragment, so a window
// that shares a unit with a window found in a base file is left out, and a
// copy's places begin and end outside the handed-out text. So is every
// window that holds a unit between krov:off and krov:on. Empty when none is.
// isBaseWindow(w) says whether the text of window w was first seen in a
// base file.
template <class IsBaseWindow>
std::vector<bool> WindowsLeftOut(const RingBuffer& ringBuffer, bool baseTextKnown,
                                 IsBaseWindow isBaseWindow) {
  const size_t windows = ringBuffer.fingerprintCount();
  const bool againstBase = baseTextKnown && ringBuffer.group != kBaseGroup;
  // Nothing to leave out, as in most runs: a huge file's windows are not
  // gone over a second time.
  if (windows == 0 || (!againstBase && ringBuffer.markedUnits.empty())) return {};
  const size_t n = static_cast<size_t>(WindowUnits(ringBuffer.settings));
  // The units left out: +1 where a covered stretch starts, -1 after it ends.
  std::vector<int32_t> edges(windows + n + 1, 0);
  bool any = false;
  if (againstBase) {
    for (size_t w = 0; w < windows; ++w) {
      if (isBaseWindow(w)) {
        ++edges[w];
        --edges[w + n];
        any = true;
      }
    }
  }
  for (const int32_t unit : ringBuffer.markedUnits) {
    const size_t u = static_cast<size_t>(unit);
    ++edges[u];
    --edges[u + 1];
    any = true;
  }
  std::vector<bool> skip;
  if (!any) return skip;
  // A window is left out when any of its n units is covered.
  std::vector<int32_t> coveredBefore(windows + n + 1, 0);
  int32_t depth = 0;
  for (size_t u = 0; u < windows + n; ++u) {
    depth += edges[u];
    coveredBefore[u + 1] = coveredBefore[u] + (depth > 0 ? 1 : 0);
  }
  skip.resize(windows);
  for (size_t w = 0; w < windows; ++w) skip[w] = coveredBefore[w + n] - coveredBefore[w] > 0;
  return skip;
}

}  // namespace krov
