#include "search/finish_file.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "search/fragment_tracker.h"
#include "search/search.h"
#include "search/windows_left_out.h"

namespace krov {
namespace {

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

bool RecordWholeText(SearchResults& results, WholeTextMap& wholeTexts, int32_t fileIndex,
                     uint8_t group, const WholeText& text) {
  const CrcKey key{text.crc, text.check};
  const size_t index = static_cast<size_t>(fileIndex);
  // A file with marked text is never a copy as a whole: only its counted
  // text may be found again, and that is searched window by window.
  const auto found = text.marked ? wholeTexts.end() : wholeTexts.find(key);
  if (found != wholeTexts.end()) {
    // A file is read right after it was appended, so its record is the last.
    assert(index + 1 == results.files.size());
    assert(static_cast<size_t>(found->second) < index);
    const FileRecord& copy = results.files[index];
    const FileRecord& original = results.files[static_cast<size_t>(found->second)];
    if (group != kBaseGroup && original.group != kBaseGroup) {
      // Counted in its original's units and lines: the text is the same,
      // but where lines break may not be (a brace on a line of its own, a
      // blank line), and the places the copy takes over are numbered in the
      // original's units.
      results.copies.push_back(WholeFileCopy{found->second, copy.submission, original.units,
                                             original.lineCount, group});
    }
    results.statistics.recordExclusion(results.files[index].path, ExclusionReason::Copy,
                                       results.files[static_cast<size_t>(found->second)].path);
    results.files.pop_back();
    return true;
  }
  if (!text.marked) wholeTexts.emplace(key, fileIndex);
  assert(index < results.files.size());
  FileRecord& record = results.files[index];
  record.wholeFileCrc = text.crc;
  record.lineCount = text.lines;
  record.units = text.units;
  record.chars = text.chars;
  record.processed = true;
  results.statistics.processedLines += text.lines;
  results.statistics.processedFiles += 1;
  return false;
}

WholeText WholeTextOf(const RingBuffer& ringBuffer) {
  return WholeText{ringBuffer.runningCrc, ringBuffer.wholeFileCheck(),
                   !ringBuffer.markedUnits.empty(), ringBuffer.lastLine, ringBuffer.unitCount,
                   ringBuffer.charCount()};
}

bool FinishFile(Search& search, RingBuffer& ringBuffer) {
  if (RecordWholeText(search.results, search.wholeFileCrcs, ringBuffer.fileIndex,
                      ringBuffer.group, WholeTextOf(ringBuffer))) {
    ringBuffer.releaseUnits();
    return true;
  }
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
  const FingerprintIndex& index = search.index;
  const std::vector<bool> skip = WindowsLeftOut(
      ringBuffer, search.baseFiles > 0, [&index, &ringBuffer, firstUnit](size_t w) {
        Fingerprint found;
        const CrcKey key{ringBuffer.windowCrcs[w], index.checkAt(firstUnit + w)};
        return index.find(key, found) && found.group == kBaseGroup;
      });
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
  if (gathering.windows.size() >= batch) LookUpGathered(search, !withBaseFiles);
  return false;
}

void CommitPendingWindows(Search& search) { LookUpGathered(search, false); }

}  // namespace krov
