#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/snap/PntPick.h"
#include "tools/snap/SnapRes.h"
#include "tools/snap/SnapTestGeom_testutil.h"

namespace {

using V3 = Vec3<double>;

// Projection snapping on (SNAP and PROJECTION SNAP), every ray kind off.
class ProjRaysTest : public SnapGeomTest {
 protected:
  ProjRaysTest() {
    opt.SnapOnLeg = 1;
    opt.SnapProj = 1;
    opt.SnapProjCount = 8;
  }
  // A remembered projection point at p with pick (owned, may be null).
  void Remember(const V3& p, GeomPick<double>* pick) {
    SnapPnt s(p, 0.0);
    s.pick = pick;
    res.projPnts.items = MoveItemToCont(res.projPnts.items, res.projPnts.count, res.projPnts.capacity, new SnapPnt(s), 4);
  }
  struct Ray {
    V3 dir;
    int kind;
  };
  std::vector<Ray> Rays() const {
    std::vector<Ray> out;
    for (int k = 0; k < res.projRays.count; ++k) out.push_back({res.projRays.items[k]->dir, res.projRays.items[k]->kind});
    return out;
  }
  void ExpectRays(const std::vector<Ray>& want) const {
    const std::vector<Ray> got = Rays();
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(got[k].kind, want[k].kind);
      ExpectNear(got[k].dir, want[k].dir, 1e-12);
    }
  }
};

TEST_F(ProjRaysTest, NoRaysUnlessSnapAndProjectionSnapAreOn) {
  opt.SnapProjOrtho = opt.SnapProjTan = opt.SnapProjPerp = 1;
  Remember(V3(0, 0, 0), nullptr);
  Ortho(PAXIS_PZ, V3(0, 0, 0));
  res.CalculateProjRays(ev, snap);
  EXPECT_EQ(res.projRays.count, 2);
  for (auto [snapOn, projOn] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 0}}) {
    opt.SnapOnLeg = snapOn;
    opt.SnapProj = projOn;
    res.CalculateProjRays(ev, snap);
    EXPECT_EQ(res.projRays.count, 0);
  }
}

TEST_F(ProjRaysTest, AxisRaysFollowThePlaneOrTheGroundAndOnlyNearOnesStay) {
  opt.SnapProjOrtho = 1;
  Remember(V3(1, 1, 1), nullptr);
  struct Case {
    const char* name;
    bool plane;
    e_PAxis axis;
    V3 cursor;
    std::vector<Ray> rays;
  } cases[] = {
      {"plane XY, cursor along I", true, PAXIS_PZ, {3, 1.05, 0}, {{{1, 0, 0}, 2}}},
      {"plane XY, cursor along J", true, PAXIS_PZ, {1.05, -4, 0}, {{{0, 1, 0}, 2}}},
      {"plane XY, cursor on the point", true, PAXIS_PZ, {1, 1, 0}, {{{1, 0, 0}, 2}, {{0, 1, 0}, 2}}},
      {"beyond reach of both", true, PAXIS_PZ, {2, 2, 0}, {}},
      {"no plane: world X", false, PAXIS_PY, {3, 0, 1.05}, {{{1, 0, 0}, 2}}},
      {"no plane: world Z", false, PAXIS_PY, {1.05, 0, -3}, {{{0, 0, 1}, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ortho(c.axis, c.cursor);
    SSlave<Ucs> none;
    if (c.plane)
      UsePlane();
    else
      res.InitializeWorkplane(ev, none, false, nullptr);
    res.CalculateProjRays(ev, snap);
    ExpectRays(c.rays);
    for (int k = 0; k < res.projRays.count; ++k) EXPECT_EQ(res.projRays.items[k]->origin, V3(1, 1, 1));
  }
}

TEST_F(ProjRaysTest, CurveJointsGiveTheTangentsThatMeetThere) {
  opt.SnapProjTan = 1;
  const int open = Chain({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
  const int closed = Chain({V3(5, 0, 0), V3(6, 0, 0), V3(6, 1, 0), V3(5, 0, 0)});
  snap.curs.curs.items[closed]->closed = true;
  const double r = std::sqrt(0.5);
  struct Case {
    const char* name;
    int cur, seg;
    double t;
    V3 at;
    std::vector<Ray> rays;
  } cases[] = {
      {"open curve, first start: its own tangent only", open, 0, 0.0, {0, 0, 0}, {{{1, 0, 0}, 0}}},
      {"inside a segment", open, 1, 0.5, {1, 0.5, 0}, {{{0, 1, 0}, 0}}},
      {"joint: next segment first", open, 0, 1.0, {1, 0, 0}, {{{0, 1, 0}, 0}, {{1, 0, 0}, 0}}},
      {"joint from the other side: previous first", open, 1, 0.0, {1, 0, 0}, {{{1, 0, 0}, 0}, {{0, 1, 0}, 0}}},
      {"open curve, last end", open, 1, 1.0, {1, 1, 0}, {{{0, 1, 0}, 0}}},
      {"closed curve, first start: the last end too", closed, 0, 0.0, {5, 0, 0}, {{{-r, -r, 0}, 0}, {{1, 0, 0}, 0}}},
      {"closed curve, last end: the first start too", closed, 2, 1.0, {5, 0, 0}, {{{1, 0, 0}, 0}, {{-r, -r, 0}, 0}}},
      {"a pick on no segment", open, 7, 0.0, {0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    res.projPnts.Reset();
    Remember(c.at, new CurPick<double>(c.cur, c.seg, -1, c.t));
    Ortho(PAXIS_PZ, c.at);
    res.CalculateProjRays(ev, snap);
    ExpectRays(c.rays);
  }
}

TEST_F(ProjRaysTest, PolygonVertexAndEdgeRaysWithTheirPerpendiculars) {
  // Two triangles over shared points: the corner O meets three edges.
  Points<double>& pts = snap.polys->pnts;
  const int o = pts.AddNewPoint(V3(0, 0, 0), 4), a = pts.AddNewPoint(V3(1, 0, 0), 4);
  const int b = pts.AddNewPoint(V3(0, 1, 0), 4), c = pts.AddNewPoint(V3(-1, 0, 0), 4);
  const int pol = PolygonOf({o, a, b});
  PolygonOf({o, b, c});
  Ortho(PAXIS_PZ, V3(0, 0, 0));
  UsePlane();

  opt.SnapProjTan = 1;
  Remember(V3(0, 0, 0), new PolPick<double>(pol, 0, 0, 0, GeomPick<double>::kUnsetT));
  res.CalculateProjRays(ev, snap);
  ExpectRays({{{1, 0, 0}, 0}, {{0, 1, 0}, 0}, {{-1, 0, 0}, 0}});

  // Perpendiculars in the plane follow, one per direction: v x K.
  opt.SnapProjPerp = 1;
  res.CalculateProjRays(ev, snap);
  ExpectRays({{{1, 0, 0}, 0}, {{0, 1, 0}, 0}, {{-1, 0, 0}, 0}, {{0, -1, 0}, 1}, {{1, 0, 0}, 1}, {{0, 1, 0}, 1}});

  // A corner named past the polygon's end wraps around: edge 4 of three is
  // corner 1, the point A, joined to O and B.
  opt.SnapProjPerp = 0;
  res.projPnts.Reset();
  Remember(V3(1, 0, 0), new PolPick<double>(pol, 0, 4, 0, GeomPick<double>::kUnsetT));
  Ortho(PAXIS_PZ, V3(1, 0, 0));
  res.CalculateProjRays(ev, snap);
  ExpectRays({{{-1, 0, 0}, 0}, {V3(-1, 1, 0).Unit(), 0}});

  // A point on an edge looks along it both ways.
  opt.SnapProjPerp = 0;
  res.projPnts.Reset();
  Remember(V3(0.5, 0, 0), new PolPick<double>(pol, 0, 0, -1, 0.5));
  Ortho(PAXIS_PZ, V3(0.5, 0, 0));
  res.CalculateProjRays(ev, snap);
  ExpectRays({{{-1, 0, 0}, 0}, {{1, 0, 0}, 0}});
}

TEST_F(ProjRaysTest, EdgeDirectionsLieFlatInAnOrthographicView) {
  const int pol = Polygon({V3(0, 0, 0), V3(1, 0, 2), V3(0, 1, 0)});
  opt.SnapProjTan = 1;
  Remember(V3(0, 0, 0), new PolPick<double>(pol, 0, 0, -1, 0.0));
  Ortho(PAXIS_PZ, V3(0, 0, 0));
  res.CalculateProjRays(ev, snap);
  // The edge's ends: (0, 0, 0) itself gives no direction, (1, 0, 2) seen
  // from above runs along x.
  ExpectRays({{{1, 0, 0}, 0}});
}

TEST_F(ProjRaysTest, NoPlanePerpendicularsUseTheGroundNormal) {
  opt.SnapProjPerp = 1;
  const int cur = Chain({V3(0, 0, 0), V3(1, 0, 0)});
  Remember(V3(0.5, 0, 0), new CurPick<double>(cur, 0, -1, 0.5));
  Ortho(PAXIS_PY, V3(0.5, 0, 0));
  res.CalculateProjRays(ev, snap);
  // The tangent x crossed with the ground normal y: z.
  ExpectRays({{{0, 0, 1}, 1}});
}

TEST_F(ProjRaysTest, ProjRulerStepsAlongTheRayAndRefusesARaySeenEndOn) {
  opt.SnapRuler = 1;
  opt.SnapRulerAbs = 0.25;
  Ortho(PAXIS_PZ, V3(1.37, 1.02, 0));
  const BRay<double> along(V3(1, 1, 0), V3(1, 0, 0));
  EXPECT_FALSE(res.SetProjRulerSnap(along, ev));  // no best point
  Keep(V3(1.37, 1.02, 4));
  struct Case {
    const char* name;
    int snapOn, ruler, mode;
    BRay<double> ray;
    bool ok;
    V3 want;
  } cases[] = {
      {"SNAP off", 0, 1, 0, along, false, {1.37, 1.02, 4}},
      {"RULER SNAP off", 1, 0, 0, along, false, {1.37, 1.02, 4}},
      {"division mode", 1, 1, 1, along, false, {1.37, 1.02, 4}},
      {"along the view direction", 1, 1, 0, BRay<double>(V3(1, 1, 0), V3(0, 0, 1)), false, {1.37, 1.02, 4}},
      {"whole steps from the ray's origin", 1, 1, 0, along, true, {1.25, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opt.SnapOnLeg = c.snapOn;
    opt.SnapRuler = c.ruler;
    opt.SnapRulerMode = c.mode;
    EXPECT_EQ(res.SetProjRulerSnap(c.ray, ev), c.ok);
    ExpectNear(res.BestPnt()->pos, c.want);
    EXPECT_EQ((res.BestPnt()->flags & SnapPnt::kRuler) != 0, c.ok);
  }
}

TEST_F(ProjRaysTest, ProjConstGridSnapCrossesTheConstraintOrTheGridLines) {
  const BRay<double> ray(V3(0, 0.1, 0), V3(1, 0, 0));
  Ortho(PAXIS_PZ, V3(1.2, 0.7, 5));
  Keep(V3(1.2, 0.1, 5));
  EXPECT_FALSE(res.SetProjConstGridSnap(ray, ev));  // no plane in use
  UsePlane();
  opt.SnapGridMode = 1;
  EXPECT_FALSE(res.SetProjConstGridSnap(ray, ev));  // neither a constraint ray nor the work-plane grid

  // A constraint ray: its crossing with the projection ray, all three
  // coordinates, straight into the best point.
  res.constrRay = new BRay<double>(V3(0.5, -1, 2), V3(0, 1, 0));
  EXPECT_TRUE(res.SetProjConstGridSnap(ray, ev));
  ExpectNear(res.BestPnt()->pos, V3(0.5, 0.1, 2));
  res.constrRay = new BRay<double>(V3(0.5, -1, 2), V3(1, 0, 0));
  EXPECT_FALSE(res.SetProjConstGridSnap(ray, ev));  // parallel in the view

  // The grid: the node of the cursor is (1, 0.5); the projection ray
  // crosses its J line at (1, 0.1); the depth stays in an orthographic view.
  res.constrRay.ResetObj();
  opt.SnapGridMode = 2;
  opt.SnapGridValue = 0.5;
  res.BestPntM()->pos = V3(1.2, 0.1, 5);
  EXPECT_TRUE(res.SetProjConstGridSnap(ray, ev));
  ExpectNear(res.BestPnt()->pos, V3(1, 0.1, 5));
  // A ray seen end-on crosses no grid line.
  EXPECT_FALSE(res.SetProjConstGridSnap(BRay<double>(V3(1.2, 0.1, 0), V3(0, 0, 1)), ev));

  // A free view crosses in the plane's dominant projection and takes all
  // three coordinates of the crossing, which lies on the projection ray.
  vp.pAxis = PAXIS_FREE;
  vp.camRay = BRay<double>(V3(1.2, 0.7, 10), V3(0, 0, -1));
  vp.frame.K = V3(0, 0, -1);
  ev.ray = BRay<double>(V3(1.2, 0.7, 0), V3(0, 0, -1));
  res.BestPntM()->pos = V3(1.2, 0.1, 0);
  EXPECT_TRUE(res.SetProjConstGridSnap(BRay<double>(V3(0, 0.1, 0.3), V3(1, 0, 0)), ev));
  ExpectNear(res.BestPnt()->pos, V3(1, 0.1, 0.3));
}

}  // namespace
