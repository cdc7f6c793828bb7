// The scene's snapping pass of the event: ranking, ray marks, edge
// crossings and feedback.
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/WrapPick.h"
#include "tools/framework/WrapPick_testutil.h"
#include "tools/snap/Constr.h"
#include "tools/snap/Ucs.h"

namespace {

// Appends a candidate at (x, 0, 0) with normal +Z and no underlying pick to the event's snap list.
// The returned pointer serves for identity checks and is not deleted by the tests. The two
// distances are stored as given, not derived from x or from any view, so a test can combine them
// freely.
WrapEventPick* Candidate(BEvent& ev, f_SnapMask kind, double vptDist, double camDist, double x = 0) {
  auto* p = new WrapEventPick(kind, Vec3<double>(x, 0, 0), Vec3<double>(0, 0, 1), vptDist, camDist, nullptr);
  // The returned array is stored back together with the updated count and capacity, because adding
  // an item may move the array. A copy of items taken before this call must not be used after it.
  ev.snapPnts.items = MoveItemToCont(ev.snapPnts.items, ev.snapPnts.count, ev.snapPnts.capacity,
                                     static_cast<EventPick<double>*>(p), 4);
  return p;
}

TEST(BEventSnapPass, RankingOfCandidates) {
  struct Cand {
    f_SnapMask kind;
    double vptDist, camDist;
  };
  // The field best is the index in cands of the expected winner. In the first case 15 is less than
  // 20, so index 1 wins despite its lower kind and larger screen distance. Kinds 0x200000 and
  // 0x400000 are ranked ahead of camera distance: 0x400000 at 30 beats 0x100000 at 1. A camera
  // distance of 0 on both sides leaves the decision to the kind, then to the screen distance.
  struct Case {
    const char* name;
    std::vector<Cand> cands;
    int best;
  } cases[] = {
      {"perspective: nearer the camera wins though farther on screen", {{0x8000, 0.01, 20}, {0x1000, 0.09, 15}}, 1},
      {"perspective: the camera beats a higher kind", {{0x1000, 0.05, 12}, {0x8000, 0.01, 13}}, 0},
      {"principal view: the higher kind wins", {{0x1000, 0.01, 0}, {0x8000, 0.09, 0}}, 1},
      {"principal view: equal kinds, the nearer point on screen", {{0x8000, 0.05, 0}, {0x8000, 0.02, 0}}, 1},
      {"full tie keeps the earlier point", {{0x8000, 0.05, 0}, {0x8000, 0.05, 0}}, 0},
      {"a constraint point stays best against later geometry",
       {{0x400000, 0.08, 30}, {0x8000, 0.0, 5}, {0x100000, 0.0, 1}},
       0},
      {"a higher constraint kind replaces a lower one", {{0x200000, 0.01, 30}, {0x400000, 0.08, 40}}, 1},
      // 0x80000000 is the largest kind as an unsigned number.
      {"kinds compare unsigned", {{0x8000, 0.01, 0}, {static_cast<f_SnapMask>(0x80000000u), 0.09, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlainEvent ev;
    std::vector<WrapEventPick*> made;
    // Insertion order matters, since a full tie goes to the earlier entry. It also keeps made
    // parallel to cands, so one index serves both.
    for (const Cand& k : c.cands) made.push_back(Candidate(ev, k.kind, k.vptDist, k.camDist));
    EXPECT_EQ(ev.CalcBestEPick(), made[c.best]);
    ev.RefreshSnapOut();
    ASSERT_NE(ev.bestPick.Obj(), nullptr);
    EXPECT_NE(ev.bestPick.Obj(), made[c.best]);  // a copy
    // The best pick is a separate object, so its mask, not its address, shows which candidate it
    // was copied from.
    EXPECT_EQ(static_cast<WrapEventPick*>(ev.bestPick.Obj())->mask, c.cands[c.best].kind);
  }
  // With no candidates the result is null, and RefreshSnapOut has to accept that and leave
  // bestPick empty.
  PlainEvent none;
  EXPECT_EQ(none.CalcBestEPick(), nullptr);
  none.RefreshSnapOut();
  EXPECT_EQ(none.bestPick.Obj(), nullptr);
}

TEST(BEventSnapPass, RayMarksFollowTheBestPoint) {
  // The pairing is crosswise: the second ray keeps rayMark2 and the third ray keeps rayMark1.
  // Position alone is not enough. The first case lies at x = 0, on the second ray, but its kind
  // 0x8000 carries no constraint bits, so both marks go to 0.
  struct Case {
    const char* name;
    f_SnapMask kind;
    double x;           // of the best point; the second ray runs along x = 0, the third along x = 1
    int mark1, mark2;   // after RefreshSnapOut, from 7 and 9
  } cases[] = {
      {"off every constraint ray: both cleared", 0x8000, 0, 0, 0},
      {"on the second ray: its mark stays", 0x200004, 0, 0, 9},
      {"on the third ray: its mark stays", 0x200004, 1, 7, 0},
      {"between the rays: both cleared", 4, 0.5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlainEvent ev;
    ev.secondRay = new BRay<double>(Vec3<double>(0, 0, 0), Vec3<double>(0, 1, 0));
    ev.thirdRay = new BRay<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0));
    // Distinct values other than 0 tell a kept mark from a cleared one, and show that the two are
    // not swapped.
    ev.rayMark1 = 7;
    ev.rayMark2 = 9;
    // The only candidate is the best one whatever its distances, so just its kind and position
    // decide the marks.
    Candidate(ev, c.kind, 0, 0, c.x);
    ev.RefreshSnapOut();
    EXPECT_EQ(ev.rayMark1, c.mark1);
    EXPECT_EQ(ev.rayMark2, c.mark2);
  }
}

TEST(BEventSnapPass, ResetEmptiesThePass) {
  PlainEvent ev;
  Candidate(ev, 0x8000, 0, 0);
  // This fills bestPick before the reset. Without it the null check on bestPick below would pass
  // even if ResetSnap left that field alone.
  ev.RefreshSnapOut();
  ev.primaryRay = new BRay<double>();
  ev.secondRay = new BRay<double>();
  ev.thirdRay = new BRay<double>();
  ev.snapPlane = new CSys<double>();
  ev.helpPnts.Add(Vec3<double>(1, 1, 1), 1);
  ev.helpRays.Add(BRay<double>(), 1);
  ev.rayMark1 = ev.rayMark2 = 3;
  ev.ResetSnap();
  EXPECT_EQ(ev.snapPnts.count, 0);
  EXPECT_EQ(ev.bestPick.Obj(), nullptr);
  EXPECT_EQ(ev.primaryRay.Obj(), nullptr);
  EXPECT_EQ(ev.secondRay.Obj(), nullptr);
  EXPECT_EQ(ev.thirdRay.Obj(), nullptr);
  EXPECT_EQ(ev.snapPlane.Obj(), nullptr);
  EXPECT_EQ(ev.helpPnts.count, 0);
  EXPECT_EQ(ev.helpRays.count, 0);
  EXPECT_EQ(ev.rayMark1, 0);
  EXPECT_EQ(ev.rayMark2, 0);
  // The pass's own results leave the tool's snap output alone.
  ev.snapOut = Vec3<double>(4, 5, 6);
  ev.ResetSnap();
  ev.RefreshSnapOut();
  EXPECT_EQ(ev.snapOut, Vec3<double>(4, 5, 6));
}

TEST(BEventSnapPass, RadiusAndWorkPlaneHit) {
  RecordingViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 0.01;
  PlainEvent ev;
  ev.vpt = &vp;
  // The default SnapPix is 10: 0.1 is in, 0.1001 out.
  EXPECT_TRUE(ev.IsPntSnapVpt(Vec2<double>(0.1, 0)));
  EXPECT_TRUE(ev.IsPntSnapVpt(Vec2<double>(0, -0.1)));
  EXPECT_FALSE(ev.IsPntSnapVpt(Vec2<double>(0.1001, 0)));
  // Comparisons with NaN are false, so the test has to accept on "within the radius" and not
  // reject on "beyond the radius"; the latter form would let NaN through.
  EXPECT_FALSE(ev.IsPntSnapVpt(Vec2<double>(NAN, 0)));
  // No handle, or one that has gone: the work plane takes part.
  EXPECT_TRUE(ev.IsUcsHit(SSlave<Hnd>()));
  // The host's work-plane point as a candidate: kind 1, the view's normal.
  vp.frame.K = Vec3<double>(0, 0, 1);
  // The ray starts away from the world origin, so the expected point (0, 0, 0) below cannot have
  // come from the ray.
  ev.ray.origin = Vec3<double>(1, 2, 3);
  SObject<EventPick<double>> platf;
  platf = ev.CalcPlatfEPick();
  auto* p = dynamic_cast<WrapEventPick*>(platf.Obj());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->mask, 1);
  EXPECT_EQ(p->point, Vec3<double>());  // PlainEvent offers the origin
  EXPECT_EQ(p->normal, Vec3<double>(0, 0, 1));
  EXPECT_EQ(p->vptDist, 0.0);
  EXPECT_EQ(p->camDist, 0.0);
}

TEST(BEventSnapPass, EdgeCrossingsOnTheSnapPlane) {
  RecordingViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 0.01;
  CSys<double> top;
  top.AllocPAxisLeft(PAXIS_PZ);
  vp.frame = top;
  PlainEvent ev;
  ev.vpt = &vp;
  ev.ray = BRay<double>(Vec3<double>(0.5, 0, 10), Vec3<double>(0, 0, -1));
  // The edge pick supplies the base kind of what is offered. A crossing adds the kind passed to
  // the call: 0x4000 | 4 gives the 0x4004 expected below.
  const WrapEventPick edge(0x4000, Vec3<double>(), Vec3<double>(0, 0, 1), 0, 0, nullptr);
  Vec2<double> a, b;
  // Starts at y = -3 and runs along +Y, so it meets the edge on the x axis at (0.5, 0, 0),
  // directly under the event ray.
  const BRay<double> across(Vec3<double>(0.5, -3, 0), Vec3<double>(0, 1, 0));

  // Without a snap plane nothing is offered.
  ev.SnapGeomEdgRay(across, 4, edge, a, b, SSlave<Hnd>());
  EXPECT_EQ(ev.snapPnts.count, 0);

  // A plane whose axes are the view's own, as the work plane of this view.
  ev.snapPlane = new CSys<double>(top);
  Vec2<double> cursor;
  // The cursor is projected through the view rather than written by hand, because view +Z shows
  // world x negated.
  ev.CalcPntVpt(cursor, Vec3<double>(0.5, 0, 0));
  ev.eventVpt = cursor;
  // The edge runs from x = -1 to x = 1. Its ends go into a and b as coordinates of the snap plane,
  // the form SnapGeomEdgRay takes, so they can be computed only once snapPlane is set.
  const Vec3<double> wa(-1, 0, 0), wb(1, 0, 0);
  ev.snapPlane->CalcPntWorldToCs(a, wa);
  ev.snapPlane->CalcPntWorldToCs(b, wb);
  // The refused cases differ in kind. At x = 1.5 the crossing lies past the end at x = 1; the
  // end-on ray shrinks to a point in the plane and has no direction there; the parallel ray stays
  // at y = 1 and never meets the edge.
  struct Case {
    const char* name;
    BRay<double> ray;
    bool offered;
  } cases[] = {
      {"crossing inside the edge", across, true},
      {"crossing beyond the edge", BRay<double>(Vec3<double>(1.5, -3, 0), Vec3<double>(0, 1, 0)), false},
      {"ray seen end-on", BRay<double>(Vec3<double>(0.5, 0, 0), Vec3<double>(0, 0, 1)), false},
      {"parallel to the edge", BRay<double>(Vec3<double>(0, 1, 0), Vec3<double>(1, 0, 0)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the candidates are emptied. ResetSnap would also drop the snap plane, and then nothing
    // would be offered.
    ev.snapPnts.Reset();
    ev.SnapGeomEdgRay(c.ray, 4, edge, a, b, SSlave<Hnd>());
    ASSERT_EQ(ev.snapPnts.count, c.offered ? 1 : 0);
    if (!c.offered) continue;
    auto* p = static_cast<WrapEventPick*>(ev.snapPnts.items[0]);
    EXPECT_EQ(p->mask, 0x4004);
    EXPECT_NEAR((p->point - Vec3<double>(0.5, 0, 0)).Len(), 0.0, 1e-12);
    EXPECT_EQ(p->normal, Vec3<double>(0, 0, 1));
  }
}

TEST(BEventSnapPass, FeedbackDrawsHelpersAndTheBestPoint) {
  RecordingViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 0.01;
  PlainEvent ev;
  ev.vpt = &vp;
  ev.helpPnts.Add(Vec3<double>(1, 1, 0), 1);
  ev.helpPnts.Add(Vec3<double>(2, 1, 0), 1);
  Candidate(ev, 0x8000, 0, 0, 3);
  // The candidate is already in the list, yet no cross is drawn: drawing goes by bestPick, which
  // RefreshSnapOut fills, and not by the list.
  ev.Draw(vp);
  EXPECT_EQ(vp.pnts.size(), 2u);
  EXPECT_TRUE(vp.crosses.empty());  // no best pick taken yet
  ev.RefreshSnapOut();
  ev.Draw(vp);
  ASSERT_EQ(vp.crosses.size(), 1u);
  EXPECT_EQ(vp.crosses[0], Vec3<double>(3, 0, 0));
  ASSERT_FALSE(vp.texts.empty());
  EXPECT_EQ(vp.texts.back().text, "pnt");
}

// ------------------------------------------------- producers with a handle

// A constraint that answers a fixed point or ray.
class FixedConstr : public Constr {
 public:
  // Ignores its arguments and returns the address of a member, or null for "no ray". The result
  // stays owned by the constraint and changes when a test assigns ray.
  const BRay<double>* CalcRay(const BRay<double>&, bool, const CSys<double>*) const override {
    return hasRay ? &ray : nullptr;
  }
  const Vec3<double>* CalcPoint(const BRay<double>&, bool, const CSys<double>*) const override {
    return hasPoint ? &point : nullptr;
  }
  bool IsPivot() const override { return hasPivot; }
  const Vec3<double>* Pivot() const override { return hasPivot ? &pivot : nullptr; }
  SSlave<Hnd> PivotHnd() const override { return pivotHnd; }
  SSlave<Hnd> Prev() const override { return prev; }
  SSlave<Hnd> Next() const override { return next; }
  // All off by default, so a new instance offers no ray, point or pivot until a test switches one
  // on.
  bool hasRay = false, hasPoint = false, hasPivot = false;
  BRay<double> ray;
  Vec3<double> point, pivot;
  SSlave<Hnd> pivotHnd, prev, next;
};

// A coordinate-system handle on its own work plane.
class PlaneHnd : public Hnd {
 public:
  bool IsCsHnd() const override { return true; }
  Ucs* WorkUcs() const override { return &plane; }
  // Mutable because WorkUcs is const but returns a pointer through which the plane can be changed.
  mutable Ucs plane;
};

// The snapping pass in the top view (pixel 0.01, snap radius 0.1) over a
// fresh options root, the cursor at a world point of the plane z = 0.
class SnapPassTest : public ::testing::Test {
 protected:
  // A new options root for each test keeps grid and mode switches from leaking into the next. At
  // comes last because it projects through the viewport, whose axis, pixel size and frame must be
  // set by then.
  void SetUp() override {
    g_opt = new Opt;
    vp.pAxis = PAXIS_PZ;
    vp.pixSize = 0.01;
    vp.frame.AllocPAxisLeft(PAXIS_PZ);
    ev.vpt = &vp;
    ucs.valid = true;
    hnd = &handle;
    At(Vec3<double>(0.5, 0.5, 0));
  }
  void TearDown() override { g_opt.ResetObj(); }
  // Sets the ray and the screen position together so that they describe the same cursor. The ray
  // starts 10 above p and looks straight down, so for p at z = 0 it meets the plane exactly at p.
  // Changing only one of the two would give an inconsistent event.
  void At(const Vec3<double>& p) {
    ev.ray = BRay<double>(p + Vec3<double>(0, 0, 10), Vec3<double>(0, 0, -1));
    ev.CalcPntVpt(ev.eventVpt, p);
  }
  // Looks the options up by name on each call, so it follows whatever root g_opt holds at that
  // moment. It can be used only between SetUp and TearDown.
  static SnapOpt& Opt_() { return *dynamic_cast<SnapOpt*>(g_opt->TagAt(g_opt->FindTag("SnapData"))->GetM()); }
  static void Switch(int field, bool on) { dynamic_cast<BoolCell*>(Opt_().TagAt(field)->GetM())->value = on; }
  static void SetInt(int field, int v) { *static_cast<Tag*>(Opt_().TagAt(field))->IntM() = v; }
  // Does no range check, so the tests assert the count or a successful add first. The cast holds
  // because the candidates in these tests are WrapEventPick objects.
  const WrapEventPick& Pnt(int i) const { return *static_cast<const WrapEventPick*>(ev.snapPnts.items[i]); }

  RecordingViewport vp;
  PlainEvent ev;
  Ucs ucs;
  Hnd handle;
  SSlave<Hnd> hnd;
};

TEST_F(SnapPassTest, WorkPlaneFallback) {
  // Mode 1 lets the plane take part without a handle; with a live plain handle, mode 0 leaves it
  // out and mode 2 brings it in. With the grid step of 0.2, 0.53 / 0.2 = 2.65 rounds to 3 and 0.47
  // / 0.2 = 2.35 rounds to 2, giving (0.6, 0.4) and kind 2 | 4 = 6.
  struct Case {
    const char* name;
    bool grid;
    int mode;            // snapping Mode
    bool handle;         // a live plain handle (else none)
    bool found;          // a candidate exists already
    bool edgeOn;         // the plane seen edge-on
    f_SnapMask kind;     // 0: nothing added
    Vec3<double> point;
  } cases[] = {
      {"the event on the plane", false, 1, false, false, false, 2, {0.53, 0.47, 0}},
      {"the grid point with Grid on", true, 1, false, false, false, 6, {0.6, 0.4, 0}},
      {"nothing once a snap point exists", false, 1, false, true, false, 0, {}},
      {"nothing for a plane seen edge-on", false, 1, false, false, true, 0, {}},
      {"a plain handle with the work plane off", false, 0, true, false, false, 0, {}},
      {"a plain handle with the work plane on", false, 2, true, false, false, 2, {0.53, 0.47, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ev.ResetSnap();
    Switch(SnapOpt::kGrid, c.grid);
    SetInt(SnapOpt::kMode, c.mode);
    // Restores the default axes, so that the edge-on case does not affect the cases after it.
    ucs.csys = CSys<double>();
    // The normal K turns to +X, at right angles to the view ray (0, 0, -1), so the ray never
    // crosses the plane. The three axes stay right-handed.
    if (c.edgeOn) {
      ucs.csys.I = Vec3<double>(0, 1, 0);
      ucs.csys.J = Vec3<double>(0, 0, 1);
      ucs.csys.K = Vec3<double>(1, 0, 0);
    }
    At(Vec3<double>(0.53, 0.47, 0));
    if (c.found) Candidate(ev, 0x8000, 0, 0);
    // The case with an existing candidate starts at 1, so "nothing added" is checked against this
    // count and not against 0.
    const int before = ev.snapPnts.count;
    ev.SnapUcs(c.handle ? hnd : SSlave<Hnd>(), ucs);
    if (c.kind == 0) {
      EXPECT_EQ(ev.snapPnts.count, before);
      continue;
    }
    ASSERT_EQ(ev.snapPnts.count, 1);
    EXPECT_EQ(Pnt(0).mask, c.kind);
    EXPECT_NEAR((Pnt(0).point - c.point).Len(), 0.0, 1e-12);
    EXPECT_EQ(Pnt(0).normal, Vec3<double>(0, 0, 1));
    // Zero even for the grid point, which lies about 0.099 from the cursor (0.07 off in both x and
    // y). The fallback does not report its real screen distance.
    EXPECT_EQ(Pnt(0).vptDist, 0.0);
    if (c.grid) {
      // GridUnit 0.2: grid indices 3 and 2.
      EXPECT_EQ(ev.rayMark1, 3);
      EXPECT_EQ(ev.rayMark2, 2);
    }
  }
}

TEST_F(SnapPassTest, ConstraintPointRayAndGridLines) {
  // The raw pointer is kept to change the constraint's answers between calls. It must not be used
  // once handle.constraint is reset further down.
  auto* c = new FixedConstr;
  handle.constraint = c;
  SetInt(SnapOpt::kMode, 1);
  // A constraint point near the cursor.
  c->hasPoint = true;
  // 0.02 from the cursor at (0.5, 0.5), well inside the snap radius of 0.1.
  c->point = Vec3<double>(0.52, 0.5, 0);
  ev.SnapConstrain(hnd, ucs);
  ASSERT_NE(ev.snapPlane.Obj(), nullptr);
  ASSERT_EQ(ev.snapPnts.count, 1);
  EXPECT_EQ(Pnt(0).mask, 0x400000);
  EXPECT_EQ(Pnt(0).point, c->point);
  ASSERT_EQ(ev.helpPnts.count, 1);
  EXPECT_EQ(ev.primaryRay.Obj(), nullptr);
  // It stays best against a later geometry point on the cursor.
  Candidate(ev, 0x8000, 0, 0, 0.5);
  EXPECT_EQ(ev.CalcBestEPick(), ev.snapPnts.items[0]);

  // No point: the ray, and its point nearest the event ray.
  ev.ResetSnap();
  // Switched off so that the ray is the constraint's only answer. The ray along y = 0.5 passes
  // right under the cursor, so its nearest point is the cursor's own position.
  c->hasPoint = false;
  c->hasRay = true;
  c->ray = BRay<double>(Vec3<double>(0, 0.5, 0), Vec3<double>(1, 0, 0));
  ev.SnapConstrain(hnd, ucs);
  ASSERT_NE(ev.primaryRay.Obj(), nullptr);
  EXPECT_EQ(ev.helpRays.count, 1);
  ASSERT_EQ(ev.snapPnts.count, 1);
  EXPECT_EQ(Pnt(0).mask, 0x200000);
  EXPECT_NEAR((Pnt(0).point - Vec3<double>(0.5, 0.5, 0)).Len(), 0.0, 1e-12);

  // With the grid: the ray's crossing with the nearest grid line.
  ev.ResetSnap();
  Switch(SnapOpt::kGrid, true);
  At(Vec3<double>(0.57, 0.5, 0));
  ev.SnapConstrain(hnd, ucs);
  // The nearest point on the ray comes first, then the grid crossing. 0.57 / 0.2 = 2.85 rounds to
  // 3, so the line x = 0.6 is used, and its crossing is 0.03 from the cursor. The kind is 0x200000
  // | 4.
  ASSERT_EQ(ev.snapPnts.count, 2);
  EXPECT_EQ(Pnt(1).mask, 0x200004);
  EXPECT_NEAR((Pnt(1).point - Vec3<double>(0.6, 0.5, 0)).Len(), 0.0, 1e-12);
  EXPECT_EQ(ev.rayMark1, 3);
  EXPECT_EQ(ev.rayMark2, 0);  // the crossing with the first-axis line

  // Without a constraint: the grid lines through the event's grid point.
  ev.ResetSnap();
  handle.constraint.ResetObj();
  // 0.61 / 0.2 = 3.05 rounds to 3 and -0.39 / 0.2 = -1.95 rounds to -2, so the grid point is (0.6,
  // -0.4). The third ray is the line x = 0.6 and the second the line y = -0.4. They are set as
  // guides, and no candidate is added.
  At(Vec3<double>(0.61, -0.39, 0));
  ev.SnapConstrain(hnd, ucs);
  EXPECT_EQ(ev.snapPnts.count, 0);
  EXPECT_EQ(ev.rayMark1, 3);
  EXPECT_EQ(ev.rayMark2, -2);
  ASSERT_NE(ev.thirdRay.Obj(), nullptr);
  ASSERT_NE(ev.secondRay.Obj(), nullptr);
  EXPECT_NEAR(ev.thirdRay->origin.x, 0.6, 1e-12);
  EXPECT_EQ(ev.thirdRay->dir, Vec3<double>(0, -1, 0));  // towards the grid point
  EXPECT_NEAR(ev.secondRay->origin.y, -0.4, 1e-12);
  EXPECT_EQ(ev.secondRay->dir, Vec3<double>(1, 0, 0));

  // A dead handle constrains nothing.
  ev.ResetSnap();
  ev.SnapConstrain(SSlave<Hnd>(), ucs);
  EXPECT_EQ(ev.snapPlane.Obj(), nullptr);
}

TEST_F(SnapPassTest, WithoutAWorkPlaneThePickedPolygonIsThePlane) {
  Fold f;
  // Mode 0 takes the work plane out for a plain handle, which leaves the picks of the handle and
  // its neighbours to supply the plane.
  SetInt(SnapOpt::kMode, 0);
  auto* c = new FixedConstr;
  handle.constraint = c;
  Hnd before, after, pivot;
  handle.pick = f.Point(PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
  before.pick = f.Point(PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
  // This neighbour's pick names polygon 1, while the handle and the other neighbour name polygon
  // 0. The result checked below is polygon 0.
  after.pick = f.Point(PolPick<double>(1, 0, -1, -1, GeomPick<double>::kUnsetT));
  pivot.pick = f.Point(PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
  c->prev = &before;
  c->next = &after;
  c->hasPoint = true;
  c->point = Vec3<double>(0.5, 0.5, 0);
  ev.SnapConstrain(hnd, ucs);
  ASSERT_NE(ev.snapPlane.Obj(), nullptr);
  // The absolute value accepts a plane normal pointing either way.
  EXPECT_NEAR(std::fabs(ev.snapPlane->K.z), 1.0, 1e-12);  // the floor's plane
  ASSERT_EQ(ev.snapPnts.count, 1);
  // The constraint point's kind 0x400000 joined with the polygon's 0x1000. The ray case below
  // gives 0x200000 | 0x1000 in the same way.
  EXPECT_EQ(Pnt(0).mask, 0x401000);
  ASSERT_TRUE(Pnt(0).IsPick());
  EXPECT_EQ(Pnt(0).wpick->PolP(), f.obj.polys->pols.items[0]);

  // A missing neighbour pick: no plane, nothing offered.
  ev.ResetSnap();
  after.pick.ResetObj();
  ev.SnapConstrain(hnd, ucs);
  EXPECT_EQ(ev.snapPlane.Obj(), nullptr);
  EXPECT_EQ(ev.snapPnts.count, 0);

  // A pivot constraint's ray in the polygon shared with the pivot handle.
  ev.ResetSnap();
  c->hasPoint = false;
  c->hasRay = true;
  // The next neighbour's pick is still empty from the step above, so the neighbours cannot supply
  // a plane here; the polygon has to come through the pivot handle.
  c->hasPivot = true;
  c->pivotHnd = &pivot;
  c->ray = BRay<double>(Vec3<double>(0, 0.5, 0), Vec3<double>(1, 0, 0));
  ev.SnapConstrain(hnd, ucs);
  ASSERT_NE(ev.primaryRay.Obj(), nullptr);
  ASSERT_EQ(ev.snapPnts.count, 1);
  EXPECT_EQ(Pnt(0).mask, 0x201000);
}

TEST_F(SnapPassTest, EdgeMidpointsAndDivisions) {
  Fold f;
  Switch(SnapOpt::kCent, true);
  Switch(SnapOpt::kRul, true);
  // Four parts give five division points: 0, 0.25, 0.5, 0.75 and 1 along the edge.
  SetInt(SnapOpt::kRulDiv, 4);
  // With a snap radius of 0.1, a cursor at the middle reaches both the midpoint and the division
  // at 0.5. At the end it reaches only the division at 0, since the next one is 0.25 away and the
  // midpoint 0.5.
  struct Case {
    const char* name;
    Vec3<double> cursor;
    std::vector<f_SnapMask> kinds;  // offered after the edge point, in order
    int helpPnts;
  } cases[] = {
      // The midpoint, then the division at 0.5; all five divisions shown.
      {"cursor at the middle", {0.5, 0, 0}, {0x4000 | 0x20000, 0x4000 | 0x40000}, 6},
      // Only the first division; the divisions are not shown.
      {"cursor at an end", {0, 0, 0}, {0x4000 | 0x40000}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ev.ResetSnap();
    At(c.cursor);
    // SnapGeomEdg works from an edge point already in the list, so one is put there first. Its
    // edge parameter is 0.5 in both cases, which shows that the cursor, not this parameter,
    // decides what is offered.
    ev.snapPnts.items = MoveItemToCont(ev.snapPnts.items, ev.snapPnts.count, ev.snapPnts.capacity,
                                       static_cast<EventPick<double>*>(f.Point(PolPick<double>(0, 0, 0, -1, 0.5))), 4);
    ev.SnapGeomEdg(hnd, ucs);
    ASSERT_EQ(ev.snapPnts.count, 1 + static_cast<int>(c.kinds.size()));
    for (size_t k = 0; k < c.kinds.size(); ++k) {
      EXPECT_EQ(Pnt(1 + static_cast<int>(k)).mask, c.kinds[k]);
      ASSERT_TRUE(Pnt(1 + static_cast<int>(k)).IsPick());
      EXPECT_FALSE(Pnt(1 + static_cast<int>(k)).wpick->IsEdg());  // edge parameter cleared
    }
    EXPECT_EQ(ev.helpPnts.count, c.helpPnts);
  }
  // Without a handle the step does nothing.
  ev.ResetSnap();
  ev.snapPnts.items = MoveItemToCont(ev.snapPnts.items, ev.snapPnts.count, ev.snapPnts.capacity,
                                     static_cast<EventPick<double>*>(f.Point(PolPick<double>(0, 0, 0, -1, 0.5))), 4);
  ev.SnapGeomEdg(SSlave<Hnd>(), ucs);
  EXPECT_EQ(ev.snapPnts.count, 1);
}

TEST_F(SnapPassTest, PolygonUnderTheWorkPlaneSnapsToItsGrid) {
  Fold f;
  Switch(SnapOpt::kGrid, true);
  // Only the polygon the work plane rests on is pulled to the grid: (0.53, 0.47) moves to (0.6,
  // 0.4) and the kind gains 4, 0x1000 becoming 0x1004. Otherwise point and kind stay as they were.
  struct Case {
    const char* name;
    int planePol;  // the polygon the work plane rests on
    Vec3<double> point;
    f_SnapMask kind;
  } cases[] = {
      {"the plane's own polygon", 0, {0.6, 0.4, 0}, 0x1004},
      {"another polygon", 1, {0.53, 0.47, 0}, 0x1000},
      {"a plane on no polygon", -1, {0.53, 0.47, 0}, 0x1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ev.ResetSnap();
    if (c.planePol < 0) ucs.pick.ResetObj();
    else ucs.SetObjPick(f.obj, PolPick<double>(c.planePol, 0, -1, -1, GeomPick<double>::kUnsetT));
    At(Vec3<double>(0.53, 0.47, 0));
    WrapEventPick* face = f.Point(PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT), 0x1000);
    // Puts the face point under the cursor, off the grid, so that a move to the grid shows up.
    face->point = Vec3<double>(0.53, 0.47, 0);
    ev.snapPnts.items = MoveItemToCont(ev.snapPnts.items, ev.snapPnts.count, ev.snapPnts.capacity,
                                       static_cast<EventPick<double>*>(face), 4);
    ev.SnapGeomEdg(hnd, ucs);
    // Still one entry: the face point is changed in its place and no second candidate is added.
    ASSERT_EQ(ev.snapPnts.count, 1);
    EXPECT_EQ(Pnt(0).mask, c.kind);
    EXPECT_NEAR((Pnt(0).point - c.point).Len(), 0.0, 1e-12);
  }
}

TEST_F(SnapPassTest, PlaneHandleInAFreeViewTakesOnlyItsPlane) {
  PlaneHnd own;
  SSlave<Hnd> h;
  h = &own;
  vp.pAxis = PAXIS_FREE;
  vp.camRay = BRay<double>(Vec3<double>(0, 0, 10), Vec3<double>(0, 0, -1));
  vp.frame = CSys<double>();
  ev.ray = vp.camRay;
  ev.eventVpt = Vec2<double>(0, 0);
  // The limit needs a handle that is itself a coordinate system; the plain handle in the same free
  // view is not limited.
  EXPECT_TRUE(ev.IsSPntUcsLimited(h));
  EXPECT_FALSE(ev.IsSPntUcsLimited(hnd));
  EXPECT_TRUE(ev.IsUcsHit(h));  // whatever the mode
  // 0.01 pixel of the plane is the tolerance: 1e-4 here.
  EXPECT_FALSE(ev.AddSnapPnt(h, 0x8000, static_cast<WrapPick*>(nullptr), Vec3<double>(0, 0, 0.001), Vec3<double>()));
  // The refused call before this one added nothing, so this point is entry 0.
  ASSERT_TRUE(ev.AddSnapPnt(h, 0x8000, static_cast<WrapPick*>(nullptr), Vec3<double>(0, 0, 0), Vec3<double>()));
  EXPECT_EQ(Pnt(0).camDist, 0.0);  // no depth for the plane's own handle
  // The same offset of 0.001 that was refused for the plane's own handle is accepted for a plain
  // one, and the depth is then measured from the camera at z = 10: 10 - 0.001 = 9.999.
  ASSERT_TRUE(ev.AddSnapPnt(hnd, 0x8000, static_cast<WrapPick*>(nullptr), Vec3<double>(0, 0, 0.001), Vec3<double>()));
  EXPECT_NEAR(Pnt(1).camDist, 9.999, 1e-12);
}

}  // namespace
