/*
 * Checks what curve segments share whatever their kind: stored records, points shared between
 * neighbours of a chain, numbering of new points, exports and scratch arrays. Most tests build
 * lines or a PolySeg by hand, put them in a Chain, call one function of Seg and read the
 * references back. Record tests go the other way: they write the fields one by one with Rec,
 * import them against a table of points and look at positions, weights and box. An index of -1
 * stands for a reference without a point throughout. The scratch arrays outlive a single test, so
 * a handle has to be released before the same array is taken again.
 */
#include "geometry/curves/BaseSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include "foundation/math/VectorArray.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/PolySeg_test.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/NewPntCnt.h"

namespace {

using geom_test::PolySeg;
using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Line = LineSegment<double>;
using Chain = Container<BaseSegment<double>>;

// The call may return a different array, so its result has to be stored back in items.
void Add(Chain& c, Seg* s) { c.items = MoveItemToCont(c.items, c.count, c.capacity, s, 4); }

// A line whose ends name points ia and ib (state st) at positions a and b.
Line* LineP(V3 a, V3 b, int ia, int ib, int st = -1) {
  // Both ends get the same state, whatever their indices are. With st left at its default a line
  // can therefore name a real point and still have state -1.
  auto* l = new Line(a, b, ia, ib, -1);
  l->cp[0].state = st;
  l->cp[1].state = st;
  return l;
}

// A closed cubic with 7 references without points (the last 3 repeat the
// first 3 by position).
struct ClosedCubic7 : PolySeg {
  ClosedCubic7() : PolySeg(7, 3) {
    closed = true;
    // Only the position is repeated. Index, state and UV run of references 4 to 6 stay as
    // constructed, so a test can tell whether the function it calls carried them over from
    // references 0 to 2.
    for (int j = 0; j < 3; ++j) refs[4 + j].cp = refs[j].cp;
  }
};

// ----------------------------------------------------------- factory, kinds

TEST(BaseSegmentTest, CreateEmptySegMakesALineForCode0AndNothingForOtherCodes) {
  Seg* s = Seg::CreateEmptySeg(SegType_Line);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsLSEG());
  EXPECT_EQ(s->SegType(), SegType_Line);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(s->PC(i).state, -1);
    EXPECT_EQ(s->PC(i).pnt, -1);
  }
  // A new segment has no id, no box and no bubble yet; -1 and isSet mark that, and the caller owns
  // the object.
  EXPECT_EQ(s->id, -1);
  EXPECT_FALSE(s->box.isSet);
  EXPECT_EQ(s->bubble.axis, -1);
  delete s;
  // The records further down use codes 0, 1 and 2, so 3 and -1 are the nearest values outside that
  // range.
  EXPECT_EQ(Seg::CreateEmptySeg(static_cast<e_SegType>(3)), nullptr);
  EXPECT_EQ(Seg::CreateEmptySeg(static_cast<e_SegType>(-1)), nullptr);
}

TEST(BaseSegmentTest, WithoutControlPointsIsPntAndIsNoPntAreBothTrue) {
  // Both questions concern the whole list of references, and an empty list satisfies both. With
  // the indices -1 and 4 neither holds, so one answer cannot be had by negating the other.
  PolySeg s(0, 1);
  EXPECT_TRUE(s.IsPnt());
  EXPECT_TRUE(s.IsNoPnt());
  PolySeg t(2, 1);
  t.refs[1].pnt = 4;
  EXPECT_FALSE(t.IsPnt());
  EXPECT_FALSE(t.IsNoPnt());
}

TEST(BaseSegmentTest, NeutralBodiesAnswerNotAvailable) {
  Line l(V3(0, 0, 0), V3(1, 0, 0));
  BKnot<double> k;
  // A line has no knots and no weights to work on. The calls still have to return, and each does
  // so with its own neutral value: false, -1, null or 0.0.
  EXPECT_FALSE(l.SetKnot(k));
  EXPECT_EQ(l.DragFootPntWght(V3(), 0.5, PAXIS_PZ), -1);
  EXPECT_EQ(l.CloneRemoveKnot(DynamicArray<int>()), nullptr);
  Vec2<double> v;
  EXPECT_EQ(l.CalcOPntVelocityLeg(v, 0.5, 1, CwAcw_Acw, nullptr), 0.0);
  EXPECT_FALSE(l.CalcOParamValidLeg(0.5, 1, CwAcw_Acw, nullptr));
  EXPECT_FALSE(l.IsBSEG());
  EXPECT_FALSE(l.IsNSEG());
}

// ------------------------------------------------------------------ records

TEST(BaseSegmentTest, SegmentRecordIsTheTypeCodeThenTheKindsRecord) {
  Points<double> pts;
  pts.AddNewPoint(V3(1, 2, 3), 4);
  pts.AddNewPoint(V3(4, 5, 6), 4);
  // The indices are swapped and the cached positions match neither point, so the import can only
  // pass by looking the positions up in pts.
  Line l(V3(9, 9, 9), V3(8, 8, 8), 1, 0, -1);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(Seg::ExportSeg(w, l));
  // Seven integers of 4 bytes: the type code, then for each end the point index and the start and
  // count of its UV run. Nothing is left over for positions, state or id.
  EXPECT_EQ(m.GetSize(), 28u);
  MemBlockR r(m);
  Seg* s = Seg::ImportSeg(r, 0, pts);
  ASSERT_NE(s, nullptr);
  // Positions and box come from the points, not from the writer's cache.
  V3 a, b;
  s->CalcCp(a, 0);
  s->CalcCp(b, 1);
  EXPECT_EQ(a, V3(4, 5, 6));
  EXPECT_EQ(b, V3(1, 2, 3));
  EXPECT_TRUE(s->box.isSet);
  EXPECT_EQ(s->box.min, V3(1, 2, 3));
  EXPECT_EQ(s->box.max, V3(4, 5, 6));
  delete s;
}

TEST(BaseSegmentTest, StoredSegmentsThatCannotBeReadGiveNothing) {
  // With two points the valid indices are 0 and 1, and -1 is accepted as no point; 2 and -2 are
  // the first values outside. The cut record lacks only its last integer, the UV count of the
  // second end.
  Points<double> pts;
  pts.AddNewPoint(V3(), 2);
  pts.AddNewPoint(V3(1, 0, 0), 2);
  struct Case {
    const char* what;
    geom_test::Rec rec;
  } cases[] = {
      {"type code 3", geom_test::Rec().I(3).I(0).I(-1).I(0).I(1).I(-1).I(0)},
      {"no type code", geom_test::Rec()},
      {"record cut after 20 bytes", geom_test::Rec().I(0).I(0).I(-1).I(0).I(1).I(-1)},
      {"point index past the points", geom_test::Rec().I(0).I(0).I(-1).I(0).I(2).I(-1).I(0)},
      {"point index -2", geom_test::Rec().I(0).I(-2).I(-1).I(0).I(1).I(-1).I(0)},
      // Nothing can evaluate a curved segment without control points.
      {"Bezier record of no control points", geom_test::Rec().I(1).I(0).I(0).I(0)},
      {"NURBS record of no control points", geom_test::Rec().I(2).I(0).I(0).I(0)},
      // UV runs must lie inside the UV entries (there are two).
      {"UV run past the entries", geom_test::Rec().I(0).I(0).I(1).I(2).I(1).I(-1).I(0)},
      {"UV run of negative count", geom_test::Rec().I(0).I(0).I(0).I(-1).I(1).I(-1).I(0)},
      {"UV run whose end overflows", geom_test::Rec().I(0).I(0).I(1).I(0x7fffffff).I(1).I(-1).I(0)},
  };
  // With two entries, start 1 and count 2 would end at 3. Start 1 and count 0x7fffffff add up to
  // 2147483648, one more than a 32-bit int can hold, so the end cannot be checked by simply adding
  // the two as ints.
  pts.uv.Add(PntUv<double>{0, Vec2<double>(0, 0)}, 2);
  pts.uv.Add(PntUv<double>{1, Vec2<double>(1, 0)}, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemBlock m;
    c.rec.Fill(m);
    MemBlockR r(m);
    EXPECT_EQ(Seg::ImportSeg(r, 0, pts), nullptr);
  }
}

TEST(BaseSegmentTest, StoredControlPointWithoutASharedPointIsRead) {
  Points<double> pts;
  pts.AddNewPoint(V3(1, 2, 3), 2);
  pts.AddNewPoint(V3(4, 5, 6), 2);
  // One UV entry is enough for the run of start 0 and count 1 at the second reference. The first
  // reference has the empty run, start -1 and count 0.
  pts.uv.Add(PntUv<double>{0, Vec2<double>(0, 0)}, 1);
  struct Case {
    const char* what;
    // After the type code a Bezier or NURBS record holds the number of control points, the
    // references, the degree, the number of knots and the knots. A NURBS reference has its weight
    // between point index and UV run. The knot count is control points plus degree plus one, here
    // 2 + 1 + 1 = 4.
    geom_test::Rec rec;
  } cases[] = {
      {"line", geom_test::Rec().I(0).I(-1).I(-1).I(0).I(1).I(0).I(1)},
      {"Bezier", geom_test::Rec().I(1).I(2).I(-1).I(-1).I(0).I(1).I(0).I(1).I(1).I(4).D(0).D(0).D(1).D(1)},
      {"NURBS", geom_test::Rec().I(2).I(2).I(-1).D(2).I(-1).I(0).I(1).D(0.5).I(0).I(1).I(1).I(4).D(0).D(0).D(1).D(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemBlock m;
    c.rec.Fill(m);
    MemBlockR r(m);
    std::unique_ptr<Seg> s(Seg::ImportSeg(r, 0, pts));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Pnt(0), -1);
    EXPECT_EQ(s->Pnt(1), 1);
    V3 p;
    s->CalcCp(p, 1);
    EXPECT_EQ(p, V3(4, 5, 6));
    // The reference without a point holds a finite position, and the box
    // holds both control points.
    s->CalcCp(p, 0);
    EXPECT_EQ(p, V3(0, 0, 0));
    EXPECT_TRUE(s->box.isSet);
    EXPECT_EQ(s->box.min, V3(0, 0, 0));
    EXPECT_EQ(s->box.max, V3(4, 5, 6));
    // Evaluating in the middle uses both control points, so a position left undefined at the first
    // one would show up here.
    s->CalcPnt(p, s->MidT());
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // It writes back the record it was read from.
    MemBlock back;
    MemBlockW w(back);
    ASSERT_TRUE(Seg::ExportSeg(w, *s));
    // Comparing all bytes also covers the index -1, the UV runs and the weights 2 and 0.5, which
    // must come back unchanged.
    EXPECT_EQ(geom_test::Bytes(back), c.rec.bytes);
  }
}

TEST(BaseSegmentTest, StoredWeightThatWouldLoseThePositionReadsAsOne) {
  // w P overflowing, or a subnormal w, left the control point infinite or
  // somewhere else; such a weight reads as 1, and the position stays.
  Points<double> pts;
  // Times 1e308 the coordinate 4 passes the largest double, about 1.8e308. The weight 1e-310 is
  // below the smallest normal double, about 2.2e-308, and has fewer digits, so multiplying by it
  // and dividing again does not reliably give the position back.
  pts.AddNewPoint(V3(4, -5, 6), 2);
  pts.AddNewPoint(V3(1, 2, 3), 2);
  MemBlock m;
  geom_test::Rec()
      .I(2).I(3).I(0).D(1e308).I(-1).I(0).I(1).D(1e-310).I(-1).I(0).I(0).D(2).I(-1).I(0)
      .I(2).I(6).D(0).D(0).D(0).D(1).D(1).D(1)
      .Fill(m);
  MemBlockR r(m);
  std::unique_ptr<Seg> s(Seg::ImportSeg(r, 0, pts));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Weight(0), 1);
  EXPECT_EQ(s->Weight(1), 1);
  EXPECT_EQ(s->Weight(2), 2);
  // Exact equality is fair for the weight 2 as well: doubling and halving lose no digits, so 4
  // becomes 8 and then 4 again.
  for (int i = 0; i < 3; ++i) {
    V3 p;
    s->CalcCp(p, i);
    EXPECT_EQ(p, PointPosition(pts, s->Pnt(i))) << i;
  }
  EXPECT_EQ(s->box.min, V3(1, -5, 3));
  EXPECT_EQ(s->box.max, V3(4, 2, 6));
}

TEST(BaseSegmentTest, StoredSegmentBoxLeavesOutPointsThatAreNotFinite) {
  // One NaN point used to seed the box and hide every finite point from it.
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  Points<double> pts;
  // A point is left out as a whole, even if just one coordinate is not finite. Points 0 and 3 both
  // have z = 0, yet the expected boxes of the curved cases start at z = 3.
  pts.AddNewPoint(V3(nan, 0, 0), 4);
  pts.AddNewPoint(V3(1, 2, 3), 4);
  pts.AddNewPoint(V3(4, -5, 6), 4);
  pts.AddNewPoint(V3(0, inf, 0), 4);
  struct Case {
    const char* what;
    geom_test::Rec rec;
    V3 lo, hi;
  } cases[] = {
      {"line", geom_test::Rec().I(0).I(0).I(-1).I(0).I(1).I(-1).I(0), V3(1, 2, 3), V3(1, 2, 3)},
      {"Bezier",
       geom_test::Rec().I(1).I(4).I(0).I(-1).I(0).I(1).I(-1).I(0).I(3).I(-1).I(0).I(2).I(-1).I(0)
           .I(3).I(8).D(0).D(0).D(0).D(0).D(1).D(1).D(1).D(1),
       V3(1, -5, 3), V3(4, 2, 6)},
      {"NURBS",
       geom_test::Rec().I(2).I(3).I(0).D(1).I(-1).I(0).I(1).D(1).I(-1).I(0).I(2).D(1).I(-1).I(0)
           .I(2).I(6).D(0).D(0).D(0).D(1).D(1).D(1),
       V3(1, -5, 3), V3(4, 2, 6)},
      // Two control points take a shorter way to their box.
      {"NURBS line from a point that is not a number",
       geom_test::Rec().I(2).I(2).I(0).D(1).I(-1).I(0).I(1).D(1).I(-1).I(0).I(1).I(4).D(0).D(0).D(1).D(1),
       V3(1, 2, 3), V3(1, 2, 3)},
      {"NURBS line to an infinite point",
       geom_test::Rec().I(2).I(2).I(2).D(1).I(-1).I(0).I(3).D(1).I(-1).I(0).I(1).I(4).D(0).D(0).D(1).D(1),
       V3(4, -5, 6), V3(4, -5, 6)},
      {"NURBS line, both ends finite",
       geom_test::Rec().I(2).I(2).I(2).D(1).I(-1).I(0).I(1).D(1).I(-1).I(0).I(1).I(4).D(0).D(0).D(1).D(1),
       V3(1, -5, 3), V3(4, 2, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemBlock m;
    c.rec.Fill(m);
    MemBlockR r(m);
    std::unique_ptr<Seg> s(Seg::ImportSeg(r, 0, pts));
    ASSERT_NE(s, nullptr);
    const V3 lo = c.lo;
    const V3 hi = c.hi;
    // One finite control point is enough for a box; it then has no extent, with min equal to max.
    EXPECT_TRUE(s->box.isSet);
    EXPECT_EQ(s->box.min, lo);
    EXPECT_EQ(s->box.max, hi);
    // Rebuilt from the cached positions, the box is the same.
    s->RefreshBox();
    EXPECT_EQ(s->box.min, lo);
    EXPECT_EQ(s->box.max, hi);
  }
}

// ------------------------------------------------------------------ locking

TEST(BaseSegmentTest, LockLetsTheEarlierSegmentWinWhenItHasAPoint) {
  struct Case {
    const char* what;
    // The last reference belongs to the earlier segment a, the first one to the later segment b.
    // When both have a point, a's index and state are written to b; when only one has a point, the
    // other takes it over, in either direction.
    int lastPnt, lastState, firstPnt, firstState;
    bool changed;
    int wantPnt, wantState;  // both ends afterwards (when changed)
  } cases[] = {
      {"neither end has a point", -1, -1, -1, -1, false, -1, -1},
      {"only the later end has one", -1, -1, 7, 0, true, 7, 0},
      {"the same point", 5, 0, 5, 0, false, 5, 0},
      {"other state", 5, 0, 5, 3, true, 5, 0},
      {"other point", 5, 0, 6, 0, true, 5, 0},
      {"only the earlier end has one", 5, 3, -1, -1, true, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Line a(V3(0, 0, 0), V3(1, 0, 0), -1, c.lastPnt, -1);
    Line b(V3(1, 0, 0), V3(2, 0, 0), c.firstPnt, -1, -1);
    a.cp[1].state = c.lastState;
    b.cp[0].state = c.firstState;
    EXPECT_EQ(Seg::Lock(a, b), c.changed);
    // Without a change both ends keep what they had, which includes the case where neither has a
    // point.
    if (!c.changed) {
      EXPECT_EQ(a.Pnt(1), c.lastPnt);
      EXPECT_EQ(b.Pnt(0), c.firstPnt);
      continue;
    }
    EXPECT_EQ(a.Pnt(1), c.wantPnt);
    EXPECT_EQ(b.Pnt(0), c.wantPnt);
    EXPECT_EQ(a.PC(1).state, c.wantState);
    EXPECT_EQ(b.PC(0).state, c.wantState);
    // After a change the pair has to count as locked, so that Lock and IsLock agree on what a
    // shared joint is.
    EXPECT_TRUE(Seg::IsLock(a, b));
  }
}

TEST(BaseSegmentTest, LockOfAnOpenSegmentWithItselfJoinsItsEnds) {
  Line l(V3(0, 0, 0), V3(1, 0, 0), 3, -1, -1);
  // The segment is both the earlier and the later one, so its end is compared with its own start.
  // The end has no point and takes 3 from the start; the second call finds nothing to do.
  EXPECT_TRUE(Seg::Lock(l, l));
  EXPECT_EQ(l.Pnt(1), 3);
  EXPECT_EQ(l.cp[1].cp, V3(0, 0, 0));  // the reference's position comes along
  EXPECT_FALSE(Seg::Lock(l, l));

  Line m(V3(0, 0, 0), V3(1, 0, 0), 3, 4, -1);
  // Here both ends have a point, and the end counts as the earlier side: its 4 replaces the 3 at
  // the start.
  EXPECT_TRUE(Seg::Lock(m, m));
  EXPECT_EQ(m.Pnt(0), 4);
}

TEST(BaseSegmentTest, LockingAChainOfOneClosedSegmentRepeatsItsFirstReferences) {
  Chain chain;
  PolySeg* s = new PolySeg(7, 3);
  s->closed = true;
  for (int i = 0; i < 7; ++i) s->refs[i].AllocCpPnt(V3(i, i, 0), 10 + i);
  Add(chain, s);
  // References 4 to 6 held points 14 to 16 at other positions and now repeat 10 to 12. The result
  // is 1 although three references changed, because joints are counted.
  EXPECT_EQ(Seg::Lock(chain, true), 1);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(s->Pnt(4 + j), 10 + j);
    EXPECT_EQ(s->refs[4 + j].cp, V3(j, j, 0));
  }
  EXPECT_EQ(s->Pnt(3), 13);
}

TEST(BaseSegmentTest, LockingAChainCountsTheJointsThatChanged) {
  Chain chain;
  Add(chain, LineP(V3(0, 0, 0), V3(1, 0, 0), 0, 1));
  Add(chain, LineP(V3(1, 0, 0), V3(1, 1, 0), 1, 2));
  Add(chain, LineP(V3(1, 1, 0), V3(0, 0, 0), -1, -1));
  // (0, 1) already shares point 1; (1, 2) passes point 2 on.
  EXPECT_EQ(Seg::Lock(chain, false), 1);
  EXPECT_EQ(chain.items[2]->Pnt(0), 2);
  EXPECT_EQ(chain.items[2]->Pnt(1), -1);
  EXPECT_FALSE(Seg::IsClosedLocked(chain));
  // (2, 0): the last end has no point and takes the first one's.
  EXPECT_EQ(Seg::Lock(chain, true), 1);
  EXPECT_EQ(chain.items[2]->Pnt(1), 0);
  EXPECT_TRUE(Seg::IsClosedLocked(chain));
  // The result counts changes and not joints, so a second pass over a locked chain gives 0.
  EXPECT_EQ(Seg::Lock(chain, true), 0);
}

TEST(BaseSegmentTest, ClosedLockedByPointsOrByPositions) {
  Chain one;
  Add(one, LineP(V3(0, 0, 0), V3(0, 0, 0), 2, 2));
  EXPECT_TRUE(Seg::IsClosedLocked(one));
  // The positions still coincide but the indices are now 2 and 3. Without a tolerance the indices
  // decide; with one, the distance does.
  one.items[0]->PM(1).pnt = 3;
  EXPECT_FALSE(Seg::IsClosedLocked(one));
  EXPECT_TRUE(Seg::IsClosedLocked(one, 1e-10));

  Chain two;
  Add(two, LineP(V3(0, 0, 0), V3(1, 0, 0), 0, 1));
  // The gap of 1e-9 lies between the two tolerances tried below, and the indices 2 and 0 differ,
  // so the first test fails as well.
  Add(two, LineP(V3(1, 0, 0), V3(0, 0, 1e-9), 1, 2));
  EXPECT_FALSE(Seg::IsClosedLocked(two));
  EXPECT_FALSE(Seg::IsClosedLocked(two, 1e-10));
  EXPECT_TRUE(Seg::IsClosedLocked(two, 1e-8));
  // A chain without segments has no ends to compare and counts as not closed.
  EXPECT_FALSE(Seg::IsClosedLocked(Chain()));
}

// ------------------------------------------------------------- connectivity

TEST(BaseSegmentTest, ConnectivityTestsThePairLastFirstOnlyWhenNotOpen) {
  Chain chain;
  Add(chain, LineP(V3(0, 0, 0), V3(1, 0, 0), 0, 1, 0));
  Add(chain, LineP(V3(1, 0, 0), V3(2, 0, 0), 1, 2, 0));
  // The second argument means open. With true only neighbours in the array are compared; with
  // false the end of the last line, (2, 0, 0), must also meet the start of the first, (0, 0, 0).
  EXPECT_TRUE(Seg::IsConnectedCp(chain, true));
  EXPECT_FALSE(Seg::IsConnectedCp(chain, false));
  EXPECT_TRUE(Seg::IsConnectedPnt(chain, true));
  EXPECT_FALSE(Seg::IsConnectedPnt(chain, false));
  // Index and position are changed together, since a joint joined by points needs both to be
  // equal.
  chain.items[1]->PM(1).pnt = 0;
  chain.items[1]->PM(1).ChangeCp(V3(0, 0, 0));
  EXPECT_TRUE(Seg::IsConnectedCp(chain, false));
  EXPECT_TRUE(Seg::IsConnectedPnt(chain, false));
  Chain single;
  Add(single, LineP(V3(0, 0, 0), V3(1, 0, 0), -1, -1));
  // A chain of one passes even with false, although its ends are apart and have no points.
  EXPECT_TRUE(Seg::IsConnectedPnt(single, false));
}

TEST(BaseSegmentTest, ConnectedPointsNeedEveryFieldOfTheJointEqual) {
  struct Case {
    const char* what;
    // Each entry changes one field of the later line's first reference and leaves the others
    // equal.
    void (*spoil)(PRef<double>& first);
  } cases[] = {
      {"state", [](PRef<double>& r) { r.state = 3; }},
      {"index", [](PRef<double>& r) { r.pnt = 8; }},
      {"UV interval", [](PRef<double>& r) { r.uv = Interval(2, 1); }},
      {"position", [](PRef<double>& r) { r.ChangeCp(V3(1, 1e-9, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chain chain;
    Add(chain, LineP(V3(0, 0, 0), V3(1, 0, 0), 0, 1, 0));
    Add(chain, LineP(V3(1, 0, 0), V3(2, 0, 0), 1, 2, 0));
    // The joint has to pass before it is spoiled, so that the failure afterwards is due to the one
    // changed field.
    ASSERT_TRUE(Seg::IsConnectedPnt(chain, true));
    c.spoil(chain.items[1]->PM(0));
    EXPECT_FALSE(Seg::IsConnectedPnt(chain, true));
  }
  // All fields of this joint agree, but the common index is -1. Two references without a point
  // share none, so only the comparison by position succeeds.
  Chain none;
  Add(none, LineP(V3(0, 0, 0), V3(1, 0, 0), -1, -1));
  Add(none, LineP(V3(1, 0, 0), V3(2, 0, 0), -1, -1));
  EXPECT_FALSE(Seg::IsConnectedPnt(none, true));
  EXPECT_TRUE(Seg::IsConnectedCp(none, true));
}

TEST(BaseSegmentTest, NewSharedEndsThatDriftedApartMeetInTheMiddle) {
  Chain chain;
  // Both ends at the joint name point 5 with state 3, the state RefreshNoPnt gives to new numbers,
  // but lie 2 apart. The middle of (1, 0, 0) and (1, 2, 0) is (1, 1, 0).
  Add(chain, LineP(V3(0, 0, 0), V3(1, 0, 0), 0, 5, 3));
  Add(chain, LineP(V3(1, 2, 0), V3(0, 0, 4), 5, 6, 3));
  Seg::ChangeCpNewPntConnected(chain);
  V3 a, b;
  chain.items[0]->CalcCp(a, 1);
  chain.items[1]->CalcCp(b, 0);
  EXPECT_EQ(a, V3(1, 1, 0));
  EXPECT_EQ(b, V3(1, 1, 0));
  // (1, 0) is always tested: the ends share no point there, so nothing moves.
  chain.items[0]->CalcCp(a, 0);
  EXPECT_EQ(a, V3(0, 0, 0));
}

// ---------------------------------------------------------------- new points

TEST(BaseSegmentTest, NewPointNumbersOfAClosedCubicSkipItsRepeats) {
  ClosedCubic7 s;
  // A UV run on a reference that has a repeat: number 21 and this run must both turn up at
  // reference 5.
  s.refs[1].uv = Interval(4, 2);
  NewPntCnt counter;
  counter.count = 20;
  s.RefreshNoPnt(counter);
  // Seven references less three repeats take four numbers, 20 to 23, and the counter is left on
  // the next free one.
  EXPECT_EQ(counter.count, 24);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(s.Pnt(j), 20 + j);
    EXPECT_EQ(s.refs[j].state, 3);
  }
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(s.Pnt(4 + j), 20 + j);
    EXPECT_EQ(s.refs[4 + j].state, 3);
    EXPECT_EQ(s.refs[4 + j].uv, s.refs[j].uv);
  }
  // Positions of the repeats are their own.
  s.refs[4].cp = V3(9, 9, 9);
  // All references have numbers by now, so the second call takes none from the counter. It must
  // not overwrite the position of a repeat either.
  s.RefreshNoPnt(counter);
  EXPECT_EQ(s.refs[4].cp, V3(9, 9, 9));
  EXPECT_EQ(counter.count, 24);
}

TEST(BaseSegmentTest, ANegativeNewPointNumberLeavesTheStateAlone) {
  Line l(V3(0, 0, 0), V3(1, 0, 0));
  NewPntCnt counter;
  // The counter gives out its value and then goes up by one: -2 to the start, -1 to the end, which
  // leaves 0.
  counter.count = -2;
  l.RefreshNoPnt(counter);
  EXPECT_EQ(l.Pnt(0), -2);
  EXPECT_EQ(l.PC(0).state, -1);
  EXPECT_EQ(l.Pnt(1), -1);  // the counter's next number, -1, is "no point" again
  EXPECT_EQ(counter.count, 0);
}

TEST(BaseSegmentTest, AChainGetsOnePointPerSharedEnd) {
  for (bool closedChain : {false, true}) {
    SCOPED_TRACE(closedChain ? "closed chain" : "open chain");
    VectorArray<V3, double> corners;
    // The fourth corner repeats the first, so the three lines form a triangle that is closed by
    // position, whether or not it is to share a point there.
    for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 0, 0)}) corners.Add(p, 4);
    Chain chain;
    Line::PolyLine(chain, corners, false);

    NewPntCnt counter;
    Seg::RefreshNoPntCur(counter, chain, closedChain);
    // Three lines have six ends. Two inner joints shared leave four points, and sharing the
    // closing joint as well leaves three.
    EXPECT_EQ(counter.count, closedChain ? 3 : 4);
    EXPECT_TRUE(Seg::IsConnectedPnt(chain, !closedChain));

    Chain copy(chain);
    // The numbers from the first half are cleared because only references without a point get a
    // new one.
    copy.items[0]->ClearPnt();
    copy.items[1]->ClearPnt();
    copy.items[2]->ClearPnt();
    Points<double> pts;
    // With a table of points in place of a counter, the new points are added to the table, so its
    // size shows how many were made.
    Seg::RefreshNoPntCur(pts, copy, closedChain);
    EXPECT_EQ(pts.pnt.count, closedChain ? 3 : 4);
    EXPECT_TRUE(Seg::IsConnectedCp(copy, !closedChain));
    // In the open chain the two coinciding ends must keep separate points.
    EXPECT_EQ(copy.items[2]->Pnt(1) == copy.items[0]->Pnt(0), closedChain);
  }
}

TEST(BaseSegmentTest, AChainOfOneOpenSegmentIsClosedOnItselfWhenAsked) {
  Chain chain;
  Add(chain, new Line(V3(0, 0, 0), V3(0, 0, 0)));
  NewPntCnt counter;
  Seg::RefreshNoPntCur(counter, chain, true);
  // Both ends were numbered, 0 and 1, before they were joined. Number 0 stays used up although no
  // reference holds it afterwards.
  EXPECT_EQ(counter.count, 2);
  // Locked after numbering: the start takes the end's point.
  EXPECT_EQ(chain.items[0]->Pnt(0), 1);
  EXPECT_EQ(chain.items[0]->Pnt(1), 1);
}

TEST(BaseSegmentTest, OverlapRepeatsAndOldPoints) {
  ClosedCubic7 s;
  for (int j = 0; j < 3; ++j) {
    s.refs[j].AllocCpPnt(V3(j, 1, 0), j);
    s.refs[j].uv = Interval(j, 1);
  }
  // Index, UV run and position are all copied to the repeats here, whereas RefreshNoPnt leaves
  // their positions alone.
  s.RefreshOverlapP();
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(s.Pnt(4 + j), j);
    EXPECT_EQ(s.refs[4 + j].uv, Interval(j, 1));
    EXPECT_EQ(s.refs[4 + j].cp, V3(j, 1, 0));
  }
  EXPECT_EQ(s.DirtyOldPnt(), &s);
  // Reference 3 never got a point and keeps state -1; the other six have one and become 0.
  // DirtyOldPnt returns the segment itself.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(s.refs[i].state, s.Pnt(i) >= 0 ? 0 : -1);
}

// ------------------------------------------------------------------ exports

TEST(BaseSegmentTest, ExportsOfPointsWeightsAndIds) {
  Line l(V3(1, 2, 3), V3(4, 5, 6), 7, 8, 2);
  // The state is set to 3 so that the -1 expected in the exported entry shows that state is not
  // carried over.
  l.cp[0].state = 3;
  DynamicArray<int> idx;
  l.ExportPnt(idx);
  ASSERT_EQ(idx.count, 2);
  EXPECT_EQ(idx[0], 7);
  EXPECT_EQ(idx[1], 8);
  ObjectArray<PntPw<double>> pw;
  l.ExportPw(pw);
  ASSERT_EQ(pw.count, 2);
  // A line has no weights of its own, so the fourth component is 1.
  EXPECT_EQ(pw[1].pw, Vec4<double>(4, 5, 6, 1));
  EXPECT_EQ(pw[0].pnt, 7);
  EXPECT_EQ(pw[0].state, -1);
  EXPECT_EQ(pw[0].uv, Interval(-1, 0));

  Chain chain;
  Add(chain, new Line(V3(), V3(), 5));
  // An empty slot is exported as -1, which keeps the place of each id equal to the place of its
  // segment.
  Add(chain, nullptr);
  Add(chain, new Line(V3(), V3(), 9));
  Seg::ExportId(idx, chain);
  // The array still held two point indices from ExportPnt; a count of 3 shows that it is emptied
  // first.
  ASSERT_EQ(idx.count, 3);
  EXPECT_EQ(idx[0], 5);
  EXPECT_EQ(idx[1], -1);
  EXPECT_EQ(idx[2], 9);
  // Three segments have two joints in a row, and a third from the last back to the first when the
  // chain is closed.
  EXPECT_EQ(Seg::LoopCount(chain, false), 2);
  EXPECT_EQ(Seg::LoopCount(chain, true), 3);
}

TEST(BaseSegmentTest, ChainControlPointsShareEveryJointOnce) {
  Chain two;
  Add(two, new Line(V3(0, 0, 0), V3(1, 0, 0)));
  Add(two, new Line(V3(1, 0, 0), V3(2, 0, 0)));
  for (bool skip : {false, true}) {
    VectorArray<V3, double> out;
    // The entry put in beforehand must survive, since the control points are appended. The two
    // lines then add (0, 0, 0), (1, 0, 0) and (2, 0, 0), and skip drops the last of these.
    out.Add(V3(-1, 0, 0), 1);
    Seg::ExportChainCp(out, two, skip);
    ASSERT_EQ(out.count, skip ? 3 : 4);
    EXPECT_EQ(out[1], V3(0, 0, 0));
    EXPECT_EQ(out[2], V3(1, 0, 0));
  }
  Chain one;
  Add(one, new Line(V3(0, 0, 0), V3(1, 0, 0)));
  VectorArray<V3, double> out;
  Seg::ExportChainCp(out, one, true);
  ASSERT_EQ(out.count, 2);  // a lone segment keeps its end
  EXPECT_EQ(out[1], V3(1, 0, 0));

  ClosedCubic7 s;
  VectorArray<V3, double> loop;
  EXPECT_EQ(s.ExportChainCp(loop, false), 0);
  ASSERT_EQ(loop.count, 5);  // 4 distinct points and the start again
  EXPECT_EQ(loop[3], V3(3, 0, 0));
  EXPECT_EQ(loop[4], V3(0, 0, 0));
}

TEST(BaseSegmentTest, CopySegTakesTheBoxOnlyWhenTheSourceHasOne) {
  Line src(V3(0, 0, 0), V3(1, 1, 1));
  src.id = 4;
  Line dst(V3(5, 5, 5), V3(6, 6, 6));
  // A value the source does not have, so that it shows whether the bubble was replaced.
  dst.bubble.axis = 6;
  dst.CopySeg(src);
  EXPECT_EQ(dst.id, 4);
  EXPECT_EQ(dst.box.max, V3(1, 1, 1));
  EXPECT_EQ(dst.bubble.axis, -1);
  // Without a box in the source the copy leaves the bubble alone as well, and the 6 set again
  // below survives.
  src.box.isSet = false;
  dst.bubble.axis = 6;
  dst.CopySeg(src);
  EXPECT_EQ(dst.box.max, V3(1, 1, 1));
  EXPECT_EQ(dst.bubble.axis, 6);
}

// ---------------------------------------------------------- scratch arrays

TEST(BaseSegmentTest, ScratchArraysAreEmptiedAndKeepTheirRoom) {
  {
    // The braces matter: each handle is released at the end of its block, and taking the same
    // array while a handle is alive stops the program in a debug build.
    auto b = Seg::PosBuffM_ReAllocMemReset(40);
    EXPECT_EQ(b->count, 0);
    EXPECT_GE(b->capacity, 40);
    // This entry is left behind for the next two blocks: PosBuffM hands the array over as it is,
    // PosBuffM_Reset empties it but keeps the room for 40.
    b->Add(V3(1, 2, 3), 1);
  }
  {
    auto b = Seg::PosBuffM();
    EXPECT_EQ(b->count, 1);
  }
  {
    auto b = Seg::PosBuffM_Reset();
    EXPECT_EQ(b->count, 0);
    EXPECT_GE(b->capacity, 40);
  }
  {
    auto k = Seg::KnotTBuffM_Reset();
    auto i = Seg::InsertTBuffM_Reset();  // another array: no conflict
    k->Add(1.0, 1);
    EXPECT_NE(&*k, &*i);
  }
  // Each thread has its own.
  const DynamicArray<double>* mine = &*Seg::KnotTBuffM();
  const DynamicArray<double>* theirs = nullptr;
  // The join comes before the comparison, so the address has been written by then. The array of
  // this thread exists all along, so the two addresses cannot coincide by reuse.
  std::thread([&] { theirs = &*Seg::KnotTBuffM(); }).join();
  EXPECT_NE(mine, theirs);
  // The float segments have an array of their own. The pointer types differ, hence the casts to
  // void.
  EXPECT_NE(static_cast<const void*>(&*BaseSegment<float>::KnotTBuffM()), static_cast<const void*>(mine));
}

#ifndef NDEBUG
TEST(BaseSegmentDeathTest, TakingAScratchArrayAgainWhileItIsInUseStops) {
  // In this style the test program is started afresh for the child process instead of going on
  // from a fork. The handles inside have names so that both are alive at once; an unnamed one
  // would be released at its semicolon.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        auto outer = Seg::KnotTBuffM_Reset();
        auto inner = Seg::KnotTBuffM_Reset();
      },
      "still in use");
}
#endif

}  // namespace
