#include "common/settings.h"

#include "platform/processors.h"

namespace krov {

void ApplyPreset(CoreSettings& settings, ReportType type) {
  settings.reportType = type;
  const bool detailed = type == ReportType::Verbose || type == ReportType::Full;
  settings.listExcludedFiles = detailed;
  settings.showSettings = detailed;
  settings.showAllMatchPlaces = type == ReportType::Full;
  switch (type) {
    case ReportType::Normal:
    case ReportType::Verbose:
      settings.reportSourceLines = 4;
      break;
    case ReportType::Full:
      settings.reportSourceLines = 999;
      break;
    default:
      settings.reportSourceLines = 0;
      break;
  }
}

int32_t ReaderThreads(const CoreSettings& settings) {
  return settings.jobs > 0 ? settings.jobs : AvailableProcessors();
}

}  // namespace krov
