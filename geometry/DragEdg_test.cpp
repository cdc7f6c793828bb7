#include "geometry/DragEdg.h"

#include <gtest/gtest.h>

namespace {

using V3 = Vec3<double>;

TEST(DragEdg, DualMovesInTheViewPlaneOnly) {
  V3 a(0, 0, 0), b(2, 0, 0);
  DragEdgDualPnt(a, b, 0.5, V3(1, 1, 5), PAXIS_NZ);
  EXPECT_EQ(a, V3(0, 1, 0));
  EXPECT_EQ(b, V3(2, 1, 0));
  DragEdgDualPnt(a, b, 0.5, V3(1, 1, 5), PAXIS_FREE);
  EXPECT_EQ(a, V3(0, 1, 5));
}

TEST(DragEdg, SingleTurnsTheNearerEndKeepingTheLength) {
  V3 a(0, 0, 0), b(2, 0, 0);
  EXPECT_EQ(DragEdgSinglePnt(a, b, 0.9, V3(0, 5, 0), PAXIS_FREE), 1);
  EXPECT_EQ(a, V3(0, 0, 0));
  EXPECT_NEAR((b - V3(0, 2, 0)).Len(), 0, 1e-12);
  EXPECT_EQ(DragEdgSinglePnt(a, b, 0.1, V3(3, 2, 0), PAXIS_FREE), 0);
  EXPECT_NEAR((a - V3(2, 2, 0)).Len(), 0, 1e-12);
}

}  // namespace

namespace {

// With t = 0 the first end lands on the target in the view's plane; the
// component along the view axis (z and y for 0/3, x and z for 1/4, x and y
// for 2/5) keeps its value, and the edge keeps its shape.
TEST(DragEdg, DualAtTheFirstEndMovesItOntoTheTargetInTheViewPlane) {
  const V3 target(7, 8, 9);
  const struct {
    int axis;
    V3 a;
  } cases[] = {{0, V3(1, 8, 9)}, {3, V3(1, 8, 9)}, {1, V3(7, 2, 9)}, {4, V3(7, 2, 9)},
               {2, V3(7, 8, 3)}, {5, V3(7, 8, 3)}, {6, target},      {7, target}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    V3 a(1, 2, 3), b(4, 6, 3);
    DragEdgDualPnt(a, b, 0.0, target, static_cast<e_PAxis>(c.axis));
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b - a, V3(3, 4, 0));
  }
}

}  // namespace
