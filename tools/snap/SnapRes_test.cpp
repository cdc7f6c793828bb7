#include "tools/snap/SnapRes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "options/OptLeg.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/snap/Constr.h"
#include "tools/snap/PntPick.h"
#include "tools/snap/Ucs.h"

namespace {

using V3 = Vec3<double>;
constexpr double kUnset = GeomPick<double>::kUnsetT;

SNAP_OPTIONS DefaultSnapOptions() {
  OptLeg leg;
  return leg.Snap;
}

// A snap result over default settings (radius 10) and an event in a
// viewport of pixel size 0.01, so the reach is 0.1.
class SnapResTest : public ::testing::Test {
 protected:
  SnapResTest() : res(opt) {
    vp.pixSize = 0.01;
    ev.vpt = &vp;
  }

  // An orthographic view along axis with the cursor at `at`.
  void Ortho(e_PAxis axis, const V3& at) {
    vp.pAxis = axis;
    ev.ray = BRay<double>(at, V3(0, 0, -1));
  }
  // A free view: camera at (0, 0, 10) looking down -z, cursor ray from
  // (0, 0, 9) along the view.
  void Free() {
    vp.pAxis = PAXIS_FREE;
    vp.camRay = BRay<double>(V3(0, 0, 10), V3(0, 0, -1));
    vp.frame.K = V3(0, 0, -1);
    ev.ray = BRay<double>(V3(0, 0, 9), V3(0, 0, -1));
  }
  // A work plane z = 0 linked and in use.
  void UsePlane() {
    plane.valid = true;
    plane.csys.origin = V3(0, 0, 0);
    plane.csys.K = V3(0, 0, 1);
    SSlave<Ucs> link;
    link = &plane;
    res.InitializeWorkplane(ev, link, true, nullptr);
  }

  SNAP_OPTIONS opt = DefaultSnapOptions();
  SnapRes res;
  RecordingViewport vp;
  PlainEvent ev;
  Ucs plane;
};

TEST_F(SnapResTest, OrthographicReachIsAnOpenCircleInTheViewPlane) {
  struct Case {
    const char* name;
    e_PAxis axis;
    V3 p;
    e_SnapStore store;
    int index;  // 0: stored
  } cases[] = {
      {"exactly on the circle", PAXIS_PZ, {0.1, 0, 0}, SnapKeep, -1},
      {"just inside", PAXIS_PZ, {0.0999, 0, 0}, SnapKeep, 0},
      {"just inside, test only", PAXIS_PZ, {0.0999, 0, 0}, SnapTest, -2},
      {"the depth plays no part", PAXIS_PZ, {0.05, 0.05, -300}, SnapKeep, 0},
      {"side view: x is the depth", PAXIS_PX, {500, 0.05, 0.05}, SnapKeep, 0},
      {"side view: off in z", PAXIS_PX, {0, 0, 0.1}, SnapKeep, -1},
      {"occluders do nothing here", PAXIS_PZ, {0, 0, 0}, SnapOcclude, -1},
      {"not a number", PAXIS_PZ, {NAN, 0, 0}, SnapKeep, -1},
      {"an infinite depth is not stored", PAXIS_PZ, {0, 0, INFINITY}, SnapKeep, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    res.Reset();
    Ortho(c.axis, V3(0, 0, 0));
    EXPECT_EQ(res.AddSnapPoint(ev, c.p, c.store).value, c.index);
    EXPECT_EQ(res.snapPnts.count, c.index == 0 ? 1 : 0);
    EXPECT_EQ(res.best.value, c.index == 0 ? 0 : -1);
  }
}

TEST_F(SnapResTest, OrthographicDistanceRanksAndTiesGoToTheNewer) {
  Ortho(PAXIS_PZ, V3(1, 2, 3));
  DynamicArray<int> rays;
  rays.Add(4, 1);
  // Two points at one view distance (0.0625 exactly, on either axis).
  EXPECT_EQ(res.AddSnapPoint(ev, V3(1.0625, 2, 0), SnapKeep, &rays).value, 0);
  EXPECT_EQ(res.AddSnapPoint(ev, V3(1, 2.0625, 9), SnapKeep).value, 1);
  ASSERT_EQ(res.snapPnts.items[0]->dist, res.snapPnts.items[1]->dist);
  EXPECT_EQ(res.best.value, 1);
  EXPECT_EQ(res.AddSnapPoint(ev, V3(1.08, 2, 0), SnapKeep).value, 2);
  EXPECT_EQ(res.best.value, 1);
  EXPECT_EQ(res.AddSnapPoint(ev, V3(1.01, 2, 0), SnapKeep).value, 3);
  EXPECT_EQ(res.best.value, 3);
  const SnapPnt& first = *res.snapPnts.items[0];
  EXPECT_EQ(first.dist, 0.0625 * 0.0625);
  EXPECT_EQ(first.pos, V3(1.0625, 2, 0));  // no work plane: the point as given
  ASSERT_EQ(first.rays.count, 1);
  EXPECT_EQ(first.rays[0], 4);
  EXPECT_EQ(first.flags, 0u);
  EXPECT_EQ(first.pick.Obj(), nullptr);
}

TEST_F(SnapResTest, FreeViewRanksByCameraDistanceAndTiesKeepTheOlder) {
  Free();
  // Two points at one camera distance, 221/32 exactly (21-220-221), the
  // second off the axis but within reach of the cursor (21/220 of a unit
  // where its line of sight crosses the cursor's plane).
  EXPECT_EQ(res.AddSnapPoint(ev, V3(0, 0, 10 - 221.0 / 32), SnapKeep).value, 0);
  EXPECT_EQ(res.AddSnapPoint(ev, V3(21.0 / 32, 0, 10 - 220.0 / 32), SnapKeep).value, 1);
  ASSERT_EQ(res.snapPnts.items[0]->dist, res.snapPnts.items[1]->dist);
  EXPECT_EQ(res.best.value, 0);
  EXPECT_EQ(res.snapPnts.items[0]->dist, 221.0 * 221 / 1024);
  // Nearer the camera wins.
  EXPECT_EQ(res.AddSnapPoint(ev, V3(0, 0, 5), SnapKeep).value, 2);
  EXPECT_EQ(res.best.value, 2);
  // Reach is measured where the line of sight crosses the cursor's plane, 1
  // below the camera: 0.05 off at 9 below it is 0.05/9 off there, within
  // reach; 1 off is 1/9, beyond it.
  EXPECT_EQ(res.AddSnapPoint(ev, V3(0.05, 0, 1), SnapTest).value, -2);
  EXPECT_EQ(res.AddSnapPoint(ev, V3(1, 0, 1), SnapTest).value, -1);
  EXPECT_EQ(res.AddSnapPoint(ev, V3(NAN, 0, 1), SnapKeep).value, -1);
}

TEST_F(SnapResTest, FreeViewWithoutViewportMeasuresFromTheEyeRay) {
  // The decision for an event without a viewport: the camera is the eye
  // ray's origin, the view its direction, the pixel the event's own.
  ev.vpt = static_cast<const Viewport*>(nullptr);
  ev.ray = BRay<double>(V3(0, 0, 9), V3(0, 0, -1));
  const double reach = ev.PixSize() * 10;
  EXPECT_EQ(res.AddSnapPoint(ev, V3(0.9 * reach, 0, -50), SnapKeep).value, 0);
  EXPECT_EQ(res.AddSnapPoint(ev, V3(1.1 * reach, 0, 0), SnapKeep).value, -1);
  EXPECT_DOUBLE_EQ(res.snapPnts.items[0]->dist, std::pow(0.9 * reach, 2) + 59 * 59);
}

TEST_F(SnapResTest, OccluderHidesOnlyPointsBeyondItInFreeViews) {
  Free();
  for (double z : {0.0, -5.0, -20.0}) ASSERT_GE(res.AddSnapPoint(ev, V3(0, 0, z), SnapKeep).value, 0);
  // The occluder at camera distance 11: marks distances beyond 121 + reach.
  EXPECT_EQ(res.AddSnapPoint(ev, V3(0, 0, -1), SnapOcclude).value, -2);
  ASSERT_EQ(res.snapPnts.count, 3);
  EXPECT_EQ(res.snapPnts.items[0]->flags, 0u);
  EXPECT_EQ(res.snapPnts.items[1]->flags, SnapPnt::kHidden);
  EXPECT_EQ(res.snapPnts.items[2]->flags, SnapPnt::kHidden);
  // Out of reach it hides nothing.
  res.snapPnts.items[1]->flags = 0;
  EXPECT_EQ(res.AddSnapPoint(ev, V3(3, 0, -1), SnapOcclude).value, -1);
  EXPECT_EQ(res.snapPnts.items[1]->flags, 0u);
}

TEST_F(SnapResTest, WorkPlaneInUse) {
  // Orthographic: stored at the event's depth.
  Ortho(PAXIS_PZ, V3(1, 2, 3));
  UsePlane();
  EXPECT_TRUE(res.IsUcsInUse());
  ASSERT_EQ(res.AddSnapPoint(ev, V3(1.05, 2, 40), SnapKeep).value, 0);
  EXPECT_EQ(res.snapPnts.items[0]->pos, V3(1.05, 2, 3));

  // Free view: within a hundredth of a pixel of the plane (1e-4 here).
  res.Reset();
  Free();
  UsePlane();
  EXPECT_EQ(res.AddSnapPoint(ev, V3(0, 0, 0.0002), SnapKeep).value, -1);   // 0.02 pixel
  EXPECT_EQ(res.AddSnapPoint(ev, V3(0, 0, -0.0002), SnapKeep).value, -1);
  EXPECT_EQ(res.AddSnapPoint(ev, V3(0, 0, 0.00005), SnapKeep).value, 0);  // 0.005 pixel

  // In use asked for without a plane: nothing restricts the points.
  res.Reset();
  SSlave<Ucs> none;
  res.InitializeWorkplane(ev, none, true, nullptr);
  EXPECT_FALSE(res.IsUcsInUse());
  EXPECT_EQ(res.AddSnapPoint(ev, V3(0, 0, 0.0002), SnapKeep).value, 0);
}

// A constraint with a pivot whose ray records what it was asked with.
class PivotRay : public Constr {
 public:
  const BRay<double>* CalcRay(const BRay<double>& eye, bool ctrl, const CSys<double>* cs) const override {
    static BRay<double> out;
    askedCtrl = ctrl;
    askedCs = cs;
    out = BRay<double>(eye.origin + V3(1, 0, 0), V3(0, 1, 0));
    return &out;
  }
  bool IsPivot() const override { return true; }
  const Vec3<double>* Pivot() const override { return &pivot; }
  V3 pivot{7, 8, 9};
  mutable bool askedCtrl = false;
  mutable const CSys<double>* askedCs = nullptr;
};

TEST_F(SnapResTest, InitializeWorkplaneCopiesPivotAndRayAndResetForgetsThem) {
  Ortho(PAXIS_PZ, V3(1, 2, 3));
  ev.flags = BEvent::kFlagConstrain;
  plane.valid = true;
  SSlave<Ucs> link;
  link = &plane;
  PivotRay c;
  res.InitializeWorkplane(ev, link, false, &c);
  EXPECT_FALSE(res.IsUcsInUse());
  EXPECT_EQ(res.ucs.Obj(), &plane);
  EXPECT_EQ(res.constr, &c);
  EXPECT_TRUE(c.askedCtrl);
  EXPECT_EQ(c.askedCs, &plane.csys);
  ASSERT_NE(res.pivot.Obj(), nullptr);
  EXPECT_EQ(*res.pivot, V3(7, 8, 9));
  ASSERT_NE(res.constrRay.Obj(), nullptr);
  EXPECT_EQ(res.constrRay->origin, V3(2, 2, 3));
  c.pivot = V3(0, 0, 0);  // a copy, not the constraint's buffer
  EXPECT_EQ(*res.pivot, V3(7, 8, 9));

  res.AddSnapPoint(ev, V3(1, 2, 3), SnapKeep);
  res.SetSnapComment("end");
  res.Reset();
  EXPECT_EQ(res.ucs.Obj(), nullptr);
  EXPECT_EQ(res.constr, nullptr);
  EXPECT_EQ(res.pivot.Obj(), nullptr);
  EXPECT_EQ(res.constrRay.Obj(), nullptr);
  EXPECT_EQ(res.snapPnts.count, 0);
  EXPECT_EQ(res.best.value, -1);
  EXPECT_STREQ(res.comment, "");
}

TEST_F(SnapResTest, PickAttachers) {
  Ortho(PAXIS_PZ, V3(0, 0, 0));
  const Index i = res.AddSnapPoint(ev, V3(0, 0, 0), SnapKeep);
  ASSERT_EQ(i.value, 0);
  struct Case {
    const char* name;
    std::function<bool(const Index&)> attach;
    std::function<void(const GeomPick<double>&)> check;
  } cases[] = {
      {"point", [&](const Index& k) { return res.SetGeomSnapPnt(k, 5); },
       [](const GeomPick<double>& g) {
         EXPECT_TRUE(g.IsPntPick());
         EXPECT_EQ(g.ItemI(), 5);
         EXPECT_EQ(g.EdgI(), -1);
         EXPECT_EQ(g.EdgT(), kUnset);
       }},
      {"curve", [&](const Index& k) { return res.SetGeomSnapCur(k, 1, 2, -1, 0.25); },
       [](const GeomPick<double>& g) {
         EXPECT_TRUE(g.IsCurSegT());
         EXPECT_EQ(g.ItemI(), 1);
         EXPECT_EQ(g.EdgI(), 2);
         EXPECT_FALSE(g.IsCurSegPntI());
       }},
      {"polygon corner", [&](const Index& k) { return res.SetGeomSnapPol(k, 3, 2, kUnset); },
       [](const GeomPick<double>& g) {
         const auto& p = dynamic_cast<const PolPick<double>&>(g);
         EXPECT_EQ(p.item, 3);
         EXPECT_EQ(p.ih, 0);
         EXPECT_EQ(p.edg, 2);
         EXPECT_EQ(p.edgPnt, 0);
         EXPECT_FALSE(p.IsPolEdgT());
         EXPECT_EQ(p.foot.x, kUnset);
       }},
      {"polygon edge", [&](const Index& k) { return res.SetGeomSnapPol(k, 3, 2, 0.5); },
       [](const GeomPick<double>& g) {
         const auto& p = dynamic_cast<const PolPick<double>&>(g);
         EXPECT_EQ(p.edgPnt, -1);
         EXPECT_TRUE(p.IsPolEdgT());
         EXPECT_EQ(p.edgT, 0.5);
       }},
      {"polygon face", [&](const Index& k) { return res.SetGeomSnapPol(k, 3, V3(1, 2, 3)); },
       [](const GeomPick<double>& g) {
         const auto& p = dynamic_cast<const PolPick<double>&>(g);
         EXPECT_EQ(p.ih, -1);
         EXPECT_EQ(p.edg, -1);
         EXPECT_EQ(p.foot, V3(1, 2, 3));
         EXPECT_FALSE(p.IsPolObjPick());
       }},
      {"object edge", [&](const Index& k) { return res.SetGeomSnapObj(k, 4, 1, 0.75, 9); },
       [](const GeomPick<double>& g) {
         const auto& p = dynamic_cast<const PolObjPick<double>&>(g);
         EXPECT_TRUE(p.IsPolObjPick());
         EXPECT_TRUE(p.IsPolPick());
         EXPECT_EQ(p.edgPnt, -1);
         EXPECT_EQ(p.edgT, 0.75);
         EXPECT_EQ(p.obj, 9);
       }},
      {"object face", [&](const Index& k) { return res.SetGeomSnapObj(k, 4, V3(0, 1, 0), 9); },
       [](const GeomPick<double>& g) {
         const auto& p = dynamic_cast<const PolObjPick<double>&>(g);
         EXPECT_EQ(p.foot, V3(0, 1, 0));
         EXPECT_EQ(p.edg, -1);
         EXPECT_EQ(p.obj, 9);
       }},
      {"surface foot", [&](const Index& k) { return res.SetGeomSnapSurf(k, 2, V3(4, 5, 6)); },
       [](const GeomPick<double>& g) {
         EXPECT_TRUE(g.IsFSurfPick());
         EXPECT_TRUE(g.IsSurfFoot());
         EXPECT_FALSE(g.IsSurfIh());
       }},
      {"surface point", [&](const Index& k) { return res.SetGeomSnapSurf(k, 2, Vec2<double>(0.25, 0.5)); },
       [](const GeomPick<double>& g) {
         const auto& p = dynamic_cast<const GSurPick<double>&>(g);
         EXPECT_EQ(p.u, 0.25);
         EXPECT_EQ(p.v, 0.5);
         EXPECT_FALSE(p.IsSurfCP());
         EXPECT_FALSE(p.IsSurfIsoU());
       }},
      {"surface edge at t", [&](const Index& k) { return res.SetGeomSnapSurf(k, 2, 1, 3, 0.5); },
       [](const GeomPick<double>& g) {
         EXPECT_TRUE(g.IsSurfEdgT());
         EXPECT_FALSE(g.IsSurfEdgPntI());
         EXPECT_EQ(g.Ih(), 1);
       }},
      {"surface edge point", [&](const Index& k) { return res.SetGeomSnapSurf(k, 2, 1, 3, 1); },
       [](const GeomPick<double>& g) {
         EXPECT_TRUE(g.IsSurfEdgPntI());
         EXPECT_FALSE(g.IsSurfEdgT());
         EXPECT_EQ(g.EdgPntI(), 1);
       }},
      {"u iso line", [&](const Index& k) { return res.SetGeomSnapSurfIsoU(k, 2, 4, 0.1, 0.2); },
       [](const GeomPick<double>& g) {
         const auto& p = dynamic_cast<const GSurPick<double>&>(g);
         EXPECT_EQ(p.isoU, 4);
         EXPECT_EQ(p.isoV, -1);
         EXPECT_TRUE(p.IsSurfFoot());
       }},
      {"v iso line", [&](const Index& k) { return res.SetGeomSnapSurfIsoV(k, 2, 4, 0.1, 0.2); },
       [](const GeomPick<double>& g) {
         const auto& p = dynamic_cast<const GSurPick<double>&>(g);
         EXPECT_EQ(p.isoU, -1);
         EXPECT_EQ(p.isoV, 4);
       }},
      {"control point", [&](const Index& k) { return res.SetGeomSnapSurfCP(k, 2, 1, 3); },
       [](const GeomPick<double>& g) {
         const auto& p = dynamic_cast<const GSurPick<double>&>(g);
         EXPECT_TRUE(p.IsSurfCP());
         EXPECT_EQ(p.cpV, 3);
         EXPECT_FALSE(p.IsSurfFoot());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each replaces the pick the point had.
    ASSERT_TRUE(c.attach(i));
    ASSERT_NE(res.snapPnts.items[0]->pick.Obj(), nullptr);
    c.check(*res.snapPnts.items[0]->pick);
    // A negative index or one beyond the list changes nothing.
    const GeomPick<double>* before = res.snapPnts.items[0]->pick.Obj();
    EXPECT_FALSE(c.attach(Index(-1)));
    EXPECT_FALSE(c.attach(Index(-2)));
    EXPECT_FALSE(c.attach(Index(1)));
    EXPECT_EQ(res.snapPnts.items[0]->pick.Obj(), before);
  }
}

TEST_F(SnapResTest, BestPointQuestions) {
  // Nothing to ask about: every answer false.
  EXPECT_FALSE(res.IsCurSnap() || res.IsPolSnap() || res.IsSurfSnap() || res.IsCurSegSnap() ||
               res.IsPolEdgSnap() || res.IsSurfEdgSnap() || res.IsGeomRulerSnap() || res.IsCurSegSnap(Index(0)));
  Ortho(PAXIS_PZ, V3(0, 0, 0));
  const Index far = res.AddSnapPoint(ev, V3(0.05, 0, 0), SnapKeep);
  const Index nearer = res.AddSnapPoint(ev, V3(0.01, 0, 0), SnapKeep);
  ASSERT_EQ(res.best.value, nearer.value);
  // A best point without a pick answers false.
  EXPECT_FALSE(res.IsPolSnap());
  res.snapPnts.items[nearer.value]->flags = SnapPnt::kRuler;
  EXPECT_FALSE(res.IsGeomRulerSnap());

  res.SetGeomSnapPol(nearer, 1, 0, 0.5);
  res.SetGeomSnapCur(far, 0, 1, -1, 0.5);
  EXPECT_TRUE(res.IsPolSnap());
  EXPECT_TRUE(res.IsPolEdgSnap());
  EXPECT_FALSE(res.IsCurSnap());
  EXPECT_TRUE(res.IsGeomRulerSnap());
  // By index: the point at the index, not the best one.
  EXPECT_TRUE(res.IsCurSegSnap(far));
  EXPECT_FALSE(res.IsPolEdgSnap(far));
  EXPECT_TRUE(res.IsPolEdgSnap(nearer));
  EXPECT_FALSE(res.IsCurSegSnap(Index(-1)));
  EXPECT_FALSE(res.IsCurSegSnap(Index(2)));
  // A corner is no edge snap; a grid surface pick is a surface snap.
  res.SetGeomSnapPol(nearer, 1, 0, kUnset);
  EXPECT_TRUE(res.IsPolEdgSnap());  // polygon, patch and edge are all set
  res.SetGeomSnapSurf(nearer, 0, Vec2<double>(0.5, 0.5));
  EXPECT_TRUE(res.IsSurfSnap());
  EXPECT_FALSE(res.IsSurfEdgSnap());
  res.SetGeomSnapSurf(nearer, 0, 0, 2, 0.5);
  EXPECT_TRUE(res.IsSurfEdgSnap());
  EXPECT_TRUE(res.IsSurfEdgSnap(nearer));
  EXPECT_FALSE(res.IsSurfEdgSnap(far));
}

// A snap point at x with a pick made by make (none when null).
SnapPnt Pnt(double x, GeomPick<double>* pick = nullptr, std::uint32_t flags = 0) {
  SnapPnt p(V3(x, 0, 0), 0);
  p.pick = pick;
  p.flags = flags;
  return p;
}

TEST_F(SnapResTest, ProjectionMemoryKeepsDistinctPointsUpToMax) {
  opt.SnapProjCount = 3;
  EXPECT_TRUE(res.AddUniqueProjPnt(Pnt(1, new PntPick<double>(0)), false));
  // Equal: same position, picks of one kind (the item does not matter), or
  // a point without pick.
  EXPECT_FALSE(res.AddUniqueProjPnt(Pnt(1, new PntPick<double>(7)), false));
  EXPECT_FALSE(res.AddUniqueProjPnt(Pnt(1), false));
  // Another pick kind at the same place is another point.
  EXPECT_TRUE(res.AddUniqueProjPnt(Pnt(1, new CurPick<double>(0, 0, 0, 0)), false));
  EXPECT_TRUE(res.AddUniqueProjPnt(Pnt(2), true));
  EXPECT_EQ(res.rulerBase, V3(2, 0, 0));
  EXPECT_EQ(res.projPnts.count, 3);
  EXPECT_TRUE(res.AddUniqueProjPnt(Pnt(3), false));
  ASSERT_EQ(res.projPnts.count, 3);
  EXPECT_TRUE(res.projPnts.items[0]->pick->IsCurPick());  // the first went
  EXPECT_EQ(res.projPnts.items[2]->pos, V3(3, 0, 0));
  EXPECT_EQ(res.rulerBase, V3(2, 0, 0));
  // The copy owns its own pick.
  SnapPnt src = Pnt(4, new PntPick<double>(1));
  res.AddUniqueProjPnt(src, false);
  EXPECT_NE(res.projPnts.items[2]->pick.Obj(), src.pick.Obj());

  // A Max of 0 is raised to 1 in the options.
  opt.SnapProjCount = 0;
  EXPECT_TRUE(res.AddUniqueProjPnt(Pnt(5), false));
  EXPECT_EQ(opt.SnapProjCount, 1);
  ASSERT_EQ(res.projPnts.count, 1);
  EXPECT_EQ(res.projPnts.items[0]->pos, V3(5, 0, 0));
}

TEST_F(SnapResTest, StoreBestSnapAsProjPnt) {
  opt.SnapOnLeg = 1;
  opt.SnapProj = 1;
  opt.SnapRuler = 1;
  opt.SnapProjCount = 5;
  Ortho(PAXIS_PZ, V3(0, 0, 0));
  // No best point: nothing.
  res.StoreBestSnapAsProjPnt();
  EXPECT_EQ(res.projPnts.count, 0);
  // A construction point without pick or the projection flag is not kept.
  const Index a = res.AddSnapPoint(ev, V3(0.01, 0, 0), SnapKeep);
  res.StoreBestSnapAsProjPnt();
  EXPECT_EQ(res.projPnts.count, 0);
  // With the flag it is, and it becomes the ruler base.
  res.snapPnts.items[a.value]->flags = SnapPnt::kProjAny;
  res.StoreBestSnapAsProjPnt();
  EXPECT_EQ(res.projPnts.count, 1);
  EXPECT_EQ(res.rulerBase, V3(0.01, 0, 0));
  // A pick makes a point memorable; a point moved by the ruler does not move
  // the ruler base.
  const Index b = res.AddSnapPoint(ev, V3(0.005, 0, 0), SnapKeep);
  res.SetGeomSnapPnt(b, 3);
  res.snapPnts.items[b.value]->flags = SnapPnt::kRuler;
  res.StoreBestSnapAsProjPnt();
  EXPECT_EQ(res.projPnts.count, 2);
  EXPECT_EQ(res.rulerBase, V3(0.01, 0, 0));

  // Reset keeps the memory and the ruler base.
  res.Reset();
  EXPECT_EQ(res.projPnts.count, 2);
  EXPECT_EQ(res.rulerBase, V3(0.01, 0, 0));

  // Projection snapping off, or snapping off: the memory is emptied.
  for (int* sw : {&opt.SnapProj, &opt.SnapOnLeg}) {
    res.AddUniqueProjPnt(Pnt(9), false);
    ASSERT_GT(res.projPnts.count, 0);
    *sw = 0;
    res.StoreBestSnapAsProjPnt();
    EXPECT_EQ(res.projPnts.count, 0);
    *sw = 1;
  }
}

TEST_F(SnapResTest, CommentIsCutToSevenCharacters) {
  struct Case {
    const char* in;
    const char* kept;
  } cases[] = {{"perpendicular", "perpend"}, {"int", "int"}, {"1234567", "1234567"}, {"", ""}, {nullptr, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    res.SetSnapComment("xxxxxxx");
    res.SetSnapComment(c.in);
    EXPECT_STREQ(res.comment, c.kept);
  }
}

TEST(PickFamily, PolObjPickCopiesAndComparesAsItsOwnKind) {
  PolObjPick<double> a(4, 0, 2, -1, 0.5, 7);
  PolPick<double> plain(4, 0, 2, -1, 0.5);
  EXPECT_TRUE(a.IsEqualType(PolObjPick<double>()));
  EXPECT_FALSE(a.IsEqualType(plain));
  EXPECT_TRUE(plain.IsEqualType(a));  // an object pick is also a polygon pick
  PolObjPick<double> b;
  b.Copy(a);
  EXPECT_EQ(b.item, 4);
  EXPECT_EQ(b.edgT, 0.5);
  EXPECT_EQ(b.obj, 7);
  b.Copy(plain);
  EXPECT_EQ(b.obj, -1);
  SObject<GeomPick<double>> c;
  c = a.Clone();
  ASSERT_TRUE(c->IsPolObjPick());
  EXPECT_EQ(static_cast<const PolObjPick<double>&>(*c).obj, 7);

  PntPick<double> p(3);
  EXPECT_FALSE(p.IsEdgI() || p.IsEdgT() || p.IsEqualItemEdg(p));
  EXPECT_EQ(p.Ih(), -1);
  EXPECT_EQ(p.EdgPntI(), -1);
  EXPECT_EQ(p.EdgT(), kUnset);
  EXPECT_TRUE(p.IsEqualItem(PntPick<double>(3)));
  EXPECT_FALSE(p.IsEqualItem(PntPick<double>(4)));
  EXPECT_FALSE(p.IsEqualItem(CurPick<double>(3, -1, -1, kUnset)));
}

}  // namespace
