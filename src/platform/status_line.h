#pragma once
// One line of status on standard error, redrawn over itself while a long
// run goes on, when standard error is a terminal. It never reaches the
// report: everything else written to standard error clears it first, and
// once the report stream writes to a terminal (where the line would sit in
// the middle of the report) the line is cleared for good.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace krov {

class StatusLine {
 public:
  // The text for a terminal of `columns` columns; called on the line's own
  // thread, so it reads only what other threads may change under it.
  using Text = std::function<std::string(int32_t columns)>;

  // Draws the text every `periodMilliseconds`, the first time after one
  // period, so a short run shows nothing. Nothing at all is drawn (and no
  // thread started) when standard error is not a terminal, unless asked to
  // draw even then (for a launcher that passes standard error on to one),
  // or when another line is shown already.
  StatusLine(Text text, int32_t periodMilliseconds, bool evenIfNotTerminal = false);
  // Stops drawing and clears the line.
  ~StatusLine();
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  bool active() const { return thread.joinable(); }

 private:
  void drawLoop();

  const Text text;
  const int32_t period;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;
};

// For the platform's other writers to standard error: while one lives, the
// line is cleared and not drawn; the next period draws it again.
class StatusLineAside {
 public:
  StatusLineAside();
  ~StatusLineAside();
  StatusLineAside(const StatusLineAside&) = delete;
  StatusLineAside& operator=(const StatusLineAside&) = delete;
};

// For the report stream, before it writes: when it is a terminal and a line
// is active, clears the line and draws no more until that line ends.
void StatusLineBeforeReport();

// For fatal errors: clears the line and draws no more in this process.
void EndStatusLines();

}  // namespace krov
