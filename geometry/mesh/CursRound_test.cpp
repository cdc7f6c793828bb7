/*
 * Exercises corner rounding, fillets, blends and extension on small planar curves whose results
 * can be worked out by hand, plus seeded random polygons. Each test builds a set, runs one
 * operation into a separate output set, then checks control points, segment counts and colours.
 * Refused input is checked by its return value or by an output set that stays empty. The helpers
 * supply mode cells and per-corner values, and turn a result round so that its segments can be
 * checked in a known order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "cells/values/EnumCells.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/CursTestUtil_test.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using namespace curs_test;

// One mode cell per value, set through the cell's own accessor.
const ec_RoundMode& Mode(int m) {
  // Static because a reference is returned. Each mode has its own cell, so asking for one does not
  // change another; m must be 0 to 2.
  static ec_RoundMode modes[3];
  *modes[m].IntM() = m;
  return modes[m];
}

// Builds one array per curve. With corners = 0 the arrays exist but are empty, which is how a
// corner without a value is made.
Container<DynamicArray<double>> Values(int curves, int corners, double v) {
  Container<DynamicArray<double>> out;
  for (int i = 0; i < curves; ++i) {
    auto* a = new DynamicArray<double>(corners);
    for (int k = 0; k < corners; ++k) (*a)[k] = v;
    out.items = MoveItemToCont(out.items, out.count, out.capacity, a, 1);
  }
  return out;
}

// The curve oriented from its end nearest `from`.
void Orient(Cur& c, const V3& from) {
  // Joining does not promise a direction, so tests that index segments call this first. Equal
  // distances leave the curve as it is.
  if ((StartOf(c) - from).Len() > (EndOf(c) - from).Len()) c.Reverse();
}

// For the chamfer 0.25 is the length of the new edge, so each leg loses 0.25 / (2 sin 45°), about
// 0.177; for the other two modes each leg loses 0.25.
TEST(CursRound, RightCornerInEachMode) {
  struct Case {
    const char* name;
    int mode;
    double d;      // the cut distance from the corner on each leg
    int middleCps; // control points of the corner piece
  } cases[] = {
      {"fillet", 0, 0.25, 3},
      {"chamfer", 1, 0.25 / (2 * std::sin(M_PI / 4)), 2},
      {"blend", 2, 0.25, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curs s;
    s.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false, 4, 2);
    // Two values for one corner: the second belongs to the last segment, which on an open curve
    // has no corner and is passed over.
    Container<DynamicArray<double>> vals = Values(1, 2, 0.25);
    Curs out;
    DynamicArray<int> rounded;
    s.RoundCorn(out, &rounded, vals, Mode(c.mode), 1e-6);
    ASSERT_EQ(rounded.count, 1);
    ASSERT_EQ(out.curs.count, 1);
    Cur& r = *out.curs.items[0];
    Orient(r, {0, 0, 0});
    ASSERT_EQ(r.segs.count, 3);
    EXPECT_EQ(r.sketchColor, 4);
    ExpectNear(Cp(r, 0, 0), {0, 0, 0}, 1e-9);
    ExpectNear(Cp(r, 0, 1), {1 - c.d, 0, 0}, 1e-9);
    ASSERT_EQ(r.segs.items[1]->Count(), c.middleCps);
    // The arc and the blend both keep the old corner as their middle control point; the chamfer
    // has only its two ends.
    if (c.middleCps == 3) ExpectNear(Cp(r, 1, 1), {1, 0, 0}, 1e-9);
    ExpectNear(Cp(r, 1, c.middleCps - 1), {1, c.d, 0}, 1e-9);
    ExpectNear(Cp(r, 2, 1), {1, 1, 0}, 1e-9);
    ExpectChained(r, *out.pnts);
    // The set keeps its geometry and has no cuts left.
    ExpectNear(Cp(*s.curs.items[0], 0, 1), {1, 0, 0});
    // Cuts are temporary marks on the source curve, so a count above zero would show that they
    // outlived the call.
    EXPECT_EQ(s.curs.items[0]->cut->segCuts.items[0]->cuts.count, 0);
  }
}

// A line meeting a quarter circle at a right angle: the corner between a
// straight and a curved leg is found through the offset legs.
TEST(CursRound, CornerOfALineAndAnArc) {
  Curs s;
  const int c = s.AddLine({0, 0, 0}, {1, 0, 0}, 1, 2);
  // AddArcSeg returns 1 on success and -1 when it refuses the input.
  ASSERT_EQ(s.AddArcSeg(c, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 2), 1);
  Container<DynamicArray<double>> vals = Values(1, 2, 0.1);
  Curs out;
  DynamicArray<int> rounded;
  s.RoundCorn(out, &rounded, vals, Mode(0), 1e-9);
  ASSERT_EQ(rounded.count, 1);
  ASSERT_EQ(out.curs.count, 1);
  Cur& r = *out.curs.items[0];
  Orient(r, {0, 0, 0});
  ASSERT_EQ(r.segs.count, 3);
  ExpectChained(r, *out.pnts);
  // The line now ends before the corner, the fillet is tangent to it there
  // and the rest of the arc follows.
  const V3 a = Cp(r, 0, 1);
  EXPECT_NEAR(a.y, 0, 1e-9);
  // The exact end is at sqrt(0.9² - 0.1²), about 0.894: the fillet's centre lies 0.1 above the
  // line and 0.9 from the arc's centre. The bound only asks that the line was really shortened.
  EXPECT_LT(a.x, 1 - 1e-3);
  // The middle control point lies on the line too, so the fillet leaves the line along its own
  // direction.
  EXPECT_NEAR(Cp(r, 1, 1).y, 0, 1e-6);
  ExpectNear(EndOf(r), {0, 1, 0}, 1e-9);
}

TEST(CursRound, CurvesWithoutCornersAreCopiedOnlyWithoutTheRoundedList) {
  Curs s;
  s.AddLine({0, 0, 0}, {1, 0, 0}, 1, 1);
  Container<DynamicArray<double>> vals = Values(1, 1, 0.25);
  Curs out;
  DynamicArray<int> rounded;
  s.RoundCorn(out, &rounded, vals, Mode(0), 1e-6);
  // A single segment has no corner, and with a list given such a curve is left out altogether. The
  // second call passes no list and gets the copy.
  EXPECT_EQ(out.curs.count, 0);
  EXPECT_EQ(rounded.count, 0);
  s.RoundCorn(out, nullptr, vals, Mode(0), 1e-6);
  ASSERT_EQ(out.curs.count, 1);
  ExpectNear(EndOf(*out.curs.items[0]), {1, 0, 0});
}

// The three cases stop at different tests in RoundCorn: an empty value array, an infinite cut
// distance at angle 0, and a leg of length 0.
TEST(CursRound, CornersWithoutValueOrWithAFoldBackStay) {
  struct Case {
    const char* name;
    std::initializer_list<V3> pts;
    int values;
  } cases[] = {
      {"no value", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0},
      {"fold back", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 2},
      {"zero-length leg", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curs s;
    s.AddPolyLine(Positions(c.pts), false, 1, 2);
    if (s.curs.items[0]->segs.count < 2) continue;  // refused by the builder
    Container<DynamicArray<double>> vals = Values(1, c.values, 0.25);
    Curs out;
    DynamicArray<int> rounded;
    s.RoundCorn(out, &rounded, vals, Mode(0), 1e-6);
    EXPECT_EQ(rounded.count, 0);
    // Empty because the list is passed; without it the unrounded curve would be copied.
    EXPECT_EQ(out.curs.count, 0);
  }
}

// Random convex polygons: every corner rounded gives one closed curve of
// twice the segments, lines and arcs alternating.
TEST(CursRound, ConvexPolygonsRoundToAlternatingLinesAndArcs) {
  // The fixed seed makes each run use the same polygons.
  std::mt19937 rng(58);
  std::uniform_real_distribution<double> u(0, 1);
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(trial);
    const int n = 3 + trial % 6;
    std::vector<double> ang(n);
    // Vertex k stays between 0.2 and 0.8 of its own sector, so the angles increase and neighbours
    // are at least 0.4 of a sector apart. Points in that order on a circle form a convex polygon.
    for (int k = 0; k < n; ++k) ang[k] = 2 * M_PI * (k + 0.2 + 0.6 * u(rng)) / n;
    VA pts;
    for (int k = 0; k < n; ++k) pts.Add({5 * std::cos(ang[k]), 5 * std::sin(ang[k]), 0}, 8);
    // The first point is repeated so that the polyline has n sides; locking the curve then makes
    // the last joint a corner as well.
    pts.Add(pts[0], 8);
    Curs s;
    s.AddPolyLine(pts, false, 1, 8);
    s.curs.items[0]->LockCurve();
    // r = d tan(theta/2) with d below a third of the shorter leg.
    auto* v = new DynamicArray<double>(n);
    for (int k = 0; k < n; ++k) {
      const V3 c = pts[k + 1];
      // Corner k is pts[k + 1], matching the value order of RoundCorn. At k = n - 1 the next point
      // would be n + 1, past the repeated first point, so index 1 is used.
      const V3 a = pts[k], b = pts[k + 2 <= n ? k + 2 : 1];
      const V3 ua = a - c, ub = b - c;
      const double th = std::acos((ua.x * ub.x + ua.y * ub.y) / (ua.Len() * ub.Len()));
      // d is 0.06 to 0.3 of the shorter leg, so the two cuts on one side take at most 0.6 of it
      // and cannot meet. The radius is then found by inverting d = r / tan(theta / 2).
      const double d = 0.3 * std::min(ua.Len(), ub.Len()) * (0.2 + 0.8 * u(rng));
      (*v)[k] = d * std::tan(th / 2);
    }
    Container<DynamicArray<double>> vals;
    vals.items = MoveItemToCont(vals.items, vals.count, vals.capacity, v, 1);
    Curs out;
    s.RoundCorn(out, nullptr, vals, Mode(0), 1e-9);
    ASSERT_EQ(out.curs.count, 1);
    const Cur& r = *out.curs.items[0];
    EXPECT_TRUE(r.closed);
    // One trimmed side and one arc for each corner.
    ASSERT_EQ(r.segs.count, 2 * n);
    for (int j = 0; j < r.segs.count; ++j)
      EXPECT_NE(r.segs.items[j]->Count(), r.segs.items[(j + 1) % r.segs.count]->Count()) << j;
    ExpectChained(r, *out.pnts);
  }
}

// The rays meet at (2,0), one unit beyond each end, at a right angle; radius 0.5 therefore puts
// the contacts 0.5 from the corner and 0.5 past each end.
TEST(CursRound, FilletBetweenTwoEnds) {
  Curs s;
  s.AddLine({0, 0, 0}, {1, 0, 0}, 1, 4);
  s.AddLine({2, 2, 0}, {2, 1, 0}, 2, 4);
  CurPick<double> p1(0, 0, 1, 1), p2(1, 0, 1, 1);
  Curs out;
  V3 corner;
  double t1 = 0, t2 = 0;
  ASSERT_TRUE(s.Fillet(out, corner, t1, t2, p1, p2, 0.5, Mode(0)));
  ExpectNear(corner, {2, 0, 0}, 1e-9);
  // The arc from (1.5,0) to (2,0.5), and the bridges from its ends back to
  // the two curves, whose ends lie short of the tangent points.
  ASSERT_EQ(out.curs.count, 3);
  ExpectNear(StartOf(*out.curs.items[0]), {1.5, 0, 0}, 1e-9);
  ExpectNear(EndOf(*out.curs.items[0]), {2, 0.5, 0}, 1e-9);
  ExpectNear(EndOf(*out.curs.items[1]), {1, 0, 0}, 1e-9);
  ExpectNear(EndOf(*out.curs.items[2]), {2, 1, 0}, 1e-9);
  // Each bridge takes the colour of the curve it leads back to; the arc takes the first one's.
  EXPECT_EQ(out.curs.items[2]->sketchColor, 2);
  EXPECT_NEAR(t1, 0.5, 1e-9);
  EXPECT_NEAR(t2, 0.5, 1e-9);

  struct Bad {
    const char* name;
    V3 a0, a1;
  } bad[] = {{"collinear", {3, 0, 0}, {5, 0, 0}}, {"behind", {0.5, 2, 0}, {0.5, 1, 0}}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    Curs t;
    t.AddLine({0, 0, 0}, {1, 0, 0}, 1, 4);
    t.AddLine(b.a0, b.a1, 1, 4);
    CurPick<double> q1(0, 0, 1, 1), q2(1, 0, 1, 1);
    // Picks the start of the second line so that the two rays face each other on one axis, where
    // they have no single crossing. In the other case the rays' lines cross at (0.5,0), behind the
    // first end at (1,0).
    if (std::string(b.name) == "collinear") q2 = CurPick<double>(1, 0, 0, 0);
    Curs o;
    EXPECT_FALSE(t.Fillet(o, corner, t1, t2, q1, q2, 0.5, Mode(0)));
    EXPECT_EQ(o.curs.count, 0);
  }
}

TEST(CursRound, BlendIsACubicBetweenTheEnds) {
  Curs s;
  s.AddLine({0, 0, 0}, {1, 0, 0}, 3, 4);
  s.AddLine({3, 1, 0}, {4, 1, 0}, 1, 4);
  // The second pick names a start, so the blend runs from (1,0) to (3,1), with the colour of the
  // first curve.
  CurPick<double> p1(0, 0, 1, 1), p2(1, 0, 0, 0);
  Curs out;
  ASSERT_TRUE(s.Blend(out, p1, p2, {2, 0, 0}, {2, 1, 0}));
  ASSERT_EQ(out.curs.count, 1);
  const Cur& b = *out.curs.items[0];
  EXPECT_EQ(b.sketchColor, 3);
  ASSERT_EQ(b.segs.count, 1);
  EXPECT_EQ(b.segs.items[0]->Degree(), 3);
  ExpectNear(Cp(b, 0, 0), {1, 0, 0});
  ExpectNear(Cp(b, 0, 3), {3, 1, 0});
}

// The box diagonal is sqrt(8), so the probe runs from (1,0) to about (3.83,0) and is cut at (2,0).
// Moving the end yields the whole longer line; otherwise only the added stretch is returned.
TEST(CursRound, ExtendMovesAnEndOntoTheNextCurve) {
  Curs s;
  s.AddLine({0, 0, 0}, {1, 0, 0}, 1, 4);
  s.AddLine({2, -1, 0}, {2, 1, 0}, 1, 4);
  CSys<double> cs;
  CurPick<double> end(0, 0, 1, 1);
  {
    Curs out;
    ASSERT_TRUE(s.Extend(out, true, end, cs, 1e-6));
    ASSERT_EQ(out.curs.count, 1);
    ExpectNear(EndOf(*out.curs.items[0]), {2, 0, 0}, 1e-9);
    ExpectNear(StartOf(*out.curs.items[0]), {0, 0, 0}, 1e-9);
  }
  {
    Curs out;
    ASSERT_TRUE(s.Extend(out, false, end, cs, 1e-6));
    ASSERT_EQ(out.curs.count, 1);
    ExpectNear(StartOf(*out.curs.items[0]), {1, 0, 0}, 1e-9);
    ExpectNear(EndOf(*out.curs.items[0]), {2, 0, 0}, 1e-9);
  }
  // Its start points away from the other line: nothing met.
  Curs out;
  CurPick<double> start(0, 0, 0, 0);
  EXPECT_FALSE(s.Extend(out, true, start, cs, 1e-6));
  // The search fails before the curve is copied, so the output stays empty.
  EXPECT_EQ(out.curs.count, 0);
}

}  // namespace
