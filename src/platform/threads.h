#pragma once
// Starting a thread for work that the caller can also do itself: every
// place that runs work aside (the readers, the look-ups and their helpers,
// the block preparer) falls back the same way when the system has no
// thread to give.
#include <cassert>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace krov {

// Starts `work` on `thread`, which must hold none. False when no thread can
// be started (none to spare, or no memory for its stack or its state): the
// work was not started and the caller does it, or does without it.
template <typename Work>
[[nodiscard]] bool StartThread(std::thread& thread, Work&& work) {
  assert(!thread.joinable());
  try {
    thread = std::thread(std::forward<Work>(work));
    return true;
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  return false;
}

}  // namespace krov
