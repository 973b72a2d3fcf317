#include "platform/threads.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace krov {
namespace {

TEST(StartThreadTest, RunsTheWorkOnTheThread) {
  std::atomic<bool> ran{false};
  std::thread thread;
  ASSERT_TRUE(StartThread(thread, [&ran] { ran = true; }));
  thread.join();
  EXPECT_TRUE(ran);
}

// Under the sanitizers, memory refused to their own allocators ends the
// process, so this runs in the plain builds only.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Leaves no room for another thread's stack (a thread's stack takes
// megabytes; a few hundred KiB are left) and tries to start one: 0 when
// StartThread said no and left the thread empty, the work not done.
int StartWithoutRoom() {
  std::ifstream status("/proc/self/status");
  std::string line;
  long long sizeKiB = 0;
  while (std::getline(status, line)) {
    if (line.compare(0, 7, "VmSize:") == 0) sizeKiB = std::atoll(line.c_str() + 7);
  }
  const rlim_t room = static_cast<rlim_t>(sizeKiB + 256) * 1024;
  const rlimit limit{room, room};
  if (sizeKiB == 0 || setrlimit(RLIMIT_AS, &limit) != 0) return 3;
  bool ran = false;
  std::thread thread;
  const bool started = StartThread(thread, [&ran] { ran = true; });
  if (started) thread.join();
  return started ? 1 : thread.joinable() || ran ? 2 : 0;
}

// When the system refuses the thread, StartThread says so and the caller
// does the work, instead of the refusal ending the run.
TEST(StartThreadDeathTest, FalseWhenTheSystemHasNoThreadToGive) {
  EXPECT_EXIT(std::_Exit(StartWithoutRoom()), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace krov
