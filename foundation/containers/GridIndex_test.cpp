#include "foundation/containers/GridIndex.h"

#include <gtest/gtest.h>

#include "foundation/containers/ObjectGrid.h"

namespace {

// A control-point net of 4 x 3 items: the border walk runs (0,0) .. (3,0),
// (3,0) .. (3,2), (3,2) .. (0,2) and (0,2) .. (0,0).
TEST(GridEdgPntII, WalksTheBorderAndTakesEdgeZeroForAnUnknownEdge) {
  ObjectGrid<int> g;
  ReAllocObjGridU(g.rows, g.nU, g.nV, g.capU, g.capV, 4);
  ReAllocObjGridV(g.rows, g.nU, g.nV, g.capU, g.capV, 3);
  struct Case {
    int e, n, u, v;
  } cases[] = {
      {0, 0, 0, 0}, {0, 3, 3, 0}, {1, 0, 3, 0}, {1, 2, 3, 2}, {2, 0, 3, 2},
      {2, 3, 0, 2}, {3, 0, 0, 2}, {3, 2, 0, 0},
      // Outside 0..3 the walk is edge 0's, not the corner EdgUVIndex falls
      // back to.
      {4, 2, 2, 0}, {-1, 1, 1, 0}, {7, 3, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edge " << c.e << " n " << c.n);
    const Vec2<int> ij = GridEdgPntII(g, static_cast<e_Edg4>(c.e), c.n);
    EXPECT_EQ(ij.x, c.u);
    EXPECT_EQ(ij.y, c.v);
    if (c.e >= 0 && c.e <= 3) {
      const GridUV same = EdgUVIndex(static_cast<e_Edg4>(c.e), c.n, 0, 4, 3);
      EXPECT_EQ(same.u, ij.x);
      EXPECT_EQ(same.v, ij.y);
    }
  }
}

}  // namespace
