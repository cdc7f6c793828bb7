/*
 * Checks how a set of curves is filled, numbered, boxed and copied, both from element input and
 * from other sets. A test typically builds a small set by hand, runs one operation and compares
 * segment indices, positions and the number of points afterwards. The point count carries much of
 * the proof: it tells a copy that reuses points from one that duplicates them. Later calls in a
 * test often build on the points and curves left by earlier ones, so the expected totals depend on
 * the order of the calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/CursTestUtil_test.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/surfaces/Remap.h"

namespace {

using namespace curs_test;
using mesh_test::FakeElements;

// A set of curves with the given segment counts (lines along x, one curve
// per row).
void Fill(Curs& set, std::initializer_list<int> segCounts) {
  double y = 0;
  // A count of 0 still takes a slot, so {2, 0, 3} gives three curves with the middle one empty.
  for (int n : segCounts) {
    const int c = set.AddEmptyCur(-1, -1, 4);
    for (int j = 0; j < n; ++j) set.AddLineSeg(c, V3{double(j), y, 0}, V3{double(j + 1), y, 0}, 4);
    y += 1;
  }
}

// The empty curve 1 takes no id and no map entry: curve 0 owns ids 0 and 1, curve 2 owns ids 2 to
// 4, which makes five entries.
TEST(CursBuild, UniqueSegmentIdsMapToTheirCurves) {
  Curs set;
  Fill(set, {2, 0, 3});
  DynamicArray<int> map;
  map.Add(77, 1);  // reused, its old value overwritten
  set.SetUniqueSegID(map);
  ASSERT_EQ(map.count, 5);
  const int expected[] = {0, 0, 2, 2, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(map[i], expected[i]) << i;
  // One counter runs across both curves, because the numbering does not restart at a new curve.
  int id = 0;
  for (int c : {0, 2})
    for (int j = 0; j < set.curs.items[c]->segs.count; ++j) EXPECT_EQ(set.curs.items[c]->segs.items[j]->id, id++);
}

TEST(CursBuild, SetIdIgnoresNegativeIds) {
  Curs set;
  Fill(set, {2, 1});
  set.SetId(4);
  // A negative id returns before any segment is touched, so the 4 set just above must survive.
  set.SetId(-1);
  for (int c = 0; c < 2; ++c)
    for (int j = 0; j < set.curs.items[c]->segs.count; ++j) EXPECT_EQ(set.curs.items[c]->segs.items[j]->id, 4);
}

TEST(CursBuild, BoxOfTheCurves) {
  Curs set;
  BBox<double> box;
  set.CalcBox(box);
  // With no curves the box still reports isSet; its emptiness shows only in the inverted range,
  // where min lies above max.
  EXPECT_TRUE(box.isSet);
  EXPECT_GT(box.min.x, box.max.x);  // the empty box
  set.AddEmptyCur(-1, -1, 1);       // a curve without a box adds nothing
  set.AddLine(V3{1, 2, 3}, V3{-1, 5, 0}, 0, 1);
  set.AddCircle(1, 0, 1);
  set.CalcBox(box);
  // The line covers x -1 to 1, y 2 to 5 and z 0 to 3; the circle only pulls the lowest y down to
  // -1.
  ExpectNear(box.min, V3{-1, -1, 0});
  ExpectNear(box.max, V3{1, 5, 3});
}

// The curve of an element: a polyline through its corners, each input
// point taken into the set once per table.
Cur* AcquirePolyline(const FakeElements& e, Points<double>& pts, int elem, DynamicArray<int>& table) {
  // The caller owns the returned curve. The table must outlive a single call, since its entries
  // let a later element find the points an earlier one took.
  auto* c = new Cur(pts);
  c->srcElem = elem;
  const IntListView corners = e.inElems[elem];
  for (int k = 0; k + 1 < corners.count; ++k) {
    int ends[2];
    for (int m = 0; m < 2; ++m) {
      const int in = corners[k + m];
      // A negative entry means the input point has no counterpart in the set yet; the new index is
      // stored at once, so the next segment starts on the same point.
      if (table[in] < 0) table[in] = pts.AddElemPoint(e.inPnts[in], in, 4);
      ends[m] = table[in];
    }
    c->AddLineSeg(ends[0], ends[1], corners.count);
  }
  return c;
}

TEST(CursBuild, AllocCursSharesInputPoints) {
  FakeElements e;
  for (const V3& p : {V3{0, 0, 0}, V3{1, 0, 0}, V3{2, 0, 0}, V3{3, 0, 0}, V3{9, 9, 9}}) e.AddPnt(p);
  e.AddElem({0, 1, 2}, FakeElements::kNurbsCurve2);
  e.AddElem({0, 1, 2, 3}, FakeElements::kFace);     // not a curve
  e.AddElem({4}, FakeElements::kNurbsCurve);        // too few points
  e.AddElem({2, 3}, FakeElements::kNurbsCurve);     // the older format
  e.AddElem({3, 4}, FakeElements::kNurbsCurve2);    // refused by the acquisition
  std::vector<bool> legacyCalls;
  e.makeCur = [&](Points<double>& pts, int elem, DynamicArray<int>& table, bool legacy) -> Cur* {
    legacyCalls.push_back(legacy);
    if (elem == 4) return nullptr;
    return AcquirePolyline(e, pts, elem, table);
  };
  Curs set;
  set.AddLine(V3{5, 5, 5}, V3{6, 6, 6}, 0, 1);  // emptied first
  set.AllocCurs(e);
  // Only elements 0, 3 and 4 reach the acquisition: element 1 is a face and element 2 has a single
  // corner. The flag is true for element 3 alone, the older format.
  EXPECT_EQ(legacyCalls, (std::vector<bool>{false, true, false}));
  ASSERT_EQ(set.curs.count, 2);
  EXPECT_EQ(set.curs.items[0]->srcElem, 0);
  EXPECT_EQ(set.curs.items[1]->srcElem, 3);
  // Input point 2 ends the first curve and starts the second: one point.
  EXPECT_EQ(LastPnt(*set.curs.items[0]->segs.items[1]), set.curs.items[1]->segs.items[0]->Pnt(0));
  // Input points 0 to 3 are taken once each. Input point 4 is named only by the skipped element 2
  // and the refused element 4, and the two points of the earlier line were reset.
  EXPECT_EQ(set.pnts->pnt.count, 4);
  for (int i = 0; i < set.pnts->pnt.count; ++i) EXPECT_EQ(set.pnts->pnt[i].state, PntStateInput);
}

TEST(CursBuild, PlaneCopyKeepsSharedPointsShared) {
  Curs src;
  const int a = src.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false, 3, 1);
  // A second curve starting on the first one's end point.
  const int b = src.AddEmptyCur(4, 9, 1);
  src.curs.items[b]->AddLineSeg(LastPnt(*src.curs.items[a]->segs.items[1]), src.pnts->AddNewPoint(V3{0, 1, 0}, 1), 1);
  src.AddLine(V3{0, 0, 0}, V3{0, 0, 1}, 5, 1);  // leaves the plane
  CSys<double> cs;
  Curs copy(src, cs, 1e-6);
  ASSERT_EQ(copy.curs.count, 2);
  EXPECT_EQ(copy.pnts, &copy.ownPnts);
  // The polyline brings three points and the second curve one more. The line out of the plane is
  // rejected before any of its points reach the remap.
  EXPECT_EQ(copy.ownPnts.pnt.count, 4);
  for (int c = 0; c < 2; ++c) ExpectChained(*copy.curs.items[c], copy.ownPnts);
  EXPECT_EQ(LastPnt(*copy.curs.items[0]->segs.items[1]), copy.curs.items[1]->segs.items[0]->Pnt(0));
  EXPECT_EQ(copy.curs.items[1]->SketchColor(), 4);
  // The copy shares nothing with its source.
  copy.ownPnts.pnt[0].pos = V3{7, 7, 7};
  ExpectNear(src.pnts->pnt[0].pos, V3{0, 0, 0});
}

TEST(CursBuild, CopiesThroughOneRemapShareTheirPoints) {
  Curs src;
  src.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}}), false, 1, 1);
  src.AddEmptyCur(2, 5, 1);
  src.curs.items[1]->AddLineSeg(1, src.pnts->AddNewPoint(V3{2, 0, 0}, 1), 1);
  Curs dst;
  dst.AddLine(V3{0, 5, 0}, V3{1, 5, 0}, 0, 1);
  Remap<double> remap(*dst.pnts, *src.pnts, 0);
  EXPECT_EQ(dst.AddCurEx(remap, *src.curs.items[0], 2), 1);
  EXPECT_EQ(dst.AddCurEx(remap, *src.curs.items[1], 2), 2);
  // The line already in dst holds 2 points, the first copy adds 2 and the second only its far end,
  // because both calls use the same remap: 2 + 2 + 1 = 5.
  EXPECT_EQ(dst.pnts->pnt.count, 5);
  EXPECT_EQ(LastPnt(*dst.curs.items[1]->segs.items[0]), dst.curs.items[2]->segs.items[0]->Pnt(0));
  for (int c = 1; c < 3; ++c) ExpectChained(*dst.curs.items[c], *dst.pnts);
  EXPECT_EQ(dst.curs.items[2]->SketchColor(), 2);
}

TEST(CursBuild, CopyWithNewPointsLocksAClosedCurve) {
  Curs src;
  src.AddCircle(1, 3, 1);
  Curs dst;
  dst.AddLine(V3{0, 5, 0}, V3{1, 5, 0}, 0, 1);
  EXPECT_EQ(dst.AddCurEx(*dst.pnts, *src.curs.items[0], 1), 1);
  const Cur& c = *dst.curs.items[1];
  EXPECT_TRUE(c.closed);
  ASSERT_EQ(c.segs.count, 4);
  ExpectChained(c, *dst.pnts);
  // The line gives 2 points. Each of the four ring segments shares its end with the next, so it
  // adds only two of its own.
  EXPECT_EQ(dst.pnts->pnt.count, 2 + 8);
  for (int j = 0; j < 4; ++j) ExpectNear(Cp(c, j, 1), Cp(*src.curs.items[0], j, 1));
}

TEST(CursBuild, AddCursShiftsIndicesPastTheOldPoints) {
  Curs src;
  src.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), true, 2, 1);
  Curs dst;
  dst.AddCurs(*dst.pnts, src);  // onto empty points: no shift
  // This time three points are already present, so the copied indices shift by 3 and the second
  // curve starts at point 3.
  dst.AddCurs(*dst.pnts, src);
  ASSERT_EQ(dst.curs.count, 2);
  EXPECT_EQ(dst.pnts->pnt.count, 6);
  EXPECT_EQ(dst.curs.items[0]->segs.items[0]->Pnt(0), 0);
  EXPECT_EQ(dst.curs.items[1]->segs.items[0]->Pnt(0), 3);
  for (int c = 0; c < 2; ++c) {
    ExpectChained(*dst.curs.items[c], *dst.pnts);
    EXPECT_TRUE(dst.curs.items[c]->closed);
  }
  Curs empty;
  dst.AddCurs(*dst.pnts, empty);
  EXPECT_EQ(dst.curs.count, 2);
  // A set added to itself.
  dst.AddCurs(*dst.pnts, dst);
  // The number of curves is read before the first append, so the loop does not go on to copy its
  // own copies: 2 + 2 curves, 6 + 6 points.
  EXPECT_EQ(dst.curs.count, 4);
  EXPECT_EQ(dst.pnts->pnt.count, 12);
  ExpectChained(*dst.curs.items[3], *dst.pnts);
}

TEST(CursBuild, SegmentCopiedFromAnotherSet) {
  Curs src;
  src.AddArc(V3{0, 0, 0}, V3{1, 1, 0}, V3{2, 0, 0}, 0, 1);
  Curs dst;
  dst.AddLine(V3{-1, 0, 0}, V3{5, 0, 0}, 0, 1);
  // Chained: the copy starts on the curve's last point.
  EXPECT_EQ(dst.AddCurSeg(0, src, 0, 0, false, 1), 1);
  const Cur& c = *dst.curs.items[0];
  ExpectChained(c, *dst.pnts);
  ExpectNear(Cp(c, 1, 0), V3{5, 0, 0});
  ExpectNear(Cp(c, 1, 1), V3{1, 1, 0});
  EXPECT_NEAR(c.segs.items[1]->Weight(1), src.curs.items[0]->segs.items[0]->Weight(1), 1e-15);
  // The arc has three control points, but its first one takes over the line's end point, so 2 + 2
  // points remain and the arc now starts at x = 5.
  EXPECT_EQ(dst.pnts->pnt.count, 4);
  // Unchained and reversed: all new points.
  const int e = dst.AddEmptyCur(-1, -1, 1);
  EXPECT_EQ(dst.AddCurSeg(e, src, 0, 0, true, 1), 0);
  ExpectNear(Cp(*dst.curs.items[e], 0, 0), V3{2, 0, 0});
  ExpectNear(Cp(*dst.curs.items[e], 0, 2), V3{0, 0, 0});
  ExpectChained(*dst.curs.items[e], *dst.pnts);
  // An empty curve has no end to chain to, so all three control points become new points: 4 + 3 =
  // 7.
  EXPECT_EQ(dst.pnts->pnt.count, 7);
  EXPECT_EQ(src.pnts->pnt.count, 3);
  // Segment 1 and curve 9 do not exist; both calls return before anything is cloned or added.
  EXPECT_EQ(dst.AddCurSeg(0, src, 0, 1, false, 1), -1);
  EXPECT_EQ(dst.AddCurSeg(9, src, 0, 0, false, 1), -1);
}

TEST(CursBuild, SegmentCopiedWithinTheSetSharesItsPoints) {
  Curs set;
  set.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), false, 0, 1);
  const int e = set.AddEmptyCur(-1, -1, 1);
  EXPECT_EQ(set.AddCurSeg(e, 0, 1, 1), 0);
  // Within one set the copy names the original's point 1 again, which is why the point count stays
  // at 3.
  EXPECT_EQ(set.curs.items[e]->segs.items[0]->Pnt(0), 1);
  EXPECT_EQ(set.pnts->pnt.count, 3);
  EXPECT_EQ(set.AddCurSeg(e, 0, 2, 1), -1);
  EXPECT_EQ(set.AddCurSeg(e, 4, 0, 1), -1);
}

TEST(CursBuild, RefreshFollowsMovedPoints) {
  Curs set;
  set.AddLine(V3{0, 0, 0}, V3{1, 0, 0}, 0, 1);
  // The position is written straight into the set's points, so the segment and the box follow only
  // through RefreshP.
  set.pnts->pnt[1].pos = V3{3, 4, 0};
  set.RefreshP();
  const Cur& c = *set.curs.items[0];
  ExpectNear(Cp(c, 0, 1), V3{3, 4, 0});
  ExpectNear(c.box.max, V3{3, 4, 0});
}

TEST(CursBuild, EmptyCurveFactories) {
  Curs set;
  EXPECT_EQ(set.AddEmptyCur(5, 8, 1), 0);
  EXPECT_EQ(set.curs.items[0]->SketchColor(), 5);
  EXPECT_EQ(set.curs.items[0]->srcElem, 8);
  EXPECT_EQ(set.curs.items[0]->points, set.pnts);
  // Same as AddEmptyCur with -1 for both values, but it hands back the curve instead of its index.
  Cur* c = set.AddEmptyCurM(1);
  EXPECT_EQ(c, set.curs.items[1]);
  EXPECT_EQ(c->SketchColor(), -1);
  EXPECT_EQ(c->srcElem, -1);
  EXPECT_EQ(c->segs.count, 0);
  EXPECT_FALSE(c->closed);
}

}  // namespace
