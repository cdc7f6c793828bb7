#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/PolTopo.h"

namespace {

// A 10 x 10 square outline O0..O3 (anticlockwise about +Z) and a 2 x 2 hole
// H0..H3 in it running the other way: points 0..3 and 4..7.
void SquareWithHole(Points<double>& pts) {
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(10, 0, 0), Vec3<double>(10, 10, 0),
                         Vec3<double>(0, 10, 0), Vec3<double>(6, 6, 0), Vec3<double>(6, 4, 0),
                         Vec3<double>(4, 4, 0), Vec3<double>(4, 6, 0)})
    pts.AddNewPoint(p, 8);
}

enum { O0, O1, O2, O3, H0, H1, H2, H3 };

std::vector<std::vector<int>> Loops(const Pol& pol, bool closed, bool positions) {
  Container<DynamicArray<int>> loops;
  pol.SeparateIh(loops, closed, positions);
  std::vector<std::vector<int>> out;
  for (int l = 0; l < loops.count; ++l) out.emplace_back(loops.items[l]->begin(), loops.items[l]->end());
  return out;
}

Pol* Make(Points<double>& pts, std::initializer_list<int> list, bool plane = true) {
  std::vector<int> v(list);
  Pol* p = new Pol(pts, v.data(), static_cast<int>(v.size()));
  if (plane) p->Alloc2d();
  return p;
}

PNTEDGPARAMPARAM AtCorner(const Pol& p, int corner) {
  PNTEDGPARAMPARAM r;
  r.corner = corner;
  r.pnt = p.corners.items[corner];
  r.pos = p.points->pnt.items[r.pnt].pos;
  r.edge = corner;
  return r;
}

PNTEDGPARAMPARAM OnEdge(int edge, const Vec3<double>& pos) {
  PNTEDGPARAMPARAM r;
  r.edge = edge;
  r.pos = pos;
  return r;
}

PNTEDGPARAMPARAM Free(const Vec3<double>& pos) {
  PNTEDGPARAMPARAM r;
  r.pos = pos;
  return r;
}

}  // namespace

TEST(PolTests, SeparateIhSplitsBridgedListsIntoOutlineAndHoles) {
  Points<double> pts;
  SquareWithHole(pts);
  struct Case {
    const char* what;
    std::initializer_list<int> list;
    bool closed, positions;
    std::vector<std::vector<int>> expect;
  };
  const Case cases[] = {
      {"no repeats, positions, closed", {O0, O1, O2, O3}, true, true, {{0, 1, 2, 3, 0}}},
      {"no repeats, points, open", {O0, O1, O2, O3}, false, false, {{O0, O1, O2, O3}}},
      {"hole bridged at O2",
       {O0, O1, O2, H0, H1, H2, H3, H0, O2, O3},
       false,
       false,
       {{O2, O3, O0, O1}, {H0, H1, H2, H3}}},
      {"hole bridged at O2, positions", {O0, O1, O2, H0, H1, H2, H3, H0, O2, O3}, false, true,
       {{8, 9, 0, 1}, {3, 4, 5, 6}}},
      {"hole bridged at O0",
       {O0, O1, O2, O3, O0, H0, H1, H2, H3, H0},
       true,
       false,
       {{O0, O1, O2, O3, O0}, {H0, H1, H2, H3, H0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Pol> p(Make(pts, c.list));
    EXPECT_EQ(Loops(*p, c.closed, c.positions), c.expect);
    // The planar form is only a help: without it the answer is the same.
    p->plane.ResetObj();
    EXPECT_EQ(Loops(*p, c.closed, c.positions), c.expect);
  }
}

TEST(PolTests, SeparateIhEndsOnListsNoRuleResolves) {
  Points<double> pts;
  SquareWithHole(pts);
  // An empty list is one empty loop.
  Pol empty(pts, nullptr, 0);
  EXPECT_EQ(Loops(empty, true, false), (std::vector<std::vector<int>>{{}}));
  // 5 2 3 5 2 3 repeats every point without a bridge to cut at; the walk
  // must stop. What it keeps is whatever loops it found.
  std::unique_ptr<Pol> p(Make(pts, {5, 2, 3, 5, 2, 3}));
  Loops(*p, false, false);
  std::unique_ptr<Pol> q(Make(pts, {1, 1 + 1, 1, 2, 1, 2}, false));
  Loops(*q, true, true);
}

TEST(PolTests, PointOnEdgeGivesTheFirstEdgeAndItsParameter) {
  Points<double> pts;
  SquareWithHole(pts);
  std::unique_ptr<Pol> sq(Make(pts, {O0, O1, O2, O3}));
  struct Case {
    Vec3<double> p;
    bool on;
    int edge;
    double t;
  };
  const Case cases[] = {
      {{0, 0, 0}, true, 0, 0.0},        // a corner: the edge that starts there
      {{10, 0, 0}, true, 0, 1.0},       // the end of edge 0 comes first
      {{2.5, 0.05, 0}, true, 0, 0.25},
      {{10.05, 5, 0}, true, 1, 0.5},
      {{9.95, 0.05, 0}, true, 0, 1.0},  // within tol of the end on each axis
      {{5, 5, 0}, false, -1, -1.0},
      {{5, 0, 0.2}, false, -1, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z);
    int edge = 7;
    double t = 7;
    EXPECT_EQ(sq->IsPntOnEdgePolygon(c.p, edge, t, 0.1), c.on);
    EXPECT_EQ(sq->IsPntOnEdgePolygon(c.p, 0.1), c.on);
    EXPECT_EQ(edge, c.edge);
    EXPECT_DOUBLE_EQ(t, c.t);
  }
}

TEST(PolTests, PlaneTestsAtExactlyTheTolerance) {
  Points<double> pts;
  SquareWithHole(pts);
  std::unique_ptr<Pol> sq(Make(pts, {O0, O1, O2, O3}));
  // The point test is strict, the polygon test is not.
  EXPECT_FALSE(sq->IsPntOnPolygonCS({3, 3, 0.5}, 0.5));
  EXPECT_TRUE(sq->IsPntOnPolygonCS({3, 3, 0.25}, 0.5));
  CSys<double> cs;
  cs.origin = {0, 0, -0.5};
  EXPECT_TRUE(sq->IsPolOnCS(cs, 0.5));
  EXPECT_FALSE(sq->IsPolOnCS(cs, 0.25));

  EXPECT_TRUE(sq->IsPntInsidePolygon({3, 3, 0}, 0.01));
  EXPECT_FALSE(sq->IsPntInsidePolygon({13, 3, 0}, 0.01));
  Pol bare(pts, sq->corners);
  EXPECT_FALSE(bare.IsPntInsidePolygon({3, 3, 0}, 0.01));  // no planar form: no answer
  EXPECT_FALSE(bare.IsPntOnPolygonCS({3, 3, 0}, 0.01));

  EXPECT_TRUE(sq->IsPolEdgOnLine(1, {10, -5, 0}, {10, 20, 0}, 0.01));
  EXPECT_FALSE(sq->IsPolEdgOnLine(1, {10, -5, 0}, {10.5, 20, 0}, 0.01));
  EXPECT_FALSE(sq->IsPolEdgOnLine(9, {10, -5, 0}, {10, 20, 0}, 0.01));
}

TEST(PolTests, CutsFromTheBoundaryIntoTheInside) {
  Points<double> pts;
  // An L: the corner at (5, 5) (point 3) is the reflex one.
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(10, 0, 0), Vec3<double>(10, 5, 0),
                         Vec3<double>(5, 5, 0), Vec3<double>(5, 10, 0), Vec3<double>(0, 10, 0)})
    pts.AddNewPoint(p, 8);
  std::unique_ptr<Pol> l(Make(pts, {0, 1, 2, 3, 4, 5}));
  struct Case {
    const char* what;
    PNTEDGPARAMPARAM a, b;
    bool inside;
  };
  const Case cases[] = {
      {"corner to the opposite corner across the inside", AtCorner(*l, 1), AtCorner(*l, 5), true},
      {"reflex corner into the inside", AtCorner(*l, 3), Free({2, 2, 0}), true},
      {"reflex corner into the notch", AtCorner(*l, 3), Free({8, 8, 0}), false},
      {"corner straight along its next edge", AtCorner(*l, 0), AtCorner(*l, 1), true},
      {"corner straight along its previous edge", AtCorner(*l, 0), AtCorner(*l, 5), true},
      {"convex corner to the outside", AtCorner(*l, 2), Free({12, 8, 0}), false},
      {"edge point into the inside", OnEdge(0, {4, 0, 0}), Free({4, 3, 0}), true},
      {"edge point to the outside", OnEdge(0, {4, 0, 0}), Free({4, -3, 0}), false},
      {"target first, boundary second", Free({2, 2, 0}), AtCorner(*l, 3), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(l->IsCutEdgInsidePolygon(c.a, c.b, 1e-6), c.inside);
  }
  // Two free points decide nothing; without a planar form there is no answer.
  EXPECT_FALSE(l->IsCutEdgInsidePolygon(Free({1, 1, 0}), Free({2, 2, 0}), 1e-6));
  Pol bare(pts, l->corners);
  EXPECT_FALSE(bare.IsCutEdgInsidePolygon(AtCorner(*l, 1), AtCorner(*l, 5), 1e-6));
}

TEST(PolTests, BridgeEdgesAndSpikes) {
  Points<double> pts;
  SquareWithHole(pts);
  std::unique_ptr<Pol> p(Make(pts, {O0, O1, O2, H0, H1, H2, H3, H0, O2, O3}));
  EXPECT_TRUE(p->IsJumperEdg(2));   // O2 -> H0
  EXPECT_TRUE(p->IsJumperEdg(7));   // H0 -> O2
  EXPECT_FALSE(p->IsJumperEdg(3));
  EXPECT_FALSE(p->IsJumperEdg(-1));
  // A free point meeting a bridge lies inside.
  EXPECT_TRUE(p->IsCutEdgInsidePolygon(Free({8, 8, 0}), OnEdge(2, {8, 8, 0}), 1e-6));

  // Edges are exported per loop, bridges left out.
  Container<BaseSegment<double>> segs;
  p->ExportEdges(segs, false);
  ASSERT_EQ(segs.count, 8);
  Container<BaseSegment<double>> free;
  p->ExportEdges(free, true);
  EXPECT_EQ(free.count, 8);
}

TEST(PolTests, EqualityOfCornerCycles) {
  Points<double> pts;
  SquareWithHole(pts);
  std::unique_ptr<Pol> a(Make(pts, {O0, O1, O2, O3}, false));
  std::unique_ptr<Pol> shifted(Make(pts, {O2, O3, O0, O1}, false));
  std::unique_ptr<Pol> reversed(Make(pts, {O0, O3, O2, O1}, false));
  std::unique_ptr<Pol> other(Make(pts, {O0, O1, O2, H0}, false));
  std::unique_ptr<Pol> tri(Make(pts, {O0, O1, O2}, false));
  EXPECT_TRUE(a->IsEqual(*shifted, 0, 2));
  EXPECT_TRUE(a->IsEqual(*shifted, PPI{0, 1}, PPI{1, 3}));
  EXPECT_FALSE(a->IsEqual(*shifted, 0, 0));
  EXPECT_FALSE(a->IsEqual(*reversed, 0, 0));  // same cycle backward, opposite normal
  EXPECT_FALSE(a->IsEqual(*other, 0, 0));
  EXPECT_FALSE(a->IsEqual(*tri, 0, 0));
  EXPECT_FALSE(a->IsEqual(*shifted, 0, 9));
  // Corner positions 0, 1 and 3 on one line: neither has a normal.
  pts.AddNewPoint({20, 0, 0}, 1);
  std::unique_ptr<Pol> flat1(Make(pts, {O0, O1, 8, O2}, false));
  std::unique_ptr<Pol> flat2(Make(pts, {O0, O1, 8, O2}, false));
  EXPECT_TRUE(flat1->IsEqual(*flat2, 0, 0));
}

TEST(PolTests, RecordsOnOneEdgeAndChains) {
  Points<double> pts;
  SquareWithHole(pts);
  std::unique_ptr<Pol> sq(Make(pts, {O0, O1, O2, O3}));
  EXPECT_EQ(sq->checkPointsEdge(AtCorner(*sq, 3), AtCorner(*sq, 0)), 3);
  EXPECT_EQ(sq->checkPointsEdge(AtCorner(*sq, 1), OnEdge(0, {5, 0, 0})), 0);
  EXPECT_EQ(sq->checkPointsEdge(OnEdge(1, {10, 2, 0}), OnEdge(1, {10, 3, 0})), 1);
  EXPECT_EQ(sq->checkPointsEdge(AtCorner(*sq, 0), AtCorner(*sq, 2)), -1);
  EXPECT_TRUE(sq->checkEdgeDirection(3, 0));
  EXPECT_FALSE(sq->checkEdgeDirection(0, 3));

  // Walks 0 -> 2 and 2 -> 0 (round the end) over the corners O0..O3.
  DynamicArray<int> walk;
  walk.Add(0, 2);
  walk.Add(2, 2);
  int next = -7, previous = -7;
  EXPECT_TRUE(sq->GetEdgPnt0_PolPnt_next_previous(walk, 0, O3, next, previous));
  EXPECT_EQ(next, O3);
  EXPECT_EQ(previous, O0);
  EXPECT_TRUE(sq->GetEdgPnt0_PolPnt_next_previous(walk, 0, O2, next, previous));
  EXPECT_EQ(next, O1);
  EXPECT_EQ(previous, O2);
  next = previous = -7;
  EXPECT_FALSE(sq->GetEdgPnt0_PolPnt_next_previous(walk, 0, 999, next, previous));
  EXPECT_EQ(next, -7);
  DynamicArray<int> outside;
  outside.Add(0, 2);
  outside.Add(9, 2);
  EXPECT_FALSE(sq->GetEdgPnt0_PolPnt_next_previous(outside, 0, O1, next, previous));

  VectorArray<Vec3<double>, double> chain;
  EXPECT_TRUE(sq->ExportPolPntChain(chain));
  EXPECT_EQ(chain.count, 4);
  EXPECT_EQ(chain.items[2].x, 10.0);
  std::unique_ptr<Pol> line(Make(pts, {O0, O1}, false));
  chain.Reset();
  EXPECT_FALSE(line->ExportPolPntChain(chain));
  EXPECT_EQ(chain.count, 0);
}

TEST(PolTests, DrawsTheNormalRayThenCornersAndEdges) {
  Points<double> pts;
  SquareWithHole(pts);
  std::unique_ptr<Pol> sq(Make(pts, {O0, O1, O2, O3}));
  geom_test::RecordingViewport<double> vp;
  vp.pixSize = 0.5;
  CSys<double> cs;
  cs.origin = {0, 0, 100};
  sq->Draw(vp, 3, &cs);
  // The ray: a marker at the centre and a 20-pixel line along the normal.
  ASSERT_EQ(vp.lines.size(), 5u);
  EXPECT_EQ(vp.pnts[0].p.z, 100.0);
  EXPECT_EQ(vp.pnts[0].p.x, 5.0);
  EXPECT_NEAR(vp.lines[0].b.z - vp.lines[0].a.z, 10.0, 1e-12);
  ASSERT_EQ(vp.pnts.size(), 5u);
  EXPECT_EQ(vp.pnts[2].brush, 2);
  EXPECT_EQ(vp.lines[4].b.y, 0.0);  // the closing edge ends at corner 0
  sq->Log("square", 1);
}

// Corners that repeat or are not numbers: every call ends and answers what
// the geometry allows. The loops keep every corner (no data lost), an edge
// touching the NaN corner holds no point, the degenerate outlines export no
// edge and hold no inside point, and a point on a real edge is still found.
TEST(PolTests, RepeatedAndNotANumberCornersNeverHang) {
  Points<double> pts;
  SquareWithHole(pts);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  pts.AddNewPoint({nan, 0, 0}, 1);  // point 8
  struct Case {
    const char* what;
    std::initializer_list<int> list;
    std::vector<int> loop;    // the one closed loop SeparateIh gives
    int segs;                 // edges exported
    bool onEdge0;             // (5, 0) on the polygon's edge 0 at t 0.5
    std::vector<int> cutIn;   // IsCutEdgInsidePolygon from each corner to (5, 5)
    std::size_t drawnLines;   // an edge per corner, and the normal ray when there is one
  };
  const Case cases[] = {
      {"a NaN corner", {O0, 8, O2, O3}, {O0, 8, O2, O3, O0}, 4, false, {0, 0, 0, 1}, 4},
      {"a NaN corner, bridged", {O0, O1, 8, H0, H1, H0, 8, O3}, {8, O3, O0, O1, 8}, 4, true,
       {1, 0, 1, 1, 1, 1, 0, 0}, 9},
      {"one point over and over", {O0, O1, O0, O1, O0, O1}, {O1, O1}, 0, true, {1, 1, 1, 1, 1, 1}, 6},
      {"every corner on one line", {O0, O1, O0, O1}, {O0, O0}, 0, true, {1, 1, 1, 1}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Pol> p(Make(pts, c.list));
    const std::vector<std::vector<int>> loops = Loops(*p, true, false);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0], c.loop);
    Container<BaseSegment<double>> segs;
    p->ExportEdges(segs, true);
    EXPECT_EQ(segs.count, c.segs);
    int edge = 7;
    double t = 7;
    EXPECT_FALSE(p->IsPntOnEdgePolygon({1, 1, 0}, edge, t, 0.01));
    EXPECT_EQ(edge, -1);
    EXPECT_EQ(t, -1);
    EXPECT_EQ(p->IsPntOnEdgePolygon({5, 0, 0}, edge, t, 0.01), c.onEdge0);
    EXPECT_EQ(edge, c.onEdge0 ? 0 : -1);
    EXPECT_EQ(t, c.onEdge0 ? 0.5 : -1);
    if (c.segs == 0) {
      EXPECT_FALSE(p->IsPntInsidePolygon({1, 1, 0}, 0.01));
    }
    ASSERT_EQ(p->corners.count, static_cast<int>(c.cutIn.size()));
    for (int k = 0; k < p->corners.count; ++k)
      EXPECT_EQ(p->IsCutEdgInsidePolygon(AtCorner(*p, k), Free({5, 5, 0}), 1e-6), c.cutIn[k] != 0) << k;
    geom_test::RecordingViewport<double> vp;
    p->Draw(vp, 1, nullptr);
    EXPECT_EQ(vp.lines.size(), c.drawnLines);
  }
}
