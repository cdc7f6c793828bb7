/*
 * Checks how a cursor event is turned into a snapped position: which mode wins, where the point
 * lands, and how the result is drawn. A test builds shapes in the shared scene, turns on the modes
 * it needs, places the cursor and then either runs the whole of SnapPoint or prepares the result
 * by hand and calls one mode directly. Both routes leave their outcome in snap.snapRes, and a full
 * run also moves the event's ray. Because the event, the options and the shapes persist within a
 * test, table-driven cases set them again before each run. The marker tests at the end fill the
 * result themselves and record what Draw sends to a viewport.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "geometry/mesh/ShpInst.h"
#include "tools/framework/Hnd.h"
#include "tools/snap/Constr.h"
#include "tools/snap/SnapScene_testutil.h"
#include "tools/snap/Ucs.h"

namespace {

using V3 = Vec3<double>;

// A constraint that answers what the test gives it: a pivot, a ray, a point.
class FixedConstr : public Constr {
 public:
  // A null return means the constraint has no answer of that kind. Otherwise the pointer refers to
  // this object's own field, so it stays valid as long as the constraint lives, and a test can
  // change the value through the reference it got from Constrain.
  const BRay<double>* CalcRay(const BRay<double>&, bool, const CSys<double>*) const override {
    return hasRay ? &ray : nullptr;
  }
  const Vec3<double>* CalcPoint(const BRay<double>&, bool, const CSys<double>*) const override {
    return hasPoint ? &point : nullptr;
  }
  bool IsPivot() const override { return hasPivot; }
  const Vec3<double>* Pivot() const override { return hasPivot ? &pivot : nullptr; }

  // All three answers start switched off, so a new constraint has no effect until a test sets a
  // flag together with the matching value.
  bool hasPivot = false, hasRay = false, hasPoint = false;
  V3 pivot, point;
  BRay<double> ray;
};

// An instance offering fixed snap points.
class PointsInst : public ShpInst {
 public:
  void CalcSnapPnt(VectorArray<Vec3<double>, double>& out) const override {
    for (const V3& p : pts) out.Add(p, 4);
  }
  std::vector<V3> pts;
};

// Fixture that joins the test base with the snap scene. It fixes the reach at 0.1 world units (10
// pixels of 0.01), which is why cursor offsets in the tests are a few hundredths when a hit is
// wanted.
class SnapModesTest : public ::testing::Test, public SnapScene {
 protected:
  SnapModesTest() {
    // Snapping on, every mode off, no grid: each test turns on what it needs.
    opt.SnapOnLeg = 1;
    for (std::int32_t SNAP_OPTIONS::*m : kModes) opt.*m = 0;
    opt.SnapGridMode = 0;
    opt.SnapProj = 0;
    opt.SnapRuler = 0;
    opt.SnapAngleOn = 0;
    opt.SnapThresholdPix = 10;  // reach 0.1 at pixel size 0.01
    // The plane takes part only when a test passes it to Run or Prepare; marking it valid here
    // does not put it in use.
    plane.valid = true;
  }
  // Replaces the set of active modes rather than adding to it, so an empty list switches all the
  // listed modes off and leaves just constraints and the grid to act.
  void Only(std::initializer_list<std::int32_t SNAP_OPTIONS::*> on) {
    for (std::int32_t SNAP_OPTIONS::*m : kModes) opt.*m = 0;
    for (std::int32_t SNAP_OPTIONS::*m : on) opt.*m = 1;
  }
  // The handle carries the constraint (owned by the handle).
  FixedConstr& Constrain() {
    // The returned reference points into the handle, so tests can go on filling in the constraint
    // after it is linked. The link must be set too, since Run passes the link and not the handle.
    auto* c = new FixedConstr;
    hnd.constraint = c;
    link = &hnd;
    return *c;
  }
  bool Run(Ucs* ucs = nullptr) { return snap.SnapPoint(ev, link, ucs); }
  // Prepares the result and the candidates as SnapPoint does, for calling
  // one mode directly.
  void Prepare(Ucs* ucs, const BRay<double>* constrRay = nullptr) {
    // Order matters: the result is cleared first, then given its work plane and constraint ray,
    // and the candidates are gathered last, when the event and the result are set up. Place the
    // cursor before calling this.
    SnapRes& r = snap.snapRes;
    r.Reset();
    SSlave<Ucs> l;
    l = ucs;
    // The third argument says whether a work plane is in use, so a null ucs prepares a result
    // without one.
    r.InitializeWorkplane(ev, l, ucs != nullptr, nullptr);
    // The ray is copied to the heap, so the result never points at the caller's local or table
    // entry.
    if (constrRay) r.constrRay = new BRay<double>(*constrRay);
    snap.AllocBH(ev, true, true, true);
  }
  std::vector<V3> Positions() const {
    std::vector<V3> out;
    for (int k = 0; k < snap.snapRes.snapPnts.count; ++k) out.push_back(snap.snapRes.snapPnts.items[k]->pos);
    return out;
  }
  // Tests dereference this after a successful snap; without a hit there is no best point to read.
  const SnapPnt* Best() const { return snap.snapRes.BestPnt(); }
  std::string Comment() const { return snap.snapRes.comment; }
  static void ExpectAt(const V3& a, const V3& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
  }
  static bool Holds(const std::vector<V3>& ps, const V3& p) {
    for (const V3& q : ps)
      if ((q - p).Len() < 1e-9) return true;
    return false;
  }

  // The constructor and Only clear modes through this table. A mode left out of it would keep its
  // old value from one case to the next and could win over the mode under test.
  static constexpr std::int32_t SNAP_OPTIONS::*kModes[] = {
      &SNAP_OPTIONS::SnapInst, &SNAP_OPTIONS::SnapInt,  &SNAP_OPTIONS::SnapEnd,  &SNAP_OPTIONS::SnapPerp,
      &SNAP_OPTIONS::SnapTan,  &SNAP_OPTIONS::SnapCent, &SNAP_OPTIONS::SnapPnt,  &SNAP_OPTIONS::SnapProj,
      &SNAP_OPTIONS::SnapAxis, &SNAP_OPTIONS::SnapNear,
  };

  // The handle is declared before the link, so on destruction the link goes first and the handle
  // with its constraint after it.
  Hnd hnd{V3(), 0};
  SSlave<Hnd> link;
  Ucs plane;
};

// ------------------------------------------------------------- precedence

TEST_F(SnapModesTest, EndWinsOverNearAndTheEventTakesTheEnd) {
  Chain({V3(0, 0, 0), V3(1, 0, 0)});
  Only({&SNAP_OPTIONS::SnapEnd, &SNAP_OPTIONS::SnapNear});
  // The segment's foot (0.03, 0, 0) is 0.02 away and the end (0, 0, 0) about 0.036. Both are
  // within reach and the foot is nearer, so the end can win only by mode order, not by distance.
  Ortho(PAXIS_PZ, V3(0.03, 0.02, 0));
  ASSERT_TRUE(Run());
  EXPECT_EQ(Comment(), "end");
  ExpectAt(ev.ray.origin, V3(0, 0, 0));
  ExpectAt(ev.snapOut, V3(0, 0, 0));
  EXPECT_EQ(ev.snap.Obj(), &snap);
  // The nearest-point mode would have added the segment's foot.
  for (const GeomPick<double>* p : Picks()) {
    ASSERT_NE(p, nullptr);
    // A pick with a vertex index of zero or more refers to a vertex, so a foot inside the segment
    // would fail here.
    EXPECT_GE(p->EdgPntI(), 0);
  }
}

// No constraint is linked, so the perpendicular and tangent modes have no pivot to work from and
// must let the search go on to the centre. The centre found is 0.2 from the cursor, beyond the
// reach: it is the curve under the cursor that has to be near.
TEST_F(SnapModesTest, PerpAndTanNeedAPivotSoCentreRuns) {
  Chain({V3(0, 0, 0), V3(1, 0, 0)});
  Only({&SNAP_OPTIONS::SnapPerp, &SNAP_OPTIONS::SnapTan, &SNAP_OPTIONS::SnapCent});
  Ortho(PAXIS_PZ, V3(0.3, 0.02, 0));
  ASSERT_TRUE(Run());
  EXPECT_EQ(Comment(), "cent");
  // A straight segment's centre is the middle of its box.
  ExpectAt(Best()->pos, V3(0.5, 0, 0));
}

TEST_F(SnapModesTest, FinalPositionWithoutASnapHit) {
  struct Case {
    const char* name;
    bool snapOn;
    int grid;
    bool result;
    V3 at;
    int points;
  } cases[] = {
      {"snap off, grid on the work plane: the grid node", false, 2, true, V3(0.5, 0.5, 0), 1},
      {"snap off, no grid: the projected position", false, 0, false, V3(0.26, 0.74, 0), 0},
      {"snap on, nothing near, grid: the grid node", true, 2, true, V3(0.5, 0.5, 0), 1},
  };
  Chain({V3(5, 5, 0), V3(6, 5, 0)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opt.SnapOnLeg = c.snapOn;
    Only({&SNAP_OPTIONS::SnapEnd, &SNAP_OPTIONS::SnapNear});
    opt.SnapGridMode = c.grid;
    opt.SnapGridValue = 0.5;
    // The cursor above the plane: the event is first projected onto it.
    Ortho(PAXIS_PZ, V3(0.26, 0.74, 3));
    EXPECT_EQ(Run(&plane), c.result);
    ExpectAt(ev.ray.origin, c.at);
    EXPECT_EQ(snap.snapRes.snapPnts.count, c.points);
  }
}

TEST_F(SnapModesTest, AngleConstraintMovesTheEventWithoutASnapPoint) {
  FixedConstr& c = Constrain();
  c.hasPoint = true;
  c.point = V3(5, 5, 0);
  Only({&SNAP_OPTIONS::SnapNear});
  Ortho(PAXIS_PZ, V3(0.2, 0.2, 0));
  struct Case {
    const char* name;
    std::uint32_t flags;
    V3 at;
  } cases[] = {
      {"Ctrl held: the constraint's point", BEvent::kFlagConstrain, V3(5, 5, 0)},
      {"no Ctrl, no angle snapping: the cursor stays", 0, V3(0.2, 0.2, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Run moves the event, so the cursor is put back for each case. Without this the second case
    // would start at (5, 5, 0), where the first one left it.
    Ortho(PAXIS_PZ, V3(0.2, 0.2, 0));
    ev.flags = k.flags;
    // The constraint's point moves the event but is no snap: the call returns false and no point
    // is stored.
    EXPECT_FALSE(Run(&plane));
    ExpectAt(ev.ray.origin, k.at);
    EXPECT_EQ(snap.snapRes.snapPnts.count, 0);
  }
}

TEST_F(SnapModesTest, ConstraintRayTakesTheEventAndStoresIt) {
  FixedConstr& c = Constrain();
  c.hasRay = true;
  c.ray = BRay<double>(V3(0, 1, 0), V3(1, 0, 0));
  // With all modes off, a true result can come from the constraint ray alone. The ray is the line
  // y = 1, and the cursor (0.4, 0.3) goes to its foot there, (0.4, 1).
  Only({});
  Ortho(PAXIS_PZ, V3(0.4, 0.3, 0));
  EXPECT_TRUE(Run(&plane));
  ExpectAt(ev.ray.origin, V3(0.4, 1, 0));
  EXPECT_EQ(snap.snapRes.snapPnts.count, 1);
}

TEST_F(SnapModesTest, DeadHandleCountsAsNone) {
  FixedConstr& c = Constrain();
  c.hasRay = true;
  c.ray = BRay<double>(V3(0, 1, 0), V3(1, 0, 0));
  {
    // The slave is bound while the handle is alive and copied to the link after the delete, so the
    // link stands for a handle that has gone. The member handle still carries a ray, but the link
    // no longer leads to it; had that ray been used, the event would have moved to (0.4, 1).
    SSlave<Hnd> gone;
    Hnd* h = new Hnd(V3(), 0);
    gone = h;
    delete h;
    link = gone;
  }
  Only({});
  Ortho(PAXIS_PZ, V3(0.4, 0.3, 0));
  EXPECT_FALSE(Run(&plane));
  ExpectAt(ev.ray.origin, V3(0.4, 0.3, 0));
}

// ------------------------------------------------------------------ modes

TEST_F(SnapModesTest, IntersectionOfCurvesAtDifferentDepthsInAnOrthoView) {
  Chain({V3(-1, 0, 0), V3(1, 0, 0)});
  Chain({V3(0, -1, 5), V3(0, 1, 5)});
  Only({&SNAP_OPTIONS::SnapInt});
  Ortho(PAXIS_PZ, V3(0.02, 0.03, 0));
  ASSERT_TRUE(Run());
  EXPECT_EQ(Comment(), "int");
  const std::vector<V3> ps = Positions();
  // The curves never meet in space, being 5 apart in depth, but they cross as seen along Z. Such a
  // crossing gives one point on each curve, and both must be among the candidates.
  EXPECT_TRUE(Holds(ps, V3(0, 0, 0)));
  EXPECT_TRUE(Holds(ps, V3(0, 0, 5)));
  // Crossings may be remembered as projection points without a pick.
  EXPECT_NE(Best()->flags & SnapPnt::kProjAny, 0u);
}

TEST_F(SnapModesTest, IntersectionInAFreeViewNeedsAWorkPlane) {
  Chain({V3(-1, 0, 0), V3(1, 0, 0)});
  Chain({V3(0, -1, 0), V3(0, 1, 0)});
  Only({&SNAP_OPTIONS::SnapInt});
  Free(V3(0.01, 0.01, 0));
  // The mode is called directly to compare the two setups with the same curves and cursor. The
  // curves really meet at the origin, yet in a free view the mode finds nothing until a work plane
  // is in use.
  Prepare(nullptr);
  EXPECT_FALSE(snap.SnapToINT(ev));
  Prepare(&plane);
  EXPECT_TRUE(snap.SnapToINT(ev));
  ExpectAt(Best()->pos, V3(0, 0, 0), 1e-6);
}

TEST_F(SnapModesTest, IntersectionWithRayLinesNamesTheRays) {
  Only({&SNAP_OPTIONS::SnapInt});
  struct Case {
    const char* name;
    bool curve;
    std::vector<int> rays;
  } cases[] = {
      {"a ray line crossing a curve: that ray", true, {0}},
      {"two ray lines crossing: both", false, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Curves from the previous case stay in the scene, so they are removed; otherwise the second
    // case would find the curve again instead of the two rays.
    snap.curs.curs.Reset();
    if (c.curve) Chain({V3(0, -1, 0), V3(0, 1, 0)});
    Ortho(PAXIS_PZ, V3(0.02, 0.01, 0));
    Prepare(nullptr);
    SnapRes& r = snap.snapRes;
    r.projRays.Reset();
    auto ray = [&](const V3& o, const V3& d) {
      // Appending may move the array, so the returned pointer has to be stored back. The index of
      // a ray in this list is what a snap point later uses to name it.
      r.projRays.items =
          MoveItemToCont(r.projRays.items, r.projRays.count, r.projRays.capacity, new ProjRay<double>(o, d, 1), 4);
    };
    ray(V3(-1, 0, 0), V3(1, 0, 0));
    if (!c.curve) ray(V3(0, -1, 0), V3(0, 1, 0));
    ASSERT_TRUE(snap.SnapToINT(ev));
    const SnapPnt& b = *Best();
    ExpectAt(b.pos, V3(0, 0, 0), 1e-9);
    std::vector<int> got(b.rays.items, b.rays.items + b.rays.count);
    // The order in which the rays are named is not part of the rule, so the indices are sorted
    // before comparing.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.rays);
  }
}

// Edge 0 runs from x = 0 to x = 1, and the foot of the pivot (2, 1) on its line is (2, 0), past
// the edge's end. The mode must work on the edge's carrying line, and the edge parameter, in units
// of the edge length, comes out as 2.0 rather than being clamped to 1.
TEST_F(SnapModesTest, PerpendicularFootBeyondThePolygonEdge) {
  const int pol = Polygon({V3(0, 0, 0), V3(1, 0, 0), V3(3, -1, 0)});
  FixedConstr& c = Constrain();
  c.hasPivot = true;
  c.pivot = V3(2, 1, 0);
  Only({&SNAP_OPTIONS::SnapPerp});
  Ortho(PAXIS_PZ, V3(2.02, 0.03, 0));
  ASSERT_TRUE(Run());
  EXPECT_EQ(Comment(), "perp");
  ExpectAt(Best()->pos, V3(2, 0, 0));
  const GeomPick<double>* p = Best()->pick.Obj();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ItemI(), pol);
  EXPECT_EQ(p->EdgI(), 0);
  EXPECT_DOUBLE_EQ(p->EdgT(), 2.0);
}

TEST_F(SnapModesTest, PerpendicularOnTheWorkPlaneAxesPrefersI) {
  FixedConstr& c = Constrain();
  c.hasPivot = true;
  c.pivot = V3(0.03, 0.02, 0);
  Only({&SNAP_OPTIONS::SnapPerp, &SNAP_OPTIONS::SnapAxis});
  Ortho(PAXIS_PZ, V3(0.01, 0.01, 0));
  ASSERT_TRUE(Run(&plane));
  EXPECT_EQ(snap.snapRes.snapPnts.count, 1);
  ExpectAt(Best()->pos, V3(0.03, 0, 0));
}

TEST_F(SnapModesTest, CentreOfAnArcOutOfReach) {
  snap.curs.AddArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), -1, 4);
  Only({&SNAP_OPTIONS::SnapCent});
  // The cursor is about 1.018 from the origin, so it lies 0.018 off the unit arc while the centre
  // is far beyond the reach. The event must still move to the centre.
  Ortho(PAXIS_PZ, V3(0.72, 0.72, 0));
  ASSERT_TRUE(Run());
  EXPECT_EQ(Comment(), "cent");
  ExpectAt(Best()->pos, V3(0, 0, 0), 1e-6);
  ExpectAt(ev.ray.origin, V3(0, 0, 0), 1e-6);
}

TEST_F(SnapModesTest, CentreOfAPolygonEdge) {
  Polygon({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)});
  Only({&SNAP_OPTIONS::SnapCent});
  Ortho(PAXIS_PZ, V3(1, 0.03, 0));
  ASSERT_TRUE(Run());
  // The centre belongs to the polygon and not to the edge: for this square it is (1, 1), although
  // the cursor is right beside the edge's own middle (1, 0).
  ExpectAt(Best()->pos, V3(1, 1, 0));
}

TEST_F(SnapModesTest, AxisWithAConstraintRayTakesTheNearerAxis) {
  Only({&SNAP_OPTIONS::SnapAxis});
  struct Case {
    const char* name;
    BRay<double> ray;
    V3 at;
    V3 expect;
  } cases[] = {
      {"nearer the I axis", BRay<double>(V3(2, -1, 0), V3(-1, 1, 0).Unit()), V3(0.98, 0.03, 0), V3(1, 0, 0)},
      {"nearer the J axis", BRay<double>(V3(2, -1, 0), V3(-1, 1, 0).Unit()), V3(0.03, 0.98, 0), V3(0, 1, 0)},
      {"equal distances: J", BRay<double>(V3(0.2, -0.1, 0), V3(-1, 1, 0).Unit()), V3(0.05, 0.05, 0),
       V3(0, 0.1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ortho(PAXIS_PZ, c.at);
    Prepare(&plane, &c.ray);
    ASSERT_TRUE(snap.SnapToAXIS(ev));
    EXPECT_EQ(snap.snapRes.snapPnts.count, 1);
    ExpectAt(Best()->pos, c.expect, 1e-6);
  }
}

TEST_F(SnapModesTest, AxisNeedsTheWorkPlaneInUse) {
  Only({&SNAP_OPTIONS::SnapAxis});
  Ortho(PAXIS_PZ, V3(0.4, 0.03, 0));
  EXPECT_FALSE(Run());
  // The event is not placed again, so this run relies on the failed one having left the cursor at
  // (0.4, 0.03).
  ASSERT_TRUE(Run(&plane));
  EXPECT_EQ(Comment(), "axis");
  ExpectAt(Best()->pos, V3(0.4, 0, 0));
}

TEST_F(SnapModesTest, NearWithAnUncrossableConstraintRayDropsEverything) {
  Chain({V3(0, 0, 0), V3(1, 0, 0)});
  Only({&SNAP_OPTIONS::SnapNear});
  Ortho(PAXIS_PZ, V3(0.5, 0.03, 0));
  // Parallel to the edge: no crossing.
  const BRay<double> ray(V3(0, 0.05, 0), V3(1, 0, 0));
  Prepare(&plane, &ray);
  // The edge's foot is just 0.03 from the cursor, but the result must also lie on the constraint
  // ray, and a parallel ray never meets the edge. The mode then has to leave nothing behind: no
  // points, a best index of -1 and no comment.
  EXPECT_FALSE(snap.SnapToNEAR(ev));
  EXPECT_EQ(snap.snapRes.snapPnts.count, 0);
  EXPECT_EQ(snap.snapRes.best.value, -1);
  EXPECT_EQ(Comment(), "");
}

TEST_F(SnapModesTest, NearGivesTheFoot) {
  Chain({V3(0, 0, 0), V3(1, 0, 0)});
  Only({&SNAP_OPTIONS::SnapNear});
  Ortho(PAXIS_PZ, V3(0.5, 0.03, 0));
  ASSERT_TRUE(Run());
  EXPECT_EQ(Comment(), "near");
  ExpectAt(ev.ray.origin, V3(0.5, 0, 0));
}

TEST_F(SnapModesTest, InstanceAndInputPoints) {
  auto* inst = new PointsInst;
  inst->pts = {V3(0.02, 0.01, 0), V3(3, 3, 0)};
  Polys& ps = *snap.polys;
  // The cast makes the pointer type match the container's element type, and the container takes
  // the instance over.
  ps.insts.items = MoveItemToCont(ps.insts.items, ps.insts.count, ps.insts.capacity, static_cast<ShpInst*>(inst), 4);
  elements.inPnts.Add(V3(-0.01, 0.02, 0), 4);
  struct Case {
    const char* name;
    std::int32_t SNAP_OPTIONS::*mode;
    const char* comment;
    V3 at;
  } cases[] = {
      {"instance point", &SNAP_OPTIONS::SnapInst, "inst", V3(0.02, 0.01, 0)},
      {"input point", &SNAP_OPTIONS::SnapPnt, "pnt", V3(-0.01, 0.02, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both points are present in both cases and equally far from the cursor, about 0.022, so the
    // active mode alone decides which one is taken.
    Only({c.mode});
    Ortho(PAXIS_PZ, V3(0, 0, 0));
    ASSERT_TRUE(Run());
    EXPECT_EQ(Comment(), c.comment);
    ExpectAt(ev.ray.origin, c.at);
  }
}

TEST_F(SnapModesTest, EndsOfEachKind) {
  Only({&SNAP_OPTIONS::SnapEnd});
  struct Case {
    const char* name;
    int kind;  // 0 open curve, 1 closed curve, 2 polygon, 3 surface
    bool found;
    std::string pick;
  } cases[] = {
      {"open curve: its end", 0, true, "cur"},
      {"closed curve: no ends", 1, false, ""},
      {"polygon corner", 2, true, "pol"},
      {"surface edge end", 3, true, "surf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shapes of an earlier case would offer the same corner at (1, 0, 0), so all three containers
    // are emptied before the next kind is built.
    snap.curs.curs.Reset();
    snap.polys->pols.Reset();
    snap.polys->surfs.Reset();
    const V3 a(0, 0, 0), b(1, 0, 0), d(1, 1, 0);
    switch (c.kind) {
      // The corner b near the cursor is the joint between the chain's two segments, so for an open
      // curve the end mode also offers inner joints, not just the two outer ends.
      case 0: Chain({a, b, d}); break;
      case 1: {
        const int k = Chain({a, b, d, a});
        // Repeating the first point only makes the shape meet itself; the flag is set by hand so
        // that the curve counts as closed and offers no ends.
        snap.curs.curs.items[k]->closed = true;
        break;
      }
      case 2: Polygon({a, b, d}); break;
      case 3: FlatSurf({a, b, d}); break;
    }
    Ortho(PAXIS_PZ, V3(0.98, 0.03, 0));
    EXPECT_EQ(Run(), c.found);
    if (!c.found) continue;
    ExpectAt(Best()->pos, b);
    const GeomPick<double>* p = Best()->pick.Obj();
    ASSERT_NE(p, nullptr);
    const std::string kind = p->IsCurPick() ? "cur" : p->IsPolPick() ? "pol" : p->IsESurfPick() ? "surf" : "?";
    EXPECT_EQ(kind, c.pick);
  }
}

TEST_F(SnapModesTest, TangentFromThePivotTouchesTheArc) {
  snap.curs.AddArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), -1, 4);
  FixedConstr& c = Constrain();
  c.hasPivot = true;
  c.pivot = V3(2, 0, 0);
  Only({&SNAP_OPTIONS::SnapTan, &SNAP_OPTIONS::SnapNear});
  Ortho(PAXIS_PZ, V3(0.52, 0.85, 0));
  ASSERT_TRUE(Run());
  EXPECT_EQ(Comment(), "tan");
  // From a pivot at distance 2 from the centre of a unit circle, the touching point has cosine
  // 1/2, hence (0.5, sqrt(0.75)). The nearest-point mode is on as well and its foot is closer to
  // the cursor, so this also shows that the tangent comes first.
  ExpectAt(Best()->pos, V3(0.5, std::sqrt(0.75), 0), 1e-6);
}

TEST_F(SnapModesTest, ProjectionRayFootNamesItsRay) {
  Only({&SNAP_OPTIONS::SnapProj});
  Ortho(PAXIS_PZ, V3(0.5, 0.04, 0));
  Prepare(nullptr);
  SnapRes& r = snap.snapRes;
  r.projRays.Reset();
  // Ray 0 passes 1.96 from the cursor and ray 1 passes 0.04 from it, so only ray 1 is within
  // reach. Putting the right ray second shows that the stored index is the ray's own and not just
  // zero.
  for (const V3& o : {V3(0, 2, 0), V3(0, 0, 0)})
    r.projRays.items = MoveItemToCont(r.projRays.items, r.projRays.count, r.projRays.capacity,
                                      new ProjRay<double>(o, V3(1, 0, 0), 2), 4);
  ASSERT_TRUE(snap.SnapToPROJ(ev));
  EXPECT_EQ(Comment(), "proj");
  ExpectAt(Best()->pos, V3(0.5, 0, 0));
  ASSERT_EQ(Best()->rays.count, 1);
  EXPECT_EQ(Best()->rays.items[0], 1);
}

// The event position after a true snap is the best point, and that point
// lies within reach unless a mode moved it on purpose (the centre).
TEST_F(SnapModesTest, InvariantEventTakesTheBestPointWithinReach) {
  Chain({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
  Chain({V3(0.5, -0.5, 0), V3(0.5, 0.5, 0)});
  Polygon({V3(2, 0, 0), V3(3, 0, 0), V3(3, 1, 0)});
  Only({&SNAP_OPTIONS::SnapInt, &SNAP_OPTIONS::SnapEnd, &SNAP_OPTIONS::SnapCent, &SNAP_OPTIONS::SnapAxis,
        &SNAP_OPTIONS::SnapNear});
  int hits = 0;
  // The step of 0.07 is below the reach of 0.1, so the sweep cannot jump over the band around a
  // shape in which it attracts the cursor.
  for (double x = -0.2; x <= 3.2; x += 0.07) {
    for (double y = -0.6; y <= 1.2; y += 0.07) {
      const V3 at(x, y, 0);
      Ortho(PAXIS_PZ, at);
      const bool found = Run(&plane);
      EXPECT_EQ(found, snap.HasBestPnt());
      if (!found) continue;
      ++hits;
      const V3 b = Best()->pos;
      // Compared exactly, without a tolerance: the event has to take the stored point itself, not
      // a recomputed one.
      ASSERT_EQ(ev.ray.origin, b) << x << " " << y;
      if (Comment() != "cent") {
        EXPECT_LT(std::hypot(b.x - x, b.y - y), 0.1 + 1e-12) << x << " " << y;
      }
    }
  }
  // Guards against an empty pass, since positions without a hit skip the checks above.
  EXPECT_GT(hits, 0);
}

// ---------------------------------------------------------------- markers

class MarkerViewport : public RecordingViewport {
 public:
  struct Cross {
    Vec3<double> p;
    int pixels;
  };
  // Overridden to keep the size in pixels, which is what tells the small projection crosses (4)
  // from the larger ray crosses (8).
  void DRAW_CROSS(const Vec3<double>& p, int pixels, const CSys<double>&, e_Col) override {
    marks.push_back({p, pixels});
  }
  // One viewport serves all the cases of a test, so each recorded list has to be emptied between
  // cases. A list missed here would carry counts over to the next case.
  void Clear() {
    lines.clear();
    pnts.clear();
    pntStyles.clear();
    texts.clear();
    worldTexts.clear();
    crosses.clear();
    marks.clear();
  }
  std::vector<Cross> marks;
};

// Draws results that the tests assemble by hand, with no snap run beforehand. At a pixel size of
// 0.01, one world unit is 100 pixels in this view.
class SnapMarkersTest : public SnapModesTest {
 protected:
  SnapMarkersTest() {
    view.pAxis = PAXIS_PZ;
    view.pixSize = 0.01;
    opt.SnapProj = 1;
    opt.SnapProjCount = 4;
  }
  void AddRay(const V3& o, int kind) {
    SnapRes& r = snap.snapRes;
    r.projRays.items = MoveItemToCont(r.projRays.items, r.projRays.count, r.projRays.capacity,
                                      new ProjRay<double>(o, V3(1, 0, 0), kind), 4);
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (const auto& t : view.worldTexts) out.push_back(t.text);
    return out;
  }
  MarkerViewport view;
};

TEST_F(SnapMarkersTest, WithoutBestPointOnlyProjectionCrossesAndConstraintRay) {
  SnapRes& r = snap.snapRes;
  r.AddUniqueProjPnt(SnapPnt(V3(1, 1, 0), 0), false);
  r.AddUniqueProjPnt(SnapPnt(V3(2, 1, 0), 0), false);
  r.constrRay = new BRay<double>(V3(0, 0, 0), V3(0, 1, 0));
  AddRay(V3(0, 0, 0), 1);
  r.Draw(view, snap);
  // Two marks for two projection points: the projection ray gets no cross, because rays are drawn
  // for the best point and none is set.
  ASSERT_EQ(view.marks.size(), 2u);
  EXPECT_EQ(view.marks[0].pixels, 4);
  EXPECT_FALSE(view.lines.empty());  // the constraint ray
  EXPECT_TRUE(view.pnts.empty());
  EXPECT_TRUE(view.worldTexts.empty());
}

TEST_F(SnapMarkersTest, RayLabelFromSixteenPixels) {
  struct Case {
    const char* name;
    int pixels;
    int kind;
    std::vector<std::string> texts;
  } cases[] = {
      {"15 pixels: no label", 15, 1, {"perp"}},
      {"16 pixels: perp", 16, 1, {"perp", "perp"}},
      {"16 pixels: tan", 16, 0, {"tan", "tan"}},
      {"16 pixels: ortho", 16, 2, {"ortho", "ortho"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.Clear();
    SnapRes& r = snap.snapRes;
    r.Reset();
    r.projRays.Reset();
    // The extra 0.002 puts the origin a fifth of a pixel off an exact multiple. The assertion
    // below confirms that the distance still comes out as the wanted whole number, since the
    // label's limit depends on it.
    const V3 best(0, 0, 0), origin(-c.pixels * 0.01 - 0.002, 0, 0);
    ASSERT_EQ(std::abs(view.CalcPntWorldToPix(best).x - view.CalcPntWorldToPix(origin).x), c.pixels);
    AddRay(origin, c.kind);
    DynamicArray<int> rays;
    rays.Add(0, 2);
    rays.Add(3, 2);  // beyond the list: skipped
    r.snapPnts.items = MoveItemToCont(r.snapPnts.items, r.snapPnts.count, r.snapPnts.capacity,
                                      new SnapPnt(best, 0, &rays), 4);
    // The best value is an index into the stored points, so 0 selects the one just added.
    r.best.value = 0;
    r.SetSnapComment(c.texts[0].c_str());
    r.Draw(view, snap);
    EXPECT_EQ(Labels(), c.texts);
    ASSERT_EQ(view.pnts.size(), 1u);
    // One ray drawn: its cross of size 8 and its axis.
    ASSERT_EQ(view.marks.size(), 1u);
    EXPECT_EQ(view.marks[0].pixels, 8);
    EXPECT_FALSE(view.lines.empty());
  }
}

TEST_F(SnapMarkersTest, RulerDivisionsAndMeasuredPiece) {
  Chain({V3(0, 0, 0), V3(1, 0, 0)});
  SnapRes& r = snap.snapRes;
  // Rebuilds the result as a ruler snap a quarter along the segment. IsGeomRulerSnap is asserted
  // before drawing, so a setup that no longer counts as a ruler snap fails there and not in the
  // marker counts.
  const auto best = [&] {
    r.Reset();
    r.snapPnts.items = MoveItemToCont(r.snapPnts.items, r.snapPnts.count, r.snapPnts.capacity,
                                      new SnapPnt(V3(0.25, 0, 0), 0), 4);
    r.best.value = 0;
    r.snapPnts.items[0]->flags |= SnapPnt::kRuler;
    r.SetGeomSnapCur(Index(0), 0, 0, -1, 0.25);
  };
  struct Case {
    const char* name;
    int mode, n;
    V3 base;
    size_t pnts;
    bool piece;
  } cases[] = {
      {"division 0: no ruler points", 1, 0, V3(), 1, false},
      {"division 4: five ruler points", 1, 4, V3(), 6, false},
      {"value, base at the start: the first piece", 0, 0, V3(0, 0, 0), 1, true},
      {"value, base at the end: the second piece", 0, 0, V3(1, 0, 0), 1, true},
      {"value, base elsewhere: no piece", 0, 0, V3(0.5, 0.5, 0), 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.Clear();
    opt.SnapRulerMode = c.mode;
    opt.SnapRulerRel = c.n;
    // The base is set before best() resets the result, so the cases rely on Reset leaving it
    // alone.
    r.rulerBase = c.base;
    best();
    ASSERT_TRUE(r.IsGeomRulerSnap());
    r.Draw(view, snap);
    EXPECT_EQ(view.pnts.size(), c.pnts);
    EXPECT_EQ(!view.lines.empty(), c.piece);
    if (c.piece) {
      // The piece from the base to the point is 0.25 or 0.75 long; its
      // length is written at its middle.
      double lo = 1e9, hi = -1e9;
      for (const auto& l : view.lines) {
        lo = std::fmin(lo, std::fmin(l.a.x, l.b.x));
        hi = std::fmax(hi, std::fmax(l.a.x, l.b.x));
      }
      EXPECT_NEAR(hi - lo, c.base.x == 0 ? 0.25 : 0.75, 1e-6);
    }
  }
}

}  // namespace
