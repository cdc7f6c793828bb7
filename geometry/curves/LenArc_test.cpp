#include "geometry/curves/LenArc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/LenArcImpl.h"
#include "geometry/curves/PRef.h"
#include "geometry/curves/SegN.h"

namespace {

using V3 = Vec3<double>;

// A polynomial B-spline piece with just what the tables ask of a segment.
struct TestSeg {
  bool closed = false;
  BKnot<double> knot;
  ObjectArray<PntP<double>> cps;

  TestSeg(std::initializer_list<V3> pts, std::initializer_list<double> knots, int degree) {
    for (const V3& p : pts) cps.AddEmptyM(4)->AllocCp(p);
    for (double k : knots) knot.Add(k, 8);
    knot.degree = degree;
  }
  int Count() const { return cps.count; }
  void CalcPnt(V3& out, double t) const {
    SegN<double> n;
    n.Alloc(knot, t, closed);
    n.CalcPnt(out, cps);
  }
  void CalcCp(V3& out, int i) const { out = cps[i].cp; }
  bool IsSingularP(double tol) const {
    for (int i = 1; i < cps.count; ++i) {
      const V3 d = cps[i].cp - cps[0].cp;
      if (std::fabs(d.x) > tol || std::fabs(d.y) > tol || std::fabs(d.z) > tol) return false;
    }
    return true;
  }
  double StartT() const { return knot[knot.degree]; }
  double EndT() const { return knot[knot.count - 1 - knot.degree]; }
};

using Arc = LenArc<double, TestSeg>;

// x = t, y = t^2 over [0, 1]; its length is sqrt(5)/2 + asinh(2)/4.
TestSeg Parabola() { return TestSeg({{0, 0, 0}, {0.5, 0, 0}, {1, 1, 0}}, {0, 0, 0, 1, 1, 1}, 2); }
const double kParabolaLength = std::sqrt(5.0) / 2 + std::asinh(2.0) / 4;

void ExpectTableInvariants(const Arc::Table& table) {
  ASSERT_GT(table.count, 0);
  EXPECT_EQ(table.items[0]->offset, 0);
  for (int i = 1; i < table.count; ++i) {
    const Arc& a = *table.items[i - 1];
    const Arc& b = *table.items[i];
    EXPECT_EQ(b.t0, a.t2);
    EXPECT_DOUBLE_EQ(b.offset, a.offset + a.length);
  }
}

// The bound of 32 arcs on this one-span quadratic stops the halving before
// the tolerance is met, so the length is good to a few 1e-9 only; the inverse
// uses the same arcs and so is exact to the search.
TEST(LenArc, ParabolaLengthAndItsInverse) {
  const TestSeg s = Parabola();
  Arc::Table table;
  Arc::AllocLen(table, s, s.knot, 1e-10);
  ExpectTableInvariants(table);
  EXPECT_NEAR(Arc::CalcLength(table, s), kParabolaLength, 5e-9);
  EXPECT_EQ(Arc::CalcLength(table, s, 0.0), 0);
  EXPECT_NEAR(Arc::CalcLength(table, s, 1.0), kParabolaLength, 5e-9);
  for (double t : {0.001, 0.1, 0.3333, 0.5, 0.77, 0.999}) {
    SCOPED_TRACE(t);
    const double exact = t / 2 * std::sqrt(1 + 4 * t * t) + std::asinh(2 * t) / 4;
    const double len = Arc::CalcLength(table, s, t);
    EXPECT_NEAR(len, exact, 5e-9);
    EXPECT_NEAR(Arc::CalcLengthT(table, s, len), t, 1e-9);
  }
  EXPECT_EQ(Arc::CalcLengthT(table, s, 0.0), 0);
  EXPECT_EQ(Arc::CalcLengthT(table, s, -1.0), 0);
}

TEST(LenArc, CollinearEvenPointsMeasureTheirChords) {
  const TestSeg s({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
                  3);
  Arc::Table table;
  Arc::AllocLen(table, s, s.knot, 1e-10);
  ExpectTableInvariants(table);
  for (int i = 0; i < table.count; ++i) {
    const Arc& a = *table.items[i];
    EXPECT_DOUBLE_EQ(a.length, (a.p2 - a.p0).Len());
  }
  EXPECT_NEAR(Arc::CalcLength(table, s), 4, 1e-12);
}

TEST(LenArc, DegenerateSegments) {
  // All control points at one place: one converged entry of length 0.
  const TestSeg point({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {0, 0, 0, 1, 1, 1}, 2);
  Arc::Table table;
  Arc::AllocLen(table, point, point.knot, 1e-10);
  ASSERT_EQ(table.count, 1);
  EXPECT_TRUE(table.items[0]->converged);
  EXPECT_EQ(table.items[0]->length, 0);
  EXPECT_EQ(table.items[0]->p1, V3(1, 2, 3));
  EXPECT_EQ(Arc::CalcLength(table, point), 0);

  // A line: no table, measured directly; the inverse by proportion.
  const TestSeg line({{0, 0, 0}, {4, 0, 0}}, {2, 2, 6, 6}, 1);
  Arc::Table none;
  Arc::AllocLen(none, line, line.knot, 1e-10);
  EXPECT_EQ(none.count, 0);
  EXPECT_DOUBLE_EQ(Arc::CalcLength(none, line), 4);
  EXPECT_DOUBLE_EQ(Arc::CalcLength(none, line, 4.0), 2);
  EXPECT_DOUBLE_EQ(Arc::CalcLengthT(none, line, 1.0), 3);
  const TestSeg dot({{1, 1, 1}, {1, 1, 1}}, {0, 0, 1, 1}, 1);
  EXPECT_EQ(Arc::CalcLengthT(none, dot, 1.0), 0);

  // Knots too short for one span: the table stays empty, and every query on
  // it answers as for an empty table.
  const TestSeg shortKnots({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 0, 1}, 2);
  Arc::AllocLen(none, shortKnots, shortKnots.knot, 1e-10);
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(Arc::CalcLength(none, shortKnots), 0);
  EXPECT_EQ(Arc::CalcLength(none, shortKnots, 0.5), 0);
  EXPECT_EQ(Arc::CalcLengthT(none, shortKnots, 0.5), -1);
  EXPECT_EQ(Arc::FindArcSpanT(none, 0.5), -1);
  EXPECT_EQ(Arc::FindArcSpanLength(none, 0.5), -1);
}

TEST(LenArc, BoundStopsHalvingWhenNothingConverges) {
  const TestSeg s = Parabola();
  Arc::Table table;
  Arc::AllocLen(table, s, s.knot, 0.0);  // a zero tolerance never converges
  const int bound = 16 * 2 * 1;
  EXPECT_GE(table.count, bound);
  EXPECT_LT(table.count, 2 * bound);
  ExpectTableInvariants(table);
  EXPECT_NEAR(Arc::CalcLength(table, s), kParabolaLength, 1e-6);
}

TEST(LenArc, EmptySpansAndRepeatedStarts) {
  // A double interior knot at 0.5 on a quadratic: the curve has a corner
  // there; the interior span list includes no empty span, but a triple knot
  // in a cubic does.
  const TestSeg s({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {3, 2, 0}},
                  {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}, 3);
  Arc::Table table;
  Arc::AllocLen(table, s, s.knot, 1e-10);
  ExpectTableInvariants(table);
  const double len = Arc::CalcLength(table, s, 0.5);
  EXPECT_NEAR(Arc::CalcLengthT(table, s, len), 0.5, 1e-9);
}

TEST(LenArc, FindArcSpanCases) {
  Arc::Table two;
  for (double t : {0.0, 1.0}) {
    Arc* a = two.AddEmptyM(2);
    a->t0 = t;
    a->offset = 10 * t;
  }
  EXPECT_EQ(Arc::FindArcSpanT(two, 1.0), 0);  // equal to the second start
  EXPECT_EQ(Arc::FindArcSpanT(two, 1.5), 1);
  EXPECT_EQ(Arc::FindArcSpanT(two, -0.1), -1);
  EXPECT_EQ(Arc::FindArcSpanLength(two, 10.0), 0);
  EXPECT_EQ(Arc::FindArcSpanLength(two, 11.0), 1);

  Arc::Table many;
  for (double t : {0.0, 1.0, 2.0, 2.0, 3.0, 4.0}) many.AddEmptyM(8)->t0 = t;
  struct Case {
    double t;
    int want;
  } cases[] = {{-1, -1}, {0, 0}, {0.5, 0}, {1, 1}, {1.5, 1}, {2, 2}, {2.5, 3}, {3, 4}, {3.5, 4},
               {4, 4}, {4.5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(Arc::FindArcSpanT(many, c.t), c.want);
  }
}

TEST(LenArc, RawLengthFollowsTheGrevillePolyline) {
  // Greville points of an open cubic with 4 control points are the ends and
  // the points at 1/3 and 2/3.
  const TestSeg s({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}, 3);
  V3 g[4];
  for (int j = 0; j < 4; ++j) s.CalcPnt(g[j], j / 3.0);
  const double want = (g[1] - g[0]).Len() + (g[2] - g[1]).Len() + (g[3] - g[2]).Len();
  EXPECT_NEAR(Arc::CalcLengthRaw(s, s.knot), want, 1e-12);

  const TestSeg flat({{0, 0, 0}}, {0, 1}, 0);
  EXPECT_EQ(Arc::CalcLengthRaw(flat, flat.knot), 0);
}

}  // namespace
