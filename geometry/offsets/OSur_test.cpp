#include "geometry/offsets/OSur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/FOSur.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/GridRowFixture_test.h"
#include "geometry/offsets/GOSur.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Loops.h"
#include "geometry/surfaces/Triangle.h"

namespace {

using V3 = Vec3<double>;

// Triangles 0 1 2 and 2 1 3 share the edge 1-2 in opposite senses; a curve
// lies over points 0 and 1.
struct TwoTriangles {
  Nurbs<double> n;
  TwoTriangles() {
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0)}) n.points.AddNewPoint(p, 4);
    auto add = [&](Element<double>* e) {
      e->elemI = n.elements.count;
      n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity, e, 2);
    };
    add(new Triangle<double>(n.points, nullptr, Vec3<int>(0, 1, 2)));
    add(new Triangle<double>(n.points, nullptr, Vec3<int>(2, 1, 3)));
    DynamicArray<int> idx;
    for (int p : {0, 1}) idx.Add(p, 2);
    add(new NurbsCurve<double>(n.points, idx, false));
    n.AllocPntTopo();
  }
  // The edge of element k from point a to point b.
  EdgTopo EdgeOf(int k, int a, int b) const {
    const Element<double>* e = n.elements.items[k];
    for (int edg = 0; edg < e->EdgCount(0); ++edg) {
      PntTopo s, t;
      e->CalcPT(s, k, 0, edg, 0);
      e->CalcPT(t, k, 0, edg, e->EdgPntCount(EdgTopo{k, 0, edg}) - 1);
      if (e->Pnt(s) == a && e->Pnt(t) == b) return {k, 0, edg};
    }
    ADD_FAILURE() << "no edge " << a << "-" << b << " on " << k;
    return {};
  }
};

TEST(Edge, SidesAreTheElementAndItsNeighbourAcrossTheEdge) {
  TwoTriangles f;
  const EdgTopo shared0 = f.EdgeOf(0, 1, 2), shared1 = f.EdgeOf(1, 2, 1);
  // Both triangles see their edges clockwise: the element is the right
  // side, the neighbour (running the edge the other way) the left.
  Edge<double> e;
  e.AllocEtp(f.n.elements, shared0, 5);
  EXPECT_EQ(e.index, 5);
  EXPECT_EQ(e.right, (SurfEdgTopo{0, 0, shared0.edg, CwAcw_Cw}));
  EXPECT_EQ(e.left, (SurfEdgTopo{1, 0, shared1.edg, CwAcw_Acw}));
  EXPECT_EQ(e.leftSur, nullptr);

  // An edge on the boundary has no surface on its left.
  const EdgTopo outer = f.EdgeOf(0, 0, 1);
  e.AllocEtp(f.n.elements, outer, 0);
  EXPECT_EQ(e.right, (SurfEdgTopo{0, 0, outer.edg, CwAcw_Cw}));
  EXPECT_EQ(e.left.elem, -1);

  // A curve, or an element the container lacks, gives no sides at all.
  for (const EdgTopo& bad : {EdgTopo{2, 0, 0}, EdgTopo{7, 0, 0}, EdgTopo{-1, 0, 0}}) {
    SCOPED_TRACE(bad.elem);
    e.AllocEtp(f.n.elements, bad, 3);
    EXPECT_EQ(e.index, 3);
    EXPECT_EQ(e.left, SurfEdgTopo());
    EXPECT_EQ(e.right, SurfEdgTopo());
  }
}

TEST(OSur, EdgeMapTakesEachSideAndGivesTheLeavingDirection) {
  TwoTriangles f;
  const auto* t0 = static_cast<const Surface<double>*>(f.n.elements.items[0]);
  OSur<double> s(t0);
  ASSERT_EQ(s.edgMap.count, 3);
  for (const FwdEdgI& e : s.edgMap) EXPECT_EQ(e, FwdEdgI());
  EXPECT_FALSE(s.IsFlatOSur());
  EXPECT_FALSE(s.IsGridOSur());

  // The shared edge registered from the neighbour's side (orientation 1,
  // against the triangle's 0) is reversed here; from its own side, or with
  // no orientation, it is not.
  const EdgTopo shared = f.EdgeOf(0, 1, 2), outer = f.EdgeOf(0, 0, 1);
  s.AllocOEdg(4, SurfEdgTopo{0, 0, shared.edg, CwAcw_Acw});
  s.AllocOEdg(6, SurfEdgTopo{0, 0, outer.edg, -1});
  EXPECT_EQ(s.edgMap[shared.edg], (FwdEdgI{4, 1}));
  EXPECT_EQ(s.edgMap[outer.edg], (FwdEdgI{6, 0}));

  // At an edge's first point the entry is as stored; at its last point the
  // edge leaves the point the other way.
  struct Case {
    int edg, pnt;
    FwdEdgI want;
  } cases[] = {
      {shared.edg, 0, {4, 1}},
      {shared.edg, 1, {4, 0}},
      {outer.edg, 0, {6, 0}},
      {outer.edg, 1, {6, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.edg << "@" << c.pnt);
    PntTopo pt;
    t0->CalcPT(pt, 0, 0, c.edg, c.pnt);
    EXPECT_EQ(s.CalcOEdgI(pt), c.want);
  }

  // Edges the surface lacks are neither written nor found.
  s.AllocOEdg(9, SurfEdgTopo{0, 0, 3, 0});
  s.AllocOEdg(9, SurfEdgTopo{0, 1, 0, 0});
  for (const FwdEdgI& e : s.edgMap) EXPECT_NE(e.edge, 9);
  EXPECT_EQ(s.CalcOEdgI(PntTopo{0, 0, 5, 0, 0, 0, -1}), FwdEdgI());
  EXPECT_EQ(s.CalcOEdgI(PntTopo{0, -1, 0, 0, 0, 0, -1}), FwdEdgI());

  // Without a surface there is no map.
  OSur<double> none(nullptr);
  EXPECT_EQ(none.edgMap.count, 0);
  EXPECT_EQ(none.CalcOEdgI(PntTopo{}), FwdEdgI());
  none.AllocESur(0);
  EXPECT_EQ(none.edgMap.capacity, 0);
}

// Loops holding just the branches of the listed edges.
void SelectEdges(Loops<double>& loops, std::initializer_list<EdgTopo> edges) {
  for (const EdgTopo& e : edges) {
    Branch<double> b;
    b.id = loops.branches.count;
    b.edge = e;
    loops.branches.Add(b, 4);
  }
}

std::vector<int> List(const DynamicArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

TEST(OSur, CreatedForTheSurfacesAtTheSelectionAndTheirNeighbours) {
  TwoTriangles f;
  // A third triangle off on its own.
  for (const V3& p : {V3(5, 0, 0), V3(6, 0, 0), V3(5, 1, 0)}) f.n.points.AddNewPoint(p, 4);
  f.n.elements.items = MoveItemToCont(f.n.elements.items, f.n.elements.count, f.n.elements.capacity,
                                      static_cast<Element<double>*>(
                                          new Triangle<double>(f.n.points, nullptr, Vec3<int>(4, 5, 6))),
                                      2);
  f.n.AllocPntTopo();
  struct Case {
    const char* what;
    std::vector<EdgTopo> selected;
    std::vector<int> touched;
  } cases[] = {
      {"a lone surface makes one offset surface", {{3, 0, 0}}, {3}},
      {"a shared edge takes both sides", {f.EdgeOf(1, 2, 1)}, {0, 1}},
      {"an outer edge takes the neighbour as a ring", {f.EdgeOf(0, 0, 1)}, {0, 1}},
      {"each surface is taken once", {f.EdgeOf(0, 0, 1), f.EdgeOf(0, 1, 2), {3, 0, 1}}, {0, 1, 3}},
      {"a curve over a surface edge takes that surface", {{2, 0, 0}}, {0, 1}},
      {"a missing element takes nothing", {{9, 0, 0}, {-1, 0, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loops<double> loops;
    for (const EdgTopo& e : c.selected) SelectEdges(loops, {e});
    Container<OSur<double>> surfs;
    DynamicArray<int> touched;
    touched.Add(42, 1);  // emptied first
    OSur<double>::CreateOSurFromLoops(surfs, touched, f.n, loops);
    EXPECT_EQ(List(touched), c.touched);
    ASSERT_EQ(surfs.count, f.n.elements.count);
    for (int k = 0; k < surfs.count; ++k) {
      const bool want = std::find(c.touched.begin(), c.touched.end(), k) != c.touched.end();
      EXPECT_EQ(surfs.items[k] != nullptr, want) << k;
      if (surfs.items[k]) {
        EXPECT_TRUE(surfs.items[k]->IsFlatOSur());
        EXPECT_EQ(surfs.items[k]->surf, f.n.elements.items[k]);
      }
    }
  }
}

TEST(OEdge, EdgesForTheSelectionComeFirstThenEveryOtherBoundaryEdgeOnce) {
  TwoTriangles f;
  Loops<double> loops;
  loops.elements = &f.n.elements;
  SelectEdges(loops, {f.EdgeOf(1, 2, 1)});
  Container<OSur<double>> surfs;
  DynamicArray<int> touched;
  OSur<double>::CreateOSurFromLoops(surfs, touched, f.n, loops);
  ASSERT_EQ(List(touched), (std::vector<int>{0, 1}));

  // The operation's stand-in: its edges share its offset array.
  struct Op {
    DynamicArray<double> offsets;
    int made = 0;
    OEdge<double>* CreateEdg() {
      ++made;
      return new OEdge<double>(offsets);
    }
  } op;
  Container<Edge<double>> edges;
  OEdge<double>::CreateOEdgFromLoops(op, edges, surfs, loops);
  ASSERT_EQ(edges.count, 5);  // the shared edge and the four outer ones
  EXPECT_EQ(op.made, 5);
  for (int i = 0; i < edges.count; ++i) {
    SCOPED_TRACE(i);
    const auto* e = dynamic_cast<const OEdge<double>*>(edges.items[i]);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->index, i);
    EXPECT_EQ(&e->offVals, &op.offsets);
    ASSERT_TRUE(e->seg);
    // Shared edge: a surface on both sides; outer edges: one.
    EXPECT_EQ((e->leftSur != nullptr) + (e->rightSur != nullptr), i == 0 ? 2 : 1);
  }
  const auto* shared = static_cast<const OEdge<double>*>(edges.items[0]);
  EXPECT_NEAR(shared->seg->CalcLength(), std::sqrt(2.0), 1e-9);
  // Selected on the clockwise triangle 1: that one is its right side.
  EXPECT_EQ(shared->leftSur, surfs.items[0]);
  EXPECT_EQ(shared->rightSur, surfs.items[1]);
  // Every edge of both surfaces maps to an edge, the shared one to edge 0
  // from both, and no edge is mapped twice on one surface.
  for (int k : {0, 1}) {
    std::vector<int> seen;
    for (const FwdEdgI& m : surfs.items[k]->edgMap) {
      ASSERT_GE(m.edge, 0);
      seen.push_back(m.edge);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.front(), 0);
  }

  // Loops that know no elements give no edges.
  Loops<double> bare;
  Container<Edge<double>> none;
  OEdge<double>::CreateOEdgFromLoops(op, none, surfs, bare);
  EXPECT_EQ(none.count, 0);
}

TEST(OSur, KindFollowsTheSurfaceType) {
  TwoTriangles f;
  std::unique_ptr<OSur<double>> flat(
      OSur<double>::CreateOSur(static_cast<const Surface<double>*>(f.n.elements.items[0])));
  ASSERT_TRUE(flat);
  EXPECT_TRUE(flat->IsFlatOSur());
  EXPECT_FALSE(flat->IsGridOSur());
  EXPECT_EQ(OSur<double>::CreateOSur(nullptr), nullptr);
  GOSur<double> grid(nullptr);
  EXPECT_TRUE(grid.IsGridOSur());
  EXPECT_FALSE(grid.IsFlatOSur());
}

}  // namespace

namespace {

TEST(EdgGridRow, WalksToOneEndAndListsTheRowFromThere) {
  struct Case {
    const char* what;
    int surfs;
    bool ring;
    int start;
    std::vector<int> row;
    bool closed;
  } cases[] = {
      {"open row started inside", 3, false, 1, {3, 2, 1, 0}, false},
      {"open row started at its far end", 3, false, 0, {3, 2, 1, 0}, false},
      {"one surface", 1, false, 0, {1, 0}, false},
      {"ring lists each edge once from the start", 3, true, 1, {1, 0, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridRowFixture g(c.surfs, c.ring);
    bool closed = !c.closed;
    EXPECT_EQ(g.Row(c.start, closed), c.row);
    EXPECT_EQ(closed, c.closed);
  }
}

TEST(EdgGridRow, StopsOnSurfacesThatAreNotGridOrDisagree) {
  // A flat surface ends the row where it stands.
  GridRowFixture g(3, false);
  FOSur<double> flat(nullptr);
  flat.AllocESur(4);
  flat.edgMap.items[1] = FwdEdgI{3, 1};
  g.edges.items[2]->leftSur = &flat;
  bool closed = true;
  EXPECT_EQ(g.Row(1, closed), (std::vector<int>{2, 1, 0}));
  EXPECT_FALSE(closed);

  // An edge stepping into a ring it is not part of: the walks still end.
  GridRowFixture r(3, true);
  auto* x = new Edge<double>();
  x->index = 3;
  r.Link(x->left, x->leftSur, 0, 1);
  r.edges.items = MoveItemToCont(r.edges.items, r.edges.count, r.edges.capacity, x, 1);
  DynamicArray<FwdEdgI> row;
  EXPECT_FALSE(Edge<double>::CalcEdgGridRow(row, r.edges, FwdEdgI{3, 0}));
  EXPECT_GE(row.count, 1);
  EXPECT_LE(row.count, r.edges.count + 1);

  // A start outside the container gives an empty row.
  EXPECT_FALSE(Edge<double>::CalcEdgGridRow(row, r.edges, FwdEdgI{9, 0}));
  EXPECT_EQ(row.count, 0);
}

}  // namespace

#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

// Three grid surfaces in a row along x (cells [k, k+1] x [0, 1]), a triangle
// on each end of the row, and one more triangle off on its own.
struct GridRow {
  Nurbs<double> n;
  int P(int i, int j) const { return 2 * i + j; }
  void Add(Element<double>* e) {
    e->elemI = n.elements.count;
    n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity, e, 8);
  }
  GridRow() {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 2; ++j) n.points.AddNewPoint(V3(i, j, 0), 16);
    const int left = n.points.AddNewPoint(V3(-1, 0.5, 0), 16);
    const int right = n.points.AddNewPoint(V3(4, 0.5, 0), 16);
    for (const V3& p : {V3(9, 9, 0), V3(10, 9, 0), V3(9, 10, 0)}) n.points.AddNewPoint(p, 16);
    for (int k = 0; k < 3; ++k) {
      DynamicGrid<int> idx;
      AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) idx(i, j) = P(k + i, j);
      auto* g = new NurbsSurface<double>(n.points);
      g->AllocGrid(idx);
      Add(g);  // elements 0..2
    }
    Add(new Triangle<double>(n.points, nullptr, Vec3<int>(P(0, 1), P(0, 0), left)));    // 3
    Add(new Triangle<double>(n.points, nullptr, Vec3<int>(P(3, 0), P(3, 1), right)));   // 4
    Add(new Triangle<double>(n.points, nullptr, Vec3<int>(right + 1, right + 2, right + 3)));  // 5
    n.AllocPntTopo();
  }
  // The edge of element k between points a and b, either way.
  EdgTopo EdgeOf(int k, int a, int b) const {
    const Element<double>* e = n.elements.items[k];
    for (int edg = 0; edg < e->EdgCount(0); ++edg) {
      PntTopo s, t;
      e->CalcPT(s, k, 0, edg, 0);
      e->CalcPT(t, k, 0, edg, e->EdgPntCount(EdgTopo{k, 0, edg}) - 1);
      if ((e->Pnt(s) == a && e->Pnt(t) == b) || (e->Pnt(s) == b && e->Pnt(t) == a)) return {k, 0, edg};
    }
    ADD_FAILURE() << "no edge " << a << "-" << b << " on " << k;
    return {};
  }
};

// One selected edge between the first triangle and the first grid surface:
// both sides are taken, the grid surface brings its whole row, and the
// edge neighbours of all of them (the triangle at the far end) follow; the
// triangle off on its own stays out.
TEST(OSur, AGridSurfaceBringsItsWholeRowAndItsNeighbours) {
  GridRow g;
  struct Case {
    const char* what;
    EdgTopo selected;
    std::vector<int> touched;
  } cases[] = {
      {"edge shared by a flat and a grid surface", g.EdgeOf(3, g.P(0, 0), g.P(0, 1)), {3, 0, 1, 2, 4}},
      {"outer edge of the row's middle surface", g.EdgeOf(1, g.P(1, 0), g.P(2, 0)), {1, 0, 2, 3, 4}},
      // A grid surface met only as a neighbour does not bring its row.
      {"outer edge of the far triangle", g.EdgeOf(4, g.P(3, 0), 9), {4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loops<double> loops;
    SelectEdges(loops, {c.selected});
    Container<OSur<double>> surfs;
    DynamicArray<int> touched;
    OSur<double>::CreateOSurFromLoops(surfs, touched, g.n, loops);
    std::vector<int> got = List(touched);
    // The ring of neighbours comes last.
    EXPECT_EQ(std::set<int>(got.begin(), got.end()), std::set<int>(c.touched.begin(), c.touched.end()));
    EXPECT_EQ(got.size(), c.touched.size());
    EXPECT_EQ(got.back(), c.touched.back());
    ASSERT_EQ(surfs.count, 6);
    EXPECT_EQ(surfs.items[5], nullptr);
    for (int k = 0; k < 3; ++k)
      if (surfs.items[k]) {
        EXPECT_TRUE(surfs.items[k]->IsGridOSur()) << k;
      }
  }
}

}  // namespace
