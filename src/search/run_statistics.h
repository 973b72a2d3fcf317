#pragma once
// Counters, clocks and exclusions of one search, for its summary.
#include <cstdint>
#include <string>
#include <vector>

namespace krov {

// Why a file found by the walk takes no part in the search.
enum class ExclusionReason : uint8_t {
  UnknownExtension,
  SameName,    // `other` is the file that took the name first
  CannotOpen,
  Binary,
  Copy,        // `other` is the earlier file with the same normalised text
  Pattern,     // an --exclude pattern; a folder's path ends in '/'
  GitIgnored,  // a .gitignore or the repository's info/exclude; as Pattern
};

struct Exclusion {
  std::string path;
  ExclusionReason reason;
  std::string other;  // empty unless the reason names another file
};

struct RunStatistics {
  int32_t startClock = 0;
  int32_t endClock = 0;
  std::vector<Exclusion> exclusions;  // in the order they were met
  int32_t examinedFiles = 0;
  int32_t processedFiles = 0;
  int32_t processedLines = 0;
  int32_t folderCount = 0;
  int32_t fragmentCount = 0;
  // Data sets the report order left out: accepted by the baseline, or with
  // no place in a changed file; -1 when that filter was not asked for.
  int32_t acceptedDataSets = -1;
  int32_t unchangedDataSets = -1;
  // Data sets left out because their places lie in more files than
  // --max-files or --max-share allow; fileLimit is that many files, -1 for
  // none given.
  int32_t widespreadDataSets = 0;
  int32_t fileLimit = -1;

  int32_t excludedCount() const { return static_cast<int32_t>(exclusions.size()); }
  // Keeps the exclusion for the listing; prints nothing.
  void recordExclusion(const std::string& path, ExclusionReason reason,
                       const std::string& other = std::string());
};

}  // namespace krov
