// The point, ray, normal and UV queries on the grid-surface kinds
// themselves, reached through the element's virtual interface.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurFoot.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Foot = SurFoot<double, V3>;
using Knot = BKnot<double>;
using Rows = std::vector<std::vector<V3>>;

constexpr double kNoFoot = std::numeric_limits<double>::max();
const double kW = std::sqrt(0.5);

Knot K(int p, std::initializer_list<double> values) {
  Knot k;
  k.degree = p;
  for (double v : values) k.Add(v, 8);
  return k;
}

// A surface of kind S over new points of pts at rows[i][j]; weights (NURBS
// only) row by row.
template <class S>
std::unique_ptr<S> Build(Points<double>& pts, const Knot& ku, const Knot& kv, const Rows& rows,
                         const std::vector<std::vector<double>>& weights = {}) {
  auto s = std::make_unique<S>(pts);
  const int nU = static_cast<int>(rows.size());
  const int nV = static_cast<int>(rows[0].size());
  auto& net = s->net;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, nU, nV);
  for (int i = 0; i < nU; ++i) {
    for (int j = 0; j < nV; ++j) {
      net(i, j).AllocCpPnt(rows[i][j], pts.AddNewPoint(rows[i][j], 16));
      if (!weights.empty()) net(i, j).ChangeWeight(weights[i][j]);
    }
  }
  s->knotU = ku;
  s->knotV = kv;
  s->RefreshClosed();
  s->AllocIso(1);
  return s;
}

// The cylinder x^2 + y^2 = 4 between the angles 0 and 90 (or 180) degrees
// along U and z = 0 .. 3 along V.
std::unique_ptr<NurbsSurface<double>> Cylinder(Points<double>& pts, bool half) {
  const auto row = [](double x, double y) { return std::vector<V3>{V3(x, y, 0), V3(x, y, 3)}; };
  if (!half) {
    return Build<NurbsSurface<double>>(pts, K(2, {0, 0, 0, 1, 1, 1}), K(1, {0, 0, 1, 1}),
                                       {row(2, 0), row(2, 2), row(0, 2)}, {{1, 1}, {kW, kW}, {1, 1}});
  }
  return Build<NurbsSurface<double>>(pts, K(2, {0, 0, 0, 0.5, 0.5, 1, 1, 1}), K(1, {0, 0, 1, 1}),
                                     {row(2, 0), row(2, 2), row(0, 2), row(-2, 2), row(-2, 0)},
                                     {{1, 1}, {kW, kW}, {1, 1}, {kW, kW}, {1, 1}});
}

void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

V3 OnCylinder(double r, double a, double z) { return V3(r * std::cos(a), r * std::sin(a), z); }

TEST(GridSurfaceSearch, FootNearACylinderPatch) {
  Points<double> pts;
  const auto cyl = Cylinder(pts, false);
  const Surface<double>& s = *cyl;
  struct Case {
    V3 p;
    V3 foot;
  };
  const Case cases[] = {
      {OnCylinder(2.5, 0.3, 1.2), OnCylinder(2, 0.3, 1.2)},
      {OnCylinder(1.1, 1.4, 0.1), OnCylinder(2, 1.4, 0.1)},
      {OnCylinder(2.0001, 0.77, 2.5), OnCylinder(2, 0.77, 2.5)},
      {V3(2.5, -0.4, 4), V3(2, 0, 3)},  // beyond a corner
  };
  for (const Case& c : cases) {
    Foot foot;
    ASSERT_TRUE(s.IteratePnt(foot, c.p, Range<double>(0, kNoFoot)));
    ExpectNear(foot.pos, c.foot, 1e-9);
    EXPECT_NEAR(foot.dist, (c.p - c.foot).Len(), 1e-9);
    V3 at;
    cyl->CalcPnt(at, foot.uv.x, foot.uv.y);
    ExpectNear(at, foot.pos, 1e-12);
  }
  Foot foot;
  EXPECT_FALSE(s.IteratePnt(foot, OnCylinder(2.5, 0.3, 1.2), Range<double>(0, 0.4)));
  EXPECT_EQ(foot.dist, kNoFoot);
}

TEST(GridSurfaceSearch, RayHitsOfAHalfCylinder) {
  Points<double> pts;
  const auto half = Cylinder(pts, true);
  const Surface<double>& s = *half;
  const double x = std::sqrt(3.0);
  struct Case {
    V3 origin;
    double t;
  };
  // The line y = 1, z = 1 along +x meets the surface at x = -sqrt 3 and
  // +sqrt 3; the smaller ray parameter wins wherever the origin sits.
  for (const Case& c : {Case{V3(-5, 1, 1), 5 - x}, Case{V3(0, 1, 1), -x}, Case{V3(5, 1, 1), -5 - x}}) {
    Foot foot;
    ASSERT_TRUE(s.IterateRay(foot, BRay<double>(c.origin, V3(1, 0, 0)), 1e-9));
    EXPECT_NEAR(foot.dist, c.t, 1e-9);
    ExpectNear(foot.pos, V3(-x, 1, 1), 1e-9);
  }
  Foot miss;
  EXPECT_FALSE(s.IterateRay(miss, BRay<double>(V3(-5, 3, 1), V3(1, 0, 0)), 1e-9));

  // Every crossing, each with its distance from the line; what the array
  // held stays.
  DynamicArray<Foot> feet;
  Foot kept;
  kept.dist = -1;
  feet.Add(kept, 4);
  ASSERT_TRUE(half->IterateRay(feet, BRay<double>(V3(0, 1, 1), V3(1, 0, 0)), 1e-9));
  ASSERT_EQ(feet.count, 3);
  EXPECT_EQ(feet[0].dist, -1);
  ExpectNear(feet[1].pos, V3(x, 1, 1), 1e-9);
  ExpectNear(feet[2].pos, V3(-x, 1, 1), 1e-9);
  EXPECT_LT(feet[1].dist, 1e-9);
  DynamicArray<Foot> none;
  EXPECT_FALSE(half->IterateRay(none, BRay<double>(V3(-5, 3, 1), V3(1, 0, 0)), 1e-9));
  EXPECT_EQ(none.count, 0);
}

// NURBS normals run along sv x su; the collapsed edge of a cone takes its
// normal from the net, on the same side as the regular normals beside it.
TEST(GridSurfaceSearch, NormalsOfACone) {
  Points<double> pts;
  const V3 apex(0, 0, 2);
  const auto cone = Build<NurbsSurface<double>>(pts, K(1, {0, 0, 1, 1}), K(2, {0, 0, 0, 1, 1, 1}),
                                                {{apex, apex, apex}, {V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}},
                                                {{1, kW, 1}, {1, kW, 1}});
  const Surface<double>& s = *cone;
  BRay<double> tip;
  ASSERT_TRUE(cone->CalcRayNorm(tip, 0, 0.5));
  EXPECT_EQ(tip.origin, apex);
  EXPECT_NEAR(tip.dir.Len(), 1, 1e-12);
  for (double v : {0.0, 0.5, 1.0}) {
    BRay<double> near;
    ASSERT_TRUE(cone->CalcRayNorm(near, 1e-3, v));
    EXPECT_GT(tip.dir.Dot(near.dir), 0.5) << v;
  }
  // The apex is grid row 0: its iso normals are the net's.
  PntTopo pt;
  pt.u = 0;
  pt.v = 1;
  BRay<double> edge;
  ASSERT_TRUE(s.CalcEdgIsoNorm(edge, pt));
  EXPECT_EQ(edge.dir, tip.dir);
  Vec3<double> n;
  ASSERT_TRUE(s.CalcIsoNorm(n, pt));
  EXPECT_EQ(n, tip.dir);
  // The base row is regular: the derivative normal sv x su, which this
  // net turns towards the axis.
  pt.u = 1;
  pt.v = 0;
  ASSERT_TRUE(s.CalcEdgIsoNorm(edge, pt));
  ExpectNear(edge.origin, V3(1, 0, 0), 1e-12);
  EXPECT_LT(edge.dir.x, 0);

  Points<double> more;
  const auto cyl = Cylinder(more, false);
  ASSERT_TRUE(static_cast<const Surface<double>&>(*cyl).CalcSurfNorm(n));
  ExpectNear(n, V3(-kW, -kW, 0), 1e-12);
  BRay<double> first;
  ASSERT_TRUE(static_cast<const Surface<double>&>(*cyl).CalcSurfRayI(first));
  EXPECT_EQ(first.origin, V3(2, 0, 0));
  EXPECT_EQ(first.dir, V3(0, 1, 0));
}

// The queries share only per-thread scratch: threads searching surfaces
// with different cells at once get what lone searches get.
TEST(GridSurfaceSearch, ConcurrentSearchesAgreeWithLoneOnes) {
  Points<double> pts;
  const auto quarter = Cylinder(pts, false);
  const auto half = Cylinder(pts, true);
  const NurbsSurface<double>* surf[2] = {quarter.get(), half.get()};
  const auto query = [](const NurbsSurface<double>& s, int k, Foot& pnt, Foot& ray) {
    const double a = 0.1 + 0.05 * k;
    s.IteratePnt(pnt, OnCylinder(2.3, a, 0.2 + 0.1 * k), Range<double>(0, kNoFoot));
    s.IterateRay(ray, BRay<double>(V3(-5, std::sin(a), 0.1 * k), V3(1, 0, 0.01)), 1e-9);
  };
  constexpr int kThreads = 4;
  constexpr int kQueries = 20;
  Foot lone[2][kQueries][2];
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < kQueries; ++k) query(*surf[s], k, lone[s][k][0], lone[s][k][1]);
  Foot got[kThreads][kQueries][2];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < kQueries; ++k) query(*surf[t % 2], k, got[t][k][0], got[t][k][1]);
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kQueries; ++k) {
      for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(got[t][k][w].dist, lone[t % 2][k][w].dist);
        EXPECT_EQ(got[t][k][w].uv, lone[t % 2][k][w].uv);
      }
    }
  }
}

// A flat 3 x 3 net over [0, 2] x [0, 4] with the UVs (x / 2, y / 4) in map
// 5, on both grid-surface kinds.
template <class S>
std::unique_ptr<S> UvPlane(Points<double>& pts) {
  Rows rows(3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rows[i].push_back(V3(i, 2 * j, 0));
  auto s = Build<S>(pts, K(1, {0, 0, 0.5, 1, 1}), K(1, {0, 0, 0.5, 1, 1}), rows);
  for (int k = 0; k < pts.pnt.count; ++k) {
    pts.pnt[k].uv = Interval(pts.uv.count, 1);
    pts.uv.Add(PntUv<double>{5, V2(pts.pnt[k].pos.x / 2, pts.pnt[k].pos.y / 4)}, 16);
  }
  return s;
}

template <class S>
void ExpectPlaneUvs() {
  Points<double> pts;
  const auto s = UvPlane<S>(pts);
  const Element<double>& e = *s;
  for (const V3& p : {V3(0.5, 1, 0), V3(1.5, 3.2, 0), V3(2, 4, 0)}) {
    const PntUv<double> uv = e.CalcNewPntUv(p, 5);
    EXPECT_EQ(uv.map, 5);
    EXPECT_NEAR(uv.uv.x, p.x / 2, 1e-9);
    EXPECT_NEAR(uv.uv.y, p.y / 4, 1e-9);
  }
  EXPECT_EQ(e.CalcNewPntUv(V3(0.5, 1, 0.1), 5).map, -1);
  EXPECT_EQ(e.CalcNewPntUv(V3(0.5, 1, 0), 6).map, -1);
}

TEST(GridSurfaceSearch, UvOfNewPointsOnBothKinds) {
  {
    SCOPED_TRACE("NURBS");
    ExpectPlaneUvs<NurbsSurface<double>>();
  }
  {
    SCOPED_TRACE("Bezier");
    ExpectPlaneUvs<BezierSurface<double>>();
  }
}

TEST(GridSurfaceSearch, EmptySurfacesFindNothing) {
  Points<double> pts;
  NurbsSurface<double> empty(pts);
  const Surface<double>& s = empty;
  Foot foot;
  EXPECT_FALSE(s.IteratePnt(foot, V3(0, 0, 0), Range<double>(0, kNoFoot)));
  EXPECT_FALSE(s.IterateRay(foot, BRay<double>(V3(0, 0, 0), V3(1, 0, 0)), 1));
  Vec3<double> n;
  EXPECT_FALSE(s.CalcSurfNorm(n));
  BRay<double> ray;
  EXPECT_FALSE(s.CalcSurfRayI(ray));
  EXPECT_FALSE(s.CalcIsoNorm(n, PntTopo()));
  EXPECT_FALSE(s.CalcEdgIsoNorm(ray, PntTopo()));
  EXPECT_EQ(empty.CalcNewPntUv(V3(0, 0, 0), 0).map, -1);

  // A net folded onto a line: su and sv run parallel everywhere, so no
  // normal forms, on the edges as inside.
  Points<double> more;
  const auto flat = Build<NurbsSurface<double>>(more, K(1, {0, 0, 1, 1}), K(1, {0, 0, 1, 1}),
                                                {{V3(0, 0, 0), V3(1, 0, 0)}, {V3(1, 0, 0), V3(2, 0, 0)}});
  for (const V2& at : {V2(0.5, 0.5), V2(0, 0.5), V2(1, 1)}) EXPECT_FALSE(flat->CalcRayNorm(ray, at.x, at.y));
  EXPECT_FALSE(static_cast<const Surface<double>&>(*flat).CalcSurfNorm(n));
}

}  // namespace
