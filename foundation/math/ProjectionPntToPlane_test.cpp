#include "foundation/math/ProjectionPntToPlane.h"

#include <gtest/gtest.h>

namespace {

using V3 = Vec3<double>;

TEST(ProjectionPntToPlane, DropsThePointAlongTheNormal) {
  V3 out;
  EXPECT_DOUBLE_EQ(ProjectionPntToPlane(out, V3(3, 4, 5), V3(0, 0, 1), V3(0, 0, 1)), 4);
  EXPECT_EQ(out, V3(3, 4, 1));
  // A long normal gives the parameter in its units; the foot is the same.
  EXPECT_DOUBLE_EQ(ProjectionPntToPlane(out, V3(3, 4, 5), V3(0, 0, 1), V3(0, 0, 2)), 2);
  EXPECT_EQ(out, V3(3, 4, 1));
  // A zero normal leaves the point where it is.
  EXPECT_EQ(ProjectionPntToPlane(out, V3(3, 4, 5), V3(0, 0, 1), V3()), 0);
  EXPECT_EQ(out, V3(3, 4, 5));
  // In place.
  V3 p(1, -2, 0);
  ProjectionPntToPlane(p, p, V3(0, 0, 0), V3(0, 1, 0));
  EXPECT_EQ(p, V3(1, 0, 0));
}

}  // namespace
