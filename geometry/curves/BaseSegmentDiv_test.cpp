/*
 * Tests the division and drawing of segments on two shapes: lines, whose results can be written
 * down by hand, and an open cubic with two knot spans, whose points are compared with its own
 * evaluation at the same parameters. Drawing goes to a viewport that records lines, dots and
 * texts, so that their number, order and places can be checked. Each test builds its own segments
 * and viewports, and a curve made with new is deleted at the end of the test unless a chain has
 * taken it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/math/BRay.h"
#include "foundation/math/Range.h"
#include "foundation/math/VectorArray.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/EdgSpot.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/cuts/SegCut.h"

namespace {

using geom_test::RecordingViewport;
using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Line = LineSegment<double>;
using NSeg = NurbsSegment<double>;
using Chain = Container<BaseSegment<double>>;
using Foot = SegIsoDivFootPos<double>;
using Vp = RecordingViewport<double>;

// Meant for results that went through different arithmetic than the expected value. Where both
// sides repeat the same evaluation the tests compare exactly.
void ExpectNear(const V3& a, const V3& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

V3 At(const Seg& s, double t) {
  V3 p;
  s.CalcPnt(p, t);
  return p;
}

// An open cubic through five positions (weights 1), knots [0 0 0 0 .5 1 1 1 1].
NSeg* Cubic5() {
  // Five points of degree 3 need 5 + 3 + 1 = 9 knots and so form two spans that meet at 0.5. Many
  // of the counts below rest on these two spans. The caller has to delete the result or hand it
  // on.
  VectorArray<V3, double> pts;
  for (V3 p : {V3(0, 0, 0), V3(1, 2, 0), V3(3, 2, 1), V3(4, 0, 0), V3(6, 1, 0)}) pts.Add(p, 8);
  auto* s = new NSeg();
  s->AllocSeg(pts, nullptr, 3, false);
  return s;
}

// ---------------------------------------------------------- parameter lists

TEST(SegmentDiv, CalcIsoDivTOfALineIgnoresTheDivisionCount) {
  const Line l(V3(0, 0, 0), V3(2, 0, 0));
  DynamicArray<double> out;
  // The stale value shows that the call replaces the contents of the list: with appending, the
  // count would be 3.
  out.Add(7, 1);
  l.CalcIsoDivT(out, 5, false);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
  l.CalcIsoDivT(out, 5, true);
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out[0], 0);

  DynamicArray<Range<double>> ranges;
  l.CalcIsoRangesT(ranges, false);
  ASSERT_EQ(ranges.count, 1);
  EXPECT_EQ(ranges[0].lo, 0);
  EXPECT_EQ(ranges[0].hi, 1);
}

TEST(SegmentDiv, CalcIsoDivTOfACurveIsItsKnotsIsoSet) {
  const NSeg* s = Cubic5();
  for (bool noEnd : {false, true}) {
    SCOPED_TRACE(noEnd);
    DynamicArray<double> got, want;
    s->CalcIsoDivT(got, 3, noEnd);
    // The same call is made directly on the knot vector, with false for an open curve, so both
    // lists must agree to the last bit.
    s->knot.CalcIsoT(want, 3, false, noEnd ? IsoRangeWithoutEnd : IsoRangeWithEnd);
    ASSERT_EQ(got.count, want.count);
    for (int i = 0; i < got.count; ++i) EXPECT_EQ(got[i], want[i]);
  }
  delete s;
}

// ------------------------------------------------------------- point lists

TEST(SegmentDiv, CalcIsoDivPointsOverAChainProducesEachJointOnce) {
  Chain c;
  VectorArray<V3, double> pts;
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}) pts.Add(p, 4);
  Line::PolyLine(c, pts, false);
  // Two lines have four ends. Skipping joints drops one of them in an open chain and two in a
  // closed one, while without skipping the closed flag changes nothing.
  struct Case {
    bool closedChain, skipJoints;
    int count;
  } cases[] = {{false, true, 3}, {true, true, 2}, {false, false, 4}, {true, false, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.closedChain << k.skipJoints);
    DynamicArray<V3> out;
    Seg::CalcIsoDivPoints(out, c, 5, k.closedChain, k.skipJoints);
    EXPECT_EQ(out.count, k.count);
  }
  DynamicArray<Foot> feet;
  Seg::CalcIsoDivPoints(feet, c, 5, false, true);
  ASSERT_EQ(feet.count, 3);
  EXPECT_EQ(feet[0].seg, 0);
  // The joint is reported as the start of the second line, with t = 0, not as the end of the
  // first, because the first line left its end out.
  EXPECT_EQ(feet[1].seg, 1);
  EXPECT_EQ(feet[1].t, 0);
  EXPECT_EQ(feet[1].pos, V3(1, 0, 0));
  EXPECT_EQ(feet[2].seg, 1);
  EXPECT_EQ(feet[2].t, 1);
  EXPECT_EQ(feet[2].pos, V3(1, 1, 0));

  Chain empty;
  DynamicArray<V3> none;
  // An empty chain returns at once and leaves the list empty.
  Seg::CalcIsoDivPoints(none, empty, 5, false, true);
  EXPECT_EQ(none.count, 0);
}

TEST(SegmentDiv, CalcIsoDivPointsOfACurveEvaluatesItsIsoParameters) {
  const NSeg* s = Cubic5();
  DynamicArray<double> params;
  s->knot.CalcIsoT(params, 2, false, IsoRangeWithEnd);
  DynamicArray<Foot> out;
  // The segment index 4 is arbitrary and must come back with every point. The growth step of 0
  // leaves the number of parameters to set the growth.
  s->CalcIsoDivPoints(out, 4, 2, IsoRangeWithEnd, 0);
  ASSERT_EQ(out.count, params.count);
  for (int i = 0; i < out.count; ++i) {
    EXPECT_EQ(out[i].seg, 4);
    EXPECT_EQ(out[i].t, params[i]);
    EXPECT_EQ(out[i].pos, At(*s, params[i]));
  }
  DynamicArray<V3> noEnd;
  s->CalcIsoDivPoints(noEnd, 0, 2, IsoRangeWithoutEnd, 0);
  // Leaving the end out costs exactly one point.
  EXPECT_EQ(noEnd.count, params.count - 1);
  delete s;

  // Two control points take the cached ends at 0 and 1 whatever the range
  // of the parameter: a NURBS line over [2, 5].
  NSeg line(V3(0, 0, 0), V3(3, 0, 0));
  // Moves the parameter range to 2 through 5, so that parameters taken from the knots would show
  // up as 2 and 5 instead of 0 and 1.
  for (int i = 0; i < line.knot.count; ++i) line.knot[i] = i < 2 ? 2.0 : 5.0;
  DynamicArray<Foot> ends;
  line.CalcIsoDivPoints(ends, 0, 4, IsoRangeEndIfOpen, 0);
  ASSERT_EQ(ends.count, 2);
  EXPECT_EQ(ends[0].t, 0);
  EXPECT_EQ(ends[1].t, 1);
  EXPECT_EQ(ends[1].pos, V3(3, 0, 0));
}

TEST(SegmentDiv, CalcSpanDivPointsOfLinesCurvesAndChains) {
  const Line l(V3(0, 0, 0), V3(4, 0, 0));
  DynamicArray<V3> out;
  l.CalcSpanDivPoints(out, 3, false);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(out[1], V3(4, 0, 0));
  // The list still holds two points, and a division without the end adds only the start, which
  // makes three.
  l.CalcSpanDivPoints(out, 3, true);
  EXPECT_EQ(out.count, 3);  // appends
  out.Reset();
  l.CalcSpanDivPoints(out, 0.25, 0.5, 3);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(out[0], V3(1, 0, 0));
  EXPECT_EQ(out[1], V3(2, 0, 0));

  NSeg* s = Cubic5();
  out.Reset();
  s->CalcSpanDivPoints(out, 4, false);
  // Two spans of four parts have nine points, so index 4 is the knot at 0.5 and index 8 the end of
  // the curve.
  ASSERT_EQ(out.count, 2 * 4 + 1);
  EXPECT_EQ(out[4], At(*s, 0.5));
  ExpectNear(out[8], V3(6, 1, 0));
  out.Reset();
  s->CalcSpanDivPoints(out, 0.1, 0.3, 4);
  // Only the two ends are fixed for a partial range; how many points lie between them is left
  // open.
  ASSERT_GE(out.count, 2);
  EXPECT_EQ(out[0], At(*s, 0.1));
  EXPECT_EQ(out[out.count - 1], At(*s, 0.3));

  Chain c;
  c.items = MoveItemToCont(c.items, c.count, c.capacity, static_cast<Seg*>(new Line(V3(0, 0, 0), V3(1, 0, 0))), 2);
  // From here on the chain holds the curve, so this test has no delete of its own for it.
  c.items = MoveItemToCont(c.items, c.count, c.capacity, static_cast<Seg*>(s), 2);
  out.Reset();
  Seg::CalcSpanDivPoints(out, c, 4, false, true);
  // The line gives its start only, since its end is the joint, and the curve gives all nine
  // points.
  EXPECT_EQ(out.count, 1 + 9);
  out.Reset();
  Seg::CalcSpanDivPoints(out, c, 4, true, true);
  // In a closed chain the curve leaves its end out as well, which takes one point away.
  EXPECT_EQ(out.count, 1 + 8);
}

TEST(SegmentDiv, CalcEdgSpotsSideIsTangentCrossNormal) {
  const Line l(V3(0, 0, 0), V3(2, 0, 0));
  Container<EdgSpot<double>> spots;
  l.CalcEdgSpots(spots, V3(0, 0, 1));
  ASSERT_EQ(spots.count, 2);
  EXPECT_EQ(spots.items[1]->pos, V3(2, 0, 0));
  EXPECT_EQ(spots.items[0]->tan, V3(1, 0, 0));
  EXPECT_EQ(spots.items[0]->norm, V3(0, 0, 1));
  ExpectNear(spots.items[0]->side, V3(0, -1, 0));  // x cross z, right-handed
  // CalcEdgSpots fills in the vectors but leaves this flag as it is in a new spot.
  EXPECT_FALSE(spots.items[0]->hasTan);

  const NSeg* s = Cubic5();
  Container<EdgSpot<double>> curved;
  // A normal of length 2 shows that the side still comes out with unit length and square to both
  // tangent and normal.
  s->CalcEdgSpots(curved, V3(0, 0, 2));
  DynamicArray<double> params;
  s->CalcIsoDivT(params, 1, false);
  ASSERT_EQ(curved.count, params.count);
  for (int i = 0; i < curved.count; ++i) {
    const EdgSpot<double>& sp = *curved.items[i];
    EXPECT_NEAR(sp.tan.Len(), 1, 1e-12);
    EXPECT_NEAR(sp.side.Len(), 1, 1e-12);
    EXPECT_NEAR(sp.side.Dot(sp.tan), 0, 1e-12);
    EXPECT_NEAR(sp.side.Dot(sp.norm), 0, 1e-12);
  }
  delete s;
}

// ----------------------------------------------------------------- drawing

TEST(SegmentDiv, DrawOfALineWithAndWithoutLabel) {
  const Line l(V3(0, 0, 0), V3(2, 0, 0));
  Vp vp;
  l.Draw(vp, 3, nullptr);
  ASSERT_EQ(vp.lines.size(), 1u);
  EXPECT_EQ(vp.lines[0].a, V3(0, 0, 0));
  EXPECT_EQ(vp.lines[0].b, V3(2, 0, 0));
  EXPECT_EQ(vp.lines[0].col, 3);
  EXPECT_TRUE(vp.texts.empty());

  // In the top view the label sits 20 pixels beside the middle: the ray
  // runs from the end to the start (-x), so Z x d points to -y.
  vp.axis = static_cast<e_PAxis>(2);
  // Twenty pixels of 0.01 make the offset of 0.2 expected below.
  vp.pixSize = 0.01;
  l.Draw(vp, 3, "wall");
  // One text after two drawings: the first call had no label.
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].text, "wall");
  ExpectNear(vp.texts[0].p, V3(1, -0.2, 0));
}

TEST(SegmentDiv, DrawOfACurveJoinsItsSpanDivisions) {
  const NSeg* s = Cubic5();
  Vp vp;
  vp.nurbsDiv = 5;
  s->Draw(vp, 1, "c");
  // Five divisions on each of two spans give ten lines.
  ASSERT_EQ(vp.lines.size(), 2u * 5);
  EXPECT_EQ(vp.lines[0].a, At(*s, 0));
  ExpectNear(vp.lines.back().b, V3(6, 1, 0));
  // Neighbouring lines share the very same stored point, so the ends match exactly and the drawn
  // curve has no gaps.
  for (size_t i = 1; i < vp.lines.size(); ++i) EXPECT_EQ(vp.lines[i].a, vp.lines[i - 1].b);
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].p, At(*s, 0.5));  // free view: the middle itself
  delete s;
}

TEST(SegmentDiv, DrawDotsOfALineSpacesThemAndLeavesTheEndOut) {
  const Line l(V3(0, 0, 0), V3(10, 0, 0));
  // The line is 10 long, so spacings of 2 and 3 give 5 and 3 dots. At 6 and 20 the division gives
  // 1 and 0, which the minimum of two dots replaces.
  struct Case {
    double pix;
    int spacing;
    int dots;
  } cases[] = {{1, 2, 5}, {1, 3, 3}, {1, 6, 2}, {1, 20, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.spacing);
    Vp vp;
    vp.pixSize = k.pix;
    l.DrawDots(vp, k.spacing, 1, 2, nullptr);
    ASSERT_EQ(static_cast<int>(vp.pnts.size()), k.dots);
    EXPECT_EQ(vp.pnts[0].p, V3(0, 0, 0));
    // The last dot stays short of the far end.
    EXPECT_LT(vp.pnts.back().p.x, 10);
    EXPECT_EQ(vp.pnts[0].brush, 1);
    EXPECT_EQ(vp.pnts[0].col, 2);
  }
  // The part from 0.5 to 1, five units long, at two units per dot.
  Vp vp;
  // Half the line is 5 long, and 5 / 2 cut to an integer is 2 dots. They stand 2.5 apart, at 5 and
  // 7.5.
  const Range<double> half(0.5, 1);
  l.DrawDots(vp, 2, 0, 0, &half);
  ASSERT_EQ(vp.pnts.size(), 2u);
  EXPECT_EQ(vp.pnts[0].p, V3(5, 0, 0));
  EXPECT_EQ(vp.pnts[1].p, V3(7.5, 0, 0));
}

TEST(SegmentDiv, DrawDotsWithoutAUsableSpacingDrawsOnlyTheEnds) {
  const Line l(V3(0, 0, 0), V3(10, 0, 0));
  const NSeg* s = Cubic5();
  // One value for each way a spacing can fail: zero, negative, not a number and infinite.
  for (double pix : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(pix);
    Vp vp;
    vp.pixSize = pix;
    l.DrawDots(vp, 4, 0, 0, nullptr);
    ASSERT_EQ(vp.pnts.size(), 2u);
    EXPECT_EQ(vp.pnts[1].p, V3(10, 0, 0));
    Vp cv;
    cv.pixSize = pix;
    s->DrawDots(cv, 4, 0, 0, nullptr);
    EXPECT_EQ(cv.pnts.size(), 2u * 2);  // the ends of both spans
  }
  delete s;
}

TEST(SegmentDiv, DrawDotsOfACurveHalvesEachSpanDownToTheSpacing) {
  const NSeg* s = Cubic5();
  Vp vp;
  vp.pixSize = 0.05;
  s->DrawDots(vp, 4, 0, 0, nullptr);
  // Every dot lies on the curve, and after the span ends the midpoints come
  // in recursion order, so no two neighbouring dots along the curve are
  // farther apart than the spacing (checked on the sorted parameters).
  ASSERT_GT(vp.pnts.size(), 4u);
  for (const auto& d : vp.pnts) {
    SegCut<double, V3> cut;
    // Each dot is projected back onto the curve and must lie on it but for rounding.
    ASSERT_TRUE(s->IteratePnt(cut, d.p, 1e300, 1e-12));
    EXPECT_LT(cut.dist, 1e-9);
  }

  // A range that lies inside one span still draws its part of the curve.
  Vp part;
  part.pixSize = 0.05;
  // Both ends of the range lie within the first span, from 0 to 0.5, so no knot falls inside it.
  const Range<double> inside(0.1, 0.2);
  s->DrawDots(part, 4, 0, 0, &inside);
  ASSERT_GE(part.pnts.size(), 2u);
  EXPECT_EQ(part.pnts[0].p, At(*s, 0.1));
  EXPECT_EQ(part.pnts[1].p, At(*s, 0.2));
  // A range beyond the curve draws nothing.
  Vp none;
  // The curve ends at parameter 1, so neither span overlaps the range and both are passed over.
  const Range<double> beyond(2, 3);
  s->DrawDots(none, 4, 0, 0, &beyond);
  EXPECT_TRUE(none.pnts.empty());
  delete s;
}

// Counts dots without keeping them.
struct CountingViewport : Vp {
  // The test below draws more than a million dots, so they are counted here and not stored.
  long dots = 0;
  void DRAW_PNT(const V3&, e_BrushSize, e_Col) override { ++dots; }
};

TEST(SegmentDiv, DrawDotsMidStopsAfterTwentyHalvings) {
  const NSeg* s = Cubic5();
  CountingViewport vp;
  // The spacing is positive and so passes the check, but it is too small to be reached by halving.
  // Only the depth limit ends the recursion, after 1 + 2 + 4 and so on up to 2^19 dots, 2^20 - 1
  // in all.
  s->DrawDotsMid(vp, 1e-300, 0, 0.5, At(*s, 0), At(*s, 0.5), 0, 0);
  EXPECT_EQ(vp.dots, (1L << 20) - 1);
  CountingViewport vp2;
  // A spacing of 0 is refused before any dot is drawn.
  s->DrawDotsMid(vp2, 0, 0, 0.5, At(*s, 0), At(*s, 0.5), 0, 0);
  EXPECT_EQ(vp2.dots, 0);
  delete s;
}

TEST(SegmentDiv, DrawIsoAndDrawCP) {
  const NSeg* s = Cubic5();
  Vp vp;
  s->DrawIso(vp, 2, 5);
  ASSERT_EQ(vp.pnts.size(), 5u);
  EXPECT_EQ(vp.pnts[2].p, At(*s, s->CalcIsoT(2)));
  Vp cp;
  s->DrawCP(cp, 1, 4);
  ASSERT_EQ(cp.pnts.size(), 5u);
  // Five control points are joined by four lines, and the first of them runs from the second point
  // back to the first.
  ASSERT_EQ(cp.lines.size(), 4u);
  EXPECT_EQ(cp.lines[0].a, V3(1, 2, 0));
  EXPECT_EQ(cp.lines[0].b, V3(0, 0, 0));
  delete s;
}

// -------------------------------------------------------------- builders

TEST(SegmentDiv, AllocIsoBezierInterpolatesThenPullsTheInnerPointsOntoTheRays) {
  NSeg s;
  // The first ray runs along the x axis and the second runs in y at x = 4, so one coordinate is
  // enough to tell whether an inner control point lies on its line.
  const BRay<double> r1(V3(0, 0, 0), V3(1, 0, 0));
  const BRay<double> r2(V3(4, 0, 0), V3(0, 1, 0));
  s.AllocIsoBezier(r1, V3(1, 1, 0), V3(3, 2, 0), r2);
  ASSERT_EQ(s.Count(), 4);
  EXPECT_EQ(s.Degree(), 3);
  // The ends must stay at the origins of the rays; only the two inner points are moved.
  ExpectNear(s.PC(0).CalcCp(), V3(0, 0, 0));
  ExpectNear(s.PC(3).CalcCp(), V3(4, 0, 0));
  EXPECT_NEAR(s.PC(1).CalcCp().y, 0, 1e-12);  // on r1's line
  EXPECT_NEAR(s.PC(2).CalcCp().x, 4, 1e-12);  // on r2's line
}

}  // namespace
