/*
 * Checks that points shared by curves, polygons and surfaces reach another container once each,
 * with their UV entries, and that the references follow. The fixture holds a source, a destination
 * and a list of two-point curves; a test puts the references into the state it needs and then runs
 * the remap. Later tests look at the table itself, either after translating a plain index list or
 * after marking the points of picked objects. Points that nobody uses and indices that name
 * nothing are mixed in to show that they are passed over.
 */
#include "geometry/surfaces/Remap.h"

#include <gtest/gtest.h>

#include <set>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

struct RemapFix : ::testing::Test {
  Points<double> src, dst;
  Container<Element<double>> elems;

  // Adds an open curve through two source points, so its single segment has exactly two references
  // to follow.
  void AddLine(int a, int b) {
    DynamicArray<int> idx;
    idx.Add(a, 2);
    idx.Add(b, 2);
    auto* c = new NurbsCurve<double>(src, idx, false);
    elems.items = MoveItemToCont(elems.items, elems.count, elems.capacity, static_cast<Element<double>*>(c), 4);
  }
  // The cast holds because AddLine is what fills elems, and it adds nothing but NurbsCurve
  // objects.
  const BaseSegment<double>& Seg(int e) { return *static_cast<NurbsCurve<double>&>(*elems.items[e]).segs.items[0]; }
};

TEST_F(RemapFix, SharedPointCopiedOnceWithItsUv) {
  const int a = src.AddNewPoint({0, 0, 0}, 4), b = src.AddNewPoint({1, 0, 0}, 4);
  const int c = src.AddNewPoint({2, 0, 0}, 4);
  src.AddNewPoint({9, 9, 9}, 4);  // used by nobody
  src.uv.Add(PntUv<double>{0, {0.5, 0.5}}, 1);
  // Only the shared point b has a UV run, so copying it twice would show as a second entry in dst.
  src.pnt[b].uv = Interval(0, 1);
  AddLine(a, b);
  AddLine(b, c);
  // Puts the references into the old state (0). A settled reference (-1) that has a point is left
  // alone by the remap and would go on naming a source index.
  for (int e = 0; e < 2; ++e) elems.items[e]->DirtyOldPnt();
  Remap<double> r(dst, src, 1);
  r.AllocRemapFast(elems, 0, elems, 0);
  // Three of the four source points: b is counted once for both lines, and the unused one stays
  // behind.
  EXPECT_EQ(PointCount(dst), 3);
  EXPECT_EQ(Seg(0).Pnt(1), Seg(1).Pnt(0));
  EXPECT_EQ(PointPosition(dst, Seg(1).Pnt(0)), Vec3<double>(1, 0, 0));
  EXPECT_EQ(dst.pnt[Seg(1).Pnt(0)].uv, Interval(0, 1));
  EXPECT_EQ(dst.uv.count, 1);
  EXPECT_EQ(Seg(0).PC(0).state, -1);
  // The element index becomes the position in the list.
  EXPECT_EQ(elems.items[1]->elemI, 1);
}

TEST_F(RemapFix, FromFirstLeavesEarlierElementsAlone) {
  const int a = src.AddNewPoint({0, 0, 0}, 4), b = src.AddNewPoint({1, 0, 0}, 4);
  AddLine(a, b);
  AddLine(b, a);
  for (int e = 0; e < 2; ++e) elems.items[e]->DirtyOldPnt();
  // Occupies index 0 in dst, so the copies made for the second line get 1 and 2 and cannot be
  // mistaken for their source indices.
  dst.AddNewPoint({5, 5, 5}, 1);
  Remap<double> r(dst, src, 1);
  r.AllocRemapFast(elems, 1, elems, 0);
  // Still old and still naming the source: the walk started at element 1.
  EXPECT_EQ(Seg(0).PC(0).state, 0);
  EXPECT_EQ(Seg(0).Pnt(0), a);
  EXPECT_EQ(Seg(1).Pnt(0), 1);
  EXPECT_EQ(Seg(1).Pnt(1), 2);
}

TEST_F(RemapFix, UvRuns) {
  src.AddNewPoint({0, 0, 0}, 1);
  src.uv.Add(PntUv<double>{0, {1, 2}}, 2);
  src.uv.Add(PntUv<double>{1, {3, 4}}, 2);
  Remap<double> r(dst, src, 0);
  EXPECT_EQ(r.RemapUvFast(Interval(-1, 0)), Interval());
  EXPECT_EQ(dst.uv.count, 0);
  EXPECT_EQ(r.RemapUvFast(Interval(1, 5)), Interval());  // beyond the entries
  // The destination is empty up to here, so the copied run starts at 0 like the one in the source.
  EXPECT_EQ(r.RemapUvFast(Interval(0, 2)), Interval(0, 2));
  EXPECT_EQ(dst.uv.count, 2);
}

TEST_F(RemapFix, UvRunWhoseEndOverflowsCopiesNothing) {
  // start + count wrapped round to a small number and let the copy read far
  // beyond the entries.
  src.AddNewPoint({0, 0, 0}, 1);
  src.uv.Add(PntUv<double>{0, {1, 2}}, 2);
  src.uv.Add(PntUv<double>{1, {3, 4}}, 2);
  Remap<double> r(dst, src, 0);
  // With two entries, the first run is refused because its count exceeds 2 - 1, and the second
  // because 2 minus its start is negative. The third does not overflow: it starts just past the
  // end, where 2 - 2 leaves no room for one entry.
  for (const Interval run : {Interval(1, 0x7fffffff), Interval(0x7fffffff, 0x7fffffff), Interval(2, 1)}) {
    SCOPED_TRACE(testing::Message() << run.start << " " << run.count);
    EXPECT_EQ(r.RemapUvFast(run), Interval());
    EXPECT_EQ(dst.uv.count, 0);
  }
  // A point whose stored run overflows reserves nothing either.
  src.pnt[0].uv = Interval(1, 0x7fffffff);
  // Both ends use point 0, which is why one point is expected in dst. The point itself is copied
  // although its run is not.
  AddLine(0, 0);
  elems.items[0]->DirtyOldPnt();
  Remap<double> all(dst, src, 1);
  all.AllocRemapFast(elems, 0, elems, 0);
  EXPECT_EQ(PointCount(dst), 1);
  EXPECT_EQ(dst.uv.count, 0);
}

TEST_F(RemapFix, TableStatesAndBadIndices) {
  src.AddNewPoint({0, 0, 0}, 1);
  src.AddNewPoint({1, 0, 0}, 1);
  // Mode 1 marks nothing, while mode 0 below sets every entry to -1, ready to be copied.
  Remap<double> unmarked(dst, src, 1);
  for (int i = 0; i < unmarked.table.count; ++i) EXPECT_EQ(unmarked.table[i], Remap<double>::kUnused);
  Remap<double> all(dst, src, 0);
  EXPECT_EQ(all.RemapOldPntFast(1, nullptr), 0);
  // The second call finds the index in the table and copies nothing, so dst still has one point.
  EXPECT_EQ(all.RemapOldPntFast(1, nullptr), 0);
  EXPECT_EQ(all.RemapOldPntFast(7, nullptr), -1);
  EXPECT_EQ(PointCount(dst), 1);
  // A reference in the overlap state without a map is an ordinary old one;
  // one whose index lies outside the source keeps its own position.
  AddLine(0, 1);
  // Seg gives a const view; the segment itself is not const, so its references may be changed
  // here.
  auto& s = const_cast<BaseSegment<double>&>(Seg(0));
  s.PM(0).state = 1;
  s.PM(1).state = 0;
  // Two source points make 42 an index without a point. The position the reference holds, (1, 0,
  // 0), becomes a new point instead.
  s.PM(1).pnt = 42;
  // A second remap starts with its own table, so the copy made by the one above is not known to
  // it.
  Remap<double> r(dst, src, 0);
  PntTopo pt = elems.items[0]->FreshPT();
  r.RemapPFast(*elems.items[0], pt);
  // Moves on to the second reference of the same segment by hand, without the element's own walk.
  pt.pnt = 1;
  r.RemapPFast(*elems.items[0], pt);
  EXPECT_EQ(PointPosition(dst, s.Pnt(0)), Vec3<double>(0, 0, 0));
  EXPECT_EQ(PointPosition(dst, s.Pnt(1)), Vec3<double>(1, 0, 0));
  EXPECT_EQ(s.PC(1).state, -1);
}

TEST_F(RemapFix, ReservedSlotFilledOnceAndSelection) {
  const int a = src.AddNewPoint({0, 0, 0}, 1), b = src.AddNewPoint({3, 0, 0}, 1);
  AddLine(a, b);
  auto& s = const_cast<BaseSegment<double>&>(Seg(0));
  // In state 3 the index already belongs to the destination. The highest is 1, so two slots are
  // reserved, and each is filled from its reference's position.
  s.PM(0).state = 3;
  s.PM(0).pnt = 0;
  s.PM(1).state = 3;
  s.PM(1).pnt = 1;
  // Mode 2 sets no room aside; AllocRemapFast enlarges dst itself.
  Remap<double> r(dst, src, 2);
  r.AllocRemapFast(elems, 0, elems, 0);
  ASSERT_EQ(PointCount(dst), 2);
  EXPECT_EQ(PointPosition(dst, 1), Vec3<double>(3, 0, 0));
  // No longer marked as reserved, so a further reference to this slot would not fill it again.
  EXPECT_EQ(dst.pnt[1].state, PntStateNew);
  Points<double> d2;
  DynamicArray<int> none;
  // The curve now holds destination indices 0 and 1, which are valid in src as well, so it can be
  // used for this second remap. The constructor only marks and makes room, hence the point count
  // of 0 below.
  Remap<double> sel(d2, src, elems, none);
  // An empty selection takes every element: both points are marked once
  // and the destination has room for them.
  EXPECT_EQ(sel.table[0], -1);
  EXPECT_EQ(sel.table[1], -1);
  EXPECT_GE(d2.pnt.capacity, 2);
  EXPECT_EQ(PointCount(d2), 0);
}

}  // namespace

namespace {

TEST(RemapIndexList, TranslatesEachIndexCopyingPointsOnFirstUse) {
  Points<double> src, dst;
  for (int k = 0; k < 4; ++k) src.AddNewPoint(Vec3<double>(k, 0, 0), 4);
  Remap<double> r(dst, src, 2);  // the table alone, nothing marked
  r.table[1] = -1;
  DynamicArray<int> idx;
  // The repeats of 1 and 3 must give the same answer as their first use: 1, -1, 3, 1, 7, 3 becomes
  // 0, -1, 1, 0, -1, 1.
  for (int v : {1, -1, 3, 1, 7, 3}) idx.Add(v, 6);
  r.RemapPntLegacy(idx);
  // 1 was marked, 3 was left unmarked: both are copied once; 7 names no
  // source point; -1 stays.
  ASSERT_EQ(dst.pnt.count, 2);
  EXPECT_EQ(idx.items[0], 0);
  EXPECT_EQ(idx.items[1], -1);
  EXPECT_EQ(idx.items[2], 1);
  EXPECT_EQ(idx.items[3], 0);
  EXPECT_EQ(idx.items[4], -1);
  EXPECT_EQ(idx.items[5], 1);
  EXPECT_EQ(dst.pnt.items[1].pos, Vec3<double>(3, 0, 0));
  EXPECT_EQ(r.table[3], 1);
  // The fast copy treats an unmarked point alike.
  EXPECT_EQ(r.RemapOldPntFast(2, nullptr), 2);
  EXPECT_EQ(r.RemapOldPntFast(2, nullptr), 2);
  EXPECT_EQ(dst.pnt.count, 3);
}

// A stand-in curve set: curves by pointer, each with its segments.
struct StandInCurve {
  Container<BaseSegment<double>> segs;
};
// IniCurs is a template that reads count, items and each curve's segs, so this much of a curve set
// is enough for it.
struct StandInCurves {
  int count = 0;
  StandInCurve* items[3] = {};
};

TEST(RemapIndexList, PickedCurvesMarkTheirControlPoints) {
  Points<double> src, dst;
  for (int k = 0; k < 6; ++k) src.AddNewPoint(Vec3<double>(k, 1, 0), 6);
  StandInCurve c0, c1;
  auto add = [&](StandInCurve& c, int a, int b) {
    c.segs.items = MoveItemToCont(c.segs.items, c.segs.count, c.segs.capacity,
                                  static_cast<BaseSegment<double>*>(new LineSegment<double>(src, a, b)), 2);
  };
  // The first curve uses points 0 to 2 and the second 4 and 5; point 3 belongs to neither.
  add(c0, 0, 1);
  add(c0, 1, 2);
  add(c1, 4, 5);
  StandInCurves curs;
  curs.items[0] = &c0;
  curs.items[1] = &c1;
  curs.count = 2;
  Container<GeomPick<double>> picks;
  auto* p = new CurPick<double>();
  p->item = 1;
  auto* bad = new CurPick<double>();
  bad->item = 5;  // no such curve
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, static_cast<GeomPick<double>*>(p), 2);
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, static_cast<GeomPick<double>*>(bad), 2);
  Remap<double> r(dst, src, 2);
  r.IniCurs(curs, picks);
  // Only the second curve is picked. The pick of curve 5 is past the count of 2 and marks nothing.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r.table[k], k >= 4 ? -1 : Remap<double>::kUnused) << k;
}

// Marks the points of the picked polygons and surfaces only: each kind
// of surface its own way, picks naming nothing ignored, a point copied
// already keeping its destination index.
TEST(RemapIni, PicksMarkThePointsOfTheirPolygonsAndSurfaces) {
  Points<double> src, dst;
  // Five points to a row, so point k lies at (k % 5, k / 5) and 6 is directly above 1.
  for (int k = 0; k < 20; ++k) src.AddNewPoint(Vec3<double>(k % 5, k / 5, 0), 20);
  auto pick = [](Container<GeomPick<double>>& picks, int item) {
    auto* p = new CurPick<double>();
    p->item = item;
    picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, static_cast<GeomPick<double>*>(p), 4);
  };
  Container<Pol> pols;
  // The first polygon is the square cell 0, 1, 6, 5, the second the triangle 2, 3, 8; they share
  // no point, so marks from the wrong one would show.
  const int q0[] = {0, 1, 6, 5}, q1[] = {2, 3, 8};
  pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, new Pol(src, q0, 4), 2);
  pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, new Pol(src, q1, 3), 2);
  {
    Container<GeomPick<double>> picks;
    pick(picks, 1);
    pick(picks, 9);  // no such polygon
    Remap<double> r(dst, src, 1);
    // Point 3 is a corner of the picked triangle. Its entry must stay 7, as a return to -1 would
    // have it copied a second time.
    r.table.items[3] = 7;  // copied before
    r.IniPolys(pols, picks);
    for (int k = 0; k < 20; ++k) {
      const int want = k == 2 || k == 8 ? -1 : k == 3 ? 7 : Remap<double>::kUnused;
      EXPECT_EQ(r.table[k], want) << k;
    }
  }
  Container<Surf<double>> surfs;
  DynamicArray<int> ring;
  for (int p : {10, 11, 16, 15}) ring.Add(p, 4);
  // A closed curve through the four points; its segments serve as the loop of the flat surface.
  // Neighbouring segments share an end, so each point is marked twice without harm.
  NurbsCurve<double> c(src, ring, true);
  surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity,
                               static_cast<Surf<double>*>(new FSurf<double>(src, c.segs)), 2);
  DynamicGrid<int> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 2, 2);
  // The net uses points 12, 13, 17 and 18, none of which is in the ring, so the two surfaces
  // cannot be confused.
  g.rows[0][0] = 12, g.rows[0][1] = 13, g.rows[1][0] = 17, g.rows[1][1] = 18;
  auto* ns = new NurbsSurface<double>(src);
  ns->AllocGrid(g);
  surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity,
                               static_cast<Surf<double>*>(new NSurf<double>(src, ns)), 2);
  for (int which : {0, 1}) {
    SCOPED_TRACE(which);
    Container<GeomPick<double>> picks;
    pick(picks, which);
    // A negative item must be passed over just like one past the end.
    pick(picks, -1);
    Remap<double> r(dst, src, 1);
    // The second type cannot be deduced from the arguments, so both are written out; it is the
    // type a surface is cast to when its net is read.
    r.IniNurbs<Surf<double>, NSurf<double>>(surfs, picks);
    // Surface 0 marks the points of its loop, surface 1 those of its net, and every other entry
    // must still read as unused.
    const std::set<int> want = which == 0 ? std::set<int>{10, 11, 15, 16} : std::set<int>{12, 13, 17, 18};
    for (int k = 0; k < 20; ++k) EXPECT_EQ(r.table[k], want.count(k) ? -1 : Remap<double>::kUnused) << k;
  }
}

}  // namespace
