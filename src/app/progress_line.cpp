#include "app/progress_line.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/clock.h"

namespace krov {
namespace {

// 1234567 -> "1,234,567".
std::string Grouped(int64_t n) {
  std::string digits = std::to_string(n < 0 ? 0 : n);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// In decimal units, as the rest of krov's figures: "812 KB", "12.3 MB".
std::string Bytes(int64_t bytes) {
  static const char* const kUnits[] = {"bytes", "KB", "MB", "GB", "TB", "PB"};
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  while (value >= 1000 && unit + 1 < std::size(kUnits)) {
    value /= 1000;
    ++unit;
  }
  char text[32];
  if (unit == 0) {
    std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
  } else {
    std::snprintf(text, sizeof text, value < 100 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
  }
  return text;
}

// "0:42", "12:05", "1:02:03".
std::string Duration(int64_t seconds) {
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

// Milliseconds left, once they can be told: every file is found and some
// bytes are read. The files not yet opened are taken to be as large as
// those opened, and the rest to go at the speed so far.
bool TimeLeft(const RunProgress::Figures& f, int32_t elapsed, int64_t* left) {
  if (!f.walkDone || f.filesOpened == 0 || f.bytesRead == 0 || elapsed <= 0) return false;
  const double perFile = static_cast<double>(f.bytesOpened) / static_cast<double>(f.filesOpened);
  const double unopened = static_cast<double>(std::max<int64_t>(f.filesFound - f.filesOpened, 0));
  const double expected = std::max(static_cast<double>(f.bytesOpened) + unopened * perFile,
                                   static_cast<double>(f.bytesRead));
  const double rate = static_cast<double>(f.bytesRead) / elapsed;
  *left = static_cast<int64_t>((expected - static_cast<double>(f.bytesRead)) / rate);
  return true;
}

std::vector<std::string> Parts(const RunProgress::Figures& f, int32_t elapsed) {
  switch (f.stage) {
    case RunStage::Reading: {
      std::vector<std::string> parts;
      parts.push_back(f.walkDone ? Grouped(f.filesDone) + " of " + Grouped(f.filesFound) + " files"
                                 : Grouped(f.filesDone) + " files");
      parts.push_back(Bytes(f.bytesRead) + " read");
      // Lines are counted as files are committed: none yet within a first
      // huge file, which its bytes show instead.
      if (elapsed > 0 && f.linesDone > 0) {
        parts.push_back(Grouped(f.linesDone * 1000 / elapsed) + " lines/s");
      }
      int64_t left = 0;
      if (TimeLeft(f, elapsed, &left)) parts.push_back(Duration((left + 999) / 1000) + " left");
      return parts;
    }
    case RunStage::Ordering:
      return {Grouped(f.filesDone) + " files read", "ordering the data sets"};
    case RunStage::Writing:
      return {"writing the report", Grouped(f.dataSetsWritten) + " of " + Grouped(f.dataSets) +
                                        " data sets"};
  }
  return {};
}

}  // namespace

std::string ProgressText(const RunProgress::Figures& figures, int32_t elapsed, int32_t columns) {
  const size_t width = static_cast<size_t>(std::max(columns - 1, 1));
  // Whole parts, as many as fit; the first is cut if it must be.
  std::string text = "krov: ";
  bool first = true;
  for (const std::string& part : Parts(figures, elapsed)) {
    const std::string next = first ? part : ", " + part;
    if (!first && text.size() + next.size() > width) break;
    text += next;
    first = false;
  }
  if (text.size() > width) text.resize(width);
  return text;
}

std::unique_ptr<StatusLine> StartProgressLine(const Settings& settings,
                                              const RunProgress& progress) {
  if (!settings.showProgress) return nullptr;
  const int32_t start = ClockMilliseconds();
  auto line = std::make_unique<StatusLine>(
      [&progress, start](int32_t columns) {
        return ProgressText(progress.figures(), ClockMilliseconds() - start, columns);
      },
      kProgressPeriodMilliseconds, settings.progressAlways);
  if (!line->active()) return nullptr;
  return line;
}

}  // namespace krov
