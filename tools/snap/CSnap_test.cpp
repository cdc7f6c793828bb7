#include "tools/snap/CSnap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "foundation/math/PAxis.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/surfaces/FSurf.h"
#include "options/OptLeg.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/WrapPick.h"
#include "tools/snap/PntPick.h"
#include "tools/snap/SnapScene_testutil.h"
#include "tools/snap/Ucs.h"

namespace {

using V3 = Vec3<double>;

std::vector<int> List(const DynamicArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

// The engine and event of SnapScene (radius 10, pixel size 0.01: r = 0.1).
class CSnapTest : public ::testing::Test, public SnapScene {
 protected:
  // A flat surface whose loop runs through pts; an entry of `singular`
  // repeats that corner as a segment of one point.
  int Surface(std::initializer_list<V3> pts, int singular = -1) {
    Points<double>& points = snap.polys->pnts;
    std::vector<int> idx;
    for (const V3& p : pts) idx.push_back(points.AddNewPoint(p, 8));
    Container<BaseSegment<double>> segs;
    const int n = static_cast<int>(idx.size());
    for (int k = 0; k < n; ++k) {
      segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity,
                                  static_cast<BaseSegment<double>*>(new LineSegment<double>(points, idx[k], idx[(k + 1) % n])), 8);
      if (k == singular)
        segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity,
                                    static_cast<BaseSegment<double>*>(new LineSegment<double>(points, idx[(k + 1) % n], idx[(k + 1) % n])), 8);
    }
    auto* f = new FSurf<double>(points, segs);
    snap.polys->surfs.items = MoveItemToCont(snap.polys->surfs.items, snap.polys->surfs.count,
                                             snap.polys->surfs.capacity, static_cast<Surf<double>*>(f), 4);
    return snap.polys->surfs.count - 1;
  }
  std::vector<int> Segs(int k) const { return List(*snap.candSeg.items[k]); }
  std::vector<int> Edges(int k, int loop) const { return List(*snap.candEdg.items[k]->items[loop]); }
};

TEST_F(CSnapTest, OrthographicKeepsWhatLiesWithinTwoReachesOfTheBox) {
  // An L of three segments: (0,0)-(1,0), (1,0)-(1,1), (1,1)-(2,1).
  Chain({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)});
  struct Case {
    const char* name;
    e_PAxis axis;
    V3 at;
    std::vector<int> segs;  // empty: the curve is dropped
  } cases[] = {
      {"1.5 r beside the first segment", PAXIS_PZ, {0.5, -0.15, 0}, {0}},
      {"2.5 r beside it", PAXIS_PZ, {0.5, -0.25, 0}, {}},
      {"in front of the geometry", PAXIS_PZ, {0.5, -0.15, 100}, {0}},
      {"behind the geometry", PAXIS_PZ, {0.5, -0.15, -100}, {0}},
      {"beyond the first end", PAXIS_PZ, {-0.19, 0, 0}, {0}},
      {"inside the curve's box, near the middle segment only", PAXIS_PZ, {1.15, 0.5, 0}, {1}},
      {"at the corner of two segments", PAXIS_PZ, {1, 1, 0}, {1, 2}},
      {"inside the box, far from every segment", PAXIS_PZ, {0.4, 0.6, 0}, {}},
      {"front view (x, z): 1.5 r above, y plays no part", PAXIS_PY, {0.9, 7, 0.15}, {0, 1, 2}},
      {"front view (x, z): 2.5 r above", PAXIS_PY, {0.9, 7, 0.25}, {}},
      {"side view (z, y): y shown, x the depth", PAXIS_NX, {-50, 0.5, 0.15}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ortho(c.axis, c.at);
    snap.AllocBH(ev, true, true, true);
    // The curve is kept whenever any segment is; a kept curve may end up
    // with no segment.
    ASSERT_EQ(snap.candSeg.count, snap.candCur.count);
    if (c.segs.empty()) {
      if (snap.candCur.count == 1) {
        EXPECT_EQ(Segs(0), std::vector<int>{});
      }
      continue;
    }
    ASSERT_EQ(List(snap.candCur), std::vector<int>{0});
    EXPECT_EQ(Segs(0), c.segs);
  }
}

TEST_F(CSnapTest, PolygonsAndSurfacesAreCollectedInOrderAndSingularEdgesNever) {
  Polygon({V3(3, 0, 0), V3(4, 0, 0), V3(4, 1, 0), V3(3, 1, 0)});
  Polygon({V3(30, 0, 0), V3(31, 0, 0), V3(31, 1, 0)});  // far away
  Polygon({V3(4.1, 0, 5), V3(5, 0, 5), V3(5, 1, 5)});
  // A square with a singular edge at its corner (4, 1) after edge 1.
  Surface({V3(3, 0, 0), V3(4, 0, 0), V3(4, 1, 0), V3(3, 1, 0)}, 1);
  Surface({V3(30, 0, 0), V3(31, 0, 0), V3(31, 1, 0)});
  ASSERT_EQ(snap.polys->surfs.items[0]->EdgCount(0), 5);
  ASSERT_FALSE(snap.polys->surfs.items[0]->IsEdgOuterNotSing(0, 2));

  Ortho(PAXIS_PZ, V3(4, 1, 0));
  snap.AllocBH(ev, true, true, true);
  EXPECT_EQ(List(snap.candPol), (std::vector<int>{0, 2}));
  // The planar form is built for kept polygons only.
  EXPECT_NE(snap.polys->pols.items[0]->Plane(), nullptr);
  EXPECT_EQ(snap.polys->pols.items[1]->Plane(), nullptr);
  EXPECT_EQ(List(snap.candSurf), std::vector<int>{0});
  ASSERT_EQ(snap.candEdg.count, 1);
  ASSERT_EQ(snap.candEdg.items[0]->count, 1);  // one list per loop
  // The edges meeting at (4, 1), but not the singular one lying there.
  EXPECT_EQ(Edges(0, 0), (std::vector<int>{1, 3}));

  // Free view, the cursor on the corner (4, 1, 0), a reach of one pixel
  // (about 0.1 there). The raised triangle lies off the line of sight.
  Free();
  ev.ray.origin = V3(0.4, 0.1, 9);  // on the camera's line through the corner
  ev.ray.dir = (V3(4, 1, 0) - vp.camRay.origin).Unit();
  opt.SnapThresholdPix = 1;
  snap.AllocBH(ev, true, true, true);
  EXPECT_EQ(List(snap.candPol), std::vector<int>{0});
  EXPECT_EQ(List(snap.candSurf), std::vector<int>{0});
  EXPECT_EQ(Edges(0, 0), (std::vector<int>{1, 3}));
  opt.SnapThresholdPix = 10;

  // Only what is asked for; nothing asked, nothing kept.
  Ortho(PAXIS_PZ, V3(4, 1, 0));
  snap.AllocBH(ev, false, true, false);
  EXPECT_EQ(List(snap.candPol), (std::vector<int>{0, 2}));
  EXPECT_EQ(snap.candSurf.count, 0);
  EXPECT_EQ(snap.candEdg.count, 0);
  Chain({V3(4, 1, 0), V3(5, 1, 0)});
  snap.AllocBH(ev, true, true, true);
  ASSERT_EQ(snap.candCur.count, 1);
  snap.AllocBH(ev, false, false, false);
  EXPECT_EQ(snap.candCur.count + snap.candSeg.count + snap.candPol.count + snap.candSurf.count + snap.candEdg.count,
            0);
}

TEST_F(CSnapTest, FreeViewScalesTheReachWithDistanceFromTheCamera) {
  Free();
  // Far away (100 from the camera) the reach is 10: a curve 5.5 off the
  // eye ray with a sphere of radius 0.5 is touched; near the camera, 2
  // away from it, the same curve is not.
  Chain({V3(5.5, -0.5, -90), V3(5.5, 0.5, -90)});
  Chain({V3(5.5, -0.5, 8), V3(5.5, 0.5, 8)});
  // A long curve whose sphere the ray touches, of which only the first
  // segment comes near.
  Chain({V3(0, 0, -90), V3(0, 30, -90), V3(0, 60, -90)});
  snap.AllocBH(ev, true, false, false);
  EXPECT_EQ(List(snap.candCur), (std::vector<int>{0, 2}));
  ASSERT_EQ(snap.candSeg.count, 2);
  EXPECT_EQ(Segs(1), std::vector<int>{0});
  // The spheres were built for the free view.
  EXPECT_EQ(snap.curs.curs.items[2]->bubble.axis, PAXIS_FREE);
  EXPECT_EQ(snap.curs.curs.items[2]->segs.items[1]->bubble.axis, PAXIS_FREE);

  // Without a viewport the reach is the event's own pixel size times the
  // radius, wherever the element lies.
  ev.vpt = static_cast<const Viewport*>(nullptr);
  const double r = ev.PixSize() * 10;
  snap.curs.curs.Reset();
  // Spheres of radius 0.5 that come to r - 0.1 and r + 0.1 of the ray.
  Chain({V3(r + 0.4, -0.5, -90), V3(r + 0.4, 0.5, -90)});
  Chain({V3(r + 0.6, -0.5, -90), V3(r + 0.6, 0.5, -90)});
  snap.AllocBH(ev, true, false, false);
  EXPECT_EQ(List(snap.candCur), std::vector<int>{0});
}

// For random segments and events in the six views, every segment that
// comes within reach of the cursor in the view plane is a candidate.
TEST_F(CSnapTest, CullingNeverDropsASegmentWithinReach) {
  std::mt19937 rng(80);
  std::uniform_real_distribution<double> coord(-1, 1);
  std::uniform_real_distribution<double> depth(-100, 100);
  auto segDist = [](double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
  };
  int within = 0;
  for (int round = 0; round < 40; ++round) {
    snap.curs.curs.Reset();
    // Short segments in chains of four, a few reaching near the cursor.
    for (int c = 0; c < 10; ++c) {
      V3 p(coord(rng), coord(rng), coord(rng));
      const int k = snap.curs.AddLine(p, p + V3(coord(rng), coord(rng), coord(rng)) * 0.2, -1, 4);
      for (int s = 0; s < 3; ++s) {
        const V3 a = snap.curs.curs.items[k]->segs.items[s]->PC(1).CalcCp();
        snap.curs.AddLineSeg(k, a, a + V3(coord(rng), coord(rng), coord(rng)) * 0.2, 4);
      }
    }
    snap.GeomChanged();  // edited in place: the kept index is rebuilt
    for (int e = 0; e < 25; ++e) {
      const auto axis = static_cast<e_PAxis>(rng() % 6);
      V3 at(coord(rng), coord(rng), coord(rng));
      at[axis % 3] = depth(rng);
      Ortho(axis, at);
      snap.AllocBH(ev, true, false, false);
      std::set<std::pair<int, int>> kept;
      for (int i = 0; i < snap.candCur.count; ++i)
        for (int s : Segs(i)) kept.insert({snap.candCur[i], s});
      const int x = xpaxis[axis], y = ypaxis[axis];
      for (int c = 0; c < snap.curs.curs.count; ++c) {
        const Cur& cur = *snap.curs.curs.items[c];
        for (int s = 0; s < cur.segs.count; ++s) {
          const V3 a = cur.segs.items[s]->PC(0).CalcCp(), b = cur.segs.items[s]->PC(1).CalcCp();
          if (!(segDist(at[x], at[y], a[x], a[y], b[x], b[y]) < 0.1)) continue;
          ++within;
          EXPECT_TRUE(kept.count({c, s})) << "curve " << c << " segment " << s << " view " << axis;
        }
      }
    }
  }
  EXPECT_GT(within, 20);  // the draw does reach the cursor
}

// The same in a free view, the cursor near the middle of the screen: every
// segment with a point the snap result takes as within reach keeps its curve
// and itself among the candidates.
TEST_F(CSnapTest, FreeViewCullingKeepsEverySegmentWithinReach) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  Free();
  int within = 0;
  for (int round = 0; round < 20; ++round) {
    snap.curs.curs.Reset();
    for (int c = 0; c < 30; ++c) {
      const V3 p(u(rng) * 3, u(rng) * 3, u(rng) * 8);
      snap.curs.AddLine(p, p + V3(u(rng), u(rng), u(rng)) * 1.5, -1, 4);
    }
    snap.GeomChanged();
    for (int e = 0; e < 20; ++e) {
      const V3 o(u(rng) * 0.4, u(rng) * 0.4, 9);
      ev.ray = BRay<double>(o, (o - vp.camRay.origin).Unit());
      snap.AllocBH(ev, true, false, false);
      std::set<int> kept;
      for (int i = 0; i < snap.candCur.count; ++i)
        if (Segs(i) == std::vector<int>{0}) kept.insert(snap.candCur[i]);
      for (int c = 0; c < snap.curs.curs.count; ++c) {
        const BaseSegment<double>* s = snap.curs.curs.items[c]->segs.items[0];
        const V3 a = s->PC(0).CalcCp(), b = s->PC(1).CalcCp();
        bool hit = false;
        for (int k = 0; k <= 40 && !hit; ++k) {
          snap.snapRes.Reset();
          hit = snap.snapRes.AddSnapPoint(ev, a + (b - a) * (k / 40.0), SnapTest).value == -2;
        }
        if (!hit) continue;
        ++within;
        EXPECT_TRUE(kept.count(c)) << "curve " << c;
      }
    }
  }
  EXPECT_GT(within, 100);
}

TEST_F(CSnapTest, SnapLengthRoundsToTheWorkPlaneGrid) {
  Ucs plane;
  plane.valid = true;
  SSlave<Ucs> link;
  link = &plane;
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double length, grid;
    int mode;
    bool inUse;
    double out;
    bool rounded;
  } cases[] = {
      {"up to the step below", 0.12, 0.05, 2, true, 0.1, true},
      {"negative", -0.12, 0.05, 2, true, -0.1, true},
      {"up to the step above", 0.14, 0.05, 2, true, 0.15, true},
      {"zero", 0, 0.05, 2, true, 0, true},
      {"host grid mode", 0.12, 0.05, 1, true, 0.12, false},
      {"grid off", 0.12, 0.05, 0, true, 0.12, false},
      {"no work plane in use", 0.12, 0.05, 2, false, 0.12, false},
      {"grid value 0", 0.12, 0, 2, true, 0.12, false},
      {"negative grid value", 0.12, -0.05, 2, true, 0.12, false},
      {"grid value not a number", 0.12, NAN, 2, true, 0.12, false},
      {"infinite grid value", 0.12, inf, 2, true, 0.12, false},
      {"more steps than an int holds", 1e300, 0.05, 2, true, 1e300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opt.SnapGridValue = c.grid;
    opt.SnapGridMode = c.mode;
    snap.snapRes.Reset();
    if (c.inUse) snap.snapRes.InitializeWorkplane(ev, link, true, nullptr);
    double out = 123;
    EXPECT_EQ(snap.SnapLength(out, c.length), c.rounded);
    EXPECT_DOUBLE_EQ(out, c.out);
  }
  double out = 0;
  EXPECT_FALSE(snap.SnapLength(out, NAN));
  EXPECT_TRUE(std::isnan(out));
}

TEST_F(CSnapTest, FreeSnapObjForgetsTheGeometryAndTheMemoryAndMayBeRepeated) {
  Chain({V3(0, 0, 0), V3(1, 0, 0)});
  Polygon({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
  Ortho(PAXIS_PZ, V3(0.5, 0, 0));
  snap.AllocBH(ev, true, true, true);
  ASSERT_EQ(snap.candCur.count, 1);
  SnapRes& res = snap.snapRes;
  const Index i = res.AddSnapPoint(ev, V3(0.5, 0, 0), SnapKeep);
  res.SetGeomSnapCur(i, 0, 0, -1, 0.5);
  res.AddUniqueProjPnt(*res.BestPnt(), true);
  ASSERT_EQ(res.projPnts.count, 1);

  snap.FreeSnapObj();
  EXPECT_EQ(res.projPnts.count, 0);
  EXPECT_EQ(res.BestPnt(), nullptr);
  EXPECT_EQ(snap.curs.curs.count, 0);
  EXPECT_EQ(snap.polys->pols.count, 0);
  snap.FreeSnapObj();
  snap.ClearSnapResult();

  // A request afterwards finds nothing.
  SSlave<Hnd> none;
  EXPECT_FALSE(snap.SnapPoint(ev, none, nullptr));
  EXPECT_EQ(res.BestPnt(), nullptr);
  EXPECT_EQ(ev.snapOut, V3(0.5, 0, 0));
  snap.AllocBH(ev, true, true, true);
  EXPECT_EQ(snap.candCur.count + snap.candPol.count + snap.candSurf.count, 0);
  EXPECT_EQ(snap.CloneBestEPick(), nullptr);
}

TEST_F(CSnapTest, CloneBestEPickCarriesTheBestPointAndItsPick) {
  Ortho(PAXIS_PZ, V3(0, 0, 0));
  SnapRes& res = snap.snapRes;
  const Index i = res.AddSnapPoint(ev, V3(0.01, 0, 0), SnapKeep);
  EXPECT_EQ(snap.CloneBestEPick(), nullptr);  // no pick
  res.SetGeomSnapPnt(i, 4);
  SObject<EventPick<double>> e;
  e = snap.CloneBestEPick();
  auto* w = dynamic_cast<WrapEventPick*>(e.Obj());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->point, V3(0.01, 0, 0));
  EXPECT_EQ(w->normal, V3());
  ASSERT_NE(w->GPick(), nullptr);
  EXPECT_TRUE(w->GPick()->IsPntPick());
  EXPECT_EQ(w->GPick()->ItemI(), 4);
  EXPECT_NE(w->GPick(), res.BestPnt()->pick.Obj());
}

TEST(CSnapRegistry, TheRegistryEngineReadsTheGlobalSettings) {
  const bool made = !options.Obj();
  if (made) options = new OptLeg;
  CSnap engine;
  EXPECT_EQ(&engine.snapRes.options, &options->Snap);
  EXPECT_EQ(engine.snapRes.best.value, -1);
  if (made) options.ResetObj();
  // Without options the engine still has settings of its own to read.
  if (!options.Obj()) {
    CSnap loose;
    EXPECT_EQ(loose.snapRes.options.SnapThresholdPix, 10);
  }
}

}  // namespace

// The kept candidate index answers what the scan of every element answers:
// the same curves with the same segments, polygons, and surfaces with the
// same edges, in the same order, over random scenes of chains, polygons
// and flat surfaces and random events in the six principal views and in
// free views (with and without a viewport), the cursor mostly near some
// element. The scenes grow between rounds, in place too.
TEST_F(CSnapTest, KeptIndexAnswersWhatTheScanAnswers) {
  std::mt19937 rng(126);
  std::uniform_real_distribution<double> u(-1, 1);
  auto rnd = [&](double s) { return V3(u(rng), u(rng), u(rng)) * s; };
  std::vector<V3> anchors;  // points on the geometry, to aim the cursor at
  auto lists = [&] {
    std::vector<std::vector<int>> out{List(snap.candCur), List(snap.candPol), List(snap.candSurf)};
    for (int k = 0; k < snap.candSeg.count; ++k) out.push_back(List(*snap.candSeg.items[k]));
    for (int k = 0; k < snap.candEdg.count; ++k)
      for (int l = 0; l < snap.candEdg.items[k]->count; ++l) out.push_back(List(*snap.candEdg.items[k]->items[l]));
    return out;
  };
  int events = 0, found = 0;
  for (int round = 0; round < 10; ++round) {
    // More of everything each round; every other round also lengthens
    // existing curves in place.
    for (int c = 0; c < 60; ++c) {
      const V3 p = rnd(6);
      const int k = snap.curs.AddLine(p, p + rnd(0.4), -1, 64);
      anchors.push_back(p);
      for (int s = 0; s < static_cast<int>(rng() % 3); ++s) {
        const V3 a = snap.curs.curs.items[k]->segs.items[s]->PC(1).CalcCp();
        snap.curs.AddLineSeg(k, a, a + rnd(0.4), 4);
      }
    }
    if (round % 2 == 1) {
      for (int k = 0; k < snap.curs.curs.count; k += 7) {
        Cur& c = *snap.curs.curs.items[k];
        const V3 a = c.segs.items[c.segs.count - 1]->PC(1).CalcCp();
        snap.curs.AddLineSeg(k, a, a + rnd(2), 4);
      }
      snap.GeomChanged();
    }
    for (int q = 0; q < 30; ++q) {
      const V3 p = rnd(6);
      Polygon({p, p + rnd(0.5), p + rnd(0.5), p + rnd(0.5)});
      anchors.push_back(p);
    }
    for (int f = 0; f < 6; ++f) {
      const V3 p = rnd(6);
      Surface({p, p + V3(0.7, 0, 0) + rnd(0.1), p + V3(0.7, 0.7, 0) + rnd(0.1), p + V3(0, 0.7, 0) + rnd(0.1)});
      anchors.push_back(p);
    }
    for (int e = 0; e < 100; ++e, ++events) {
      const V3 aim = (rng() % 4 == 0) ? rnd(7) : anchors[rng() % anchors.size()] + rnd(0.15);
      const int view = static_cast<int>(rng() % 8);
      ev.vpt = &vp;
      if (view < 6) {
        V3 at = aim;
        at[view % 3] = 50 * u(rng);  // the depth plays no part
        Ortho(static_cast<e_PAxis>(view), at);
      } else {
        // A camera some way off looking at the aim; for view 7 without a
        // viewport (the plain reach).
        vp.pAxis = PAXIS_FREE;
        const V3 cam = aim + rnd(1).Unit() * (8 + 10 * std::fabs(u(rng)));
        const V3 d = (aim - cam).Unit();
        vp.camRay = BRay<double>(cam, d);
        vp.frame.K = d;
        auto cross = [](const V3& a, const V3& b) {
          return V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
        };
        vp.frame.I = cross(std::fabs(d.z) < 0.9 ? V3(0, 0, 1) : V3(1, 0, 0), d).Unit();
        vp.frame.J = cross(d, vp.frame.I);
        ev.ray = BRay<double>(cam + d, d);
        if (view == 7) ev.vpt = static_cast<const Viewport*>(nullptr);
      }
      snap.AllocBH(ev, true, true, true);
      const auto kept = lists();
      snap.AllocBHScan(ev, true, true, true);
      const auto scanned = lists();
      ASSERT_EQ(kept, scanned) << "round " << round << " event " << e << " view " << view;
      found += snap.candCur.count + snap.candPol.count + snap.candSurf.count > 0;
    }
  }
  EXPECT_EQ(events, 1000);
  EXPECT_GT(found, 300);  // most events do find something to compare
}
