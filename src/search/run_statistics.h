#pragma once
// Counters, clocks and exclusion messages of one search, for its summary.
#include <cstdint>
#include <string>

namespace krov {

struct RunStatistics {
  int32_t startClock = 0;
  int32_t endClock = 0;
  std::string excludedText;  // every exclusion message followed by CR LF
  int32_t excludedCount = 0;
  int32_t examinedFiles = 0;
  int32_t processedFiles = 0;
  int32_t processedLines = 0;
  int32_t folderCount = 0;
  int32_t fragmentCount = 0;

  // Keeps the message for the excluded-files listing; prints nothing.
  void recordExclusion(const std::string& message);
};

}  // namespace krov
