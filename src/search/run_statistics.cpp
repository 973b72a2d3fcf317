#include "search/run_statistics.h"

namespace krov {

void RunStatistics::recordExclusion(const std::string& message) {
  excludedText += message;
  excludedText += "\r\n";
  ++excludedCount;
}

}  // namespace krov
