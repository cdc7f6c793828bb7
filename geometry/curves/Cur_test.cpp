/*
 * Tests how curves are built, joined, offset, divided, cropped, extended and queried, using small
 * shapes whose results can be worked out by hand. A test typically fills a Curs set, whose curves
 * share one point array, calls a method on one of them and inspects the curves collected in a
 * container. Beyond the geometry, the checks follow what is easily lost on the way: colour, source
 * element, closed flag, point indices and who holds the segments. Refused input is expected to
 * leave the output unchanged, which is why several tests reuse the same container after a failed
 * call.
 */
#include "geometry/curves/Cur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/CursTestUtil_test.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Remap.h"

namespace {

using namespace curs_test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The point indices of a curve in chain order (each joint once).
std::vector<int> ChainPnts(const Cur& c) {
  // Slots are dereferenced unchecked, so the curve must have no emptied ones. A closed chain
  // repeats its first index at the end, as in 0, 1, 2, 0.
  std::vector<int> out;
  for (int j = 0; j < c.segs.count; ++j) {
    const BaseSegment<double>& s = *c.segs.items[j];
    if (j == 0) out.push_back(s.Pnt(0));
    out.push_back(s.Pnt(s.Count() - 1));
  }
  return out;
}

// Looks at the pointers and not at the count, because moving segments out leaves the slots in
// place. A curve without slots passes as well.
bool AllSlotsEmpty(const Cur& c) {
  for (int j = 0; j < c.segs.count; ++j)
    if (c.segs.items[j]) return false;
  return true;
}

TEST(Cur, SketchColours) {
  struct Case {
    // The cases pin both limits: 0 and 12 are sketch colours, -1 and 13 are not. SketchColor
    // returns the stored number either way.
    int colour;
    bool sketch;
  } cases[] = {{0, true}, {12, true}, {13, false}, {-1, false}, {6, true}};
  Points<double> pts;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.colour);
    Cur c(pts, nullptr, k.colour);
    EXPECT_EQ(c.IsSketchColor(), k.sketch);
    EXPECT_EQ(c.SketchColor(), k.colour);
  }
}

TEST(Cur, ConstructionAndClones) {
  Curs set;
  set.AddCircle(1, 7, 1);
  set.AddLine(V3{0, 0, 0}, V3{1, 0, 0}, 7, 1);
  // Closed from its first segment: a periodic one, not a line.
  auto* periodic = new NurbsSegment<double>(
      Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), nullptr, 3, true);
  ASSERT_TRUE(periodic->closed);
  Cur closedCur(*set.pnts, periodic, 2);
  EXPECT_TRUE(closedCur.closed);
  EXPECT_EQ(closedCur.srcElem, -1);
  Cur open(*set.pnts, new LineSegment<double>(*set.pnts, 0, 1), 2);
  EXPECT_FALSE(open.closed);

  Cur& circle = *set.curs.items[0];
  // A source element and a cut object are set first, so that the checks can tell copied from
  // reset: Clone drops both, while CloneEmpty keeps the source element.
  circle.srcElem = 4;
  circle.IniCutCur();
  Points<double> other;
  Cur* clone = circle.Clone(other);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->points, &other);
  EXPECT_EQ(clone->SketchColor(), 7);
  EXPECT_EQ(clone->srcElem, -1);
  EXPECT_EQ(clone->cut.Obj(), nullptr);
  EXPECT_TRUE(clone->closed);
  ASSERT_EQ(clone->segs.count, 4);
  // The clone has segment objects of its own, so the two curves are compared by shape further
  // down.
  EXPECT_NE(clone->segs.items[0], circle.segs.items[0]);
  EXPECT_TRUE(clone->IsCurveEqual(circle, 1e-12));
  delete clone;

  Cur* empty = circle.CloneEmpty(other);
  EXPECT_EQ(empty->SketchColor(), 7);
  EXPECT_EQ(empty->srcElem, 4);
  EXPECT_EQ(empty->segs.count, 0);
  delete empty;

  Cur copy(*set.pnts);
  copy.Copy(circle);
  EXPECT_EQ(copy.SketchColor(), 7);
  EXPECT_TRUE(copy.closed);
  EXPECT_EQ(copy.segs.count, 4);
}

// this: A-B-C, other: D-E-A, joined at A (this curve's first point, the
// other's last): C-B-A, then A-E-D.
TEST(Cur, JoinAtFirstAndLastReversesBoth) {
  Curs set;
  set.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), false, 3, 1);  // points 0 1 2
  const int o = set.AddEmptyCur(5, -1, 1);
  const int d = set.pnts->AddNewPoint(V3{0, 2, 0}, 2);
  const int e = set.pnts->AddNewPoint(V3{0, 1, 0}, 2);
  set.curs.items[o]->AddLineSeg(d, e, 2);
  set.curs.items[o]->AddLineSeg(e, 0, 2);
  Cur& a = *set.curs.items[0];
  Cur& b = *set.curs.items[o];
  Container<Cur> out;
  // CSP{0, 0, 0} names segment 0, control point 0, which is A. The empty CSP leaves the other
  // curve's joint to be found: here it is that curve's last point, in the next test its first.
  const int j = a.JoinCurveExclude(*set.pnts, out, b, CSP{0, 0, 0}, CSP{}, 1);
  ASSERT_EQ(j, 0);
  const Cur& joined = *out.items[j];
  // Reversing 0, 1, 2 gives 2, 1, 0 and reversing d, e, 0 gives 0, e, d; the shared point 0 is
  // listed once.
  EXPECT_EQ(ChainPnts(joined), (std::vector<int>{2, 1, 0, e, d}));
  // The colour is that of the curve the method was called on, not the 5 of the other.
  EXPECT_EQ(joined.SketchColor(), 3);
  EXPECT_FALSE(joined.closed);
  ExpectChained(joined, *set.pnts);
  // Joining moves the segments, so both sources are left with empty slots.
  EXPECT_TRUE(AllSlotsEmpty(a));
  EXPECT_TRUE(AllSlotsEmpty(b));
}

TEST(Cur, JoinClosesALoopAndRefusesBadJoints) {
  Curs set;
  set.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false, 0, 1);  // 0 1 2
  const int o = set.AddEmptyCur(0, -1, 1);
  set.curs.items[o]->AddLineSeg(2, 0, 1);
  Cur& a = *set.curs.items[0];
  Cur& b = *set.curs.items[o];
  Container<Cur> out;
  EXPECT_EQ(a.JoinCurveExclude(*set.pnts, out, b, CSP{0, 2, 1}, CSP{}, 1), -1);  // no segment 2
  EXPECT_EQ(a.JoinCurveExclude(*set.pnts, out, b, CSP{0, 1, 5}, CSP{}, 1), -1);  // no control point 5
  EXPECT_EQ(a.JoinCurveExclude(*set.pnts, out, a, CSP{0, 1, 1}, CSP{}, 1), -1);  // itself
  EXPECT_EQ(out.count, 0);
  // A refused join must not have taken segments, since the join below uses the same two curves.
  EXPECT_EQ(a.segs.count, 2);
  // At this curve's end and the other's start: no reversal, and the
  // joined chain returns to its start.
  ASSERT_EQ(a.JoinCurveExclude(*set.pnts, out, b, CSP{0, 1, 1}, CSP{}, 1), 0);
  // The chain 0, 1, 2 followed by 2, 0 ends on the point it began with, which makes the result
  // closed.
  EXPECT_EQ(ChainPnts(*out.items[0]), (std::vector<int>{0, 1, 2, 0}));
  EXPECT_TRUE(out.items[0]->closed);
}

TEST(Cur, OffsetBelowToleranceDoesNothing) {
  Curs set;
  set.AddPolyLine(Positions({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}), false, 0, 1);
  Cur& c = *set.curs.items[0];
  CSys<double> cs;
  Container<Cur> out;
  // The tolerance of 1.0 exceeds the distance of 0.5, so the distance is treated as zero.
  EXPECT_EQ(c.OffsetCurve(out, *set.pnts, 0.5, nullptr, CwAcw_Cw, cs, 0, 1.0), 0);
  EXPECT_EQ(out.count, 0);
  // Distances read through segment ids: ids the array does not cover
  // (unset ones included) offset by 0.
  DynamicArray<double> perSeg;
  perSeg.Add(0.5, 1);
  EXPECT_EQ(c.OffsetCurve(out, *set.pnts, 0, &perSeg, CwAcw_Cw, cs, 0, 1e-6), 0);
  EXPECT_EQ(out.count, 0);
  // The count is still that of the polyline: neither call may leave points behind.
  EXPECT_EQ(set.pnts->pnt.count, 3);
}

TEST(Cur, OffsetOfAnOpenChain) {
  Curs set;
  set.AddPolyLine(Positions({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}), false, 9, 1);
  Cur& c = *set.curs.items[0];
  c.srcElem = 3;
  CSys<double> cs;
  Container<Cur> out;
  // Right of travel (clockwise side): below the first leg, outside the
  // corner.
  ASSERT_EQ(c.OffsetCurve(out, *set.pnts, 0.5, nullptr, CwAcw_Cw, cs, 0, 1e-6), 1);
  ASSERT_EQ(out.count, 1);
  const Cur& o = *out.items[0];
  EXPECT_EQ(o.SketchColor(), 9);
  // An offset curve takes over the colour but not the source element, which was set to 3 above.
  EXPECT_EQ(o.srcElem, -1);
  EXPECT_FALSE(o.closed);
  ExpectChained(o, *set.pnts);
  // Right of travel along +x is -y, so the start moves from (0, 0) to (0, -0.5). The second leg
  // runs along +y with +x on its right, so the end moves from (2, 2) to (2.5, 2).
  ExpectNear(StartOf(o), V3{0, -0.5, 0}, 1e-9);
  ExpectNear(EndOf(o), V3{2.5, 2, 0}, 1e-9);
  // Offsetting a closed square gives a closed square.
  Curs sq;
  sq.AddPolyLine(Positions({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}), true, 0, 1);
  Container<Cur> out2;
  ASSERT_EQ(sq.curs.items[0]->OffsetCurve(out2, *sq.pnts, 0.5, nullptr, CwAcw_Acw, cs, 0, 1e-6), 1);
  EXPECT_TRUE(out2.items[0]->closed);
  ExpectChained(*out2.items[0], *sq.pnts);
}

TEST(Cur, OffsetCarriesAZeroDistanceSegmentOver) {
  Curs set;
  set.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), false, 0, 1);
  Cur& c = *set.curs.items[0];
  // Ids 0, 1 and 2 make the segments pick up the distances 0.5, 0 and 0.5 from the array.
  c.SetSegId123(0);
  DynamicArray<double> perSeg;
  for (double x : {0.5, 0.0, 0.5}) perSeg.Add(x, 3);
  CSys<double> cs;
  Container<Cur> out;
  // The 9.0 must have no effect once an array is given. The number of curves is left open, and the
  // checks below hold whether the result is one chain or several.
  ASSERT_GE(c.OffsetCurve(out, *set.pnts, 9.0, &perSeg, CwAcw_Cw, cs, 0, 1e-6), 1);
  ASSERT_GE(out.count, 1);
  bool carried = false;
  for (int i = 0; i < out.count; ++i) {
    const Cur& o = *out.items[i];
    ExpectChained(o, *set.pnts);
    for (int j = 0; j < o.segs.count; ++j) {
      V3 a, b;
      o.segs.items[j]->CalcPnt(a, o.segs.items[j]->StartT());
      o.segs.items[j]->CalcPnt(b, o.segs.items[j]->EndT());
      // The middle segment has distance zero and must turn up unmoved, from (1, 0) to (2, 0).
      if ((a - V3{1, 0, 0}).Len() < 1e-9 && (b - V3{2, 0, 0}).Len() < 1e-9) carried = true;
      // Nothing is offset by the distance the array overrides.
      EXPECT_GT(a.y, -0.5 - 1e-9);
    }
  }
  EXPECT_TRUE(carried);
  ExpectNear(StartOf(*out.items[0]), V3{0, -0.5, 0}, 1e-9);
  ExpectNear(EndOf(*out.items[out.count - 1]), V3{3, -0.5, 0}, 1e-9);
}

TEST(Cur, ExplodeByDistanceSplitsIntoRuns) {
  Curs set;
  set.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}), false, 2, 1);
  Cur& c = *set.curs.items[0];
  c.SetSegId123(0);
  struct Case {
    std::vector<double> dist;
    std::vector<std::vector<int>> runs;  // first points of each run's segments
  } cases[] = {
      {{1, 0, 1, 1}, {{0}, {2, 3}}},
      {{1, 1}, {{0, 1}}},  // ids 2 and 3 lie outside the array: 0
      {{0, 0, 0, 0}, {}},
  };
  for (const Case& k : cases) {
    DynamicArray<double> dist;
    for (double x : k.dist) dist.Add(x, 4);
    DynamicArray<int> unused;
    Container<Cur> out;
    c.OffsetCurExplode(*set.pnts, out, dist, unused);
    ASSERT_EQ(out.count, int(k.runs.size()));
    for (int r = 0; r < out.count; ++r) {
      ASSERT_EQ(out.items[r]->segs.count, int(k.runs[r].size()));
      EXPECT_EQ(out.items[r]->SketchColor(), 2);
      // Segment j of the source starts at point j, and the clones keep their point indices, so the
      // first point tells which segment was copied.
      for (int j = 0; j < out.items[r]->segs.count; ++j) EXPECT_EQ(out.items[r]->segs.items[j]->Pnt(0), k.runs[r][j]);
    }
  }
  EXPECT_EQ(c.segs.count, 4);  // the source keeps its segments
}

TEST(Cur, ExcludeSegmentsMovesRuns) {
  Curs set;
  set.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}), false, 2, 1);
  Cur& c = *set.curs.items[0];
  BaseSegment<double>* third = c.segs.items[2];
  Container<Cur> out;
  // One curve is already in the container, so the indices recorded for the two runs are 1 and 2
  // and not 0 and 1.
  out.items = MoveItemToCont(out.items, out.count, out.capacity, new Cur(*set.pnts), 1);  // the new curves follow
  DynamicArray<int> idx;
  DynamicArray<Interval> runs;
  runs.Add(Interval(0, 1), 2);
  runs.Add(Interval(2, 5), 2);  // runs past the end: the part outside is skipped
  c.ExcludeSegments(*set.pnts, out, idx, runs);
  ASSERT_EQ(idx.count, 2);
  EXPECT_EQ(idx[0], 1);
  EXPECT_EQ(idx[1], 2);
  EXPECT_EQ(out.items[1]->segs.count, 1);
  ASSERT_EQ(out.items[2]->segs.count, 2);
  // The same pointer shows that the segment was moved and not cloned.
  EXPECT_EQ(out.items[2]->segs.items[0], third);
  // The count stays 4 although segments 0, 2 and 3 are gone; segment 1 is in no run and remains.
  EXPECT_EQ(c.segs.count, 4);
  EXPECT_NE(c.segs.items[1], nullptr);
  EXPECT_EQ(c.segs.items[0], nullptr);
  EXPECT_EQ(c.segs.items[3], nullptr);
}

TEST(Cur, InsideLoopByCrossingParity) {
  Curs set;
  const int square = set.AddPolyLine(Positions({{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}}), true, 0, 1);
  // An L: the square without its upper-right quarter.
  const int ell = set.AddPolyLine(
      Positions({{-5, -5, 0}, {5, -5, 0}, {5, 0, 0}, {0, 0, 0}, {0, 5, 0}, {-5, 5, 0}}), true, 0, 1);
  const int inside = set.AddCircle(1, 0, 1);
  Curs far;
  far.AddCircle(1, 0, 1);
  for (int i = 0; i < far.pnts->pnt.count; ++i) far.pnts->pnt[i].pos.x += 20;
  // The positions were edited directly in the point array, so the curves have to be refreshed
  // before they are queried.
  far.RefreshP();
  Curs corner;
  corner.AddCircle(1, 0, 1);
  // The shifted circle covers 1.5 to 3.5 in x and y. That lies within the square, but in the
  // quarter the L lacks, so a test of boxes alone would give the wrong answer for the L.
  for (int i = 0; i < corner.pnts->pnt.count; ++i) corner.pnts->pnt[i].pos += V3{2.5, 2.5, 0};
  corner.RefreshP();

  Cur& sq = *set.curs.items[square];
  Cur& l = *set.curs.items[ell];
  EXPECT_TRUE(set.curs.items[inside]->IsCurveInsideLoop(sq, 1e-6, PAXIS_PZ));
  EXPECT_FALSE(far.curs.items[0]->IsCurveInsideLoop(sq, 1e-6, PAXIS_PZ));
  EXPECT_TRUE(corner.curs.items[0]->IsCurveInsideLoop(sq, 1e-6, PAXIS_PZ));
  // Inside the L's box, outside the L.
  EXPECT_FALSE(corner.curs.items[0]->IsCurveInsideLoop(l, 1e-6, PAXIS_PZ));
  // The loop keeps no cuts of the probe.
  ASSERT_NE(sq.cut.Obj(), nullptr);
  for (int j = 0; j < sq.cut->segCuts.count; ++j)
    if (sq.cut->segCuts.items[j]) {
      EXPECT_EQ(sq.cut->segCuts.items[j]->cuts.count, 0);
    }
  Cur empty(*set.pnts);
  // An empty curve gives false in either role, as the probe or as the loop.
  EXPECT_FALSE(empty.IsCurveInsideLoop(sq, 1e-6, PAXIS_PZ));
  EXPECT_FALSE(set.curs.items[inside]->IsCurveInsideLoop(empty, 1e-6, PAXIS_PZ));
}

TEST(Cur, EndsTouchingOtherCurves) {
  Curs set;
  const int other = set.AddPolyLine(Positions({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}), false, 0, 1);
  const int toJoint = set.AddLine(V3{2, -3, 0}, V3{2, 0, 0}, 0, 1);   // end on the joint
  const int fromEnd = set.AddLine(V3{0, 0, 0}, V3{-1, -1, 0}, 0, 1);  // start on other's start
  const int both = set.AddLine(V3{0, 0, 0}, V3{2, 2, 0}, 0, 1);
  const int apart = set.AddLine(V3{9, 9, 0}, V3{10, 9, 0}, 0, 1);
  const int near = set.AddLine(V3{-1, 0, 0}, V3{-1e-4, 0, 0}, 0, 1);
  const Cur& o = *set.curs.items[other];
  // The result is a bit mask: 1 for the start touching, 2 for the end, 3 for both. Touching an
  // inner joint of the other curve counts as well as touching one of its ends.
  EXPECT_EQ(set.curs.items[toJoint]->IsCurEndsConnectBB(o, 1e-6), 2);
  EXPECT_EQ(set.curs.items[fromEnd]->IsCurEndsConnectBB(o, 1e-6), 1);
  EXPECT_EQ(set.curs.items[both]->IsCurEndsConnectBB(o, 1e-6), 3);
  EXPECT_EQ(set.curs.items[apart]->IsCurEndsConnectBB(o, 1e-6), 0);
  // The gap is 1e-4, so the answer changes between the tolerances 1e-6 and 1e-3.
  EXPECT_EQ(set.curs.items[near]->IsCurEndsConnectBB(o, 1e-6), 0);
  EXPECT_EQ(set.curs.items[near]->IsCurEndsConnectBB(o, 1e-3), 2);

  EXPECT_TRUE(set.curs.items[toJoint]->IsCurSegEndsConnectBB(o, 1e-6));
  EXPECT_FALSE(set.curs.items[apart]->IsCurSegEndsConnectBB(o, 1e-6));
  Curs loop;
  loop.AddPolyLine(Positions({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}), true, 0, 1);
  // The line does end on the corner (2, 0) of the loop, yet a closed curve is turned down.
  EXPECT_FALSE(set.curs.items[toJoint]->IsCurSegEndsConnectBB(*loop.curs.items[0], 1e-6));  // closed
}

TEST(Cur, ExtendEnds) {
  Curs set;
  set.AddLine(V3{0, 0, 0}, V3{1, 0, 0}, 0, 1);
  Cur& c = *set.curs.items[0];
  c.ExtendCurve(*set.pnts, 1.0, true, false);
  c.ExtendCurve(*set.pnts, 2.0, false, true);
  // The ends move outwards by the given lengths: the start from 0 to -1, the end from 1 to 3.
  ExpectNear(StartOf(c), V3{-1, 0, 0});
  ExpectNear(EndOf(c), V3{3, 0, 0});
  ExpectNear(c.box.min, V3{-1, 0, 0});
  ExpectNear(c.box.max, V3{3, 0, 0});
  ExpectChained(c, *set.pnts);
  // Each of the two extensions added one point to the line's two. The count is checked again below
  // to show that refused calls add none.
  EXPECT_EQ(set.pnts->pnt.count, 4);
  // Not finite, an index naming no point, an empty curve: nothing.
  c.ExtendCurve(*set.pnts, kNaN, true, true);
  c.ExtendCurve(99, true, true);
  c.ExtendCurve(-1, true, false);
  Cur empty(*set.pnts);
  empty.ExtendCurve(*set.pnts, 1.0, true, true);
  empty.ExtendCurve(0, true, true);
  EXPECT_EQ(empty.segs.count, 0);
  EXPECT_EQ(set.pnts->pnt.count, 4);
  ExpectNear(StartOf(c), V3{-1, 0, 0});
  // Onto a ray: the end tangent meets it; a parallel ray leaves the end.
  c.ExtendCurve(*set.pnts, BRay<double>(V3{5, -1, 7}, V3{0, 1, 0}), false, true, PAXIS_PZ);
  // The ray's height of 7 plays no part, because the meeting is found as seen along z: the line y
  // = 0 crosses x = 5 there, and the end stays at z = 0.
  ExpectNear(EndOf(c), V3{5, 0, 0});
  c.ExtendCurve(*set.pnts, BRay<double>(V3{0, 4, 0}, V3{1, 0, 0}), true, false, PAXIS_PZ);
  ExpectNear(StartOf(c), V3{-1, 0, 0});
  // One more than before: the ray that was met added a point, the parallel one did not.
  EXPECT_EQ(set.pnts->pnt.count, 5);
}

TEST(Cur, EndPickAndLastPoint) {
  Curs set;
  set.AddArc(1.0, 2.0, 0, 1);
  const Cur& c = *set.curs.items[0];
  EXPECT_TRUE(c.IsCurveLastPntValid());
  CurPick<double> pick;
  c.CalculateEndPick(pick, 6);
  // The 6 is the caller's item number, handed through to the pick.
  EXPECT_EQ(pick.ItemI(), 6);
  EXPECT_EQ(pick.EdgI(), c.segs.count - 1);
  EXPECT_EQ(pick.EdgPntI(), 2);
  EXPECT_EQ(pick.EdgT(), c.segs.items[c.segs.count - 1]->EndT());
  Cur empty(*set.pnts);
  EXPECT_FALSE(empty.IsCurveLastPntValid());
  CurPick<double> none;
  empty.CalculateEndPick(none, 6);
  // The pick stays unset for an empty curve, even though item 6 was passed.
  EXPECT_EQ(none.ItemI(), -1);
}

TEST(Cur, CrossingCutsShareOneIndex) {
  Curs set;
  set.AddLine(V3{0, 0, 0}, V3{2, 2, 0}, 0, 1);
  set.AddLine(V3{0, 2, 0}, V3{2, 0, 0}, 0, 1);
  Cur& a = *set.curs.items[0];
  Cur& b = *set.curs.items[1];
  Container<Index> cuts;
  // One call records the crossing on both curves, which is why b has a cut to export below.
  a.CutCurveBB(cuts, b, PAXIS_PZ, 1e-6);
  VectorArray<V3, double> out;
  Container<CurPick<double>> picks;
  EXPECT_EQ(a.ExportCutPoints(out, 0, &picks), 1);
  // The result is the size of the output after the call, not the number of points added. Each
  // curve appends its own point for the crossing, so the second call gives 2.
  EXPECT_EQ(b.ExportCutPoints(out, 1, &picks), 2);
  ASSERT_EQ(picks.count, 2);
  // Both picks carry index 0: the marker shared by the two cuts is numbered once, so the two
  // points can be recognised as the same crossing.
  EXPECT_EQ(picks.items[0]->EdgPntI(), 0);
  EXPECT_EQ(picks.items[1]->EdgPntI(), 0);
  EXPECT_EQ(picks.items[1]->ItemI(), 1);
  EXPECT_FALSE(picks.items[0]->IsEdgT());
  ExpectNear(out[0], V3{1, 1, 0}, 1e-9);
  // A cut without a shared marker gets no index; a curve without cuts
  // appends nothing.
  Curs other;
  other.AddLine(V3{0, 0, 0}, V3{4, 0, 0}, 0, 1);
  Cur& c = *other.curs.items[0];
  VectorArray<V3, double> out2;
  EXPECT_EQ(c.ExportCutPoints(out2, 0, &picks), 0);
  EXPECT_GE(c.AddCutThreshold(0.5, 0, 1e-10), 0);
  // The line has no segment 3, so no cut is added.
  EXPECT_EQ(c.AddCutThreshold(0.5, 3, 1e-10), -1);
  EXPECT_EQ(c.ExportCutPoints(out2, 0, &picks), 1);
  // The picks container still holds the two from the crossing, so this cut's pick is the third.
  EXPECT_EQ(picks.items[2]->EdgPntI(), -1);
  // Parameter 0.5 on the line of length 4 is x = 2.
  ExpectNear(out2[0], V3{2, 0, 0});
}

TEST(Cur, SubDivideAtEqualLengths) {
  struct Case {
    int n;
    // With n = 4 the line of length 4 becomes four segments of length 1. Zero and negative n add
    // no cuts and give a copy with the one segment.
    int segs;
  } cases[] = {{4, 4}, {1, 1}, {0, 1}, {-2, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    Curs set;
    set.AddLine(V3{0, 0, 0}, V3{4, 0, 0}, 8, 1);
    Cur& c = *set.curs.items[0];
    Curs dst;
    Remap<double> remap(*dst.pnts, *set.pnts, 0);
    c.SubDivide(remap, dst.curs, k.n);
    // The division stays within one curve; the parts become its segments and not curves of their
    // own.
    ASSERT_EQ(dst.curs.count, 1);
    const Cur& d = *dst.curs.items[0];
    ASSERT_EQ(d.segs.count, k.segs);
    EXPECT_EQ(d.SketchColor(), 8);
    ExpectChained(d, *dst.pnts);
    for (int j = 0; j < d.segs.count; ++j) EXPECT_NEAR(d.segs.items[j]->CalcLength(), 4.0 / k.segs, 1e-9);
    // The cut lists are empty again.
    for (int j = 0; j < c.cut->segCuts.count; ++j)
      if (c.cut->segCuts.items[j]) {
        EXPECT_EQ(c.cut->segCuts.items[j]->cuts.count, 0);
      }
  }
}

TEST(Cur, DivideFromCutsKeepsTheColour) {
  Curs set;
  set.AddPolyLine(Positions({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}), false, 11, 1);
  Cur& c = *set.curs.items[0];
  c.srcElem = 5;
  // Parameter 0.5 on the first leg, from (0, 0) to (2, 0), puts the cut at (1, 0).
  c.AddCutThreshold(0.5, 0, 1e-10);
  Curs dst;
  Remap<double> remap(*dst.pnts, *set.pnts, 0);
  // With this flag a cut separates curves, so one cut on the open chain gives two.
  EXPECT_TRUE(c.DivideFromCuts(remap, dst.curs, CutCurFlag_Pieces, 1e-10));
  ASSERT_EQ(dst.curs.count, 2);
  for (int i = 0; i < 2; ++i) {
    const Cur& d = *dst.curs.items[i];
    EXPECT_EQ(d.SketchColor(), 11);
    // Colour goes on to the pieces, but the source element 5 does not.
    EXPECT_EQ(d.srcElem, -1);
    EXPECT_EQ(d.points, dst.pnts);
    ExpectChained(d, *dst.pnts);
  }
  ExpectNear(EndOf(*dst.curs.items[0]), V3{1, 0, 0});
  ExpectNear(StartOf(*dst.curs.items[1]), V3{1, 0, 0});
  // The source points are copied once; each piece's cut end is a new point.
  EXPECT_EQ(dst.pnts->pnt.count, 3 + 2);
}

TEST(Cur, CropOneSegment) {
  Curs set;
  set.AddLine(V3{0, 0, 0}, V3{4, 0, 0}, 2, 1);
  Cur& c = *set.curs.items[0];
  c.srcElem = 7;
  Container<Cur> out;
  c.CropSegment(out, *set.pnts, 0, 0.25, 0.5);
  ASSERT_EQ(out.count, 1);
  const Cur& d = *out.items[0];
  EXPECT_FALSE(d.closed);
  EXPECT_EQ(d.SketchColor(), 2);
  // Unlike a divided or offset curve, a cropped one keeps its source element.
  EXPECT_EQ(d.srcElem, 7);
  ExpectChained(d, *set.pnts);
  // Parameters 0.25 and 0.5 on a length of 4 give x = 1 and x = 2.
  ExpectNear(StartOf(d), V3{1, 0, 0});
  ExpectNear(EndOf(d), V3{2, 0, 0});
  // The crop adds its own two end points and leaves those of the line in place.
  EXPECT_EQ(set.pnts->pnt.count, 4);
  // An end before the start and an end that is not a number both append nothing, so the count
  // stays at 1.
  for (double t1 : {0.1, kNaN}) {
    c.CropSegment(out, *set.pnts, 0, 0.25, t1);
    EXPECT_EQ(out.count, 1);
  }
  c.CropSegment(out, *set.pnts, 1, 0.25, 0.5);
  EXPECT_EQ(out.count, 1);
}

TEST(Cur, FreezeIntoAPolyline) {
  Curs set;
  set.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}}), false, 0, 1);
  set.AddArc(1.0, 1.0, 3, 1);
  set.AddCircle(1.0, 4, 1);
  Container<Cur> out;
  Cur empty(*set.pnts);
  // Neither an empty curve nor one that is already a polyline is frozen, and nothing is appended
  // for them.
  EXPECT_FALSE(empty.Freeze(out, *set.pnts, 4, 1));
  EXPECT_FALSE(set.curs.items[0]->Freeze(out, *set.pnts, 4, 1));
  EXPECT_EQ(out.count, 0);
  ASSERT_TRUE(set.curs.items[1]->Freeze(out, *set.pnts, 4, 1));
  const Cur& arc = *out.items[0];
  EXPECT_TRUE(arc.IsPolyLine());
  EXPECT_EQ(arc.SketchColor(), 3);
  EXPECT_FALSE(arc.closed);
  ExpectChained(arc, *set.pnts);
  ExpectNear(StartOf(arc), V3{1, 0, 0});
  // The arc has radius 1 and spans 1 radian from the x axis, so it ends at (cos 1, sin 1).
  ExpectNear(EndOf(arc), V3{std::cos(1.0), std::sin(1.0), 0}, 1e-12);
  ASSERT_TRUE(set.curs.items[2]->Freeze(out, *set.pnts, 4, 1));
  const Cur& circle = *out.items[1];
  EXPECT_TRUE(circle.closed);
  ExpectChained(circle, *set.pnts);
  // The corners must lie on the circle itself; the lines between them run inside it, so just the
  // first control point of each is measured.
  for (int j = 0; j < circle.segs.count; ++j) EXPECT_NEAR(Cp(circle, j, 0).Len(), 1.0, 1e-12);
}

TEST(Cur, PlaneQueries) {
  Curs set;
  set.AddPolyLine(Positions({{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}}), true, 0, 1);
  Cur& c = *set.curs.items[0];
  CSys<double> cs;
  // The curve lies at z = 1 and the plane still at z = 0.
  EXPECT_FALSE(c.IsCurveOnCS(cs, 1e-6));
  // The shift by 5 in x and y stays within the plane, so the change in z alone decides the result.
  cs.origin = V3{5, 5, 1};
  EXPECT_TRUE(c.IsCurveOnCS(cs, 1e-6));
  Cur empty(*set.pnts);
  // With no point off the plane, an empty curve counts as lying on it.
  EXPECT_TRUE(empty.IsCurveOnCS(cs, 1e-6));
  // The square runs anticlockwise seen from +z and gives 1; reversed, it gives 0.
  EXPECT_EQ(c.CalculateCurveACWOrient(cs), 1);
  c.Reverse();
  EXPECT_EQ(c.CalculateCurveACWOrient(cs), 0);
  set.pnts->pnt[3].pos.z = kNaN;
  set.RefreshP();
  // A coordinate that is not a number must make the answer false, even though the other three
  // corners still fit.
  EXPECT_FALSE(c.IsCurveOnCS(cs, 1e-6));
}

TEST(Cur, ControlPointMarkers) {
  Curs set;
  set.AddNCur2(Positions({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), nullptr, 2, false, 0, 1);
  const Cur& c = *set.curs.items[0];
  const double r = 1 / std::sqrt(2.0);
  // End markers are drawn 0.5 along the line to the neighbouring control point. From (0, 0)
  // towards (1, 1) that is about (0.354, 0.354), and the last one mirrors it at x = 2 - 0.354. The
  // middle marker stays on its control point.
  ExpectNear(c.CalculateCPDrawPosition(0, 0, 0.5), V3{0.5 * r, 0.5 * r, 0}, 1e-12);
  ExpectNear(c.CalculateCPDrawPosition(0, 1, 0.5), V3{1, 1, 0});
  ExpectNear(c.CalculateCPDrawPosition(0, 2, 0.5), V3{2 - 0.5 * r, 0.5 * r, 0}, 1e-12);
  // A control point or segment that does not exist gives the zero vector.
  ExpectNear(c.CalculateCPDrawPosition(0, 3, 0.5), V3{});
  ExpectNear(c.CalculateCPDrawPosition(1, 0, 0.5), V3{});
}

TEST(Cur, GrowingSegments) {
  Curs set;
  const int c = set.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false, 0, 1);
  Cur& cur = *set.curs.items[c];
  DynamicArray<int> idx;
  for (int i : {2, 0}) idx.Add(i, 2);
  DynamicArray<double> w;
  // A line from point 2 back to point 0 completes the triangle. The result is the new segment's
  // index, 2 after the existing 0 and 1.
  EXPECT_EQ(cur.AddCurSeg(idx, w, 1, false, 1), 2);
  EXPECT_TRUE(cur.closed);
  idx.Add(77, 1);
  EXPECT_EQ(cur.AddCurSeg(idx, w, 1, false, 1), -1);  // names no point
  // The refused call left no segment behind.
  EXPECT_EQ(cur.segs.count, 3);

  Cur copy(*set.pnts);
  copy.AddExCurSeg(cur);
  EXPECT_EQ(copy.segs.count, 3);
  EXPECT_TRUE(copy.closed);
  EXPECT_EQ(copy.segs.items[1]->Pnt(0), 1);  // shares the point indices
  // Given a range, the call copies segment 1 alone and returns the index it gets, 3. Segment 3
  // does not exist in the source, so the next call gives -1.
  EXPECT_EQ(copy.AddExCurSeg(cur, 1, 1), 3);
  EXPECT_EQ(copy.AddExCurSeg(cur, 3, 1), -1);
}

}  // namespace
