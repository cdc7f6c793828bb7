#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/PolysTestUtil_test.h"
#include "geometry/surfaces/FSurf.h"

using mesh_test::FakeElements;
using namespace polys_test;

namespace {

constexpr double kPi = std::numbers::pi;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(PolysMeasure, AreaOfPolygonsFromTheirTriangles) {
  struct Case {
    const char* name;
    std::initializer_list<V3> corners;
    double area;
  };
  const Case cases[] = {
      {"unit square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1},
      {"concave L of three unit squares",
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
       3},
      {"L turned the other way", {{0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}, {0, 0, 0}}, 3},
      {"triangle in a tilted plane", {{0, 0, 0}, {2, 0, 2}, {0, 1, 0}}, std::sqrt(8.0) / 2},
      {"two points", {{0, 0, 0}, {1, 0, 0}}, 0},
      {"four points on one line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0},
      {"square with a point that is not a number", {{0, 0, 0}, {1, 0, 0}, {1, kNaN, 0}, {0, 1, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Polys s(e);
    const int i = AddPolAt(s, c.corners);
    ASSERT_GE(i, 0);
    EXPECT_NEAR(s.CalculatePolygonArea(i), c.area, 1e-12);
    // The measure leaves the set as it was.
    EXPECT_EQ(s.pols.count, 1);
    EXPECT_EQ(s.pols.items[0]->corners.count, static_cast<int>(c.corners.size()));
  }
  FakeElements e;
  Polys s(e);
  EXPECT_EQ(s.CalculatePolygonArea(0), 0);
  EXPECT_EQ(s.CalculatePolygonArea(-1), 0);
}

TEST(PolysMeasure, AngleBetweenPolygonsAtTheirSharedEdge) {
  // A: the unit square facing +z; B shares A's edge 1 (from (1,0) to (1,1))
  // running it the other way, flat beside it or folded up or down.
  struct Case {
    const char* name;
    V3 far0, far1;  // B's corners away from the edge
    double angle;
  };
  const Case cases[] = {
      {"coplanar", {2, 0, 0}, {2, 1, 0}, kPi},
      {"folded up towards A's normal", {1, 0, 1}, {1, 1, 1}, kPi / 2},
      {"folded down", {1, 0, -1}, {1, 1, -1}, 3 * kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Polys s(e);
    const std::vector<int> p = AddPoints(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, c.far0, c.far1});
    const int a = AddPolIdx(s, {p[0], p[1], p[2], p[3]});
    const int b = AddPolIdx(s, {p[1], p[4], p[5], p[2]});
    EXPECT_NEAR(s.CalculateTwoPolygonsAngle(a, b, 1, 3), c.angle, 1e-9);
    EXPECT_NEAR(s.CalculateTwoPolygonsAngle(b, a, 3, 1), c.angle, 1e-9);
  }
  FakeElements e;
  Polys s(e);
  const int a = AddPolAt(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(s.CalculateTwoPolygonsAngle(a, 5, 0, 0), 0);
  EXPECT_EQ(s.CalculateTwoPolygonsAngle(a, a, 0, 7), 0);
  // A zero-length edge has no direction: no angle, no crash.
  const int z = AddPolAt(s, {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  EXPECT_EQ(s.CalculateTwoPolygonsAngle(z, a, 0, 0), 0);
}

TEST(PolysMeasure, BoxesOfTheSet) {
  FakeElements e;
  Polys s(e);
  BBox<double> box;
  s.CalcBox(box);
  EXPECT_TRUE(box.isSet);
  EXPECT_GT(box.min.x, box.max.x);
  EXPECT_EQ(box.min.x, std::numeric_limits<double>::max());
  EXPECT_EQ(box.max.z, -std::numeric_limits<double>::max());

  // A flat surface only: CalcBox takes it, CalcBoxCS does not.
  const std::vector<int> q = AddPoints(s, {{5, 5, 5}, {6, 5, 5}, {6, 7, 5}});
  auto* f = new FSurf<double>(s.pnts);
  f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity,
                                  new NurbsCurve<double>(s.pnts, Idx(q), true), 1);
  f->RefreshBoxRecur();
  s.surfs.items = MoveItemToCont(s.surfs.items, s.surfs.count, s.surfs.capacity, static_cast<Surf<double>*>(f), 1);
  s.CalcBox(box);
  EXPECT_EQ(box.min, V3(5, 5, 5));
  EXPECT_EQ(box.max, V3(6, 7, 5));
  CSys<double> cs;
  s.CalcBoxCS(box, cs);
  EXPECT_GT(box.min.x, box.max.x);

  AddPolAt(s, {{0, 0, 0}, {2, 0, 0}, {2, 3, 1}});
  s.CalcBox(box);
  EXPECT_EQ(box.min, V3(0, 0, 0));
  EXPECT_EQ(box.max, V3(6, 7, 5));
  // In a frame moved to (1, 1, 1), corners only.
  cs.origin = V3(1, 1, 1);
  s.CalcBoxCS(box, cs);
  EXPECT_EQ(box.min, V3(-1, -1, -1));
  EXPECT_EQ(box.max, V3(1, 2, 0));
  s.CalcBoxPrecise(box);
  EXPECT_EQ(box.max, V3(6, 7, 5));
}

TEST(PolysMeasure, OpenEdgesAndConnectivity) {
  FakeElements e;
  Polys s(e);
  // Two squares sharing the edge 1-2 (run in opposite directions), a third
  // touching the second at one point, and an isolated triangle.
  const std::vector<int> p =
      AddPoints(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 1, 0}, {3, 2, 0},
                    {2, 2, 0}, {10, 0, 0}, {11, 0, 0}, {10, 1, 0}});
  const int a = AddPolIdx(s, {p[0], p[1], p[2], p[3]});
  const int b = AddPolIdx(s, {p[1], p[4], p[5], p[2]});
  const int c = AddPolIdx(s, {p[5], p[6], p[7], p[8]});
  const int t = AddPolIdx(s, {p[9], p[10], p[11]});
  s.polTopo.AllocPntPolI();
  EXPECT_FALSE(s.IsPolEdgOpen(a, 1, false));
  EXPECT_FALSE(s.IsPolEdgOpen(b, 3, false));
  EXPECT_TRUE(s.IsPolEdgOpen(a, 0, false));
  EXPECT_FALSE(s.IsPolEdgOpen(a, 9, false));

  DynamicArray<int> conn, rest;
  s.CalculateConnected_slow(conn, &rest, t);
  EXPECT_EQ(std::vector<int>(conn.begin(), conn.end()), (std::vector<int>{t}));
  EXPECT_EQ(std::vector<int>(rest.begin(), rest.end()), (std::vector<int>{a, b, c}));
  conn.count = rest.count = 0;
  s.CalculateConnected_slow(conn, &rest, a);
  EXPECT_EQ(std::vector<int>(conn.begin(), conn.end()), (std::vector<int>{a, b, c}));
  EXPECT_EQ(std::vector<int>(rest.begin(), rest.end()), (std::vector<int>{t}));
  conn.count = 0;
  s.CalculateConnected_slow(conn, nullptr, 17);
  EXPECT_EQ(conn.count, 0);

  // b shares two points with a and one with c: listed once per point.
  DynamicArray<PPI> near;
  s.CalculateConnectedPol(near, b);
  int withA = 0, withC = 0;
  for (const PPI& x : near) {
    EXPECT_NE(x.pol, b);
    withA += x.pol == a;
    withC += x.pol == c;
  }
  EXPECT_EQ(withA, 2);
  EXPECT_EQ(withC, 1);

  // Groups walk through listed polygons only: without b, a and c part.
  Container<DynamicArray<int>> groups;
  s.CalculateConnectedGroups(groups, Idx({c, a, t}));
  ASSERT_EQ(groups.count, 3);
  EXPECT_EQ(groups.items[0]->items[0], c);
  groups.Reset();
  s.CalculateConnectedGroups(groups, Idx({c, b, a}));
  ASSERT_EQ(groups.count, 1);
  EXPECT_EQ(groups.items[0]->count, 3);

  // a's shared edge is shared with b, outside the group {a}; c shares no
  // edge at all.
  Container<DynamicArray<int>> parts;
  parts.items = MoveItemToCont(parts.items, parts.count, parts.capacity, new DynamicArray<int>(Idx({a})), 2);
  parts.items = MoveItemToCont(parts.items, parts.count, parts.capacity, new DynamicArray<int>(Idx({c})), 2);
  DynamicArray<bool> free;
  s.CalculateGroupsOpenLoops(free, parts);
  ASSERT_EQ(free.count, 2);
  EXPECT_FALSE(free.items[0]);
  EXPECT_TRUE(free.items[1]);

  // Open edges: all but the shared one, 4 + 4 + 4 + 3 - 2.
  VectorArray<Vec3<double>, double> starts, ends;
  s.ExportOpenEdges(starts, ends);
  EXPECT_EQ(starts.count, 13);
  EXPECT_EQ(ends.count, 13);
}

TEST(PolysMeasure, EdgeOnASurfaceIsNotOpen) {
  FakeElements e;
  Polys s(e);
  const std::vector<int> p = AddPoints(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  // b becomes a flat surface and leaves the polygons; then a comes in
  // beside it, sharing the edge 1-2.
  const int b = AddPolIdx(s, {p[1], p[4], p[5], p[2]});
  DynamicArray<int> made;
  s.PolysToFSurf(&made);
  ASSERT_EQ(made.count, 1);
  s.SetPolNull(Idx({b}));
  s.ShrinkPolNull();
  const int a = AddPolIdx(s, {p[0], p[1], p[2], p[3]});
  s.polTopo.AllocPntPolI();
  EXPECT_TRUE(s.IsPolEdgOpen(a, 1, false));
  EXPECT_FALSE(s.IsPolEdgOpen(a, 1, true));
  EXPECT_TRUE(s.IsPolEdgOpen(a, 0, true));
  // The surface alone bounds all four of its edges; with polygons, the one
  // it shares with a is not open.
  int open = 0, openWithPolygons = 0;
  for (int k = 0; k < 4; ++k) {
    open += s.IsSurfEdgOpen(0, 0, k, false);
    openWithPolygons += s.IsSurfEdgOpen(0, 0, k, true);
  }
  EXPECT_EQ(open, 4);
  EXPECT_EQ(openWithPolygons, 3);
  EXPECT_FALSE(s.IsSurfEdgOpen(0, 0, 9, false));
  EXPECT_FALSE(s.IsSurfEdgOpen(3, 0, 0, false));
}

TEST(PolysMeasure, SurfacesSharingAnEdge) {
  FakeElements e;
  Polys s(e);
  const std::vector<int> p = AddPoints(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  AddPolIdx(s, {p[0], p[1], p[2], p[3]});
  AddPolIdx(s, {p[1], p[4], p[5], p[2]});
  s.PolysToFSurf(nullptr);
  ASSERT_EQ(s.surfs.count, 2);
  int open = 0;
  for (int k = 0; k < 4; ++k) open += s.IsSurfEdgOpen(0, 0, k, false);
  EXPECT_EQ(open, 3);
  DynamicArray<SIEP> touching;
  s.CalculateConnectedSurf(touching, 0);
  ASSERT_GT(touching.count, 0);
  for (const SIEP& x : touching) EXPECT_EQ(x.item, 1);
}

TEST(PolysMeasure, ShortestEdgeOfAnOutline) {
  Points<double> pts;
  for (V3 q : {V3(0, 0, 0), V3(3, 0, 0), V3(3, 2, 0), V3(2.5, 0, 0)}) pts.AddNewPoint(q, 4);
  struct Case {
    const char* name;
    std::vector<int> idx;
    bool closed;
    int edge;
  };
  const Case cases[] = {
      {"open: the closing edge is not compared", {2, 3, 1}, false, 1},
      {"closed: the closing edge counts", {0, 1, 3}, true, 1},
      {"open three points compares edges 0 and 1 only", {0, 1, 3}, false, 1},
      {"first of equally short", {0, 1, 0, 1}, true, 0},
      {"a single edge", {0, 1}, false, 0},
      {"no edge", {0}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ((FindShortestEdgFnc<Points<double>, DynamicArray<int>, Vec3<double>, double>(pts, Idx(c.idx), c.closed)),
              c.edge);
  }
  Points<double> one;
  one.AddNewPoint(V3(0, 0, 0), 1);
  EXPECT_EQ((FindShortestEdgFnc<Points<double>, DynamicArray<int>, Vec3<double>, double>(one, Idx({0, 0}), true)),
            -1);
}

TEST(PolysMeasure, SelectionsByBoxOrientationAndPlane) {
  FakeElements e;
  Polys s(e);
  const int up = AddPolAt(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const int side = AddPolAt(s, {{5, 0, 0}, {5, 0, 1}, {5, 1, 0}});
  const int line = AddPolAt(s, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  AddPolAt(s, {{0, 0, 9}, {1, 0, 9}});

  DynamicArray<int> out;
  BBox<double> b;
  b.Set2Pnt(V3(1.5, 0, 0), V3(4.9, 1, 1));
  s.CalculateOverlapPolI(out, b, 0.01);
  EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{line}));
  out.count = 0;
  s.CalculateOverlapPolI(out, b, 0.2);
  EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{side, line}));

  // Facing +z (corner normals follow the right hand), within 10 degrees.
  out.count = 0;
  s.ExportOrientedPoly(out, V3(0, 0, 1), 0.2, -1);
  EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{up}));
  // The straight polygon has the zero normal, whose angle is -1.
  out.count = 0;
  s.ExportOrientedPoly(out, V3(0, 0, 1), -0.5, -2);
  EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{line}));

  // In the XY plane: the first and the straight one; not the two-point
  // polygon at z = 9 nor the upright triangle.
  Polys on(e);
  s.ExportSurfOnCS(on, CSys<double>(), 1e-9);
  EXPECT_EQ(on.pnts.pnt.count, s.pnts.pnt.count);
  ASSERT_EQ(on.pols.count, 2);
  EXPECT_EQ(Corners(on, 0), Corners(s, up));
  EXPECT_EQ(Corners(on, 1), Corners(s, line));
  // A set that already has points is refused: the copied indices would
  // name the wrong points.
  on.ExportSurfOnCS(s, CSys<double>(), 1e-9);
  EXPECT_EQ(s.pols.count, 4);
}
