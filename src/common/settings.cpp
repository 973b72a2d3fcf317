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

const char* ReportFormatName(ReportFormat format) {
  for (const ReportFormatRow& row : kReportFormats) {
    if (row.format == format) return row.name;
  }
  return kReportFormats[0].name;
}

bool ReportFormatOfName(const std::string& name, ReportFormat* format) {
  for (const ReportFormatRow& row : kReportFormats) {
    if (name == row.name) {
      *format = row.format;
      return true;
    }
  }
  return false;
}

void ApplyClassWork(CoreSettings& settings) {
  settings.classWork = true;
  // Measured on labelled classes nobody here wrote: words find copies
  // that were renamed, reordered and edited where lines do not.
  settings.ignoreLineBreaks = true;
  settings.minMatchUnits = WordWindowDefault(settings);
  settings.ignoreIdentifiers = true;
  settings.ignoreLiterals = true;
  settings.ignoreImports = true;
  // Classes are taught in every language of the table, Python first.
  settings.allLanguages = true;
  if (settings.pairRows < 0) settings.pairRows = 50;
}

int32_t ReaderThreads(const CoreSettings& settings) {
  return settings.jobs > 0 ? settings.jobs : AvailableProcessors();
}

}  // namespace krov
