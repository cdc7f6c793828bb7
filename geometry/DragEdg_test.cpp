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
