/*
 * Checks the topological edits of a curve set: joining, exploding, connecting ends, reducing
 * collinear lines and dropping picked or degenerate pieces. The first tests use small drawings
 * whose outcome can be traced by hand, including the returned counts and the order in which curves
 * end up. The last test runs Join on random drawings against LiteralJoin, which does the same
 * steps in the same order with plain double loops. Both must agree on curve order, segments and
 * point indices, so a change to the order of merging or joining in one has to be made in the
 * other.
 */
#include <gtest/gtest.h>

#include <limits>

#include "geometry/mesh/Curs.h"
#include "geometry/mesh/CursTestUtil_test.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using namespace curs_test;

// Each call adds points of its own. Curves that touch in space therefore share no point index
// until Join merges them.
int Poly(Curs& set, std::initializer_list<V3> ps, bool closed = false) {
  return set.AddPolyLine(Positions(ps), closed, -1, 1);
}

const Cur& C(const Curs& set, int i) { return *set.curs.items[i]; }

TEST(CursJoin, LinesMeetingWithinTolJoinIntoOne) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1, 0, 0}});
  Poly(set, {{1 + 1e-7, 0, 0}, {2, 1, 0}});
  // The gap of 1e-7 is below the tolerance, so the second line adopts the first one's end point.
  // Join returns the number of original curves it changed, here both, and not the number that
  // remain.
  EXPECT_EQ(set.Join(1e-6), 2);
  ASSERT_EQ(set.curs.count, 1);
  const Cur& c = C(set, 0);
  ASSERT_EQ(c.segs.count, 2);
  ExpectChained(c, *set.pnts);
  EXPECT_FALSE(c.closed);
  // The ends are A and C, whichever way round.
  const V3 s = StartOf(c), e = EndOf(c);
  EXPECT_TRUE((s.x == 0 && e.x == 2) || (s.x == 2 && e.x == 0));
}

TEST(CursJoin, ChainOfReversedPiecesJoinsAndCloses) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1, 0, 0}});
  Poly(set, {{1, 1, 0}, {1, 0, 0}});
  Poly(set, {{1, 1, 0}, {0, 1, 0}});
  Poly(set, {{0, 0, 0}, {0, 1, 0}});
  // The square is chained pair by pair. The chains made on the way sit behind the four original
  // slots and are not counted. At the last corner both ends belong to one curve, which is not
  // joined to itself but marked closed at the end.
  EXPECT_EQ(set.Join(1e-6), 4);
  ASSERT_EQ(set.curs.count, 1);
  EXPECT_EQ(C(set, 0).segs.count, 4);
  EXPECT_TRUE(C(set, 0).closed);
  ExpectChained(C(set, 0), *set.pnts);
}

TEST(CursJoin, TIsNotJoinedAndTheCurveThroughItSplits) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  Poly(set, {{1, 0, 0}, {1, 1, 0}});
  // Curve 0 counts because it is split at (1,0,0), and curve 1 because it adopts that point. Three
  // ends then meet there, and joining needs exactly two.
  EXPECT_EQ(set.Join(1e-6), 2);
  ASSERT_EQ(set.curs.count, 3);
  // The stem keeps its place; the two halves follow in segment order.
  ExpectNear(StartOf(C(set, 0)), V3(1, 0, 0));
  ExpectNear(StartOf(C(set, 1)), V3(0, 0, 0));
  ExpectNear(StartOf(C(set, 2)), V3(1, 0, 0));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(C(set, i).segs.count, 1);

  Curs three;
  Poly(three, {{0, 0, 0}, {1, 0, 0}});
  Poly(three, {{1, 0, 0}, {2, 0, 0}});
  Poly(three, {{1, 0, 0}, {1, 1, 0}});
  // Merging gives all three lines one common point, but with three ends there it stays a branch.
  three.Join(1e-6);
  EXPECT_EQ(three.curs.count, 3);
}

TEST(CursJoin, DuplicateSingleSegmentsLeaveOne) {
  struct Case {
    const char* what;
    V3 a, b;
  } cases[] = {{"same way", {1, 0, 0}, {3, 0, 0}}, {"reversed", {3, 0, 0}, {1, 0, 0}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Curs set;
    Poly(set, {{1, 0, 0}, {3, 0, 0}});
    Poly(set, {k.a, k.b});
    // The second line first adopts both points of the first and is then removed as its duplicate,
    // yet it counts once. Duplicates must go before joining: a doubled line has exactly two curve
    // ends at each tip and would qualify for joining with its own copy.
    EXPECT_EQ(set.Join(1e-6), 1);
    ASSERT_EQ(set.curs.count, 1);
    ExpectNear(StartOf(C(set, 0)), V3(1, 0, 0));
  }
}

TEST(CursJoin, NothingToDoKeepsTheSet) {
  Curs set;
  Poly(set, {{5, 0, 0}, {6, 0, 0}});
  Poly(set, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
  Poly(set, {{0, 3, 0}, {1, 3, 0}, {2, 4, 0}});
  const Cur* before[] = {set.curs.items[0], set.curs.items[1], set.curs.items[2]};
  EXPECT_EQ(set.Join(1e-6), 0);
  ASSERT_EQ(set.curs.count, 3);
  // Equal pointers show that curves with nothing to change are left in place and not rebuilt.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(set.curs.items[i], before[i]);

  Curs empty;
  EXPECT_EQ(empty.Join(1e-6), 0);
}

TEST(CursJoin, InternalMergeAloneCountsAsChange) {
  Curs set;
  Poly(set, {{5, 0, 0}, {6, 0, 0}});
  Poly(set, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1e-9, 0, 0}});
  // The last point lies 1e-9 from the first and merges with it inside the curve. No other curve is
  // involved, but the curve still counts as changed and now reads as closed.
  EXPECT_EQ(set.Join(1e-6), 1);
  ASSERT_EQ(set.curs.count, 2);
  EXPECT_TRUE(C(set, 1).closed);
  ExpectChained(C(set, 1), *set.pnts);
}

TEST(CursJoin, SingularSegmentsGoAndEmptyCurvesWithThem) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1e-9, 0, 0}});  // a point: the curve goes
  Poly(set, {{4, 0, 0}, {5, 0, 0}, {5, 0, 1e-9}, {6, 0, 0}});
  // Merging turns the 1e-9 segments into segments on a single point, which are then deleted. Curve
  // 0 loses its only segment and goes; curve 1 drops from three segments to two. A curve that
  // disappears still counts as changed.
  EXPECT_EQ(set.Join(1e-6), 2);
  ASSERT_EQ(set.curs.count, 1);
  EXPECT_EQ(C(set, 0).segs.count, 2);
  ExpectChained(C(set, 0), *set.pnts);
}

TEST(CursJoin, NaNCoordinatesNeitherMergeNorCrash) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Curs set;
  Poly(set, {{0, 0, 0}, {1, 0, 0}});
  Poly(set, {{1, 0, 0}, {2, 0, 0}});
  Poly(set, {{0, 0, 0}, {0, 1, 0}});
  // The shape builders refuse NaN; points can still become NaN later.
  set.pnts->pnt[0].pos.x = nan;
  set.pnts->pnt[4].pos.x = nan;
  set.pnts->pnt[5].pos.x = nan;
  // The positions were written straight into the point table, so the set is refreshed before Join
  // reads it.
  set.RefreshP();
  // Points 1 and 2, both at (1,0,0), are the only finite pair that coincides, so curves 0 and 1
  // join. The points with NaN are near nothing, not even each other, and curve 2 survives as it
  // was.
  EXPECT_EQ(set.Join(1e-6), 2);
  EXPECT_EQ(set.curs.count, 2);
  // No distance is below a NaN tolerance, so nothing merges and nothing is marked.
  EXPECT_EQ(set.Join(nan), 0);
}

TEST(CursJoin, ExplodeCutsEveryCurveIntoSegments) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
  set.curs.items[0]->sketchColor = 4;
  set.curs.items[0]->srcElem = 9;
  Poly(set, {{5, 0, 0}, {6, 0, 0}});
  // Only curves with more than one segment count. The loop keeps its first segment in slot 0 and
  // its other three go behind the existing curve, into slots 2 to 4, with colour and source
  // element carried over.
  EXPECT_EQ(set.ExplodeCurs(false), 1);
  ASSERT_EQ(set.curs.count, 5);
  const Cur& first = C(set, 0);
  EXPECT_EQ(first.segs.count, 1);
  EXPECT_FALSE(first.closed);
  ExpectNear(EndOf(first), V3(1, 0, 0));
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(C(set, i).segs.count, 1);
    EXPECT_EQ(C(set, i).SketchColor(), 4);
    EXPECT_EQ(C(set, i).srcElem, 9);
    ExpectChained(C(set, i), *set.pnts);
  }
  ExpectNear(StartOf(C(set, 4)), V3(0, 1, 0));

  // Own points: the single line stops sharing.
  Curs shared;
  Poly(shared, {{0, 0, 0}, {1, 0, 0}});
  const int before = shared.pnts->pnt.count;
  EXPECT_EQ(shared.ExplodeCurs(true), 0);
  // New points are appended to the table, so an index at or above the old count shows that the
  // line got its own. The return value stays 0 because nothing was split.
  EXPECT_GE(C(shared, 0).segs.items[0]->Pnt(0), before);
  ExpectChained(C(shared, 0), *shared.pnts);

  Curs out;
  EXPECT_EQ(set.ExplodeCurve(out, 1), 1);
  EXPECT_EQ(set.ExplodeCurve(out, 42), 0);
  EXPECT_EQ(out.curs.count, 1);
}

TEST(CursJoin, ConnectCursAddsLinesOrMovesEnds) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1, 0, 0}});
  Poly(set, {{1.5, 0, 0}, {3, 0, 0}});
  DynamicArray<int> lines;
  // The end at 0 finds 1.5 as its nearest, but 1.5 has a closer partner at 1, so the first line
  // runs from 1 to 1.5. The end at 0 stays free until 3 is handled, which gives the second line
  // from 3 to 0. Ends of the same segment are never paired.
  set.ConnectCurs(lines, 2, 1.0);
  ASSERT_EQ(lines.count, 2);
  ExpectNear(StartOf(C(set, lines[0])), V3(1, 0, 0));
  ExpectNear(EndOf(C(set, lines[0])), V3(1.5, 0, 0));
  ExpectNear(StartOf(C(set, lines[1])), V3(3, 0, 0));
  ExpectNear(EndOf(C(set, lines[1])), V3(0, 0, 0));
  EXPECT_EQ(C(set, lines[0]).SketchColor(), 2);

  Curs near;
  Poly(near, {{0, 0, 0}, {1, 0, 0}});
  Poly(near, {{1.5, 0, 0}, {3, 0, 0}});
  lines.Reset();
  // With tolerance 2 the end at 0 is within reach of 1.5 and is moved onto it, and both ends are
  // used up.
  near.ConnectCurs(lines, 2, 2.0);
  // Then (1,0,0) finds (3,0,0) at 2, not below tol: a line.
  ASSERT_EQ(lines.count, 1);
  EXPECT_EQ(near.curs.count, 3);
  ExpectNear(StartOf(C(near, 2)), V3(1, 0, 0));
  ExpectNear(EndOf(C(near, 2)), V3(3, 0, 0));
  // (0,0,0) was moved onto (1.5,0,0): the two curves share the point.
  EXPECT_EQ(C(near, 0).segs.items[0]->Pnt(0), C(near, 1).segs.items[0]->Pnt(0));
  ExpectNear(StartOf(C(near, 0)), V3(1.5, 0, 0));
}

TEST(CursJoin, Connect2CursLinesThenJoinCloses) {
  Curs set;
  Poly(set, {{0, 0, 0}, {4, 0, 0}});
  Poly(set, {{0, 1, 0}, {4, 1, 0}});
  // There is no curve 7, so the call changes nothing.
  set.Connect2Curs(0, 7, 1, PAXIS_PZ);
  EXPECT_EQ(set.curs.count, 2);
  set.Connect2Curs(0, 1, 1, PAXIS_PZ);
  ASSERT_EQ(set.curs.count, 4);
  ExpectNear(StartOf(C(set, 2)), V3(4, 0, 0));
  ExpectNear(EndOf(C(set, 2)), V3(4, 1, 0));
  ExpectNear(StartOf(C(set, 3)), V3(0, 0, 0));
  ExpectNear(EndOf(C(set, 3)), V3(0, 1, 0));
  // The two added lines have points of their own. Merging links them to the curves, and all four
  // originals end up in one loop.
  EXPECT_EQ(set.Join(1e-6), 4);
  ASSERT_EQ(set.curs.count, 1);
  EXPECT_TRUE(C(set, 0).closed);
  EXPECT_EQ(C(set, 0).segs.count, 4);

  // One closed, one open: the open one closes where its end tangents meet.
  Curs mixed;
  Poly(mixed, {{5, 5, 0}, {6, 5, 0}, {6, 6, 0}}, true);
  Poly(mixed, {{0, 2, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}});
  // The closed triangle is left alone. The open curve's end tangents run along x = 0 and y = 0 and
  // meet at (0,0), where both of its ends are brought to one new point.
  mixed.Connect2Curs(0, 1, 1, PAXIS_PZ);
  const Cur& c = C(mixed, 1);
  EXPECT_TRUE(c.closed);
  ExpectNear(StartOf(c), V3(0, 0, 0));
  ExpectNear(EndOf(c), V3(0, 0, 0));
  ExpectChained(c, *mixed.pnts);
}

TEST(CursJoin, ReduceLinesMergesCollinearRuns) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
  Poly(set, {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}});  // nothing collinear
  Poly(set, {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}, true);
  Curs out;
  DynamicArray<int> reduced;
  // A curve with no joint to remove is skipped, so the output holds two curves for three inputs,
  // and reduced tells which input each one came from.
  set.ReduceLines(out, reduced, 0.01);
  ASSERT_EQ(reduced.count, 2);
  EXPECT_EQ(reduced[0], 0);
  EXPECT_EQ(reduced[1], 2);
  ASSERT_EQ(out.curs.count, 2);
  const Cur& open = C(out, 0);
  ASSERT_EQ(open.segs.count, 2);
  ExpectNear(Cp(open, 0, 0), V3(0, 0, 0));
  ExpectNear(Cp(open, 0, 1), V3(2, 0, 0));
  ExpectNear(Cp(open, 1, 1), V3(2, 1, 0));
  ExpectChained(open, *out.pnts);
  // The closed one starts after its removable joint and folds the run
  // through its start into one line.
  const Cur& loop = C(out, 1);
  // Five segments become four. The joint at (1,0,0) can go, so the walk starts at the segment from
  // (2,0,0) and its last run covers (0,0,0) to (1,0,0) to (2,0,0).
  ASSERT_EQ(loop.segs.count, 4);
  EXPECT_TRUE(loop.closed);
  ExpectNear(Cp(loop, 0, 0), V3(2, 0, 0));
  ExpectNear(Cp(loop, 3, 0), V3(0, 0, 0));
  ExpectNear(Cp(loop, 3, 1), V3(2, 0, 0));
  ExpectChained(loop, *out.pnts);
  EXPECT_EQ(set.curs.count, 3);
}

TEST(CursJoin, RemoveUsedPicksCopiesTheRest) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  set.curs.items[0]->srcElem = 3;
  Poly(set, {{0, 5, 0}, {1, 5, 0}});
  Container<GeomPick<double>> picks;
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity,
                               static_cast<GeomPick<double>*>(new CurPick<double>(0, 1, -1, 0.5)), 2);
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity,
                               static_cast<GeomPick<double>*>(new CurPick<double>(8, 0, -1, 0.5)), 2);
  Curs out;
  DynamicArray<int> touched;
  // Segment 1 of curve 0 is picked, so segments 0 and 2 come out as two separate curves. The pick
  // on curve 8 matches nothing, and curve 1 is not copied because no pick touches it.
  set.RemoveUsedPicks(out, touched, picks);
  ASSERT_EQ(touched.count, 1);
  EXPECT_EQ(touched[0], 0);
  ASSERT_EQ(out.curs.count, 2);
  ExpectNear(StartOf(C(out, 0)), V3(0, 0, 0));
  ExpectNear(StartOf(C(out, 1)), V3(2, 0, 0));
  EXPECT_EQ(C(out, 1).srcElem, 3);
  ExpectChained(C(out, 1), *out.pnts);
  EXPECT_EQ(set.curs.items[0]->segs.count, 3);
}

TEST(CursJoin, DeleteShortCursDropsDegenerateSingles) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1e-9, 0, 0}});                                 // short line
  Poly(set, {{0, 0, 0}, {1, 0, 0}});                                    // kept
  set.AddArc(V3(0, 1, 0), V3(0, 1, 1e-9), V3(2, 1, 0), -1, 1);         // start tangent of no length
  Poly(set, {{0, 2, 0}, {0, 2, 0}, {0, 3, 0}});                         // two segments: kept
  // Deleting moves the last curve into the freed slot, and that slot is looked at again before
  // going on. Slot 0 thus gets the two-segment curve, which stays although its first segment has
  // no length, as only single-segment curves are tested.
  set.DeleteShortCurs(1e-6);
  ASSERT_EQ(set.curs.count, 2);
  // The last curve moved into the first freed slot.
  EXPECT_EQ(set.curs.items[0]->segs.count, 2);
  ExpectNear(EndOf(C(set, 1)), V3(1, 0, 0));
}

}  // namespace

#include <random>
#include <vector>

#include "geometry/mesh/CurTopo.h"

namespace {

using namespace curs_test;

// Join with every pair scan written out as the plain double loops, the
// reference the box-sorted scans must match curve for curve.
int LiteralJoin(Curs& set, double tol) {
  // The first loops use every slot unchecked, so the set must start without empty ones. The return
  // value is the same as Join's.
  Container<Cur>& curs = set.curs;
  if (curs.count == 0) return 0;
  const int n0 = curs.count;
  std::vector<int> changed(static_cast<std::size_t>(n0), 0);
  bool any = false;
  auto mark = [&](int c) {
    if (c < n0) changed[static_cast<std::size_t>(c)] = 1;
    any = true;
  };
  // The slot is emptied but kept, because topo refers to curves by index. Slots are closed up only
  // after the last join.
  auto drop = [&](int c) {
    delete curs.items[c];
    curs.items[c] = nullptr;
  };
  for (int i = 0; i < n0; ++i)
    if (curs.items[i]->MergeCurPnts(tol)) mark(i);
  // Here i is the outer loop while Join goes by k first. The result is the same: each curve k
  // meets the earlier curves in ascending order, and curve i has taken all its own merges before k
  // reads it.
  for (int i = 0; i < n0; ++i)
    for (int k = i + 1; k < n0; ++k)
      if (curs.items[k]->MergeCurPnts(*curs.items[i], tol)) mark(k);
  for (int i = 0; i < n0; ++i) {
    Cur* c = curs.items[i];
    if (!c->DeleteSingularSeg()) continue;
    mark(i);
    if (c->segs.count == 0)
      drop(i);
    else
      c->RefreshBox();
  }
  CurTopo<Cur, BaseSegment<double>> topo(curs, set.pnts->pnt.count);
  // The bound is the original count, so pieces appended by the splitting are not visited.
  for (int i = 0; i < n0; ++i) {
    DynamicArray<Interval> paths;
    DynamicArray<int> made;
    if (!curs.items[i] || !topo.CalculatePaths(paths, i)) continue;
    topo.RemoveCur(i, true);
    curs.items[i]->ExcludeSegments(*set.pnts, curs, made, paths);
    for (const int m : made) {
      topo.AddCur(m);
      topo.RefreshCurPntsFlag(m);
    }
    drop(i);
    mark(i);
  }
  auto pnts = [](const Cur& c) {
    std::vector<int> v;
    for (int k = 0; k < c.segs.items[0]->Count(); ++k) v.push_back(c.segs.items[0]->Pnt(k));
    return v;
  };
  for (int j = 0; j < curs.count; ++j) {
    if (!curs.items[j] || curs.items[j]->segs.count != 1) continue;
    const std::vector<int> a = pnts(*curs.items[j]);
    const std::vector<int> ra(a.rbegin(), a.rend());
    for (int k = j + 1; k < curs.count; ++k) {
      if (!curs.items[k] || curs.items[k]->segs.count != 1) continue;
      const std::vector<int> b = pnts(*curs.items[k]);
      if (b != a && b != ra) continue;
      topo.RemoveCur(k, true);
      drop(k);
      mark(k);
      // One curve removes at most one copy. Of three equal lines the first removes the second, and
      // the third, finding none after it, stays.
      break;
    }
  }
  for (int p = 0; p < topo.flags.count; ++p) {
    if (topo.flags[p] != PntCurTopo_TwoCurs) continue;
    // The ends are copied by value, so they stay usable once both curves are taken out of topo.
    const CSP a = topo.ends.items[p]->items[0];
    const CSP b = topo.ends.items[p]->items[1];
    topo.RemoveCur(a.cur, false);
    topo.RemoveCur(b.cur, false);
    const int joined =
        curs.items[a.cur]->JoinCurveExclude(*set.pnts, curs, *curs.items[b.cur], a, b, curs.count);
    drop(a.cur);
    drop(b.cur);
    mark(a.cur);
    mark(b.cur);
    topo.AddCur(joined);
    // The flags are refreshed inside the loop, so later points already see the joined curve and a
    // chain grows across several points.
    topo.RefreshCurPntsFlag(joined);
  }
  // Each drop comes with a mark, so with nothing marked there are no empty slots to close.
  if (!any) return 0;
  int kept = 0;
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i]) curs.items[kept++] = curs.items[i];
  curs.count = kept;
  for (int i = 0; i < curs.count; ++i) curs.items[i]->RefreshClosed();
  int sum = 0;
  for (const int f : changed) sum += f;
  return sum;
}

// Random drawings on a 3 x 3 grid, ends jittered within and beyond tol,
// polylines among single lines: coincident, repeated and reversed pieces.
void RandomDrawing(Curs& set, std::mt19937& rng, double tol) {
  std::uniform_int_distribution<int> grid(0, 2), count(1, 4), jitterKind(0, 3);
  std::uniform_real_distribution<double> j(-tol, tol);
  // Gives 2 to 15 curves, each with 2 to 5 points. Successive points may fall on the same grid
  // node, which yields segments for the singular pass.
  const int curves = 2 + static_cast<int>(rng() % 14);
  for (int c = 0; c < curves; ++c) {
    VA pts;
    const int n = count(rng) + 1;
    for (int i = 0; i < n; ++i) {
      V3 p(grid(rng), grid(rng), 0);
      const int k = jitterKind(rng);
      if (k == 1) p = p + V3(j(rng) * 0.4, j(rng) * 0.4, 0);  // merges
      // Two such points can lie up to 1.8 tol apart while each is within tol of the node itself,
      // so what merges depends on the order of the passes.
      if (k == 2) p = p + V3(j(rng) * 0.9, 0, 0);              // maybe chains over two
      pts.Add(p, n);
    }
    set.AddPolyLine(pts, false, -1, 1);
  }
}

TEST(CursJoin, BoxSortedScansMatchTheLiteralScans) {
  std::mt19937 rng(7);
  const double tol = 0.1;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    // The generator is copied before the first drawing uses it, so both sets get the same curves,
    // while rng moves on to a new drawing for the next round.
    std::mt19937 copy = rng;
    Curs ours, ref;
    RandomDrawing(ours, rng, tol);
    RandomDrawing(ref, copy, tol);
    ASSERT_EQ(ours.pnts->pnt.count, ref.pnts->pnt.count);
    EXPECT_EQ(ours.Join(tol), LiteralJoin(ref, tol));
    ASSERT_EQ(ours.curs.count, ref.curs.count);
    for (int i = 0; i < ours.curs.count; ++i) {
      const Cur& a = *ours.curs.items[i];
      const Cur& b = *ref.curs.items[i];
      ASSERT_EQ(a.segs.count, b.segs.count) << "curve " << i;
      EXPECT_EQ(a.closed, b.closed);
      for (int s = 0; s < a.segs.count; ++s) {
        ASSERT_EQ(a.segs.items[s]->Count(), b.segs.items[s]->Count());
        // Indices are compared and not positions: both versions must have adopted the very same
        // points, not just nearby ones.
        for (int k = 0; k < a.segs.items[s]->Count(); ++k)
          EXPECT_EQ(a.segs.items[s]->Pnt(k), b.segs.items[s]->Pnt(k)) << "curve " << i << " seg " << s;
      }
    }
  }
}

}  // namespace
