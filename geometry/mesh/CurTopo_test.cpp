/*
 * Checks the classification of points by the segment ends on them, and the curve splits that
 * follow from it, on small curve sets built by hand. A fixture lays out points and chains lines
 * over their indices; a topology built over the set's curves then yields lists, flags and paths to
 * compare. The topology keeps a pointer to those curves, so the fixture must outlive it. Later
 * tests take a curve out and put it back, and pass indices outside the set.
 */
#include "geometry/mesh/CurTopo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polygon2D.h"

namespace {

using V3 = Vec3<double>;
using Topo = CurTopo<Cur, BaseSegment<double>>;

// n points along X, then the curves are made over their indices.
struct Fixture {
  Curs set;
  explicit Fixture(int n) {
    for (int i = 0; i < n; ++i) set.pnts->AddNewPoint(V3(i, 0, 0), n);
  }
  // Lines through the listed point indices, in order.
  int Chain(std::initializer_list<int> idx) {
    Cur* c = set.AddEmptyCurM(4);
    const std::vector<int> v(idx);
    // Neighbouring lines share a point index, which makes the joint. Writing i + 1 < size rather
    // than i < size - 1 keeps an empty list from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < v.size(); ++i) c->AddLineSeg(v[i], v[i + 1], 4);
    return set.curs.count - 1;
  }
};

std::vector<std::tuple<int, int, int>> Entries(const Topo& t, int p) {
  std::vector<std::tuple<int, int, int>> out;
  if (t.ends.items[p])
    for (const CSP& e : *t.ends.items[p]) out.emplace_back(e.cur, e.seg, e.pnt);
  // Sorted because list order carries no meaning: a removal moves the last entry into the gap, and
  // adding a curve again appends its entries.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(CurTopo, ChainOfThreeLinesIsFreeEndsAndJoints) {
  Fixture f(4);
  const int c = f.Chain({0, 1, 2, 3});
  Topo t(f.set.curs, 4);
  ASSERT_EQ(t.flags.count, 4);
  const e_PntCurTopo want[] = {PntCurTopo_Free, PntCurTopo_Joint, PntCurTopo_Joint, PntCurTopo_Free};
  for (int p = 0; p < 4; ++p) EXPECT_EQ(t.flags[p], want[p]) << p;
  // Point 1 ends segment 0 (position 1) and starts segment 1 (position 0).
  EXPECT_EQ(Entries(t, 1), (std::vector<std::tuple<int, int, int>>{{0, 0, 1}, {0, 1, 0}}));
  DynamicArray<Interval> paths;
  EXPECT_FALSE(t.CalculatePaths(paths, c));
  EXPECT_EQ(paths.count, 0);
}

TEST(CurTopo, TwoCurvesEndingAtOnePointMeetThere) {
  Fixture f(3);
  f.Chain({0, 1});
  f.Chain({2, 1});
  Topo t(f.set.curs, 3);
  EXPECT_EQ(t.flags[1], PntCurTopo_TwoCurs);
  EXPECT_EQ(t.flags[0], PntCurTopo_Free);
  EXPECT_EQ(t.flags[2], PntCurTopo_Free);
}

TEST(CurTopo, BranchSplitsTheCurvePassingThrough) {
  // X = point 0; two curves end there and a third runs through it.
  Fixture f(5);
  f.Chain({1, 0});
  f.Chain({2, 0});
  // The third curve puts two ends on point 0, its joint, so the point holds four.
  const int through = f.Chain({3, 0, 4});
  Topo t(f.set.curs, 5);
  EXPECT_EQ(t.flags[0], PntCurTopo_Branch);
  DynamicArray<Interval> paths;
  ASSERT_TRUE(t.CalculatePaths(paths, through));
  ASSERT_EQ(paths.count, 2);
  // Consistent with first segment and segment count: one segment from 0, then one from 1.
  EXPECT_EQ(paths[0], Interval(0, 1));
  EXPECT_EQ(paths[1], Interval(1, 1));
  // The curves that only end there have nothing to split.
  paths.Reset();
  EXPECT_FALSE(t.CalculatePaths(paths, 0));

  // Three curves ending at one point.
  Fixture g(4);
  g.Chain({1, 0});
  g.Chain({2, 0});
  g.Chain({3, 0});
  Topo u(g.set.curs, 4);
  EXPECT_EQ(u.flags[0], PntCurTopo_Branch);
}

TEST(CurTopo, TwoSegmentLoopIsLoopJointsAndSplits) {
  Fixture f(2);
  const int c = f.Chain({0, 1, 0});
  Topo t(f.set.curs, 2);
  EXPECT_EQ(t.flags[0], PntCurTopo_JointLoop);
  EXPECT_EQ(t.flags[1], PntCurTopo_JointLoop);
  DynamicArray<Interval> paths;
  // Only the joint at point 1 is interior; point 0 closes the curve and is not examined, hence two
  // runs and not three.
  ASSERT_TRUE(t.CalculatePaths(paths, c));
  ASSERT_EQ(paths.count, 2);
  EXPECT_EQ(paths[0], Interval(0, 1));
  EXPECT_EQ(paths[1], Interval(1, 1));
}

TEST(CurTopo, JointOverTwoPointsAtOnePositionSplits) {
  Fixture f(4);
  // Only the position moves. Ends are matched by point index, so points 1 and 2 hold one end each
  // and stay free.
  f.set.pnts->pnt[2].pos = f.set.pnts->pnt[1].pos;
  Cur* c = f.set.AddEmptyCurM(2);
  c->AddLineSeg(0, 1, 2);
  c->AddLineSeg(2, 3, 2);
  Topo t(f.set.curs, 4);
  EXPECT_EQ(t.flags[1], PntCurTopo_Free);
  EXPECT_EQ(t.flags[2], PntCurTopo_Free);
  DynamicArray<Interval> paths;
  paths.Add(Interval(7, 7), 1);  // appended to, not replaced
  ASSERT_TRUE(t.CalculatePaths(paths, 0));
  ASSERT_EQ(paths.count, 3);
  EXPECT_EQ(paths[1], Interval(0, 1));
  EXPECT_EQ(paths[2], Interval(1, 1));
}

TEST(CurTopo, RemoveThenAddRestoresTheLists) {
  Fixture f(5);
  f.Chain({0, 1, 2});
  f.Chain({2, 3});
  f.Chain({4, 2});
  Topo t(f.set.curs, 5);
  std::vector<std::vector<std::tuple<int, int, int>>> before;
  for (int p = 0; p < 5; ++p) before.push_back(Entries(t, p));
  const std::vector<int> flagsBefore(t.flags.begin(), t.flags.end());

  // Only the topology forgets curve 1; the set still holds it, so AddCur can read its segments
  // again below.
  t.RemoveCur(1, true);
  EXPECT_TRUE(Entries(t, 3).empty());
  EXPECT_EQ(t.flags[3], PntCurTopo_None);
  // Point 2 keeps the ends of curves 0 and 2: two curves.
  EXPECT_EQ(t.flags[2], PntCurTopo_TwoCurs);

  t.AddCur(1);
  // AddCur leaves flags stale; without this refresh point 2 would still read as two curves instead
  // of a branch.
  t.RefreshCurPntsFlag(1);
  for (int p = 0; p < 5; ++p) EXPECT_EQ(Entries(t, p), before[static_cast<std::size_t>(p)]) << p;
  EXPECT_EQ(std::vector<int>(t.flags.begin(), t.flags.end()), flagsBefore);
}

TEST(CurTopo, EndsOutsideThePointCountAreLeftOut) {
  Fixture f(4);
  const int c = f.Chain({0, 1, 2, 3});
  // Told of two points only: the ends on points 2 and 3 have no list.
  Topo t(f.set.curs, 2);
  ASSERT_EQ(t.ends.count, 2);
  EXPECT_EQ(t.flags[0], PntCurTopo_Free);
  EXPECT_EQ(t.flags[1], PntCurTopo_Joint);
  t.RefreshPntFlag(3);
  t.RefreshPntFlag(-1);
  t.RefreshCurPntsFlag(c);
  t.RemoveCur(c, true);
  EXPECT_EQ(t.flags[0], PntCurTopo_None);
  DynamicArray<Interval> paths;
  EXPECT_FALSE(t.CalculatePaths(paths, c));
  EXPECT_FALSE(t.CalculatePaths(paths, 5));
  EXPECT_EQ(t.CalculateOppositeSegPnt(CSP{c, 9, 0}), -1);
  // Read from the curve's own segment, not the lists, so it answers after the removal and even for
  // point 2, which has no list.
  EXPECT_EQ(t.CalculateOppositeSegPnt(CSP{c, 1, 0}), 2);
  EXPECT_EQ(t.CalculateOppositeSegPnt(CSP{c, 1, 1}), 1);

  // A negative count is an empty topology.
  Topo none(f.set.curs, -3);
  EXPECT_EQ(none.flags.count, 0);
}

TEST(CurTopo, DeleteItemOccurContMovesTheLastIntoEachGap) {
  DynamicArray<CSP> l;
  for (const CSP& e : {CSP{1, 0, 0}, CSP{2, 0, 0}, CSP{1, 1, 1}, CSP{3, 0, 0}, CSP{2, 5, 1}})
    l.Add(e, 4);
  DeleteItemOccurCont(l, 2);
  ASSERT_EQ(l.count, 3);
  // From the last entry back: {2,5,1} drops, then {2,0,0} takes {3,0,0}.
  EXPECT_EQ(l[0].cur, 1);
  EXPECT_EQ(l[1].cur, 3);
  EXPECT_EQ(l[2].cur, 1);
  EXPECT_EQ(l[2].seg, 1);
  // From the back again: {1,1,1} drops as the last entry, then {3,0,0} moves into slot 0.
  DeleteItemOccurCont(l, 1);
  ASSERT_EQ(l.count, 1);
  EXPECT_EQ(l[0].cur, 3);
  DeleteItemOccurCont(l, 7);
  EXPECT_EQ(l.count, 1);
}

}  // namespace
