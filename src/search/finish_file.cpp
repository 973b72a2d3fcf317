#include "search/finish_file.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "search/fragment_tracker.h"
#include "search/search.h"

namespace krov {
namespace {

// Windows left out of the search: neither remembered nor matched. Text of a
// base file never counts, not even at the edge of a fragment, so a window
// that shares a unit with a window found in a base file is left out, and a
// copy's places begin and end outside the handed-out text. So is every
// window that holds a unit between krov:off and krov:on. Empty when none is.
std::vector<bool> WindowsLeftOut(const FingerprintIndex& index, const RingBuffer& ringBuffer,
                                 uint64_t firstUnit, bool baseTextKnown) {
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
    Fingerprint found;
    for (size_t w = 0; w < windows; ++w) {
      const CrcKey key{ringBuffer.windowCrcs[w], index.checkAt(firstUnit + w)};
      if (index.find(key, found) && found.group == kBaseGroup) {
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

// Grows the fragments of a batch that was looked up, in walk order, and
// empties it.
void GrowFragments(Search& search, PendingWindows::Batch& batch) {
  if (batch.files.empty()) return;
  PendingWindows& pending = search.pendingWindows;
  const FingerprintIndex& index = search.index;
  // One tracker serves every file: flushing leaves it with no fragment, and
  // a fragment only ever grows from a match of its own file's.
  FragmentTracker tracker = pending.unfinished
                                ? *pending.unfinished
                                : FragmentTracker(search.settings, search.results.dataSets);
  pending.unfinished.reset();
  size_t w = 0;
  for (const PendingWindows::File& file : batch.files) {
    // A new text is only remembered: the current fragment goes on unless a
    // later window fails to extend it. Base files are read first, so the
    // index holds any text of theirs as a base window: that text neither
    // starts nor extends a fragment, and a base file's own repeats are
    // nobody's copy.
    if (file.group == kBaseGroup) {
      w = file.end;
      continue;
    }
    for (; w < file.end; ++w) {
      const uint32_t found = batch.found[w];
      if (found == 0) continue;
      const FingerprintIndex::UnitWindow& window = batch.windows[w];
      const Fingerprint old = index.windowAt(found - 1, window.crc);
      if (old.group == kBaseGroup) continue;
      ExtendOrStart(tracker, index.windowAt(window.unit, window.crc), window.check, old);
    }
    if (file.lastPart) {
      FlushFragment(tracker);
    } else {
      // Only ever the last file of a batch.
      assert(&file == &batch.files.back());
      pending.unfinished = tracker;
    }
  }
  batch.clear();
}

// Afterwards no look-up runs and every batch but the one gathering has
// grown its fragments.
void SettleLookUps(Search& search) {
  search.pendingWindows.join();
  GrowFragments(search, search.pendingWindows.lookedUp());
}

// Looks up the windows gathered so far. When `aside` and the run has more
// than one thread, the look-up runs on a thread of its own while the caller
// goes on with the next files, and the batch before grows its fragments
// meanwhile: the look-ups only use the index's slots and the check values
// of units added before them, and fragments only the places of units.
// Otherwise every fragment is grown before this returns.
void LookUpGathered(Search& search, bool aside) {
  PendingWindows& pending = search.pendingWindows;
  const bool onItsOwnThread = pending.lookUp(ReaderThreads(search.settings), aside);
  GrowFragments(search, pending.lookedUp());
  if (!onItsOwnThread) GrowFragments(search, pending.lookingUp());
}

}  // namespace

bool FinishFile(Search& search, RingBuffer& ringBuffer) {
  SearchResults& results = search.results;
  const CrcKey key{ringBuffer.runningCrc, ringBuffer.wholeFileCheck()};
  const size_t index = static_cast<size_t>(ringBuffer.fileIndex);
  // A file with marked text is never a copy as a whole: only its counted
  // text may be found again, and that is searched window by window.
  const bool marked = !ringBuffer.markedUnits.empty();
  const auto found = marked ? search.wholeFileCrcs.end() : search.wholeFileCrcs.find(key);
  if (found != search.wholeFileCrcs.end()) {
    // A file is read right after it was appended, so its record is the last.
    assert(index + 1 == results.files.size());
    assert(static_cast<size_t>(found->second) < index);
    const FileRecord& copy = results.files[index];
    const FileRecord& original = results.files[static_cast<size_t>(found->second)];
    if (ringBuffer.group != kBaseGroup && original.group != kBaseGroup) {
      // Counted in its original's units and lines: the text is the same,
      // but where lines break may not be (a brace on a line of its own, a
      // blank line), and the places the copy takes over are numbered in the
      // original's units.
      results.copies.push_back(WholeFileCopy{found->second, copy.submission, original.units,
                                             original.lineCount, ringBuffer.group});
    }
    results.statistics.recordExclusion(results.files[index].path, ExclusionReason::Copy,
                                       results.files[static_cast<size_t>(found->second)].path);
    results.files.pop_back();
    ringBuffer.releaseUnits();
    return true;
  }
  if (!marked) search.wholeFileCrcs.emplace(key, ringBuffer.fileIndex);
  assert(index < results.files.size());
  FileRecord& record = results.files[index];
  record.wholeFileCrc = ringBuffer.runningCrc;
  record.lineCount = ringBuffer.lastLine;
  record.units = ringBuffer.unitCount;
  record.chars = ringBuffer.charCount();
  record.processed = true;

  const uint64_t firstUnit = search.index.addFile(
      ringBuffer.fileIndex, ringBuffer.group, WindowUnits(ringBuffer.settings), ringBuffer.units,
      ringBuffer.charCount(), ringBuffer.windowChecks);
  ringBuffer.releaseLargeCopies();
  PendingWindows& pending = search.pendingWindows;
  // Whether a window is a base file's is asked of the index, so a base
  // file's windows are looked up before any other file's are left out, and
  // no look-up may run meanwhile.
  const bool withBaseFiles = ringBuffer.group == kBaseGroup || search.baseFiles > 0;
  if (withBaseFiles) SettleLookUps(search);
  PendingWindows::Batch& gathering = pending.gathering();
  if (!gathering.files.empty() &&
      (gathering.files.back().group == kBaseGroup) != (ringBuffer.group == kBaseGroup)) {
    CommitPendingWindows(search);
  }
  if (ringBuffer.group == kBaseGroup) ++search.baseFiles;
  const std::vector<bool> skip =
      WindowsLeftOut(search.index, ringBuffer, firstUnit, search.baseFiles > 0);
  const size_t windows = ringBuffer.fingerprintCount();
  for (size_t w = 0; w < skip.size(); ++w) {
    if (skip[w]) search.index.leaveOut(firstUnit + w);
  }
  // A batch is looked up as soon as it is full, within a file too, so that
  // a huge file's windows are not all held a second time.
  const size_t batch = pending.batchWindows();
  for (size_t w = 0; w < windows;) {
    // The windows up to where the batch may be full, written field by field
    // in place: pushed whole, each was put together on the stack and read
    // back at once, which stalled the commit on every window.
    const size_t gathered = gathering.windows.size();
    const size_t take = std::min(windows - w, gathered < batch ? batch - gathered : 1);
    gathering.windows.resize(gathered + take);
    FingerprintIndex::UnitWindow* out = gathering.windows.data() + gathered;
    for (const size_t to = w + take; w < to; ++w) {
      if (!skip.empty() && skip[w]) continue;
      out->check = search.index.checkAt(firstUnit + w);
      out->crc = ringBuffer.windowCrcs[w];
      out->unit = static_cast<uint32_t>(firstUnit + w);
      ++out;
    }
    gathering.windows.resize(static_cast<size_t>(out - gathering.windows.data()));
    if (gathering.windows.size() >= batch && w < windows) {
      gathering.files.push_back(PendingWindows::File{
          gathering.windows.size(), ringBuffer.fileIndex, ringBuffer.group, false});
      LookUpGathered(search, !withBaseFiles);
    }
  }
  gathering.files.push_back(PendingWindows::File{gathering.windows.size(), ringBuffer.fileIndex,
                                                 ringBuffer.group, true});
  ringBuffer.releaseUnits();
  results.statistics.processedLines += ringBuffer.lastLine;
  results.statistics.processedFiles += 1;
  if (gathering.windows.size() >= batch) LookUpGathered(search, !withBaseFiles);
  return false;
}

void CommitPendingWindows(Search& search) { LookUpGathered(search, false); }

}  // namespace krov
