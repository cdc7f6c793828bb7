/*
 * Checks the corner arc against the circle it approximates, and the sampled arc against cosine and
 * sine. Cubics are evaluated at chosen parameters and their distance from the origin is compared
 * with the radius, so the arcs tested this way are centred there. Tables cover the degenerate
 * corners and the segment counts, and the trace names the row a failure came from. The tests share
 * helpers and constants but no state.
 */
#include "geometry/curves/ArcBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using V3 = Vec3<double>;
constexpr double kPi = 3.141592653589793;

void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

V3 Bezier(const ArcBezier<double>& b, double t) {
  const double s = 1 - t;
  return b.P0 * (s * s * s) + b.P1 * (3 * s * s * t) + b.P2 * (3 * s * t * t) + b.P3 * (t * t * t);
}

TEST(ArcBezier, QuarterCircleHandles) {
  const ArcBezier<double> b(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0));
  // 4/3 tan(pi / 8) for radius 1, cut to ten digits: hence the 1e-10 for the handles, while the
  // end points must match exactly.
  const double h = 0.5522847498;
  ExpectNear(b.P0, V3(1, 0, 0), 0);
  ExpectNear(b.P1, V3(1, h, 0), 1e-10);
  ExpectNear(b.P2, V3(h, 1, 0), 1e-10);
  ExpectNear(b.P3, V3(0, 1, 0), 0);
  // The middle of the cubic lies on the circle.
  EXPECT_NEAR(Bezier(b, 0.5).Len(), 1, 1e-12);
}

TEST(ArcBezier, ArcsOfOtherAnglesStayNearTheirCircle) {
  // Corners of arcs of radius 2 centred at the origin, swept by 30..120 deg.
  for (double deg : {30.0, 60.0, 90.0, 120.0}) {
    SCOPED_TRACE(deg);
    const double sweep = deg * kPi / 180;
    const V3 a(2, 0, 0);
    const V3 c(2 * std::cos(sweep), 2 * std::sin(sweep), 0);
    // The tangents at a and c meet on x = 2 at height 2 tan(sweep / 2); for 90 degrees that is (2,
    // 2, 0).
    const V3 corner(2, 2 * std::tan(sweep / 2), 0);
    const ArcBezier<double> b(a, corner, c);
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) EXPECT_NEAR(Bezier(b, t).Len(), 2, 2e-3 * 2);
    EXPECT_NEAR(Bezier(b, 0.5).Len(), 2, 1e-12);
  }
}

TEST(ArcBezier, StraightCornerGivesTheChordThirds) {
  struct Case {
    const char* name;
    V3 a, b, c;
  } cases[] = {
      {"corner on the chord", {0, 0, 0}, {1.5, 0, 0}, {3, 0, 0}},
      {"zero first leg", {0, 0, 0}, {0, 0, 0}, {3, 0, 0}},
      {"zero second leg", {0, 0, 0}, {3, 0, 0}, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ArcBezier<double> b(c.a, c.b, c.c);
    ExpectNear(b.P1, c.a + (c.c - c.a) / 3.0, 1e-15);
    ExpectNear(b.P2, c.a + (c.c - c.a) * (2.0 / 3.0), 1e-15);
  }
}

TEST(ArcAnglePnt, CountsAndPositions) {
  struct Case {
    const char* name;
    double angle, radius;
    int n;
    int count;
  } cases[] = {
      {"quarter, 4 per quarter", kPi / 2, 2, 4, 5},
      {"small angle keeps n segments", 0.1, 1, 4, 5},
      {"half turn", kPi, 1, 8, 17},
      {"clockwise", -kPi / 2, 1, 8, 9},
      {"n below 1 taken as 1", kPi / 2, 1, 0, 2},
      {"negative n", kPi, 1, -3, 3},
      {"zero angle", 0, 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ArcAnglePnt<double> a(c.angle, c.radius, c.n);
    ASSERT_EQ(a.count, c.count);
    const int m = a.count - 1;
    for (int j = 0; j <= m; ++j) {
      // The step follows from the count found, so even spacing is checked over the whole signed
      // angle: the half turn with n = 8 has 16 steps of pi / 16.
      const double t = j * c.angle / m;
      ExpectNear(a[j], V3(c.radius * std::cos(t), c.radius * std::sin(t), 0), 1e-15);
    }
  }
  const ArcAnglePnt<double> q(kPi / 2, 2, 4);
  ExpectNear(q[1], V3(2 * std::cos(kPi / 8), 2 * std::sin(kPi / 8), 0), 1e-15);
  ExpectNear(q[4], V3(0, 2, 0), 1e-15);
}

TEST(ArcAnglePnt, WildInputGivesNoPoints) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(ArcAnglePnt<double>(nan, 1, 8).count, 0);
  EXPECT_EQ(ArcAnglePnt<double>(1, nan, 8).count, 0);
  // Finite input, but some 5e300 steps: the step limit empties this one, not the finiteness test.
  EXPECT_EQ(ArcAnglePnt<double>(1e300, 1, 8).count, 0);
  EXPECT_EQ(ArcAnglePnt<float>(1e30f, 1, 8).count, 0);
}

}  // namespace
