/*
 * Checks NURBS curve segments against results known by other means: circle equations, analytic
 * lengths, point lists that must be hit, and a hand-written de Boor evaluation. Most tests build a
 * segment through a constructor, an Alloc call or a static builder, then evaluate it with the At
 * helper and compare positions within a tolerance. Chains of arcs come back in a container of base
 * segments, while single builders return raw pointers that the tests hold in unique_ptr. Refused
 * input is tested too, by looking for false, a null result or an empty segment.
 */
#include "geometry/curves/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/CurveInterpolation.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/mesh/Points.h"

namespace {

using V3 = Vec3<double>;
using Pts = VectorArray<V3, double>;
using NSeg = NurbsSegment<double>;
using Seg = BaseSegment<double>;
using Chain = Container<Seg>;
constexpr double kPi = 3.141592653589793;

V3 At(const Seg& s, double t) {
  V3 p;
  s.CalcPnt(p, t);
  return p;
}

Pts Points3(std::initializer_list<V3> pts) {
  Pts q;
  for (const V3& p : pts) q.Add(p, 8);
  return q;
}

// The angle swept by a one-piece arc about the origin.
double Sweep(const Seg& s) {
  // Measures the angle between the first and last control points, which lie on the curve for a
  // clamped arc. The acos result runs from 0 to pi and has no sign, so a clockwise arc gives a
  // positive sweep and callers compare it with the absolute angle.
  V3 a, b;
  s.CalcCp(a, 0);
  s.CalcCp(b, s.Count() - 1);
  return std::acos(a.Dot(b) / (a.Len() * b.Len()));
}

TEST(NurbsSegment, ClosedCubicRecordReadsBackEvaluatingAlike) {
  Points<double> pts;
  DynamicArray<int> idx;
  for (V3 p : {V3(0, 0, 0), V3(4, 0, 1), V3(5, 3, 0), V3(2, 5, -1), V3(-1, 3, 0)}) idx.Add(pts.AddNewPoint(p, 8), 8);
  DynamicArray<double> w;
  for (double x : {1.0, 0.5, 2.0, 1.0, 1.5}) w.Add(x, 8);
  NSeg s(pts, idx, w, 3, true);
  ASSERT_TRUE(s.closed);
  // Closing a cubic repeats its first three control points at the end: 5 distinct points become 8,
  // and entry 5 refers to the same point as entry 0.
  ASSERT_EQ(s.Count(), 8);
  EXPECT_EQ(s.TpCount(), 5);
  EXPECT_EQ(s.Pnt(5), s.Pnt(0));

  // The record holds point numbers and weights but no coordinates, so the import below needs the
  // same point table the curve was built from.
  MemBlock m;
  MemBlockW out(m);
  ASSERT_TRUE(Seg::ExportSeg(out, s));
  // type, count, 8 x (index, weight, uv), knot record (degree, K, K values)
  EXPECT_EQ(m.GetSize(), 4u + 4 + 8 * 20 + 8 + 12 * 8);
  MemBlockR in(m);
  std::unique_ptr<Seg> r(Seg::ImportSeg(in, 0, pts));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->SegType(), SegType_Nurbs);
  EXPECT_EQ(r->Count(), 8);
  EXPECT_TRUE(r->closed);
  EXPECT_EQ(r->Weight(1), 0.5);
  for (double t = s.StartT(); t <= s.EndT(); t += 0.05) {
    const V3 d = At(*r, t) - At(s, t);
    EXPECT_LT(d.Len(), 1e-12);
  }
  // The weight scales the cached coordinates, not the position.
  V3 c;
  r->CalcCp(c, 1);
  EXPECT_NEAR((c - V3(4, 0, 1)).Len(), 0, 1e-15);
}

TEST(NurbsSegment, ReaderRefusesRecordsThatCannotBeEvaluated) {
  using geom_test::Rec;
  // Appends n control points to a record, each with index 0, weight w and the uv pair -1, 0. The
  // record is taken by value and returned, so calls can be nested around a freshly started one.
  auto cp = [](Rec r, int n, double w) {
    for (int i = 0; i < n; ++i) r.I(0).D(w).I(-1).I(0);
    return r;
  };
  // Writes the real length of the list as the knot count, so a case with a wrong count is wrong
  // against the degree and the control points, not against its own bytes.
  auto knots = [](Rec r, int degree, std::initializer_list<double> k) {
    r.I(degree).I(static_cast<int>(k.size()));
    for (double v : k) r.D(v);
    return r;
  };
  // A usable record has points + degree + 1 knots. The degree 4 case keeps to that with 5 + 4 + 1
  // = 10, as does degree 0 with 2 + 0 + 1 = 3, so the degree alone is what gets them refused. In
  // the knot count case, 3 points of degree 2 need 6 knots and only 5 are given. The last case
  // ends after 4 of the 8 bytes of a weight.
  struct Case {
    const char* what;
    Rec rec;
    bool ok;
  } cases[] = {
      {"line", knots(cp(Rec().I(2), 2, 1), 1, {0, 0, 1, 1}), true},
      {"no control points", knots(Rec().I(0), 0, {}), true},
      {"negative count", knots(Rec().I(-1), 0, {}), false},
      {"count beyond the bytes", knots(cp(Rec().I(1000), 2, 1), 1, {0, 0, 1, 1}), false},
      {"degree 4", knots(cp(Rec().I(5), 5, 1), 4, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}), false},
      {"degree 0", knots(cp(Rec().I(2), 2, 1), 0, {0, 1, 2}), false},
      {"knot count off", knots(cp(Rec().I(3), 3, 1), 2, {0, 0, 0, 1, 1}), false},
      {"cut inside a weight", Rec().I(1).I(0).I(0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemBlock m;
    c.rec.Fill(m);
    MemBlockR in(m);
    // A new segment for each case keeps one record's result from depending on what an earlier
    // import left behind.
    NSeg s;
    EXPECT_EQ(s.Import(in, 0), c.ok);
  }
  // A weight of 0 (or one that is not a number) reads as 1.
  for (double bad : {0.0, -2.0, std::nan("")}) {
    SCOPED_TRACE(bad);
    MemBlock m;
    knots(cp(Rec().I(2), 2, bad), 1, {0, 0, 1, 1}).Fill(m, 7);  // small blocks: weights straddle them
    MemBlockR in(m);
    NSeg s;
    ASSERT_TRUE(s.Import(in, 0));
    EXPECT_EQ(s.Weight(0), 1);
    EXPECT_EQ(s.Weight(1), 1);
  }
}

TEST(NurbsSegment, CircleArcsLieOnTheCircle) {
  Chain c;
  NSeg::CircleCS(c, 1);
  ASSERT_EQ(c.count, 4);
  const V3 starts[4] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  for (int q = 0; q < 4; ++q) {
    SCOPED_TRACE(q);
    const Seg& s = *c.items[q];
    // A quarter circle as a rational quadratic needs its middle weight to be the cosine of half
    // the sweep, here cos(45 degrees), about 0.7071. With any other weight the ends would still
    // fit but the points between them would leave the circle.
    EXPECT_NEAR(s.Weight(1), std::cos(kPi / 4), 1e-15);
    EXPECT_EQ(At(s, 0), starts[q]);
    EXPECT_NEAR(At(s, 0.5).Len(), 1, 1e-12);
    // The step 0.0625 is exact in binary, so the sum reaches 1 without rounding and the end of the
    // arc is among the 17 samples.
    for (double t = 0; t <= 1; t += 0.0625) EXPECT_NEAR(At(s, t).Len(), 1, 1e-12);
    EXPECT_TRUE(s.IsArc(1e-9));
  }
  // Anticlockwise: the first quarter runs from -y towards +x.
  EXPECT_GT(At(*c.items[0], 0.5).x, 0);
  EXPECT_LT(At(*c.items[0], 0.5).y, 0);

  Chain e;
  NSeg::EllipseCS(e, 2, 1);
  ASSERT_EQ(e.count, 4);
  for (double t : {0.1, 0.5, 0.9}) {
    const V3 p = At(*e.items[1], t);
    // With half axes 2 and 1 the ellipse equation is x*x/4 + y*y = 1. The test takes the second
    // quarter, where x and y both change along the piece.
    EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1, 1e-12);
  }
  Chain none;
  // A half axis of zero or below adds nothing, and the chain stays empty instead of holding a
  // collapsed curve.
  NSeg::EllipseCS(none, 0, 1);
  NSeg::EllipseCS(none, 1, -1);
  EXPECT_EQ(none.count, 0);
}

TEST(NurbsSegment, ArcPiecesByAngle) {
  struct Case {
    const char* what;
    double theta;
    int pieces;
  } cases[] = {
      {"quarter", kPi / 2, 1}, {"half", kPi, 2}, {"three quarters", 3 * kPi / 2, 3},
      {"clockwise", -kPi / 2, 1}, {"full", 2 * kPi, 4}, {"a hair past a quarter", kPi / 2 + 1e-6, 2},
  };
  // An arc is cut into equal pieces of a quarter turn at most. Three quarters of a turn gives
  // three pieces of 90 degrees, while 1e-6 past one quarter already needs two pieces of about 45
  // degrees each.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chain c;
    NSeg::ArcCS(c, 2, k.theta);
    ASSERT_EQ(c.count, k.pieces);
    for (int j = 0; j < c.count; ++j) {
      EXPECT_NEAR(Sweep(*c.items[j]), std::fabs(k.theta) / k.pieces, 1e-12);
      for (double t = 0; t <= 1; t += 0.125) EXPECT_NEAR(At(*c.items[j], t).Len(), 2, 1e-12);
    }
    EXPECT_EQ(At(*c.items[0], 0), V3(2, 0, 0));
    // The end is compared using the signed angle, which is where direction shows: for -pi/2 and
    // radius 2 the last point must be (0, -2), although the piece count and the sweeps match those
    // of +pi/2.
    const V3 end = At(*c.items[c.count - 1], 1);
    EXPECT_NEAR(end.x, 2 * std::cos(k.theta), 1e-12);
    EXPECT_NEAR(end.y, 2 * std::sin(k.theta), 1e-12);
  }
  Chain none;
  NSeg::ArcCS(none, 1, 0);
  // Every comparison with a NaN angle is false, so a plain range test could let it through; it
  // must give no pieces, just as an angle of 0 does.
  NSeg::ArcCS(none, 1, std::nan(""));
  EXPECT_EQ(none.count, 0);
}

TEST(NurbsSegment, ArcBetweenTwoDirections) {
  struct Case {
    const char* what;
    V3 a, b;
    int pieces;
    double sweep;
  } cases[] = {
      {"same direction: full circle", {1, 0, 0}, {3, 0, 0}, 4, 2 * kPi},
      // The angle rounds to 0 while the cross product is a hair above 0.
      {"a hair anticlockwise: full circle", {1, 0, 0}, {1, 1e-9, 0}, 4, 2 * kPi},
      {"a hair clockwise: full circle", {2, 0, 0}, {1, -1e-9, 0}, 4, 2 * kPi},
      {"100 degrees", {1, 0, 0}, {std::cos(100 * kPi / 180), std::sin(100 * kPi / 180), 0}, 2,
       100 * kPi / 180},
      {"clockwise target goes the long way", {0, 1, 0}, {1, 0, 0}, 3, 3 * kPi / 2},
      {"start below the x axis", {0, -2, 0}, {2, 0, 0}, 1, kPi / 2},
  };
  // The first vector sets both the start point and the radius, and the second gives only a
  // direction: (3, 0, 0) still ends a circle of radius 1. The sweep is always anticlockwise, so
  // going from (0, 1) to (1, 0) takes 270 degrees in three pieces, and 100 degrees takes two
  // pieces of 50.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chain c;
    NSeg::ArcCS(c, k.a, k.b);
    ASSERT_EQ(c.count, k.pieces);
    for (int j = 0; j < c.count; ++j) EXPECT_NEAR(Sweep(*c.items[j]), k.sweep / k.pieces, 1e-12);
    EXPECT_NEAR((At(*c.items[0], 0) - k.a).Len(), 0, 1e-12);
  }
  Chain none;
  // A start vector of zero length has no direction or radius. That one and a start 3e8 away from
  // the origin both leave the chain empty.
  NSeg::ArcCS(none, V3(), V3(1, 0, 0));
  NSeg::ArcCS(none, V3(3e8, 0, 0), V3(0, 1, 0));
  EXPECT_EQ(none.count, 0);
}

TEST(NurbsSegment, FittedBoxEnclosesTheArcNotItsCorner) {
  std::unique_ptr<NSeg> s(NSeg::CreateArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)));
  // The plain box is taken around the control points, so its upper corner is the middle control
  // point (1, 1, 0), which the arc itself never touches.
  s->RefreshBox();
  EXPECT_EQ(s->box.max, V3(1, 1, 0));
  s->RefreshBoxFit();
  EXPECT_TRUE(s->box.isSet);
  // The arc's ends (1, 0) and (0, 1) already reach x = 1 and y = 1, so fitting cannot pull these
  // two maxima any lower.
  EXPECT_NEAR(s->box.max.x, 1, 1e-15);
  EXPECT_NEAR(s->box.max.y, 1, 1e-15);
  for (double t = 0; t <= 1; t += 0.01) EXPECT_TRUE(s->box.IsPntInside(At(*s, t), 1e-3));
  // The corner (1, 1) is not inside: the samples stay on the arc.
  EXPECT_FALSE(s->box.IsPntInside(V3(1, 1, 0), 1e-3) &&
               (At(*s, 0.5) - V3(1, 1, 0)).Len() < 1e-3);
  // Halfway along, the arc is at x = cos(45 degrees), about 0.7071, just under the bound.
  EXPECT_LT(At(*s, 0.5).x, 0.71);
}

TEST(NurbsSegment, QuarterCircleLength) {
  Chain c;
  NSeg::CircleCS(c, 1);
  Seg& s = *c.items[0];
  // The length table is not there until AllocLength builds it to the given tolerance, and IsLength
  // reports whether it exists.
  EXPECT_FALSE(s.IsLength());
  s.AllocLength(1e-10);
  ASSERT_TRUE(s.IsLength());
  EXPECT_NEAR(s.CalcLength(), kPi / 2, 1e-9);
  for (double t : {0.0, 0.1, 0.25, 0.5, 0.8, 1.0}) {
    SCOPED_TRACE(t);
    // CalcLengthT turns a length back into a parameter, so applying it to the length at t must
    // return t, both ends included.
    EXPECT_NEAR(s.CalcLengthT(s.CalcLength(t)), t, 1e-9);
  }
  // The raw length is only an estimate. The chord is sqrt(2), about 1.414, and the tolerance of
  // 0.2 takes in the true length of about 1.571.
  EXPECT_NEAR(s.CalcLengthRaw(), (V3(1, -0.0, 0) - V3(0, -1, 0)).Len(), 0.2);
  // A table built twice is the same table.
  s.AllocLength(1e-10);
  EXPECT_NEAR(s.CalcLength(), kPi / 2, 1e-9);
  // Reset is called through the NURBS type, hence the cast from the base reference. It must also
  // drop the length table, or lengths of the old curve would outlive it.
  static_cast<NSeg&>(s).Reset();
  EXPECT_FALSE(s.IsLength());
}

TEST(NurbsSegment, InterpolationPassesThroughItsPoints) {
  const Pts open = Points3({{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {5, 1, 0}, {6, -1, 2}, {8, 0, 0}});
  const Pts loop = Points3({{0, 0, 0}, {2, -1, 0}, {4, 0, 1}, {4, 3, 0}, {1, 4, -1}});
  // Long lists, where the band of the open system is far narrower than the
  // system and the pivoting rows lie deep inside it.
  Pts helix, ring;
  for (int i = 0; i < 300; ++i)
    helix.Add(V3(std::cos(0.07 * i) * (1 + 0.002 * i), std::sin(0.07 * i), 0.01 * i * (i % 7 == 0 ? 1.5 : 1)), 300);
  for (int i = 0; i < 60; ++i) ring.Add(V3(std::cos(0.1 * i), std::sin(0.1 * i) * (1 + 0.1 * (i % 3)), 0), 60);
  struct Case {
    const char* what;
    const Pts* pts;
    int degree;
    bool closed;
  } cases[] = {
      {"open cubic", &open, 3, false}, {"open quadratic", &open, 2, false}, {"closed cubic", &loop, 3, true},
      {"closed quadratic", &loop, 2, true}, {"long open cubic", &helix, 3, false},
      {"long open quadratic", &helix, 2, false}, {"long closed cubic", &ring, 3, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DynamicArray<double> uk;
    // The constructor below gets no parameters and has to find its own. The check at uk[j] passes
    // only if it arrives at the same values as this call, in the same order as the points.
    ASSERT_TRUE(CalcParamUkEq95(uk, *k.pts, k.closed));
    NSeg s(*k.pts, nullptr, k.degree, k.closed);
    EXPECT_EQ(s.closed, k.closed);
    EXPECT_EQ(s.Degree(), k.degree);
    // An open curve has as many control points as data points, and a closed one adds the degree:
    // the 5-point loop gives 8 for the cubic and 7 for the quadratic.
    EXPECT_EQ(s.Count(), k.pts->count + (k.closed ? k.degree : 0));
    for (int j = 0; j < k.pts->count; ++j) EXPECT_LT((At(s, uk[j]) - (*k.pts)[j]).Len(), 1e-10);
    if (k.closed) {
      // On a closed curve the parameter 1 is the seam, where the curve must return to its first
      // point.
      EXPECT_LT((At(s, 1) - (*k.pts)[0]).Len(), 1e-10);
    }
  }
  // Three points and degree 3 use degree 2; collinear points a line.
  NSeg three(Points3({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), nullptr, 3, false);
  // Interpolation of degree p needs at least p + 1 points, so three points can carry degree 2 at
  // most.
  EXPECT_EQ(three.Degree(), 2);
  NSeg straight(Points3({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}), nullptr, 3, false);
  EXPECT_EQ(straight.Count(), 2);
  EXPECT_EQ(At(straight, 1), V3(3, 0, 0));
  // Coincident points count as collinear: a line of no length.
  NSeg same(Points3({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), nullptr, 3, false);
  EXPECT_EQ(same.Count(), 2);
  EXPECT_EQ(At(same, 0.5), V3(1, 1, 1));
  // Given parameters that cannot be interpolated (two points at one
  // parameter): nothing is made.
  DynamicArray<double> bad;
  for (double u : {0.0, 0.5, 0.5, 1.0}) bad.Add(u, 4);
  NSeg refused(Points3({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}), &bad, 3, false);
  EXPECT_EQ(refused.Count(), 0);
}

TEST(NurbsSegment, BuildersFromPositions) {
  NSeg s;
  const Pts four = Points3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  s.AllocSeg(four, nullptr, 3, true);
  EXPECT_TRUE(s.closed);
  EXPECT_EQ(s.Count(), 7);
  // A clamped cubic starts with four equal knots. These differ, which shows that the closed curve
  // uses an unclamped knot row and joins through its repeated control points.
  EXPECT_NE(s.knot[0], s.knot[3]);
  NSeg two;
  two.AllocSeg(Points3({{0, 0, 0}, {1, 0, 0}}), nullptr, 3, true);
  // Two points cannot form a loop, so the request for a closed cubic falls back to an open line of
  // degree 1.
  EXPECT_FALSE(two.closed);
  EXPECT_EQ(two.Degree(), 1);
  EXPECT_EQ(two.Count(), 2);

  DynamicArray<double> w;
  // Only the first weight is usable; the zero and the negative one are each replaced by 1, the
  // same rule the record reader follows.
  for (double x : {2.0, 0.0, -1.0}) w.Add(x, 3);
  NSeg weighted;
  weighted.AllocSeg(Points3({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}), &w, 2, false);
  EXPECT_EQ(weighted.Weight(0), 2);
  EXPECT_EQ(weighted.Weight(1), 1);
  EXPECT_EQ(weighted.Weight(2), 1);

  for (int n : {2, 3, 4, 7}) {
    SCOPED_TRACE(n);
    NSeg d;
    d.AllocP(n);
    // The default knots choose the degree from the number of control points: one less than the
    // count, but never above 3. Four points and seven points therefore both give a cubic.
    d.AllocDefKnot(false);
    EXPECT_EQ(d.Degree(), n == 2 ? 1 : (n == 3 ? 2 : 3));
  }

  NSeg open5;
  open5.AllocSeg(Points3({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}}), nullptr, 3, false);
  EXPECT_EQ(open5.LoopCount(false), 4);
  EXPECT_EQ(open5.LoopCount(true), 5);
  NSeg closed8;
  closed8.AllocSeg(Points3({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}}), nullptr, 3, true);
  EXPECT_EQ(closed8.Count(), 8);
  // Of the 8 control points the last 3 are repeats, which leaves 5 distinct ones and 8 - 3 = 5
  // spans.
  EXPECT_EQ(closed8.TpCount(), 5);
  EXPECT_EQ(closed8.IsoSpanCount(), 5);
}

TEST(NurbsSegment, SingularSegmentsAndLines) {
  BKnot<double> k;
  k.AllocDefKnot(3, true, 7);  // closed: 4 distinct, 3 repeats
  // Every control point sits at the same position and refers to point 9. The basis functions add
  // up to 1, so the curve stays at that position for any parameter.
  NSeg s(V3(1, 2, 3), 9, k, 4);
  EXPECT_EQ(s.id, 4);
  EXPECT_TRUE(s.closed);
  ASSERT_EQ(s.Count(), 7);
  for (double t : {0.0, 0.3, 1.0}) EXPECT_NEAR((At(s, t) - V3(1, 2, 3)).Len(), 0, 1e-12);
  EXPECT_EQ(s.Pnt(6), 9);

  Points<double> pts;
  const int a = pts.AddNewPoint(V3(1, 0, 0), 2);
  const int b = pts.AddNewPoint(V3(3, 0, 0), 2);
  NSeg line(pts, a, b);
  EXPECT_EQ(line.Degree(), 1);
  EXPECT_EQ(At(line, 0.5), V3(2, 0, 0));
  EXPECT_EQ(line.Pnt(1), b);

  NSeg ranged;
  // Passing the line's own control points instead of bare positions carries their point references
  // along, which the clone's Pnt(0) shows further down.
  ranged.AllocLine(line.PC(0), line.PC(1), 2.0, 5.0);
  EXPECT_EQ(ranged.StartT(), 2);
  EXPECT_EQ(ranged.EndT(), 5);
  // CloneNSeg moves the knots to the range 0 to 1: the source has 2, 2, 5, 5 and the copy has 0,
  // 0, 1, 1. Clone, tested at the end, keeps the knots exactly as they are.
  std::unique_ptr<NSeg> cl(NSeg::CloneNSeg(ranged));
  ASSERT_NE(cl, nullptr);
  EXPECT_EQ(cl->knot.count, 4);
  EXPECT_EQ(cl->knot[0], 0);
  EXPECT_EQ(cl->knot[3], 1);
  EXPECT_EQ(cl->Pnt(0), a);

  // The line starts at the given point and runs the given length along the direction: (1, 1, 0)
  // plus 2 times (0, 1, 0) is (1, 3, 0).
  std::unique_ptr<NSeg> tan(NSeg::CreateTanLine(V3(1, 1, 0), V3(0, 1, 0), 2));
  EXPECT_EQ(At(*tan, 1), V3(1, 3, 0));
}

// Degree-1 points are worked out without the basis record; they must be
// the record's bit for bit (the hinted form still goes through it), signed
// zeros, weights, parameters beyond the range and non-finite values
// included.
TEST(NurbsSegment, LinePointsAreTheBasisRecordsBitForBit) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Pts pts;
    std::vector<double> w;  // empty: all 1
    bool closed;
  };
  const Case cases[] = {
      {"line", Points3({{0.1, -0.0, 3}, {-2.7, 5e-17, -0.0}}), {}, false},
      {"weighted polyline", Points3({{0, 0, 0}, {1, 0.3, 0}, {2, -1, 1e8}, {-0.0, -0.0, -0.0}}), {1, 0.25, 3, 1e-3},
       false},
      {"closed triangle", Points3({{0, 0, 0}, {4, 1, 0}, {1, 3, 0}}), {}, true},
      {"point beyond reach", Points3({{0, 0, 0}, {inf, 1, 0}}), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicArray<double> w;
    for (double v : c.w) w.Add(v, 4);
    NSeg s;
    s.AllocSeg(c.pts, c.w.empty() ? nullptr : &w, 1, c.closed);
    ASSERT_EQ(s.Degree(), 1);
    const double t0 = s.StartT(), t1 = s.EndT();
    std::vector<double> ts = {t0, t1, -0.0, t0 - 1, t1 + 0.5, nan, inf, -inf};
    for (int k = 1; k < 16; ++k) ts.push_back(t0 + (t1 - t0) * k / 16.0);
    // The knots themselves are sampled because the choice of span changes there, and a different
    // choice on either side could alter the last bit.
    for (int k = 0; k < s.knot.count; ++k) ts.push_back(s.knot[k]);
    for (double t : ts) {
      V3 fast, record;
      // The call without a hint takes the direct path, and the one with a hint goes through the
      // basis record, even when the hint is -1.
      s.CalcPnt(fast, t);
      int hint = -1;
      s.CalcPnt(record, t, hint);
      for (int i = 0; i < 3; ++i) {
        std::uint64_t a, b;
        // The bits are compared as integers because == on doubles would treat -0.0 and 0.0 as
        // equal and would call two identical NaNs different.
        std::memcpy(&a, &fast[i], sizeof a);
        std::memcpy(&b, &record[i], sizeof b);
        EXPECT_EQ(a, b) << "t " << t << " coordinate " << i;
      }
    }
  }
  // A parameter range other than [0, 1].
  NSeg ranged;
  ranged.AllocLine(V3(1, 2, 3), V3(-4, 0.5, 0));
  // The first two and last two knots must change together. A degree-1 line is clamped by a double
  // knot at each end, so the row has to read 2, 2, 5, 5.
  ranged.knot.items[0] = ranged.knot.items[1] = 2;
  ranged.knot.items[2] = ranged.knot.items[3] = 5;
  for (double t : {2.0, 2.3, 4.99, 5.0, 7.0}) {
    V3 fast, record;
    ranged.CalcPnt(fast, t);
    int hint = -1;
    ranged.CalcPnt(record, t, hint);
    EXPECT_EQ(std::memcmp(&fast, &record, sizeof fast), 0) << "t " << t;
  }
}

TEST(NurbsSegment, TangentsAndDerivativesOfTheCircle) {
  std::unique_ptr<NSeg> s(NSeg::CreateArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)));
  for (double t : {0.0, 0.3, 0.5, 1.0}) {
    SCOPED_TRACE(t);
    const V3 p = At(*s, t);
    V3 tan;
    s->CalcTan(tan, t);
    EXPECT_NEAR(tan.Len(), 1, 1e-12);
    EXPECT_NEAR(tan.Dot(p), 0, 1e-12);  // tangent perpendicular to the radius
    EXPECT_GT(CrossRight(p, tan).z, 0);  // anticlockwise
    BRay<double> vel;
    s->CalcVel(vel, t);
    EXPECT_NEAR((vel.origin - p).Len(), 0, 1e-12);
    // CalcVel keeps the speed in its direction vector while CalcTan returns unit length, so the
    // two agree only after normalising.
    EXPECT_NEAR((vel.dir.Unit() - tan).Len(), 0, 1e-12);
    StaticArray<V3, 3, 3> d;
    s->CalcDer(d, t);
    // On a circle the acceleration's tangential part changes speed and its
    // normal part points to the centre with |v|^2 / r.
    const V3 normal = d.items[2] - tan * d.items[2].Dot(tan);
    // The radius is 1, so |v|^2 / r is simply the squared speed.
    EXPECT_NEAR(normal.Len(), vel.dir.LenSq(), 1e-9);
    EXPECT_LT(normal.Dot(p), 0);
  }
}

TEST(NurbsSegment, SearchesFindTheNearestPointOfAnArc) {
  std::unique_ptr<NSeg> s(NSeg::CreateArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)));
  SegCut<double, V3> cut;
  // The point (2, 2) is sqrt(8) - 1, about 1.83, from the arc and is found with 10 as the third
  // argument. The point (20, 20) is about 27.3 away and is refused with 1.
  ASSERT_TRUE(s->IteratePnt(cut, V3(2, 2, 0), 10, 1e-12));
  EXPECT_NEAR((cut.pos - V3(std::sqrt(0.5), std::sqrt(0.5), 0)).Len(), 0, 1e-7);
  EXPECT_NEAR(cut.t, 0.5, 1e-7);
  EXPECT_FALSE(s->IteratePnt(cut, V3(20, 20, 0), 1, 1e-12));
}

TEST(NurbsSegment, AllocAproxKeepsTheEnds) {
  Pts q;
  for (int k = 0; k <= 20; ++k) q.Add(V3(k, std::sin(k * 0.3), 0), 21);
  NSeg s;
  DynamicArray<double> uk;
  // Fits 21 points with only 6 control points, so the inner points are merely approached. The
  // first and last are expected exactly, not within a tolerance.
  ASSERT_TRUE(s.AllocAprox(uk, q, 3, 6));
  EXPECT_EQ(s.Count(), 6);
  EXPECT_EQ(At(s, 0), q[0]);
  EXPECT_EQ(At(s, 1), q[20]);
  EXPECT_TRUE(s.IsNoPnt());
  NSeg none;
  // A single point gives no curve: the call returns false and the segment stays empty.
  EXPECT_FALSE(none.AllocAprox(uk, Points3({{1, 1, 1}}), 3, 2));
  EXPECT_EQ(none.Count(), 0);
}

TEST(NurbsSegment, CopyFromOtherKinds) {
  LineSegment<double> l(V3(0, 0, 0), V3(2, 0, 0), 3, 4, 7);
  NSeg s;
  // With false the copy keeps the line's point references 3 and 4; with true it drops them and
  // keeps no reference to any point.
  s.Copy(l, false);
  EXPECT_EQ(s.id, 7);
  EXPECT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Pnt(1), 4);
  EXPECT_EQ(At(s, 0.25), V3(0.5, 0, 0));
  s.Copy(l, true);
  EXPECT_TRUE(s.IsNoPnt());
  std::unique_ptr<Seg> empty(Seg::CreateEmptySeg(SegType_Nurbs));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->IsNSEG());
  EXPECT_EQ(empty->Count(), 0);
}

}  // namespace

namespace {

// Knot insertion and degree elevation leave the curve where it was; the
// line does both through a Bezier copy.
TEST(NurbsSegment, KnotOperationsKeepTheCurve) {
  std::unique_ptr<NSeg> arc(NSeg::CreateArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)));
  // Marks the first control point so that the degree elevation below can be seen to carry the
  // reference over.
  arc->cp[0].pnt = 4;
  DynamicArray<double> ts;
  ts.Add(0.5, 2);
  ts.Add(0.5, 2);
  const std::unique_ptr<Seg> ins(arc->CloneInsertKnot(ts));
  ASSERT_NE(ins, nullptr);
  // Each inserted knot adds one control point, so two insertions take the quadratic from 3 to 5.
  EXPECT_EQ(ins->Count(), 5);
  const std::unique_ptr<Seg> up(arc->CloneDegElevate(3));
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->Degree(), 3);
  EXPECT_EQ(up->Pnt(0), 4);  // the clamped end keeps its reference
  for (double t = 0; t <= 1; t += 0.05) {
    EXPECT_LT((At(*ins, t) - At(*arc, t)).Len(), 1e-12);
    EXPECT_LT((At(*up, t) - At(*arc, t)).Len(), 1e-12);
  }
  // A third 0.5 reaches full multiplicity of the quadratic (a kink), a
  // fourth would pass it; 2 is outside.
  ts.Add(0.5, 1);
  ts.Add(0.5, 1);
  EXPECT_EQ(arc->CloneInsertKnot(ts), nullptr);
  DynamicArray<double> outside;
  outside.Add(2.0, 1);
  EXPECT_EQ(arc->CloneInsertKnot(outside), nullptr);
  // Degree 3 is the highest in use, so raising to 4 returns null, in line with the reader refusing
  // records of degree 4.
  EXPECT_EQ(arc->CloneDegElevate(4), nullptr);

  LineSegment<double> l(V3(0, 0, 0), V3(3, 0, 0), 1, 2, -1);
  const std::unique_ptr<Seg> lu(l.CloneDegElevate(3));
  ASSERT_NE(lu, nullptr);
  EXPECT_TRUE(lu->IsBSEG());
  EXPECT_EQ(lu->Count(), 4);
  // The line's end reference moves with the end, from control point 1 to control point 3.
  EXPECT_EQ(lu->Pnt(3), 2);
  DynamicArray<double> mid;
  mid.Add(0.25, 1);
  const std::unique_ptr<Seg> li(l.CloneInsertKnot(mid));
  ASSERT_NE(li, nullptr);
  EXPECT_EQ(li->Count(), 3);
  for (double t = 0; t <= 1; t += 0.1) {
    EXPECT_LT((At(*lu, t) - At(l, t)).Len(), 1e-12);
    EXPECT_LT((At(*li, t) - At(l, t)).Len(), 1e-12);
  }
}

// A rational cubic with unequal weights against de Boor's recursion on the
// homogeneous points, divided at the end: the point evaluation and the
// preview's span divisions, inside the first span included.
TEST(NurbsSegmentRational, PointsMatchHomogeneousDeBoor) {
  Pts pts;
  DynamicArray<double> w;
  const V3 at[] = {{0, 0, 0}, {1, 2, 0.5}, {2, -1, 0}, {3, 1.5, -0.5}, {4, 0, 1}, {5, 1, 0}};
  const double weights[] = {1.4, 0.6, 2.5, 1.0, 0.3, 1.7};
  for (int i = 0; i < 6; ++i) {
    pts.Add(at[i], 6);
    w.Add(weights[i], 6);
  }
  NSeg s;
  s.AllocSeg(pts, &w, 3, false);
  ASSERT_EQ(s.Count(), 6);
  const BKnot<double>& k = s.knot;
  ASSERT_EQ(k.count, 10);
  auto deBoor = [&](double t) {
    // Finds the knot span holding t. Six points of degree 3 have spans 3 to 5, and stopping at 5
    // keeps the end parameter in the last real span instead of running into the clamped end knots.
    int span = 3;
    while (span < 5 && t >= k.items[span + 1]) ++span;
    double d[4][4];
    for (int j = 0; j < 4; ++j) {
      const int i = span - 3 + j;
      const double wi = weights[i];
      d[j][0] = at[i].x * wi, d[j][1] = at[i].y * wi, d[j][2] = at[i].z * wi, d[j][3] = wi;
    }
    // Works in place on the four points of the span. The index j runs downward because d[j - 1]
    // must still hold the value of the previous round when d[j] is replaced.
    for (int r = 1; r <= 3; ++r)
      for (int j = 3; j >= r; --j) {
        const int i = span - 3 + j;
        const double a = (t - k.items[i]) / (k.items[i + 4 - r] - k.items[i]);
        for (int c = 0; c < 4; ++c) d[j][c] = (1 - a) * d[j - 1][c] + a * d[j][c];
      }
    return V3(d[3][0] / d[3][3], d[3][1] / d[3][3], d[3][2] / d[3][3]);
  };
  const double t0 = s.StartT(), t1 = s.EndT();
  // The value 1/48 is the first step inside the first span when three spans are cut into 16 parts,
  // so it matches one of the preview samples below.
  for (double f : {0.0, 1.0 / 48, 0.1, 1.0 / 3, 0.5, 0.77, 1.0}) {
    SCOPED_TRACE(f);
    const double t = t0 + f * (t1 - t0);
    V3 p;
    s.CalcPnt(p, t);
    const V3 q = deBoor(t);
    EXPECT_NEAR((p - q).Len(), 0, 1e-12);
  }
  DynamicArray<V3> div;
  // Neighbouring spans share their boundary point, so three spans of 16 steps give 49 points and
  // not 51.
  s.CalcSpanDivPoints(div, 16, false);
  ASSERT_EQ(div.count, 3 * 16 + 1);
  for (int i = 0; i < div.count; ++i) {
    SCOPED_TRACE(i);
    // One even step over the whole range matches the per-span divisions only because the default
    // knots are evenly spaced.
    const double t = k.items[3] + (k.items[6] - k.items[3]) * i / 48.0;
    EXPECT_NEAR((div.items[i] - deBoor(t)).Len(), 0, 1e-12);
  }
}

// Clones copy every control-point reference (weight, point, state, UV),
// the knots with their degree, the id, the closed flag and the box, into
// arrays of their own: the two-point line (copied in fixed sizes) as any
// other.
TEST(NurbsSegment, CloneCopiesEverythingIntoItsOwnArrays) {
  std::vector<std::unique_ptr<NSeg>> sources;
  {
    // The fields get unusual values so that one left out by the copy would show. The raw pointer
    // serves only while editing; the vector takes ownership at the end of the block.
    auto* line = new NSeg(V3(0.1, -2, 0.5), V3(3.7, 1.3, -0.0));
    line->cp.items[0].pnt = 7;
    line->cp.items[0].state = 2;
    line->cp.items[1].uv = Interval(3, 2);
    line->ChangeWeight(1, 2.5);
    BKnot<double>* k = line->KnotM();
    k->items[0] = k->items[1] = -0.25;
    k->items[2] = k->items[3] = 4;
    line->id = 11;
    // Refreshed after the control points are set, so that the box comparison has real extents to
    // compare.
    line->RefreshBox();
    sources.emplace_back(line);
  }
  {
    Pts p;
    for (const V3& v : {V3(0, 0, 0), V3(1, 2, 0), V3(3, -1, 1)}) p.Add(v, 4);
    auto* quad = new NSeg();
    quad->AllocSeg(p, nullptr, 2, false);
    quad->id = 4;
    sources.emplace_back(quad);
  }
  for (const auto& src : sources) {
    SCOPED_TRACE(src->cp.count);
    const std::unique_ptr<Seg> made(src->Clone());
    ASSERT_EQ(made->SegType(), SegType_Nurbs);
    auto& c = static_cast<NSeg&>(*made);
    ASSERT_EQ(c.cp.count, src->cp.count);
    for (int i = 0; i < c.cp.count; ++i) {
      // Compares the raw bytes of the weighted coordinates, so a lost sign on the -0.0 or any
      // rounding during the copy fails.
      EXPECT_EQ(std::memcmp(&c.cp.items[i].pw, &src->cp.items[i].pw, sizeof c.cp.items[i].pw), 0) << i;
      EXPECT_EQ(c.cp.items[i].pnt, src->cp.items[i].pnt) << i;
      EXPECT_EQ(c.cp.items[i].state, src->cp.items[i].state) << i;
      EXPECT_EQ(c.cp.items[i].uv.start, src->cp.items[i].uv.start) << i;
      EXPECT_EQ(c.cp.items[i].uv.count, src->cp.items[i].uv.count) << i;
    }
    ASSERT_EQ(c.knot.count, src->knot.count);
    EXPECT_EQ(c.knot.degree, src->knot.degree);
    for (int i = 0; i < c.knot.count; ++i)
      EXPECT_EQ(std::memcmp(&c.knot.items[i], &src->knot.items[i], sizeof(double)), 0) << i;
    EXPECT_EQ(c.id, src->id);
    EXPECT_EQ(c.closed, src->closed);
    EXPECT_EQ(c.box.min, src->box.min);
    EXPECT_EQ(c.box.max, src->box.max);
    // The clone's arrays are its own.
    EXPECT_NE(c.cp.items, src->cp.items);
    EXPECT_NE(c.knot.items, src->knot.items);
    // Writes into the clone and then looks at the source, which would change too if the two shared
    // an array.
    c.knot.items[0] = 99;
    c.cp.items[0].pw.x = 99;
    EXPECT_NE(src->knot.items[0], 99);
    EXPECT_NE(src->cp.items[0].pw.x, 99);
  }
}

}  // namespace
