/*
 * Checks the side walks of a single QuadPolygon, the accumulated lengths along a polyline, and the
 * node and distance grids built from a table of quads. MakeQuad builds the quads from plain lists,
 * and the fixture holds the points and the grid that the grid tests fill. Coordinates are chosen
 * so that expected lengths can be worked out by hand, and bent sides, gaps and empty grids cover
 * the special cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/containers/Container2D.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/QuadPolygon.h"

namespace {

using V3 = Vec3<double>;

std::vector<int> Vec(const DynamicArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

// Gives each outline entry its own index as its position, so outlinePos is 0, 1, 2 and so on.
// corners must hold at least four values, since four are read. The quad is a heap object that the
// caller deletes or puts into a grid.
QuadPolygon<double>* MakeQuad(int pol, std::vector<int> pnts, std::vector<int> corners) {
  auto* q = new QuadPolygon<double>();
  q->polI = pol;
  for (size_t k = 0; k < pnts.size(); ++k) {
    q->outlinePnts.Add(pnts[k], 8);
    q->outlinePos.Add(int(k), 8);
  }
  for (int k = 0; k < 4; ++k) q->corners[k] = corners[k];
  return q;
}

}  // namespace

TEST(QuadPolygon, SideWalks) {
  struct Case {
    std::vector<int> pnts, corners;
    int side;
    bool reverse;
    std::vector<int> expect;
  };
  // In the six-point outline the corners {0, 2, 3, 5} make sides of unequal length: side 0 covers
  // positions 0 to 2, side 1 2 to 3, side 2 3 to 5, and side 3 wraps from 5 to 0.
  const Case cases[] = {
      {{10, 11, 12, 13}, {0, 1, 2, 3}, 0, false, {10, 11}},
      {{10, 11, 12, 13}, {0, 1, 2, 3}, 3, false, {13, 10}},
      {{10, 11, 12, 13}, {0, 1, 2, 3}, 3, true, {10, 13}},
      {{10, 11, 12, 13, 14, 15}, {0, 2, 3, 5}, 0, false, {10, 11, 12}},
      {{10, 11, 12, 13, 14, 15}, {0, 2, 3, 5}, 2, false, {13, 14, 15}},
      {{10, 11, 12, 13, 14, 15}, {0, 2, 3, 5}, 2, true, {15, 14, 13}},
      {{10, 11, 12, 13, 14, 15}, {0, 2, 3, 5}, 3, false, {15, 10}},
      // A corner outside the outline and a side outside 0..3 give nothing.
      {{10, 11, 12, 13}, {0, 1, 9, 3}, 1, false, {}},
      {{10, 11, 12, 13}, {0, 1, 2, 3}, 4, false, {}},
      {{}, {0, 1, 2, 3}, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " reverse " << c.reverse);
    QuadPolygon<double>* q = MakeQuad(0, c.pnts, c.corners);
    DynamicArray<int> out;
    out.Add(-7, 4);  // appended to, not cleared
    q->CalcEdgPnts(out, c.side, c.reverse);
    // The -7 has to stay in front in the reversed cases too, since the reversal may touch only the
    // part just appended.
    std::vector<int> expect{-7};
    expect.insert(expect.end(), c.expect.begin(), c.expect.end());
    EXPECT_EQ(Vec(out), expect);
    // The positions walk the same way.
    DynamicArray<int> pos;
    q->CalcEdgPolPntI(pos, c.side, c.reverse);
    std::vector<int> expectPos;
    // The points are numbered from 10 in outline order, so point - 10 is the expected position:
    // {15, 14, 13} becomes {5, 4, 3}.
    for (int p : c.expect) expectPos.push_back(p - 10);
    EXPECT_EQ(Vec(pos), expectPos);
    // A clone is an independent copy.
    QuadPolygon<double>* k = q->Clone();
    // Emptying the source's list must leave the clone's walk as it was.
    q->outlinePnts.count = 0;
    DynamicArray<int> again;
    k->CalcEdgPnts(again, c.side, c.reverse);
    EXPECT_EQ(Vec(again), c.expect);
    delete k;
    delete q;
  }
}

TEST(QuadPolygon, DistPolyLine) {
  Points<double> pts;
  pts.AddNewPoint(V3(0, 0, 0), 4);
  // The steps are 5 (a 3-4-5 triangle) and 12 along z, so the running sums are 0, 5 and 17.
  pts.AddNewPoint(V3(3, 4, 0), 4);
  pts.AddNewPoint(V3(3, 4, 12), 4);
  DynamicArray<int> idx;
  idx.Add(0, 4);
  DynamicArray<double> one;
  DistPolyLine(one, pts, idx);
  ASSERT_EQ(one.count, 1);
  // A single index has no step before it, which leaves just the starting 0.
  EXPECT_EQ(one.items[0], 0);
  idx.Add(1, 4);
  idx.Add(2, 4);
  DynamicArray<double> d;
  DistPolyLine(d, pts, idx);
  ASSERT_EQ(d.count, 3);
  EXPECT_DOUBLE_EQ(d.items[1], 5);
  EXPECT_DOUBLE_EQ(d.items[2], 17);
  // An index naming no point adds no length and keeps the count.
  idx.items[1] = 99;
  DynamicArray<double> bad;
  DistPolyLine(bad, pts, idx);
  ASSERT_EQ(bad.count, 3);
  // The step now goes straight from the first point to the third: the root of 9 + 16 + 144 is 13.
  EXPECT_DOUBLE_EQ(bad.items[2], 13);
}

// GoogleTest builds a new fixture object for each test, so points and grid start empty every time.
class QuadGridWalks : public testing::Test {
 protected:
  Points<double> pts;
  Container2D<QuadPolygon<double>> grid;

  // The cells start out null; a test fills them with u as the first index and v as the second.
  void Grid(int nU, int nV) { grid.items = AllocNULLContainer2D<QuadPolygon<double>>(grid.countU, grid.countV, nU, nV); }
};

TEST_F(QuadGridWalks, UnitSquare) {
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) pts.AddNewPoint(p, 4);
  Grid(1, 1);
  // Polygon index 7 differs from the default -1 and from the cell's position, so the export check
  // at the end proves that polI itself is read.
  grid.items[0][0] = MakeQuad(7, {0, 1, 2, 3}, {0, 1, 2, 3});
  DynamicGrid<int> nodes;
  CalculatePntGridFromQuadGrid(nodes, grid);
  ASSERT_EQ(nodes.nU, 2);
  ASSERT_EQ(nodes.nV, 2);
  EXPECT_EQ(nodes(0, 0), 0);
  EXPECT_EQ(nodes(1, 0), 1);
  EXPECT_EQ(nodes(1, 1), 2);
  // Node (0, 1) lies one step along V, which is corner 3 of the quad, while corner 2 sits at (1,
  // 1).
  EXPECT_EQ(nodes(0, 1), 3);

  DynamicGrid<Vec2<double>> dist;
  Container<DynamicArray<double>> sides;
  DynamicGrid<Vec4<int>> sideIdx;
  CalculateDistancesFromQuadGrid(dist, sides, sideIdx, pts, grid, 1, 0, 0);
  ASSERT_EQ(dist.nU, 2);
  ASSERT_EQ(dist.nV, 2);
  EXPECT_EQ(dist(0, 0).x, 0);
  EXPECT_EQ(dist(0, 0).y, 0);
  EXPECT_EQ(dist(0, 1).x, 0);
  EXPECT_EQ(dist(0, 1).y, 1);
  EXPECT_EQ(dist(1, 0).x, 1);
  EXPECT_EQ(dist(1, 0).y, 0);
  EXPECT_EQ(dist(1, 1).x, 1);
  EXPECT_EQ(dist(1, 1).y, 1);
  // Four sides, each measured once, in the order side 0, 2, 3, 1.
  EXPECT_EQ(sides.count, 4);
  EXPECT_EQ(sideIdx(0, 0).x, 0);
  EXPECT_EQ(sideIdx(0, 0).z, 1);
  EXPECT_EQ(sideIdx(0, 0).w, 2);
  EXPECT_EQ(sideIdx(0, 0).y, 3);

  DynamicArray<int> pols;
  ExportPolIfromQuadGrid(pols, grid);
  EXPECT_EQ(Vec(pols), std::vector<int>{7});
}

TEST_F(QuadGridWalks, LengthAlongOutlineOrStraight) {
  // Side 0 bends up through (1, 0, 1).
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 1), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)}) pts.AddNewPoint(p, 4);
  Grid(1, 1);
  // The outline has five points for four corners: position 1 is skipped in {0, 2, 3, 4}, which
  // puts the raised point inside side 0.
  grid.items[0][0] = MakeQuad(0, {0, 1, 2, 3, 4}, {0, 2, 3, 4});
  for (int along : {1, 0}) {
    DynamicGrid<Vec2<double>> dist;
    Container<DynamicArray<double>> sides;
    DynamicGrid<Vec4<int>> sideIdx;
    CalculateDistancesFromQuadGrid(dist, sides, sideIdx, pts, grid, along, 0, 0);
    // Along the outline there are two steps of length root 2, about 2.83 together; straight from
    // (0, 0, 0) to (2, 0, 0) it is 2.
    EXPECT_NEAR(dist(1, 0).x, along ? 2 * std::sqrt(2.0) : 2.0, 1e-12);
    EXPECT_NEAR(dist(1, 1).x, 2.0, 1e-12);  // side 2 is straight
  }
}

TEST_F(QuadGridWalks, SharedSidesAreMeasuredOnceAndEmptyInput) {
  // A 2 x 2 grid of unit squares: 12 distinct sides.
  for (int v = 0; v < 3; ++v)
    for (int u = 0; u < 3; ++u) pts.AddNewPoint(V3(u, v, 0), 9);
  Grid(2, 2);
  for (int u = 0; u < 2; ++u)
    for (int v = 0; v < 2; ++v) {
      // Points are numbered in rows of three, so a is the quad's corner 0 and a + 3 lies one row
      // up. Quad (1, 1) has a = 4 and the points 4, 5, 8, 7.
      const int a = 3 * v + u;
      // 2 * u + v numbers the polygons in the order the export visits the cells, hence the
      // expected 0, 1, 2, 3.
      grid.items[u][v] = MakeQuad(2 * u + v, {a, a + 1, a + 4, a + 3}, {0, 1, 2, 3});
    }
  DynamicGrid<Vec2<double>> dist;
  Container<DynamicArray<double>> sides;
  DynamicGrid<Vec4<int>> sideIdx;
  CalculateDistancesFromQuadGrid(dist, sides, sideIdx, pts, grid, 1, 0, 0);
  EXPECT_EQ(sides.count, 12);
  // Equal indices show that the neighbours share one measured array, not just two of equal length.
  EXPECT_EQ(sideIdx(0, 1).x, sideIdx(0, 0).z);  // shared along U
  EXPECT_EQ(sideIdx(1, 0).w, sideIdx(0, 0).y);  // shared along V
  for (int u = 0; u <= 2; ++u)
    for (int v = 0; v <= 2; ++v) {
      EXPECT_DOUBLE_EQ(dist(u, v).x, u);
      EXPECT_DOUBLE_EQ(dist(u, v).y, v);
    }
  DynamicGrid<int> nodes;
  CalculatePntGridFromQuadGrid(nodes, grid);
  for (int u = 0; u <= 2; ++u)
    for (int v = 0; v <= 2; ++v) EXPECT_EQ(nodes(u, v), 3 * v + u);
  DynamicArray<int> pols;
  ExportPolIfromQuadGrid(pols, grid);
  EXPECT_EQ(Vec(pols), (std::vector<int>{0, 1, 2, 3}));

  // An empty cell reads as no points and no length; an empty grid gives
  // nothing.
  delete grid.items[1][1];
  // Cleared after the delete, so the walk below meets an empty cell instead of a dangling pointer.
  grid.items[1][1] = nullptr;
  CalculatePntGridFromQuadGrid(nodes, grid);
  // Node (2, 2) is read from corner 2 of quad (1, 1) alone, so it has no point once that cell is
  // gone.
  EXPECT_EQ(nodes(2, 2), -1);
  Container2D<QuadPolygon<double>> empty;
  CalculatePntGridFromQuadGrid(nodes, empty);
  // nodes still held the 3 x 3 result, so this also shows that old contents are dropped.
  EXPECT_EQ(nodes.nU, 0);
  DynamicGrid<Vec2<double>> none;
  Container<DynamicArray<double>> noSides;
  // sideIdx still holds the 2 x 2 grid's indices here; the call returns before touching it.
  CalculateDistancesFromQuadGrid(none, noSides, sideIdx, pts, empty, 1, 0, 0);
  EXPECT_EQ(none.nU, 0);
  EXPECT_EQ(noSides.count, 0);
}
