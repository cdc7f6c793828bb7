/*
 * Checks the two basis function records against values worked out by hand or reached by a second
 * route. Each case builds a knot vector, calls Alloc with a parameter to fill a SegN (function
 * values) or a SegDerN (values, then rows of derivatives), and only then applies the record to
 * control points. Plain and weighted points go through separate calls, which are compared where
 * they have to agree.
 */
#include "geometry/curves/SegN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

using V3 = Vec3<double>;
using Knot = BKnot<double>;

// Takes the knots as given, without checking them against the degree; the test of invalid vectors
// relies on that.
Knot K(int p, std::initializer_list<double> values) {
  Knot k;
  k.degree = p;
  for (double v : values) k.Add(v, 4);
  return k;
}

ObjectArray<PntP<double>> Plain(std::initializer_list<V3> pts) {
  ObjectArray<PntP<double>> cps;
  for (const V3& p : pts) cps.AddEmptyM(4)->AllocCp(p);
  return cps;
}

// The weights are read in step with the points and their number is not checked, so w must hold at
// least as many values as pts.
ObjectArray<PntPw<double>> Weighted(std::initializer_list<V3> pts, std::initializer_list<double> w) {
  ObjectArray<PntPw<double>> cps;
  auto wi = w.begin();
  for (const V3& p : pts) {
    PntPw<double>* c = cps.AddEmptyM(4);
    c->AllocCp(p);
    c->ChangeWeight(*wi++);
  }
  return cps;
}

// A segment shape that answers Weight(i), for CalcRk.
struct WeightsOf {
  const ObjectArray<PntPw<double>>& cps;
  double Weight(int i) const { return cps[i].Weight(); }
};

TEST(SegN, LinearRecords) {
  const Knot k = K(1, {0, 0, 1, 1});
  SegN<double> n;
  n.Alloc(k, 0.25, false);
  EXPECT_EQ(n.degree, 1);
  // 0.25 lies between knots 1 and 2 of {0, 0, 1, 1}, hence span 1; the first function in play is
  // then span - degree = 0.
  EXPECT_EQ(n.span, 1);
  EXPECT_EQ(n.rangeLimit, 2);
  ASSERT_EQ(n.n.count, 2);
  EXPECT_DOUBLE_EQ(n.n[0], 0.75);
  EXPECT_DOUBLE_EQ(n.n[1], 0.25);

  SegDerN<double, 3> d;
  d.Alloc(k, 0.25);
  EXPECT_EQ(d.first, 0);
  // The functions are 1 - t and t, so the rows are their values, their slopes and their second
  // derivatives. A row above the degree has to be filled with zeros.
  const double want[3][2] = {{0.75, 0.25}, {-1, 1}, {0, 0}};
  for (int r = 0; r < 3; ++r) {
    ASSERT_EQ(d.ders[r].count, 2);
    for (int j = 0; j < 2; ++j) EXPECT_DOUBLE_EQ(d.ders[r][j], want[r][j]) << r << "," << j;
  }

  const auto cps = Plain({V3(0, 0, 0), V3(4, 8, 0)});
  V3 p;
  n.CalcPnt(p, cps);
  EXPECT_EQ(p, V3(1, 2, 0));
  StaticArray<V3, 3, 3> ck;
  d.CalcDerivP(ck, cps);
  EXPECT_EQ(ck[0], V3(1, 2, 0));
  EXPECT_EQ(ck[1], V3(4, 8, 0));
  EXPECT_EQ(ck[2], V3(0, 0, 0));
}

TEST(SegN, ClosedRangeLimit) {
  Knot k;
  k.AllocDefKnot(3, true, 7);
  SegN<double> n;
  n.Alloc(k, 0.6, true);
  EXPECT_EQ(n.rangeLimit, 11 - 1 - 6);
  EXPECT_EQ(n.span, 5);
  double sum = 0;
  for (double v : n.n) sum += v;
  EXPECT_NEAR(sum, 1, 1e-15);
}

// A rational quadratic quarter circle: every evaluated point lies on the
// unit circle and the tangent is perpendicular to the radius.
TEST(SegN, QuarterCircleIsExact) {
  const Knot k = K(2, {0, 0, 0, 1, 1, 1});
  const double w = std::sqrt(0.5);
  const auto cps = Weighted({V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, {1, w, 1});
  const WeightsOf seg{cps};
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    SCOPED_TRACE(t);
    SegN<double> n;
    n.Alloc(k, t, false);
    V3 p;
    n.CalcPnt(p, cps);
    EXPECT_NEAR(p.Len(), 1, 1e-15);

    Vec4<double> r;
    n.CalcRk(r, seg);
    EXPECT_NEAR(r.x + r.y + r.z, 1, 1e-15);
    // A quadratic has three functions, so the fourth component must be zero.
    EXPECT_EQ(r.w, 0);
    // The values from CalcRk already contain the weights, so they multiply the unweighted points.
    const V3 viaR = cps[0].CalcCp() * r.x + cps[1].CalcCp() * r.y + cps[2].CalcCp() * r.z;
    EXPECT_NEAR((viaR - p).Len(), 0, 1e-15);

    SegDerN<double, 2> d;
    d.Alloc(k, t);
    StaticArray<V3, 2, 2> ck;
    d.CalcDerivPw(ck, cps);
    EXPECT_NEAR((ck[0] - p).Len(), 0, 1e-15);
    EXPECT_NEAR(ck[1].Dot(p), 0, 1e-14);
    // A zero derivative would pass the dot product check, so the length is tested too; at t = 0 it
    // is 2 * 0.7071 = 1.414.
    EXPECT_GT(ck[1].Len(), 1.0);
  }
}

TEST(SegN, UnitWeightsGiveThePlainBasis) {
  const Knot k = K(3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1});
  const auto cps =
      Weighted({V3(0, 0, 0), V3(1, 2, 0), V3(2, -1, 1), V3(3, 0, 2), V3(4, 1, 0)}, {1, 1, 1, 1, 1});
  ObjectArray<PntP<double>> plain;
  for (const auto& c : cps) plain.AddEmptyM(5)->Copy(c);
  const WeightsOf seg{cps};
  for (double t : {0.0, 0.1, 0.4, 0.77, 1.0}) {
    SCOPED_TRACE(t);
    SegN<double> n;
    n.Alloc(k, t, false);
    Vec4<double> r;
    n.CalcRk(r, seg);
    for (int j = 0; j < 4; ++j) EXPECT_NEAR((&r.x)[j], n.n[j], 1e-15);
    V3 a;
    V3 b;
    n.CalcPnt(a, cps);
    n.CalcPnt(b, plain);
    EXPECT_NEAR((a - b).Len(), 0, 1e-14);
    SegDerN<double, 3> d;
    d.Alloc(k, t);
    StaticArray<V3, 3, 3> rational;
    StaticArray<V3, 3, 3> poly;
    d.CalcDerivPw(rational, cps);
    d.CalcDerivP(poly, plain);
    for (int row = 0; row < 3; ++row) EXPECT_NEAR((rational[row] - poly[row]).Len(), 0, 1e-12);
  }
}

TEST(SegN, InvalidKnotVectorGivesAnEmptyRecord) {
  const auto cps = Weighted({V3(1, 1, 1)}, {1});
  for (const Knot& k : {Knot(), K(3, {0, 0, 1, 1})}) {
    SegN<double> n;
    n.Alloc(k, 0.5, false);
    EXPECT_EQ(n.n.count, 0);
    EXPECT_EQ(n.span, -1);
    // Starts away from zero, so the check shows that CalcPnt writes the origin and does not just
    // leave p alone.
    V3 p(9, 9, 9);
    n.CalcPnt(p, cps);
    EXPECT_EQ(p, V3(0, 0, 0));
    SegDerN<double, 3> d;
    d.Alloc(k, 0.5);
    StaticArray<V3, 3, 3> ck;
    d.CalcDerivPw(ck, cps);
    for (const V3& v : ck) EXPECT_EQ(v, V3(0, 0, 0));
  }
}

TEST(SegN, FloatTwin) {
  BKnot<float> k;
  k.AllocDefKnot(1, false, 2);
  SegN<float> n;
  n.Alloc(k, 0.25f, false);
  EXPECT_FLOAT_EQ(n.n[0], 0.75f);
  SegDerN<float, 2> d;
  d.Alloc(k, 0.25f);
  EXPECT_FLOAT_EQ(d.ders[1][1], 1.0f);
}

}  // namespace
