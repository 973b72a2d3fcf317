#pragma once
// Grows fragments from consecutive window matches of one file.
#include <cstdint>
#include <vector>

#include "search/data_set.h"
#include "search/fingerprint.h"
#include "text/unit_sink.h"

namespace krov {

struct Fragment {
  uint32_t key = 0;       // crc of the first window on both sides
  uint64_t keyCheck = 0;  // check value of that window's text
  Fingerprint newPlace;
  Fingerprint oldPlace;
};

// There is a current fragment exactly when lastOld.fileIndex is not -1.
// Finished fragments join the data sets it was given, which must outlive it,
// or, given a list instead, are kept there in the order they finished, to
// join the data sets elsewhere (JoinFragment).
class FragmentTracker : public CfgUser {
 public:
  FragmentTracker(const CoreSettings& settings, DataSetMap& dataSets);
  FragmentTracker(const CoreSettings& settings, std::vector<Fragment>& finished);

  DataSetMap* dataSets = nullptr;
  std::vector<Fragment>* finished = nullptr;
  Fingerprint lastNew;
  Fingerprint lastOld;
  Fragment fragment;
};

// newWindow (with the check value of its text) matched oldWindow.
void ExtendOrStart(FragmentTracker& tracker, const Fingerprint& newWindow, uint64_t check,
                   const Fingerprint& oldWindow);

// Settles the current fragment's line spans and hands it to its data set.
void FlushFragment(FragmentTracker& tracker);

// Hands a finished fragment to its data set.
void JoinFragment(DataSetMap& dataSets, const Fragment& fragment, int32_t windowUnits);

}  // namespace krov
