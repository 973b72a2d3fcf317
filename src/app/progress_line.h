#pragma once
// The progress of a run on standard error: files and bytes read, lines per
// second and the time left while the files are read, then the data sets as
// the report is written. Only when standard error is a terminal, and never
// with --no-progress; the report never holds a byte of it.
#include <cstdint>
#include <memory>
#include <string>

#include "common/settings.h"
#include "platform/status_line.h"
#include "search/run_progress.h"

namespace krov {

// Redrawn four times a second: often enough to look alive, seldom enough
// to cost nothing.
constexpr int32_t kProgressPeriodMilliseconds = 250;

// The line for these figures, `elapsed` milliseconds after the run began,
// within `columns` (the last column stays free: some terminals wrap there).
std::string ProgressText(const RunProgress::Figures& figures, int32_t elapsed, int32_t columns);

// Draws the run's progress while the result lives; null when the settings
// or standard error want none. The progress must outlive the line.
std::unique_ptr<StatusLine> StartProgressLine(const Settings& settings,
                                              const RunProgress& progress);

}  // namespace krov
