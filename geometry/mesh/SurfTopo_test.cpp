#include "geometry/mesh/SurfTopo.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/FSurf.h"

namespace {

using V3 = Vec3<double>;
using Topo = SurfTopo<double, Surf<double>, BaseSegment<double>>;

// Two unit squares side by side over the points
//   3 4 5
//   0 1 2
// A = 0 1 4 3 (edges 0-1, 1-4, 4-3, 3-0), B = 1 2 5 4 (1-2, 2-5, 5-4, 4-1):
// A runs the shared edge 1 -> 4, B runs it 4 -> 1.
struct TwoSquares : testing::Test {
  Points<double> pts;
  Container<Surf<double>> surfs;
  void SetUp() override {
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) pts.AddNewPoint(V3(x, y, 0), 8);
    Add({0, 1, 4, 3});
    Add({1, 2, 5, 4});
  }
  void Add(std::initializer_list<int> ring) {
    DynamicArray<int> idx;
    for (int p : ring) idx.Add(p, 4);
    NurbsCurve<double> loop(pts, idx, true);
    Surf<double>* f = new FSurf<double>(pts, loop.segs);
    surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, f, 2);
  }
  const BaseSegment<double>& Seg(int s, int e) const { return *(*surfs.items[s])[0].items[e]; }
};

TEST_F(TwoSquares, SharedEdgeIsStoredOnceAndFoundFromBothSides) {
  Topo t(surfs, pts);
  t.AllocPntSurfI();
  t.AllocEdges();
  EXPECT_EQ(t.edges.count, 7);
  const EdgIdx a = t.FindEdg(Seg(0, 1));
  const EdgIdx b = t.FindEdg(Seg(1, 3));
  ASSERT_GE(a.i, 0);
  EXPECT_EQ(a.t, e_Fwd);
  EXPECT_EQ(b.i, a.i);
  EXPECT_EQ(b.t, e_Rev);
  EXPECT_FALSE(t.IsOpenEdg(Seg(0, 1)));
  EXPECT_TRUE(t.IsOpenEdg(Seg(0, 0)));
  EXPECT_TRUE(t.IsTopoSurf(0));

  DynamicArray<SIEO> uses;
  t.EdgPntIncidNurbs(uses, Seg(0, 1));
  ASSERT_EQ(uses.count, 2);
  EXPECT_EQ(uses[0].surf, 0);
  EXPECT_EQ(uses[0].edg, 1);
  EXPECT_EQ(uses[0].dir, 0);
  EXPECT_EQ(uses[1].surf, 1);
  EXPECT_EQ(uses[1].edg, 3);
  EXPECT_EQ(uses[1].dir, 1);
  // A filled output is left alone.
  t.EdgPntIncidNurbs(uses, Seg(0, 0));
  EXPECT_EQ(uses.count, 2);

  DynamicArray<SIEO> two;
  t.TwoPntIncidNurbs(1, 4, two);
  ASSERT_EQ(two.count, 2);
  EXPECT_EQ(two[0].surf, 0);
  EXPECT_EQ(two[0].edg, 1);
  EXPECT_EQ(two[0].dir, 0);
  EXPECT_EQ(two[1].surf, 1);
  EXPECT_EQ(two[1].edg, 3);
  EXPECT_EQ(two[1].dir, 1);

  DynamicArray<SIEP> unique;
  t.PntIncidUniqueNurbs(4, unique);
  ASSERT_EQ(unique.count, 2);
  EXPECT_NE(unique[0].item, unique[1].item);
}

TEST_F(TwoSquares, ExportedEdgeStartsWhereItsDirectionSays) {
  Topo t(surfs, pts);
  t.AllocPntSurfI();
  t.AllocEdges();
  const EdgIdx shared = t.FindEdg(Seg(0, 1));
  for (const e_FwdRev dir : {e_Fwd, e_Rev}) {
    SCOPED_TRACE(static_cast<int>(dir));
    SObject<BaseSegment<double>> out;
    t.ExportEdgNSeg(out, EdgIdx{shared.i, dir});
    ASSERT_NE(out.Obj(), nullptr);
    EXPECT_EQ(out->Pnt(0), dir == e_Fwd ? 1 : 4);
    EXPECT_EQ(out->Pnt(out->Count() - 1), dir == e_Fwd ? 4 : 1);
  }
  SObject<BaseSegment<double>> none;
  t.ExportEdgNSeg(none, NoEdg());
  EXPECT_EQ(none.Obj(), nullptr);

  DynamicArray<bool> sel;
  DynamicArray<int> onlyB;
  onlyB.Add(1, 1);
  t.ExportEdgSel(sel, onlyB);
  ASSERT_EQ(sel.count, 7);
  int set = 0;
  for (int i = 0; i < sel.count; ++i) set += sel[i] ? 1 : 0;
  EXPECT_EQ(set, 4);
  EXPECT_TRUE(sel[shared.i]);
}

TEST_F(TwoSquares, GroupWalkStepsOverTheInnerEdgeOntoTheNeighbour) {
  Topo t(surfs, pts);
  t.AllocPntSurfI();
  t.AllocEdges();
  // Boundary edges keep their one use; the shared edge stays unset.
  Container<SIEO> uses;
  uses.ReAlloc(t.edges.count);
  for (int s = 0; s < 2; ++s)
    for (int e = 0; e < 4; ++e) {
      const EdgIdx i = t.FindEdg(Seg(s, e));
      DynamicArray<SIEO> u;
      t.EdgPntIncidNurbs(u, *t.edges[i.i]);
      if (u.count == 1) *uses.items[i.i] = SIEO{s, 0, e, static_cast<int>(i.t)};
    }
  DynamicArray<int> group;
  group.Add(0, 2);
  group.Add(0, 2);
  // From A's edge 0 -> 1 the boundary goes on along B's 1 -> 2.
  const EdgIdx from = t.FindEdg(Seg(0, 0));
  const EdgIdx next = t.CalcNextGrEdg(from, uses, group);
  EXPECT_EQ(next.i, t.FindEdg(Seg(1, 0)).i);

  // Within one surface the neighbour follows directly.
  EdgIdx n2 = NoEdg();
  const SIEO at = t.CalcNextSurfEdgI(n2, from, *uses.items[from.i]);
  EXPECT_EQ(at.surf, 0);
  EXPECT_EQ(at.edg, 1);
  EXPECT_EQ(n2.i, t.FindEdg(Seg(0, 1)).i);
  // Walking against the use goes to the previous edge.
  EdgIdx back = NoEdg();
  const SIEO prev = t.CalcNextSurfEdgI(back, EdgIdx{from.i, e_Rev}, *uses.items[from.i]);
  EXPECT_EQ(prev.edg, 3);
  EXPECT_EQ(back.i, t.FindEdg(Seg(0, 3)).i);
}

// A face doubled by its reverse has no boundary: a walk that enters the
// pair from a third face circles the pair's shared corner for ever, every
// edge there being inner. It now gives up after as many steps as there are
// edges.
TEST_F(TwoSquares, GroupWalkWithoutABoundaryStops) {
  Add({0, 3, 4, 1});                     // 2: A reversed
  pts.AddNewPoint(V3(0.5, -1, 0), 1);    // 6
  Add({1, 0, 6});                        // 3: X, below A
  Topo t(surfs, pts);
  t.AllocPntSurfI();
  t.AllocEdges();
  Container<SIEO> uses;
  uses.ReAlloc(t.edges.count);  // every record unset but the start's
  const EdgIdx from = t.FindEdg(Seg(3, 2));
  *uses.items[from.i] = SIEO{3, 0, 2, static_cast<int>(from.t)};
  DynamicArray<int> group;
  for (int g : {0, 1, 0, 0}) group.Add(g, 4);  // B stays out
  const EdgIdx r = t.CalcNextGrEdg(from, uses, group);
  EXPECT_EQ(r.i, -1);
  EXPECT_EQ(static_cast<int>(r.t), -1);
}

// A periodic loop has no end point to leave for the next edge: dropping one
// more than its closing repeats lost its last distinct control point.
TEST(SurfTopoPeriodic, ClosedCubicLoopEntersEachControlPointOnce) {
  Points<double> pts;
  VectorArray<V3, double> ring;
  for (const V3& p : {V3(0, 0, 0), V3(2, -1, 0), V3(4, 0, 0), V3(4, 3, 0), V3(1, 4, 0)}) {
    ring.Add(p, 5);
    pts.AddNewPoint(p, 5);
  }
  auto* seg = new NurbsSegment<double>(ring, nullptr, 3, true);
  ASSERT_TRUE(seg->closed);
  ASSERT_EQ(seg->Count(), 8);  // five points and three closing repeats
  for (int k = 0; k < seg->Count(); ++k) seg->PM(k).pnt = k % 5;
  Container<BaseSegment<double>> loop;
  loop.items = MoveItemToCont(loop.items, loop.count, loop.capacity,
                              static_cast<BaseSegment<double>*>(seg), 1);
  Container<Surf<double>> surfs;
  surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity,
                               static_cast<Surf<double>*>(new FSurf<double>(pts, loop)), 1);
  Topo t(surfs, pts);
  t.AllocPntSurfI();
  int entries = 0;
  for (int p = 0; p < 5; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(t.pntSurf.Count(p), 1);
    entries += t.pntSurf.Count(p);
  }
  EXPECT_EQ(entries, 8 - 3);
}

TEST(SurfTopoEmpty, NothingIsBuiltWithoutPoints) {
  Points<double> pts;
  Container<Surf<double>> surfs;
  Topo t(surfs, pts);
  t.AllocPntSurfI();
  t.AllocEdges();
  EXPECT_EQ(t.pntSurf.count, 0);
  EXPECT_EQ(t.edges.count, 0);
  DynamicArray<SIEO> out;
  t.TwoPntIncidNurbs(0, 1, out);
  EXPECT_EQ(out.count, 0);
}

}  // namespace

namespace {

TEST_F(TwoSquares, EdgesAtAPointTurnToStartThere) {
  Topo t(surfs, pts);
  t.AllocPntSurfI();
  t.AllocEdges();
  DynamicArray<EdgIdx> out;
  out.Add(EdgIdx{99, e_Fwd}, 1);  // emptied first
  ASSERT_TRUE(t.PntIncidEdg(out, 1, -1));
  ASSERT_EQ(out.count, 3);  // 0-1, 1-4, 1-2
  for (const EdgIdx& e : out) {
    const BaseSegment<double>& s = *t.edges[e.i];
    EXPECT_EQ(e.t == e_Fwd ? s.Pnt(0) : s.Pnt(s.Count() - 1), 1);
  }
  const EdgIdx shared = t.FindEdg(Seg(0, 1));
  ASSERT_TRUE(t.PntIncidEdg(out, 1, shared.i));
  EXPECT_EQ(out.count, 2);
  for (const EdgIdx& e : out) EXPECT_NE(e.i, shared.i);

  // A corner whose only other edge is excluded: nothing, false.
  const EdgIdx e03 = t.FindEdg(Seg(0, 3));  // 3 -> 0
  const EdgIdx e01 = t.FindEdg(Seg(0, 0));  // 0 -> 1
  ASSERT_TRUE(t.PntIncidEdg(out, 0, e03.i));
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out[0].i, e01.i);
  EXPECT_EQ(out[0].t, e_Fwd);
  Container<Surf<double>> one;
  Points<double> p2;
  for (int k = 0; k < 3; ++k) p2.AddNewPoint(V3(k, k * k, 0), 3);
  DynamicArray<int> idx;
  for (int p : {0, 1, 2}) idx.Add(p, 3);
  NurbsCurve<double> open(p2, idx, false);  // one edge 0-1 then 1-2
  Container<BaseSegment<double>> first;
  first.items = MoveItemToCont(first.items, first.count, first.capacity, open.segs.items[0]->Clone(), 1);
  one.items = MoveItemToCont(one.items, one.count, one.capacity,
                             static_cast<Surf<double>*>(new FSurf<double>(p2, first)), 1);
  Topo lone(one, p2);
  lone.AllocEdges();
  ASSERT_EQ(lone.edges.count, 1);
  EXPECT_FALSE(lone.PntIncidEdg(out, 0, 0));
  EXPECT_EQ(out.count, 0);
  EXPECT_FALSE(lone.PntIncidEdg(out, 7, -1));
}

TEST(SurfTopoClosedEdge, ListsOnlyUsesRunningItTheSameWay) {
  // A closed curved edge 0 1 2 0 used forwards by one surface and backwards
  // by another.
  Points<double> pts;
  for (const V3& p : {V3(0, 0, 0), V3(2, 0, 0), V3(1, 2, 0)}) pts.AddNewPoint(p, 3);
  Container<Surf<double>> surfs;
  for (const bool reversed : {false, true}) {
    DynamicArray<int> idx;
    for (int p : {0, 1, 2, 0}) idx.Add(p, 4);
    DynamicArray<double> w;
    auto* seg = new NurbsSegment<double>(pts, idx, w, 3, false);
    if (reversed) seg->Reverse();
    Container<BaseSegment<double>> loop;
    loop.items = MoveItemToCont(loop.items, loop.count, loop.capacity, static_cast<BaseSegment<double>*>(seg), 1);
    surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity,
                                 static_cast<Surf<double>*>(new FSurf<double>(pts, loop)), 2);
  }
  Topo t(surfs, pts);
  t.AllocPntSurfI();
  DynamicArray<SIEO> uses;
  t.EdgPntIncidNurbs(uses, *(*surfs.items[0])[0].items[0]);
  ASSERT_EQ(uses.count, 1);
  EXPECT_EQ(uses[0].surf, 0);
  EXPECT_EQ(uses[0].dir, 0);
  uses.Reset();
  t.EdgPntIncidNurbs(uses, *(*surfs.items[1])[0].items[0]);
  ASSERT_EQ(uses.count, 1);
  EXPECT_EQ(uses[0].surf, 1);
}

TEST_F(TwoSquares, NeighboursAcrossAnEdgeAndTheirTurn) {
  // A third surface runs A's edge 1 -> 4 the same way as A (an inconsistent
  // neighbour): C = 1 4 6 over a new point 6 on A's side.
  pts.AddNewPoint(V3(0.5, 0.5, 1), 1);
  Add({1, 4, 6});
  // D: a loop with a collapsed edge 2 -> 2.
  Add({1, 2, 2, 5});
  Topo t(surfs, pts);
  t.AllocPntSurfI();
  t.AllocEdges();
  for (int s = 0; s < 3; ++s) EXPECT_EQ(surfs.items[s]->CalcOrient(0), surfs.items[0]->CalcOrient(0));

  DynamicArray<SIEO> all;
  t.SurfEdgIncidNurbs(all, 0, 0, 1, false);
  ASSERT_EQ(all.count, 2);
  for (const SIEO& o : all) EXPECT_NE(o.surf, 0);
  DynamicArray<SIEO> consistent;
  t.SurfEdgIncidNurbs(consistent, 0, 0, 1, true);
  ASSERT_EQ(consistent.count, 1);
  EXPECT_EQ(consistent[0].surf, 1);
  EXPECT_EQ(consistent[0].edg, 3);
  EXPECT_EQ(consistent[0].dir, 1);
    // From B both A and C run the edge against it: both consistent.
  DynamicArray<SIEO> fromB;
  t.SurfEdgIncidNurbs(fromB, 1, 0, 3, true);
  ASSERT_EQ(fromB.count, 2);
  EXPECT_EQ(fromB[0].surf + fromB[1].surf, 0 + 2);

  // A collapsed edge, an edge outside the loop and a missing surface: nothing.
  for (const SIEO& at : {SIEO{3, 0, 1, 0}, SIEO{0, 0, 4, 0}, SIEO{0, 1, 0, 0}, SIEO{9, 0, 0, 0}}) {
    DynamicArray<SIEO> none;
    t.SurfEdgIncidNurbs(none, at.surf, at.ih, at.edg, false);
    EXPECT_EQ(none.count, 0);
  }
  // An open edge has no neighbour.
  DynamicArray<SIEO> open;
  t.SurfEdgIncidNurbs(open, 0, 0, 0, true);
  EXPECT_EQ(open.count, 0);
}

TEST_F(TwoSquares, ConnectedSurfacesBreadthFirst) {
  // E touches B only at its corner 5; F stands alone.
  for (const V3& p : {V3(3, 1, 0), V3(3, 2, 0), V3(7, 7, 0), V3(8, 7, 0), V3(8, 8, 0)}) pts.AddNewPoint(p, 5);
  Add({5, 6, 7});     // 2: E
  Add({8, 9, 10});    // 3: F
  Topo t(surfs, pts);
  t.AllocPntSurfI();
  struct Case {
    const char* what;
    std::vector<int> starts;
    std::vector<int> out;
  };
  const Case cases[] = {
      {"from A through B to E", {0}, {0, 1, 2}},
      {"from E", {2}, {2, 1, 0}},
      {"a start listed twice", {3, 3}, {3, 3}},
      {"two starts", {3, 0}, {3, 0, 1, 2}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DynamicArray<int> starts;
    for (int s : c.starts) starts.Add(s, 2);
    DynamicArray<int> out;
    t.SurfConnectNurbs(out, starts);
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), c.out);
  }
}

TEST_F(TwoSquares, SegmentsLeavingAPointEachOnce) {
  Topo t(surfs, pts);
  t.AllocPntSurfI();
  struct Case {
    int pnt;
    std::vector<std::pair<int, int>> segs;  // (start, end) in order
  };
  const Case cases[] = {
      {1, {{1, 4}, {1, 0}, {1, 2}}},  // the shared edge once
      {0, {{0, 1}, {0, 3}}},
      {5, {{5, 4}, {5, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pnt);
    Container<BaseSegment<double>> out;
    t.PntIncidEdgSeg(c.pnt, out);
    std::vector<std::pair<int, int>> got;
    for (int k = 0; k < out.count; ++k)
      got.emplace_back(out.items[k]->Pnt(0), out.items[k]->Pnt(out.items[k]->Count() - 1));
    EXPECT_EQ(got, c.segs);
  }
  Container<BaseSegment<double>> none;
  t.PntIncidEdgSeg(42, none);
  EXPECT_EQ(none.count, 0);
}

}  // namespace
