// Traces are silent unless ULM_TRACE is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/core.h"

TEST(TraceTest, SilentUnlessSwitchedOn) {
  // Clears a value the test may have inherited from its environment.
  unsetenv("ULM_TRACE");
  testing::internal::CaptureStderr();
  TRACE("hidden %d\n", 1);
  TRACE0("hidden\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // The variable takes effect on traces made after it is set, even though earlier ones in the same
  // process were silent.
  setenv("ULM_TRACE", "1", 1);
  testing::internal::CaptureStderr();
  TRACE0("zero;");
  TRACE1("one %d;", 1);
  TRACE2("two %s %d;", "узел", 2);
  TRACE3("three %d %d %.1f\n", 1, 2, 3.5);
  std::string out = testing::internal::GetCapturedStderr();
  unsetenv("ULM_TRACE");
  // Nothing is added between traces; a line ends only where a format says so.
  EXPECT_EQ(out, "zero;one 1;two узел 2;three 1 2 3.5\n");

  int n = 0;
  VERIFY(++n == 1);  // the expression of VERIFY always runs
  EXPECT_EQ(n, 1);
  ASSERT_VALID(&n);
}
