/*
 * Checks degree elevation by comparing the raised curve with its input. Small cases with known
 * answers pin down exact knots and control points. Random open curves are sampled on both sides at
 * the same parameters, and their knot multiplicities and end references are checked. Further tests
 * run one curve through three array kinds and raise a closed vector. Output arrays start empty for
 * each call, since elevation grows them and never truncates.
 */
#include "geometry/curves/DegreeElevateSeg.h"

#include <gtest/gtest.h>

#include "geometry/curves/RandomCurves_test.h"

namespace {

using namespace geom_test;

TEST(DegreeElevateSeg, LineToQuadraticAndCubic) {
  const V3 A(1, 2, 3), B(7, -1, 0.5);
  ObjectArray<PntP<double>> line;
  line.Alloc(2);
  // The point numbers 4 and 9 show which references survive: the ends are whole copies, while the
  // inner points are newly made and carry -1.
  SetRef(line[0], A, 4);
  SetRef(line[1], B, 9);
  const Knot U = MakeKnot(1, {0, 0, 1, 1});
  struct Case {
    int ph;
    Knot want;
    std::vector<V3> pts;
  } cases[] = {
      {2, MakeKnot(2, {0, 0, 0, 1, 1, 1}), {A, (A + B) * 0.5, B}},
      {3, MakeKnot(3, {0, 0, 0, 0, 1, 1, 1, 1}), {A, (A * 2 + B) / 3, (A + B * 2) / 3, B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ph);
    ObjectArray<PntP<double>> Q;
    Knot Uh;
    DegreeElevateSeg(Q, Uh, line, U, c.ph);
    EXPECT_TRUE(Uh.IsEqualKnot(c.want));
    ASSERT_EQ(Q.count, static_cast<int>(c.pts.size()));
    for (int i = 0; i < Q.count; ++i) {
      EXPECT_LT((Q[i].cp - c.pts[i]).Len(), 1e-15) << i;
      const bool end = i == 0 || i + 1 == Q.count;
      EXPECT_EQ(Q[i].pnt, end ? (i == 0 ? 4 : 9) : -1) << i;
    }
    // The end point is the input's, bit for bit.
    EXPECT_EQ(Q[Q.count - 1].cp, B);
    EXPECT_EQ(Q[0].cp, A);
  }
}

TEST(DegreeElevateSeg, QuadraticWithAnInteriorKnotToCubic) {
  std::mt19937 rng(5);
  const Knot U = MakeKnot(2, {0, 0, 0, 0.5, 1, 1, 1});
  const ObjectArray<PntP<double>> P = RandomPoints<PntP<double>>(rng, 4, 2, false);
  ObjectArray<PntP<double>> Q;
  Knot Uh;
  DegreeElevateSeg(Q, Uh, P, U, 3);
  // Raising the degree by one adds one copy of each distinct knot, so 0.5 appears twice. Ten knots
  // at degree 3 leave 10 - 3 - 1 = 6 points.
  EXPECT_TRUE(Uh.IsEqualKnot(MakeKnot(3, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1})));
  EXPECT_EQ(Q.count, 6);
  const std::vector<double> t = Params(U, 101);
  EXPECT_LT(MaxDist(Sample(P, U, false, t), Sample(Q, Uh, false, t)), 1e-14);
}

// Random open curves of degree 1 and 2 raised to 3 (and 1 to 2), plain and
// weighted, with interior knots of every multiplicity up to p.
template <class P>
void ElevationKeepsTheCurve(int p, int ph, unsigned seed) {
  std::mt19937 rng(seed);
  for (int trial = 0; trial < 25; ++trial) {
    SCOPED_TRACE(trial);
    // From p + 1 points, a single Bezier piece without interior knots, up to p + 7.
    const int n = p + 1 + static_cast<int>(rng() % 7);
    const Knot U = RandomOpenKnot(rng, p, n, p);
    const ObjectArray<P> pts = RandomPoints<P>(rng, n, p, false);
    ObjectArray<P> Q;
    Knot Uh;
    DegreeElevateSeg(Q, Uh, pts, U, ph);
    // A failed ASSERT returns from this helper only, so the remaining trials are skipped but the
    // caller goes on to its next curve kind.
    ASSERT_EQ(Uh.degree, ph);
    ASSERT_EQ(Q.count, Uh.count - ph - 1);
    // Every distinct knot keeps its place, its multiplicity raised by ph - p.
    for (int i = 0; i < U.count; ++i) {
      // The knot is looked up by value because indices shift as copies are added. From degree 1 to
      // 3, a simple interior knot must end up three times in Uh.
      EXPECT_EQ(ArrayFindNeighbourRedundantCount(Uh, Uh.FindBinTree(U[i])),
                ArrayFindNeighbourRedundantCount(U, i) + ph - p);
    }
    const std::vector<double> t = Params(U, 97);
    EXPECT_LT(MaxDist(Sample(pts, U, false, t), Sample(Q, Uh, false, t)), 1e-12);
    EXPECT_TRUE(Q[Q.count - 1].IsEqual(pts[pts.count - 1]));
    EXPECT_TRUE(Q[0].IsEqual(pts[0]));
  }
}

TEST(DegreeElevateSeg, RandomOpenCurvesKeepTheirShape) {
  ElevationKeepsTheCurve<PntP<double>>(1, 3, 31);
  ElevationKeepsTheCurve<PntPw<double>>(1, 3, 32);
  ElevationKeepsTheCurve<PntP<double>>(2, 3, 33);
  ElevationKeepsTheCurve<PntPw<double>>(2, 3, 34);
  ElevationKeepsTheCurve<PntP<double>>(1, 2, 35);
  ElevationKeepsTheCurve<PntPw<double>>(1, 2, 36);
}

TEST(DegreeElevateSeg, PlainArraysGiveTheSameCoordinates) {
  std::mt19937 rng(41);
  const Knot U = RandomOpenKnot(rng, 2, 7, 2);
  const ObjectArray<PntPw<double>> refs = RandomPoints<PntPw<double>>(rng, 7, 2, false);
  DynamicArray<V4> plain;
  DynamicArray<PntPw<double>> lineRefs;
  for (const PntPw<double>& r : refs) {
    plain.Add(r.pw, 8);
    lineRefs.Add(r, 8);
  }
  ObjectArray<PntPw<double>> Q;
  DynamicArray<V4> Qplain;
  DynamicArray<PntPw<double>> Qline;
  Knot Uh, Uh2, Uh3;
  DegreeElevateSeg(Q, Uh, refs, U, 3);
  DegreeElevateSeg(Qplain, Uh2, plain, U, 3);
  DegreeElevateSeg(Qline, Uh3, lineRefs, U, 3);
  EXPECT_TRUE(Uh2.IsEqualKnot(Uh));
  EXPECT_TRUE(Uh3.IsEqualKnot(Uh));
  ASSERT_EQ(Qplain.count, Q.count);
  ASSERT_EQ(Qline.count, Q.count);
  for (int i = 0; i < Q.count; ++i) {
    // Exact equality holds because all three overloads run the same arithmetic on the same four
    // coordinates.
    EXPECT_EQ(Qplain[i], Q[i].pw) << i;
    EXPECT_EQ(Qline[i].pw, Q[i].pw) << i;
    EXPECT_EQ(Qline[i].pnt, Q[i].pnt) << i;
    EXPECT_EQ(Qline[i].Weight(), Q[i].pw.w) << i;  // a live reference, not raw bytes
  }
}

// A closed vector is elevated as if it were clamped at its first knot and at
// the end of its range; the trailing periodic knots once led the loop past
// the last control point.
TEST(DegreeElevateSeg, ClosedVectorComesOutClampedWithinItsPoints) {
  std::mt19937 rng(43);
  // Five distinct points plus two repeats give the 7 points below, and 7 + 2 + 1 = 10 knots, so
  // the range ends at U[7].
  const Knot U = RandomClosedKnot(rng, 2, 5);
  const ObjectArray<PntP<double>> pts = RandomPoints<PntP<double>>(rng, 7, 2, true);
  ObjectArray<PntP<double>> Q;
  Knot Uh;
  DegreeElevateSeg(Q, Uh, pts, U, 3);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(Uh[i], U[0]) << i;
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(Uh[Uh.count - 1 - i], U.EndT()) << i;
  EXPECT_EQ(Q.count, Uh.count - 4);
  // Only the first point is compared, as the last one is computed rather than copied when the
  // vector is unclamped.
  EXPECT_TRUE(Q[0].IsEqual(pts[0]));
}

}  // namespace
