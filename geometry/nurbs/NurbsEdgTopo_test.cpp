/*
 * Runs the edge queries of a surface container on small hand-built objects: counting and numbering
 * edges, telling shared from open ones, measuring angles between neighbours, and walking loops and
 * rows. An edge is addressed as element, loop and edge number. A typical test adds points and
 * elements, calls AllocPntTopo once they are complete, and then queries. Elements become
 * neighbours by using the same point indices. The loop walks also need the offsets from
 * CalcEtpCount and a cleared visited array, so these are prepared first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/BRay.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/CornerSurface_test.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/Quad.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using nurbs_test::TwoQuads;
using V3 = Vec3<double>;

constexpr double kPi = std::numbers::pi;

TEST(NurbsEdgTopo, CountsAndOffsetsAndAllEdges) {
  TwoQuads f;
  DynamicArray<int> curve;
  for (int p : {0, 1, 2}) curve.Add(p, 3);
  AddElem(f.n, new NurbsCurve<double>(f.n.points, curve, false));
  // With the null entry there are four elements: two quads, a curve of two segments and an empty
  // slot, so the total is 4 + 4 + 2 + 0 = 10.
  AddElem(f.n, nullptr);
  f.n.AllocPntTopo();
  DynamicArray<int> offsets;
  EXPECT_EQ(f.n.CalcEtpCount(), 10);
  EXPECT_EQ(f.n.CalcEtpCount(offsets), 10);
  // There is one offset per element and no closing total. The last one, 10, belongs to the null
  // element, which has no edges.
  ASSERT_EQ(offsets.count, 4);
  EXPECT_EQ(offsets[0], 0);
  EXPECT_EQ(offsets[1], 4);
  EXPECT_EQ(offsets[2], 8);
  EXPECT_EQ(offsets[3], 10);

  DynamicArray<SurfEdgTopo> all;
  EtpNurbs_CalcAllEtpFnc(all, f.n);
  ASSERT_EQ(all.count, 10);
  // The flat list follows the offsets: entry 5 lies in quad 1, whose edges start at 4, so it is
  // edge 5 - 4 = 1. Entry 9 is in the same way segment 9 - 8 = 1 of the curve.
  EXPECT_EQ(all[5], (SurfEdgTopo{1, 0, 1, -1}));
  EXPECT_EQ(all[9], (SurfEdgTopo{2, 0, 1, -1}));
  DynamicArray<SurfEdgTopo> curves;
  // The last argument selects element kinds by bit: 0x02 lets the curve's 2 segments through, 0x08
  // the 8 quad edges, and 0x80 matches nothing here.
  EtpNurbs_CalcAllEtpFnc(curves, f.n, 0x02);
  ASSERT_EQ(curves.count, 2);
  EXPECT_EQ(curves[0].elem, 2);
  DynamicArray<SurfEdgTopo> quads;
  EtpNurbs_CalcAllEtpFnc(quads, f.n, 0x08);
  ASSERT_EQ(quads.count, 8);
  EXPECT_EQ(quads[0].dir, static_cast<int>(f.n.elements.items[0]->Orient()));
  DynamicArray<SurfEdgTopo> none;
  EtpNurbs_CalcAllEtpFnc(none, f.n, 0x80);
  EXPECT_EQ(none.count, 0);
}

TEST(NurbsEdgTopo, EdgeEndsAndTheirTangents) {
  TwoQuads f;
  const EdgTopo e = f.Shared(0);
  const int a = f.n.EdgStartPnt(e), b = f.n.EdgEndPnt(e);
  EXPECT_EQ(f.n.CalcOppEdgPnt(e, a), b);
  EXPECT_EQ(f.n.CalcOppEdgPnt(e, b), a);
  EXPECT_EQ(f.n.CalcOppEdgPnt(e, 0), -1);  // not an end
  // An edge, element or loop number that does not exist gives -1 instead of a point index, the
  // same answer as for a point that is no end of the edge.
  EXPECT_EQ(f.n.EdgStartPnt(EdgTopo{0, 0, 9}), -1);
  EXPECT_EQ(f.n.EdgEndPnt(EdgTopo{7, 0, 0}), -1);
  EXPECT_EQ(f.n.CalcOppEdgPnt(EdgTopo{0, 2, 0}, a), -1);

  const V3 along = (f.n.points.pnt[b].pos - f.n.points.pnt[a].pos).Unit();
  struct Case {
    int at;
    e_InOut mode;
    V3 dir;
  } cases[] = {
      {a, InOut_In, along}, {a, InOut_Out, -along}, {b, InOut_In, -along}, {b, InOut_Out, along},
      {a, static_cast<e_InOut>(5), along}, {b, static_cast<e_InOut>(5), along},
  };
  // The direction depends on both end and mode. In points from the given end into the edge and Out
  // away from it, so at b In is -along. The value 5 is neither and gives the start-to-end
  // direction at both ends.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at << " mode " << c.mode);
    BRay<double> r;
    ASSERT_TRUE(f.n.CalcEdgEndPntTan(r, e, c.mode, c.at));
    EXPECT_NEAR((r.dir - c.dir).Len(), 0, 1e-12);
    EXPECT_EQ(r.origin, f.n.points.pnt[c.at].pos);
  }
  // Point 0 is no end of this edge, so the call is refused. The ray starts with a recognisable
  // origin to show that a refused call leaves it alone.
  BRay<double> keep(V3(7, 7, 7), V3(1, 0, 0));
  EXPECT_FALSE(f.n.CalcEdgEndPntTan(keep, e, InOut_In, 0));
  EXPECT_EQ(keep.origin, V3(7, 7, 7));
}

TEST(NurbsEdgTopo, SharingOfAnEdgeWithItselfAndAcrossLoops) {
  N n;
  geom_test::FillPoints(n.points, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(1, 1, 0), V3(1, 3, 0),
                                   V3(3, 3, 0), V3(3, 1, 0)});
  auto* isl = new PolygonIsland<double>(n.points);
  isl->orientation = CwAcw_Acw;
  // Both loops index the one corner array by start and count: the outer ring takes corners 0 to 3,
  // the hole 4 to 7.
  isl->loops.Add(Interval(0, 4), 2);
  isl->loops.Add(Interval(4, 4), 2);
  isl->corners.Alloc(8);
  for (int k = 0; k < 8; ++k) isl->corners.items[k] = geom_test::RefOn(n.points, k);
  AddElem(n, isl);
  n.AllocPntTopo();
  // An edge counts as shared with itself as long as it exists. The same edge number in another
  // loop is a different edge.
  EXPECT_TRUE(n.IsSharedEdg(EdgTopo{0, 1, 2}, EdgTopo{0, 1, 2}));
  EXPECT_FALSE(n.IsSharedEdg(EdgTopo{0, 0, 2}, EdgTopo{0, 1, 2}));
  EXPECT_FALSE(n.IsSharedEdg(EdgTopo{0, 2, 0}, EdgTopo{0, 2, 0}));  // no such loop
  // The outer edges and the hole edges are all open.
  for (int ih = 0; ih < 2; ++ih)
    for (int e = 0; e < 4; ++e) EXPECT_TRUE(n.IsOpenEdg(0, ih, e)) << ih << "/" << e;

  TwoQuads f;
  CurPick<double> none;
  // Both picks are in the same default state, which names no edge, so being equal is not enough to
  // be shared.
  EXPECT_FALSE(f.n.IsSharedEdg(none, none));
}

TEST(NurbsEdgTopo, OpenEdgesAndSharedOnes) {
  TwoQuads f;
  const EdgTopo s0 = f.Shared(0), s1 = f.Shared(1);
  EXPECT_FALSE(f.n.IsOpenEdg(s0));
  EXPECT_FALSE(f.n.IsOpenEdg(s1));
  // Two quads have 8 edges, and their common side uses up one of each, which leaves 6 open.
  int open = 0;
  for (int k = 0; k < 2; ++k)
    for (int e = 0; e < 4; ++e) open += f.n.IsOpenEdg(k, 0, e);
  EXPECT_EQ(open, 6);
  // False does not imply shared: an edge or element that does not exist is not open either.
  EXPECT_FALSE(f.n.IsOpenEdg(0, 0, 4));
  EXPECT_FALSE(f.n.IsOpenEdg(5, 0, 0));

  // A curve through the corner of one quad's edge does not close it; a
  // curve running over the whole edge does.
  DynamicArray<int> touch;
  // Index 6 is the point added on the next line. The curve meets edge 0 of the quad only at point
  // 0.
  for (int p : {0, 6}) touch.Add(p, 2);
  f.n.points.AddNewPoint(V3(-1, -1, 0), 1);
  AddElem(f.n, new NurbsCurve<double>(f.n.points, touch, false));
  // The topology is rebuilt after each added element so that the query takes the new curve into
  // account.
  f.n.AllocPntTopo();
  EXPECT_TRUE(f.n.IsOpenEdg(0, 0, 0));
  DynamicArray<int> over;
  for (int p : {0, 1}) over.Add(p, 2);
  AddElem(f.n, new NurbsCurve<double>(f.n.points, over, false));
  f.n.AllocPntTopo();
  EXPECT_FALSE(f.n.IsOpenEdg(0, 0, 0));
}

TEST(NurbsEdgTopo, AngleRangeOfFlatAndFoldedNeighbours) {
  struct Case {
    double fold;  // z of the far side of the second quad
    double want;
  } cases[] = {{0, 0}, {1, kPi / 2}};
  // Flat neighbours give 0 and not pi, so the angle measures the bend away from flat. One pair of
  // edges yields one angle, hence lo and hi agree.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fold);
    TwoQuads f(c.fold);
    const EdgTopo a = f.Shared(0), b = f.Shared(1);
    const Range<double> r = f.n.CalcShaEdgesAngleRange(SurfEdgTopo{a.elem, a.ih, a.edg, 0},
                                                       SurfEdgTopo{b.elem, b.ih, b.edg, 1});
    EXPECT_NEAR(r.lo, c.want, 1e-9);
    EXPECT_NEAR(r.hi, c.want, 1e-9);
  }
}

TEST(NurbsEdgTopo, AngleRangeIsEmptyWithoutNormals) {
  // The empty range is inverted, with lo at the largest double and hi at its negative, so a
  // minimum and maximum taken with a real angle would replace both.
  constexpr double kBig = std::numeric_limits<double>::max();
  // The first quad is squashed into a line: it has no normal.
  N squashed;
  geom_test::FillPoints(squashed.points, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(0, 1, 0), V3(1, 1, 0),
                                          V3(2, 1, 0)});
  // Repeating points 1 and 4 leaves the quad without width, yet its edge 1 still joins 1 and 4,
  // the side that edge 3 of the second quad runs back along. The edges match, and only the normal
  // is lacking.
  AddElem(squashed, new Quad<double>(squashed.points, nullptr, Vec4<int>(1, 1, 4, 4)));
  AddElem(squashed, new Quad<double>(squashed.points, nullptr, Vec4<int>(1, 2, 5, 4)));
  squashed.AllocPntTopo();
  const Range<double> r = squashed.CalcShaEdgesAngleRange(SurfEdgTopo{0, 0, 1, 0}, SurfEdgTopo{1, 0, 3, 0});
  EXPECT_EQ(r.lo, kBig);
  EXPECT_EQ(r.hi, -kBig);
  // Edges of no surface give the empty range too.
  const Range<double> bad = squashed.CalcShaEdgesAngleRange(SurfEdgTopo{4, 0, 0, 0}, SurfEdgTopo{1, 0, 3, 0});
  EXPECT_EQ(bad.lo, kBig);
}

TEST(NurbsEdgTopo, ConnectedElementsSpreadOnlyInsideTheMask) {
  TwoQuads f;
  DynamicArray<int> idx;
  for (int p : {2, 6}) idx.Add(p, 2);
  f.n.points.AddNewPoint(V3(3, 0, 0), 1);
  AddElem(f.n, new NurbsCurve<double>(f.n.points, idx, false));  // 2: touches quad 1 at point 2
  f.n.AllocPntTopo();
  // The mask limits which neighbours the walk may enter, not where it may start. With 0x02 from
  // quad 0 the result is {0}: the curve is of the right kind but can be reached only through quad
  // 1, which the mask keeps out. A start that does not exist gives an empty list.
  struct Case {
    f_Elem mask;
    int start;
    std::vector<int> want;
  } cases[] = {
      {0xFE, 0, {0, 1, 2}},
      {0x08, 0, {0, 1}},
      {0x08, 2, {2, 1, 0}},  // the curve is outside the mask but listed first
      {0x02, 0, {0}},
      {0x02, 1, {1, 2}},
      {0xFE, 9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask << " from " << c.start);
    DynamicArray<int> list;
    DynamicArray<bool> visited;
    f.n.CalcElemConnected(list, visited, c.mask, c.start);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), c.want);
    // The visited array is sized to the three elements even when the start is out of range.
    EXPECT_EQ(visited.count, 3);
  }
}

TEST(NurbsEdgTopo, EdgeLoopAroundAQuadAndAClosedCurve) {
  N n;
  geom_test::FillPoints(n.points, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(5, 0, 0), V3(6, 0, 0)});
  AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(0, 1, 2, 3)));
  // A curve whose one segment is flagged closed.
  DynamicArray<int> ring;
  for (int p : {4, 5}) ring.Add(p, 2);
  auto* closed = new NurbsCurve<double>(n.points, ring, false);
  // The flag is set by hand on the segment and on the curve, so that the single segment forms a
  // ring of its own.
  closed->segs.items[0]->closed = true;
  closed->closed = true;
  AddElem(n, closed);
  n.AllocPntTopo();
  DynamicArray<int> offsets;
  const int total = n.CalcEtpCount(offsets);
  // The walk begins at the given edge and wraps around: start 3 gives 3, 0, 1, 2. The quad's
  // offset is 0, so its edges own visited[0] to visited[3].
  for (int start = 0; start < 4; ++start) {
    SCOPED_TRACE(start);
    DynamicArray<bool> visited(total);
    // The walk marks the edges it takes in this array, so every start gets a new one, cleared by
    // the caller.
    for (bool& v : visited) v = false;
    DynamicArray<EdgTopo> out;
    n.CalcSurEtpLoop(out, visited, offsets, 0, EdgTopo{0, 0, start});
    ASSERT_EQ(out.count, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], (EdgTopo{0, 0, (start + k) % 4}));
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(visited[k]);
  }
  DynamicArray<bool> visited(total);
  for (bool& v : visited) v = false;
  DynamicArray<EdgTopo> out;
  n.CalcSurEtpLoop(out, visited, offsets, 0, EdgTopo{1, 0, 0});
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out[0], (EdgTopo{1, 0, 0}));
  // A start the object lacks gives nothing.
  out.Reset();
  n.CalcSurEtpLoop(out, visited, offsets, 0, EdgTopo{4, 0, 0});
  EXPECT_EQ(out.count, 0);
}

TEST(NurbsEdgTopo, ChainPrefersTheStraightestSameKindEdge) {
  // Three quads in an L: the open bottom edges of quads 0 and 1 run
  // straight on; quad 2 stands on quad 1's right edge.
  TwoQuads f;
  f.n.points.AddNewPoint(V3(3, 0, 0), 1);  // 6
  f.n.points.AddNewPoint(V3(3, 1, 0), 1);  // 7
  AddElem(f.n, new Quad<double>(f.n.points, nullptr, Vec4<int>(2, 6, 7, 5)));
  f.n.AllocPntTopo();
  DynamicArray<int> offsets;
  const int total = f.n.CalcEtpCount(offsets);
  DynamicArray<bool> visited(total);
  for (bool& v : visited) v = false;
  DynamicArray<EdgTopo> out;
  // Three quads have 12 edges and the two common sides take 4, which leaves 8. Where two quads
  // meet, the next bottom edge runs straight on while the common side turns off, so the walk
  // passes from edge 0 of one quad to edge 0 of the next.
  f.n.CalcSurEtpLoop(out, visited, offsets, 0, EdgTopo{0, 0, 0});
  // Around the whole outline of the strip: 8 open edges.
  ASSERT_EQ(out.count, 8);
  EXPECT_EQ(out[1], (EdgTopo{1, 0, 0}));
  EXPECT_EQ(out[2], (EdgTopo{2, 0, 0}));
  for (const EdgTopo& e : out) EXPECT_TRUE(f.n.IsOpenEdg(e));
}

// A 3 x 3 open NURBS surface over its own points.
void AddGrid(N& n, double x0) {
  // Index i runs in x and j in y. The term 0.1 * i * j puts the last row, i = 2, at z = 0.2 * j,
  // and the test with two patches looks its points up by exactly these positions.
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) idx(i, j) = n.points.AddNewPoint(V3(x0 + i, j, 0.1 * i * j), 9);
  auto* s = new NurbsSurface<double>(n.points);
  s->AllocGrid(idx);
  AddElem(n, s);
}

TEST(NurbsEdgTopo, RowOfOneOpenSurface) {
  N n;
  AddGrid(n, 0);
  n.AllocPntTopo();
  DynamicArray<SurfEdgTopo> out;
  // Crossing a four-sided patch leads from edge 0 to 2 or from 1 to 3, so a single patch gives a
  // row of two. The list is reused without clearing, as each call starts it afresh.
  ASSERT_EQ(n.CalcSurEtpRow(out, SurfEdgTopo{0, 0, 0, 0}), 2);
  EXPECT_EQ(out[0].edg, 0);
  EXPECT_EQ(out[1].edg, 2);
  ASSERT_EQ(n.CalcSurEtpRow(out, SurfEdgTopo{0, 0, 1, 0}), 2);
  EXPECT_EQ(out[0].edg, 1);
  EXPECT_EQ(out[1].edg, 3);
  // An edge the object lacks is a row of itself.
  EXPECT_EQ(n.CalcSurEtpRow(out, SurfEdgTopo{3, 0, 0, 0}), 1);
}

// Two 3 x 3 patches side by side sharing their row of points at x = 2.
TEST(NurbsEdgTopo, RowAcrossTwoPatchesTakesBothAndTheirSharedEdge) {
  N n;
  AddGrid(n, 0);
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 3);
  // The second patch takes its row i = 0 from existing points, which joins the two by index. The
  // lookup has a small tolerance because 0.1 * 2 * j and 0.2 * j may round differently.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      idx(i, j) = i == 0 ? n.points.FindPntPos(V3(2, j, 0.2 * j), 1e-9) : n.points.AddNewPoint(V3(2 + i, j, 0), 9);
  ASSERT_GE(idx(0, 2), 0);
  auto* s = new NurbsSurface<double>(n.points);
  s->AllocGrid(idx);
  AddElem(n, s);
  n.AllocPntTopo();
  // The edges the patches share, and the edge of the first across from it.
  EdgTopo a{-1, 0, 0}, b{-1, 0, 0};
  // Trying all 16 pairs finds the shared side without assuming its number in either patch. The
  // checks below assume only that opposite edges are two numbers apart.
  for (int e = 0; e < 4; ++e)
    for (int f = 0; f < 4; ++f)
      if (n.IsSharedEdg(EdgTopo{0, 0, e}, EdgTopo{1, 0, f})) a = EdgTopo{0, 0, e}, b = EdgTopo{1, 0, f};
  ASSERT_GE(a.elem, 0);
  EXPECT_FALSE(n.IsOpenEdg(a));
  const SurfEdgTopo far{0, 0, (a.edg + 2) % 4, 0};
  DynamicArray<SurfEdgTopo> out;
  // The row crosses the first patch to the shared side, enters the second by its own copy of that
  // side and ends on the edge opposite: two edges per patch, four in all.
  ASSERT_EQ(n.CalcSurEtpRow(out, far), 4);
  EXPECT_EQ(out[0].elem, 0);
  EXPECT_EQ(out[0].edg, far.edg);
  EXPECT_EQ(out[1].edg, a.edg);
  EXPECT_EQ(out[2].elem, 1);
  EXPECT_EQ(out[2].edg, b.edg);
  EXPECT_EQ(out[3].edg, (b.edg + 2) % 4);
  // From the middle the row is the same, walked from its end.
  ASSERT_EQ(n.CalcSurEtpRow(out, SurfEdgTopo{1, 0, b.edg, 0}), 4);
  // Either walking direction is accepted: the end of the row that is not in patch 1 must lie in
  // patch 0.
  EXPECT_EQ(out[3].elem == 1 ? out[0].elem : out[3].elem, 0);
}

TEST(NurbsEdgTopo, QueriesRunOnSeveralThreadsAtOnce) {
  TwoQuads f;
  std::vector<std::thread> threads;
  // Each thread writes only its own slot, so no lock is needed, and the slots are read after the
  // joins. One left at -1 would fail the check.
  std::vector<int> results(4, -1);
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([&, k] {
      int ok = 1;
      for (int round = 0; round < 200; ++round) {
        // The scratch list comes from a static call. Finding exactly one entry after adding one
        // shows that it was emptied for this round and that no other thread added to it.
        DynamicArray<EdgTopo>* scratch = N::EtpBuffM_Reset();
        scratch->Add(EdgTopo{k, k, k}, 4);
        ok &= scratch->count == 1;
        DynamicArray<int> offsets;
        const int total = f.n.CalcEtpCount(offsets);
        DynamicArray<bool> visited(total);
        for (bool& v : visited) v = false;
        DynamicArray<EdgTopo> loop;
        f.n.CalcSurEtpLoop(loop, visited, offsets, 0, EdgTopo{k % 2, 0, 0});
        // Both start edges lie on the outline of the two quads, which has 6 open edges.
        ok &= loop.count == 6;
        ok &= !f.n.IsOpenEdg(f.Shared(k % 2));
        DynamicArray<SurfEdgTopo> row;
        ok &= f.n.CalcSurEtpRow(row, SurfEdgTopo{0, 0, 0, 0}) >= 1;
      }
      results[k] = ok;
    });
  }
  for (std::thread& t : threads) t.join();
  for (int r : results) EXPECT_EQ(r, 1);
}

}  // namespace
