/*
 * Tests knot insertion and removal on small curves with known results and on random ones, mostly
 * by sampling the curve before and after at the same parameters. Insertion must leave the samples
 * in place, and removing the inserted knot must bring back the old vector and curve. Closed curves
 * are also checked for repeated points and periodic outer knots. Random data comes from fixed
 * seeds, so a failing trial can be run again.
 */
#include "geometry/curves/CurveKnotOps.h"

#include <gtest/gtest.h>

#include "geometry/curves/CpCoords.h"
#include "geometry/curves/RandomCurves_test.h"

namespace {

using namespace geom_test;

ObjectArray<PntP<double>> FourPoints() {
  ObjectArray<PntP<double>> a;
  a.Alloc(4);
  const V3 p[4] = {{0, 0, 0}, {2, 4, 0}, {6, 4, 2}, {8, 0, 2}};
  // The distinct numbers 10 to 13 make it visible later which references were kept and which were
  // dropped.
  for (int i = 0; i < 4; ++i) SetRef(a.items[i], p[i], 10 + i);
  return a;
}

TEST(InsertCurKnotFnc, HalfIntoTheOpenCubicAndBackOut) {
  ObjectArray<PntP<double>> pts = FourPoints();
  const ObjectArray<PntP<double>> before = FourPoints();
  Knot U = MakeKnot(3, {0, 0, 0, 0, 1, 1, 1, 1});
  InsertCurKnotFnc(pts, U, false, 0.5, 1);

  ASSERT_TRUE(U.IsEqualKnot(MakeKnot(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1})));
  ASSERT_EQ(pts.count, 5);
  // In span 3 all three blends use alpha = (0.5 - 0) / (1 - 0) = 0.5, so the new inner points are
  // midpoints: (1, 2, 0), (4, 4, 1) and (7, 2, 2). These values are exact in binary, which allows
  // an equality test.
  const V3 want[5] = {before[0].cp, (before[0].cp + before[1].cp) * 0.5, (before[1].cp + before[2].cp) * 0.5,
                      (before[2].cp + before[3].cp) * 0.5, before[3].cp};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pts[i].cp, want[i]);
    // Point 0 is never written and point 4 is the old point 3 moved whole, so both keep their
    // references; the three blended points lose theirs.
    const bool kept = i == 0 || i == 4;
    EXPECT_EQ(pts[i].pnt, kept ? (i == 0 ? 10 : 13) : -1);
    EXPECT_EQ(pts[i].state, kept ? 0 : -1);
    EXPECT_TRUE(kept || pts[i].uv.IsNone());
  }

  // The left side gives ((1, 2, 0) - 0.5 * (0, 0, 0)) / 0.5 = (2, 4, 0), the right side ((7, 2, 2)
  // - 0.5 * (8, 0, 2)) / 0.5 = (6, 4, 2). The middle point is dropped.
  EXPECT_EQ(RemoveCurvKnotFnc(pts, U, 4, 1, 1, RemKnotPoints | RemKnotKnots), 1);
  EXPECT_TRUE(U.IsEqualKnot(MakeKnot(3, {0, 0, 0, 0, 1, 1, 1, 1})));
  ASSERT_EQ(pts.count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pts[i].cp, before[i].cp) << i;
}

TEST(InsertCurKnotFnc, ExistingKnotRaisesItsMultiplicity) {
  std::mt19937 rng(7);
  Knot U = MakeKnot(3, {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1});
  ObjectArray<PntP<double>> pts = RandomPoints<PntP<double>>(rng, 7, 3, false);
  const std::vector<double> t = Params(U, 41);
  const std::vector<V3> was = Sample(pts, U, false, t);
  // The span found starts at the existing 0.5, index 5, so the last blend has alpha 0 and takes
  // over old point 4 unchanged.
  InsertCurKnotFnc(pts, U, false, 0.5, 1);
  EXPECT_TRUE(U.IsEqualKnot(MakeKnot(3, {0, 0, 0, 0, 0.25, 0.5, 0.5, 0.75, 1, 1, 1, 1})));
  EXPECT_LT(MaxDist(was, Sample(pts, U, false, t)), 1e-14);
}

// Random knots inserted into random curves leave every evaluated point where
// it was; closed curves keep their repeated points and periodic knots.
template <class P>
void InsertKeepsTheCurve(int p, bool closed, unsigned seed) {
  std::mt19937 rng(seed);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    const int distinct = p + 2 + static_cast<int>(rng() % 6);
    Knot U = closed ? RandomClosedKnot(rng, p, distinct) : RandomOpenKnot(rng, p, distinct, p);
    ObjectArray<P> pts = RandomPoints<P>(rng, U.count - p - 1, p, closed);
    const std::vector<double> t = Params(U, 97);
    const std::vector<V3> was = Sample(pts, U, closed, t);
    for (int n = 0; n < 4; ++n) {
      // A fresh parameter, or one of the distinct interior knots.
      double u = Uniform(rng, U.StartT(), U.EndT());
      // The fourth round reuses the first interior knot. A clamped vector without interior knots
      // has 2p + 2 entries, hence the count test.
      if (n == 3 && U.count > 2 * p + 2) u = U.items[p + 1];
      // These two skips keep the calls within insertion's preconditions: strictly inside the range
      // on an open curve, and below full multiplicity.
      if (!closed && (u <= U.StartT() || u >= U.EndT())) continue;
      if (ArrayFindNeighbourRedundantCount(U, U.FindBinTree(u)) >= p) continue;
      InsertCurKnotFnc(pts, U, closed, u, 4);
    }
    ASSERT_EQ(pts.count, U.count - p - 1);
    EXPECT_LT(MaxDist(was, Sample(pts, U, closed, t)), 1e-12);
    if (closed) {
      const int n = pts.count - p;
      // Exact equality is right here because twins are copied and not computed twice. The knots
      // below are sums, so they get a tolerance.
      for (int i = 0; i < p; ++i) EXPECT_EQ(CpCoords(pts[n + i]), CpCoords(pts[i])) << i;
      const double period = U.EndT() - U.StartT();
      for (int i = 0; i < p; ++i) {
        EXPECT_NEAR(U[U.count - p + i], U[p + 1 + i] + period, 1e-15);
        EXPECT_NEAR(U[i], U[U.count - 1 - 2 * p + i] - period, 1e-15);
      }
    }
  }
}

TEST(InsertCurKnotFnc, RandomKnotsLeaveTheCurveWhereItWas) {
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    InsertKeepsTheCurve<PntP<double>>(p, false, 100 + p);
    InsertKeepsTheCurve<PntPw<double>>(p, false, 200 + p);
    InsertKeepsTheCurve<PntP<double>>(p, true, 300 + p);
    InsertKeepsTheCurve<PntPw<double>>(p, true, 400 + p);
  }
}

TEST(InsertCurKnotFnc, FirstSpanOfAClosedCubicRewritesTheWrap) {
  std::mt19937 rng(11);
  Knot U = RandomClosedKnot(rng, 3, 6);
  ObjectArray<PntPw<double>> pts = RandomPoints<PntPw<double>>(rng, 9, 3, true);
  const Knot old = U;
  const ObjectArray<PntPw<double>> oldPts = pts;
  // The middle of the first span makes the span index 3 = p, so the change reaches both the
  // repeated points and the outer knots.
  const double u = 0.5 * (U[3] + U[4]);
  InsertCurKnotFnc(pts, U, true, u, 1);
  ASSERT_EQ(pts.count, 10);
  // Points 1..3 were blended; their twins at the end follow.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NE(pts[7 + i].pw, oldPts[6 + i].pw) << i;
    EXPECT_EQ(pts[7 + i].pw, pts[i].pw) << i;
  }
  // The trailing knots continue the new interior: the first of them is u
  // one period on.
  EXPECT_NEAR(U[U.count - 3], u + (U.EndT() - U.StartT()), 1e-15);
  EXPECT_NE(U[U.count - 3], old[old.count - 3]);

  // Taking the knot out again restores the curve and the vector.
  EXPECT_EQ(RemoveCurvKnotFnc(pts, U, 4, 1, 1, RemKnotPoints | RemKnotKnots), 1);
  ASSERT_EQ(pts.count, 9);
  for (int i = 0; i < U.count; ++i) EXPECT_NEAR(U[i], old[i], 1e-15) << i;
  for (int i = 0; i < 9; ++i) {
    const V4 d = pts[i].pw - oldPts[i].pw;
    EXPECT_LT(std::abs(d.x) + std::abs(d.y) + std::abs(d.z) + std::abs(d.w), 1e-12) << i;
  }
}

// Removing a knot just inserted gives the curve back within rounding.
template <class P>
void RemoveRestores(int p, bool closed, unsigned seed) {
  std::mt19937 rng(seed);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    const int distinct = p + 2 + static_cast<int>(rng() % 6);
    Knot U = closed ? RandomClosedKnot(rng, p, distinct) : RandomOpenKnot(rng, p, distinct, 1);
    ObjectArray<P> pts = RandomPoints<P>(rng, U.count - p - 1, p, closed);
    const Knot old = U;
    const std::vector<double> t = Params(U, 61);
    const std::vector<V3> was = Sample(pts, U, closed, t);
    // The margin keeps u away from the range ends, where the divisors ai and 1 - aj could become
    // tiny and magnify rounding.
    const double u = Uniform(rng, U.StartT() + 0.01, U.EndT() - 0.01);
    InsertCurKnotFnc(pts, U, closed, u, 1);
    // The exact value was inserted, so a lookup by equality can find it. The index must be checked
    // before it is used for the removal.
    const int r = U.FindBinTree(u);
    ASSERT_GE(r, 0);
    EXPECT_EQ(RemoveCurvKnotFnc(pts, U, r, 1, 1, RemKnotPoints | RemKnotKnots), 1);
    ASSERT_EQ(U.count, old.count);
    for (int i = 0; i < U.count; ++i) EXPECT_NEAR(U[i], old[i], 1e-15) << i;
    ASSERT_EQ(pts.count, U.count - p - 1);
    EXPECT_LT(MaxDist(was, Sample(pts, U, closed, t)), 1e-12);
  }
}

TEST(RemoveCurvKnotFnc, InsertedKnotComesOutAgain) {
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    RemoveRestores<PntP<double>>(p, false, 500 + p);
    RemoveRestores<PntPw<double>>(p, false, 600 + p);
    if (p >= 2) RemoveRestores<PntP<double>>(p, true, 700 + p);
    if (p >= 2) RemoveRestores<PntPw<double>>(p, true, 800 + p);
  }
}

TEST(RemoveCurvKnotFnc, NoTestOfRemovabilityAndNumZeroDoesNothing) {
  std::mt19937 rng(3);
  Knot U = MakeKnot(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  ObjectArray<PntP<double>> pts = RandomPoints<PntP<double>>(rng, 5, 3, false);
  const std::vector<double> t = Params(U, 21);
  const std::vector<V3> was = Sample(pts, U, false, t);
  Knot zeroU = U;
  ObjectArray<PntP<double>> zero = pts;
  // Copies are passed so that the removal below still starts from the original curve.
  EXPECT_EQ(RemoveCurvKnotFnc(zero, zeroU, 4, 1, 0, RemKnotPoints | RemKnotKnots), 0);
  EXPECT_TRUE(zeroU.IsEqualKnot(U));
  ASSERT_EQ(zero.count, 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(zero[i].IsEqual(pts[i]));

  EXPECT_EQ(RemoveCurvKnotFnc(pts, U, 4, 1, 1, RemKnotPoints | RemKnotKnots), 1);
  EXPECT_EQ(pts.count, 4);
  // Random points do not make the two cubic pieces one polynomial, so the knot at 0.5 cannot go
  // without moving the curve. The lower bound shows that the removal was carried out all the same.
  EXPECT_GT(MaxDist(was, Sample(pts, U, false, t)), 1e-3);
}

}  // namespace
