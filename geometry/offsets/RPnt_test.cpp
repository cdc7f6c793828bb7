#include "geometry/offsets/RPnt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/PRef.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/OSur.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/Loops.h"
#include "geometry/surfaces/Quad.h"

namespace {

using V3 = Vec3<double>;

// The unit box: point x + 2y + 4z at (x, y, z); six quads, each seen
// anticlockwise from outside, so neighbours run their shared edge in
// opposite senses.
struct Box {
  Nurbs<double> n;
  Container<OSur<double>> surfs;
  Container<Edge<double>> edges;
  DynamicArray<double> offsets;

  // faces: the quads present, bit k for quad k.
  explicit Box(std::initializer_list<std::pair<int, int>> selected, int faces = 0x3f) {
    for (int p = 0; p < 8; ++p) n.points.AddNewPoint(V3(p & 1, (p >> 1) & 1, (p >> 2) & 1), 8);
    const Vec4<int> quads[6] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int k = 0; k < 6; ++k) {
      if (!(faces >> k & 1)) continue;
      auto* q = new Quad<double>(n.points, nullptr, quads[k]);
      q->elemI = n.elements.count;
      n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                        static_cast<Element<double>*>(q), 6);
    }
    n.AllocPntTopo();
    Loops<double> loops;
    loops.elements = &n.elements;
    for (const auto& [a, b] : selected) {
      Branch<double> br;
      br.id = loops.branches.count;
      br.edge = EdgeOf(a, b);
      loops.branches.Add(br, 4);
    }
    DynamicArray<int> touched;
    OSur<double>::CreateOSurFromLoops(surfs, touched, n, loops);
    struct Op {
      DynamicArray<double>& offsets;
      OEdge<double>* CreateEdg() { return new OEdge<double>(offsets); }
    } op{offsets};
    OEdge<double>::CreateOEdgFromLoops(op, edges, surfs, loops);
  }
  // An element edge from point a to point b.
  EdgTopo EdgeOf(int a, int b) const {
    for (int k = 0; k < n.elements.count; ++k) {
      const Element<double>* e = n.elements.items[k];
      for (int edg = 0; edg < e->EdgCount(0); ++edg) {
        PntTopo s, t;
        e->CalcPT(s, k, 0, edg, 0);
        e->CalcPT(t, k, 0, edg, 1);
        if (e->Pnt(s) == a && e->Pnt(t) == b) return {k, 0, edg};
      }
    }
    ADD_FAILURE() << "no edge " << a << "-" << b;
    return {};
  }
  // The run's edge between points a and b and the end of it at a (0: it
  // starts there).
  FwdEdgI EdgeAt(int a, int b) const {
    for (int i = 0; i < edges.count; ++i) {
      const auto* e = static_cast<const OEdge<double>*>(edges.items[i]);
      const int p0 = e->seg->Pnt(0), p1 = e->seg->Pnt(e->seg->Count() - 1);
      if (p0 == a && p1 == b) return {i, 0};
      if (p0 == b && p1 == a) return {i, 1};
    }
    return {};
  }
};

std::vector<FwdEdgI> List(const DynamicArray<FwdEdgI>& a) { return std::vector<FwdEdgI>(a.begin(), a.end()); }

// The list as a ring starting at its smallest edge.
std::vector<FwdEdgI> Ring(std::vector<FwdEdgI> v) {
  auto least = std::min_element(v.begin(), v.end(), [](const FwdEdgI& a, const FwdEdgI& b) { return a.edge < b.edge; });
  std::rotate(v.begin(), least, v.end());
  return v;
}

TEST(RPnt, BoxCornerListsItsThreeEdgesAnticlockwiseWithTheirEnds) {
  Box box({{7, 3}, {7, 5}, {7, 6}});
  ASSERT_EQ(box.edges.count, 12);
  Container<RPnt<double>> pnts;
  RPnt<double>::CreateRPnt(pnts, box.edges, box.surfs, box.n);
  ASSERT_EQ(pnts.count, 8);
  for (int p = 0; p < 8; ++p) {
    SCOPED_TRACE(p);
    ASSERT_TRUE(pnts.items[p]);
    EXPECT_EQ(pnts.items[p]->point, p);
    EXPECT_EQ(pnts.items[p]->incid.count, 3);
    EXPECT_EQ(pnts.items[p]->boundRound, nullptr);
    EXPECT_EQ(pnts.items[p]->cornPatch, -1);
  }
  // The quads run clockwise seen from inside the box, so their
  // anticlockwise turn round point 7 (1, 1, 1) is, seen from outside, the
  // clockwise one: towards 3 (-z), then 5 (-y), then 6 (-x).
  const std::vector<FwdEdgI> want = {box.EdgeAt(7, 3), box.EdgeAt(7, 5), box.EdgeAt(7, 6)};
  EXPECT_EQ(Ring(List(pnts.items[7]->incid)), Ring(want));
  // Edges that end at the vertex say so.
  EXPECT_EQ(Ring(List(pnts.items[0]->incid)), Ring({box.EdgeAt(0, 1), box.EdgeAt(0, 2), box.EdgeAt(0, 4)}));
}

TEST(RPnt, OpenFanIsWalkedFromOneOpenEndToTheOther) {
  // Only the top (z = 1) and back (y = 1) faces touch point 7: two rounded
  // edges (7-5 and 7-3 on the open rims) meet the shared edge 7-6 there,
  // and the corners form a chain rather than a ring. The list must start
  // at the chain's first corner, whichever corner the point lists first.
  Box box({{7, 6}}, 0x02 | 0x08);
  Container<RPnt<double>> pnts;
  RPnt<double>::CreateRPnt(pnts, box.edges, box.surfs, box.n);
  ASSERT_TRUE(pnts.items[7]);
  EXPECT_EQ(List(pnts.items[7]->incid), (std::vector<FwdEdgI>{box.EdgeAt(7, 5), box.EdgeAt(7, 6), box.EdgeAt(7, 3)}));
  // Points 0 and 1 lie on no face present: no edge ends there.
  EXPECT_EQ(pnts.items[0], nullptr);
  EXPECT_EQ(pnts.items[1], nullptr);
}

}  // namespace
