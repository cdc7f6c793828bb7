/*
 * Checks how [0, 10] is split by spans that touch, cover, lie within or overlap it.
 */
#include "foundation/math/Range.h"

#include <gtest/gtest.h>

namespace {

TEST(Range, SplitsLengthIntoInsideAndOutside) {
  struct Case {
    double a, b, inside, outside;
  } cases[] = {
      {2, 5, 3, 7},      {10, 12, 0, 10},  {-5, 20, 10, 0}, {-5, 0, 0, 10},  // touching
      {0, 4, 4, 6},      {5, 10, 5, 5},    {-3, 4, 4, 6},   {3, 30, 7, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << "]");
    // Nonzero starts catch an assignment in place of +=: for [2, 5] the totals must end at 4 and
    // 9.
    double inside = 1, outside = 2;  // accumulates
    Range<double>(0, 10).CalculatePivotsIntervals(inside, outside, c.a, c.b);
    EXPECT_DOUBLE_EQ(inside, 1 + c.inside);
    EXPECT_DOUBLE_EQ(outside, 2 + c.outside);
  }
}

}  // namespace
