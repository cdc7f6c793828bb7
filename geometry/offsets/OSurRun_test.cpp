// The Offset Edge run on flat surfaces, driven the way the operation drives
// it: loops of the selected edges, offset surfaces, offset edges and their
// distances, the phases, alignment and the remap of the new points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <vector>

#include "cells/values/EnumCells.h"
#include "foundation/containers/ArrayViews.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/FOSur.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/OSeg.h"
#include "geometry/offsets/OSur.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/Loops.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Remap.h"

namespace {

template <class T>
using V3T = Vec3<T>;

// The operation's side of one Offset Edge run: it owns the offset surfaces,
// the edges, the shared distances, the point counter and the output.
template <class T>
struct OffsetEdgeRun {
  Nurbs<T> model;
  Loops<T> loops;
  Container<OSur<T>> surfs;
  DynamicArray<int> touched;
  Container<Edge<T>> edges;
  DynamicArray<T> offsets;
  NewPntCnt cnt;
  Container<Element<T>> out;
  Points<T> outPts;
  T tol = T(1e-6);

  OEdge<T>* CreateEdg() { return new OEdge<T>(offsets); }

  int AddPoint(T x, T y) { return model.points.AddNewPoint(V3T<T>(x, y, 0), 8); }
  void AddElem(Element<T>* e) {
    e->elemI = model.elements.count;
    model.elements.items = MoveItemToCont(model.elements.items, model.elements.count, model.elements.capacity, e, 4);
  }
  // A closed polyline over the given points.
  NurbsCurve<T>* Ring(std::initializer_list<int> idx) {
    DynamicArray<int> a;
    for (int i : idx) a.Add(i, 8);
    return new NurbsCurve<T>(model.points, a, true);
  }

  // Runs the whole operation: every selected edge is given distance d at
  // each of its points, on the side of the loop's inside.
  void Run(std::initializer_list<SurfEdgTopo> selected, T d) {
    model.AllocPntTopo();
    DynamicArray<SurfEdgTopo> sel;
    for (const SurfEdgTopo& s : selected) sel.Add(s, 4);
    loops.elements = &model.elements;
    loops.AllocBranchBP(sel);
    loops.AllocLoops(LoopsMode_Open);
    loops.AllocIh();
    OSur<T>::CreateOSurFromLoops(surfs, touched, model, loops);
    OEdge<T>::CreateOEdgFromLoops(*this, edges, surfs, loops);

    DynamicArray<T> vals;
    DynamicArray<Interval> per;
    for (int i = 0; i < edges.count; ++i) {
      const auto* e = static_cast<const OEdge<T>*>(edges.items[i]);
      const bool chosen = i < loops.branches.count;
      const int n = chosen && e->seg ? e->seg->TpCount() : 0;
      per.Add(Interval(vals.count, n), 4);
      for (int k = 0; k < n; ++k) vals.Add(d, 8);
    }
    ec_OSide side;
    *side.IntM() = 0;
    OEdge<T>::AllocOffsets(edges, loops, ArrIntrArr<T, DynamicArray<T>, DynamicArray<Interval>>(vals, per), side);

    OSur<T>::CreateSurfOutFromOSurOEdg(cnt, model.points, out, surfs, edges, OSegExtend_StretchLine, true, false,
                                       tol);
    for (int i = 0; i < surfs.count; ++i)
      if (surfs.items[i]) surfs.items[i]->AlignSurfOut(out);
  }
  // The last step: the output's points become points of their own set.
  void Remap() {
    ::Remap<T> remap(outPts, model.points, 2);
    remap.AllocRemapFast(out, 0, model.elements, 0);
  }

  const OEdge<T>* EdgeAt(V3T<T> a, V3T<T> b) const {
    for (int i = 0; i < edges.count; ++i) {
      const auto* e = static_cast<const OEdge<T>*>(edges.items[i]);
      V3T<T> p, q;
      e->seg->CalcCp(p, 0);
      e->seg->CalcCp(q, e->seg->Count() - 1);
      if (((p - a).Len() < 1e-6 && (q - b).Len() < 1e-6) || ((p - b).Len() < 1e-6 && (q - a).Len() < 1e-6)) return e;
    }
    return nullptr;
  }
};

// A unit square (quad 0 1 2 3), its bottom edge found by its end points.
template <class T>
struct Square : OffsetEdgeRun<T> {
  Square() {
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) this->AddPoint(T(x), T(y));
    this->AddElem(new Quad<T>(this->model.points, nullptr, Vec4<int>(0, 1, 2, 3)));
  }
  // The quad sees its edges clockwise, so it lies on the reverse side of
  // its own edges, which takes negative distances.
  T Inward(double d) const { return T(this->model.elements.items[0]->Orient() == CwAcw_Cw ? -d : d); }
  SurfEdgTopo Bottom() const {
    const Element<T>* q = this->model.elements.items[0];
    for (int e = 0; e < q->EdgCount(0); ++e) {
      PntTopo a, b;
      q->CalcPT(a, 0, 0, e, 0);
      q->CalcPT(b, 0, 0, e, 1);
      const std::set<int> ends{q->Pnt(a), q->Pnt(b)};
      if (ends == std::set<int>{0, 1}) return SurfEdgTopo{0, 0, e, -1};
    }
    ADD_FAILURE() << "no bottom edge";
    return {};
  }
};

template <class T>
T PieceLength(const BaseSegment<T>* s) {
  return s ? s->CalcLength() : T(-1);
}

template <class T>
class OffsetEdgeRunTyped : public testing::Test {};
using Coords = testing::Types<double, float>;
TYPED_TEST_SUITE(OffsetEdgeRunTyped, Coords);

// The phases run in order: the flat offset's ends on the unmoved sides
// become cuts there before the edges are divided, so each side splits
// into a 0.2 piece next to the moved edge and the rest; edges without
// cuts stay whole.
TYPED_TEST(OffsetEdgeRunTyped, UnmovedSidesSplitWhereTheOffsetMeetsThem) {
  using T = TypeParam;
  Square<T> s;
  s.Run({s.Bottom()}, s.Inward(0.2));
  ASSERT_EQ(s.surfs.count, 1);
  ASSERT_TRUE(s.surfs.items[0]);
  ASSERT_EQ(s.edges.count, 4);
  const OEdge<T>* bottom = s.EdgeAt({0, 0, 0}, {1, 0, 0});
  const OEdge<T>* top = s.EdgeAt({1, 1, 0}, {0, 1, 0});
  ASSERT_TRUE(bottom && top);
  EXPECT_EQ(bottom->cuts.count, 0);
  EXPECT_EQ(bottom->segsOut.count, 0);
  EXPECT_EQ(top->segsOut.count, 0);
  for (const OEdge<T>* side : {s.EdgeAt({1, 0, 0}, {1, 1, 0}), s.EdgeAt({0, 1, 0}, {0, 0, 0})}) {
    ASSERT_TRUE(side);
    ASSERT_EQ(side->cuts.count, 1);
    EXPECT_NEAR(side->cuts[0].pos.y, 0.2, 1e-5);
    ASSERT_EQ(side->segsOut.count, 2);
    std::vector<double> lens{PieceLength(side->segsOut.items[0]), PieceLength(side->segsOut.items[1])};
    std::sort(lens.begin(), lens.end());
    EXPECT_NEAR(lens[0], 0.2, 1e-5);
    EXPECT_NEAR(lens[1], 0.8, 1e-5);
    // The pieces meet at the cut's new point.
    const int cutPnt = side->cuts[0].pnt;
    EXPECT_GE(cutPnt, 0);
    int atCut = 0;
    for (int k = 0; k < 2; ++k) {
      const BaseSegment<T>* p = side->segsOut.items[k];
      atCut += p->PC(0).pnt == cutPnt;
      atCut += p->PC(p->Count() - 1).pnt == cutPnt;
    }
    EXPECT_EQ(atCut, 2);
  }
}

// A run whose selection names no surface, or nothing at all, builds
// nothing and leaves the output alone.
TEST(OffsetEdgeRun, NothingSelectedBuildsNothing) {
  Square<double> s;
  s.Run({}, 0.2);
  EXPECT_EQ(s.edges.count, 0);
  EXPECT_EQ(s.out.count, 0);
  Square<double> bad;
  bad.Run({SurfEdgTopo{7, 0, 0, -1}}, 0.2);
  EXPECT_EQ(bad.out.count, 0);

  // The driver on empty containers does nothing.
  NewPntCnt cnt;
  Points<double> pts;
  Container<Element<double>> out;
  Container<OSur<double>> surfs;
  Container<Edge<double>> edges;
  OSur<double>::CreateSurfOutFromOSurOEdg(cnt, pts, out, surfs, edges, OSegExtend_StretchLine, true, true, 1e-6);
  EXPECT_EQ(out.count, 0);
  EXPECT_EQ(cnt.count, 0);
}

}  // namespace
