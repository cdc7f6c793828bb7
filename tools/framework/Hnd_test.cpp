#include "tools/framework/Hnd.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(MinDistLineLine, NearestPoints) {
  struct Case {
    Vec3<double> p1, d1, p2, d2;
    double s, t;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, -1, -1},
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0, 0},      // x and y axes: perpendicular is fine
      {{0, 0, 0}, {2, 0, 0}, {3, 5, 1}, {0, 0, 4}, 1.5, -0.25},  // skew, perpendicular, scaled directions
  };
  for (const Case& k : cases) {
    double s = 99, t = 99;
    ASSERT_TRUE(MinDistLineLine(s, t, k.p1, k.d1, k.p2, k.d2));
    EXPECT_NEAR(s, k.s, 1e-12);
    EXPECT_NEAR(t, k.t, 1e-12);
    // The connecting segment is perpendicular to both lines.
    const Vec3<double> q = (k.p2 + k.d2 * t) - (k.p1 + k.d1 * s);
    EXPECT_NEAR(q.Dot(k.d1), 0.0, 1e-12);
    EXPECT_NEAR(q.Dot(k.d2), 0.0, 1e-12);
  }
  float s = 0, t = 0;
  EXPECT_TRUE(MinDistLineLine<float>(s, t, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
  EXPECT_FLOAT_EQ(s, -1.0f);
}

TEST(MinDistLineLine, RefusesAndLeavesOutputs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Vec3<double> d1, d2;
  } cases[] = {
      {{1, 0, 0}, {2, 0, 0}},    // parallel
      {{1, 0, 0}, {-1, 0, 0}},   // antiparallel
      {{0, 0, 0}, {0, 1, 0}},    // zero first direction
      {{1, 0, 0}, {0, 0, 0}},    // zero second direction
      {{nan, 0, 0}, {0, 1, 0}},  // NaN
  };
  for (const Case& k : cases) {
    double s = 7, t = 8;
    EXPECT_FALSE(MinDistLineLine(s, t, {0, 0, 0}, k.d1, {0, 1, 0}, k.d2));
    EXPECT_EQ(s, 7);
    EXPECT_EQ(t, 8);
  }
}

}  // namespace
