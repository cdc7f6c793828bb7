/*
 * Builds curves in a Curs set through its Add methods and checks the index they answer, the
 * segments and weights they make, and the points the segments share. A builder stores positions in
 * the set's point list, and the segments name those points by index, so most tests finish with
 * ExpectChained to prove that neighbouring segments meet in one index and not just in equal
 * coordinates. Sets are local to a test, and often to a single table row, so a first curve has
 * index 0. The last test covers input that must be refused without a trace in the set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/CursTestUtil_test.h"

namespace {

using namespace curs_test;

constexpr double kPi = 3.141592653589793;
// NaN compares false with everything, so a plain "length < tolerance" test lets it through. The
// builders have to refuse it in some other way, which the refusal table checks.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The cast is to a reference, so a segment of another type throws std::bad_cast and fails the test
// instead of being misread. The result refers into the curve and is valid as long as that segment
// is.
const NurbsSegment<double>& Nurbs(const Cur& c, int seg) {
  return dynamic_cast<const NurbsSegment<double>&>(*c.segs.items[seg]);
}

TEST(CursShapes, QuarterArcIsOneRationalQuadratic) {
  Curs set;
  const int c = set.AddArc(1.0, kPi / 2, 3, 1);
  ASSERT_EQ(c, 0);
  const Cur& cur = *set.curs.items[c];
  ASSERT_EQ(cur.segs.count, 1);
  const NurbsSegment<double>& s = Nurbs(cur, 0);
  EXPECT_EQ(s.Degree(), 2);
  ASSERT_EQ(s.Count(), 3);
  ExpectNear(Cp(cur, 0, 0), V3{1, 0, 0});
  ExpectNear(Cp(cur, 0, 1), V3{1, 1, 0});
  ExpectNear(Cp(cur, 0, 2), V3{0, 1, 0});
  EXPECT_DOUBLE_EQ(s.Weight(0), 1.0);
  // The middle weight is the cosine of half the sweep: a quarter turn gives cos(45 degrees) =
  // 0.7071. The end weights stay 1.
  EXPECT_NEAR(s.Weight(1), std::cos(kPi / 4), 1e-12);
  EXPECT_DOUBLE_EQ(s.Weight(2), 1.0);
  EXPECT_EQ(cur.SketchColor(), 3);
  EXPECT_EQ(cur.srcElem, -1);
  // A circular arc: every point at radius 1.
  for (double t : {0.1, 0.3, 0.5, 0.9}) {
    V3 p;
    // The ends would lie on the circle with a wrong middle weight too, so interior parameters are
    // needed. With weight 1, t = 0.5 would give (0.75, 0.75), which has length 1.06.
    s.CalcPnt(p, t);
    EXPECT_NEAR(p.Len(), 1.0, 1e-12);
  }
}

// The piece count is the angle's size divided by a quarter turn, rounded up: 1.5 pi gives 3 and 3
// pi gives 6, so an arc may run past a full turn. The row just below pi still needs 2 pieces, and
// its end lies a tiny sine above y = 0.
TEST(CursShapes, ArcPiecesFollowTheAngle) {
  struct Case {
    double angle;
    int pieces;
    V3 end;
  } cases[] = {
      {kPi / 2, 1, {0, 1, 0}},
      {-kPi / 2, 1, {0, -1, 0}},
      {kPi, 2, {-1, 0, 0}},
      {kPi * (1 - 1e-7), 2, {-1, std::sin(kPi * 1e-7), 0}},
      {1.5 * kPi, 3, {0, -1, 0}},
      {3 * kPi, 6, {-1, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.angle);
    Curs set;
    const int c = set.AddArc(1.0, k.angle, -1, 1);
    ASSERT_GE(c, 0);
    const Cur& cur = *set.curs.items[c];
    ASSERT_EQ(cur.segs.count, k.pieces);
    ExpectChained(cur, *set.pnts);
    ExpectNear(StartOf(cur), V3{1, 0, 0});
    ExpectNear(EndOf(cur), k.end, 1e-12);
    // Equal pieces, each at most a quarter turn.
    for (int j = 0; j < cur.segs.count; ++j) EXPECT_NEAR(Nurbs(cur, j).Weight(1), std::cos(std::fabs(k.angle) / k.pieces / 2), 1e-12);
    // Clockwise for a negative angle: the first piece dips below y = 0.
    V3 mid;
    cur.segs.items[0]->CalcPnt(mid, 0.5);
    // The first piece sweeps at most a quarter turn, so its middle is at most 45 degrees from the
    // start on the x axis. The sign of y there is therefore the sign of the angle, even for arcs
    // of several turns.
    EXPECT_EQ(mid.y < 0, k.angle < 0);
  }
}

// The arcs whose single piece used to reach nearly a half turn (a corner
// 100 to 7,700 units out): both builders split every arc into pieces of at
// most a quarter, every control point lies within r sqrt 2 of the centre
// and 200 points along each lie on the circle within 1e-12, from the start
// to the end angle.
TEST(CursShapes, ArcsSplitAtMostEveryQuarterTurn) {
  const double deg = kPi / 180;
  const double angles[] = {89 * deg, 90 * deg, 91 * deg, 179.9 * deg, kPi, 359.9 * deg, 3 * kPi, -179.9 * deg};
  const double r = 1.75;
  for (const double a : angles) {
    SCOPED_TRACE(a / deg);
    Curs set;
    const int c = set.AddArc(r, a, -1, 1);
    ASSERT_GE(c, 0);
    Container<BaseSegment<double>> drawn;
    // ArcCS fills a bare container with segments, without a set or a point list. Its result goes
    // through the same checks as the set's arc, so the two builders can't drift apart unnoticed.
    NurbsSegment<double>::ArcCS(drawn, r, a);
    const Container<BaseSegment<double>>* both[] = {&set.curs.items[c]->segs, &drawn};
    for (const Container<BaseSegment<double>>* segs : both) {
      // The 1e-9 keeps rounding from adding a piece at exact multiples: 90 degrees gives ceil(1 -
      // 1e-9) = 1, while 91 degrees gives ceil(1.011) = 2 and 359.9 degrees gives 4.
      ASSERT_EQ(segs->count, static_cast<int>(std::ceil(std::fabs(a) / (kPi / 2) - 1e-9)));
      double turned = 0;
      for (int j = 0; j < segs->count; ++j) {
        const auto& s = dynamic_cast<const NurbsSegment<double>&>(*segs->items[j]);
        ASSERT_EQ(s.Count(), 3);
        // The cosine falls as the sweep grows, so a weight of at least cos(45 degrees) means that
        // the piece turns no more than a quarter.
        EXPECT_GE(s.Weight(1), std::cos(kPi / 4) - 1e-15);
        for (int k = 0; k < 3; ++k) {
          V3 cp;
          s.CalcCp(cp, k);
          // The middle control point is where the end tangents meet, at r / cos(half the sweep)
          // from the centre. A quarter turn is the worst case: 1.75 * 1.4142 = 2.475.
          EXPECT_LE(cp.Len(), r * std::sqrt(2.0) * (1 + 1e-15));
        }
        V3 p0, p1;
        s.CalcPnt(p0, s.StartT());
        s.CalcPnt(p1, s.EndT());
        // atan2 of the cross and dot products gives the signed turn from p0 to p1. It is
        // unambiguous only below half a turn, which the quarter limit ensures, so the sum can
        // reach 3 pi (six times pi / 2) or go negative without wrapping.
        turned += std::atan2(p0.x * p1.y - p0.y * p1.x, p0.x * p1.x + p0.y * p1.y);
        // The loop includes 0 and 200, so both ends of the piece are sampled as well as the
        // interior.
        for (int i = 0; i <= 200; ++i) {
          V3 p;
          s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * i / 200);
          EXPECT_NEAR(p.Len(), r, 1e-12);
          EXPECT_EQ(p.z, 0.0);
        }
      }
      EXPECT_NEAR(turned, a, 1e-12);
    }
  }
}

// A partial arc starts at (r, 0, 0), but a full turn has to match AddCircle control point by
// control point. It therefore starts at the bottom, (0, -2, 0), and comes out closed.
TEST(CursShapes, FullTurnArcIsTheCircle) {
  Curs arc, circle;
  ASSERT_EQ(arc.AddArc(2.0, 2 * kPi, 1, 1), 0);
  ASSERT_EQ(circle.AddCircle(2.0, 1, 1), 0);
  const Cur& a = *arc.curs.items[0];
  const Cur& c = *circle.curs.items[0];
  ASSERT_EQ(a.segs.count, 4);
  EXPECT_TRUE(a.closed);
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 3; ++k) ExpectNear(Cp(a, j, k), Cp(c, j, k));
}

TEST(CursShapes, CircleHasFourQuartersFromTheBottom) {
  Curs set;
  const double r = 1.5;
  const int c = set.AddCircle(r, 2, 1);
  ASSERT_EQ(c, 0);
  const Cur& cur = *set.curs.items[c];
  ASSERT_EQ(cur.segs.count, 4);
  // The closing control point is switched to the first point's index, so the curve itself names 8
  // distinct points: 4 joints and 4 corners. The ninth point stays in the list although no control
  // point refers to it.
  EXPECT_EQ(set.pnts->pnt.count, 9);  // 3 + 2 + 2 + 2 before the lock
  EXPECT_TRUE(cur.closed);
  ExpectChained(cur, *set.pnts);
  ExpectNear(StartOf(cur), V3{0, -r, 0});
  ExpectNear(EndOf(cur), V3{0, -r, 0});
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(Nurbs(cur, j).Weight(1), 0.7071067811865476, 1e-15);
    V3 p;
    // 0.37 is off the middle of the piece, so the check doesn't lean on the symmetry of a quarter.
    cur.segs.items[j]->CalcPnt(p, 0.37);
    EXPECT_NEAR(p.Len(), r, 1e-12);
  }
  for (int i = 0; i < set.pnts->pnt.count; ++i) EXPECT_EQ(set.pnts->pnt[i].state, PntStateNew);
}

TEST(CursShapes, EllipseAndItsSection) {
  Curs set;
  // With 0 and 1 as third and fourth arguments the section is the whole ellipse: four quarters,
  // closed, starting at the bottom like the circle.
  ASSERT_EQ(set.AddEllipseSection(2, 1, 0, 1, -1, 1), 0);
  const Cur& cur = *set.curs.items[0];
  ASSERT_EQ(cur.segs.count, 4);
  EXPECT_TRUE(cur.closed);
  // The first quarter runs from (0, -1) to (2, 0), so its middle control point is the corner (2,
  // -1). The second quarter ends at the top, (0, 1).
  ExpectNear(Cp(cur, 0, 1), V3{2, -1, 0});
  ExpectNear(Cp(cur, 1, 2), V3{0, 1, 0});
  for (int j = 0; j < 4; ++j) {
    V3 p;
    cur.segs.items[j]->CalcPnt(p, 0.61);
    // This is the equation of an ellipse with half axes 2 and 1, so it holds at any parameter,
    // however the segment is parametrised.
    EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, 1e-12);
  }
}

TEST(CursShapes, SpringSamplesAndFit) {
  Curs set;
  // The radius grows from 1 to 2 over one full turn while the height climbs to 10, so the spring
  // ends at (2, 0, 10), above the x axis again but not on its start. That is why it stays open.
  const int c = set.AddSpring(1, 2, 2 * kPi, 10, 4, 1);
  ASSERT_EQ(c, 0);
  const Cur& cur = *set.curs.items[c];
  ASSERT_EQ(cur.segs.count, 1);
  const BaseSegment<double>& s = *cur.segs.items[0];
  EXPECT_EQ(s.Degree(), 3);
  EXPECT_EQ(s.Count(), 21);  // 41 samples, 21 control points
  EXPECT_FALSE(cur.closed);
  EXPECT_EQ(cur.SketchColor(), 4);
  EXPECT_EQ(set.pnts->pnt.count, 21);
  ExpectChained(cur, *set.pnts);
  ExpectNear(StartOf(cur), V3{1, 0, 0}, 1e-9);
  ExpectNear(EndOf(cur), V3{2, 0, 10}, 1e-9);
  // Every point lies near the helix: its height fixes its turn and radius.
  for (double f : {0.1, 0.25, 0.5, 0.8}) {
    V3 p;
    s.CalcPnt(p, s.StartT() + f * (s.EndT() - s.StartT()));
    // h is the share of the height reached, and the same share gives the turn and the radius. At h
    // = 0.25 the helix is at (0, 1.25, 2.5). The curve is a fit through samples, so the interior
    // gets a tolerance of 0.01 to 0.02 while the ends must match within 1e-9.
    const double h = p.z / 10;
    EXPECT_NEAR(std::hypot(p.x, p.y), 1 + h, 0.01);
    EXPECT_NEAR(p.x, (1 + h) * std::cos(2 * kPi * h), 0.02);
    EXPECT_NEAR(p.y, (1 + h) * std::sin(2 * kPi * h), 0.02);
  }
  EXPECT_TRUE(cur.box.isSet);
  EXPECT_NEAR(cur.box.max.z, 10.0, 1e-9);
}

TEST(CursShapes, DrawnChainDropsItsMarker) {
  Curs set;
  const int c = set.AddEmptyCur(-1, -1, 1);
  const V3 p[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  // The first position alone can't make a line, so an empty curve holds it as a segment collapsed
  // to one point, the marker.
  EXPECT_EQ(set.AddLineSeg(c, p[0], 1), 0);
  const Cur& cur = *set.curs.items[c];
  ASSERT_EQ(cur.segs.count, 1);
  EXPECT_TRUE(cur.segs.items[0]->IsSingularPnt());
  // The answer is 0 again because the real line takes the marker's place. The next position then
  // gets index 1, and the curve ends with two lines for three positions.
  EXPECT_EQ(set.AddLineSeg(c, p[1], 1), 0);
  EXPECT_EQ(set.AddLineSeg(c, p[2], 1), 1);
  ASSERT_EQ(cur.segs.count, 2);
  ExpectChained(cur, *set.pnts);
  for (int j = 0; j < 2; ++j) {
    ExpectNear(Cp(cur, j, 0), p[j]);
    ExpectNear(Cp(cur, j, 1), p[j + 1]);
  }
  EXPECT_FALSE(cur.closed);
}

TEST(CursShapes, LinesChainOntoTheLastPoint) {
  Curs set;
  EXPECT_EQ(set.AddLine(V3{0, 0, 0}, V3{1, 0, 0}, 5, 1), 0);
  EXPECT_EQ(set.AddLineSeg(0, V3{9, 9, 9}, V3{1, 1, 0}, 1), 1);
  const Cur& cur = *set.curs.items[0];
  ExpectChained(cur, *set.pnts);
  ExpectNear(Cp(cur, 1, 0), V3{1, 0, 0});  // a is ignored on a chained curve
  // Two points come from the line and one from the chained segment. The ignored start (9, 9, 9)
  // adds none.
  EXPECT_EQ(set.pnts->pnt.count, 3);
  // On an empty curve the start is a new point at a.
  const int e = set.AddEmptyCur(-1, -1, 1);
  EXPECT_EQ(set.AddLineSeg(e, V3{5, 0, 0}, V3{6, 0, 0}, 1), 0);
  ExpectNear(Cp(*set.curs.items[e], 0, 0), V3{5, 0, 0});
}

// Closing needs three positions or more. Two positions with the closed flag give one open line,
// and a single position still makes a curve, with index 0 and no segments.
TEST(CursShapes, PolyLineClosesFromThreePoints) {
  struct Case {
    VA pts;
    bool closed;
    int segs;
    bool isClosed;
  } cases[] = {
      {Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), true, 3, true},
      {Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false, 2, false},
      {Positions({{0, 0, 0}, {1, 0, 0}}), true, 1, false},
      {Positions({{0, 0, 0}}), true, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pts.count);
    Curs set;
    const int c = set.AddPolyLine(k.pts, k.closed, 7, 1);
    ASSERT_EQ(c, 0);
    const Cur& cur = *set.curs.items[c];
    EXPECT_EQ(cur.segs.count, k.segs);
    EXPECT_EQ(cur.closed, k.isClosed);
    // ExpectChained asserts at least one segment, so the row with a single position has to skip
    // it.
    if (k.segs > 0) ExpectChained(cur, *set.pnts);
  }
}

TEST(CursShapes, PolygonFollowsTheOrder) {
  Curs set;
  const VA pts = Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  DynamicArray<int> order;
  // The order picks positions 3, 1 and 0, so the outline runs (0, 1), (1, 0), (0, 0) and back to
  // (0, 1). Position 2 is left out.
  for (int i : {3, 1, 0}) order.Add(i, 4);
  const int c = set.AddPolygon(pts, order, true, 1, 1);
  ASSERT_EQ(c, 0);
  const Cur& cur = *set.curs.items[c];
  ASSERT_EQ(cur.segs.count, 3);
  EXPECT_TRUE(cur.closed);
  ExpectChained(cur, *set.pnts);
  ExpectNear(Cp(cur, 0, 0), pts[3]);
  ExpectNear(Cp(cur, 1, 0), pts[1]);
  ExpectNear(Cp(cur, 2, 0), pts[0]);
  // An entry naming no position refuses the polygon.
  order.Add(9, 1);
  EXPECT_EQ(set.AddPolygon(pts, order, true, 1, 1), -1);
  EXPECT_EQ(set.curs.count, 1);
}

TEST(CursShapes, NurbsCurveAndChainedSegment) {
  Curs set;
  const VA cps = Positions({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  // Null weights read as 1 throughout, and four positions at degree 3 make one cubic segment.
  const int c = set.AddNCur2(cps, nullptr, 3, false, 2, 1);
  ASSERT_EQ(c, 0);
  const Cur& cur = *set.curs.items[c];
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(Nurbs(cur, 0).Weight(k), 1.0);
  // A chained segment ignores its first position; weights of 0 or less
  // read as 1.
  DynamicArray<double> w;
  for (double x : {5.0, 0.0, -2.0}) w.Add(x, 3);
  EXPECT_EQ(set.AddNCur2Seg(c, Positions({{7, 7, 7}, {4, 0, 0}, {5, 1, 0}}), &w, 2, false, 1), 1);
  ExpectChained(cur, *set.pnts);
  ExpectNear(Cp(cur, 1, 0), V3{3, 1, 0});
  EXPECT_DOUBLE_EQ(Nurbs(cur, 1).Weight(1), 1.0);
  EXPECT_DOUBLE_EQ(Nurbs(cur, 1).Weight(2), 1.0);
  // Four points come from the first segment and two from the chained one, whose start reuses the
  // last point.
  EXPECT_EQ(set.pnts->pnt.count, 6);
}

TEST(CursShapes, InterpolatedCurvePassesThroughItsPositions) {
  Curs set;
  VA pts = Positions({{0, 0, 0}, {1, 2, 0}, {3, 1, 0}, {4, 3, 1}});
  const int c = set.AddGICur2(pts, 3, false, 6, 123);
  ASSERT_EQ(c, 0);
  const Cur& cur = *set.curs.items[c];
  ASSERT_EQ(cur.segs.count, 1);
  EXPECT_EQ(cur.SketchColor(), 6);
  ExpectChained(cur, *set.pnts);  // every control point names a point of the set
  ExpectNear(StartOf(cur), pts[0], 1e-9);
  ExpectNear(EndOf(cur), pts[3], 1e-9);
  VA one = Positions({{0, 0, 0}});
  // One position can't define a curve, so the answer is -1.
  EXPECT_EQ(set.AddGICur2(one, 3, false, 6, 0), -1);
}

TEST(CursShapes, DegenerateInterpolationLeavesNoCurve) {
  Curs set;
  // Coincident positions give no chord-length parameters.
  VA same = Positions({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  EXPECT_EQ(set.AddGICur2(same, 2, false, 0, 0), -1);
  // The refusal must also leave no half-built curve and no stray points behind.
  EXPECT_EQ(set.curs.count, 0);
  EXPECT_EQ(set.pnts->pnt.count, 0);
}

TEST(CursShapes, ArcFromThreePoints) {
  Curs set;
  // The middle position is the corner where the end tangents meet, not a point on the arc. For (1,
  // 0), (1, 1), (0, 1) that gives a quarter turn, hence the weight cos(45 degrees).
  const int c = set.AddArc(V3{1, 0, 0}, V3{1, 1, 0}, V3{0, 1, 0}, 0, 1);
  ASSERT_EQ(c, 0);
  EXPECT_NEAR(Nurbs(*set.curs.items[0], 0).Weight(1), std::cos(kPi / 4), 1e-12);
  // The chained arc starts at the curve's last point, (0, 1, 0), whatever start is passed. It adds
  // its corner and its end, which makes 3 + 2 = 5 points.
  EXPECT_EQ(set.AddArcSeg(c, V3{}, V3{-1, 1, 0}, V3{-1, 0, 0}, 1), 1);
  ExpectChained(*set.curs.items[0], *set.pnts);
  EXPECT_EQ(set.pnts->pnt.count, 5);
  // Here the corner is only 1e-11 from the start, too close to give a tangent direction, so the
  // arc is refused.
  EXPECT_EQ(set.AddArc(V3{1, 0, 0}, V3{1, 0, 1e-11}, V3{0, 1, 0}, 0, 1), -1);
}

// Every shape comes out chained, and a closed shape ends on its first
// point.
TEST(CursShapes, EveryShapeIsChained) {
  const VA square = Positions({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  struct Case {
    const char* name;
    // Takes an empty set and answers the new curve's index. The angles cover 1, 4 and 5 pieces
    // (0.3, 5.5 and -7), and -7 goes past a full turn yet must stay open.
    std::function<int(Curs&)> make;
    bool closed;
  } cases[] = {
      {"line", [](Curs& s) { return s.AddLine(V3{0, 0, 0}, V3{1, 2, 3}, 0, 1); }, false},
      {"polyline", [&](Curs& s) { return s.AddPolyLine(square, false, 0, 1); }, false},
      {"closed polyline", [&](Curs& s) { return s.AddPolyLine(square, true, 0, 1); }, true},
      {"polygon",
       [&](Curs& s) {
         DynamicArray<int> order;
         for (int i = 0; i < 4; ++i) order.Add(i, 4);
         return s.AddPolygon(square, order, true, 0, 1);
       },
       true},
      {"nurbs", [&](Curs& s) { return s.AddNCur2(square, nullptr, 2, false, 0, 1); }, false},
      {"arc 0.3", [](Curs& s) { return s.AddArc(1, 0.3, 0, 1); }, false},
      {"arc 5.5", [](Curs& s) { return s.AddArc(2, 5.5, 0, 1); }, false},
      {"arc -7", [](Curs& s) { return s.AddArc(2, -7, 0, 1); }, false},
      {"circle", [](Curs& s) { return s.AddCircle(3, 0, 1); }, true},
      {"ellipse", [](Curs& s) { return s.AddEllipse(3, 1, 0, 1); }, true},
      {"spring", [](Curs& s) { return s.AddSpring(1, 1, 9, 4, 0, 1); }, false},
      {"interpolated", [&](Curs& s) {
         // The call gets its own modifiable copy, so square stays the same for the other rows.
         VA p = square;
         return s.AddGICur2(p, 3, false, 0, 0);
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Curs set;
    const int c = k.make(set);
    ASSERT_EQ(c, 0);
    const Cur& cur = *set.curs.items[c];
    EXPECT_EQ(cur.closed, k.closed);
    ExpectChained(cur, *set.pnts);
    EXPECT_TRUE(cur.box.isSet);
  }
}

// Refusals answer -1 and leave the set as it was.
TEST(CursShapes, RefusalsChangeNothing) {
  const VA ok = Positions({{0, 0, 0}, {1, 0, 0}});
  // The NaN is in the second position, so checking just the first one isn't enough.
  const VA bad = Positions({{0, 0, 0}, {kNaN, 0, 0}});
  struct Case {
    const char* name;
    // The rows pair lengths and angles of 1e-11, too small to use, with NaN and infinity. An arc
    // angle of 1e12 is finite, but it would need about 6.4e11 quarter pieces, far more than an int
    // can count.
    std::function<int(Curs&)> call;
  } cases[] = {
      {"coincident line", [](Curs& s) { return s.AddLine(V3{1, 1, 1}, V3{1, 1, 1 + 1e-11}, 0, 1); }},
      {"NaN line", [](Curs& s) { return s.AddLine(V3{0, 0, 0}, V3{kNaN, 0, 0}, 0, 1); }},
      {"segment of no curve", [](Curs& s) { return s.AddLineSeg(5, V3{0, 0, 0}, V3{1, 0, 0}, 1); }},
      {"negative curve", [](Curs& s) { return s.AddLineSeg(-1, V3{1, 0, 0}, 1); }},
      {"NaN chain point", [](Curs& s) { return s.AddLineSeg(0, V3{kNaN, 0, 0}, 1); }},
      {"NaN polyline", [&](Curs& s) { return s.AddPolyLine(bad, false, 0, 1); }},
      {"NaN nurbs", [&](Curs& s) { return s.AddNCur2(bad, nullptr, 1, false, 0, 1); }},
      {"degree 0 nurbs", [&](Curs& s) { return s.AddNCur2(ok, nullptr, 0, false, 0, 1); }},
      {"degree 4 nurbs", [&](Curs& s) { return s.AddNCur2(ok, nullptr, 4, false, 0, 1); }},
      {"nurbs segment of no curve", [&](Curs& s) { return s.AddNCur2Seg(3, ok, nullptr, 1, false, 1); }},
      {"arc segment of no curve", [](Curs& s) { return s.AddArcSeg(1, V3{}, V3{1, 0, 0}, V3{1, 1, 0}, 1); }},
      {"small arc radius", [](Curs& s) { return s.AddArc(1e-11, 1, 0, 1); }},
      {"small arc angle", [](Curs& s) { return s.AddArc(1, -1e-11, 0, 1); }},
      {"NaN arc radius", [](Curs& s) { return s.AddArc(kNaN, 1, 0, 1); }},
      {"infinite arc angle", [](Curs& s) { return s.AddArc(1, INFINITY, 0, 1); }},
      {"arc of too many turns", [](Curs& s) { return s.AddArc(1, 1e12, 0, 1); }},
      {"small circle", [](Curs& s) { return s.AddCircle(1e-11, 0, 1); }},
      {"NaN circle", [](Curs& s) { return s.AddCircle(kNaN, 0, 1); }},
      {"NaN ellipse", [](Curs& s) { return s.AddEllipse(1, kNaN, 0, 1); }},
      {"small spring", [](Curs& s) { return s.AddSpring(1e-11, 1, 1, 1, 0, 1); }},
      {"flat spring angle", [](Curs& s) { return s.AddSpring(1, 1, 0, 1, 0, 1); }},
      {"NaN spring height", [](Curs& s) { return s.AddSpring(1, 1, 1, kNaN, 0, 1); }},
      {"spring of too many turns", [](Curs& s) { return s.AddSpring(1, 1, 1e9, 1, 0, 1); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Curs set;
    // The set starts with one line so that a refusal has something to damage. It also makes curve
    // 0 exist: the NaN chain point is refused for its value, while indices 1, 3, 5 and -1 name no
    // curve.
    ASSERT_EQ(set.AddLine(V3{5, 5, 0}, V3{6, 5, 0}, 0, 1), 0);
    EXPECT_EQ(k.call(set), -1);
    EXPECT_EQ(set.curs.count, 1);
    EXPECT_EQ(set.curs.items[0]->segs.count, 1);
    // A point added before the refusal and left behind would show here as a third one, even with
    // the curve count unchanged.
    EXPECT_EQ(set.pnts->pnt.count, 2);
  }
}

}  // namespace
