#include "geometry/surfaces/CellGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

// Boxes at the ends of the double range: the grid's width overflows, yet
// every coordinate maps to a cell inside the grid and a segment across the
// whole box still visits the cell of each end.
TEST(CellGrid, BoxWiderThanTheDoubleRangeMapsEveryCoordinateIntoTheGrid) {
  CellGrid g;
  g.Fit(-DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX, 100);
  ASSERT_GE(g.nx, 1);
  ASSERT_GE(g.ny, 1);
  for (const double v : {-DBL_MAX, -1e300, -1.0, 0.0, 1.0, 1e300, DBL_MAX}) {
    const int c = g.Col(v), r = g.Row(v);
    EXPECT_GE(c, 0);
    EXPECT_LT(c, g.nx);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, g.ny);
  }
  const Vec2<double> seg[2] = {{-DBL_MAX, -DBL_MAX}, {DBL_MAX, DBL_MAX}};
  std::vector<std::size_t> seen;
  g.Hull(seg, 2, 0.0, [&](std::size_t c) {
    seen.push_back(c);
    return false;
  });
  EXPECT_NE(std::find(seen.begin(), seen.end(), g.Cell(-DBL_MAX, -DBL_MAX)), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), g.Cell(DBL_MAX, DBL_MAX)), seen.end());
}

// A NaN coordinate (a hole corner that is not a number reaching a lookup)
// lands in a cell of the grid rather than an undefined conversion.
TEST(CellGrid, NotANumberMapsToTheFirstCell) {
  CellGrid g;
  g.Fit(0, 0, 10, 10, 16);
  EXPECT_EQ(g.Col(std::nan("")), 0);
  EXPECT_EQ(g.Row(std::nan("")), 0);
}
