#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "foundation/containers/Container2D.h"
#include "geometry/mesh/PolysTestUtil_test.h"
#include "geometry/mesh/QuadPolygon.h"
#include "options/OptLeg.h"

using mesh_test::FakeElements;
using namespace polys_test;

namespace {

using Map = UVMap<Polys, Pol, double>;

// A lattice of (cols + 1) x (rows + 1) points in z = 0 (index r * (cols + 1)
// + c at (c, r)) and one anticlockwise quad per cell, row by row.
void Patch(Polys& s, int cols, int rows) {
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) s.pnts.AddNewPoint(V3(c, r, 0), 16);
  const int w = cols + 1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) AddPolIdx(s, {r * w + c, r * w + c + 1, (r + 1) * w + c + 1, (r + 1) * w + c});
}

std::set<int> CornerSet(const Polys& s, int i) {
  const std::vector<int> c = Corners(s, i);
  return std::set<int>(c.begin(), c.end());
}

// Every cell's polygon has the four nodes around the cell as its corners.
void ExpectCellsMatchNodes(const Polys& s, const DynamicGrid<int>& cells, const DynamicGrid<int>& nodes) {
  ASSERT_EQ(nodes.nU, cells.nU + 1);
  ASSERT_EQ(nodes.nV, cells.nV + 1);
  for (int c = 0; c < cells.nU; ++c)
    for (int m = 0; m < cells.nV; ++m) {
      const std::set<int> around{nodes(c, m), nodes(c + 1, m), nodes(c, m + 1), nodes(c + 1, m + 1)};
      EXPECT_EQ(CornerSet(s, cells(c, m)), around) << "cell " << c << ", " << m;
    }
}

std::vector<int> Vec(const DynamicArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

// The quad's corner points in corner order.
std::vector<int> CornerPnts(const QuadPolygon<double>& q) {
  std::vector<int> out;
  for (int k = 0; k < 4; ++k) out.push_back(q.outlinePnts.items[q.corners[k]]);
  return out;
}

}  // namespace

TEST(PolysQuadGrids, PatchMakesOneGrid) {
  FakeElements e;
  Polys s(e);
  Patch(s, 3, 2);
  // A triangle beside it is no quad.
  AddPolAt(s, {V3(10, 0, 0), V3(11, 0, 0), V3(10, 1, 0)});
  DynamicArray<int> quads;
  Container<DynamicGrid<int>> cells, nodes;
  s.CalculateQuadGrids(quads, cells, nodes);
  EXPECT_EQ(Vec(quads), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  ASSERT_EQ(cells.count, 1);
  ASSERT_EQ(nodes.count, 1);
  const DynamicGrid<int>& g = *cells.items[0];
  EXPECT_EQ(g.nU * g.nV, 6);
  std::set<int> held;
  for (int c = 0; c < g.nU; ++c)
    for (int m = 0; m < g.nV; ++m) held.insert(g(c, m));
  EXPECT_EQ(held, (std::set<int>{0, 1, 2, 3, 4, 5}));
  std::set<int> pts;
  const DynamicGrid<int>& n = *nodes.items[0];
  for (int c = 0; c < n.nU; ++c)
    for (int m = 0; m < n.nV; ++m) pts.insert(n(c, m));
  EXPECT_EQ(pts.size(), 12u);
  ExpectCellsMatchNodes(s, g, n);
}

TEST(PolysQuadGrids, InconsistentNeighboursAndAnLSplitGrids) {
  {
    // Both quads run the shared edge 1 -> 4.
    FakeElements e;
    Polys s(e);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) s.pnts.AddNewPoint(V3(c, r, 0), 8);
    AddPolIdx(s, {0, 1, 4, 3});
    AddPolIdx(s, {1, 4, 5, 2});
    DynamicArray<int> quads;
    Container<DynamicGrid<int>> cells, nodes;
    s.CalculateQuadGrids(quads, cells, nodes);
    ASSERT_EQ(cells.count, 2);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(cells.items[k]->nU * cells.items[k]->nV, 1);
      ExpectCellsMatchNodes(s, *cells.items[k], *nodes.items[k]);
    }
  }
  {
    // An L of three quads: a line shorter than the first ends a grid.
    FakeElements e;
    Polys s(e);
    Patch(s, 2, 2);
    s.SetPolNull(Idx({3}));
    s.ShrinkPolNull();
    DynamicArray<int> quads;
    Container<DynamicGrid<int>> cells, nodes;
    s.CalculateQuadGrids(quads, cells, nodes);
    EXPECT_GT(cells.count, 1);
    std::multiset<int> all;
    for (int k = 0; k < cells.count; ++k) {
      ExpectCellsMatchNodes(s, *cells.items[k], *nodes.items[k]);
      for (int c = 0; c < cells.items[k]->nU; ++c)
        for (int m = 0; m < cells.items[k]->nV; ++m) all.insert((*cells.items[k])(c, m));
    }
    EXPECT_EQ(all, (std::multiset<int>{0, 1, 2}));  // every quad placed once
  }
}

TEST(PolysQuadGrids, CalcQPolCorners) {
  struct Case {
    const char* what;
    std::vector<V3> at;
    int mode;
    std::vector<int> corners;
  };
  const Case cases[] = {
      {"shortest edge first", {V3(0, 0, 0), V3(1, 0, 0), V3(0.5, 5, 0)}, 0, {0, 1, 2, 2}},
      {"shortest edge second", {V3(0, 0, 0), V3(5, 0, 0), V3(5, 1, 0)}, 0, {0, 1, 2, 0}},
      {"shortest edge last", {V3(0, 0, 0), V3(5, 0, 0), V3(0, 1, 0)}, 0, {0, 1, 1, 2}},
      {"quad started elsewhere", {V3(2, 1, 0), V3(0, 1, 0), V3(0, 0, 0), V3(2, 0, 0)}, 0, {2, 3, 0, 1}},
      {"sharpest corners", {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(0, 1, 0)}, 1,
       {0, 2, 3, 5}},
      {"box corners", {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(0, 1, 0)}, 0,
       {0, 2, 3, 5}},
      // A box corner nearest to a point already taken takes another one.
      {"box corners share a point", {V3(0, 0, 0), V3(4, 0, 0), V3(4, 1, 0), V3(2, 4, 0), V3(0, 1, 0)}, 0,
       {0, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeElements e;
    Polys s(e);
    std::vector<int> idx;
    for (const V3& p : c.at) idx.push_back(s.pnts.AddNewPoint(p, 8));
    const int pol = AddPolIdx(s, idx);
    QuadPolygon<double> q;
    CSys<double> cs;
    ASSERT_TRUE(s.CalcQPol(q, cs, pol, c.mode, nullptr, 0));
    EXPECT_EQ(q.polI, pol);
    EXPECT_EQ(q.cornerCount, 4);
    EXPECT_EQ(std::vector<int>(q.corners, q.corners + 4), c.corners);
    EXPECT_EQ(Vec(q.outlinePnts), idx);
    // The frame now starts at corner 0 with its x axis towards corner 1.
    const V3 o = c.at[c.corners[0]];
    EXPECT_NEAR((cs.origin - o).Len(), 0, 1e-12);
    const V3 d = c.at[c.corners[1]] - o;
    if (d.Len() > 0) {
      EXPECT_NEAR(cs.I.Dot(d.Unit()), 1, 1e-12);
    }
    EXPECT_NEAR(cs.K.z, 1, 1e-12);
  }
}

TEST(PolysQuadGrids, CalcQPolBadInput) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  FakeElements e;
  Polys s(e);
  const int line = AddPolAt(s, {V3(0, 0, 0), V3(1, 0, 0)});
  const int notANumber = AddPolAt(s, {V3(0, 0, 0), V3(1, 0, 0), V3(nan, 1, 0), V3(0, 1, 0)});
  const int hexagon =
      AddPolAt(s, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(0, 1, 0)});
  QuadPolygon<double> q;
  q.polI = 42;
  CSys<double> cs;
  cs.origin = V3(5, 5, 5);
  const int offOutline[2] = {0, 99};
  EXPECT_FALSE(s.CalcQPol(q, cs, line, 0, nullptr, 0));
  EXPECT_FALSE(s.CalcQPol(q, cs, notANumber, 0, nullptr, 0));
  EXPECT_FALSE(s.CalcQPol(q, cs, 17, 0, nullptr, 0));
  EXPECT_FALSE(s.CalcQPol(q, cs, hexagon, 1, offOutline, 0));
  EXPECT_FALSE(s.CalcQPol(q, cs, hexagon, 0, offOutline, 0));
  EXPECT_EQ(q.polI, 42);
  EXPECT_EQ(cs.origin, V3(5, 5, 5));
}

TEST(PolysQuadGrids, AdjacentQuadFacesTheQuadItCameFrom) {
  FakeElements e;
  Polys s(e);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) s.pnts.AddNewPoint(V3(c, r, 0), 8);
  AddPolIdx(s, {0, 1, 4, 3});
  AddPolIdx(s, {5, 4, 1, 2});  // the right square, started at another corner
  QuadPolygon<double> from;
  CSys<double> cs;
  ASSERT_TRUE(s.CalcQPol(from, cs, 0, 0, nullptr, 0));
  EXPECT_EQ(CornerPnts(from), (std::vector<int>{0, 1, 4, 3}));
  Container2D<QuadPolygon<double>> grid;
  grid.items = AllocNULLContainer2D<QuadPolygon<double>>(grid.countU, grid.countV, 1, 1);
  grid.items[0][0] = from.Clone();

  QuadPolygon<double> next;
  ASSERT_TRUE(s.CalculateAdjacentQPol(next, from, grid, 1, 0));
  EXPECT_EQ(next.polI, 1);
  // Side 3 of the new quad is side 1 of the first one, run the other way.
  EXPECT_EQ(CornerPnts(next), (std::vector<int>{1, 2, 5, 4}));

  // No polygon across side 0; across side 1 the neighbour is already placed.
  QuadPolygon<double> none;
  EXPECT_FALSE(s.CalculateAdjacentQPol(none, from, grid, 0, 0));
  EXPECT_FALSE(s.CalculateAdjacentQPol(none, from, grid, 7, 0));
  grid.items = InsertContainer2D_U_column<QuadPolygon<double>>(grid.items, grid.countU, grid.countV,
                                                               std::vector<QuadPolygon<double>*>{next.Clone()}.data(),
                                                               1, 1);
  EXPECT_FALSE(s.CalculateAdjacentQPol(none, from, grid, 1, 0));
  EXPECT_EQ(none.polI, -1);
}

// ------------------------------------------------------------ UVs

namespace {

// A 2 x 1 patch (columns along x) of quads 0-1-4-3 and 1-2-5-4 with node
// (j, k) at point 3k + j: j runs along x (lengths 2 per step), k along y.
struct GridFixture {
  FakeElements e;
  Polys s{e};
  DynamicGrid<int> nodes;
  DynamicGrid<Vec2<double>> dist;

  GridFixture() {
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) s.pnts.AddNewPoint(V3(2 * c, r, 0), 8);
    AddPolIdx(s, {0, 1, 4, 3});
    AddPolIdx(s, {1, 2, 5, 4});
    AllocGridFnc(nodes.rows, nodes.nU, nodes.nV, nodes.capU, nodes.capV, 3, 2);
    AllocGridFnc(dist.rows, dist.nU, dist.nV, dist.capU, dist.capV, 3, 2);
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 2; ++k) {
        nodes(j, k) = 3 * k + j;
        dist(j, k) = Vec2<double>(2.0 * j, 1.0 * k);
      }
    s.uvMaps.AddEmptyMap("uv", 0);
  }
  Map& M() { return *s.uvMaps.items[0]; }
  Vec2<double> Uv(int pol, int corner) {
    Vec2<double> out(-1, -1);
    EXPECT_TRUE(M().CornerUv(out, pol, corner));
    return out;
  }
};

st_UV_OPTIONS Options(bool realWorld, int mode, double su = 0, double sv = 0) {
  st_UV_OPTIONS o;
  o.RealWorld = realWorld;
  o.StretchMode = mode;
  o.SizeU = su;
  o.SizeV = sv;
  return o;
}

}  // namespace

TEST(UVMapQuadGrid, NodeValuesByMode) {
  struct Case {
    const char* what;
    st_UV_OPTIONS o;
    Vec2<double> far;  // the value at node (2, 1)
    Vec2<double> mid;  // at node (1, 0)
  };
  const Case cases[] = {
      {"stretched to [0, 1]", Options(false, 2), {1, 1}, {0.5, 0}},
      {"grid steps", Options(false, 1), {2, 1}, {1, 0}},
      {"real-world sizes", Options(true, 0, 2, 0.5), {2, 2}, {1, 0}},
      {"real-world, U not scaled", Options(true, 3, 2, 0.5), {1, 2}, {0.5, 0}},
      {"real-world, neither", Options(true, 5, 2, 0.5), {1, 1}, {0.5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridFixture f;
    f.M().MapQuadGrid(f.nodes, f.dist, nullptr, f.s, c.o);
    ASSERT_EQ(f.M().values.count, 6);
    ASSERT_EQ(f.M().pols.count, 2);
    // Polygon 1 has point 5 = node (2, 1) at corner 2 and point 1 = node
    // (1, 0) at corner 0; polygon 0 has point 1 at corner 1.
    EXPECT_NEAR(f.Uv(1, 2).x, c.far.x, 1e-12);
    EXPECT_NEAR(f.Uv(1, 2).y, c.far.y, 1e-12);
    EXPECT_NEAR(f.Uv(1, 0).x, c.mid.x, 1e-12);
    EXPECT_NEAR(f.Uv(1, 0).y, c.mid.y, 1e-12);
    EXPECT_EQ(f.M().List(0)->items[1], f.M().List(1)->items[0]);  // one value per node
  }
  // Stretch mode 2: every value in [0, 1].
  GridFixture f;
  f.M().MapQuadGrid(f.nodes, f.dist, nullptr, f.s, Options(false, 2));
  for (int i = 0; i < f.M().values.count; ++i) {
    EXPECT_GE(f.M().values.items[i].x, 0);
    EXPECT_LE(f.M().values.items[i].x, 1);
    EXPECT_GE(f.M().values.items[i].y, 0);
    EXPECT_LE(f.M().values.items[i].y, 1);
  }
}

TEST(UVMapQuadGrid, QuadGridCellsAndBadInput) {
  GridFixture f;
  // Through a quad grid whose second cell is empty: only polygon 0 mapped.
  Container2D<QuadPolygon<double>> quads;
  quads.items = AllocNULLContainer2D<QuadPolygon<double>>(quads.countU, quads.countV, 2, 1);
  CSys<double> cs;
  quads.items[0][0] = new QuadPolygon<double>();
  ASSERT_TRUE(f.s.CalcQPol(*quads.items[0][0], cs, 0, 0, nullptr, 0));
  f.M().MapQuadGrid(f.nodes, f.dist, &quads, f.s, Options(false, 2));
  EXPECT_EQ(f.M().List(0)->count, 4);
  EXPECT_NEAR(f.Uv(0, 2).x, 0.5, 1e-12);
  EXPECT_EQ(f.M().List(1)->count, 0);

  // An empty grid or a distance grid too small maps nothing; a zero-length
  // column gives values that are numbers.
  GridFixture g;
  DynamicGrid<int> empty;
  g.M().MapQuadGrid(empty, g.dist, nullptr, g.s, Options(false, 2));
  DynamicGrid<Vec2<double>> small;
  g.M().MapQuadGrid(g.nodes, small, nullptr, g.s, Options(false, 2));
  EXPECT_EQ(g.M().values.count, 0);
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 2; ++k) g.dist(j, k) = Vec2<double>(0, 0);
  g.M().MapQuadGrid(g.nodes, g.dist, nullptr, g.s, Options(true, 0, 1, 1));
  for (int i = 0; i < g.M().values.count; ++i) {
    EXPECT_TRUE(std::isfinite(g.M().values.items[i].x));
    EXPECT_TRUE(std::isfinite(g.M().values.items[i].y));
  }
}

TEST(UVMapQuadGrid, InterpolationAlongSidesAndInside) {
  // A 3 x 1 rectangle with one extra point on a side; the corners carry the
  // unit square's UVs, the extra point has none (or a wrong one, to be
  // overwritten along sides).
  struct Case {
    const char* what;
    std::vector<V3> at;
    int extra;  // its position
    std::vector<int> corners;
    Vec2<double> expect;
  };
  const Case cases[] = {
      {"on side 0", {V3(0, 0, 0), V3(1, 0, 0), V3(3, 0, 0), V3(3, 1, 0), V3(0, 1, 0)}, 1, {0, 2, 3, 4}, {1.0 / 3, 0}},
      {"on side 2, which runs back", {V3(0, 0, 0), V3(3, 0, 0), V3(3, 1, 0), V3(2, 1, 0), V3(0, 1, 0)}, 3,
       {0, 1, 2, 4}, {2.0 / 3, 1}},
  };
  const Vec2<double> unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const Case& c : cases) {
    for (bool alongEdges : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (alongEdges ? ", along sides" : ", inside"));
      FakeElements e;
      Polys s(e);
      std::vector<int> idx;
      for (const V3& p : c.at) idx.push_back(s.pnts.AddNewPoint(p, 8));
      AddPolIdx(s, idx);
      s.uvMaps.AddEmptyMap("uv", 0);
      Map& m = *s.uvMaps.items[0];
      DynamicArray<int>* l = m.pols.AddEmptyM(1);
      for (int k = 0; k < 5; ++k) l->Add(-1, 5);
      for (int k = 0; k < 4; ++k) {
        l->items[c.corners[k]] = m.values.count;
        m.values.Add(unit[k], 5);
      }
      if (alongEdges) {
        l->items[c.extra] = m.values.count;
        m.values.Add(Vec2<double>(9, 9), 5);
      }
      Container2D<QuadPolygon<double>> quads;
      quads.items = AllocNULLContainer2D<QuadPolygon<double>>(quads.countU, quads.countV, 1, 1);
      quads.items[0][0] = new QuadPolygon<double>();
      CSys<double> cs;
      ASSERT_TRUE(s.CalcQPol(*quads.items[0][0], cs, 0, 1, nullptr, 0));
      ASSERT_EQ(std::vector<int>(quads.items[0][0]->corners, quads.items[0][0]->corners + 4), c.corners);
      DynamicGrid<Vec2<double>> dist;
      Container<DynamicArray<double>> sides;
      DynamicGrid<Vec4<int>> sideIdx;
      CalculateDistancesFromQuadGrid(dist, sides, sideIdx, s.pnts, quads, 1, 0, 0);
      m.InterpolateQuadGrid(sides, sideIdx, quads, s, alongEdges);
      Vec2<double> uv;
      ASSERT_TRUE(m.CornerUv(uv, 0, c.extra));
      EXPECT_NEAR(uv.x, c.expect.x, 1e-12);
      EXPECT_NEAR(uv.y, c.expect.y, 1e-12);
      // The corners keep their values.
      for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(m.CornerUv(uv, 0, c.corners[k]));
        EXPECT_EQ(uv, unit[k]);
      }
    }
  }
}

TEST(PolysQuadGrids, DegenerateQuadsNeverBreakTheWalk) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  FakeElements e;
  Polys s(e);
  Patch(s, 2, 1);
  // A four-corner polygon passing one point twice, a square with a corner
  // that is not a number sharing an edge with the patch, and a flat quad.
  AddPolIdx(s, {0, 1, 0, 2});
  const int far = s.pnts.AddNewPoint(V3(nan, 0, 0), 4);
  AddPolIdx(s, {2, far, s.pnts.AddNewPoint(V3(3, 1, 0), 4), 5});
  AddPolAt(s, {V3(9, 0, 0), V3(10, 0, 0), V3(11, 0, 0), V3(12, 0, 0)});
  DynamicArray<int> quads;
  Container<DynamicGrid<int>> cells, nodes;
  s.CalculateQuadGrids(quads, cells, nodes);
  EXPECT_EQ(quads.count, 5);
  std::multiset<int> all;
  for (int k = 0; k < cells.count; ++k)
    for (int c = 0; c < cells.items[k]->nU; ++c)
      for (int m = 0; m < cells.items[k]->nV; ++m) all.insert((*cells.items[k])(c, m));
  EXPECT_EQ(all, (std::multiset<int>{0, 1, 2, 3, 4}));  // every quad placed once
  // The square with a corner that is not a number is no quad; the others
  // answer either way without harm, in both corner modes.
  QuadPolygon<double> q;
  CSys<double> cs;
  EXPECT_FALSE(s.CalcQPol(q, cs, 3, 0, nullptr, 0));
  for (int mode : {0, 1})
    for (int pol : {2, 4}) {
      CSys<double> c2;
      if (s.CalcQPol(q, c2, pol, mode, nullptr, 0)) {
        EXPECT_EQ(q.polI, pol);
      }
    }
  // An empty set finds nothing.
  Polys none(e);
  DynamicArray<int> noQuads;
  Container<DynamicGrid<int>> noCells, noNodes;
  none.CalculateQuadGrids(noQuads, noCells, noNodes);
  EXPECT_EQ(noCells.count, 0);
}
