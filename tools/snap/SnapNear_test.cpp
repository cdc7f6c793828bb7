/*
 * Checks the near tests and the volume pick on small scenes whose feet and parameters can be
 * worked out by hand. A test builds its geometry with the SnapScene helpers, sets the event with
 * Ortho or Free, lets AllocBH gather the candidates for that event and then calls a near test
 * directly. The picks collect in snap.snapRes, so tests that run several cases reset it before
 * each one. Describe turns each pick into a short text, and the expectations compare lists of
 * those in the order in which the points were stored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tools/snap/SnapScene_testutil.h"

namespace {

using V3 = Vec3<double>;
// Describe compares parameters with this by ==, so it has to be the very value the near tests
// store for no parameter; otherwise the dash would turn into a number.
constexpr double kUnset = std::numeric_limits<double>::max();

// A pick as a short text, so that expectations read as tables.
std::string Describe(const GeomPick<double>* p) {
  if (!p) return "none";
  char buf[96];
  // Rounds to hundredths and keeps four characters: 0.3 becomes 30, then 0.300000, then 0.30.
  // Differences below half a hundredth vanish, so tests that need the exact parameter read EdgT
  // themselves.
  auto t = [](double v) { return v == kUnset ? std::string("-") : std::to_string(std::lround(v * 100) / 100.0).substr(0, 4); };
  if (p->IsCurPick()) {
    std::snprintf(buf, sizeof buf, "cur %d seg %d pnt %d t %s", p->ItemI(), p->EdgI(), p->EdgPntI(), t(p->EdgT()).c_str());
  } else if (p->IsPolObjPick()) {
    std::snprintf(buf, sizeof buf, "obj %d pol %d edge %d t %s", static_cast<const PolObjPick<double>*>(p)->obj,
                  p->ItemI(), p->EdgI(), t(p->EdgT()).c_str());
  } else if (p->IsPolPick()) {
    std::snprintf(buf, sizeof buf, "pol %d edge %d t %s", p->ItemI(), p->EdgI(), t(p->EdgT()).c_str());
  } else if (p->IsGSurfPick()) {
    const auto* g = static_cast<const GSurPick<double>*>(p);
    // A control point, a U line and a V line each show by an index of zero or more. When none is
    // set, the pick is a place on the face given by its surface parameters.
    if (g->cpU >= 0) std::snprintf(buf, sizeof buf, "surf %d cp %d %d", g->item, g->cpU, g->cpV);
    else if (g->isoU >= 0) std::snprintf(buf, sizeof buf, "surf %d isoU %d", g->item, g->isoU);
    else if (g->isoV >= 0) std::snprintf(buf, sizeof buf, "surf %d isoV %d", g->item, g->isoV);
    else std::snprintf(buf, sizeof buf, "surf %d uv", g->item);
  } else if (p->IsFSurfPick()) {
    std::snprintf(buf, sizeof buf, "surf %d foot", p->ItemI());
  } else if (p->IsESurfPick()) {
    std::snprintf(buf, sizeof buf, "surf %d loop %d edge %d pnt %d t %s", p->ItemI(), p->Ih(), p->EdgI(),
                  p->EdgPntI(), t(p->EdgT()).c_str());
  } else {
    return "other";
  }
  return buf;
}

// Each test gets a fresh scene from SnapScene: the engine snap, the event ev, the viewport vp and
// the options opt that the tests adjust.
class SnapNearTest : public ::testing::Test, public SnapScene {
 protected:
  std::vector<std::string> Found() const {
    std::vector<std::string> out;
    for (const GeomPick<double>* p : Picks()) out.push_back(Describe(p));
    return out;
  }
  // The index is not checked, so a test has to make sure first that at least k + 1 points were
  // stored.
  const V3& PosAt(int k) const { return snap.snapRes.snapPnts.items[k]->pos; }
};

// ------------------------------------------------------------------ curves

TEST_F(SnapNearTest, CurveControlPointsWinOverTheSegmentFoot) {
  // An L of three segments: (0,0)-(1,0), (1,0)-(1,1), (1,1)-(2,1).
  Chain({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)});
  // With points set to false the control point store becomes kSkip. The fourth case uses the same
  // cursor as the first and so shows the foot at x = 0.03 that the control point otherwise hides.
  struct Case {
    const char* name;
    V3 at;
    bool points;
    std::vector<std::string> picks;
  } cases[] = {
      {"first control point", {0.03, 0.02, 0}, true, {"cur 0 seg 0 pnt 0 t 0.00"}},
      {"the shared end of two segments", {1.02, 0.03, 0}, true, {"cur 0 seg 0 pnt 1 t 1.00", "cur 0 seg 1 pnt 0 t 0.00"}},
      {"middle of a segment: its foot", {0.5, 0.04, 0}, true, {"cur 0 seg 0 pnt -1 t 0.50"}},
      {"control points left out: the foot at the end", {0.03, 0.02, 0}, false, {"cur 0 seg 0 pnt -1 t 0.03"}},
      {"beyond reach", {0.5, 0.2, 0}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ortho(PAXIS_PZ, c.at);
    // Points from the previous case would otherwise stay in the list and show up in this one's
    // picks.
    snap.snapRes.Reset();
    snap.AllocBH(ev, true, false, false);
    bool any = false;
    for (int i = 0; i < snap.candCur.count; ++i)
      any = snap.IsCurveNear(ev, i, c.points ? SnapKeep : CSnap::kSkip, SnapKeep) || any;
    EXPECT_EQ(Found(), c.picks);
    // The return value has to agree with the list: true exactly when something was stored.
    EXPECT_EQ(any, !c.picks.empty());
  }
}

TEST_F(SnapNearTest, ClosedSegmentEndsCarryNoParameter) {
  Chain({V3(0, 0, 0), V3(1, 0, 0)});
  // Only the flag changes and the segment stays straight, so the cursor still meets its last
  // control point. The missing parameter can then come from nothing but the flag.
  snap.curs.curs.items[0]->segs.items[0]->closed = true;
  Ortho(PAXIS_PZ, V3(0.98, 0.01, 0));
  snap.AllocBH(ev, true, false, false);
  ASSERT_TRUE(snap.IsCurveNear(ev, 0, SnapKeep, SnapKeep));
  EXPECT_EQ(Found(), std::vector<std::string>{"cur 0 seg 0 pnt 1 t -"});
}

TEST_F(SnapNearTest, ATestOnlyHitStoresNothingAndPositionsBeyondTheListHitNothing) {
  Chain({V3(0, 0, 0), V3(1, 0, 0)});
  Polygon({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
  Ortho(PAXIS_PZ, V3(0.5, 0.02, 0));
  snap.AllocBH(ev, true, true, true);
  // The cursor is 0.02 from the middle of both the segment and the polygon's first edge, so each
  // test has a hit to report while the list must stay empty.
  EXPECT_TRUE(snap.IsCurveNear(ev, 0, SnapTest, SnapTest));
  EXPECT_TRUE(snap.IsPolNear(ev, 0, SnapTest, SnapTest, SnapTest));
  EXPECT_EQ(snap.snapRes.snapPnts.count, 0);
  // One position below the list, one just past the single candidate and one far beyond. The scene
  // has no surface at all, so for IsSurfNear every position lies outside.
  for (int i : {-1, 1, 1000}) {
    EXPECT_FALSE(snap.IsCurveNear(ev, i, SnapKeep, SnapKeep));
    EXPECT_FALSE(snap.IsPolNear(ev, i, SnapKeep, SnapKeep, SnapKeep));
    EXPECT_FALSE(snap.IsSurfNear(ev, i, SnapKeep, SnapKeep, SnapKeep, SnapKeep));
  }
  EXPECT_EQ(snap.snapRes.snapPnts.count, 0);
}

// ---------------------------------------------------------------- polygons

TEST_F(SnapNearTest, PolygonEdgesWrapAroundAndAOnePointPolygonNeverHits) {
  // Two corners make two edges over the same line: edge 0 runs out and edge 1 runs back. The
  // cursor at the middle is therefore found twice, both times at 0.50.
  Polygon({V3(0, 0, 0), V3(1, 0, 0)});
  Ortho(PAXIS_PZ, V3(0.5, 0.03, 0));
  snap.AllocBH(ev, false, true, false);
  ASSERT_EQ(snap.candPol.count, 1);
  EXPECT_TRUE(snap.IsPolNear(ev, 0, SnapKeep, SnapKeep, SnapKeep));
  EXPECT_EQ(Found(), (std::vector<std::string>{"pol 0 edge 0 t 0.50", "pol 0 edge 1 t 0.50"}));

  // The same polygon cut down to its first corner, the cursor on it.
  snap.polys->pols.items[0]->corners.count = 1;
  // The candidate list is not gathered again and still names the polygon, so the refusal has to
  // come from IsPolNear's own corner count.
  snap.snapRes.Reset();
  Ortho(PAXIS_PZ, V3(0, 0, 0));
  EXPECT_FALSE(snap.IsPolNear(ev, 0, SnapKeep, SnapKeep, SnapKeep));
  EXPECT_EQ(snap.snapRes.snapPnts.count, 0);
}

TEST_F(SnapNearTest, PolygonCornersEndTheTestBeforeEdgesAndFaces) {
  // Seen from 10 units away the reach is about one unit: a square of 5.
  Polygon({V3(0, 0, 0), V3(5, 0, 0), V3(5, 5, 0), V3(0, 5, 0)});
  // Only the first corner is within reach, the others being about 5 units away. Edges 0 and 3 and
  // the face lie under the cursor too, so a single pick shows that the later stages did not run.
  Free(V3(0.01, 0.01, 0));
  snap.AllocBH(ev, false, true, false);
  EXPECT_TRUE(snap.IsPolNear(ev, 0, SnapKeep, SnapKeep, SnapKeep));
  EXPECT_EQ(Found(), std::vector<std::string>{"pol 0 edge 0 t -"});
  // The text shows a corner as an edge without a parameter; this confirms that the pick itself
  // counts as a corner.
  EXPECT_TRUE(Picks()[0]->IsPolEdgPntI());
}

TEST_F(SnapNearTest, ACursorBeyondAnEdgeGetsTheEndVertexWithParameterOne) {
  // Edge 1 runs from (1,0,0) back to the origin, so the vertex that ends edge 0 at parameter 1
  // begins edge 1 at parameter 0. Orthographic and free views compute the parameter in different
  // ways and have to agree.
  Polygon({V3(0, 0, 0), V3(1, 0, 0)});
  for (bool free : {false, true}) {
    SCOPED_TRACE(free ? "free view" : "top view");
    if (free) Free(V3(1.05, 0, 0));
    else Ortho(PAXIS_PZ, V3(1.05, 0, 0));
    snap.snapRes.Reset();
    snap.AllocBH(ev, false, true, false);
    ASSERT_EQ(snap.candPol.count, 1);
    EXPECT_TRUE(snap.IsPolNear(ev, 0, CSnap::kSkip, SnapKeep, CSnap::kSkip));
    EXPECT_EQ(Found(), (std::vector<std::string>{"pol 0 edge 0 t 1.00", "pol 0 edge 1 t 0.00"}));
    ASSERT_EQ(snap.snapRes.snapPnts.count, 2);
    EXPECT_EQ(PosAt(0), V3(1, 0, 0));
    // Compared exactly because the text would also show 1.00 for 0.996, and a clamped parameter is
    // 1 without any rounding error.
    EXPECT_EQ(Picks()[0]->EdgT(), 1.0);
  }
}

// Free-view edge feet are measured as the screen shows the edge: a cursor
// over the middle of an edge seen in perspective gets parameter 0.5.
TEST_F(SnapNearTest, FreeViewEdgeFootFollowsTheScreen) {
  Polygon({V3(-1, 0.5, 0), V3(1, 0.5, 0), V3(1, 3, 0)});
  Free(V3(0, 0.51, 0));
  snap.AllocBH(ev, false, true, false);
  ASSERT_TRUE(snap.IsPolNear(ev, 0, CSnap::kSkip, SnapKeep, CSnap::kSkip));
  const std::vector<std::string> picks = Found();
  ASSERT_FALSE(picks.empty());
  // Only the first pick is fixed. With a reach of about one unit the other edges may be stored as
  // well, and the test leaves that open.
  EXPECT_EQ(picks[0], "pol 0 edge 0 t 0.50");
  EXPECT_NEAR((PosAt(0) - V3(0, 0.5, 0)).Len(), 0, 1e-9);
}

// An eye ray running across the view direction (K . d = 0) cannot slide
// the edge ends onto the cursor's plane: they stay where they are, and the
// foot is measured on the edge itself, never a point that is not a number.
TEST_F(SnapNearTest, AnEyeRayAcrossTheViewLeavesTheEdgeEndsInPlace) {
  Polygon({V3(0, 0, 0), V3(1, 0, 0)});
  Free(V3(0.5, 0, 0));
  snap.AllocBH(ev, false, true, false);
  ASSERT_EQ(snap.candPol.count, 1);
  // The view is turned only after the candidates have been gathered, so the polygon is still in
  // the list. K = (1,0,0) and a ray along (0,0,-1) have a dot product of 0.
  vp.frame.K = V3(1, 0, 0);
  ev.ray = BRay<double>(V3(0.3, 0.01, 0), V3(0, 0, -1));
  EXPECT_TRUE(snap.IsPolNear(ev, 0, CSnap::kSkip, SnapKeep, CSnap::kSkip));
  ASSERT_EQ(snap.snapRes.snapPnts.count, 2);
  for (int k = 0; k < snap.snapRes.snapPnts.count; ++k) {
    const V3& p = PosAt(k);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.x, 0.3, 1e-12);
    // Edge 0 starts at x = 0 and gives 0.3. Edge 1 starts at x = 1 and runs back, so the same
    // point has (0.3 - 1) * -1 = 0.7.
    EXPECT_NEAR(Picks()[k]->EdgT(), 0.3 + (k == 1 ? 0.4 : 0), 1e-12);
  }
}

// ---------------------------------------------------------------- surfaces

TEST_F(SnapNearTest, NurbsSurfacePartsInOrthographicViews) {
  // A biquadratic patch over a 3 x 3 net at (i, j, 0): its iso lines run at
  // x = 0, 1, 2 (U) and y = 0, 1, 2 (V).
  std::vector<std::vector<int>> net(3, std::vector<int>(3));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) net[i][j] = Pnt(V3(i, j, 0));
  Patch(net);
  const e_SnapStore K = SnapKeep, S = CSnap::kSkip;
  // The four stores switch the stages of IsSurfNear one by one. In the crossing case the boundary
  // is tested too, but it lies about one unit away and lets the iso lines run. In the boundary
  // case x = 0.6 on an edge 2 long gives parameter 0.30.
  struct Case {
    const char* name;
    V3 at;
    e_SnapStore cp, edg, iso, in;
    std::vector<std::string> picks;
  } cases[] = {
      {"a control point ends the test", {1.02, 1.01, 0}, K, K, K, K, {"surf 0 cp 1 1"}},
      {"a U line", {1.03, 0.6, 0}, S, S, K, S, {"surf 0 isoU 1"}},
      {"a V line", {0.6, 1.03, 0}, S, S, K, S, {"surf 0 isoV 1"}},
      {"crossing: the V lines run after a U line hit", {1.01, 1.01, 0}, S, K, K, S,
       {"surf 0 isoU 1", "surf 0 isoV 1"}},
      {"a boundary edge ends the test before the iso lines", {0.6, 0.02, 0}, S, K, K, K,
       {"surf 0 loop 0 edge 0 pnt -1 t 0.30"}},
      {"inside a face: no face test here", {0.6, 0.6, 0}, K, K, K, K, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ortho(PAXIS_PZ, c.at);
    snap.snapRes.Reset();
    snap.AllocBH(ev, false, false, true);
    ASSERT_EQ(snap.candSurf.count, 1);
    EXPECT_EQ(snap.IsSurfNear(ev, 0, c.cp, c.edg, c.iso, c.in), !c.picks.empty());
    EXPECT_EQ(Found(), c.picks);
  }
  // Free view, with a reach of about a tenth there: the foot nearest the
  // eye ray on each line.
  opt.SnapThresholdPix = 1;
  // The boundary stage stays switched on, so the reach has to be small enough to miss the edges; a
  // hit there would end the test before the iso lines.
  for (const auto& [at, pick] : {std::pair{V3(1.0, 0.6, 0), "surf 0 isoU 1"}, std::pair{V3(0.7, 1.02, 0), "surf 0 isoV 1"}}) {
    SCOPED_TRACE(pick);
    Free(at);
    snap.snapRes.Reset();
    snap.AllocBH(ev, false, false, true);
    ASSERT_EQ(snap.candSurf.count, 1);
    EXPECT_TRUE(snap.IsSurfNear(ev, 0, S, K, K, S));
    EXPECT_EQ(Found(), std::vector<std::string>{pick});
  }
  opt.SnapThresholdPix = 10;
  // The U line's pick says where on the line the foot lies.
  Ortho(PAXIS_PZ, V3(1.03, 0.6, 0));
  snap.snapRes.Reset();
  snap.AllocBH(ev, false, false, true);
  snap.IsSurfNear(ev, 0, S, S, K, S);
  ASSERT_EQ(snap.snapRes.snapPnts.count, 1);
  const auto* g = static_cast<const GSurPick<double>*>(Picks()[0]);
  // The patch spans 0 to 2 in both directions with parameters 0 to 1, so the line at x = 1 has u =
  // 0.5 and the foot at y = 0.6 has v = 0.3.
  EXPECT_DOUBLE_EQ(g->u, 0.5);
  EXPECT_NEAR(g->v, 0.3, 1e-6);
  EXPECT_NEAR((PosAt(0) - V3(1, 0.6, 0)).Len(), 0, 1e-6);
}

TEST_F(SnapNearTest, FacesAreHitOnlyInFreeViews) {
  // The three shapes stand side by side with gaps between them, at x from 0 to 1, 2 to 3 and 4 to
  // 5, so each cursor has exactly one face under it.
  Polygon({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  FlatSurf({V3(2, 0, 0), V3(3, 0, 0), V3(3, 1, 0), V3(2, 1, 0)});
  std::vector<std::vector<int>> net(2, std::vector<int>(2));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) net[i][j] = Pnt(V3(4 + i, j, 0));
  Patch(net);
  struct Case {
    const char* name;
    V3 at;
    std::string pick;
  } cases[] = {
      {"polygon", {0.4, 0.3, 0}, "pol 0 edge -1 t -"},
      {"flat surface", {2.4, 0.3, 0}, "surf 0 foot"},
      {"NURBS surface", {4.4, 0.3, 0}, "surf 1 uv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same cursor is used in both views, so the kind of view alone decides between one pick
    // and none.
    for (bool free : {true, false}) {
      SCOPED_TRACE(free ? "free" : "top");
      if (free) Free(c.at);
      else Ortho(PAXIS_PZ, c.at);
      snap.snapRes.Reset();
      snap.AllocBH(ev, false, true, true);
      bool hit = false;
      for (int i = 0; i < snap.candPol.count; ++i)
        hit = snap.IsPolNear(ev, i, CSnap::kSkip, CSnap::kSkip, SnapKeep) || hit;
      for (int i = 0; i < snap.candSurf.count; ++i)
        hit = snap.IsSurfNear(ev, i, CSnap::kSkip, CSnap::kSkip, CSnap::kSkip, SnapKeep) || hit;
      EXPECT_EQ(hit, free);
      EXPECT_EQ(Found(), free ? std::vector<std::string>{c.pick} : std::vector<std::string>{});
      // A failed EXPECT does not stop the test, so the list is checked again before its first
      // point is read.
      if (free && !Picks().empty()) {
        EXPECT_NEAR((PosAt(0) - c.at).Len(), 0, 1e-6);
      }
    }
  }
  // The NURBS face pick carries the surface parameters of the hit.
  Free(V3(4.4, 0.3, 0));
  snap.snapRes.Reset();
  snap.AllocBH(ev, false, false, true);
  for (int i = 0; i < snap.candSurf.count; ++i) snap.IsSurfNear(ev, i, CSnap::kSkip, CSnap::kSkip, CSnap::kSkip, SnapKeep);
  ASSERT_EQ(snap.snapRes.snapPnts.count, 1);
  const auto* g = static_cast<const GSurPick<double>*>(Picks()[0]);
  // The patch starts at x = 4 and is one unit wide, so x = 4.4 gives u = 0.4 and y = 0.3 gives v =
  // 0.3.
  EXPECT_NEAR(g->u, 0.4, 1e-6);
  EXPECT_NEAR(g->v, 0.3, 1e-6);
}

// ----------------------------------------------------------------- volumes

TEST_F(SnapNearTest, VolumesOfferEdgesInOrthographicViewsAndFacesInFreeOnes) {
  Cube(V3(0, 0, 0), V3(1, 1, 1));
  Cube(V3(3, 0, 0), V3(4, 1, 1));
  // Top view beside the second cube's left side: every edge of the
  // polygons under the cursor is offered, the ones within reach are kept.
  Ortho(PAXIS_PZ, V3(2.96, 0.5, 0));
  // PickObject resets the results and searches the volumes itself, so neither Reset nor AllocBH is
  // called in this test.
  EXPECT_TRUE(snap.PickObject(ev));
  ASSERT_GT(snap.snapRes.snapPnts.count, 0);
  for (int k = 0; k < snap.snapRes.snapPnts.count; ++k) {
    SCOPED_TRACE(k);
    const GeomPick<double>* p = Picks()[k];
    ASSERT_TRUE(p && p->IsPolObjPick());
    // Volumes are numbered in the order they were added, so the second cube is object 1.
    EXPECT_EQ(static_cast<const PolObjPick<double>*>(p)->obj, 1);
    EXPECT_TRUE(p->IsPolEdgI());
    // The foot on a left edge that runs along y is at (3, 0.5), 0.04 from the cursor. The edges
    // that run along x or z there are about half a unit away and must not show up.
    EXPECT_NEAR(PosAt(k).x, 3, 1e-12);
    EXPECT_NEAR(PosAt(k).y, 0.5, 1e-12);
  }
  // Free view onto the second cube's top: the nearest face crossing wins.
  Free(V3(3.5, 0.5, 1));
  EXPECT_TRUE(snap.PickObject(ev));
  // The ray goes on through the cube and crosses its bottom at z = 0 as well, so more than one
  // point may be stored; the best one has to be the crossing on top.
  const SnapPnt* best = snap.snapRes.BestPnt();
  ASSERT_NE(best, nullptr);
  EXPECT_NEAR((best->pos - V3(3.5, 0.5, 1)).Len(), 0, 1e-9);
  ASSERT_TRUE(best->pick->IsPolObjPick());
  EXPECT_EQ(static_cast<const PolObjPick<double>&>(*best->pick).obj, 1);
  // A face crossing belongs to no edge, which the pick shows as -1.
  EXPECT_EQ(best->pick->EdgI(), -1);
  // Away from both: nothing, and nothing without volumes.
  Free(V3(10, 10, 0));
  EXPECT_FALSE(snap.PickObject(ev));
  // The cursor returns to the place that hit the cube above, so the miss that follows is due to
  // the volumes being gone.
  snap.volumes.FreeVolumes();
  Free(V3(3.5, 0.5, 1));
  EXPECT_FALSE(snap.PickObject(ev));
}

}  // namespace
