#include "geometry/cuts/CutSegLeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/PRef.h"

namespace {

using V3 = Vec3<double>;
constexpr double kTol = 0.001;

SegCutLeg<double> Cut(const V3& p, double t) { return SegCutLeg<double>(p, t); }

std::unique_ptr<BezierSegment<double>> Cubic(const V3& a, const V3& b, const V3& c, const V3& d) {
  PntP<double> r[4];
  r[0].AllocCp(a);
  r[1].AllocCp(b);
  r[2].AllocCp(c);
  r[3].AllocCp(d);
  auto s = std::make_unique<BezierSegment<double>>();
  s->AllocBezier(r[0], r[1], r[2], r[3]);
  return s;
}

void ExpectSorted(const CutSegLeg<double>& l) {
  for (int i = 1; i < l.cuts.count; ++i) EXPECT_LE(l.cuts.items[i - 1]->t, l.cuts.items[i]->t);
}

// ------------------------------------------------------------- adding cuts

TEST(CutSegLeg, AddCutThreshInsertsMergesAndSnaps) {
  LineSegment<double> seg(V3(0, 0, 0), V3(10, 0, 0));
  CutSegLeg<double> l(seg);
  EXPECT_EQ(l.AddCutThresh(0.2, kTol), 0);
  EXPECT_EQ(l.AddCutThresh(0.6, kTol), 1);
  EXPECT_EQ(l.AddCutThresh(Cut(V3(4, 0, 0), 0.4), kTol), 1);
  EXPECT_EQ(l.AddCutThresh(Cut(V3(4, 0, 0), 0.40005), kTol), 1);  // same place
  EXPECT_EQ(l.cuts.count, 3);
  EXPECT_EQ(l.AddCutThresh(Cut(V3(4, 0, 0), 0.4002), kTol), 2);  // parameters apart
  EXPECT_EQ(l.cuts.count, 4);
  // A tie in parameter goes in front.
  EXPECT_EQ(l.AddCutThresh(Cut(V3(6, 5, 0), 0.6), kTol), 3);
  EXPECT_DOUBLE_EQ(l.cuts.items[3]->pos->y, 5);
  ExpectSorted(l);
}

TEST(CutSegLeg, CutsNearTheEndsSnapOntoThemWithoutLink) {
  LineSegment<double> seg(V3(0, 0, 0), V3(10, 0, 0));
  CutSegLeg<double> l(seg);
  Index idx;
  SegCutLeg<double> near = Cut(V3(0.0005, 0, 0), 0.00005);
  near.link = idx;
  EXPECT_EQ(l.AddCutThresh(near, kTol), 0);
  ASSERT_EQ(l.cuts.count, 1);
  EXPECT_EQ(l.cuts.items[0]->t, 0.0);
  EXPECT_EQ(*l.cuts.items[0]->pos, V3(0, 0, 0));
  EXPECT_EQ(l.cuts.items[0]->link.Obj(), nullptr);
  EXPECT_EQ(l.AddCutThresh(near, kTol), 0);
  EXPECT_EQ(l.AddCutThresh(Cut(V3(9.9995, 0, 0), 0.9), kTol), 1);
  EXPECT_EQ(l.cuts.items[1]->t, 1.0);
  EXPECT_EQ(l.AddCutThresh(Cut(V3(9.9999, 0, 0), 0.9), kTol), 1);
  EXPECT_EQ(l.cuts.count, 2);
}

TEST(CutSegLeg, NonFinitePositionsAreRefused) {
  LineSegment<double> seg(V3(0, 0, 0), V3(10, 0, 0));
  CutSegLeg<double> l(seg);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(l.AddCutThresh(Cut(V3(nan, 0, 0), 0.5), kTol), -1);
  EXPECT_EQ(l.AddCutThresh(Cut(V3(5, 0, 0), nan), kTol), -1);
  EXPECT_EQ(l.AddCutThresh(SegCutLeg<double>(), kTol), -1);  // no position
  EXPECT_EQ(l.cuts.count, 0);
}

TEST(CutSegLeg, ReduceDupliciteStartEndCuts) {
  struct Case {
    const char* name;
    bool closed;
    int left;
  } cases[] = {{"open", false, 1}, {"closed", true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineSegment<double> seg(V3(0, 0, 0), V3(10, 0, 0));
    CutSegLeg<double> l(seg);
    l.AddCutThresh(0.0, kTol);
    l.AddCutThresh(0.5, kTol);
    l.AddCutThresh(1.0, kTol);
    seg.closed = c.closed;
    l.ReduceDupliciteStartEndCuts(nullptr, nullptr);
    EXPECT_EQ(l.cuts.count, c.left);
  }
  // A neighbour without a joint cut keeps this list's end cut.
  LineSegment<double> a(V3(0, 0, 0), V3(10, 0, 0)), b(V3(10, 0, 0), V3(20, 0, 0));
  CutSegLeg<double> la(a), lb(b);
  la.AddCutThresh(1.0, kTol);
  lb.AddCutThresh(0.5, kTol);
  la.ReduceDupliciteStartEndCuts(nullptr, &lb);
  EXPECT_EQ(la.cuts.count, 1);
}

TEST(CutSegLeg, ReverseMirrorsParametersAndKeepsPositions) {
  LineSegment<double> seg(V3(0, 0, 0), V3(4, 0, 0));
  CutSegLeg<double> l(seg);
  l.AddCutThresh(Cut(V3(1, 0, 0), 0.25), kTol);
  l.AddCutThresh(Cut(V3(3, 0, 0), 0.75), kTol);
  seg.Reverse();
  l.Reverse();
  ASSERT_EQ(l.cuts.count, 2);
  EXPECT_DOUBLE_EQ(l.cuts.items[0]->t, 0.25);
  EXPECT_EQ(*l.cuts.items[0]->pos, V3(3, 0, 0));
  EXPECT_DOUBLE_EQ(l.cuts.items[1]->t, 0.75);
  EXPECT_EQ(*l.cuts.items[1]->pos, V3(1, 0, 0));
  DynamicArray<double> uk;
  l.CalcUk(uk);
  ASSERT_EQ(uk.count, 2);
  EXPECT_DOUBLE_EQ(uk[1], 0.75);
}

// ------------------------------------------------------- straight segments

// The legacy chain offset's crossings at angles below the parallel
// threshold, as dense offsets meet them.
TEST(CutSegLeg, NearlyParallelLinesStillCross) {
  LineSegment<double> a(V3(0, 0, 0), V3(10, 0, 0)), b(V3(0, -2e-7, 0), V3(10, 8e-7, 0));
  CutSegLeg<double> la(a), lb(b);
  Container<Index> indices;
  EXPECT_EQ(la.IntersectSeg(indices, lb, false, PAXIS_PZ, 1e-12), 1);
  ASSERT_EQ(la.cuts.count, 1);
  EXPECT_NEAR(la.cuts.items[0]->t, 0.2, 1e-12);
}

TEST(CutSegLeg, CrossingLinesShareOneIndex) {
  LineSegment<double> a(V3(0, 0, 0), V3(2, 0, 0)), b(V3(1, -1, 0), V3(1, 3, 0));
  CutSegLeg<double> la(a), lb(b);
  Container<Index> indices;
  EXPECT_EQ(la.IntersectSeg(indices, lb, false, PAXIS_PZ, kTol), 1);
  ASSERT_EQ(la.cuts.count, 1);
  ASSERT_EQ(lb.cuts.count, 1);
  EXPECT_DOUBLE_EQ(la.cuts.items[0]->t, 0.5);
  EXPECT_DOUBLE_EQ(lb.cuts.items[0]->t, 0.25);
  ASSERT_EQ(indices.count, 1);
  EXPECT_EQ(la.cuts.items[0]->link.Obj(), indices.items[0]);
  EXPECT_EQ(lb.cuts.items[0]->link.Obj(), indices.items[0]);
  // Only the linked cuts survive the removal of unshared cuts.
  la.AddCutThresh(0.8, kTol);
  la.RemoveNotSharedCuts();
  ASSERT_EQ(la.cuts.count, 1);
  EXPECT_DOUBLE_EQ(la.cuts.items[0]->t, 0.5);
}

// A line and a parabola dipping just below it: at a fine tolerance the
// pieces near the dip outgrow the lists' cap (4e-6 does) before the two
// crossings part. Both crossings still come, once each, linked alike.
TEST(CutSegLeg, PieceCapBindsNearADipAndBothCrossingsStillCome) {
  auto line = Cubic(V3(-1, 0, 0), V3(-1.0 / 3, 0, 0), V3(1.0 / 3, 0, 0), V3(1, 0, 0));
  for (double dip : {1e-4, 4e-6, 1e-6}) {
    SCOPED_TRACE(dip);
    const double x = std::sqrt(dip);
    auto par = Cubic(V3(-1, 1 - dip, 0), V3(-1.0 / 3, -1.0 / 3 - dip, 0), V3(1.0 / 3, -1.0 / 3 - dip, 0),
                     V3(1, 1 - dip, 0));
    CutSegLeg<double> la(*line), lb(*par);
    Container<Index> indices;
    EXPECT_EQ(la.IntersectSeg(indices, lb, false, PAXIS_PZ, 1e-8), 2);
    ASSERT_EQ(la.cuts.count, 2);
    ASSERT_EQ(lb.cuts.count, 2);
    EXPECT_EQ(indices.count, 2);
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(la.cuts.items[k]->pos->x, k == 0 ? -x : x, 1e-5);
      EXPECT_NEAR(la.cuts.items[k]->pos->y, 0, 1e-6);
      EXPECT_NE(la.cuts.items[k]->link.Obj(), nullptr);
    }
  }
}

// The same dip laid along each view's axes, the parabola moved along the
// view (a free view has no such direction): a capped search meets its long
// lists' piece pairs through their chords' boxes in the view's plane (in
// space for a free view), and must still meet the two pairs that cross.
TEST(CutSegLeg, CappedSearchFindsBothCrossingsInEveryView) {
  const double r = 1 / std::sqrt(2.0);
  struct Case {
    const char* name;
    e_PAxis axis;
    V3 u, v;   // where the line's direction and the dip's go
    V3 depth;  // the parabola's shift along the view
  } cases[] = {
      {"top view, along x", PAXIS_PZ, {1, 0, 0}, {0, 1, 0}, {0, 0, 3}},
      {"top view, along y", PAXIS_PZ, {0, 1, 0}, {-1, 0, 0}, {0, 0, -3}},
      {"top view, slanted", PAXIS_NZ, {r, r, 0}, {-r, r, 0}, {0, 0, 3}},
      {"side view", PAXIS_PX, {0, 0, 1}, {0, 1, 0}, {3, 0, 0}},
      {"front view, along z", PAXIS_NY, {0, 0, -1}, {1, 0, 0}, {0, 3, 0}},
      {"free view", PAXIS_FREE, {r, 0, r}, {0, 1, 0}, {0, 0, 0}},
  };
  const double dip = 4e-6, x = std::sqrt(dip);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto at = [&](double a, double b) { return c.u * a + c.v * b; };
    auto line = Cubic(at(-1, 0), at(-1.0 / 3, 0), at(1.0 / 3, 0), at(1, 0));
    auto par = Cubic(at(-1, 1 - dip) + c.depth, at(-1.0 / 3, -1.0 / 3 - dip) + c.depth,
                     at(1.0 / 3, -1.0 / 3 - dip) + c.depth, at(1, 1 - dip) + c.depth);
    CutSegLeg<double> la(*line), lb(*par);
    Container<Index> indices;
    EXPECT_EQ(la.IntersectSeg(indices, lb, false, c.axis, 1e-8), 2);
    ASSERT_EQ(la.cuts.count, 2);
    ASSERT_EQ(lb.cuts.count, 2);
    EXPECT_EQ(indices.count, 2);
    for (int k = 0; k < 2; ++k) {
      const V3 d = *la.cuts.items[k]->pos - at(k == 0 ? -x : x, 0);
      EXPECT_LT(d.Len(), 1e-5);
      EXPECT_EQ(la.cuts.items[k]->link.Obj(), lb.cuts.items[k]->link.Obj());
    }
  }
}

// A budget shared by searches stops them once spent. The capped dip above
// spends some number of units u in full: a budget of more than u changes
// nothing; u or less leaves it spent (half of u before the second crossing
// is found); and a spent budget lets no further search of the list add a
// cut.
TEST(CutSegLeg, SpentBudgetStopsTheSearches) {
  auto line = Cubic(V3(-1, 0, 0), V3(-1.0 / 3, 0, 0), V3(1.0 / 3, 0, 0), V3(1, 0, 0));
  const double dip = 4e-6;
  auto par = Cubic(V3(-1, 1 - dip, 0), V3(-1.0 / 3, -1.0 / 3 - dip, 0), V3(1.0 / 3, -1.0 / 3 - dip, 0),
                   V3(1, 1 - dip, 0));
  auto search = [&](SearchBudget* budget, CutSegLeg<double>& la, CutSegLeg<double>& lb) {
    la.budget = budget;
    Container<Index> indices;
    return la.IntersectSeg(indices, lb, false, PAXIS_PZ, 1e-8);
  };
  const long ample = 1L << 40;
  SearchBudget full(ample);
  CutSegLeg<double> fa(*line), fb(*par);
  ASSERT_EQ(search(&full, fa, fb), 2);
  const long used = ample - full.left;
  ASSERT_GT(used, 1000);  // a capped search: many rounds of many pieces
  for (long units : {used + 1, used, used / 2, 1L}) {
    SCOPED_TRACE(units);
    const bool enough = units > used;
    SearchBudget budget(units);
    CutSegLeg<double> la(*line), lb(*par);
    const int n = search(&budget, la, lb);
    EXPECT_EQ(budget.Spent(), !enough);
    if (enough) {
      EXPECT_EQ(n, 2);
      ASSERT_EQ(la.cuts.count, fa.cuts.count);
      for (int k = 0; k < la.cuts.count; ++k) EXPECT_EQ(la.cuts.items[k]->t, fa.cuts.items[k]->t);
      continue;
    }
    if (units <= used / 2) {
      EXPECT_LT(n, 2);
    }
    CutSegLeg<double> again(*line), other(*par);
    EXPECT_EQ(search(&budget, again, other), 0);
    EXPECT_EQ(again.cuts.count + other.cuts.count, 0);
  }
}

// Long curves of many ranges meet only the range pairs whose first bubbles
// touch. A cubic wave of 80 control points (79 ranges) crosses a straight
// cubic of as many at every half period; the views decide which
// coordinates the bubbles compare in.
TEST(CutSegLeg, ManySpansFindEveryCrossing) {
  constexpr int kPoints = 80, kHalfWaves = 10;
  const double kPi = 3.141592653589793;
  auto spline = [](const std::vector<V3>& pts) {
    VectorArray<V3, double> q;
    for (const V3& p : pts) q.Add(p, static_cast<int>(pts.size()));
    auto s = std::make_unique<NurbsSegment<double>>();
    s->AllocSeg(q, nullptr, 3, false);
    return s;
  };
  struct Case {
    const char* name;
    e_PAxis axis;
    V3 u, v;  // where x and y of the plan go
  } cases[] = {
      {"top view", PAXIS_PZ, {1, 0, 0}, {0, 1, 0}},
      {"top view, along y", PAXIS_PZ, {0, 1, 0}, {1, 0, 0}},
      {"side view", PAXIS_PX, {0, 0, 1}, {0, 1, 0}},
      {"free view", PAXIS_FREE, {0.6, 0.8, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<V3> wave, flat;
    for (int i = 0; i < kPoints; ++i) {
      // x from -0.5 to kHalfWaves + 0.5 half periods: a zero crossing near
      // every whole x from 0 to kHalfWaves, none near the ends.
      const double x = -0.5 + (kHalfWaves + 1.0) * i / (kPoints - 1);
      wave.push_back(c.u * x + c.v * std::sin(kPi * x));
      flat.push_back(c.u * x + c.v * 0.0);
    }
    auto a = spline(wave), b = spline(flat);
    CutSegLeg<double> la(*a), lb(*b);
    ASSERT_EQ(la.isoRanges.count, kPoints - 1);
    ASSERT_EQ(lb.isoRanges.count, kPoints - 1);
    Container<Index> indices;
    la.IntersectSeg(indices, lb, false, c.axis, 1e-9);
    EXPECT_EQ(indices.count, kHalfWaves + 1);
    ASSERT_EQ(la.cuts.count, kHalfWaves + 1);
    for (int k = 0; k < la.cuts.count; ++k) {
      // Spline wave and spline line are not the sine and its axis: the
      // crossing lies near a whole x, on the line.
      const V3 p = *la.cuts.items[k]->pos;
      const double x = p.Dot(c.u);
      EXPECT_NEAR(x, k, 0.05);
      EXPECT_NEAR(p.Dot(c.v), 0, 1e-6);
    }
  }
}

TEST(CutSegLeg, JointsAreNoCrossings) {
  // One shared end point by index.
  LineSegment<double> a(V3(0, 0, 0), V3(2, 0, 0), 0, 1, -1), b(V3(2, 0, 0), V3(2, 2, 0), 1, 2, -1);
  CutSegLeg<double> la(a), lb(b);
  Container<Index> indices;
  EXPECT_EQ(la.IntersectSeg(indices, lb, false, PAXIS_PZ, kTol), 0);
  // Chain mode: identical positions suffice.
  LineSegment<double> c(V3(0, 0, 0), V3(2, 0, 0)), d(V3(2, 0, 0), V3(2, 2, 0));
  CutSegLeg<double> lc(c), ld(d);
  EXPECT_EQ(lc.IntersectSeg(indices, ld, true, PAXIS_PZ, kTol), 0);
  EXPECT_EQ(lc.cuts.count + ld.cuts.count, 0);
  EXPECT_EQ(indices.count, 0);
}

TEST(CutSegLeg, CollinearOverlapCutsEachAtTheOthersEnd) {
  LineSegment<double> a(V3(0, 0, 0), V3(2, 0, 0)), b(V3(1, 0, 0), V3(3, 0, 0));
  CutSegLeg<double> la(a), lb(b);
  Container<Index> indices;
  EXPECT_EQ(la.IntersectSeg(indices, lb, false, PAXIS_FREE, kTol), 1);
  ASSERT_EQ(la.cuts.count, 1);
  ASSERT_EQ(lb.cuts.count, 1);
  EXPECT_EQ(*lb.cuts.items[0]->pos, V3(2, 0, 0));
  EXPECT_DOUBLE_EQ(lb.cuts.items[0]->t, 0.5);
  EXPECT_EQ(*la.cuts.items[0]->pos, V3(1, 0, 0));
  EXPECT_DOUBLE_EQ(la.cuts.items[0]->t, 0.5);
  ASSERT_EQ(indices.count, 2);
  EXPECT_NE(la.cuts.items[0]->link.Obj(), nullptr);
  EXPECT_NE(la.cuts.items[0]->link.Obj(), lb.cuts.items[0]->link.Obj());
}

TEST(CutSegLeg, DegenerateLinesGiveNoCutAndNoNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    V3 a0, a1;
  } cases[] = {
      {"zero length off the other", {5, 5, 0}, {5, 5, 0}},
      {"NaN end", {nan, 0, 0}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineSegment<double> a(c.a0, c.a1), b(V3(0, -1, 0), V3(0, 1, 0));
    CutSegLeg<double> la(a), lb(b);
    Container<Index> indices;
    EXPECT_EQ(la.IntersectSeg(indices, lb, false, PAXIS_PZ, kTol), 0);
    EXPECT_EQ(la.cuts.count + lb.cuts.count, 0);
  }
}

// ---------------------------------------------------------- curved segments

TEST(CutSegLeg, CurvesAcceptBelowTenTimesTol) {
  const double tol = 1.0 / 1024;
  struct Case {
    const char* name;
    double gap;
    int cuts;
  } cases[] = {{"5 tol apart", 5 * tol, 1}, {"10 tol apart (evaluation rounding aside)", 10.001 * tol, 0}, {"crossing", -0.25, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A, shorter than 2 tol, ends its refinement at once (its pieces are
    // below tol), so B's nearest point is searched over B's whole range and
    // A is cut at its start: the search accepts below 10 tol in the view.
    // Longer curves prune their pieces apart long before that distance.
    const double y = 0.5 - c.gap;
    auto a = Cubic(V3(1, y, 0), V3(1, y - 0.0003, 0), V3(1, y - 0.0006, 0), V3(1, y - 0.0009, 0));
    if (c.gap < 0) a = Cubic(V3(1, -1, 0), V3(1, -0.5, 0), V3(1, 0, 0), V3(1, 1, 0));
    auto b = Cubic(V3(0, 0.5, 0), V3(0.7, 0.5, 0), V3(1.3, 0.5, 0), V3(2, 0.5, 0));
    CutSegLeg<double> la(*a), lb(*b);
    Container<Index> indices;
    const int n = la.IntersectSeg(indices, lb, false, PAXIS_PZ, tol);
    // Every accepted piece pair counts, even when its cuts merge.
    EXPECT_EQ(n > 0, c.cuts > 0);
    ASSERT_EQ(la.cuts.count, c.cuts);
    ASSERT_EQ(lb.cuts.count, c.cuts);
    EXPECT_EQ(indices.count, c.cuts);
    if (c.cuts == 0) continue;
    const SegCutLeg<double>& ca = *la.cuts.items[0];
    const SegCutLeg<double>& cb = *lb.cuts.items[0];
    EXPECT_EQ(ca.link.Obj(), cb.link.Obj());
    EXPECT_NE(ca.link.Obj(), nullptr);
    EXPECT_LT((*ca.pos - *cb.pos).Len(), 10 * tol);
    EXPECT_NEAR(cb.pos->x, 1, 1e-6);
    if (c.gap > 0) {
      EXPECT_EQ(ca.t, a->StartT());
      EXPECT_NE(*ca.pos, *cb.pos);
    }
  }
}

TEST(CutSegLeg, ViewAxisIgnoresDepthSpaceDoesNot) {
  struct Case {
    e_PAxis axis;
    int found;
  } cases[] = {{PAXIS_PZ, 1}, {PAXIS_FREE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    auto a = Cubic(V3(0, 0, 0), V3(1, 1, 0), V3(2, -1, 0), V3(3, 0, 0));
    auto b = Cubic(V3(1.5, -2, 5), V3(1.6, -1, 5), V3(1.4, 1, 5), V3(1.5, 2, 5));
    CutSegLeg<double> la(*a), lb(*b);
    Container<Index> indices;
    EXPECT_EQ(la.IntersectSeg(indices, lb, false, c.axis, kTol), c.found);
  }
}

TEST(CutSegLeg, SameControlPointsRecordNothing) {
  auto a = Cubic(V3(0, 0, 0), V3(1, 1, 0), V3(2, -1, 0), V3(3, 0, 0));
  auto fwd = Cubic(V3(0, 0, 0), V3(1, 1, 0), V3(2, -1, 0), V3(3, 0, 0));
  auto rev = Cubic(V3(3, 0, 0), V3(2, -1, 0), V3(1, 1, 0), V3(0, 0, 0));
  for (BezierSegment<double>* other : {fwd.get(), rev.get()}) {
    CutSegLeg<double> la(*a), lb(*other);
    Container<Index> indices;
    EXPECT_EQ(la.IntersectSeg(indices, lb, false, PAXIS_FREE, kTol), 0);
    EXPECT_EQ(la.cuts.count + lb.cuts.count, 0);
  }
}

TEST(CutSegLeg, CrossingNearTheStartCutsAtTheStart) {
  auto a = Cubic(V3(0, 0, 0), V3(1, 1, 0), V3(2, -1, 0), V3(3, 0, 0));
  LineSegment<double> b(V3(0.0004, -1, 0), V3(0.0004, 1, 0));
  CutSegLeg<double> la(*a), lb(b);
  Container<Index> indices;
  EXPECT_EQ(la.IntersectSeg(indices, lb, false, PAXIS_PZ, kTol), 1);
  ASSERT_EQ(la.cuts.count, 1);
  EXPECT_EQ(la.cuts.items[0]->t, a->StartT());
}

TEST(CutSegLeg, TouchingCurvesStopRefining) {
  // Within tol along their whole length: pruning can drop nothing, so only
  // the piece cap ends the refinement.
  const double tol = 1.0 / 4096;
  // One path, parameterised differently, so the control points differ.
  auto a = Cubic(V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0));
  auto b = Cubic(V3(0, tol / 2, 0), V3(0.9, tol / 2, 0), V3(2.1, tol / 2, 0), V3(3, tol / 2, 0));
  CutSegLeg<double> la(*a), lb(*b);
  Container<Index> indices;
  const int n = la.IntersectSeg(indices, lb, false, PAXIS_FREE, tol);
  EXPECT_GE(n, 1);
  for (int i = 0; i < la.cuts.count; ++i) EXPECT_TRUE(std::isfinite(la.cuts.items[i]->pos->x));
}

// Two cubics of size S crossing once, at (S/2, S/4): A bowed along x
// (parameter 1/2 there), B straight up at x = S/2 (parameter 5/8).
struct HugePair {
  std::unique_ptr<BezierSegment<double>> a, b;
  explicit HugePair(double S)
      : a(Cubic(V3(0, 0, 0), V3(S / 3, S / 3, 0), V3(2 * S / 3, S / 3, 0), V3(S, 0, 0))),
        b(Cubic(V3(S / 2, -S, 0), V3(S / 2, -S / 3, 0), V3(S / 2, S / 3, 0), V3(S / 2, S, 0))) {}
};

TEST(CutSegLeg, CurvesEnormousAgainstTheToleranceStillMeetOnce) {
  // The tolerance is far below what coordinates of that size can resolve:
  // the search works to their rounding instead, ends, and finds the one
  // crossing where it is.
  for (double S : {1e3, 1e8, 1e12, 1e15, 1e40, 1e150}) {
    SCOPED_TRACE(S);
    HugePair h(S);
    CutSegLeg<double> la(*h.a), lb(*h.b);
    Container<Index> indices;
    EXPECT_EQ(la.IntersectSeg(indices, lb, false, PAXIS_PZ, 1e-4), 1);
    ASSERT_EQ(la.cuts.count, 1);
    ASSERT_EQ(lb.cuts.count, 1);
    EXPECT_EQ(indices.count, 1);
    EXPECT_NEAR(la.cuts.items[0]->t, 0.5, 1e-9);
    EXPECT_NEAR(lb.cuts.items[0]->t, 0.625, 1e-9);
    for (const CutSegLeg<double>* l : {&la, &lb}) {
      const V3& p = *l->cuts.items[0]->pos;
      EXPECT_NEAR(p.x / S, 0.5, 1e-9);
      EXPECT_NEAR(p.y / S, 0.25, 1e-9);
    }
  }
}

TEST(CutSegLeg, HugeCurvesThatRunTogetherStillEnd) {
  // Two huge curves within their coordinates' rounding of each other all
  // along: no piece can be pruned, so only the bounds of the search end it.
  // Whatever it records lies on both curves.
  const double S = 1e15;
  auto a = Cubic(V3(0, 0, 0), V3(S / 3, S / 3, 0), V3(2 * S / 3, S / 3, 0), V3(S, 0, 0));
  auto b = Cubic(V3(0, 0.5, 0), V3(S / 3, S / 3 + 0.5, 0), V3(2 * S / 3, S / 3 + 0.5, 0), V3(S, 0.5, 0));
  CutSegLeg<double> la(*a), lb(*b);
  Container<Index> indices;
  la.IntersectSeg(indices, lb, false, PAXIS_PZ, 1e-4);
  for (const CutSegLeg<double>* l : {&la, &lb})
    for (int i = 0; i < l->cuts.count; ++i) {
      const V3& p = *l->cuts.items[i]->pos;
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      EXPECT_LE(std::abs(p.y - p.x * (1 - p.x / S)), 1e-6 * S);  // on A: y = x (1 - x / S)
    }
}

// --------------------------------------------------------------- ray test

TEST(CutSegLeg, RayTestFindsTheCrossingAndItsSide) {
  struct Case {
    const char* name;
    V3 dir;
    e_CwAcw side;
    bool result;
  } cases[] = {
      {"any side", {1, 0, 0}, CwAcw_None, true},
      {"segment passes clockwise", {1, 0, 0}, CwAcw_Cw, true},
      {"not anticlockwise", {1, 0, 0}, CwAcw_Acw, false},
      {"pointing away", {-1, 0, 0}, CwAcw_None, false},
      {"parallel beside", {0, 1, 0}, CwAcw_None, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineSegment<double> seg(V3(1, -1, 3), V3(1, 1, 3));  // depth does not count along +Z
    CutSegLeg<double> l(seg, PAXIS_PZ);
    BRay<double> ray(V3(0, 0, 0), c.dir);
    V3 hit(7, 7, 7);
    EXPECT_EQ(l.IntersectRay2D(hit, ray, c.side, PAXIS_PZ, kTol), c.result);
    if (c.result) {
      EXPECT_NEAR(hit.x, 1, 1e-9);
      EXPECT_NEAR(hit.y, 0, 1e-9);
    }
  }
}

// ------------------------------------------------------ self intersection

TEST(CutSegLeg, SelfCrossingsOnlyBetweenRangesApartAndNeverWhenClosed) {
  // A cubic with a loop: it crosses itself once, between its first and its
  // last iso range.
  auto a = Cubic(V3(0, 0, 0), V3(3, 2, 0), V3(-2, 2, 0), V3(1, 0, 0));
  CutSegLeg<double> l(*a);
  ASSERT_GE(l.isoRanges.count, 3);
  Container<Index> indices;
  EXPECT_EQ(l.IntersectSeg(indices, l, true, PAXIS_PZ, kTol), 1);
  ASSERT_EQ(l.cuts.count, 2);
  EXPECT_EQ(l.cuts.items[0]->link.Obj(), l.cuts.items[1]->link.Obj());
  EXPECT_LT((*l.cuts.items[0]->pos - *l.cuts.items[1]->pos).Len(), kTol);
  EXPECT_LT(l.cuts.items[0]->t, l.cuts.items[1]->t);

  a->closed = true;
  CutSegLeg<double> closed(*a);
  EXPECT_EQ(closed.IntersectSeg(indices, closed, true, PAXIS_PZ, kTol), 0);
  EXPECT_EQ(closed.cuts.count, 0);
}

}  // namespace
