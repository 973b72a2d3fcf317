#include "search/finish_file.h"

#include <algorithm>
#include <cassert>

#include "search/search_state.h"

namespace krov {

bool FinishFile(RingBuffer& ringBuffer) {
  SearchState& state = searchState;
  const CrcKey key{ringBuffer.runningCrc, ringBuffer.wholeFileCheck()};
  const size_t index = static_cast<size_t>(ringBuffer.fileIndex);
  const auto found = state.wholeFileCrcs.find(key);
  if (found != state.wholeFileCrcs.end()) {
    // A file is read right after it was appended, so its record is the last.
    assert(index + 1 == state.files.size());
    assert(static_cast<size_t>(found->second) < index);
    state.statistics.recordExclusion(state.files[index].path, ExclusionReason::Copy,
                                     state.files[static_cast<size_t>(found->second)].path);
    state.files.pop_back();
    ringBuffer.releaseUnits();
    return true;
  }
  state.wholeFileCrcs.emplace(key, ringBuffer.fileIndex);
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
    FeedFingerprint(ringBuffer.fingerprint(w), ringBuffer.fingerprintCheck(w), ringBuffer.tracker);
  }
  FlushFragment(ringBuffer.tracker);
  ringBuffer.releaseUnits();
  state.statistics.processedLines += ringBuffer.lastLine;
  state.statistics.processedFiles += 1;
  return false;
}

}  // namespace krov
