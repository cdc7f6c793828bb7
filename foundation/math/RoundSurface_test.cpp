#include "foundation/math/RoundSurface.h"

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

namespace {

TEST(ForwardSolver, LowerTriangle) {
  DynamicGrid<double> l;
  AllocGridFnc(l.rows, l.nU, l.nV, l.capU, l.capV, 3, 3);
  const double rows[3][3] = {{2, 99, 99}, {1, 1, 99}, {3, -1, 4}};
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 3; ++v) l(u, v) = rows[u][v];
  DynamicArray<double> b, y;
  for (double x : {4.0, 5.0, 23.0}) b.Add(x, 3);
  ForwardSolver(l, y, b);
  ASSERT_EQ(y.count, 3);
  EXPECT_EQ(y[0], 2);  // 4 / 2
  EXPECT_EQ(y[1], 3);  // 5 - 2
  EXPECT_EQ(y[2], 5);  // (23 - 6 + 3) / 4; entries above the diagonal unread

  // A diagonal matrix divides each entry by its diagonal.
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 3; ++v) l(u, v) = u == v ? u + 1.0 : 0.0;
  ForwardSolver(l, y, b);
  EXPECT_EQ(y[2], 23.0 / 3);

  DynamicArray<double> keep;
  keep.Add(7, 1);
  ForwardSolver(l, keep, DynamicArray<double>());
  EXPECT_EQ(keep.count, 1);
}

}  // namespace
