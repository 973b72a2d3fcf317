/*
 * Appends without looking for repeats, so a path recorded twice counts twice in excludedCount().
 */
#include "search/run_statistics.h"

namespace krov {

void RunStatistics::recordExclusion(const std::string& path, ExclusionReason reason,
                                    const std::string& other) {
  exclusions.push_back(Exclusion{path, reason, other});
}

}  // namespace krov
