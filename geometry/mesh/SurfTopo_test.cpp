#include "geometry/mesh/SurfTopo.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(t.pntSurf.items[p]->count, 1);
    entries += t.pntSurf.items[p]->count;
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
