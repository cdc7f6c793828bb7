#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/EdgSpot.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/cuts/NSurfIsoDistF.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SIEP.h"

namespace {

using V3 = Vec3<double>;
using Surf = NurbsSurface<double>;

void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// An R x C net over a curved, weighted sheet, default knots mapped onto
// [u0, u1] x [v0, v1]; pos overrides the position of grid point (i, j).
struct Fixture {
  Points<double> pts;
  Surf s{pts};

  template <class F>
  Fixture(int R, int C, double u0, double u1, double v0, double v1, F pos) {
    DynamicGrid<int> idx;
    DynamicGrid<double> w;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, R, C);
    AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, R, C);
    for (int i = 0; i < R; ++i) {
      for (int j = 0; j < C; ++j) {
        idx.rows[i][j] = pts.AddNewPoint(pos(i, j), R * C);
        w.rows[i][j] = 1.0 + 0.25 * ((i + 2 * j) % 3);
      }
    }
    s.AllocGrid(idx, &w);
    s.knotU.ScaleParamRange(u0, u1, false);
    s.knotV.ScaleParamRange(v0, v1, false);
  }
  Fixture(int R, int C, double u0 = 0.2, double u1 = 1.7, double v0 = -1.0, double v1 = 0.5)
      : Fixture(R, C, u0, u1, v0, v1, [](int i, int j) {
          return V3(i + 0.1 * j, j, 0.3 * std::sin(i + 0.7 * j));
        }) {}

  V3 At(double u, double v) const {
    V3 p;
    s.CalcPnt(p, u, v);
    return p;
  }
};

TEST(NurbsSurfaceIso, EdgeParametersMapAndInvertOverAnOffsetRange) {
  Fixture f(4, 5);
  const Surf& s = f.s;
  const double umin = 0.2, umax = 1.7, vmin = -1.0, vmax = 0.5;
  for (double t : {0.2, 0.65, 1.7}) {
    const double u = s.CalcEdgT_tU(2, t);
    EXPECT_NEAR(u, umin + umax - t, 1e-12);
    EXPECT_NEAR(s.CalcSurCutUV_EdgT(2, Vec2<double>(u, 0.0)), t, 1e-12);
  }
  for (double t : {-1.0, -0.1, 0.5}) {
    const double v = s.CalcEdgT_tV(3, t);
    EXPECT_NEAR(s.CalcSurCutUV_EdgT(3, Vec2<double>(0.0, v)), t, 1e-12);
  }
  // Each edge parameter lands on its edge: the edge point is where the
  // edge's own curve says.
  struct Case {
    int e;
    double t;
    double u, v;
  } cases[] = {{0, 0.5, 0.5, vmin}, {1, 0.0, umax, 0.0}, {2, 0.5, 1.4, vmax}, {3, 0.0, umin, -0.5}};
  for (const Case& c : cases) {
    EXPECT_NEAR(s.CalcEdgT_tU(c.e, c.t), c.u, 1e-12) << c.e;
    EXPECT_NEAR(s.CalcEdgT_tV(c.e, c.t), c.v, 1e-12) << c.e;
  }
  EXPECT_DOUBLE_EQ(s.CalcOpposEdgT(0, umin), umax);
  EXPECT_DOUBLE_EQ(s.CalcOpposEdgT(3, vmin), vmax);
  for (int bad : {-1, 4, 5}) {
    EXPECT_EQ(s.CalcOpposEdgT(bad, 0.3), -1.0);
    EXPECT_EQ(s.CalcEdgT_tU(bad, 0.3), -1.0);
    EXPECT_EQ(s.CalcEdgT_tV(bad, 0.3), -1.0);
    EXPECT_EQ(s.CalcSurCutUV_EdgT(bad, Vec2<double>(0.3, 0.3)), 0.0);
    DynamicArray<double> iso;
    s.CalcEdgIsoT(iso, bad);
    EXPECT_EQ(iso.count, 0);
  }
  DynamicArray<double> iso;
  s.CalcEdgIsoT(iso, 1);
  ASSERT_EQ(iso.count, 5);  // one per control column, the end included
  EXPECT_DOUBLE_EQ(iso.items[0], vmin);
  EXPECT_DOUBLE_EQ(iso.items[4], vmax);
}

TEST(NurbsSurfaceIso, BoundaryIdentityOfGridPositions) {
  Fixture f(4, 3);
  struct Case {
    int i, j, edg, pnt;
  } cases[] = {{0, 0, 0, 0}, {3, 0, 1, 0}, {3, 2, 2, 0}, {0, 2, 3, 0}, {1, 1, -1, -1},
               {2, 0, 0, 2}, {3, 1, 1, 1}, {1, 2, 2, 2}, {0, 1, 3, 1}};
  for (const Case& c : cases) {
    SIEP out;
    f.s.CalcPnt_SurfPntI(out, c.i, c.j, 9);
    EXPECT_EQ(out.item, 9);
    EXPECT_EQ(out.ih, 0);
    EXPECT_EQ(out.edg, c.edg) << c.i << "," << c.j;
    EXPECT_EQ(out.val, c.pnt) << c.i << "," << c.j;
  }
}

TEST(NurbsSurfaceIso, IsoSegmentsFollowTheSurfaceEverywhereIncludingKnotsAndEnds) {
  Fixture f(6, 5);
  const Surf& s = f.s;
  // Interior knots, values between them and both range ends.
  const double us[] = {0.2, 0.35, 0.2 + 1.5 / 3, 1.1, 1.7};
  const double vs[] = {-1.0, -0.8, -0.25, 0.1, 0.5};
  for (double v : vs) {
    NurbsSegment<double> seg;
    s.CalcIsoSeg_tVfix(seg, v);
    ASSERT_EQ(seg.cp.count, s.CountU()) << v;
    for (double u : us) {
      V3 p;
      seg.CalcPnt(p, u);
      ExpectNear(p, f.At(u, v), 1e-9);
    }
  }
  for (double u : us) {
    NurbsSegment<double> seg;
    s.CalcIsoSeg_tUfix(seg, u);
    ASSERT_EQ(seg.cp.count, s.CountV()) << u;
    for (double v : vs) {
      V3 p;
      seg.CalcPnt(p, v);
      ExpectNear(p, f.At(u, v), 1e-9);
    }
  }
  // The curve crossing edge e at t holds that edge point, in the fixed
  // direction the edge implies.
  const int dirs[] = {0, 1, 0, 1};
  for (int e = 0; e < 4; ++e) {
    const double t = e % 2 ? -0.3 : 0.9;
    NurbsSegment<double> seg;
    EXPECT_EQ(s.CalcIsoSeg(seg, e, t), dirs[e]);
    const double u = s.CalcEdgT_tU(e, t), v = s.CalcEdgT_tV(e, t);
    V3 p;
    seg.CalcPnt(p, dirs[e] == 0 ? v : u);
    ExpectNear(p, f.At(u, v), 1e-9);
  }
  NurbsSegment<double> none;
  EXPECT_EQ(s.CalcIsoSeg(none, 4, 0.5), -1);
  EXPECT_EQ(none.cp.count, 0);
}

TEST(NurbsSurfaceIso, IsoSegmentsOfAClosedDirectionFollowTheSurface) {
  Points<double> pts;
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 7, 4);
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double a = 2 * M_PI * (i % 6) / 6;
      idx.rows[i][j] = i == 6 ? idx.rows[0][j]
                              : pts.AddNewPoint(V3((2 + 0.3 * j) * std::cos(a), (2 + 0.3 * j) * std::sin(a), j), 28);
    }
  }
  Surf s(pts);
  s.AllocGrid(idx);
  ASSERT_TRUE(s.closedU);
  const double u0 = s.knotU.StartT(), u1 = s.knotU.EndT();
  for (double f : {0.0, 0.3, 0.5, 0.91}) {
    const double u = u0 + f * (u1 - u0);
    NurbsSegment<double> seg;
    s.CalcIsoSeg_tUfix(seg, u);
    ASSERT_EQ(seg.cp.count, s.CountV());
    for (double v : {0.0, 0.4, 1.0}) {
      V3 p, q;
      seg.CalcPnt(p, v);
      s.CalcPnt(q, u, v);
      ExpectNear(p, q, 1e-9);
    }
  }
  for (double v : {0.0, 0.45, 1.0}) {
    NurbsSegment<double> seg;
    s.CalcIsoSeg_tVfix(seg, v);
    seg.closed = true;  // the caller's refresh would find the periodic knots
    for (double f : {0.0, 0.25, 0.8}) {
      const double u = u0 + f * (u1 - u0);
      V3 p, q;
      seg.CalcPnt(p, u);
      s.CalcPnt(q, u, v);
      ExpectNear(p, q, 1e-9);
    }
  }
}

TEST(NurbsSurfaceIso, FramesFollowTheDerivativesAndTurnAlongEdges) {
  Fixture f(4, 4);
  const Surf& s = f.s;
  const double u = 0.9, v = -0.4;
  BRay<double> du, dv, n;
  s.CalcDer(du, dv, u, v);
  ASSERT_TRUE(s.CalcRayNorm(n, u, v));
  CSys<double> cs;
  ASSERT_TRUE(s.CalcPntCSys(cs, u, v));
  ExpectNear(cs.origin, f.At(u, v), 1e-12);
  ExpectNear(cs.I, du.dir.Unit(), 1e-12);
  ExpectNear(cs.J, dv.dir.Unit(), 1e-12);
  ExpectNear(cs.K, n.dir, 1e-9);  // the same side as the surface normal

  // Edge frames: I along the edge's direction, J into the surface.
  for (int e = 0; e < 4; ++e) {
    const double t = e % 2 ? -0.2 : 1.0;
    CSys<double> ce;
    ASSERT_TRUE(s.CalcEdgCSys(ce, e, t));
    const double uu = s.CalcEdgT_tU(e, t), vv = s.CalcEdgT_tV(e, t);
    BRay<double> a, b;
    s.CalcDer(a, b, uu, vv);
    const V3 su = a.dir.Unit(), sv = b.dir.Unit();
    const V3 I[] = {su, sv, -su, -sv};
    const V3 J[] = {sv, -su, -sv, su};
    ExpectNear(ce.I, I[e], 1e-12);
    ExpectNear(ce.J, J[e], 1e-12);
    ExpectNear(ce.origin, f.At(uu, vv), 1e-12);
  }
}

TEST(NurbsSurfaceIso, FrameAtAPoleRebuildsTheVanishingAxis) {
  // Column j = 0 collapses into one point: Su vanishes along edge 0.
  Fixture f(4, 4, 0, 1, 0, 1, [](int i, int j) {
    if (j == 0) return V3(0, 0, 0);
    return V3(j * std::cos(0.4 * i), j * std::sin(0.4 * i), 0.1 * i * j);
  });
  // The frame stands exactly where the surface can give a normal there.
  CSys<double> cs;
  BRay<double> n;
  const bool hasNormal = f.s.CalcRayNorm(n, 0.5, 0.0);
  EXPECT_EQ(f.s.CalcPntCSys(cs, 0.5, 0.0), hasNormal);
  if (hasNormal) {
    ExpectNear(cs.K, n.dir, 1e-12);
    // I = K x J: across both, as long as sin(K, J).
    EXPECT_NEAR(cs.I.Len(), std::sqrt(1 - cs.K.Dot(cs.J) * cs.K.Dot(cs.J)), 1e-9);
    EXPECT_NEAR(cs.I.Dot(cs.K), 0.0, 1e-9);
    EXPECT_NEAR(cs.I.Dot(cs.J), 0.0, 1e-9);
  } else {
    ExpectNear(cs.K, V3(0, 0, 0), 0);
  }
  // Away from the pole both axes exist.
  EXPECT_TRUE(f.s.CalcPntCSys(cs, 0.5, 0.5));

  // Every control point at one place: no normal anywhere.
  Fixture dot(3, 3, 0, 1, 0, 1, [](int, int) { return V3(1, 2, 3); });
  CSys<double> cd;
  EXPECT_FALSE(dot.s.CalcPntCSys(cd, 0.5, 0.5));
  ExpectNear(cd.K, V3(0, 0, 0), 0);
}

TEST(NurbsSurfaceIso, EdgeSpotsCarryEndTangentsOnlyWithANeighbour) {
  Fixture f(4, 5);
  const Surf& s = f.s;
  for (int e = 0; e < 4; ++e) {
    Container<EdgSpot<double>> alone, joined;
    s.CalcEdgSpots(alone, e, nullptr);
    s.CalcEdgSpots(joined, e, &s);
    const int n = e % 2 ? 5 : 4;
    ASSERT_EQ(alone.count, n);
    ASSERT_EQ(joined.count, n);
    for (int k = 0; k < n; ++k) {
      EXPECT_FALSE(alone.items[k]->hasTan);
      EXPECT_EQ(joined.items[k]->hasTan, k == 0 || k == n - 1) << e << " " << k;
      CSys<double> cs;
      s.CalcEdgCSys(cs, e, alone.items[k]->t);
      ExpectNear(alone.items[k]->pos, cs.origin, 1e-12);
      ExpectNear(alone.items[k]->tan, cs.I, 1e-12);
      ExpectNear(alone.items[k]->side, cs.J, 1e-12);
    }
    V3 prevEnd, nextStart;
    s.CalcEdgEndTan(prevEnd, (e + 3) % 4);
    s.CalcEdgStartTan(nextStart, (e + 1) % 4);
    ExpectNear(joined.items[0]->endTan, prevEnd, 1e-12);
    ExpectNear(joined.items[n - 1]->endTan, nextStart, 1e-12);
  }
  // The control-polygon tangents run along each edge in its own direction.
  V3 t;
  s.CalcEdgStartTan(t, 0);
  const V3 p00 = s.net.rows[0][0].CalcCp(), p10 = s.net.rows[1][0].CalcCp();
  ExpectNear(t, (p10 - p00).Unit(), 1e-12);
  s.CalcEdgEndTan(t, 3);
  ExpectNear(t, (p00 - s.net.rows[0][1].CalcCp()).Unit(), 1e-12);
}

TEST(NurbsSurfaceIso, EdgeSpotTangentsComeFromTheNeighbourWhereThisEdgeCollapses) {
  // Edge 3 (row i = 0) collapses into one point; the spots of edge 0 start
  // there, so their first tangent (the end of edge 3) comes from the other
  // surface, whose edge 3 is a real edge.
  Fixture f(4, 4, 0, 1, 0, 1, [](int i, int j) { return i == 0 ? V3(0, 0, 0) : V3(i, j - 1.5, 0.1 * i * j); });
  for (int j = 1; j < 4; ++j) f.s.net.rows[0][j].pnt = f.s.net.rows[0][0].pnt;
  Fixture other(4, 4);
  Container<EdgSpot<double>> spots;
  f.s.CalcEdgSpots(spots, 0, &other.s);
  ASSERT_GE(spots.count, 2);
  V3 fromOther, own;
  other.s.CalcEdgEndTan(fromOther, 3);
  ExpectNear(spots.items[0]->endTan, fromOther, 1e-12);
  // Edge 1 is a real edge of this surface: the last spot keeps its own.
  f.s.CalcEdgStartTan(own, 1);
  ExpectNear(spots.items[spots.count - 1]->endTan, own, 1e-12);
}

TEST(NurbsSurfaceIso, SampledPointsAndNormalsRunVOuterAndHonourTwoPointDirections) {
  struct Case {
    int R, C, n, nu, nv;
  } cases[] = {{4, 4, 2, 7, 7}, {2, 4, 3, 2, 10}, {4, 2, 1, 4, 2}, {5, 3, 4, 17, 9}};
  for (const Case& c : cases) {
    Fixture f(c.R, c.C);
    VectorArray<Vec3<double>, double> p, n;
    const Vec2<int> counts = f.s.EvalIsoPntsNorms(p, &n, c.n, IsoRangeEndIfOpen);
    EXPECT_EQ(counts.x, c.nu);
    EXPECT_EQ(counts.y, c.nv);
    ASSERT_EQ(p.count, c.nu * c.nv);
    ASSERT_EQ(n.count, p.count);
    DynamicArray<double> us, vs;
    f.s.knotU.CalcIsoT(us, c.R <= 2 ? 1 : c.n, false, IsoRangeEndIfOpen);
    f.s.knotV.CalcIsoT(vs, c.C <= 2 ? 1 : c.n, false, IsoRangeEndIfOpen);
    for (int b = 0; b < vs.count; ++b) {
      for (int a = 0; a < us.count; ++a) {
        const int k = b * us.count + a;
        ExpectNear(p.items[k], f.At(us.items[a], vs.items[b]), 1e-12);
        BRay<double> r;
        f.s.CalcRayNorm(r, us.items[a], vs.items[b]);
        ExpectNear(n.items[k], r.dir, 1e-12);
      }
    }
  }
  Fixture f(3, 3);
  VectorArray<Vec3<double>, double> p;
  const Vec2<int> counts = f.s.EvalIsoPntsNorms(p, nullptr, 1, IsoRangeWithoutEnd);
  EXPECT_EQ(p.count, counts.x * counts.y);
}

TEST(NurbsSurfaceIso, SampledNormalsMatchTheSurfaceOnClosedAndCollapsedNets) {
  // A ring closed in U, and a net whose column 0 collapses into one point.
  Points<double> pts;
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 7, 4);
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double a = 2 * M_PI * (i % 6) / 6;
      idx.rows[i][j] = i == 6 ? idx.rows[0][j]
                              : pts.AddNewPoint(V3((2 + 0.3 * j) * std::cos(a), (2 + 0.3 * j) * std::sin(a), j), 28);
    }
  }
  Surf ring(pts);
  ring.AllocGrid(idx);
  ASSERT_TRUE(ring.closedU);
  Fixture pole(4, 4, 0, 1, 0, 1, [](int i, int j) {
    if (j == 0) return V3(0, 0, 0);
    return V3(j * std::cos(0.4 * i), j * std::sin(0.4 * i), 0.1 * i * j);
  });
  for (int i = 1; i < 4; ++i) pole.s.net.rows[i][0].pnt = pole.s.net.rows[0][0].pnt;
  for (const Surf* s : {&ring, &pole.s}) {
    VectorArray<Vec3<double>, double> p, n;
    const Vec2<int> c = s->EvalIsoPntsNorms(p, &n, 3, IsoRangeEndIfOpen);
    DynamicArray<double> us, vs;
    s->knotU.CalcIsoT(us, 3, s->closedU, IsoRangeEndIfOpen);
    s->knotV.CalcIsoT(vs, 3, s->closedV, IsoRangeEndIfOpen);
    ASSERT_EQ(c.x, us.count);
    ASSERT_EQ(c.y, vs.count);
    for (int b = 0; b < vs.count; ++b) {
      for (int a = 0; a < us.count; ++a) {
        V3 q;
        s->CalcPnt(q, us.items[a], vs.items[b]);
        BRay<double> r;
        s->CalcRayNorm(r, us.items[a], vs.items[b]);
        ExpectNear(p.items[b * us.count + a], q, 1e-12);
        ExpectNear(n.items[b * us.count + a], r.dir, 1e-9);
      }
    }
  }
}

TEST(NurbsSurfaceIso, StraightIsoFootAnswersParametersInsideItsOwnRange) {
  // Two control columns of equal weights: every U iso curve is a straight
  // line parametrised evenly over V in [-1, 0.5].
  Fixture f(4, 2, 0.2, 1.7, -1.0, 0.5, [](int i, int j) { return V3(i + 0.2 * j, 2.0 * j, 0.3 * i + 0.8 * j); });
  Surf& s = f.s;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 2; ++j) s.net.rows[i][j].ChangeWeight(1.0);
  }
  const double a = -1.0, b = 0.5, u = 0.9;
  const V3 p1 = f.At(u, a), p2 = f.At(u, b);
  struct Case {
    double frac;      // where the ray crosses the chord
    double expectT;   // the parameter answered
    bool found;
  } cases[] = {{0.25, a + 0.25 * (b - a), true}, {0.0, a, true}, {1.8, b, false}, {-0.5, a, false}};
  for (const Case& c : cases) {
    const V3 q = p1 + (p2 - p1) * c.frac;
    const BRay<double> ray(q + V3(0, 0, 5), V3(0, 0, -1));
    SegCutLeg<double> leg;
    EXPECT_EQ(s.IterateFootPntIsoU(leg, ray, a, b, u, 1e-6), c.found) << c.frac;
    EXPECT_NEAR(leg.t, c.expectT, 1e-9) << c.frac;
    ASSERT_TRUE(leg.pos.Obj());
    // The answered parameter names the answered point on the surface.
    ExpectNear(*leg.pos, f.At(u, leg.t), 1e-9);
  }
  // The same in a view plane, with a point seen exactly over the line:
  // the line climbs in z, so the foot must be found in the view plane, not
  // by projecting in space.
  ASSERT_GT(std::fabs(p2.z - p1.z), 0.1);
  const V3 q = p1 + (p2 - p1) * 0.6;
  SegCutLeg<double> leg;
  EXPECT_TRUE(s.IterateFootPntAxisIsoU(leg, q + V3(0, 0, 3), PAXIS_PZ, a, b, u, 1e-6));
  EXPECT_NEAR(leg.t, a + 0.6 * (b - a), 1e-9);
  EXPECT_NEAR(leg.dist, 0.0, 1e-9);
  ExpectNear(*leg.pos, q, 1e-9);
}

TEST(NurbsSurfaceIso, CurvedIsoFootFindsTheCrossingOrLeavesTheLegAlone) {
  Fixture f(5, 5);
  const Surf& s = f.s;
  const double u = 0.8, vTrue = -0.3;
  const V3 target = f.At(u, vTrue);
  const BRay<double> ray(target + V3(0.2, -0.1, 4), V3(-0.2, 0.1, -4).Unit());
  SegCutLeg<double> leg;
  ASSERT_TRUE(s.IterateFootPntIsoU(leg, ray, -1.0, 0.5, u, 1e-6));
  EXPECT_NEAR(leg.t, vTrue, 1e-5);
  EXPECT_LE(leg.dist, 1e-6);
  ExpectNear(*leg.pos, target, 1e-5);

  const double v = 0.1, uTrue = 1.3;
  const V3 p = f.At(uTrue, v);
  SegCutLeg<double> legV;
  ASSERT_TRUE(s.IterateFootPntAxisIsoV(legV, p + V3(0, 0, 7), PAXIS_PZ, 0.2, 1.7, v, 1e-6));
  EXPECT_NEAR(legV.t, uTrue, 1e-5);
  ASSERT_TRUE(s.IterateFootPntIsoV(legV, BRay<double>(p + V3(0, 3, 0), V3(0, -1, 0)), 0.2, 1.7, v, 1e-6));
  EXPECT_NEAR(legV.t, uTrue, 1e-5);

  // A ray far from the curve: false, and the leg keeps what it held.
  SegCutLeg<double> miss(V3(9, 9, 9), 0.75);
  EXPECT_FALSE(s.IterateFootPntIsoU(miss, BRay<double>(V3(50, 50, 0), V3(0, 0, 1)), -1.0, 0.5, u, 1e-3));
  EXPECT_EQ(miss.t, 0.75);
  ExpectNear(*miss.pos, V3(9, 9, 9), 0);
}

TEST(NurbsSurfaceIso, OrthogonalProjectionParameterIgnoresTheViewComponents) {
  for (int x = 0; x < 3; ++x) {
    EXPECT_DOUBLE_EQ(ProjectionPntToLine2PntORTHO(V3(1, 1, 5), V3(0, 0, 0), V3(2, 0, 0), x, (x + 1) % 3), 0.5);
  }
  EXPECT_EQ(ProjectionPntToLine2PntORTHO(V3(1, 1, 5), V3(3, 3, 3), V3(3, 3, 3), 0, 1), 0.0);
  EXPECT_DOUBLE_EQ(ProjectionPntToLine2PntORTHO(V3(-2, 7, 0), V3(0, 0, 0), V3(2, 0, 0), 0, 1), -1.0);
}

}  // namespace
