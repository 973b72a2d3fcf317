/*
 * Decides how many data sets a report shows: a count given in the settings wins over the default
 * of the format.
 */
#include "report/report_writer.h"

#include <algorithm>
#include <limits>

namespace krov {

int64_t ReportLimit(const CoreSettings& settings) {
  if (settings.maxDataSets >= 0) return settings.maxDataSets;
  if (settings.reportFormat == ReportFormat::Text) return std::max(settings.reportLimit, 0);
  return std::numeric_limits<int64_t>::max();
}

size_t ReportedDataSetCount(const CoreSettings& settings, size_t found) {
  // Compared in 64 bits: 200 found under a limit of 128 give 128.
  return static_cast<size_t>(std::min<int64_t>(ReportLimit(settings),
                                               static_cast<int64_t>(found)));
}

}  // namespace krov
