/*
 * Checks the editing operations of BaseSegment on lines and NURBS segments: extending, moving,
 * aligning, merging, reducing, comparing and dragging. Most tests build a segment or chain from
 * coordinates simple enough to work out by hand, edit it, and read control points or curve points
 * back through Cp and At. Refusals matter as much as edits, so several tests also check that a
 * rejected call leaves its input unchanged. Chains are filled with raw pointers, so a segment held
 * by a unique_ptr is released first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/math/CSys.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using V3 = Vec3<double>;
using Pts = VectorArray<V3, double>;
using Seg = BaseSegment<double>;
using Line = LineSegment<double>;
using NSeg = NurbsSegment<double>;
using Chain = Container<Seg>;

V3 Cp(const Seg& s, int i) {
  V3 p;
  s.CalcCp(p, i);
  return p;
}

V3 At(const Seg& s, double t) {
  V3 p;
  s.CalcPnt(p, t);
  return p;
}

void Add(Chain& c, Seg* s) { c.items = MoveItemToCont(c.items, c.count, c.capacity, s, 4); }

// The control points zigzag in the plane z = 0: x is the index and y alternates between 0 and 1.5.
// An odd n therefore ends on the x axis, (4, 0, 0) for 5, and an even one off it, (3, 1.5, 0) for
// 4. Tests that move something in z can read the change directly.
std::unique_ptr<NSeg> Cubic(int n) {
  Pts q;
  for (int i = 0; i < n; ++i) q.Add(V3(i, (i % 2) * 1.5, 0), 8);
  auto s = std::make_unique<NSeg>();
  s->AllocSeg(q, nullptr, 3, false);
  return s;
}

TEST(SegmentEdit, ExtendMovesTheEndAndGrowsTheBox) {
  Line l(V3(0, 0, 0), V3(2, 0, 0));
  // Extending backwards moves the start against the line's direction, from x = 0 to -1, and the
  // stored box has to follow.
  l.Extend(1, e_Rev);
  EXPECT_EQ(Cp(l, 0), V3(-1, 0, 0));
  EXPECT_EQ(l.box.min.x, -1);
  l.Extend(1, e_Fwd);
  EXPECT_EQ(Cp(l, 1), V3(3, 0, 0));
  // A value cast from 5 leaves the end at x = 3, where the previous call put it.
  l.Extend(1, static_cast<e_FwdRev>(5));
  EXPECT_EQ(Cp(l, 1), V3(3, 0, 0));
}

TEST(SegmentEdit, ExtendChainAddsStraightPiecesToCurves) {
  Chain chain, out;
  Add(chain, Cubic(5).release());
  ASSERT_TRUE(Seg::Extend(out, chain, 1, 2));
  // One curve becomes three pieces: a lead-in of length 1, the curve, and a tail of length 2. The
  // lead-in has to end exactly where the curve starts.
  ASSERT_EQ(out.count, 3);
  EXPECT_NEAR((At(*out.items[0], 1) - Cp(*chain.items[0], 0)).Len(), 0, 1e-12);
  EXPECT_NEAR(out.items[2]->CalcLength(), 2, 1e-12);
  Chain none;
  EXPECT_FALSE(Seg::Extend(out, none, 1, 1));
}

TEST(SegmentEdit, MoveKShearsInProportionAlongTheChord) {
  auto s = Cubic(5);
  // The shift along z runs from 0 at the start to 2 at the end. Point 2 lies at x = 2 on a chord
  // of length 4, so it gets 2 * 2/4 = 1.
  s->MoveK(V3(0, 0, 1), 0, 2);
  EXPECT_EQ(Cp(*s, 0).z, 0);
  EXPECT_EQ(Cp(*s, 4).z, 2);
  EXPECT_NEAR(Cp(*s, 2).z, 1, 1e-12);
}

TEST(SegmentEdit, Teleport2PntMapsTheEnds) {
  Line l(V3(0, 0, 0), V3(1, 0, 0));
  // The target ends are 2 apart and the line is 1 long, so the mapping has to scale by 2 as well
  // as turn the line from x to y.
  l.Teleport2Pnt(V3(1, 1, 0), V3(1, 3, 0), V3(0, 0, 1), V3(0, 0, 1));
  EXPECT_EQ(Cp(l, 0), V3(1, 1, 0));
  EXPECT_EQ(Cp(l, 1), V3(1, 3, 0));
  // Ends that coincide give no scale: nothing changes.
  Line p(V3(2, 2, 2), V3(2, 2, 2), 5, 5, -1);
  p.Teleport2Pnt(V3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 1), V3(0, 0, 1));
  EXPECT_EQ(Cp(p, 0), V3(2, 2, 2));
  EXPECT_EQ(p.Pnt(0), 5);
}

TEST(SegmentEdit, AlignByPointIndex) {
  struct Case {
    const char* name;
    int a0, a1, b0, b1;
    bool ok;
    int a0After, b0After;
  } cases[] = {
      {"end meets start", 1, 2, 2, 3, true, 1, 2},
      {"starts shared: first reversed", 2, 1, 2, 3, true, 1, 2},
      {"ends shared: second reversed", 1, 2, 3, 2, true, 1, 2},
      {"start meets end: both", 2, 1, 3, 2, true, 1, 2},
      {"nothing shared", 1, 2, 3, 4, false, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The positions are the same in each case and a always ends where b starts. Only the point
    // indices differ, so they alone decide the result, and "nothing shared" fails although the
    // lines touch.
    Line a(V3(0, 0, 0), V3(1, 0, 0), c.a0, c.a1, -1);
    Line b(V3(1, 0, 0), V3(2, 0, 0), c.b0, c.b1, -1);
    EXPECT_EQ(Seg::Align(a, b), c.ok);
    EXPECT_EQ(a.Pnt(0), c.a0After);
    EXPECT_EQ(b.Pnt(0), c.b0After);
  }
}

TEST(SegmentEdit, MergeRepointsNearbyControlPoints) {
  Points<double> pts;
  pts.AddNewPoint(V3(0, 0, 0), 4);
  pts.AddNewPoint(V3(1, 0, 0), 4);
  pts.AddNewPoint(V3(1, 0, 1e-6), 4);
  Line l(V3(0, 0, 0), V3(1, 0, 0), 0, 1, -1);
  DynamicArray<int> idx;
  idx.Add(2, 2);
  idx.Add(0, 2);
  // Points 1 and 2 are 1e-6 apart, well within 1e-3, so the end moves from index 1 to the listed
  // 2. The start already refers to the listed 0 and does not count.
  EXPECT_EQ(Seg::Merge(pts, l, idx, 1e-3), 1);
  EXPECT_EQ(l.Pnt(1), 2);
  // Both ends now refer to listed points, so a second run finds nothing to change.
  EXPECT_EQ(Seg::Merge(pts, l, idx, 1e-3), 0);
}

TEST(SegmentEdit, ConnectPosTanNeedsTwoCurves) {
  auto a = Cubic(4);
  Line l(V3(3, 0, 0), V3(4, 0, 0));
  const V3 before = Cp(*a, 3);
  EXPECT_FALSE(Seg::ConnectPosTan(*a, l));
  EXPECT_EQ(Cp(*a, 3), before);
  auto b = Cubic(4);
  // The curve a ends at (3, 1.5, 0) and b now starts at (3, 0.5, 0), so there is a real gap of 1
  // in y for the connection to close.
  b->Move(V3(3, 0.5, 0));
  ASSERT_TRUE(Seg::ConnectPosTan(*a, *b));
  EXPECT_EQ(Cp(*a, 3), Cp(*b, 0));
}

TEST(SegmentEdit, EditEdgHandsTheEndToANeighbour) {
  Chain chain;
  Add(chain, new Line(V3(0, 0, 0), V3(1, 0, 0), 0, 1, -1));
  Add(chain, new Line(V3(1, 0, 0), V3(2, 0, 0), 1, 2, -1));
  Add(chain, new Line(V3(2, 0, 0), V3(3, 0, 0), 2, 3, -1));
  EXPECT_FALSE(Seg::EditEdg(chain, false, RemEdgTopo{-1, 0, 1, 3}));
  EXPECT_TRUE(chain.items[1]);
  EXPECT_TRUE(Seg::EditEdg(chain, false, RemEdgTopo{-1, 0, 1, 1}));
  // The removed segment leaves a null slot and the chain is not packed, so its neighbour is still
  // found at index 2. That neighbour's start goes from point 2 to point 1, which joins it to the
  // first line again.
  EXPECT_EQ(chain.items[1], nullptr);
  EXPECT_EQ(chain.items[2]->Pnt(0), 1);
}

TEST(SegmentEdit, ReduceLinesMergesCollinearRuns) {
  auto chainOf = [](Chain& c) {
    Add(c, new Line(V3(0, 0, 0), V3(1, 0, 0), 0, 1, -1));
    Add(c, new Line(V3(1, 0, 0), V3(2, 0, 0), 1, 2, -1));
    Add(c, new Line(V3(2, 0, 0), V3(3, 0, 0), 2, 3, -1));
  };
  Chain c;
  chainOf(c);
  EXPECT_TRUE(Seg::CheckReduceLines(c, nullptr, false, 0.001));
  // The result is the number of lines removed: three collinear lines become one, which gives 2.
  EXPECT_EQ(Seg::ReduceLines(c, nullptr, false, 0.001), 2);
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(Cp(*c.items[0], 0), V3(0, 0, 0));
  EXPECT_EQ(Cp(*c.items[0], 1), V3(3, 0, 0));
  EXPECT_EQ(c.items[0]->Pnt(0), 0);
  Chain k;
  chainOf(k);
  DynamicArray<bool> keep;
  keep.ReAlloc(4);
  // The flags are indexed by point, not by line. Keeping point 2 preserves the joint there, so
  // only the joint at point 1 disappears and two lines remain.
  for (int i = 0; i < 4; ++i) keep[i] = i == 2;
  EXPECT_EQ(Seg::ReduceLines(k, &keep, false, 0.001), 1);
  EXPECT_EQ(k.count, 2);
}

TEST(SegmentEdit, CheckReduceLinesSeesTheClosingPairOnlyWhenClosed) {
  // Only the joint of the last line with the first runs straight.
  Chain open;
  Add(open, new Line(V3(0, 0, 0), V3(1, 0, 0), 4, 1, -1));
  Add(open, new Line(V3(1, 0, 0), V3(1, 1, 0), 1, 2, -1));
  Add(open, new Line(V3(1, 1, 0), V3(-1, 0, 0), 2, 3, -1));
  Add(open, new Line(V3(-1, 0, 0), V3(0, 0, 0), 3, 4, -1));
  EXPECT_FALSE(Seg::CheckReduceLines(open, nullptr, false, 0.001));
  EXPECT_TRUE(Seg::CheckReduceLines(open, nullptr, true, 0.001));
}

TEST(SegmentEdit, EqualityForwardReversedAndByEnds) {
  auto s = Cubic(5);
  std::unique_ptr<Seg> r(s->Clone());
  r->Reverse();
  EXPECT_TRUE(Seg::IsEqualCpRev(*s, *r, 1e-12));
  EXPECT_FALSE(Seg::IsEqualCpFwd(*s, *r, 1e-12));
  EXPECT_TRUE(Seg::IsEqualCpFwd(*s, *s, 0));
  Line l(V3(0, 0, 5), V3(1, 2, 7));
  // The line runs from z = 5 to z = 7 while the compared ends have z = 0, so a match here shows
  // that z is ignored for this axis. The result is 0 for the same order, 1 for the reversed order
  // and -1 for no match, as in the last call where z counts.
  EXPECT_EQ(l.IsEqualEndCP(V3(0, 0, 0), V3(1, 2, 0), PAXIS_NZ, 1e-9), 0);
  EXPECT_EQ(l.IsEqualEndCP(V3(1, 2, 0), V3(0, 0, 0), PAXIS_NZ, 1e-9), 1);
  EXPECT_EQ(l.IsEqualEndCP(V3(0, 0, 0), V3(1, 2, 0), static_cast<e_PAxis>(6), 1e-9), -1);
}

TEST(SegmentEdit, DragFootPnt) {
  Line l(V3(0, 0, 0), V3(2, 0, 0));
  // The line's point at 0.5 is (1, 0, 0) and the target is (1, 1, 0), so both ends shift by (0, 1,
  // 0).
  DragFootRes r = l.DragFootPnt(V3(1, 1, 0), 0.5, static_cast<e_PAxis>(6), true);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(Cp(l, 0), V3(0, 1, 0));
  EXPECT_EQ(Cp(l, 1), V3(2, 1, 0));
  auto s = Cubic(6);
  std::unique_ptr<Seg> before(s->Clone());
  const double t = 0.4;
  r = s->DragFootPnt(At(*s, t) + V3(0, 0, 1), t, static_cast<e_PAxis>(6), false);
  ASSERT_EQ(r.count, 1);
  int moved = 0;
  // Counts the control points that differ from the clone. Exactly one may move, yet the curve
  // point at t must still rise by the full 1.
  for (int i = 0; i < s->Count(); ++i) moved += Cp(*s, i) != Cp(*before, i);
  EXPECT_EQ(moved, 1);
  EXPECT_NEAR(At(*s, t).z, 1, 1e-9);
}

TEST(SegmentEdit, PicksTurnToAnEnd) {
  auto s = Cubic(5);
  CurPick<double> p(0, 0, 2, 0.8);
  s->CalcPickAlignToEnd(p);
  // The parameter 0.8 turns to the last of the five control points, index 4. Flipping then
  // alternates between 4 and 0, and a pick without a parameter falls back to 0.
  EXPECT_EQ(p.edgPnt, 4);
  s->CalcPickFlipEnd(p);
  EXPECT_EQ(p.edgPnt, 0);
  s->CalcPickFlipEnd(p);
  EXPECT_EQ(p.edgPnt, 4);
  CurPick<double> q(0, 0, 3, CurPick<double>::kUnsetT);
  s->CalcPickAlignToEnd(q);
  EXPECT_EQ(q.edgPnt, 0);
}

}  // namespace

namespace {

TEST(SegmentEdit, DragFootPntWithAZeroBasisValueMovesNothing) {
  NSeg s;
  Pts q;
  q.Add(V3(0, 0, 0), 3);
  q.Add(V3(1, 1, 0), 3);
  q.Add(V3(2, 0, 0), 3);
  s.AllocSeg(q, nullptr, 1, false);
  // At the start of a degree-1 span the basis value of the span's second
  // point is 0: the literal move would divide by it.
  const DragFootRes r = s.DragFootPnt(V3(0, 5, 0), s.StartT(), PAXIS_FREE, false);
  EXPECT_EQ(r.count, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Cp(s, i), q[i]);
}

}  // namespace
