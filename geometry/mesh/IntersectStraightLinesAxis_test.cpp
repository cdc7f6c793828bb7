/*
 * Checks the two-point and direction forms of the line crossing against tables of lines, views and
 * expected points. Each output starts from a marker value, so a refused crossing also shows
 * whether the output was left alone. The first test runs every case through both forms; the other
 * two cover the direction form and its threshold for parallel lines.
 */
#include "geometry/mesh/IntersectStraightLinesAxis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using V3 = Vec3<double>;

struct Case {
  const char* name;
  V3 a0, a1, b0, b1;
  int axis;
  bool ok;
  V3 out;
};

TEST(IntersectStraightLinesAxis, CasesPerView) {
  // Doubles as the start value of out and as the expected point of the refused cases, so those
  // rows fail if anything is written.
  const V3 keep(7, 7, 7);
  const Case cases[] = {
      // Crossing in x-y; z follows line a at the crossing.
      {"xy", {0, 0, 0}, {2, 0, 2}, {1, -1, 5}, {1, 1, 5}, 2, true, {1, 0, 1}},
      // The same lines seen along x (components z, y) cross elsewhere.
      {"view x", {0, 0, 0}, {0, 2, 2}, {0, 1, 0}, {0, 1, 1}, 0, true, {0, 1, 1}},
      // Beyond the given stretch of a: the infinite lines count.
      {"extension", {0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 1, 0}, 2, true, {3, 0, 0}},
      {"parallel", {0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 2, 0}, 2, false, keep},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 2, 0}, 2, false, keep},
      // Parallel in the x-y view although not in space.
      {"parallel in view", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 5}, 5, false, keep},
      {"free view", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, 6, false, keep},
      {"negative axis", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, -1, false, keep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V3 out = keep;
    EXPECT_EQ(intersectStraightLinesAxis(out, c.a0, c.a1, c.b0, c.b1, c.axis), c.ok);
    EXPECT_NEAR(out.x, c.out.x, 1e-12);
    EXPECT_NEAR(out.y, c.out.y, 1e-12);
    EXPECT_NEAR(out.z, c.out.z, 1e-12);
    // The direction form answers the same with d = end - start.
    V3 outN = keep;
    EXPECT_EQ(intersectStraightLinesNormAxis(outN, c.a0, c.a1 - c.a0, c.b0, c.b1 - c.b0, c.axis), c.ok);
    EXPECT_NEAR(outN.x, c.out.x, 1e-12);
    EXPECT_NEAR(outN.y, c.out.y, 1e-12);
    EXPECT_NEAR(outN.z, c.out.z, 1e-12);
  }
}

// The first pair has cross product 1 * -6 - 2 * -3 = 0 although the lengths differ. The short pair
// has 0.01 * 1 = 0.01, well above the 1e-5 threshold, and meets at s = 2 / 0.01 = 200, so x = 2.
TEST(IntersectStraightLinesNormAxis, ParallelDirectionsOfAnyLengthAreRefused) {
  V3 out(7, 7, 7);
  EXPECT_FALSE(intersectStraightLinesNormAxis(out, V3(0, 0, 0), V3(1, 2, 0), V3(5, 0, 0), V3(-3, -6, 0), 2));
  EXPECT_EQ(out.x, 7);
  // Short directions that are not parallel still meet.
  ASSERT_TRUE(intersectStraightLinesNormAxis(out, V3(0, 0, 0), V3(0.01, 0, 0), V3(2, -1, 0), V3(0, 1, 0), 2));
  EXPECT_NEAR(out.x, 2, 1e-12);
  EXPECT_NEAR(out.y, 0, 1e-12);
}

// The two determinant cases bracket the 1e-5 threshold. With 2e-5 the determinant is -2e-5 and s =
// -1 / -2e-5 = 50000, a distant but accepted crossing. The NAN case has determinant 1 and is
// refused only because its point is not finite.
TEST(IntersectStraightLinesNormAxis, CrossesInTheAxisPlaneAndRefusesNearParallels) {
  struct Case {
    const char* name;
    V3 p1, d1, p2, d2;
    int axis;
    bool ok;
    V3 out;
  } cases[] = {
      {"top view; the depth follows the first line", {0, 0, 5}, {1, 0, 0}, {2, -1, 0}, {0, 1, 0}, 2, true, {2, 0, 5}},
      {"side view x-depth", {7, 0, 0}, {0, 1, 1}, {0, 0, 2}, {0, 1, 0}, 0, true, {7, 2, 2}},
      {"scaled directions", {0, 0, 0}, {2, 2, 0}, {0, 4, 0}, {1, -1, 0}, 2, true, {2, 2, 0}},
      {"det 9e-6: nearly parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 9e-6, 0}, 2, false, {}},
      {"det 2e-5 crosses", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, -2e-5, 0}, 2, true, {50000, 0, 0}},
      {"parallel only seen along the axis", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 1}, 2, false, {}},
      {"a free view has no plane", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {0, 1, 0}, 6, false, {}},
      {"not a number", {NAN, 0, 0}, {1, 0, 0}, {2, -1, 0}, {0, 1, 0}, 2, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V3 out(-1, -1, -1);
    EXPECT_EQ(intersectStraightLinesNormAxis(out, c.p1, c.d1, c.p2, c.d2, c.axis), c.ok);
    // Refused rows leave their own out column unread; the marker is expected instead.
    const V3 want = c.ok ? c.out : V3(-1, -1, -1);
    EXPECT_NEAR(out.x, want.x, 1e-6);
    EXPECT_NEAR(out.y, want.y, 1e-9);
    EXPECT_NEAR(out.z, want.z, 1e-9);
  }
}

}  // namespace
