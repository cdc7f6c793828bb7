/*
 * Exercises the curve set queries on small polylines, an arc and a closed single-segment curve
 * whose answers can be worked out by hand. Tests build their sets through Poly and read results
 * back either from the shared point table or from the curves. The pick and axis tests run tables
 * of cases, with SCOPED_TRACE naming the failing row. Several tests also pin down what a refused
 * call must leave alone, and that output arrays reused from an earlier call are rewritten.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/containers/DynamicArray2D.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PairObj.h"
#include "foundation/ownership/Index.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/CursTestUtil_test.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using namespace curs_test;
using Pick = CurPick<double>;
constexpr double kUnset = GeomPick<double>::kUnsetT;

// Returns the new curve's index in the set, which the pick tests use as the item number.
int Poly(Curs& set, std::initializer_list<V3> ps, bool closed = false) {
  return set.AddPolyLine(Positions(ps), closed, -1, 1);
}

// Reads through the segment's point index into the shared table, so it shows what the normalisers
// wrote there.
V3 Pos(const Curs& set, const Cur& c, int seg, int k) { return set.pnts->pnt[c.segs.items[seg]->Pnt(k)].pos; }

// The two open lines meet at (1, 0, 0), which leaves (0, 0, 0) and (1, 2, 0) free.
TEST(CursQuery, UnconnectedEndsAreTheFarEndsRaysPointingIn) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1, 0, 0}});
  Poly(set, {{1, 0, 0}, {1, 2, 0}});
  Poly(set, {{5, 5, 0}, {6, 5, 0}, {6, 6, 0}}, true);  // closed: no ends
  Container<PairObj<BRay<double>, Pick>> ends;
  set.CalculateUnconnectedEnds(ends, 1e-6);
  ASSERT_EQ(ends.count, 2);
  const BRay<double>& r0 = *ends.items[0]->first;
  const Pick& p0 = *ends.items[0]->second;
  ExpectNear(r0.origin, V3(0, 0, 0));
  ExpectNear(r0.dir.Unit(), V3(1, 0, 0));
  EXPECT_EQ(p0.item, 0);
  EXPECT_EQ(p0.edg, 0);
  EXPECT_EQ(p0.edgPnt, 0);
  EXPECT_EQ(p0.edgT, 0.0);
  const BRay<double>& r1 = *ends.items[1]->first;
  const Pick& p1 = *ends.items[1]->second;
  ExpectNear(r1.origin, V3(1, 2, 0));
  // The second line runs up in Y, so its end tangent has to be negated to point back along the
  // curve.
  ExpectNear(r1.dir.Unit(), V3(0, -1, 0));
  EXPECT_EQ(p1.item, 1);
  EXPECT_EQ(p1.edg, 0);
  EXPECT_EQ(p1.edgPnt, 1);
  // The free end's pick carries the segment's end parameter, 1 for this line.
  EXPECT_EQ(p1.edgT, 1.0);

  // A curve whose own ends meet is still two free ends.
  Curs loop;
  Poly(loop, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
  Container<PairObj<BRay<double>, Pick>> own;
  loop.CalculateUnconnectedEnds(own, 1e-6);
  EXPECT_EQ(own.count, 2);
}

TEST(CursQuery, HandlePositionsPerCurve) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  Poly(set, {{0, 1, 0}, {1, 1, 0}, {1, 2, 0}}, true);
  VA pos;
  DynamicArray2D<int, 1, 1> rows;
  DynamicArray<int> owner, joints;
  set.CalculateCursHndPos(pos, rows, owner, joints);
  // Open: 2 segment starts and its end; closed: 3 segment starts.
  ASSERT_EQ(pos.count, 6);
  ASSERT_EQ(rows.rowCount, 2);
  EXPECT_EQ(rows.Count(0), 3);
  EXPECT_EQ(rows.Count(1), 3);
  // The first curve fills handles 0 to 2, so the second curve's row begins at 3.
  EXPECT_EQ(rows(1, 0), 3);
  ExpectNear(pos[2], V3(2, 0, 0));
  ExpectNear(pos[5], V3(1, 2, 0));
  ASSERT_EQ(owner.count, 6);
  EXPECT_EQ(owner[2], 0);
  EXPECT_EQ(owner[3], 1);
  // Handle 1 is the inner corner of the open curve, 4 and 5 the second and third starts of the
  // closed one. Handle 3, the closed curve's first start, is no joint.
  ASSERT_EQ(joints.count, 3);
  EXPECT_EQ(joints[0], 1);
  EXPECT_EQ(joints[1], 4);
  EXPECT_EQ(joints[2], 5);
}

TEST(CursQuery, PickPositionsOnTheirSegment) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  // The arc has three control points, so its position 1 is neither first nor last, a case the
  // two-point lines can't supply.
  const int arc = set.AddArc(V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0), -1, 1);
  const double arcMid = set.curs.items[arc]->segs.items[0]->MidT();
  struct Case {
    const char* what;
    Pick pick;
    bool start, end;
    // Expected position within the segment. It is -1 for the point-only picks as well, since the
    // nearest end is judged by the parameter alone.
    int nearest;
  } cases[] = {
      {"first point", {0, 1, 0, kUnset}, true, false, -1},
      {"last point", {0, 1, 1, kUnset}, false, true, -1},
      {"near start", {0, 1, -1, 0.2}, true, false, 0},
      {"near end", {0, 1, -1, 0.8}, false, true, 1},
      {"middle of interior point", {arc, 0, 1, arcMid}, false, false, 2},
      {"no such curve", {7, 0, 0, 0.2}, false, false, -1},
      {"no such segment", {0, 3, 0, 0.2}, false, false, -1},
      {"no such point", {0, 1, 2, 0.2}, false, false, -1},
  };
  // The arc row sits exactly on the middle: both strict comparisons fail, so it is neither start
  // nor end, while the nearest end falls to the last point, 2. The last row has a parameter near
  // the start but is refused for its control point.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(set.IsSegStartPick(k.pick), k.start);
    EXPECT_EQ(set.IsSegEndPick(k.pick), k.end);
    EXPECT_EQ(set.CalcNearestEndSegPntI(k.pick), k.nearest);
  }
}

TEST(CursQuery, FreeEndAndCornerPicks) {
  Curs set;
  const int open = Poly(set, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  const int square = Poly(set, {{0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, true);
  VA cps = Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const int ring = set.AddNCur2(cps, nullptr, 3, true, -1, 1);
  // The single closed segment row depends on this: were the ring open, its first point would be a
  // free end and the expected openCur would differ.
  ASSERT_TRUE(set.curs.items[ring]->closed);
  struct Case {
    const char* what;
    Pick pick;
    // openStart and openEnd are true for the closed square too, because those queries look only at
    // the position in the curve; openCur is the one that also needs an open curve.
    bool openStart, openEnd, openCur, corner;
  } cases[] = {
      {"open start", {open, 0, 0, kUnset}, true, false, true, false},
      {"open end", {open, 2, 1, kUnset}, false, true, true, false},
      {"open joint", {open, 1, 0, kUnset}, false, false, false, true},
      {"closed start", {square, 0, 0, kUnset}, true, false, false, true},
      {"closed end", {square, 3, 1, kUnset}, false, true, false, true},
      {"single closed segment", {ring, 0, 0, kUnset}, true, false, false, false},
      {"nothing named", {9, 0, 0, kUnset}, false, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(set.IsOpenSegStartPick(k.pick), k.openStart);
    EXPECT_EQ(set.IsOpenSegEndPick(k.pick), k.openEnd);
    EXPECT_EQ(set.IsOpenCurPick(k.pick), k.openCur);
    EXPECT_EQ(set.IsCornPick(k.pick), k.corner);
  }

  // Near the start of segment 0 of the closed square: in is the end of the
  // last segment.
  Pick in, out;
  // With no control point named, the parameter 0.1 alone puts the pick in the first half, so the
  // corner lies before segment 0.
  const Pick nearStart(square, 0, -1, 0.1);
  set.CalcCornPicks(in, out, nearStart);
  EXPECT_EQ(in.item, square);
  EXPECT_EQ(in.edg, 3);
  EXPECT_EQ(in.edgPnt, 1);
  // The neighbour is named by its end point only, while out below is a copy of the pick and keeps
  // 0.1.
  EXPECT_EQ(in.edgT, kUnset);
  EXPECT_EQ(out.edg, 0);
  EXPECT_EQ(out.edgT, 0.1);
  // At the end of the last segment: out wraps to the first.
  set.CalcCornPicks(in, out, Pick(square, 3, 1, kUnset));
  EXPECT_EQ(in.edg, 3);
  EXPECT_EQ(out.edg, 0);
  EXPECT_EQ(out.edgPnt, 0);
  // At the first point of segment 1, no parameter: the corner between
  // segments 0 and 1 (a regression: the unset parameter read as past the
  // middle and made it the corner after segment 1).
  set.CalcCornPicks(in, out, Pick(square, 1, 0, kUnset));
  EXPECT_EQ(in.edg, 0);
  EXPECT_EQ(in.edgPnt, 1);
  EXPECT_EQ(out.edg, 1);
  EXPECT_EQ(out.edgPnt, 0);
  // A pick naming nothing leaves both alone.
  Pick a(5, 5, 5, 0.5), b(6, 6, 6, 0.5);
  set.CalcCornPicks(a, b, Pick(9, 0, 0, 0.1));
  EXPECT_EQ(a.item, 5);
  EXPECT_EQ(b.item, 6);
}

TEST(CursQuery, TangentsAtThePickedSegmentsEnds) {
  Curs set;
  Poly(set, {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}});
  V3 tan;
  // Segment 1 runs from (2, 0, 0) to (2, 3, 0), hence +Y. The parameter 0.5 has no influence on
  // the result.
  ASSERT_TRUE(set.PickSegTanStart(tan, Pick(0, 1, -1, 0.5)));
  ExpectNear(tan.Unit(), V3(0, 1, 0));
  ASSERT_TRUE(set.PickSegTanEnd(tan, Pick(0, 0, -1, 0.5)));
  ExpectNear(tan.Unit(), V3(1, 0, 0));
  // Three ways to name nothing: segment -1, segment 2 of a curve with two, and curve 3 of a set
  // with one.
  EXPECT_FALSE(set.PickSegTanStart(tan, Pick(0, -1, -1, 0.5)));
  EXPECT_FALSE(set.PickSegTanEnd(tan, Pick(0, 2, -1, 0.5)));
  EXPECT_FALSE(set.PickSegTanEnd(tan, Pick(3, 0, -1, 0.5)));
}

TEST(CursQuery, InsideLoopCounts) {
  Curs loops;
  Poly(loops, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
  // This square surrounds the first, so a curve inside the inner loop is counted twice.
  Poly(loops, {{-1, -1, 0}, {11, -1, 0}, {11, 11, 0}, {-1, 11, 0}}, true);
  Curs set;
  Poly(set, {{1, 1, 0}, {2, 2, 0}});
  // Its box misses both loops, so the box comparison alone settles the 0.
  Poly(set, {{20, 20, 0}, {21, 21, 0}});
  Poly(set, {{3, 1, 0}, {4, 2, 0}});
  DynamicArray<int> count;
  set.CalculateInsideLoopCurs(count, loops, 1e-6, PAXIS_PZ);
  ASSERT_EQ(count.count, 3);
  EXPECT_EQ(count[0], 2);
  EXPECT_EQ(count[1], 0);
  EXPECT_EQ(count[2], 2);

  DynamicArray<int> subset;
  subset.Add(2, 2);
  subset.Add(99, 2);  // names no curve: skipped
  // count still holds 2, 0, 2 from the call before. Entry 0 must return to 0, since curve 0 isn't
  // in the subset.
  set.CalculateInsideLoopCurs(count, subset, loops, 1e-6, PAXIS_PZ);
  ASSERT_EQ(count.count, 3);
  EXPECT_EQ(count[0], 0);
  EXPECT_EQ(count[1], 0);
  EXPECT_EQ(count[2], 2);
}

TEST(CursQuery, EqualCurvesMoveToCommon) {
  Curs set, other, common;
  Poly(set, {{0, 0, 0}, {1, 0, 0}});  // A
  Poly(set, {{0, 5, 0}, {1, 5, 0}});  // B
  Poly(other, {{4, 4, 0}, {5, 4, 0}});  // C
  // Running the other way, it must still match A.
  Poly(other, {{1, 0, 0}, {0, 0, 0}});  // A reversed
  set.ExludeEqualCurs(common, other, 1e-9);
  ASSERT_EQ(common.curs.count, 1);
  // The curve in common comes from set and not from other, whose copy starts at (1, 0, 0).
  ExpectNear(StartOf(*common.curs.items[0]), V3(0, 0, 0));
  ASSERT_EQ(set.curs.count, 1);
  ExpectNear(StartOf(*set.curs.items[0]), V3(0, 5, 0));
  ASSERT_EQ(other.curs.count, 1);
  ExpectNear(StartOf(*other.curs.items[0]), V3(4, 4, 0));
}

TEST(CursQuery, ExportOnPlaneAndCutLists) {
  Curs set;
  Poly(set, {{0, 0, 0}, {2, 2, 0}});
  Poly(set, {{0, 2, 0}, {2, 0, 0}});
  Poly(set, {{0, 0, 1}, {1, 0, 1}});
  Curs out;
  // The default system's plane holds the two diagonals; the third curve lies at z = 1 and is left
  // out.
  set.ExportCursOnCS(out, CSys<double>(), 1e-9);
  EXPECT_EQ(out.curs.count, 2);

  Container<Index> shared;
  // The diagonals cross at (1, 1). One call marks both curves as cut, which is why 0 and 1 are
  // both listed below.
  set.curs.items[0]->CutCurveBB(shared, *set.curs.items[1], PAXIS_PZ, 1e-9);
  set.curs.items[2]->IniCutCur();  // a cache without cuts counts as uncut
  DynamicArray<int> cut, uncut;
  set.ExportCutsCurI(cut);
  set.ExportUnCutsCurI(uncut);
  ASSERT_EQ(cut.count, 2);
  EXPECT_EQ(cut[0], 0);
  EXPECT_EQ(cut[1], 1);
  ASSERT_EQ(uncut.count, 1);
  EXPECT_EQ(uncut[0], 2);
}

// For extents (1, 1, 5) Z is not the smallest and Y is not below X, so the tie goes to X. For (4,
// 1, 2) the Z extent 2 is not below 1, and Y wins over X.
TEST(CursQuery, CheckAxisPicksTheThinnestExtent) {
  struct Case {
    const char* what;
    V3 a, b;
    int axis;
  } cases[] = {
      {"XY plane", {0, 0, 0}, {3, 2, 0}, PAXIS_PZ},
      {"equal X and Y, larger Z", {0, 0, 0}, {1, 1, 5}, PAXIS_PX},
      {"thin in Y", {0, 0, 0}, {4, 1, 2}, PAXIS_PY},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Curs set;
    Poly(set, {k.a, k.b});
    EXPECT_EQ(set.CheckAxis(), k.axis);
  }
  Curs empty;
  EXPECT_EQ(empty.CheckAxis(), -1);
}

// The three cases are one triangle, chord 2 and height 1, placed differently, so all must
// normalise to the same points. In the third the Y extent is 0, which makes the free axis Y.
TEST(CursQuery, NormalizeShape1dChord) {
  struct Case {
    const char* what;
    V3 a, b, c;
  } cases[] = {
      {"chord on X", {0, 0, 0}, {1, 1, 0}, {2, 0, 0}},
      {"chord on Y", {0, 0, 0}, {-1, 1, 0}, {0, 2, 0}},
      {"moved and in the XZ plane", {5, 0, 3}, {6, 0, 4}, {7, 0, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Curs set;
    Poly(set, {k.a, k.b, k.c});
    V3 size;
    ASSERT_TRUE(set.NormalizeShape1d(size, 0, PAXIS_FREE));
    ExpectNear(size, V3(2, 1, 0), 1e-12);
    const Cur& c = *set.curs.items[0];
    ExpectNear(Pos(set, c, 0, 0), V3(0, 0, 0), 1e-12);
    // After the turn the apex is at (1, 1); divided by the extents (2, 1) it lands on (0.5, 1).
    ExpectNear(Pos(set, c, 1, 0), V3(0.5, 1, 0), 1e-12);
    ExpectNear(Pos(set, c, 1, 1), V3(1, 0, 0), 1e-12);
    // The same point asked of the curve instead of the table, to see that the curve was refreshed
    // after the scaling.
    ExpectNear(Cp(c, 1, 0), V3(0.5, 1, 0), 1e-12);
  }
}

TEST(CursQuery, NormalizeShape1dCoincidentEndsAndBoxMode) {
  Curs ring;
  // Not passed as closed: the first position is merely repeated, so the curve counts as open and
  // is accepted.
  Poly(ring, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 0, 0}});
  V3 size;
  ASSERT_TRUE(ring.NormalizeShape1d(size, 0, PAXIS_PZ));
  ExpectNear(size, V3(2, 1, 0));
  const Cur& r = *ring.curs.items[0];
  // Not rotated: the corner (2, 1) lands on (1, 1).
  ExpectNear(Pos(ring, r, 1, 1), V3(1, 1, 0));
  ExpectNear(Pos(ring, r, 0, 0), V3(0, 0, 0));
  // Scaling alone would leave this point at the origin; the ends are set to (0, 0) and (1, 0)
  // regardless.
  ExpectNear(Pos(ring, r, 2, 1), V3(1, 0, 0));

  Curs box;
  Poly(box, {{1, 2, 0}, {3, 3, 0}, {2, 4, 0}});
  // The box runs from (1, 2) to (3, 4), so both scales are 0.5 and (3, 3) becomes (1, 0.5).
  ASSERT_TRUE(box.NormalizeShape1d(size, 1, PAXIS_PZ));
  ExpectNear(size, V3(2, 2, 0));
  const Cur& b = *box.curs.items[0];
  ExpectNear(Pos(box, b, 0, 0), V3(0, 0, 0));
  ExpectNear(Pos(box, b, 1, 0), V3(1, 0.5, 0));
  ExpectNear(Pos(box, b, 1, 1), V3(0.5, 1, 0));
}

TEST(CursQuery, NormalizeShape1dRefusals) {
  // Watches point 1 because mode 0 would leave a start at the origin where it is. The size of 7s
  // shows whether the output was written.
  auto unchanged = [](Curs& set, int mode) {
    const V3 before = set.pnts->pnt.count > 0 ? set.pnts->pnt[1].pos : V3();
    V3 size(7, 7, 7);
    EXPECT_FALSE(set.NormalizeShape1d(size, mode, PAXIS_FREE));
    ExpectNear(size, V3(7, 7, 7));
    if (set.pnts->pnt.count > 0) ExpectNear(set.pnts->pnt[1].pos, before);
  };
  Curs empty;
  unchanged(empty, 0);
  Curs two;
  Poly(two, {{0, 0, 0}, {1, 5, 0}});
  Poly(two, {{3, 0, 0}, {4, 0, 0}});
  unchanged(two, 0);
  Curs closed;
  Poly(closed, {{0, 0, 0}, {1, 5, 0}, {2, 0, 0}}, true);
  unchanged(closed, 1);
  Curs crossing;
  // The first and third segments cross at (1, 1).
  Poly(crossing, {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
  unchanged(crossing, 0);
}

TEST(CursQuery, NormalizeShape2dRectangle) {
  Curs set;
  // The extents 4 and 2 differ, so equal scaling of X and Y would miss the corners expected below.
  Poly(set, {{1, 1, 0}, {5, 1, 0}, {5, 3, 0}, {1, 3, 0}}, true);
  V3 size;
  ASSERT_TRUE(set.NormalizeShape2d(size, 0, PAXIS_FREE));
  ExpectNear(size, V3(4, 2, 0));
  const Cur& c = *set.curs.items[0];
  const V3 want[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int j = 0; j < 4; ++j) {
    ExpectNear(Pos(set, c, j, 0), want[j]);
    ExpectNear(Cp(c, j, 0), want[j]);
  }

  // A self-crossing loop fails, its points already projected.
  Curs bow;
  // Placed at z = 1 so that the projection is visible: z is 0 afterwards even though the call
  // fails.
  Poly(bow, {{0, 0, 1}, {2, 2, 1}, {2, 0, 1}, {0, 2, 1}}, true);
  EXPECT_FALSE(bow.NormalizeShape2d(size, 0, PAXIS_PZ));
  EXPECT_EQ(bow.pnts->pnt[1].pos.z, 0.0);

  // No curves: nothing to scale, no failure.
  Curs empty;
  EXPECT_TRUE(empty.NormalizeShape2d(size, 0, PAXIS_FREE));
  // size still held 4 and 2 from the rectangle, so the zeros show that an empty set writes it too.
  ExpectNear(size, V3(0, 0, 0));
}

}  // namespace
