/*
 * Checks how curves are cut and what is then built from them, on shapes small enough to work out
 * by hand. Cuts are recorded first, by equal subdivision or by crossing the curves of a set, and
 * stay on the curves as segment parameters until DivideCutCurs uses them up or ResetCuts clears
 * them. The other tests trim a picked piece, offset a loop, replace arcs by chains of lines
 * (freezing) and move or refit a curve. Results land in a second set or back in the same one, so
 * several tests check the source set too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/math/CSys.h"
#include "foundation/ownership/Index.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/CGroups.h"
#include "geometry/mesh/CursTestUtil_test.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Remap.h"

namespace {

using namespace curs_test;

const e_PAxis kZ = static_cast<e_PAxis>(2);

// Sums the cuts over the segments of one curve. A curve without a cut record and a curve whose
// lists were emptied both give 0.
int CutCount(const Cur& c) {
  int n = 0;
  if (!c.cut.Obj()) return 0;
  for (int j = 0; j < c.cut->segCuts.count; ++j)
    if (c.cut->segCuts.items[j]) n += c.cut->segCuts.items[j]->cuts.count;
  return n;
}

TEST(CursCut, SubdivideRecordsEqualCutsAndDivideGivesPiecesAndEmptiesCuts) {
  Curs s;
  s.AddLine({0, 0, 0}, {8, 0, 0}, 1, 1);
  // Four equal parts need three cuts: on a line of length 8 they fall at x = 2, 4 and 6.
  s.CutSubdivide(4);
  ASSERT_TRUE(s.curs.items[0]->cut.Obj());
  const CutSegLeg<double>& l = *s.curs.items[0]->cut->segCuts.items[0];
  ASSERT_EQ(l.cuts.count, 3);
  for (int k = 0; k < 3; ++k) {
    V3 p;
    // A cut stores only its parameter t, so the segment turns it back into a position before x is
    // compared.
    s.curs.items[0]->segs.items[0]->CalcPnt(p, l.cuts.items[k]->t);
    EXPECT_NEAR(p.x, 2.0 * (k + 1), 1e-9);
  }
  Curs out;
  s.DivideCutCurs(out, true, CutCurFlag_Pieces, 1e-6);
  ASSERT_EQ(out.curs.count, 4);
  for (int i = 0; i < 4; ++i) {
    ExpectNear(StartOf(*out.curs.items[i]), {2.0 * i, 0, 0}, 1e-9);
    ExpectNear(EndOf(*out.curs.items[i]), {2.0 * (i + 1), 0, 0}, 1e-9);
    EXPECT_EQ(out.curs.items[i]->sketchColor, 1);
  }
  EXPECT_EQ(CutCount(*s.curs.items[0]), 0);

  Curs none;
  s.CutSubdivide(1);
  EXPECT_EQ(CutCount(*s.curs.items[0]), 0);
  // With no cuts left the second argument decides: true leaves the uncut curve out of the result,
  // false lets it through, hence 0 curves here and 1 below.
  s.DivideCutCurs(none, true, CutCurFlag_Pieces, 1e-6);
  EXPECT_EQ(none.curs.count, 0);
  s.DivideCutCurs(none, false, CutCurFlag_Pieces, 1e-6);
  EXPECT_EQ(none.curs.count, 1);
}

TEST(CursCut, CutCursFindsEveryCrossingOfAGrid) {
  Curs s;
  for (int i = 0; i < 4; ++i) s.AddLine({0, double(i), 0}, {5, double(i), 0}, 1, 8);
  for (int i = 0; i < 3; ++i) s.AddLine({0.5 + i, -1, 0}, {0.5 + i, 5, 0}, 1, 8);
  s.AddLine({20, 0, 0}, {21, 0, 0}, 1, 8);  // far away: crosses nothing
  Container<Index> scratch;
  // The result matches the 8 curves in the set. It is neither the 12 crossings nor the 7 curves
  // that received cuts.
  EXPECT_EQ(s.CutCurs(scratch, 1e-6, kZ), 8);
  // Each of the 4 horizontals meets 3 verticals and each vertical meets 4 horizontals, so every
  // crossing is recorded twice, once on each curve.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CutCount(*s.curs.items[i]), 3) << i;
  for (int i = 4; i < 7; ++i) EXPECT_EQ(CutCount(*s.curs.items[i]), 4) << i;
  EXPECT_EQ(CutCount(*s.curs.items[7]), 0);
  s.ResetCuts();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(CutCount(*s.curs.items[i]), 0);
}

// The long line is crossed at x = 3 and x = 7. A pick at 5 removes 3 to 7 and leaves two curves; a
// pick at 1 removes 0 to 3 and leaves one curve from 3 to 10, not split at 7.
TEST(CursCut, TrimRemovesThePickedPiece) {
  struct Case {
    const char* name;
    double pickX;
    int curves;
    V3 firstStart, firstEnd;
  } cases[] = {
      {"between the crossings", 5, 2, {0, 0, 0}, {3, 0, 0}},
      {"left end piece", 1, 1, {3, 0, 0}, {10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curs s;
    s.AddLine({0, 0, 0}, {10, 0, 0}, 1, 4);
    s.AddLine({3, -1, 0}, {3, 1, 0}, 1, 4);
    s.AddLine({7, -1, 0}, {7, 1, 0}, 1, 4);
    Curs out;
    // The pick wants a segment parameter, so x is divided by the line's length 10 and scaled onto
    // StartT to EndT: x = 5 lands halfway.
    s.Trim(out, CurPick<double>(0, 0, -1, c.pickX / 10.0 * (s.curs.items[0]->segs.items[0]->EndT() -
                                                             s.curs.items[0]->segs.items[0]->StartT()) +
                                                s.curs.items[0]->segs.items[0]->StartT()),
           kZ, 1e-6);
    ASSERT_EQ(out.curs.count, c.curves);
    V3 a = StartOf(*out.curs.items[0]), b = EndOf(*out.curs.items[0]);
    // The direction of a remaining piece is left open, so its ends are put in order of x first.
    if (a.x > b.x) std::swap(a, b);
    ExpectNear(a, c.firstStart, 1e-9);
    ExpectNear(b, c.firstEnd, 1e-9);
    // The set keeps its geometry and loses its cuts.
    ASSERT_EQ(s.curs.count, 3);
    ExpectNear(EndOf(*s.curs.items[0]), {10, 0, 0});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CutCount(*s.curs.items[i]), 0);
  }
}

TEST(CursCut, OffsetCursIgnoresTinyDistances) {
  Curs s;
  s.AddPolyLine(Positions({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}}), false, 1, 4);
  // The polyline is added open with its first point repeated at the end; locking it makes it a
  // loop.
  s.curs.items[0]->LockCurve();
  Curs out;
  s.OffsetCurs(out, 1e-11, 0.01, OffsetMode_Signed, false, kZ, 1e-6);
  EXPECT_EQ(out.curs.count, 0);
  // NaN compares false with everything, so a plain "smaller than" check on the distance would not
  // catch it.
  s.OffsetCurs(out, std::nan(""), 0.01, OffsetMode_Signed, false, kZ, 1e-6);
  EXPECT_EQ(out.curs.count, 0);
  // The square runs counter-clockwise and a positive distance moves it outward: 0 to 4 becomes -1
  // to 5 on both axes.
  s.OffsetCurs(out, 1, 0.01, OffsetMode_Signed, false, kZ, 1e-6);
  ASSERT_EQ(out.curs.count, 1);
  out.curs.items[0]->RefreshBoxRecur();
  EXPECT_NEAR(out.curs.items[0]->box.min.x, -1, 1e-9);
  EXPECT_NEAR(out.curs.items[0]->box.max.y, 5, 1e-9);
}

TEST(CursCut, FreezeByAreaKeepsLinesAndFollowsArcs) {
  Curs s;
  s.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false, 1, 4);
  s.AddArc({1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 2, 4);  // a quarter of the unit circle
  s.AddCircle(2, 3, 4);
  s.FreezeCurs(0.01);
  ASSERT_EQ(s.curs.count, 3);
  // The polyline: same count and shape.
  const Cur& pl = *s.curs.items[0];
  ASSERT_EQ(pl.segs.count, 2);
  ExpectNear(Cp(pl, 1, 1), {1, 1, 0});
  // The quarter: lines through points of the arc, chained.
  const Cur& q = *s.curs.items[1];
  ASSERT_GT(q.segs.count, 2);
  EXPECT_EQ(q.sketchColor, 2);
  for (int j = 0; j < q.segs.count; ++j) {
    ASSERT_EQ(q.segs.items[j]->Count(), 2);
    // Both ends of each line must lie on the unit circle: freezing samples the arc itself, not its
    // control points, whose middle one is at distance 1.41.
    EXPECT_NEAR(Cp(q, j, 0).Len(), 1, 1e-9);
    EXPECT_NEAR(Cp(q, j, 1).Len(), 1, 1e-9);
  }
  ExpectChained(q, *s.pnts);
  ExpectNear(StartOf(q), {1, 0, 0});
  ExpectNear(EndOf(q), {0, 1, 0});
  // The circle: frozen in its slot and closed.
  const Cur& c = *s.curs.items[2];
  EXPECT_EQ(c.sketchColor, 3);
  EXPECT_TRUE(c.closed);
  ASSERT_GT(c.segs.count, 4);
  for (int j = 0; j < c.segs.count; ++j) EXPECT_EQ(c.segs.items[j]->Count(), 2);
  ExpectChained(c, *s.pnts);
}

TEST(CursCut, FreezeCurSegIgnoresTinyIntervalsAndBadIndices) {
  Curs s;
  s.AddArc({1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 2, 4);
  const int dst = s.AddEmptyCur(1, -1, 1);
  s.FreezeCurSeg(dst, 0, 0, 0.1, 0.1 + 5e-6, 1e-4);
  EXPECT_EQ(s.curs.items[dst]->segs.count, 0);
  // The set has two curves and the arc one segment, so neither index 3 nor index 9 exists and the
  // target stays empty.
  s.FreezeCurSeg(dst, 0, 3, 0, 1, 1e-4);
  s.FreezeCurSeg(dst, 9, 0, 0, 1, 1e-4);
  EXPECT_EQ(s.curs.items[dst]->segs.count, 0);
  s.FreezeCurSeg(dst, 0, 0, s.curs.items[0]->segs.items[0]->StartT(), s.curs.items[0]->segs.items[0]->EndT(),
                 1e-8);
  EXPECT_GT(s.curs.items[dst]->segs.count, 4);
}

TEST(CursCut, FreezeBySamplesInPlaceAndIntoAnotherSet) {
  Curs s;
  s.AddLine({0, 0, 0}, {1, 0, 0}, 1, 4);
  s.AddArc({1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 2, 4);
  Curs out;
  DynamicArray<int> frozen;
  s.FreezeCurs(out, frozen, 4);
  ASSERT_EQ(frozen.count, 1);
  // Only the arc is frozen: the line is already straight, so it is neither listed nor copied to
  // the output.
  EXPECT_EQ(frozen[0], 1);
  ASSERT_EQ(out.curs.count, 1);
  const int lines = out.curs.items[0]->segs.count;
  EXPECT_GE(lines, 4);
  EXPECT_EQ(s.curs.items[1]->segs.items[0]->Count(), 3);
  // The in-place form must give as many lines as the copying one, in the same slot and with the
  // same colour.
  s.FreezeCurs(4);
  ASSERT_EQ(s.curs.count, 2);
  EXPECT_EQ(s.curs.items[1]->segs.count, lines);
  EXPECT_TRUE(s.curs.items[1]->IsPolyLine());
  EXPECT_EQ(s.curs.items[1]->sketchColor, 2);
}

TEST(CursCut, TransfCurveMovesEachPointOnce) {
  Curs s;
  s.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}), false, 1, 4);
  s.curs.items[0]->LockCurve();
  CSys<double> cs;
  cs.origin = {10, 0, 0};
  s.TransfCurve(cs, 0);
  ExpectNear(Cp(*s.curs.items[0], 0, 0), {10, 0, 0});
  ExpectNear(Cp(*s.curs.items[0], 2, 0), {11, 1, 0});
  // The last segment ends on the point where the first one starts. Moving points once per segment
  // would shift it twice, to x = 20.
  ExpectNear(Cp(*s.curs.items[0], 3, 1), {10, 0, 0});
  s.TransfCurve(cs, 5);  // no such curve
}

TEST(CursCut, FitCurveToLineRotatesAndScalesOntoTheChord) {
  Curs s;
  s.AddPolyLine(Positions({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), false, 1, 4);
  CSys<double> cs;
  // The chord from (0,0) to (2,0) goes onto one from (0,0) to (0,4): scale 2 and a quarter turn,
  // which takes (1,1) to (2,2) and then to (-2,2).
  s.FitCurveToLine(cs, 0, {0, 0, 0}, {0, 4, 0});
  const Cur& c = *s.curs.items[0];
  ExpectNear(Cp(c, 0, 0), {0, 0, 0});
  ExpectNear(Cp(c, 0, 1), {-2, 2, 0}, 1e-12);
  ExpectNear(Cp(c, 1, 1), {0, 4, 0});

  // A closed chord has no direction: left alone.
  Curs loop;
  loop.AddPolyLine(Positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}), false, 1, 4);
  loop.FitCurveToLine(cs, 0, {5, 5, 0}, {6, 5, 0});
  ExpectNear(Cp(*loop.curs.items[0], 0, 1), {1, 0, 0});
}

}  // namespace
