/*
 * Checks that known keys give usable product texts and that an unknown key ends the process.
 */
#include "common/product_strings.h"

#include <gtest/gtest.h>

#include "common/exit_codes.h"

namespace krov {
namespace {

TEST(ProductStringsTest, KnownKeys) {
  EXPECT_EQ(LookupString("__STR_APP_NAME"), "Kestrova");
  const std::string version = LookupString("__STR_GET_EXE_VERSION_3");
  EXPECT_NE(version.find('.'), std::string::npos);
  const std::string copyright = LookupString("__STR_COPYRIGHT_STR");
  ASSERT_FALSE(copyright.empty());
  EXPECT_EQ(copyright.back(), '.');
}

TEST(ProductStringsDeathTest, MissingKeyEndsWithMinus31) {
  // The shell sees only the low byte of an exit code, so -31 arrives as 225. The key differs from
  // a known one only in letter case.
  EXPECT_EXIT(LookupString("__STR_app_name"), ::testing::ExitedWithCode(kExitMissingString & 0xff),
              "Fatal Error: String not found in the string table");
}

}  // namespace
}  // namespace krov
