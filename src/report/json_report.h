#pragma once
// The report as one JSON document ("format": "krov-report"), described by
// docs/report.schema.json.
#include <memory>

#include "report/json_output.h"
#include "report/report_writer.h"

namespace krov {

// Writes to the report stream, or to the file when one is given.
std::unique_ptr<ReportWriter> MakeJsonReportWriter(const Settings& settings,
                                                   const SearchResults& results,
                                                   OutputFile* file = nullptr);

// Lower-case names used by the machine formats.
const char* ReportTypeKey(ReportType type);
const char* ReportFormatKey(ReportFormat format);

// "path", "line", "endLine", ... of one place, written as members of the
// open object.
void WritePlaceMembers(JsonWriter& writer, const SearchResults& results,
                       const Fingerprint& place);

}  // namespace krov
