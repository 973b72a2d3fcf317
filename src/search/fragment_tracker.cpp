#include "search/fragment_tracker.h"

#include "search/data_set.h"

namespace krov {

FragmentTracker::FragmentTracker(const CoreSettings& settings, DataSetMap& into)
    : CfgUser(settings), dataSets(&into) {}

FragmentTracker::FragmentTracker(const CoreSettings& settings, std::vector<Fragment>& into)
    : CfgUser(settings), finished(&into) {}

void ExtendOrStart(FragmentTracker& tracker, const Fingerprint& newWindow, uint64_t check,
                   const Fingerprint& oldWindow) {
  const int32_t n = WindowUnits(tracker.settings);
  // Windows that share units of one file are the same text seen twice, not
  // a copy; at N units apart they no longer share any.
  if (SameFileWithinUnits(newWindow, oldWindow, n)) return;
  if (newWindow.unitIndex == tracker.lastNew.unitIndex + 1 &&
      oldWindow.fileIndex == tracker.lastOld.fileIndex &&
      oldWindow.unitIndex == tracker.lastOld.unitIndex + 1) {
    // Both sides advanced by one unit: each place grows by its newest unit.
    tracker.fragment.newPlace.chars += newWindow.lastUnitChars;
    tracker.fragment.oldPlace.chars += oldWindow.lastUnitChars;
  } else {
    FlushFragment(tracker);
    tracker.fragment.key = newWindow.crc;
    tracker.fragment.keyCheck = check;
    tracker.fragment.newPlace = newWindow;
    tracker.fragment.oldPlace = oldWindow;
  }
  tracker.lastNew = newWindow;
  tracker.lastOld = oldWindow;
}

void FlushFragment(FragmentTracker& tracker) {
  if (tracker.lastOld.fileIndex <= -1) return;
  Fragment& f = tracker.fragment;
  // The places end with the last unit of the last matched window pair.
  f.newPlace.lineCount = tracker.lastNew.line + tracker.lastNew.lineCount - f.newPlace.line;
  f.oldPlace.lineCount = tracker.lastOld.line + tracker.lastOld.lineCount - f.oldPlace.line;
  const int32_t n = WindowUnits(tracker.settings);
  f.newPlace.units = tracker.lastNew.unitIndex - f.newPlace.unitIndex + n;
  f.oldPlace.units = tracker.lastOld.unitIndex - f.oldPlace.unitIndex + n;
  if (tracker.finished != nullptr) {
    tracker.finished->push_back(f);
  } else {
    JoinFragment(*tracker.dataSets, f, n);
  }
  tracker.lastOld = Fingerprint();
}

void JoinFragment(DataSetMap& dataSets, const Fragment& fragment, int32_t windowUnits) {
  JoinDataSet(dataSets, CrcKey{fragment.key, fragment.keyCheck}, fragment.newPlace,
              fragment.oldPlace, windowUnits);
}

}  // namespace krov
