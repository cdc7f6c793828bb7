#include "tools/snap/SnapRefine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tools/snap/PntPick.h"
#include "tools/snap/SnapRes.h"
#include "tools/snap/SnapTestGeom_testutil.h"

namespace {

using V3 = Vec3<double>;

TEST(RoundToSnapStep, HalvesGoAwayFromZeroAndBadStepsChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v, step;
    bool ok;
    double want;
  } cases[] = {
      {0.25, 0.5, true, 0.5},     {-0.25, 0.5, true, -0.5}, {0.24, 0.5, true, 0.0},
      {-0.24, 0.5, true, 0.0},    {0.12, 0.05, true, 0.1},  {-0.12, 0.05, true, -0.1},
      {0.375, 0.25, true, 0.5},   {-0.375, 0.25, true, -0.5}, {0.0, 0.5, true, 0.0},    {7.0, 2.0, true, 8.0},
      {0.38, 0.0, false, 0.38},   {0.38, -0.5, false, 0.38}, {0.38, nan, false, 0.38},
      {0.38, inf, false, 0.38},   {1e12, 1e-3, false, 1e12}, {-1e12, 1e-3, false, -1e12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " / " << c.step);
    double v = c.v;
    EXPECT_EQ(RoundToSnapStep(v, c.step), c.ok);
    EXPECT_NEAR(v, c.want, 1e-15);
  }
  double v = nan;
  EXPECT_FALSE(RoundToSnapStep(v, 0.5));
  EXPECT_TRUE(std::isnan(v));
}

TEST(DominantNormalAxis, LaterComponentsWinTies) {
  struct Case {
    V3 n;
    int axis;
  } cases[] = {{{1, 0, 0}, 0}, {{-3, 2, 1}, 0}, {{0, 1, 0}, 1}, {{1, 1, 0}, 1}, {{0, 0, -1}, 2},
               {{1, 0, 1}, 2}, {{0, 1, 1}, 2}, {{1, 1, 1}, 2}, {{0, 0, 0}, 2}};
  for (const Case& c : cases) EXPECT_EQ(DominantNormalAxis(c.n), c.axis) << c.n.x << " " << c.n.y << " " << c.n.z;
}

class SnapRefineTest : public SnapGeomTest {};

TEST_F(SnapRefineTest, GridEventRoundsAllThreePlaneCoordinates) {
  opt.SnapGridValue = 0.5;
  V3 p(0.25, -0.25, 0.24);
  res.CalculateGridEvent(p);  // no plane: nothing to round in
  EXPECT_EQ(p, V3(0.25, -0.25, 0.24));

  Ortho(PAXIS_PZ, V3());
  UsePlane(V3(10, 0, 1));
  struct Case {
    V3 p, want;
  } cases[] = {
      {{10.25, -0.25, 1.24}, {10.5, -0.5, 1}},
      {{10.24, 0.3, 1.3}, {10, 0.5, 1.5}},  // the height above the plane rounds too
      {{9.7, 0.76, 0.6}, {9.5, 1, 0.5}},
  };
  for (const Case& c : cases) {
    V3 q = c.p;
    res.CalculateGridEvent(q);
    ExpectNear(q, c.want, 1e-12);
  }
  opt.SnapGridValue = 0;  // a grid of nothing leaves the point alone
  V3 q(10.3, 0.3, 1.3);
  res.CalculateGridEvent(q);
  EXPECT_EQ(q, V3(10.3, 0.3, 1.3));
}

TEST_F(SnapRefineTest, ConstraintEventLandsOnTheRayThenOnTheNearerGridLine) {
  Ortho(PAXIS_PZ, V3(0.9, 1.3, 4));
  EXPECT_FALSE(res.CalculateConstraintEvent(ev));  // no constraint ray
  EXPECT_EQ(ev.ray.origin, V3(0.9, 1.3, 4));

  // Without a plane in use: the ray point nearest the eye ray.
  res.constrRay = new BRay<double>(V3(0, 0, 0), V3(1, 2, 0).Unit());
  EXPECT_TRUE(res.CalculateConstraintEvent(ev));
  ExpectNear(ev.ray.origin, V3(0.7, 1.4, 0));

  struct Case {
    const char* name;
    V3 dir, cursor;
    int grid;
    bool ok;
    V3 want;
  } cases[] = {
      {"GRID mode 1: the ray only", {1, 2, 0}, {0.9, 1.3, 4}, 1, true, {0.7, 1.4, 0}},
      {"steep ray: the I line is nearer", {1, 2, 0}, {0.9, 1.3, 4}, 2, true, {0.75, 1.5, 0}},
      {"shallow ray: the J line is nearer", {2, 1, 0}, {1.6, 0.8, 4}, 2, true, {1.5, 0.75, 0}},
  };
  opt.SnapGridValue = 0.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opt.SnapGridMode = c.grid;
    Ortho(PAXIS_PZ, c.cursor);
    UsePlane();
    res.constrRay = new BRay<double>(V3(0, 0, 0), c.dir.Unit());
    EXPECT_EQ(res.CalculateConstraintEvent(ev), c.ok);
    ExpectNear(ev.ray.origin, c.want);
  }
}

// The crossings with the two grid lines through the nearest node lie equally
// far from the point on the ray (0.875, 1.125): the J crossing wins. The
// ray's direction is left unnormalised so that every coordinate on the way
// is a binary fraction and the tie is exact.
TEST_F(SnapRefineTest, ConstraintEventTakesTheJCrossingOnEqualDistance) {
  opt.SnapGridMode = 2;
  opt.SnapGridValue = 0.5;
  Ortho(PAXIS_PZ, V3(0.875, 1.125, 4));
  UsePlane();
  // The node (1, 1): the I line y = 1 is met at (0.75, 1), the J line x = 1
  // at (1, 1.25), both 0.125 sqrt 2 along the ray.
  res.constrRay = new BRay<double>(V3(0, 0.25, 0), V3(1, 1, 0));
  ASSERT_TRUE(res.CalculateConstraintEvent(ev));
  ExpectNear(ev.ray.origin, V3(1, 1.25, 0));
  // The same ray the other way round: still the J crossing.
  Ortho(PAXIS_PZ, V3(0.875, 1.125, 4));
  res.constrRay = new BRay<double>(V3(2, 2.25, 0), V3(-1, -1, 0));
  ASSERT_TRUE(res.CalculateConstraintEvent(ev));
  ExpectNear(ev.ray.origin, V3(1, 1.25, 0));
}

TEST_F(SnapRefineTest, ConstraintEventOnARayAcrossTheGridPlaneStaysOnTheRay) {
  // The ray runs along the plane's normal: seen in the plane it is a point,
  // parallel to both grid directions.
  opt.SnapGridMode = 2;
  opt.SnapGridValue = 0.5;
  vp.pAxis = PAXIS_PX;
  ev.ray = BRay<double>(V3(1, 0.3, 0.7), V3(-1, 0, 0));
  UsePlane();
  res.constrRay = new BRay<double>(V3(0.3, 0.3, 0), V3(0, 0, 1));
  EXPECT_FALSE(res.CalculateConstraintEvent(ev));
  ExpectNear(ev.ray.origin, V3(0.3, 0.3, 0.7));
}

TEST_F(SnapRefineTest, ConstraintEventSeenAlongTheRayTakesTheCursorFoot) {
  // Every point of a ray seen end-on is as near as any other; the nearest
  // point's parameter would be the largest double.
  Ortho(PAXIS_PZ, V3(0.2, 0.1, 5));
  res.constrRay = new BRay<double>(V3(0, 0, 0), V3(0, 0, 1));
  EXPECT_TRUE(res.CalculateConstraintEvent(ev));
  ExpectNear(ev.ray.origin, V3(0, 0, 5));
}

TEST_F(SnapRefineTest, NearConstGridSnapNeedsABestPointAPlaneAndARayOrTheGrid) {
  const int c = Chain({V3(0, 0, 0), V3(2, 0, 0)});
  Ortho(PAXIS_PZ, V3(1.45, 0.02, 0));
  EXPECT_FALSE(res.SetNearConstGridSnap(snap, ev));  // no best point
  const Index i = Keep(V3(1.45, 0, 0));
  res.SetGeomSnapCur(i, c, 0, -1, 0.725);
  opt.SnapGridMode = 1;
  res.constrRay = new BRay<double>(V3(0.5, -1, 0), V3(1, 1, 0).Unit());
  EXPECT_FALSE(res.SetNearConstGridSnap(snap, ev));  // no plane in use
  UsePlane();
  EXPECT_FALSE(res.SetNearConstGridSnap(snap, ev));  // neither a ray nor the work-plane grid
  EXPECT_EQ(res.BestPnt()->pos, V3(1.45, 0, 0));
}

TEST_F(SnapRefineTest, NearConstGridSnapMovesToWhereTheRayCrossesTheGeometry) {
  struct Case {
    const char* name;
    int kind;  // 0 curve, 1 polygon edge, 2 surface edge
    V3 best;
    V3 want;
  } cases[] = {
      {"curve", 0, {1.45, 0.01, 0}, {1.5, 0, 0}},
      {"polygon edge", 1, {1.45, 0.01, 0}, {1.5, 0, 0}},
      {"surface edge", 2, {1.45, 0.01, 0}, {1.5, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Ortho(PAXIS_PZ, V3(1.45, 0.01, 0));
    UsePlane();
    // A ray from (0.5, -1) at 45 degrees crosses y = 0 at x = 1.5.
    res.constrRay = new BRay<double>(V3(0.5, -1, 0), V3(1, 1, 0).Unit());
    res.snapPnts.Reset();
    const Index i = Keep(k.best);
    if (k.kind == 0) {
      res.SetGeomSnapCur(i, Chain({V3(0, 0, 0), V3(2, 0, 0)}), 0, -1, 0.725);
    } else if (k.kind == 1) {
      res.SetGeomSnapPol(i, Polygon({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)}), 0, 0.725);
    } else {
      res.SetGeomSnapSurf(i, Surface({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)}), 0, 0, 0.725);
    }
    EXPECT_TRUE(res.SetNearConstGridSnap(snap, ev));
    ExpectNear(res.BestPnt()->pos, k.want);
  }
}

TEST_F(SnapRefineTest, NearConstGridSnapFailsWhenTheRayMissesTheGeometry) {
  const int c = Chain({V3(0, 0, 0), V3(2, 0, 0)});
  Ortho(PAXIS_PZ, V3(1.45, 0.01, 0));
  UsePlane();
  res.constrRay = new BRay<double>(V3(0, 1, 0), V3(1, 0, 0));  // parallel above the line
  res.SetGeomSnapCur(Keep(V3(1.45, 0.01, 0)), c, 0, -1, 0.725);
  EXPECT_FALSE(res.SetNearConstGridSnap(snap, ev));
}

TEST_F(SnapRefineTest, NearGridSnapOnAVertexTakesTheGridNodeAndKeepsTheDepth) {
  // A triangle whose edge from the vertex (1.1, 0.9) runs through the grid
  // node (1, 1); the other crossings of the node's grid lines lie farther.
  opt.SnapGridMode = 2;
  opt.SnapGridValue = 0.5;
  const int pol = Polygon({V3(1.1, 0.9, 0), V3(0.1, 1.9, 0), V3(1.1, -1, 0)});
  Ortho(PAXIS_PZ, V3(1.1, 0.9, 3));
  UsePlane();
  const Index i = res.AddSnapPoint(ev, V3(1.1, 0.9, 0), SnapKeep);
  ASSERT_EQ(i.value, 0);
  EXPECT_EQ(res.BestPnt()->pos, V3(1.1, 0.9, 3));  // stored at the event's depth
  res.SetGeomSnapPol(i, pol, 0, GeomPick<double>::kUnsetT);
  EXPECT_TRUE(res.SetNearConstGridSnap(snap, ev));
  ExpectNear(res.BestPnt()->pos, V3(1, 1, 3));

  // On a point with no geometry to cross, the node itself.
  res.snapPnts.Reset();
  const Index j = Keep(V3(1.1, 0.9, 3));
  res.SetGeomSnapPnt(j, 0);
  Ortho(PAXIS_PZ, V3(1.3, 1.2, 3));
  EXPECT_TRUE(res.SetNearConstGridSnap(snap, ev));
  ExpectNear(res.BestPnt()->pos, V3(1.5, 1, 3));
}

TEST_F(SnapRefineTest, NearConstGridSnapWithARayMissingTheGeometryCrossesTheGrid) {
  // The ray misses the line, so its crossings with the grid lines count.
  opt.SnapGridMode = 2;
  opt.SnapGridValue = 0.5;
  const int c = Chain({V3(0, 0, 0), V3(2, 0, 0)});
  Ortho(PAXIS_PZ, V3(1.2, 0.7, 0));
  UsePlane();
  res.constrRay = new BRay<double>(V3(0, 0.6, 0), V3(1, 0, 0));
  res.SetGeomSnapCur(Keep(V3(1.2, 0.02, 0)), c, 0, -1, 0.6);
  EXPECT_TRUE(res.SetNearConstGridSnap(snap, ev));
  ExpectNear(res.BestPnt()->pos, V3(1, 0.6, 0));
}

TEST_F(SnapRefineTest, RulerValueCountsStepsFromTheEndAtTheRulerBase) {
  opt.SnapRulerMode = 0;
  const int c = Chain({V3(0, 0, 0), V3(1, 0, 0)});
  struct Case {
    const char* name;
    double step;
    V3 base;
    double t;
    V3 want;
    double wantT;
    V3 newBase;
  } cases[] = {
      {"base at the start", 0.3, {0, 0, 0}, 0.35, {0.3, 0, 3}, 0.3, {0, 0, 0}},
      {"base at the end: counted from there", 0.3, {1, 0, 0}, 0.35, {0.4, 0, 3}, 0.4, {1, 0, 0}},
      {"no base: the nearer end becomes it", 0.3, {5, 5, 5}, 0.35, {0.3, 0, 3}, 0.3, {0, 0, 0}},
      {"no base, nearer the end: still counted from the start", 0.3, {5, 5, 5}, 0.8, {0.9, 0, 3}, 0.9, {1, 0, 0}},
      {"the base matches in the view only", 0.3, {1, 0, 9}, 0.35, {0.4, 0, 3}, 0.4, {1, 0, 0}},
      {"a step beyond the end stays on the piece", 0.6, {0, 0, 0}, 0.95, {1, 0, 3}, 1.0, {0, 0, 0}},
      {"no step: the length as it was", 0.0, {0, 0, 0}, 0.35, {0.35, 0, 3}, 0.35, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    opt.SnapRulerAbs = k.step;
    res.snapPnts.Reset();
    Ortho(PAXIS_PZ, V3(k.t, 0, 3));
    res.rulerBase = k.base;
    const Index i = Keep(V3(k.t, 0, 3));
    res.SetGeomSnapCur(i, c, 0, -1, k.t);
    res.SetNearRulerSnap(snap, ev);
    const SnapPnt& s = *res.BestPnt();
    ExpectNear(s.pos, k.want);
    EXPECT_NEAR(s.pick->EdgT(), k.wantT, 1e-12);
    EXPECT_TRUE(res.IsGeomRulerSnap());
    EXPECT_EQ(res.rulerBase, k.newBase);
  }
  // The engine's own segment was measured on a copy: it still runs forward.
  V3 start;
  snap.curs.curs.items[c]->segs.items[0]->CalcPnt(start, 0);
  EXPECT_EQ(start, V3(0, 0, 0));
}

TEST_F(SnapRefineTest, RulerDivisionSplitsEdgesAndSegmentsIntoEqualPieces) {
  opt.SnapRulerMode = 1;
  opt.SnapRulerRel = 4;
  const int pol = Polygon({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
  const int cur = Chain({V3(0, 2, 0), V3(2, 2, 0)});
  const int surf = Surface({V3(0, 5, 0), V3(4, 5, 0), V3(4, 6, 0)});
  struct Case {
    const char* name;
    int kind, n;
    double t;
    V3 want;
    double wantT;
  } cases[] = {
      {"edge 0.37 down to 0.25", 1, 4, 0.37, {0.25, 0, 0}, 0.25},
      {"edge 0.38 up to 0.5", 1, 4, 0.38, {0.5, 0, 0}, 0.5},
      {"edge end", 1, 4, 1.0, {1, 0, 0}, 1.0},
      {"segment of length 2", 0, 4, 0.3, {0.5, 2, 0}, 0.25},
      {"surface edge of length 4", 2, 4, 0.3, {1, 5, 0}, 0.25},
      {"no pieces: left alone", 1, 0, 0.37, {0.37, 0, 0}, 0.37},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    opt.SnapRulerRel = k.n;
    res.snapPnts.Reset();
    V3 at;
    if (k.kind == 1) at = V3(k.t, 0, 0);
    if (k.kind == 0) at = V3(2 * k.t, 2, 0);
    if (k.kind == 2) at = V3(4 * k.t, 5, 0);
    Ortho(PAXIS_PZ, at);
    const Index i = Keep(at);
    if (k.kind == 0) res.SetGeomSnapCur(i, cur, 0, -1, k.t);
    if (k.kind == 1) res.SetGeomSnapPol(i, pol, 0, k.t);
    if (k.kind == 2) res.SetGeomSnapSurf(i, surf, 0, 0, k.t);
    res.SetNearRulerSnap(snap, ev);
    ExpectNear(res.BestPnt()->pos, k.want);
    EXPECT_NEAR(res.BestPnt()->pick->EdgT(), k.wantT, 1e-12);
    EXPECT_EQ(res.IsGeomRulerSnap(), k.n > 0);
  }
}

TEST_F(SnapRefineTest, RulerLeavesCornersPointsAndGoneGeometryAlone) {
  opt.SnapRulerMode = 0;
  opt.SnapRulerAbs = 0.3;
  const int pol = Polygon({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
  const int cur = Chain({V3(0, 2, 0), V3(2, 2, 0)});
  const int flat = Polygon({V3(4, 4, 0), V3(4, 4, 0), V3(5, 5, 0)});  // edge 0 has no length
  Ortho(PAXIS_PZ, V3(1, 0, 0));
  const Index corner = Keep(V3(1, 0, 0));
  res.SetGeomSnapPol(corner, pol, 1, GeomPick<double>::kUnsetT);  // a corner pick
  const Index bare = Keep(V3(0.5, 0, 0));                          // no pick
  const Index gone = Keep(V3(0.7, 2, 0));
  res.SetGeomSnapCur(gone, cur + 5, 0, -1, 0.35);  // names no curve
  const Index point = Keep(V3(4, 4, 0));
  res.SetGeomSnapPol(point, flat, 0, 0.5);
  for (int mode : {0, 7}) {
    SCOPED_TRACE(mode);
    opt.SnapRulerMode = mode;
    res.SetNearRulerSnap(snap, ev);
    EXPECT_EQ(res.snapPnts.items[0]->pos, V3(1, 0, 0));
    EXPECT_EQ(res.snapPnts.items[1]->pos, V3(0.5, 0, 0));
    EXPECT_EQ(res.snapPnts.items[2]->pos, V3(0.7, 2, 0));
    EXPECT_EQ(res.snapPnts.items[3]->pos, V3(4, 4, 0));
    EXPECT_EQ(res.snapPnts.items[3]->pick->EdgT(), 0.5);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(res.snapPnts.items[k]->flags & SnapPnt::kRuler, 0u);
  }
  // Division mode leaves the first three alone as well.
  opt.SnapRulerMode = 1;
  res.SetNearRulerSnap(snap, ev);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(res.snapPnts.items[k]->flags & SnapPnt::kRuler, 0u);
}

}  // namespace
