#include "geometry/offsets/IntersectLines.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using V3 = Vec3<double>;

TEST(IntersectLines, Cases) {
  struct Case {
    const char* name;
    V3 a0, a1, b0, b1;
    e_PAxis axis;
    bool ok;
    double t1, t2;
  } cases[] = {
      {"plain cross", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, PAXIS_PZ, true, 0.5, 0.5},
      {"view ignores depth", {0, 0, 0}, {2, 0, 5}, {1, -1, -3}, {1, 1, 0}, PAXIS_PZ, true, 0.5, 0.5},
      {"space refuses skew", {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, PAXIS_FREE, false, 0.5, 0.5},
      {"space cross", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, PAXIS_FREE, true, 0.5, 0.5},
      {"near end snaps", {0, 0, 0}, {2, 0, 0}, {2.0005, -1, 0}, {2.0005, 1, 0}, PAXIS_PZ, true, 1, 0.5},
      {"beyond end", {0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, PAXIS_PZ, false, 1.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double t1 = -7, t2 = -7;
    EXPECT_EQ(IntersectLines(t1, t2, c.a0, c.a1, c.b0, c.b1, 0.001, c.axis), c.ok);
    EXPECT_NEAR(t1, c.t1, 1e-12);
    EXPECT_NEAR(t2, c.t2, 1e-12);
  }
}

TEST(IntersectLines, ParallelChordsLeaveTheFractionsAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    V3 a0, a1, b0, b1;
  } cases[] = {
      {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
      {"collinear overlap", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}},
      {"zero chord", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}},
      {"parallel in the view only", {0, 0, 0}, {1, 0, 0}, {0, 1, 5}, {1, 1, -5}},
      {"NaN end", {0, 0, 0}, {nan, 0, 0}, {1, -1, 0}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double t1 = 0.25, t2 = 0.75;
    EXPECT_FALSE(IntersectLines(t1, t2, c.a0, c.a1, c.b0, c.b1, 0.001, PAXIS_PZ));
    EXPECT_EQ(t1, 0.25);
    EXPECT_EQ(t2, 0.75);
  }
}

TEST(IntersectLines, ParallelAndDegenerateAreRefused) {
  double t1, t2;
  EXPECT_FALSE(IntersectLines(t1, t2, V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0), 0.001, PAXIS_PZ));
  EXPECT_FALSE(IntersectLines(t1, t2, V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0), 0.001, PAXIS_FREE));
  EXPECT_FALSE(IntersectLines(t1, t2, V3(0, 0, 0), V3(0, 0, 0), V3(0, 1, 0), V3(1, 1, 0), 0.001, PAXIS_PZ));
}

}  // namespace
