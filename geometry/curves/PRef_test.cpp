/*
 * Exercises the three kinds of control-point reference through their setters, copies, equality
 * tests and welding. Most cases build a reference at a known position, apply one operation and
 * compare position, point index, state and UV interval with values worked out by hand. Coordinates
 * and weights are mostly small integers or halves, so products and quotients are exact and plain
 * equality can be used. The PRefWeldNew cases also follow the new-point counter, which grows only
 * when a weld opens a new group.
 */
#include "geometry/curves/PRef.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/containers/ArraySearch.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/text/DynamicString.h"
#include "geometry/offsets/NewPntCnt.h"

namespace {

using V3 = Vec3<double>;
using V4 = Vec4<double>;

// AllocCp resets the weight to 1, so the weight has to be set after it; ChangeWeight then rescales
// the stored coordinates and p stays the Cartesian position.
PntPw<double> Weighted(V3 p, double w) {
  PntPw<double> r;
  r.AllocCp(p);
  r.ChangeWeight(w);
  return r;
}

TEST(PRef, FreshReferenceHasNoPoint) {
  const PntP<double> p;
  EXPECT_EQ(p.state, -1);
  EXPECT_EQ(p.pnt, -1);
  EXPECT_EQ(p.uv, Interval(-1, 0));
  EXPECT_EQ(p.Weight(), 1);  // the base weight
  ObjectArray<PntPw<double>> a;
  a.Alloc(3);
  for (const auto& r : a) EXPECT_EQ(r.pnt, -1);
}

TEST(PRef, WeightChangeKeepsThePosition) {
  PntPw<double> r;
  r.AllocCp(V3(1, 2, 3));
  r.ChangeWeight(2);
  EXPECT_EQ(r.pw, V4(2, 4, 6, 2));
  EXPECT_EQ(r.CalcCp(), V3(1, 2, 3));
  EXPECT_EQ(r.Weight(), 2);

  // A weight below 1 shows that both setters scale by it: ChangeCp stores (2, 4, 6) * 0.5 = (1, 2,
  // 3), and MoveCp by 2 adds only 2 * 0.5 = 1 to each stored coordinate.
  PntPw<double> h = Weighted(V3(0, 0, 0), 0.5);
  h.ChangeCp(V3(2, 4, 6));
  EXPECT_EQ(h.pw, V4(1, 2, 3, 0.5));
  h.MoveCp(V3(2, 2, 2));
  EXPECT_EQ(h.pw, V4(2, 3, 4, 0.5));
  EXPECT_EQ(h.CalcCp(), V3(4, 6, 8));
  h.ChangeCpPnt(V3(1, 1, 1), 9);
  EXPECT_EQ(h.pnt, 9);
  EXPECT_EQ(h.pw, V4(0.5, 0.5, 0.5, 0.5));

  PntP<double> p;
  p.AllocCp(V3(1, 1, 1));
  p.ChangeWeight(5);  // no weight to change
  EXPECT_EQ(p.CalcPw4(), V4(1, 1, 1, 1));
}

TEST(PRef, OldOperationsMarkOnlyReferencesWithAPoint) {
  struct Case {
    int pnt;
    int op;  // 0 ChangeCpOldModif, 1 MoveCpOldModif, 2 ChangeCpOldMerged, 3 ChangeCpLegacy
    int wantState;
  };
  // Each marking operation runs once without a point, where the state must stay -1, and once with
  // point 4. The legacy setter must leave the old-point state 0 as it was.
  const Case cases[] = {{-1, 0, -1}, {4, 0, 2}, {-1, 1, -1}, {4, 1, 2}, {-1, 2, -1}, {4, 2, 1}, {4, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "point " << c.pnt << " op " << c.op);
    PntP<double> p;
    PntPw<double> w = Weighted(V3(1, 1, 1), 2);
    // Calls go through the base pointer, so both kinds are tested by the same virtual operations.
    for (PRef<double>* r : {static_cast<PRef<double>*>(&p), static_cast<PRef<double>*>(&w)}) {
      r->pnt = c.pnt;
      r->state = 0;
      if (c.pnt < 0) r->state = -1;
      switch (c.op) {
        case 0: r->ChangeCpOldModif(V3(3, 3, 3)); break;
        // The step is taken from the current position, so both references end at (2, 2, 2)
        // wherever they started.
        case 1: r->MoveCpOldModif(V3(2, 2, 2) - r->CalcCp()); break;
        case 2: r->ChangeCpOldMerged(V3(3, 3, 3)); break;
        default: r->ChangeCpLegacy(V3(3, 3, 3)); break;
      }
      EXPECT_EQ(r->state, c.pnt < 0 ? -1 : c.wantState);
      EXPECT_EQ(r->CalcCp(), c.op == 1 ? V3(2, 2, 2) : V3(3, 3, 3));
    }
  }
}

TEST(PRef, CopyAndChangeP) {
  PntPw<double> src = Weighted(V3(2, 4, 6), 2);
  src.AllocPntUv(7, Interval(3, 2));
  // The state is set after AllocPntUv, which resets it to -1.
  src.state = 2;
  EXPECT_EQ(src.pw, V4(4, 8, 12, 2));  // AllocPntUv keeps the position

  PntP<double> p;
  p.Copy(src);
  EXPECT_EQ(p.CalcCp(), V3(2, 4, 6));  // the Cartesian position
  EXPECT_EQ(p.pnt, 7);
  EXPECT_EQ(p.state, 2);
  EXPECT_EQ(p.uv, Interval(3, 2));

  PntPw<double> w;
  w.Copy(p);
  EXPECT_EQ(w.pw, V4(2, 4, 6, 1));  // weight 1 from a plain point

  PntPw<double> q;
  // An interval unlike the source's (3, 2) makes an unwanted copy visible.
  q.uv = Interval(10, 1);
  q.ChangeP(src);
  EXPECT_EQ(q.uv, Interval(10, 1));  // ChangeP keeps the receiver's interval
  EXPECT_EQ(q.pnt, 7);
  EXPECT_EQ(q.state, 2);
  EXPECT_EQ(q.pw, src.pw);
}

TEST(PRef, EqualityNeedsAPoint) {
  PntP<double> a;
  PntP<double> b;
  a.AllocCp(V3(1, 2, 3));
  b.AllocCp(V3(1, 2, 3));
  EXPECT_FALSE(a.IsEqual(b));  // two references without a point are never equal
  a.pnt = b.pnt = 5;
  EXPECT_TRUE(a.IsEqual(b));
  b.uv = Interval(0, 1);
  EXPECT_FALSE(a.IsEqual(b));
  b.uv = a.uv;
  b.state = 3;
  EXPECT_FALSE(a.IsEqual(b));
  b.state = a.state;
  // State, index and interval agree again here, so only the NaN coordinate can make the comparison
  // fail.
  b.cp.z = std::nan("");
  a.cp.z = std::nan("");
  EXPECT_FALSE(a.IsEqual(b));

  PntPw<double> c = Weighted(V3(1, 2, 3), 2);
  PntPw<double> d = Weighted(V3(1, 2, 3), 2);
  c.pnt = d.pnt = 1;
  EXPECT_TRUE(c.IsEqual(d));
  // The stored coordinates become (3, 6, 9, 3) against (2, 4, 6, 2), yet both divide to (1, 2, 3).
  // IsEqual compares the former, IsEqualCp the latter.
  d.ChangeWeight(3);
  EXPECT_FALSE(c.IsEqual(d));
  EXPECT_TRUE(c.IsEqualCp(d));  // the same position, another weight

  ObjectArray<PntPw<double>> x;
  ObjectArray<PntPw<double>> y;
  *x.AddEmptyM(2) = c;
  *y.AddEmptyM(2) = c;
  EXPECT_TRUE(IsEqualArray(x, y));
  // Position and weight still agree; the index alone must make the arrays differ.
  y[0].pnt = 2;
  EXPECT_FALSE(IsEqualArray(x, y));
}

TEST(PRef, IsEqualCpComparesEachAxisAlone) {
  PntP<double> a;
  PntP<double> b;
  a.AllocCp(V3(0, 0, 0));
  b.AllocCp(V3(0.9, -0.9, 0.9));
  EXPECT_TRUE(a.IsEqualCp(b, 1.0));  // 1.56 apart, but within 1 on each axis
  // The comparison is strict: a difference of 0.9 is not less than a tolerance of 0.9.
  EXPECT_FALSE(a.IsEqualCp(b, 0.9));
  EXPECT_FALSE(a.IsEqualCp(b));
  b.AllocCp(V3(0, 0, 0));
  EXPECT_TRUE(a.IsEqualCp(b));
}

TEST(PRef, TwoDimensionalReferenceIgnoresThreeDimensionalEdits) {
  PntP2<double> r;
  r.p2 = Vec2<double>(1, 2);
  r.pnt = 3;
  r.AllocCp(V3(5, 5, 5));
  r.AllocCpPnt(V3(5, 5, 5), 8);
  r.ChangeCp(V3(5, 5, 5));
  r.MoveCp(V3(5, 5, 5));
  r.ChangeWeight(4);
  r.ChangeCpOldModif(V3(5, 5, 5));
  r.MoveCpOldModif(V3(5, 5, 5));
  r.ChangeCpOldMerged(V3(5, 5, 5));
  EXPECT_EQ(r.p2, Vec2<double>(1, 2));
  EXPECT_EQ(r.pnt, 3);
  // The reference has a point, but its marking operations are empty overrides, so the state is
  // never set to 1 or 2.
  EXPECT_EQ(r.state, -1);
  r.ChangeCpPnt(V3(5, 5, 5), 6);  // the base operation: the index only
  EXPECT_EQ(r.pnt, 6);
  EXPECT_EQ(r.p2, Vec2<double>(1, 2));
}

TEST(PRef, OwnedOneByOneInAContainer) {
  Container<PRef<double>> refs;
  PRef<double>* weighted = new PntPw<double>(Weighted(V3(1, 0, 0), 2));
  // The returned array pointer must be stored back each time, as the container reads its items
  // through it.
  refs.items = MoveItemToCont(refs.items, refs.count, refs.capacity, weighted, 2);
  refs.items = MoveItemToCont(refs.items, refs.count, refs.capacity, new PntP<double>(), 2);
  EXPECT_EQ(refs.items[0]->Weight(), 2);
  EXPECT_EQ(refs.items[1]->Weight(), 1);
}  // deleted through the base

TEST(PRef, TextOfWeightedPoints) {
  ObjectArray<PntPw<double>> cps;
  *cps.AddEmptyM(2) = Weighted(V3(1, 2, 3), 2);
  cps[0].pnt = 4;
  DynamicString<char> s;
  s.PrintfPw(cps);
  // The text holds the item count 1, the point index 4, then the homogeneous coordinates (1, 2, 3)
  // * 2 and the weight, not the Cartesian position.
  EXPECT_STREQ(s.Text(), "[1][4:<2.00,4.00,6.00,2.00>]");
}

// A reference at p with the given state and point index.
PntP<double> Ref(V3 p, int state, int pnt) {
  PntP<double> r;
  r.AllocCp(p);
  // State and index follow AllocCp, which sets both to -1.
  r.state = state;
  r.pnt = pnt;
  return r;
}

TEST(PRefWeldNew, TwoWithoutAPointMeetInANewGroup) {
  NewPntCnt cnt;
  PntP<double> a = Ref(V3(0, 0, 0), -1, -1), b = Ref(V3(2, 4, 0), -1, -1);
  EXPECT_TRUE(PRef<double>::WeldNew(cnt, a, b));
  EXPECT_EQ(cnt.count, 1);
  for (const PntP<double>* r : {&a, &b}) {
    // The group takes the counter's value from before it grows, so the first group is number 0.
    EXPECT_EQ(r->pnt, 0);
    EXPECT_EQ(r->state, 3);
    EXPECT_EQ(r->cp, V3(1, 2, 0));
  }
  // Now the same group: nothing more to do.
  EXPECT_FALSE(PRef<double>::WeldNew(cnt, a, b));
  EXPECT_EQ(cnt.count, 1);
}

TEST(PRefWeldNew, OneWithoutAPointTakesTheOther) {
  struct Case {
    const char* name;
    int aState, aPnt, bState, bPnt;
    bool aTakes;  // else b takes a
  } cases[] = {
      {"old point first", 0, 7, -1, -1, false},
      {"old point second", -1, -1, 0, 7, true},
      {"group first", 3, 4, -1, -1, false},
      {"group second", -1, -1, 3, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewPntCnt cnt;
    // A start of 9 differs from the indices 7 and 4 in the table, so a number wrongly drawn from
    // the counter would show.
    cnt.count = 9;
    PntP<double> a = Ref(V3(1, 1, 1), c.aState, c.aPnt), b = Ref(V3(5, 5, 5), c.bState, c.bPnt);
    (c.aTakes ? b : a).uv = Interval(6, 2);
    // Copied before the weld, so the taker is compared with what the giver held beforehand.
    const PntP<double> giver = c.aTakes ? b : a;
    EXPECT_TRUE(PRef<double>::WeldNew(cnt, a, b));
    const PntP<double>& taker = c.aTakes ? a : b;
    EXPECT_EQ(taker.state, giver.state);
    EXPECT_EQ(taker.pnt, giver.pnt);
    EXPECT_EQ(taker.uv.start, 6);
    EXPECT_EQ(taker.uv.count, 2);
    EXPECT_EQ(cnt.count, 9);  // no new group
  }
}

TEST(PRefWeldNew, TwoGroupsJoinInAThirdAndOtherPairsStay) {
  NewPntCnt cnt;
  // Groups 0 and 1 are already in use, so the joined group gets number 2 and the counter ends at
  // 3.
  cnt.count = 2;
  PntP<double> a = Ref(V3(0, 0, 0), 3, 0), b = Ref(V3(0, 0, 6), 3, 1);
  EXPECT_TRUE(PRef<double>::WeldNew(cnt, a, b));
  EXPECT_EQ(a.pnt, 2);
  EXPECT_EQ(b.pnt, 2);
  EXPECT_EQ(a.cp, V3(0, 0, 3));
  EXPECT_EQ(cnt.count, 3);

  struct Case {
    const char* name;
    int aState, aPnt, bState, bPnt;
  } stay[] = {
      {"two old points", 0, 1, 0, 2},
      {"old point and group", 0, 1, 3, 2},
      {"merged point and no point", 1, 5, -1, -1},
      {"modified point and no point", 2, 5, -1, -1},
  };
  for (const Case& c : stay) {
    SCOPED_TRACE(c.name);
    PntP<double> x = Ref(V3(1, 0, 0), c.aState, c.aPnt), y = Ref(V3(3, 0, 0), c.bState, c.bPnt);
    EXPECT_FALSE(PRef<double>::WeldNew(cnt, x, y));
    EXPECT_EQ(x.pnt, c.aPnt);
    EXPECT_EQ(y.pnt, c.bPnt);
    EXPECT_EQ(y.cp, V3(3, 0, 0));
  }
  // The counter is still the one from the join above; 3 shows that none of the refused pairs used
  // up a number.
  EXPECT_EQ(cnt.count, 3);
}

}  // namespace
