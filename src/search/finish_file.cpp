#include "search/finish_file.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "search/search_state.h"

namespace krov {
namespace {

// Windows left out of the search: neither remembered nor matched. Text of a
// base file never counts, not even at the edge of a fragment, so a window
// that shares a unit with a window found in a base file is left out, and a
// copy's places begin and end outside the handed-out text. So is every
// window that holds a unit between krov:off and krov:on. Empty when none is.
std::vector<bool> WindowsLeftOut(const RingBuffer& ringBuffer, bool baseTextKnown) {
  const size_t windows = ringBuffer.fingerprintCount();
  if (windows == 0) return {};
  const size_t n = static_cast<size_t>(WindowUnits(ringBuffer.settings));
  // The units left out: +1 where a covered stretch starts, -1 after it ends.
  std::vector<int32_t> edges(windows + n + 1, 0);
  bool any = false;
  if (baseTextKnown && ringBuffer.group != kBaseGroup) {
    Fingerprint found;
    for (size_t w = 0; w < windows; ++w) {
      const CrcKey key{ringBuffer.windowCrcs[w], ringBuffer.windowChecks[w]};
      if (searchState.fingerprintIndex.find(key, found) && found.group == kBaseGroup) {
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

}  // namespace

bool FinishFile(RingBuffer& ringBuffer) {
  SearchState& state = searchState;
  const CrcKey key{ringBuffer.runningCrc, ringBuffer.wholeFileCheck()};
  const size_t index = static_cast<size_t>(ringBuffer.fileIndex);
  // A file with marked text is never a copy as a whole: only its counted
  // text may be found again, and that is searched window by window.
  const bool marked = !ringBuffer.markedUnits.empty();
  const auto found = marked ? state.wholeFileCrcs.end() : state.wholeFileCrcs.find(key);
  if (found != state.wholeFileCrcs.end()) {
    // A file is read right after it was appended, so its record is the last.
    assert(index + 1 == state.files.size());
    assert(static_cast<size_t>(found->second) < index);
    const FileRecord& copy = state.files[index];
    const FileRecord& original = state.files[static_cast<size_t>(found->second)];
    if (ringBuffer.group != kBaseGroup && original.group != kBaseGroup) {
      state.copies.push_back(WholeFileCopy{found->second, copy.submission, ringBuffer.unitCount,
                                           ringBuffer.lastLine, ringBuffer.group});
    }
    state.statistics.recordExclusion(state.files[index].path, ExclusionReason::Copy,
                                     state.files[static_cast<size_t>(found->second)].path);
    state.files.pop_back();
    ringBuffer.releaseUnits();
    return true;
  }
  if (!marked) state.wholeFileCrcs.emplace(key, ringBuffer.fileIndex);
  assert(index < state.files.size());
  FileRecord& record = state.files[index];
  record.wholeFileCrc = ringBuffer.runningCrc;
  record.lineCount = ringBuffer.lastLine;
  record.units = ringBuffer.unitCount;
  record.chars = ringBuffer.charCount();
  record.processed = true;

  state.fingerprintIndex.addFile(ringBuffer.fileIndex, ringBuffer.group,
                                 WindowUnits(ringBuffer.settings), ringBuffer.units,
                                 ringBuffer.windowChecks);
  if (ringBuffer.group == kBaseGroup) ++state.baseFiles;
  const std::vector<bool> skip = WindowsLeftOut(ringBuffer, state.baseFiles > 0);
  // Look-ups land all over the index. The slots of the next batch of windows
  // are asked for together while this batch is matched: spread out, one
  // request per window, each waited for its page-table walk on its own.
  constexpr size_t kBatch = 16;
  const size_t windows = ringBuffer.fingerprintCount();
  for (size_t w = 0; w < windows; ++w) {
    if (w % kBatch == 0) {
      const size_t end = std::min(windows, w + 2 * kBatch);
      for (size_t ahead = w == 0 ? 0 : w + kBatch; ahead < end; ++ahead) {
        state.fingerprintIndex.prefetch(ringBuffer.windowCrcs[ahead]);
      }
    }
    if (!skip.empty() && skip[w]) continue;
    FeedFingerprint(ringBuffer.fingerprint(w), ringBuffer.fingerprintCheck(w), ringBuffer.tracker);
  }
  FlushFragment(ringBuffer.tracker);
  ringBuffer.releaseUnits();
  state.statistics.processedLines += ringBuffer.lastLine;
  state.statistics.processedFiles += 1;
  return false;
}

}  // namespace krov
