#include "text/prepr_dump.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/output_stream.h"

namespace krov {
namespace {

// Offsets are the low 32 bits of the position, printed signed: past 2 GiB
// they show as negative numbers, as the search would record them.
TEST(PreprDumpTest, OneLinePerUnit) {
  PreprOnlyRingBuffer ringBuffer{Settings()};
  testing::internal::CaptureStdout();
  ringBuffer.pushUnit(3, 12, "b=;", 3);
  ringBuffer.pushUnit(4, 20, "", 0);
  ringBuffer.pushUnit(5, -2147483647 - 1, "x\ty", 3);
  FlushOutput();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "12\tb=;\t\r\n20\t\t\r\n-2147483648\tx\ty\t\r\n");
}

}  // namespace
}  // namespace krov
