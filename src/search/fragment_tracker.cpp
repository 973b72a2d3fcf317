#include "search/fragment_tracker.h"

namespace krov {

FragmentTracker::FragmentTracker(const Settings& settings, int32_t fileIndex)
    : CfgUser(settings), fileIndex(fileIndex) {}
void FeedFingerprint(const Fingerprint&, FragmentTracker&) {}  // stub
void ExtendOrStart(FragmentTracker&, const Fingerprint&, const Fingerprint&) {}  // stub
void FlushFragment(FragmentTracker&) {}  // stub

}  // namespace krov
