#include <gtest/gtest.h>

#include <memory>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/SurfTopo.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using V3 = Vec3<double>;

DynamicArray<int> List(std::initializer_list<int> v) {
  DynamicArray<int> a;
  for (int i : v) a.Add(i, 8);
  return a;
}

// A loop of lines through the listed points (closed), or of segments
// collapsed onto single points when every entry repeats one point.
NurbsCurve<double>* Loop(Points<double>& pts, std::initializer_list<int> idx) {
  auto* c = new NurbsCurve<double>(pts);
  const DynamicArray<int> l = List(idx);
  for (int k = 0; k < l.count; ++k) c->MoveSegBB(new LineSegment<double>(pts, l.items[k], l.items[(k + 1) % l.count]), 4);
  c->closed = true;
  return c;
}

void AddLoop(FSurf<double>& f, NurbsCurve<double>* c) {
  f.loops.items = MoveItemToCont(f.loops.items, f.loops.count, f.loops.capacity, c, 2);
}

}  // namespace

TEST(FSurfRepair, FixSingularDropsCollapsedSegmentsAndLoops) {
  Points<double> pts;
  for (V3 p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(1, 1, 0), V3(2, 1, 0), V3(2, 2, 0)})
    pts.AddNewPoint(p, 8);
  {
    // A collapsed segment in the outline goes; nothing else changes.
    FSurf<double> f(pts);
    AddLoop(f, Loop(pts, {0, 1, 1, 2, 3}));
    bool remove = true;
    EXPECT_TRUE(f.FixSingular(remove));
    EXPECT_FALSE(remove);
    EXPECT_EQ(f.loops.items[0]->segs.count, 4);
    EXPECT_TRUE(f.loops.items[0]->closed);
    EXPECT_FALSE(f.FixSingular(remove));
    EXPECT_FALSE(remove);
  }
  {
    // A hole made only of collapsed segments goes; the surface stays.
    FSurf<double> f(pts);
    AddLoop(f, Loop(pts, {0, 1, 2, 3}));
    AddLoop(f, Loop(pts, {4, 4, 4}));
    AddLoop(f, Loop(pts, {4, 5, 6}));
    bool remove = true;
    EXPECT_TRUE(f.FixSingular(remove));
    EXPECT_FALSE(remove);
    ASSERT_EQ(f.loops.count, 2);
    EXPECT_EQ(f.loops.items[1]->segs.count, 3);
  }
  {
    // An outline made only of collapsed segments: the surface is to go.
    FSurf<double> f(pts);
    AddLoop(f, Loop(pts, {2, 2}));
    AddLoop(f, Loop(pts, {4, 5, 6}));
    bool remove = false;
    EXPECT_TRUE(f.FixSingular(remove));
    EXPECT_TRUE(remove);
  }
  {
    FSurf<double> empty(pts);
    bool remove = false;
    EXPECT_TRUE(empty.FixSingular(remove));
    EXPECT_TRUE(remove);
  }
}

TEST(FSurfRepair, FixDegeneratedNormTurnsTheOutline) {
  Points<double> pts;
  for (V3 p : {V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0), V3(0, 0, 0), V3(3, 0, 0)}) pts.AddNewPoint(p, 8);
  {
    // The first corner (1, 0) lies between its neighbours (0, 0) and (2, 0).
    FSurf<double> f(pts);
    AddLoop(f, Loop(pts, {0, 1, 2, 3, 4}));
    Vec3<double> n;
    ASSERT_FALSE(f.CalcNorm(n));
    bool remove = true;
    EXPECT_TRUE(f.FixDegeneratedNorm(remove));
    EXPECT_FALSE(remove);
    ASSERT_TRUE(f.CalcNorm(n));
    EXPECT_EQ(f.loops.items[0]->segs.count, 5);
    // Once it has a normal there is nothing to fix.
    EXPECT_FALSE(f.FixDegeneratedNorm(remove));
    EXPECT_FALSE(remove);
  }
  {
    FSurf<double> line(pts);
    AddLoop(line, Loop(pts, {4, 0, 1, 5}));
    bool remove = false;
    EXPECT_TRUE(line.FixDegeneratedNorm(remove));
    EXPECT_TRUE(remove);
  }
  // A NURBS net has its normal or not; there is no start to move.
  NSurf<double> none(pts);
  bool remove = true;
  EXPECT_FALSE(none.FixDegeneratedNorm(remove));
  EXPECT_FALSE(remove);
}

TEST(FSurfRepair, LoopsFromAPolygonWithAHole) {
  Points<double> pts;
  for (V3 p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(1, 1, 0), V3(1, 3, 0), V3(3, 3, 0),
               V3(3, 1, 0), V3(5, 0, 0), V3(5, 4, 0)})
    pts.AddNewPoint(p, 10);
  // A neighbour whose edge 1-2 the topology knows.
  Container<Surf<double>> surfs;
  auto* side = new FSurf<double>(pts);
  AddLoop(*side, Loop(pts, {1, 8, 9, 2}));
  surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, static_cast<Surf<double>*>(side), 1);
  SurfTopo<double, Surf<double>, BaseSegment<double>> topo(surfs, pts);
  topo.AllocPntSurfI();
  topo.AllocEdges();

  Container<DynamicArray<int>> loops;
  loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, new DynamicArray<int>(List({0, 1, 2, 3})), 2);
  loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, new DynamicArray<int>(List({4, 5, 6, 7})), 2);
  Pol pol(pts, loops, 1e-10);
  ASSERT_EQ(pol.corners.count, 10);
  pol.Alloc2d();
  FSurf<double> f(pts);
  f.AllocPolygon(pol, topo);
  ASSERT_EQ(f.loops.count, 2);
  for (int h = 0; h < 2; ++h) {
    const NurbsCurve<double>& loop = *f.loops.items[h];
    ASSERT_EQ(loop.segs.count, 4);
    EXPECT_TRUE(loop.closed);
    // Each segment starts where the one before it ends.
    for (int k = 0; k < 4; ++k) {
      const BaseSegment<double>& a = *loop.segs.items[k];
      const BaseSegment<double>& b = *loop.segs.items[(k + 1) % 4];
      EXPECT_EQ(a.Pnt(a.Count() - 1), b.Pnt(0));
    }
  }
  // The shared edge runs the polygon's way, 1 to 2.
  bool found = false;
  for (int k = 0; k < 4; ++k) {
    const BaseSegment<double>& s = *f.loops.items[0]->segs.items[k];
    if (s.Pnt(0) == 1) {
      found = true;
      EXPECT_EQ(s.Pnt(1), 2);
    }
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(f.IsLinear());
  ASSERT_TRUE(f.Box().isSet);
  EXPECT_EQ(f.Box().max, V3(4, 4, 0));
  FSurf<double> none(pts);
  EXPECT_FALSE(none.Box().isSet);

  EXPECT_TRUE(none.IsLinear());
}

TEST(FSurfRepair, NurbsEdgesRebuiltOnRequest) {
  Points<double> pts;
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) idx.rows[i][j] = pts.AddNewPoint(V3(i, j, 0.1 * i * j), 9);
  auto* n = new NurbsSurface<double>(pts);
  n->AllocGrid(idx);
  NSurf<double> s(pts, n);
  s.surf->edgSegs.Reset();
  EXPECT_EQ(s[0].count, 0);
  s.ReAllocEdgSeg();
  EXPECT_EQ(s[0].count, 4);
  s.ReAllocEdgSeg();
  EXPECT_EQ(s[0].count, 4);
  EXPECT_FALSE(s.IsLinear());
  NSurf<double> none(pts);
  none.ReAllocEdgSeg();
  EXPECT_EQ(none[0].count, 0);
}
