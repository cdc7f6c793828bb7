#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WrapPick.h"
#include "tools/snap/SnapScene_testutil.h"
#include "tools/snap/Ucs.h"

namespace {

using V3 = Vec3<double>;

void ExpectNear(const V3& a, const V3& b) { EXPECT_LT((a - b).Len(), 1e-9) << a.x << " " << a.y << " " << a.z; }

std::string Kind(const GeomPick<double>& p) {
  if (p.IsCurPick()) return p.EdgPntI() >= 0 ? "cur point" : "cur seg";
  if (p.IsPolPick()) return !p.IsPolEdgI() ? "pol face" : p.IsPolEdgPntI() ? "pol corner" : "pol edge";
  if (p.IsGSurfPick()) return "surf cp";
  if (p.IsESurfPick()) return p.EdgPntI() >= 0 ? "surf edge point" : "surf edge";
  return "other";
}

class SnapPickTest : public ::testing::Test, public SnapScene {
 protected:
  std::vector<std::string> Kinds(const Container<GeomPick<double>>& out) const {
    std::vector<std::string> k;
    for (int i = 0; i < out.count; ++i) k.push_back(Kind(*out.items[i]) + " " + std::to_string(out.items[i]->ItemI()));
    return k;
  }
};

// ------------------------------------------------------------ PickGeom

// A curve, a polygon and a flat surface all start at the origin; the
// cursor lies near it in a top view. Each mask bit brings its own parts.
TEST_F(SnapPickTest, TheMaskSelectsThePartsInOrthographicViews) {
  Chain({V3(0, 0, 0), V3(1, 0, 0)});
  Polygon({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  FlatSurf({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  Ortho(PAXIS_PZ, V3(0.02, 0.01, 0));
  struct Case {
    int mask;
    std::vector<std::string> kinds;
  } cases[] = {
      {0x0, {}},
      {0x10, {"cur seg 0"}},
      {0x8, {"cur seg 0"}},
      {0x40, {"cur point 0"}},
      {0x8000, {"pol corner 0"}},
      {0x4000, {"pol edge 0", "pol edge 0"}},
      {0x1000, {"pol edge 0", "pol edge 0"}},  // faces are not seen here: the edges
      {0x800, {"surf edge point 0", "surf edge point 0"}},
      {0x400, {"surf edge 0", "surf edge 0"}},
      {0x80, {"surf edge 0", "surf edge 0"}},
      {0x200, {}},  // a flat surface has no iso lines
      {0x8040, {"cur point 0", "pol corner 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    Container<GeomPick<double>> out;
    EXPECT_EQ(snap.PickGeom(out, c.mask, ev), !c.kinds.empty());
    EXPECT_EQ(Kinds(out), c.kinds);
    EXPECT_STREQ(snap.snapRes.comment, "");
  }
  // The picks are copies the caller owns, appended after what out held.
  Container<GeomPick<double>> out;
  snap.PickGeom(out, 0x10, ev);
  snap.PickGeom(out, 0x10, ev);
  ASSERT_EQ(out.count, 2);
  EXPECT_NE(out.items[1], snap.snapRes.BestPnt()->pick.Obj());
}

TEST_F(SnapPickTest, OrthographicFacePicksFindNothingInsideAFace) {
  Polygon({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  FlatSurf({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  Ortho(PAXIS_PZ, V3(0.5, 0.5, 0));
  EXPECT_FALSE(snap.PickPolygon(ev));
  EXPECT_FALSE(snap.PickSurf(ev));
  Container<GeomPick<double>> out;
  EXPECT_FALSE(snap.PickGeom(out, 0x1000, ev));
  EXPECT_EQ(out.count, 0);
  // Near an edge the face picks still find nothing, the face mask does.
  Ortho(PAXIS_PZ, V3(0.5, 0.03, 0));
  EXPECT_FALSE(snap.PickPolygon(ev));
  EXPECT_FALSE(snap.PickSurf(ev));
  EXPECT_TRUE(snap.PickGeom(out, 0x1000, ev));
  EXPECT_EQ(Kinds(out), std::vector<std::string>{"pol edge 0"});
  // The same picks in a free view find the faces.
  Free(V3(0.5, 0.5, 0));
  EXPECT_TRUE(snap.PickPolygon(ev));
  EXPECT_TRUE(snap.PickSurf(ev));
  Chain({V3(0.4, 0.5, 0.5), V3(0.6, 0.5, 0.5)});
  EXPECT_TRUE(snap.PickCurve(ev));
  EXPECT_TRUE(snap.snapRes.IsCurSegSnap());
}

TEST_F(SnapPickTest, FacesInFrontHideWhatTheMaskAskedFor) {
  // A curve under the cursor at z = 0, seen from above (camera at z = 10).
  Chain({V3(-1, 0, 0), V3(1, 0, 0)});
  struct Case {
    const char* name;
    double faceZ;  // NAN: no face
    int mask;
    int picks;
  } cases[] = {
      {"no face", NAN, 0x48, 1},
      {"a polygon face in front", 1, 0x48, 0},
      {"a polygon face behind", -1, 0x48, 1},
      {"in front, the face asked for too: only the face", 1, 0x1048, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    snap.polys->pols.Reset();
    if (!std::isnan(c.faceZ))
      Polygon({V3(-2, -2, c.faceZ), V3(2, -2, c.faceZ), V3(2, 2, c.faceZ), V3(-2, 2, c.faceZ)});
    Free(V3(0.3, 0, 0));
    Container<GeomPick<double>> out;
    EXPECT_TRUE(snap.PickGeom(out, c.mask, ev));
    EXPECT_EQ(out.count, c.picks);
    if (c.picks == 1) {
      EXPECT_EQ(out.items[0]->IsPolPick(), (c.mask & 0x1000) != 0);
    }
  }
}

// For random segments and events in the six principal views, PickGeom with
// the segment bit picks every segment that comes within reach of the cursor
// in the view plane, and none beyond it.
TEST_F(SnapPickTest, SegmentPicksMatchTheReachInOrthographicViews) {
  std::mt19937 rng(83);
  std::uniform_real_distribution<double> u(-1, 1);
  auto viewDist = [](const V3& p, const V3& a, const V3& b, int x, int y) {
    const double dx = b[x] - a[x], dy = b[y] - a[y], l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p[x] - a[x]) * dx + (p[y] - a[y]) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p[x] - (a[x] + t * dx), p[y] - (a[y] + t * dy));
  };
  const double r = 0.1;
  int near = 0;
  for (int round = 0; round < 30; ++round) {
    snap.curs.curs.Reset();
    for (int c = 0; c < 12; ++c) {
      const V3 p(u(rng), u(rng), u(rng));
      const int k = snap.curs.AddLine(p, p + V3(u(rng), u(rng), u(rng)) * 0.5, -1, 4);
      const V3 q = snap.curs.curs.items[k]->segs.items[0]->PC(1).CalcCp();
      snap.curs.AddLineSeg(k, q, q + V3(u(rng), u(rng), u(rng)) * 0.5, 4);
    }
    snap.GeomChanged();  // edited in place: the kept index is rebuilt
    for (int e = 0; e < 20; ++e) {
      const auto axis = static_cast<e_PAxis>(rng() % 6);
      V3 at(u(rng), u(rng), u(rng));
      at[axis % 3] = 50 * u(rng);
      Ortho(axis, at);
      Container<GeomPick<double>> out;
      snap.PickGeom(out, 0x10, ev);
      std::set<std::pair<int, int>> picked;
      for (int i = 0; i < out.count; ++i) {
        ASSERT_TRUE(out.items[i]->IsCurSegT());
        EXPECT_TRUE(picked.insert({out.items[i]->ItemI(), out.items[i]->EdgI()}).second) << "picked twice";
      }
      const int x = xpaxis[axis], y = ypaxis[axis];
      for (int c = 0; c < snap.curs.curs.count; ++c) {
        for (int s = 0; s < 2; ++s) {
          const BaseSegment<double>& seg = *snap.curs.curs.items[c]->segs.items[s];
          const double d = viewDist(at, seg.PC(0).CalcCp(), seg.PC(1).CalcCp(), x, y);
          const bool has = picked.count({c, s}) > 0;
          if (d < 0.999 * r) {
            ++near;
            EXPECT_TRUE(has) << "curve " << c << " segment " << s << " at " << d;
          }
          if (d > 1.001 * r) {
            EXPECT_FALSE(has) << "curve " << c << " segment " << s << " at " << d;
          }
        }
      }
    }
  }
  EXPECT_GT(near, 30);
}

// ------------------------------------------------------------- PickUcs

// A free view whose camera sits at eye looking at `at`, with the given up
// direction on the screen.
void LookAt(SnapScene& s, const V3& eye, const V3& at, const V3& up) {
  s.vp.pAxis = PAXIS_FREE;
  const V3 k = (at - eye).Unit();
  s.vp.camRay = BRay<double>(eye, k);
  s.vp.frame.K = k;
  s.vp.frame.J = up.Unit();
  // The screen's right: view direction x up.
  s.vp.frame.I = V3(k.y * up.z - k.z * up.y, k.z * up.x - k.x * up.z, k.x * up.y - k.y * up.x).Unit();
  s.ev.ray = BRay<double>(eye + k, k);
}

TEST_F(SnapPickTest, PickUcsTakesTheFaceNormalAndTurnsAHintAlongIt) {
  // A square standing in the plane y = 0 (normal (0, -1, 0)), seen from
  // above and in front, the screen's up along +y and -z in equal parts:
  // the hint is +y, along the normal, and turns to +z.
  Polygon({V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1), V3(0, 0, 1)});
  LookAt(*this, V3(0.5, 5, 5.5), V3(0.5, 0, 0.5), V3(0, 1, -1));
  Ucs ucs;
  ASSERT_TRUE(snap.PickUcs(ucs, ev));
  ExpectNear(ucs.csys.K, V3(0, -1, 0));
  ExpectNear(ucs.csys.J, V3(0, 0, 1));
  EXPECT_EQ(ucs.pAxis, PAXIS_FREE);
  EXPECT_TRUE(ucs.IsPickPol() && ucs.pick->gpick->ItemI() == 0);
  // The option's corner 0, left-down as the screen shows it (the screen's
  // up runs along -z on this face).
  ExpectNear(ucs.csys.origin, V3(0, 0, 1));

  // A square lying in z = 0 seen from above: the hint +y stays.
  snap.polys->pols.Reset();
  Polygon({V3(2, 0, 0), V3(3, 0, 0), V3(3, 1, 0), V3(2, 1, 0)});
  Free(V3(2.5, 0.5, 0));
  ASSERT_TRUE(snap.PickUcs(ucs, ev));
  ExpectNear(ucs.csys.K, V3(0, 0, 1));
  ExpectNear(ucs.csys.J, V3(0, 1, 0));
  ExpectNear(ucs.csys.origin, V3(2, 0, 0));
  EXPECT_TRUE(ucs.IsPickPol() && ucs.pick->gpick->ItemI() == 0);

  // A NURBS patch: the origin at the start of its first edge.
  std::vector<std::vector<int>> net(2, std::vector<int>(2));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) net[i][j] = Pnt(V3(5 + i, j, 0));
  Patch(net);
  Free(V3(5.5, 0.5, 0));
  ASSERT_TRUE(snap.PickUcs(ucs, ev));
  EXPECT_NEAR(std::fabs(ucs.csys.K.z), 1, 1e-9);
  ExpectNear(ucs.csys.origin, V3(5, 0, 0));
  EXPECT_TRUE(ucs.IsPickSurf());  // not a polygon
}

TEST_F(SnapPickTest, PickUcsPutsTheOriginOnTheScreenCornerOfTheOption) {
  g_opt = new Opt;
  LwScene scene;
  SSlave<GObj> seen;
  seen = &snap;
  scene.MoveWrap(new Wrap(scene, seen), 4);
  ASSERT_NE(snap.node.Obj(), nullptr);
  // A square whose first corner is its upper right one.
  Polygon({V3(2, 2, 0), V3(0, 2, 0), V3(0, 0, 0), V3(2, 0, 0)});
  const V3 corners[] = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    SetIntAt(*SnapOpt::CurrentM(), SnapOpt::kCorner, c);
    Free(V3(1, 1, 0));
    Ucs ucs;
    ASSERT_TRUE(snap.PickUcs(ucs, ev));
    ExpectNear(ucs.csys.origin, corners[c]);
    EXPECT_TRUE(ucs.IsPickPol() || !ucs.valid);
  }
  // Seen upside down (the screen's up along -y) the corners swap.
  SetIntAt(*SnapOpt::CurrentM(), SnapOpt::kCorner, 0);
  LookAt(*this, V3(1, 1, 10), V3(1, 1, 0), V3(0, -1, 0));
  Ucs ucs;
  ASSERT_TRUE(snap.PickUcs(ucs, ev));
  ExpectNear(ucs.csys.origin, V3(2, 2, 0));
  g_opt.ResetObj();
}

TEST_F(SnapPickTest, PickUcsFailsWithoutAFaceWithANormal) {
  Ucs ucs;
  ucs.csys.origin = V3(7, 7, 7);
  ucs.SetObjPick(snap, PolPick<double>(3, 0, -1, -1, GeomPick<double>::kUnsetT));
  // Nothing under the cursor.
  Free(V3(0, 0, 0));
  EXPECT_FALSE(snap.PickUcs(ucs, ev));
  EXPECT_EQ(ucs.pick.Obj(), nullptr);
  ExpectNear(ucs.csys.origin, V3(7, 7, 7));
  // A face whose first two corners lie on one spot has no normal; no face
  // test finds it, so an engine that stages the pick stands in.
  struct Staged : CSnap {
    Staged(Elements& e, SNAP_OPTIONS& o) : CSnap(e, o) {}
    bool PickGeom(Container<GeomPick<double>>&, f_SnapMask mask, const BEvent& ev) override {
      EXPECT_EQ(mask, 0x1080);
      snapRes.Reset();
      snapRes.SetGeomSnapPol(snapRes.AddSnapPoint(ev, at, SnapKeep), 0, at);
      return true;
    }
    V3 at;
  } staged(elements, opt);
  DynamicArray<int> idx;
  for (const V3& p : {V3(0, 0, 0), V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)})
    idx.Add(staged.polys->pnts.AddNewPoint(p, 4), 4);
  ASSERT_TRUE(staged.polys->AddPol(idx, 4));
  Free(V3(0.2, 0.2, 0));
  staged.at = V3(0.2, 0.2, 0);
  EXPECT_FALSE(staged.PickUcs(ucs, ev));
  EXPECT_EQ(ucs.pick.Obj(), nullptr);
  ExpectNear(ucs.csys.origin, V3(7, 7, 7));
  // The same stage on a sound triangle succeeds.
  staged.polys->pnts.pnt.items[1].pos = V3(2, 0, 0);
  EXPECT_TRUE(staged.PickUcs(ucs, ev));
  EXPECT_TRUE(ucs.IsPickPol() && ucs.pick->gpick->ItemI() == 0);
}

TEST_F(SnapPickTest, TheWorkPlaneOfAFreeViewClickComesFromTheEngine) {
  LwScene scene;
  scene.snap = &snap;
  Polygon({V3(0, 0, 1), V3(1, 0, 1), V3(1, 1, 1), V3(0, 1, 1)});
  Free(V3(0.5, 0.5, 1));
  Ucs onFace;
  onFace.Alloc(ev, scene, 0);
  EXPECT_TRUE(onFace.valid);
  ExpectNear(onFace.csys.K, V3(0, 0, 1));
  ExpectNear(onFace.csys.origin, V3(0, 0, 1));
  EXPECT_TRUE(onFace.IsPickPol() && onFace.pick->gpick->ItemI() == 0);
  // Beside the face: the ground frame, no polygon.
  Free(V3(5, 5, 0));
  Ucs ground;
  ground.Alloc(ev, scene, 0);
  ExpectNear(ground.csys.K, V3(0, 1, 0));
  ExpectNear(ground.csys.J, V3(0, 0, 1));
  EXPECT_EQ(ground.pick.Obj(), nullptr);
}

// ---------------------------------------------- the best pick read back

TEST_F(SnapPickTest, GetGeomSnapNormGivesTheEdgeOrSegmentDirection) {
  V3 out(9, 9, 9);
  EXPECT_FALSE(snap.GetGeomSnapNorm(out));  // nothing picked
  ExpectNear(out, V3(9, 9, 9));

  // The last edge of a triangle runs from corner 2 back to corner 0.
  Polygon({V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0)});
  Ortho(PAXIS_PZ, V3(0.02, 1, 0));
  Container<GeomPick<double>> picks;
  ASSERT_TRUE(snap.PickGeom(picks, 0x4000, ev));
  ASSERT_EQ(snap.snapRes.BestPnt()->pick->EdgI(), 2);
  ASSERT_TRUE(snap.GetGeomSnapNorm(out));
  ExpectNear(out, V3(0, 1, 0));

  // A segment: its direction at the pick.
  Chain({V3(5, 0, 0), V3(7, 1, 0)});
  Ortho(PAXIS_PZ, V3(6, 0.52, 0));
  ASSERT_TRUE(snap.PickCurve(ev));
  ASSERT_TRUE(snap.GetGeomSnapNorm(out));
  ExpectNear(out.Unit(), V3(2, 1, 0).Unit());

  // A corner pick names the edge leaving the corner.
  Ortho(PAXIS_PZ, V3(2, 0.01, 0));
  ASSERT_TRUE(snap.PickGeom(picks, 0x8000, ev));
  ASSERT_TRUE(snap.GetGeomSnapNorm(out));
  ExpectNear(out, V3(1, -1, 0).Unit());

  // Other picks have no direction.
  FlatSurf({V3(10, 0, 0), V3(11, 0, 0), V3(11, 1, 0)});
  Ortho(PAXIS_PZ, V3(10.5, 0.01, 0));
  ASSERT_TRUE(snap.PickGeom(picks, 0x400, ev));
  out = V3(9, 9, 9);
  EXPECT_FALSE(snap.GetGeomSnapNorm(out));
  ExpectNear(out, V3(9, 9, 9));

  // An edge of no length has no direction.
  const int twin = Polygon({V3(3, 0, 0), V3(4, 0, 0), V3(4, 0, 0), V3(3, 1, 0)});
  snap.snapRes.Reset();
  Ortho(PAXIS_PZ, V3(4, 0, 0));
  const Index i = snap.snapRes.AddSnapPoint(ev, V3(4, 0, 0), SnapKeep);
  ASSERT_TRUE(snap.snapRes.SetGeomSnapPol(i, twin, 1, 0.5));
  EXPECT_FALSE(snap.GetGeomSnapNorm(out));
  ExpectNear(out, V3(9, 9, 9));
}

TEST_F(SnapPickTest, CloneBestEPickCarriesTheFaceNormal) {
  EXPECT_EQ(snap.CloneBestEPick(), nullptr);
  Polygon({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  Free(V3(0.5, 0.5, 0));
  ASSERT_TRUE(snap.PickPolygon(ev));
  SObject<EventPick<double>> e;
  e = snap.CloneBestEPick();
  auto* w = dynamic_cast<WrapEventPick*>(e.Obj());
  ASSERT_NE(w, nullptr);
  ExpectNear(w->point, V3(0.5, 0.5, 0));
  ExpectNear(w->normal, V3(0, 0, 1));
  ASSERT_NE(w->GPick(), nullptr);
  EXPECT_TRUE(w->GPick()->IsPolPick());

  // A volume's face: the normal of that volume's polygon, facing out of
  // the volume (its top), not of the engine's polygon of the same number.
  Cube(V3(3, 0, 0), V3(4, 1, 1));
  Free(V3(3.5, 0.5, 1));
  ASSERT_TRUE(snap.PickObject(ev));
  e = snap.CloneBestEPick();
  w = dynamic_cast<WrapEventPick*>(e.Obj());
  ASSERT_NE(w, nullptr);
  ExpectNear(w->normal, V3(0, 0, 1));
  EXPECT_TRUE(w->GPick()->IsPolObjPick());
}

}  // namespace
