#include "geometry/offsets/OSur.h"

#include <gtest/gtest.h>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Element.h"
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

}  // namespace
