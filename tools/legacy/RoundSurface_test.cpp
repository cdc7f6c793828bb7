#include "tools/legacy/RoundSurface.h"

#include <gtest/gtest.h>

namespace {

using V3 = Vec3<double>;

TEST(ProjPntToLineNormXY, ParameterWithinOneCoordinatePlane) {
  // The z component of both point and direction is ignored in the XY plane.
  EXPECT_DOUBLE_EQ(ProjPntToLineNormXY(V3(3, 4, 100), V3(0, 0, 0), V3(1, 0, 7), 0, 1), 3);
  EXPECT_DOUBLE_EQ(ProjPntToLineNormXY(V3(2, 9, 2), V3(0, 0, 0), V3(1, 0, 1), 0, 2), 2);
  // A direction perpendicular to the chosen plane answers 0.
  EXPECT_EQ(ProjPntToLineNormXY(V3(3, 4, 5), V3(0, 0, 0), V3(0, 0, 1), 0, 1), 0);
}

}  // namespace
