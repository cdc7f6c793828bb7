#include "geometry/mesh/DistPntEdg.h"

#include <gtest/gtest.h>

namespace {

TEST(DistPntEdg, MeasuresToTheSegmentClampedAtItsEnds) {
  using V = Vec3<double>;
  struct Case {
    V p, a, b;
    double d;
  } cases[] = {
      {{0, 1, 0}, {0, 0, 0}, {2, 0, 0}, 1},     // over the start
      {{1, 1, 0}, {0, 0, 0}, {2, 0, 0}, 1},     // over the middle
      {{3, 0, 0}, {0, 0, 0}, {2, 0, 0}, 1},     // beyond the end: to the end
      {{-3, 4, 0}, {0, 0, 0}, {2, 0, 0}, 5},    // before the start: to the start
      {{1, 1, 1}, {1, 1, 0}, {1, 1, 0}, 1},     // a zero-length segment
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DistPntEdg(c.p, c.a, c.b), c.d) << c.p.x << " " << c.p.y;
}

}  // namespace
