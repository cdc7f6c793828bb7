#include "foundation/math/ProjPntToLineNorm.h"

#include <gtest/gtest.h>

#include "foundation/math/Vec.h"

namespace {

using V3 = Vec3<double>;

TEST(ProjPntToLineNorm, FootParameterInUnitsOfTheDirection) {
  struct Case {
    V3 p, o, d;
    double want;
  } cases[] = {
      {{3, 4, 0}, {0, 0, 0}, {1, 0, 0}, 3},
      {{3, 4, 0}, {0, 0, 0}, {2, 0, 0}, 1.5},   // parameter, not distance
      {{-1, 7, 2}, {1, 0, 0}, {1, 0, 0}, -2},   // behind the origin
      {{0, 0, 5}, {0, 0, 1}, {0, 0, -1}, -4},   // signed height below a plane
      {{3, 4, 5}, {1, 1, 1}, {0, 0, 0}, 0},     // zero direction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_DOUBLE_EQ((ProjPntToLineNorm<double, V3>(c.p, c.o, c.d)), c.want);
  }
  EXPECT_FLOAT_EQ((ProjPntToLineNorm<float, Vec3<float>>({3, 4, 0}, {0, 0, 0}, {2, 0, 0})), 1.5f);
}

TEST(ProjPntToLineNorm, FootFormGivesTheParameterAndThePerpendicularFoot) {
  V3 foot(9, 9, 9);
  EXPECT_DOUBLE_EQ((ProjPntToLineNorm<double, V3>(foot, V3(3, 4, 0), V3(1, 0, 0), V3(2, 0, 0))), 1.0);
  EXPECT_EQ(foot, V3(3, 0, 0));
  // A zero direction has no line: the foot is the line's point itself.
  EXPECT_DOUBLE_EQ((ProjPntToLineNorm<double, V3>(foot, V3(3, 4, 0), V3(1, 2, 3), V3())), 0.0);
  EXPECT_EQ(foot, V3(1, 2, 3));
  Vec3<float> ff;
  EXPECT_FLOAT_EQ((ProjPntToLineNorm<float, Vec3<float>>(ff, {0, 5, 0}, {0, 0, 0}, {0, 0, 1})), 0.0f);
  EXPECT_EQ(ff, Vec3<float>(0, 0, 0));
}

}  // namespace
