#pragma once
// The CR LF text report in its five styles, as report writers.
#include <memory>

#include "report/report_state.h"
#include "report/report_writer.h"

namespace krov {

// What every style shares: the settings listing, the summary and the
// excluded files; each style writes its data sets its own way, numbering
// them and counting its items against the limit in its own state.
class TextReport : public ReportWriter {
 public:
  TextReport(const Settings& settings, const SearchResults& results);

  void begin() override;
  void summary() override;
  void exclusions() override;
  void beginDataSets(size_t) override {}
  void dataSet(const DataSet& dataSet) override;
  void end() override {}

  // What the report carried so far from one data set to the next.
  const ReportState& progress() const { return state; }

 protected:
  virtual void writeDataSet(const DataSet& dataSet) = 0;

  const Settings& settings;
  const SearchResults& results;
  ReportState state;
};

// The writer of the style the settings chose (compiler style, brief,
// normal, verbose or full).
std::unique_ptr<TextReport> MakeTextReportWriter(const Settings& settings,
                                                 const SearchResults& results);

}  // namespace krov
