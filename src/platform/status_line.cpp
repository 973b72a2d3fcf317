#include "platform/status_line.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/threads.h"

namespace krov {
namespace {

// One line at most per process. The mutex keeps a redraw, a clear and the
// report's first write from crossing; never destroyed, since a fatal error
// ends the process while the drawing thread may still run.
std::mutex& LineMutex() {
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}
bool lineActive = false;      // a StatusLine draws
bool lineSuppressed = false;  // the report took the terminal, or the process is ending
bool processEnding = false;
bool plainTerminal = false;   // TERM=dumb: no erase sequence, blanks instead
size_t drawnLength = 0;
// Read by the signal handler, and by the report stream's check before each
// write: both without the mutex.
std::atomic<bool> lineShown{false};
std::atomic<bool> guardReport{false};

constexpr int kClearedSignals[] = {SIGINT, SIGTERM};
struct sigaction previousActions[sizeof kClearedSignals / sizeof kClearedSignals[0]];
bool handlerInstalled[sizeof kClearedSignals / sizeof kClearedSignals[0]] = {};

void WriteAll(const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(STDERR_FILENO, data, length);
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

// Only async-signal-safe calls: the line goes, then the signal does what it
// would have done (the default action, restored by SA_RESETHAND).
void ClearOnSignal(int signal) {
  if (lineShown.load(std::memory_order_relaxed)) {
    // A terminal without the erase sequence keeps the line; the shell's
    // prompt at least starts below it.
    if (plainTerminal) {
      WriteAll("\n", 1);
    } else {
      static const char kClear[] = "\r\x1b[K";
      WriteAll(kClear, sizeof kClear - 1);
    }
  }
  ::raise(signal);
}

void InstallSignalHandlers() {
  for (size_t i = 0; i < std::size(kClearedSignals); ++i) {
    // A signal the caller ignores (nohup, a background job) stays ignored.
    struct sigaction current;
    if (::sigaction(kClearedSignals[i], nullptr, &current) != 0) continue;
    if (current.sa_handler != SIG_DFL) continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = ClearOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    handlerInstalled[i] = ::sigaction(kClearedSignals[i], &action, &previousActions[i]) == 0;
  }
}

void RestoreSignalHandlers() {
  for (size_t i = 0; i < std::size(kClearedSignals); ++i) {
    if (handlerInstalled[i]) ::sigaction(kClearedSignals[i], &previousActions[i], nullptr);
    handlerInstalled[i] = false;
  }
}

// Under the mutex.
void ClearLocked() {
  if (!lineShown.load(std::memory_order_relaxed)) return;
  std::string clear = "\r";
  if (plainTerminal) clear.append(drawnLength, ' ').push_back('\r');
  else clear += "\x1b[K";
  WriteAll(clear.data(), clear.size());
  drawnLength = 0;
  lineShown.store(false, std::memory_order_relaxed);
}

// A job in the background of its shell would be stopped for writing to the
// terminal under `stty tostop`, and would draw over the foreground's output.
// A line drawn where standard error is no terminal (a launcher passing it
// on, as mpirun does) has no shell to be in the background of.
bool notTerminal = false;
bool InForeground() { return notTerminal || ::tcgetpgrp(STDERR_FILENO) == ::getpgrp(); }

int32_t TerminalColumns() {
  struct winsize size;
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void DrawLine(const std::string& text) {
  const std::lock_guard<std::mutex> lock(LineMutex());
  if (!lineActive || lineSuppressed || processEnding || !InForeground()) return;
  std::string line = "\r" + text;
  if (plainTerminal) {
    if (drawnLength > text.size()) line.append(drawnLength - text.size(), ' ');
  } else {
    line += "\x1b[K";
  }
  WriteAll(line.data(), line.size());
  drawnLength = text.size();
  lineShown.store(true, std::memory_order_relaxed);
}

}  // namespace

StatusLine::StatusLine(Text lineText, int32_t periodMilliseconds, bool evenIfNotTerminal)
    : text(std::move(lineText)), period(periodMilliseconds) {
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (!terminal && !evenIfNotTerminal) return;
  {
    const std::lock_guard<std::mutex> lock(LineMutex());
    if (lineActive || processEnding) return;
    lineActive = true;
    lineSuppressed = false;
    notTerminal = !terminal;
    const char* term = std::getenv("TERM");
    plainTerminal = term != nullptr && std::strcmp(term, "dumb") == 0;
    drawnLength = 0;
    guardReport.store(::isatty(STDOUT_FILENO) == 1, std::memory_order_relaxed);
  }
  InstallSignalHandlers();
  if (!StartThread(thread, [this] { drawLoop(); })) {
    // No thread to spare: the run goes on without its line.
    RestoreSignalHandlers();
    const std::lock_guard<std::mutex> lock(LineMutex());
    lineActive = false;
    guardReport.store(false, std::memory_order_relaxed);
  }
}

StatusLine::~StatusLine() {
  if (!thread.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  thread.join();
  {
    const std::lock_guard<std::mutex> lock(LineMutex());
    ClearLocked();
    lineActive = false;
    lineSuppressed = false;
    guardReport.store(false, std::memory_order_relaxed);
  }
  RestoreSignalHandlers();
}

void StatusLine::drawLoop() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    if (wake.wait_for(lock, std::chrono::milliseconds(period), [this] { return stopping; })) {
      return;
    }
    lock.unlock();
    DrawLine(text(TerminalColumns()));
    lock.lock();
  }
}

StatusLineAside::StatusLineAside() {
  LineMutex().lock();
  ClearLocked();
}

StatusLineAside::~StatusLineAside() { LineMutex().unlock(); }

void StatusLineBeforeReport() {
  if (!guardReport.load(std::memory_order_relaxed)) return;
  const std::lock_guard<std::mutex> lock(LineMutex());
  ClearLocked();
  lineSuppressed = true;
  guardReport.store(false, std::memory_order_relaxed);
}

void EndStatusLines() {
  const std::lock_guard<std::mutex> lock(LineMutex());
  ClearLocked();
  processEnding = true;
  guardReport.store(false, std::memory_order_relaxed);
}

}  // namespace krov
