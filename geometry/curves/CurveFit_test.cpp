/*
 * Checks the two fitting routines by evaluating their results: a fitted or corrected curve is
 * sampled through the basis functions and compared with the expected points, so knots, control
 * points and parameters are tested as one set. The least-squares cases run from a smooth arc to
 * sizes that must be refused. The correction cases build on a fixture whose answer is known in
 * advance. Refusal tests fill the outputs first, because an untouched output can only be
 * recognised when it already held something.
 */
#include "geometry/curves/CurveFit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/curves/SegN.h"

namespace {

using V3 = Vec3<double>;
using Pts = VectorArray<V3, double>;

V3 Eval(const BKnot<double>& U, const ObjectArray<PntPw<double>>& cps, double t, bool closed = false) {
  SegN<double> n;
  n.Alloc(U, t, closed);
  V3 out;
  n.CalcPnt(out, cps);
  return out;
}

TEST(GlobalCurveAprox, KeepsTheEndsAndFitsASmoothCurve) {
  Pts q;
  for (int k = 0; k <= 40; ++k) {
    const double a = k * 3.141592653589793 / 80;  // a quarter of the unit circle
    q.Add(V3(std::cos(a), std::sin(a), 0.1 * k), 41);
  }
  for (int n : {3, 5, 8}) {
    SCOPED_TRACE(n);
    BKnot<double> U;
    ObjectArray<PntPw<double>> cps;
    DynamicArray<double> uk;
    ASSERT_TRUE(GlobalCurveAprox(q, 3, n, U, cps, uk));
    ASSERT_EQ(cps.count, n + 1);
    EXPECT_EQ(U.degree, 3);
    EXPECT_EQ(U.count, n + 3 + 2);
    EXPECT_EQ(cps[0].CalcCp(), q[0]);
    EXPECT_EQ(cps[n].CalcCp(), q[40]);
    ASSERT_EQ(uk.count, 41);
    double worst = 0;
    // The error is taken at the parameters the fit itself returned, so it includes any mismatch in
    // speed along the arc and is not the shortest distance to the curve.
    for (int k = 0; k <= 40; ++k) worst = std::max(worst, (Eval(U, cps, uk[k]) - q[k]).Len());
    EXPECT_LT(worst, n == 3 ? 1e-2 : (n == 5 ? 1e-3 : 1e-4));
  }
}

TEST(GlobalCurveAprox, LowDegreesAndRefusals) {
  Pts line;
  for (int k = 0; k < 5; ++k) line.Add(V3(k, 2 * k, 0), 5);
  BKnot<double> U;
  ObjectArray<PntP<double>> cps;
  DynamicArray<double> uk;
  // One span: the chord itself; the degree is cut to n.
  ASSERT_TRUE(GlobalCurveAprox(line, 3, 1, U, cps, uk));
  EXPECT_EQ(U.degree, 1);
  ASSERT_EQ(cps.count, 2);
  EXPECT_EQ(cps[1].cp, V3(4, 8, 0));

  // Evenly spaced collinear points are reproduced exactly by a quadratic.
  ASSERT_TRUE(GlobalCurveAprox(line, 2, 3, U, cps, uk));
  // Equal chords give equally spaced parameters, so the points are a linear function of the
  // parameter. Quadratic splines contain the linear functions, which leaves a residual of rounding
  // only.
  for (int k = 0; k < 5; ++k) {
    SegN<double> n;
    n.Alloc(U, uk[k], false);
    V3 p;
    n.CalcPnt(p, cps);
    EXPECT_NEAR((p - line[k]).Len(), 0, 1e-12);
  }

  // More control points than points, none, a degree of 0: refused, the
  // outputs untouched.
  const int knots = U.count;
  // Five points give m = 4, so n = 5 breaks n <= m. The single point further down gives m = 0 and
  // fails the same rule with n = 1.
  struct Case {
    const char* name;
    int p, n;
  } refused[] = {{"n above m", 3, 5}, {"n zero", 3, 0}, {"degree zero", 0, 2}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(GlobalCurveAprox(line, c.p, c.n, U, cps, uk));
    EXPECT_EQ(U.count, knots);
    EXPECT_EQ(cps.count, 4);
  }
  Pts one;
  one.Add(V3(1, 1, 1), 1);
  EXPECT_FALSE(GlobalCurveAprox(one, 3, 1, U, cps, uk));
}

struct VnFixture {
  BKnot<double> U;
  ObjectArray<PntPw<double>> pw;
  DynamicArray<IdxItem<double>> items;
  Pts v;
  DynamicArray<double> a;

  // A quadratic (open: 4 control points; closed: 3 distinct and 2 repeats)
  // with uneven weights, items at the Greville parameters, all moved along
  // +y by 1.
  explicit VnFixture(bool closed) {
    const V3 pts[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    const double w[] = {1, 2, 0.5, 1};
    // A closed quadratic repeats its first 2 points at the end, so 3 distinct points make 5
    // entries, and l % distinct gives entries 3 and 4 the points and weights of 0 and 1. Items,
    // directions and distances follow the distinct count, which keeps the system square.
    const int distinct = closed ? 3 : 4;
    const int count = closed ? 5 : 4;
    U.AllocDefKnot(2, closed, count);
    for (int l = 0; l < count; ++l) {
      PntPw<double>* c = pw.AddEmptyM(count);
      c->AllocCp(pts[l % distinct]);
      c->ChangeWeight(w[l % distinct]);
    }
    for (int l = 0; l < distinct; ++l) {
      IdxItem<double> it;
      it.i = l;
      it.t = U.CalcFastIsoT(l, closed);
      items.Add(it, distinct);
      v.Add(V3(0, 1, 0), distinct);
      a.Add(1.0, distinct);
    }
  }
};

TEST(GlobalCurveAproxVn, ATranslationMovesEveryControlPointAlike) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    VnFixture f(closed);
    ObjectArray<PntPw<double>> out;
    // With all directions equal, each cosine is 1 and each matrix row is a full set of rational
    // basis values, which sum to 1. Hence x = (1, ..., 1) solves the system whatever the weights
    // are.
    ASSERT_TRUE(GlobalCurveAproxVn(f.v, f.items, f.U, f.a, f.pw, out));
    ASSERT_EQ(out.count, f.pw.count);
    for (int l = 0; l < out.count; ++l) {
      EXPECT_NEAR((out[l].CalcCp() - (f.pw[l].CalcCp() + V3(0, 1, 0))).Len(), 0, 1e-12);
      EXPECT_EQ(out[l].Weight(), f.pw[l].Weight());
      EXPECT_EQ(out[l].pnt, -1);
    }
    for (const IdxItem<double>& it : f.items) {
      const V3 moved = Eval(f.U, out, it.t, closed) - Eval(f.U, f.pw, it.t, closed);
      EXPECT_NEAR((moved - V3(0, 1, 0)).Len(), 0, 1e-12);
    }
  }
}

TEST(GlobalCurveAproxVn, RefusesWhatCannotBeSolved) {
  VnFixture f(false);
  ObjectArray<PntPw<double>> out;
  out.AddEmptyM(1)->AllocCp(V3(9, 9, 9));
  // Two items at one parameter: two equal equations, one unknown free.
  DynamicArray<IdxItem<double>> twice = f.items;
  twice[1].t = twice[0].t;
  EXPECT_FALSE(GlobalCurveAproxVn(f.v, twice, f.U, f.a, f.pw, out));
  // One item short.
  DynamicArray<double> shortA = f.a;
  // Only the count is lowered; items and directions still number four, so the lengths disagree.
  shortA.count = 3;
  EXPECT_FALSE(GlobalCurveAproxVn(f.v, f.items, f.U, shortA, f.pw, out));
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out[0].CalcCp(), V3(9, 9, 9));
}

}  // namespace
