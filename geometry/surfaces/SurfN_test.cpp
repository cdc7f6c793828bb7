#include "geometry/surfaces/SurfN.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <random>

#include "geometry/surfaces/SurfaceKnotOps.h"

namespace {

using V3 = Vec3<double>;
using Knot = BKnot<double>;
using PNet = ObjectGrid<PntP<double>>;
using WNet = ObjectGrid<PntPw<double>>;

Knot K(int p, std::initializer_list<double> values) {
  Knot k;
  k.degree = p;
  for (double v : values) k.Add(v, 8);
  return k;
}

// A wavy nU x nV net over the unit square, heights and weights from a seed.
struct Nets {
  PNet plain;
  WNet weighted;   // the same positions with the weights below
  WNet unitW;      // the same positions with weight 1

  Nets(int nU, int nV, unsigned seed, double wLo = 0.5, double wHi = 2.0) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> h(-1.0, 1.0);
    std::uniform_real_distribution<double> w(wLo, wHi);
    AllocObjGridFnc(plain.rows, plain.nU, plain.nV, plain.capU, plain.capV, nU, nV);
    AllocObjGridFnc(weighted.rows, weighted.nU, weighted.nV, weighted.capU, weighted.capV, nU, nV);
    AllocObjGridFnc(unitW.rows, unitW.nU, unitW.nV, unitW.capU, unitW.capV, nU, nV);
    for (int i = 0; i < nU; ++i) {
      for (int j = 0; j < nV; ++j) {
        const V3 p(i + 0.3 * h(rng), j + 0.3 * h(rng), h(rng));
        plain(i, j).AllocCp(p);
        unitW(i, j).AllocCp(p);
        weighted(i, j).AllocCp(p);
        weighted(i, j).ChangeWeight(w(rng));
      }
    }
  }
};

template <class Net>
V3 Eval(const Net& net, const Knot& ku, const Knot& kv, double u, double v, bool cu = false,
        bool cv = false) {
  SurfN<double> s;
  s.nu.Alloc(ku, u, cu);
  s.nv.Alloc(kv, v, cv);
  V3 out;
  s.CalcPnt(out, net);
  return out;
}

void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

const Knot kCubic5 = K(3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1});
const Knot kQuad4 = K(2, {0, 0, 0, 0.5, 1, 1, 1});

TEST(SurfN, ClampedCornersAreTheCornerControlPoints) {
  const Nets n(5, 4, 1);
  EXPECT_EQ(Eval(n.plain, kCubic5, kQuad4, 0, 0), n.plain(0, 0).cp);
  EXPECT_EQ(Eval(n.plain, kCubic5, kQuad4, 1, 1), n.plain(4, 3).cp);
  ExpectNear(Eval(n.weighted, kCubic5, kQuad4, 0, 0), n.weighted(0, 0).CalcCp(), 1e-15);
  ExpectNear(Eval(n.weighted, kCubic5, kQuad4, 1, 0), n.weighted(4, 0).CalcCp(), 1e-15);
}

// Partition of unity: a bilinear surface over a flat net reproduces the
// bilinear map, and the rational form with equal weights does too.
TEST(SurfN, BilinearPatch) {
  PNet net;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, 2, 2);
  net(0, 0).AllocCp({0, 0, 0});
  net(1, 0).AllocCp({2, 0, 0});
  net(0, 1).AllocCp({0, 4, 0});
  net(1, 1).AllocCp({2, 4, 8});
  const Knot k1 = K(1, {0, 0, 1, 1});
  ExpectNear(Eval(net, k1, k1, 0.25, 0.5), V3(0.5, 2, 1), 1e-15);
}

struct DerivCase {
  const char* name;
  double u, v;
};
const DerivCase kDerivCases[] = {
    {"interior", 0.3, 0.7}, {"on a knot", 0.4, 0.5}, {"start", 0.0, 0.0}, {"end", 1.0, 1.0}};

TEST(SurfDerN, UnitWeightsGiveThePlainPointAndDerivatives) {
  const Nets n(5, 4, 2);
  for (const DerivCase& c : kDerivCases) {
    SCOPED_TRACE(c.name);
    ExpectNear(Eval(n.unitW, kCubic5, kQuad4, c.u, c.v), Eval(n.plain, kCubic5, kQuad4, c.u, c.v), 1e-12);
    const SurfDerN<double, 3> d3(kCubic5, kQuad4, c.u, c.v);
    StaticGrid<V3, 3, 3> plain3, rat3;
    d3.CalcDerivP(plain3, n.plain);
    d3.CalcDerivPw(rat3, n.unitW);
    const SurfDerN<double, 2> d2(kCubic5, kQuad4, c.u, c.v);
    StaticGrid<V3, 2, 2> plain2, rat2;
    d2.CalcDerivP(plain2, n.plain);
    d2.CalcDerivPw(rat2, n.unitW);
    for (int k = 0; k < 3; ++k) {
      for (int l = 0; k + l < 3; ++l) {
        SCOPED_TRACE(testing::Message() << "k " << k << " l " << l);
        ExpectNear(rat3[k][l], plain3[k][l], 1e-12);
        if (k < 2 && l < 2 && k + l < 2) ExpectNear(rat2[k][l], plain2[k][l], 1e-12);
      }
    }
    // Every mixed pair of the plain form is filled, the point among them.
    ExpectNear(plain3[0][0], Eval(n.plain, kCubic5, kQuad4, c.u, c.v), 1e-12);
    ExpectNear(plain2[1][1], plain3[1][1], 1e-12);
  }
}

// The analytic derivatives against central differences of the point, for a
// rational net with uneven weights and for its plain twin.
template <class Net>
void ExpectDifferences(const Net& net, const StaticGrid<V3, 3, 3>& skl, double u, double v) {
  const double h = 1e-4;
  auto f = [&](double a, double b) { return Eval(net, kCubic5, kQuad4, a, b); };
  const struct {
    const char* name;
    int k, l;
    V3 fd;
    double tol;
  } cases[] = {
      {"Su", 1, 0, (f(u + h, v) - f(u - h, v)) / (2 * h), 1e-6},
      {"Sv", 0, 1, (f(u, v + h) - f(u, v - h)) / (2 * h), 1e-6},
      {"Suu", 2, 0, (f(u + h, v) - f(u, v) * 2.0 + f(u - h, v)) / (h * h), 1e-4},
      {"Svv", 0, 2, (f(u, v + h) - f(u, v) * 2.0 + f(u, v - h)) / (h * h), 1e-4},
      {"Suv", 1, 1, (f(u + h, v + h) - f(u + h, v - h) - f(u - h, v + h) + f(u - h, v - h)) / (4 * h * h), 1e-5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNear(skl[c.k][c.l], c.fd, c.tol);
  }
}

TEST(SurfDerN, DerivativesMatchDifferences) {
  const Nets n(5, 4, 3);
  const double u = 0.55, v = 0.3;
  const SurfDerN<double, 3> d(kCubic5, kQuad4, u, v);
  StaticGrid<V3, 3, 3> rat, plain;
  d.CalcDerivPw(rat, n.weighted);
  d.CalcDerivP(plain, n.plain);
  {
    SCOPED_TRACE("rational");
    ExpectDifferences(n.weighted, rat, u, v);
  }
  {
    SCOPED_TRACE("plain");
    ExpectDifferences(n.plain, plain, u, v);
  }
}

TEST(SurfDerN, SecondDerivativeOfALinearDirectionIsZero) {
  const Nets n(2, 4, 4);
  const Knot k1 = K(1, {0, 0, 1, 1});
  const SurfDerN<double, 3> d(k1, kQuad4, 0.3, 0.6);
  StaticGrid<V3, 3, 3> skl;
  d.CalcDerivP(skl, n.plain);
  EXPECT_EQ(skl[2][0], V3());
  EXPECT_EQ(skl[2][1], V3());
  EXPECT_EQ(skl[2][2], V3());
  d.CalcDerivPw(skl, n.unitW);
  EXPECT_EQ(skl[2][0], V3());
}

TEST(SurfN, ReposFPPutsAPlainBicubicOnTheTarget) {
  // 6 x 6 net, two spans per direction: 16 active points at (0.3, 0.6).
  const Knot k = K(3, {0, 0, 0, 0, 0.5, 0.7, 1, 1, 1, 1});
  Nets n(6, 6, 5);
  const PNet before = n.plain;
  SurfN<double> s;
  s.nu.Alloc(k, 0.3, false);
  s.nv.Alloc(k, 0.6, false);
  V3 p;
  s.CalcPnt(p, n.plain);
  const V3 target = p + V3(0.2, -0.1, 0.5);
  EXPECT_NEAR(s.CalcReposFP(n.plain, target), std::sqrt(0.3), 1e-15);
  int moved = 0;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      const bool active = i >= s.nu.span - 3 && i <= s.nu.span && j >= s.nv.span - 3 && j <= s.nv.span;
      if (n.plain(i, j).cp != before(i, j).cp) {
        ++moved;
        EXPECT_TRUE(active) << i << "," << j;
      }
    }
  }
  EXPECT_EQ(moved, 16);
  ExpectNear(s.CalcPnt(p, n.plain), target, 1e-12);
  // Already there: nothing moves and the answer is 0.
  const PNet after = n.plain;
  EXPECT_EQ(s.CalcReposFP(n.plain, target + V3(5e-11, 0, 0)), 0.0);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) EXPECT_EQ(n.plain(i, j).cp, after(i, j).cp);
  }
}

TEST(SurfN, ReposFPOnAWeightedNetApproachesAndKeepsWeights) {
  Nets n(5, 4, 6);
  SurfN<double> s;
  s.nu.Alloc(kCubic5, 0.45, false);
  s.nv.Alloc(kQuad4, 0.2, false);
  V3 p;
  s.CalcPnt(p, n.weighted);
  const V3 target = p + V3(0, 0, 1);
  const double w = n.weighted(2, 1).Weight();
  double gap = 1.0;
  for (int it = 0; it < 40 && gap > 1e-12; ++it) {
    const double d = s.CalcReposFP(n.weighted, target);
    EXPECT_LE(d, gap + 1e-15);
    gap = d;
  }
  ExpectNear(s.CalcPnt(p, n.weighted), target, 1e-9);
  EXPECT_EQ(n.weighted(2, 1).Weight(), w);
}

// A net closed in U: 4 distinct rows and 3 overlap rows (cubic), open in V.
TEST(SurfN, ReposIsoPntWrapsOverTheClosedCount) {
  Knot ku;
  ku.AllocDefKnot(3, true, 7);
  const Knot kv = K(2, {0, 0, 0, 1, 1, 1});
  Nets n(7, 3, 7);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) n.plain(4 + i, j) = n.plain(i, j);
  }
  const bool closedU = true;
  for (const GP gp : {GP{0, 1}, GP{2, 0}, GP{3, 2}}) {
    SCOPED_TRACE(testing::Message() << "row " << gp.u << " column " << gp.v);
    SurfN<double> s;
    s.nu.Alloc(ku, ku.CalcFastIsoT(gp.u, closedU), closedU);
    s.nv.Alloc(kv, kv.CalcFastIsoT(gp.v, false), false);
    V3 p;
    s.CalcPnt(p, n.plain);
    const V3 target = p + V3(0.1, 0.2, -0.3);
    EXPECT_NEAR(s.CalcReposIsoPnt(n.plain, target, gp), std::sqrt(0.14), 1e-12);
    // The caller refreshes the overlap copies; then the point is on target.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) n.plain(4 + i, j) = n.plain(i, j);
    }
    ExpectNear(s.CalcPnt(p, n.plain), target, 1e-12);
  }
}

TEST(SurfN, ReposIsoPntMovesNothingOutsideTheActivePoints) {
  const Knot k = K(1, {0, 0, 0.5, 1, 1});
  Nets n(3, 3, 8);
  const PNet before = n.plain;
  SurfN<double> s;
  s.nu.Alloc(k, 0.25, false);  // rows 0 and 1 active
  s.nv.Alloc(k, 0.25, false);
  V3 p;
  s.CalcPnt(p, n.plain);
  EXPECT_NEAR(s.CalcReposIsoPnt(n.plain, p + V3(1, 0, 0), GP{2, 0}), 1.0, 1e-15);
  // A point at the end of the range: basis product 0 there.
  s.nu.Alloc(k, 1.0, false);
  s.nv.Alloc(k, 1.0, false);
  s.CalcPnt(p, n.plain);
  s.CalcReposIsoPnt(n.plain, p + V3(1, 0, 0), GP{1, 1});
  s.CalcReposIsoPnt(n.plain, p + V3(1, 0, 0), GP{9, 1});
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(n.plain(i, j).cp, before(i, j).cp);
  }
}

TEST(SurfN, RecordsOnAnInvalidVectorGiveTheOriginAndMoveNothing) {
  const Knot bad = K(3, {0, 0, 1, 1});
  Nets n(4, 4, 9);
  const PNet before = n.plain;
  SurfN<double> s;
  s.nu.Alloc(bad, 0.5, false);
  s.nv.Alloc(kCubic5, 0.5, false);
  V3 p(1, 1, 1);
  EXPECT_EQ(s.CalcPnt(p, n.plain), V3());
  EXPECT_EQ(s.CalcPnt(p, n.weighted), V3());
  EXPECT_EQ(s.CalcReposFP(n.plain, V3(5, 5, 5)), 0.0);
  s.CalcReposIsoPnt(n.plain, V3(5, 5, 5), GP{0, 0});
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(n.plain(i, j).cp, before(i, j).cp);
  }
  const SurfDerN<double, 2> d(bad, kCubic5, 0.5, 0.5);
  StaticGrid<V3, 2, 2> skl;
  skl[0][0] = V3(1, 1, 1);
  d.CalcDerivPw(skl, n.weighted);
  EXPECT_EQ(skl[0][0], V3());
  // A net too small for the knot vector is not read past its end.
  PNet small;
  AllocObjGridFnc(small.rows, small.nU, small.nV, small.capU, small.capV, 2, 2);
  s.nu.Alloc(kCubic5, 0.9, false);
  s.nv.Alloc(kCubic5, 0.9, false);
  EXPECT_EQ(s.CalcPnt(p, small), V3());
}

// The grid evaluation gives every sample bit for bit as the single one:
// plain and weighted nets, clamped and periodic vectors, parameters on knots,
// at the ends, outside the range, repeated and unsorted, and a vector that
// is not valid (the origin, as CalcPnt gives it).
TEST(SurfN, GridEvaluationMatchesTheSingleEvaluationExactly) {
  struct Case {
    const char* what;
    Knot ku, kv;
    bool cu, cv;
    int nU, nV;
  };
  // A periodic cubic over 4 distinct points stores its first 3 again.
  const Knot closed3 = K(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7});
  const Case cases[] = {
      {"clamped cubic by quadratic", kCubic5, kQuad4, false, false, 5, 4},
      {"linear by cubic", K(1, {0, 0, 0.25, 1, 1}), kCubic5, false, false, 3, 5},
      {"periodic cubic by clamped cubic", closed3, kCubic5, true, false, 7, 5},
      {"invalid U vector", K(3, {0, 0, 1, 1}), kQuad4, false, false, 4, 4},
      {"net too small for the V vector", kQuad4, kCubic5, false, false, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Nets n(c.nU, c.nV, 17);
    DynamicArray<double> us, vs;
    for (double t : {0.0, 0.4, 0.13, 1.0, 0.999999, -0.5, 1.5, 0.5, 0.5, 0.25}) {
      us.Add(t, 16);
      vs.Add(1.0 - t, 16);
    }
    if (c.cu) {
      for (double t : {3.0, 2.5, 0.0, 3.9}) us.Add(t, 16);
    }
    PNet gp, gw;
    AllocObjGridFnc(gp.rows, gp.nU, gp.nV, gp.capU, gp.capV, us.count, vs.count);
    AllocObjGridFnc(gw.rows, gw.nU, gw.nV, gw.capU, gw.capV, us.count, vs.count);
    SurfN<double>::CalcPntGrid(gp, c.ku, us, c.cu, c.kv, vs, c.cv, n.plain);
    SurfN<double>::CalcPntGrid(gw, c.ku, us, c.cu, c.kv, vs, c.cv, n.weighted);
    for (int a = 0; a < us.count; ++a) {
      for (int b = 0; b < vs.count; ++b) {
        const double u = us.items[a], v = vs.items[b];
        const V3 ep = Eval(n.plain, c.ku, c.kv, u, v, c.cu, c.cv);
        const V3 ew = Eval(n.weighted, c.ku, c.kv, u, v, c.cu, c.cv);
        // Compared as bits: a NaN from a bad record must match too.
        EXPECT_EQ(0, std::memcmp(&gp(a, b).cp, &ep, sizeof(V3))) << u << ", " << v;
        EXPECT_EQ(0, std::memcmp(&gw(a, b).cp, &ew, sizeof(V3))) << u << ", " << v;
      }
    }
  }
}

// The largest distance between two nets' surfaces over a 9 x 9 sample of
// their common parameter range.
double MaxGap(const WNet& a, const Knot& au, const Knot& av, const WNet& b, const Knot& bu, const Knot& bv) {
  const bool cu = au[0] != au[au.degree], cv = av[0] != av[av.degree];
  double worst = 0;
  for (int i = 0; i <= 8; ++i) {
    for (int j = 0; j <= 8; ++j) {
      const double u = au.StartT() + (au.EndT() - au.StartT()) * i / 8.0;
      const double v = av.StartT() + (av.EndT() - av.StartT()) * j / 8.0;
      const V3 d = Eval(a, au, av, u, v, cu, cv) - Eval(b, bu, bv, u, v, cu, cv);
      worst = std::max(worst, d.Len());
    }
  }
  return worst;
}

// The surface knot operations seen through the evaluator: an interior knot
// in either direction, a linear direction raised to cubic, and an insertion
// near the start of a closed direction, which stays periodic.
TEST(SurfN, KnotOperationsKeepTheEvaluatedSurface) {
  const Nets n(5, 4, 10);
  {
    SCOPED_TRACE("insert in U and in V");
    WNet net = n.weighted;
    Knot ku = kCubic5, kv = kQuad4;
    InsertSurKnotFnc<GP>(net, ku, false, 0.7, 2);
    InsertSurKnotFnc<GPR>(net, kv, false, 0.25, 2);
    EXPECT_EQ(net.nU, 6);
    EXPECT_EQ(net.nV, 5);
    EXPECT_LT(MaxGap(net, ku, kv, n.weighted, kCubic5, kQuad4), 1e-12);
  }
  {
    SCOPED_TRACE("degree 1 to 3");
    const Nets lin(3, 4, 11);
    const Knot k1 = K(1, {0, 0, 0.4, 1, 1});
    WNet up;
    Knot ku;
    DegreeElevateSurfaceU(up, ku, lin.weighted, k1, 3);
    EXPECT_EQ(ku.degree, 3);
    EXPECT_EQ(up.nU, ku.count - 4);
    EXPECT_LT(MaxGap(up, ku, kQuad4, lin.weighted, k1, kQuad4), 1e-12);
  }
  {
    SCOPED_TRACE("closed U");
    Knot ku;
    ku.AllocDefKnot(3, true, 7);
    Nets c(7, 3, 12);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) c.weighted(4 + i, j) = c.weighted(i, j);
    }
    const Knot kv = K(2, {0, 0, 0, 1, 1, 1});
    WNet net = c.weighted;
    Knot k2 = ku;
    InsertSurKnotFnc<GP>(net, k2, true, 0.1, 2);
    ASSERT_EQ(net.nU, 8);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_EQ(net(5 + i, j).pw, net(i, j).pw);
    }
    const double period = k2.EndT() - k2.StartT();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(k2[i], k2[i + 5] - period, 1e-15);
    EXPECT_LT(MaxGap(net, k2, kv, c.weighted, ku, kv), 1e-12);
  }
}

TEST(SegDerN, ARecordNeverSetUpGivesZeros) {
  ObjectArray<PntP<double>> cps;
  cps.AddEmptyM(4)->AllocCp({1, 2, 3});
  const SegDerN<double, 2> d;
  StaticArray<V3, 2, 2> ck;
  ck[0] = ck[1] = V3(9, 9, 9);
  d.CalcDerivP(ck, cps);
  EXPECT_EQ(ck[0], V3());
  EXPECT_EQ(ck[1], V3());
}

TEST(SurfN, FloatInstanceHasLinearPrecision) {
  BKnot<float> k;
  k.AllocDefKnot(3, false, 5);
  ObjectGrid<PntP<float>> net;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, 5, 5);
  // Control points at the Greville abscissae reproduce x = u, y = v, z = u v.
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      const float gu = k.CalcFastIsoT(i, false), gv = k.CalcFastIsoT(j, false);
      net(i, j).AllocCp({gu, gv, gu * gv});
    }
  }
  SurfN<float> s;
  s.nu.Alloc(k, 0.5f, false);
  s.nv.Alloc(k, 0.25f, false);
  Vec3<float> p;
  s.CalcPnt(p, net);
  EXPECT_NEAR(p.x, 0.5f, 1e-6f);
  EXPECT_NEAR(p.y, 0.25f, 1e-6f);
  EXPECT_NEAR(p.z, 0.125f, 1e-6f);
}

}  // namespace
