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

}  // namespace
