/*
 * Checks the returned multiple and the crossing point together, then the parallel case, in double
 * and in float.
 */
#include "geometry/cuts/IntersectLinePlaneNorm.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using V3 = Vec3<double>;

// In the last row n . (q - a) = -1 and n . d = 1, so s = -1 and the crossing is (1, 1, 1) - (1, 1,
// 0) = (0, 0, 1).
TEST(IntersectLinePlaneNorm, CrossingInMultiplesOfTheDirection) {
  struct Case {
    V3 a, d, q, n;
    double s;
    V3 at;
  } cases[] = {
      {{0, 0, 5}, {0, 0, -1}, {0, 0, 0}, {0, 0, 1}, 5, {0, 0, 0}},
      {{0, 0, 5}, {0, 0, -2}, {0, 0, 0}, {0, 0, 3}, 2.5, {0, 0, 0}},  // neither is unit
      {{1, 2, 3}, {1, 0, 0}, {4, 0, 0}, {-1, 0, 0}, 3, {4, 2, 3}},    // the normal's sense does not matter
      {{1, 1, 1}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}, -1, {0, 0, 1}},    // behind the line's point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    // Starts at a value that no row expects, so a crossing that was not written would be noticed.
    V3 out(7, 7, 7);
    EXPECT_DOUBLE_EQ(intersectLinePlaneNorm(out, c.a, c.d, c.q, c.n), c.s);
    EXPECT_EQ(out, c.at);
  }
}

TEST(IntersectLinePlaneNorm, ParallelLineAnswersTheLowestValueAndLeavesTheOutput) {
  V3 out(7, 7, 7);
  EXPECT_EQ(intersectLinePlaneNorm(out, V3(0, 0, 1), V3(1, 0, 0), V3(), V3(0, 0, 1)),
            std::numeric_limits<double>::lowest());
  EXPECT_EQ(out, V3(7, 7, 7));
  // A zero direction is parallel to every plane.
  EXPECT_EQ(intersectLinePlaneNorm(out, V3(0, 0, 1), V3(), V3(), V3(0, 0, 1)),
            std::numeric_limits<double>::lowest());
  Vec3<float> of;
  EXPECT_FLOAT_EQ(intersectLinePlaneNorm<float>(of, {0, 0, 2}, {0, 0, -1}, {0, 0, 0}, {0, 0, 1}), 2.0f);
  // The sentinel is the lowest float, not the lowest double converted, so callers compare against
  // their own T.
  EXPECT_EQ(intersectLinePlaneNorm<float>(of, {0, 0, 2}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}),
            std::numeric_limits<float>::lowest());
}

}  // namespace
