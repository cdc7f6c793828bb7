/*
 * Checks edge addressing, copies of lines and edges, filling, point lookup, matrix product and net
 * construction on grids small enough to work out by hand. Most grids are sized by handing their
 * public fields to AllocGridFnc and then written through operator(), while DotAB and AllocScale
 * size their own result. Each test builds its own grids, so the tests share no state and can run
 * in any order. Floating-point results are small whole numbers, which is why exact comparison
 * works.
 */
#include "foundation/containers/DynamicGrid.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/containers/StandIns_test.h"

namespace {

// A 3 x 4 grid whose item (u, v) holds u * 10 + v.
DynamicGrid<int> Grid34() {
  DynamicGrid<int> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 3, 4);
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 4; ++v) g(u, v) = u * 10 + v;
  // A wanted value therefore names its item: 23 is row 2, column 3.
  return g;
}

TEST(DynamicGrid, EdgesRunOnceAroundTheNet) {
  DynamicGrid<int> g = Grid34();
  // Edges 0 and 1 run with rising u, then rising v; edges 2 and 3 run back, so edge 2 item 2 is
  // (0, 3) = 3. Edge numbers 7 and -1 fall back to item (0, 0).
  struct Case {
    int e, i, want;
  } cases[] = {
      {0, 2, 20}, {1, 3, 23}, {2, 0, 23}, {3, 0, 3}, {3, 3, 0}, {0, 0, 0},
      {1, 0, 20}, {2, 2, 3},  {7, 1, 0},  {-1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edge " << c.e << " item " << c.i);
    EXPECT_EQ(*g.EdgPnt(static_cast<e_Edg4>(c.e), c.i), c.want);
    EXPECT_EQ(*g.EdgPntM(static_cast<e_Edg4>(c.e), c.i), c.want);
  }
  // Edge 1 lies on the last row, so a = 2, b = 1 gives v = 2 and u = 2 - 1, item 12.
  struct UV {
    int e, a, b, want;
  } uv[] = {{0, 1, 2, 12}, {1, 2, 1, 12}, {2, 0, 1, 22}, {3, 1, 1, 12}, {9, 1, 1, 0}};
  for (const UV& c : uv) {
    SCOPED_TRACE(testing::Message() << "EdgUVPnt " << c.e << " " << c.a << " " << c.b);
    EXPECT_EQ(*g.EdgUVPnt(static_cast<e_Edg4>(c.e), c.a, c.b), c.want);
    EXPECT_EQ(*g.EdgUVPntM(static_cast<e_Edg4>(c.e), c.a, c.b), c.want);
  }
}

TEST(DynamicGrid, LinesAndEdgesToArrays) {
  DynamicGrid<int> g = Grid34();
  DynamicArray<int> out;
  g.CalcMajorArr(out, 2);
  EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{2, 12, 22}));
  g.CalcMinorArr(out, 1);
  EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{10, 11, 12, 13}));
  EXPECT_EQ(out.capacity, 4);

  struct Case {
    int e;
    std::vector<int> want;
  } cases[] = {
      {0, {0, 10, 20}}, {1, {20, 21, 22, 23}}, {2, {23, 13, 3}}, {3, {3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    g.CalculateEdgPnt(out, static_cast<e_Edg4>(c.e));
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), c.want);
  }
  // out still holds the four items of edge 3, as the early return comes before ReAlloc.
  g.CalculateEdgPnt(out, static_cast<e_Edg4>(4));
  EXPECT_EQ(out.count, 4);  // unchanged
}

TEST(DynamicGrid, SetFillsEveryItemInUse) {
  DynamicGrid<int> g = Grid34();
  g.Set(-7);
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 4; ++v) EXPECT_EQ(g(u, v), -7);
}

TEST(DynamicGrid, SetLooksUpPointPositions) {
  TPoints pts;
  for (int i = 0; i < 4; ++i) pts.pnts.Add(TPntRec{{double(i), double(2 * i), 0}, 3}, 4);
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
  idx(0, 0) = 3;
  idx(0, 1) = 0;
  idx(1, 0) = 2;
  idx(1, 1) = 3;
  DynamicGrid<TVec3> net;
  // Set does not allocate, so net needs its counts beforehand.
  AllocGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, 2, 2);
  net.Set(pts, idx);
  EXPECT_EQ(net(0, 0), (TVec3{3, 6, 0}));
  EXPECT_EQ(net(0, 1), (TVec3{0, 0, 0}));
  EXPECT_EQ(net(1, 0), (TVec3{2, 4, 0}));
  EXPECT_EQ(net(1, 1), (TVec3{3, 6, 0}));
}

TEST(DynamicGrid, DotABIsTheRowByColumnProduct) {
  DynamicGrid<double> a, b, p;
  AllocGridFnc(a.rows, a.nU, a.nV, a.capU, a.capV, 2, 3);
  AllocGridFnc(b.rows, b.nU, b.nV, b.capU, b.capV, 3, 2);
  const double av[2][3] = {{1, 2, 3}, {4, 5, 6}};
  const double bv[3][2] = {{7, 8}, {9, 10}, {11, 12}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      a(i, j) = av[i][j];
      b(j, i) = bv[j][i];
    }
  p.DotAB(a, b);
  // ASSERT ends the test on a wrong count, before items outside the grid are read.
  ASSERT_EQ(p.nU, 2);
  ASSERT_EQ(p.nV, 2);
  // 1 * 7 + 2 * 9 + 3 * 11 = 58.
  EXPECT_EQ(p(0, 0), 58);
  EXPECT_EQ(p(0, 1), 64);
  EXPECT_EQ(p(1, 0), 139);
  EXPECT_EQ(p(1, 1), 154);

  // A grid that already holds storage, or is itself a factor, gives the
  // same product.
  p.DotAB(a, b);
  EXPECT_EQ(p(1, 1), 154);
  DynamicGrid<double> sq;
  AllocGridFnc(sq.rows, sq.nU, sq.nV, sq.capU, sq.capV, 2, 2);
  sq(0, 0) = 1;
  sq(0, 1) = 2;
  sq(1, 0) = 3;
  sq(1, 1) = 4;
  // Written in place, item (0, 0) would already be 7 when (0, 1) is summed, giving 7 * 2 + 2 * 4 =
  // 22 instead of 10.
  sq.DotAB(sq, sq);
  EXPECT_EQ(sq(0, 0), 7);
  EXPECT_EQ(sq(0, 1), 10);
  EXPECT_EQ(sq(1, 0), 15);
  EXPECT_EQ(sq(1, 1), 22);
}

TEST(DynamicGrid, AllocScaleSpansTheParallelogram) {
  DynamicGrid<TVec3> g;
  // Three rows make two steps, so each u step is (2, 0, 0) / 2 = (1, 0, 0).
  g.AllocScale(3, 2, TVec3{0, 0, 0}, TVec3{2, 0, 0}, TVec3{0, 1, 0});
  ASSERT_EQ(g.nU, 3);
  ASSERT_EQ(g.nV, 2);
  const TVec3 want[3][2] = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{2, 0, 0}, {2, 1, 0}}};
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 2; ++v) EXPECT_EQ(g(u, v), want[u][v]);
  EXPECT_EQ(*g.EdgPnt(e_Edg4VEnd, 0), (TVec3{2, 1, 0}));
}

}  // namespace
