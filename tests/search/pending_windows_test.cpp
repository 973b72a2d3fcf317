#include "search/pending_windows.h"

#include <gtest/gtest.h>

namespace krov {
namespace {

// While a batch is looked up on a thread of its own, that thread writes the
// index's slots and count: the commit must not search the index until it
// has joined the look-up. Builds with assertions hold it to that.
#ifndef NDEBUG
TEST(PendingWindowsDeathTest, TheIndexIsNotSearchedWhileALookUpRunsAside) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FingerprintIndex index;
  PendingWindows pending(index);
  ASSERT_TRUE(pending.lookUp(2, true));
  ASSERT_TRUE(pending.runningAside());
  Fingerprint found;
  EXPECT_DEATH(index.find(CrcKey{1, 2}, found), "");
  EXPECT_DEATH(index.clear(), "");
  pending.join();
  EXPECT_FALSE(pending.runningAside());
  EXPECT_FALSE(index.find(CrcKey{1, 2}, found));
  // A look-up made here leaves the index free at once.
  EXPECT_FALSE(pending.lookUp(2, false));
  EXPECT_EQ(index.size(), 0u);
}
#endif

}  // namespace
}  // namespace krov
