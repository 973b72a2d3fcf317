#pragma once
// Grows fragments from consecutive window matches of one file.
#include <cstdint>

#include "search/fingerprint.h"
#include "text/unit_sink.h"

namespace krov {

struct Fragment {
  uint32_t key = 0;
  Fingerprint newPlace;
  Fingerprint oldPlace;
};

class FragmentTracker : public CfgUser {
 public:
  FragmentTracker(const Settings& settings, int32_t fileIndex);

  int32_t fileIndex;
  Fingerprint lastNew;
  Fingerprint lastOld;
  Fragment fragment;
};

void FeedFingerprint(const Fingerprint& fingerprint, FragmentTracker& tracker);
void ExtendOrStart(FragmentTracker& tracker, const Fingerprint& newWindow,
                   const Fingerprint& oldWindow);
void FlushFragment(FragmentTracker& tracker);

}  // namespace krov
