// The Offset Edge run on flat surfaces, driven the way the operation drives
// it: loops of the selected edges, offset surfaces, offset edges and their
// distances, the phases, alignment and the remap of the new points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <set>
#include <type_traits>
#include <vector>

#include "cells/values/EnumCells.h"
#include "foundation/containers/ArrayViews.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/FOSur.h"
#include "geometry/offsets/GOSur.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/OSeg.h"
#include "geometry/offsets/OSur.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "foundation/containers/DynamicGrid.h"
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

  // Distance d into the first element: a surface that sees its edges
  // clockwise lies on their reverse side, which takes negative distances.
  T Inward(double d) const { return T(model.elements.items[0]->Orient() == CwAcw_Cw ? -d : d); }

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
  // each of its points, with the side option given (0 single-sided).
  void Run(std::initializer_list<SurfEdgTopo> selected, T d, int sideOption = 0, bool rows = false) {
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
    *side.IntM() = sideOption;
    OEdge<T>::AllocOffsets(edges, loops, ArrIntrArr<T, DynamicArray<T>, DynamicArray<Interval>>(vals, per), side);

    OSur<T>::CreateSurfOutFromOSurOEdg(cnt, model.points, out, surfs, edges, OSegExtend_StretchLine, true, rows,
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

// Unit squares side by side along x as grid surfaces of 2 x 2 control
// points sharing their points.
template <class T>
struct GridSquare : OffsetEdgeRun<T> {
  explicit GridSquare(int n = 1) {
    std::vector<int> col[2];
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j < 2; ++j) col[j].push_back(this->AddPoint(T(i), T(j)));
    for (int k = 0; k < n; ++k) {
      DynamicGrid<int> idx;
      AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) idx(i, j) = col[j][k + i];
      auto* g = new NurbsSurface<T>(this->model.points);
      g->AllocGrid(idx);
      g->AllocIso(1);
      this->AddElem(g);
    }
  }
  // Grid edge 0 runs along u at the first v: the bottom.
  SurfEdgTopo Bottom() const { return SurfEdgTopo{0, 0, 0, -1}; }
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

// The grid surface's cut line at 0.2 from the offset edge splits it into
// two cells, which the run appends to the output.
TYPED_TEST(OffsetEdgeRunTyped, GridSurfaceSplitsAlongItsCutLine) {
  using T = TypeParam;
  const double tol = std::is_same_v<T, float> ? 1e-5 : 1e-6;
  GridSquare<T> s;
  s.Run({s.Bottom()}, s.Inward(0.2));
  ASSERT_EQ(s.out.count, 2);
  std::vector<std::pair<double, double>> spans;
  for (int i = 0; i < 2; ++i) {
    Element<T>* e = s.out.items[i];
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Type(), ElemType_NurbsSurface);
    e->RefreshBox();
    spans.emplace_back(e->box.min.y, e->box.max.y);
  }
  std::sort(spans.begin(), spans.end());
  EXPECT_NEAR(spans[0].first, 0, tol);
  EXPECT_NEAR(spans[0].second, 0.2, tol);
  EXPECT_NEAR(spans[1].first, 0.2, tol);
  EXPECT_NEAR(spans[1].second, 1, tol);
}

// With the rows flag the cut on the shared edge is carried across the
// second surface of a row, which then splits too; without it that surface
// comes out whole.
TEST(OffsetEdgeRun, RowsFlagCarriesTheCutAlongTheRow) {
  for (bool rows : {false, true}) {
    SCOPED_TRACE(rows ? "rows" : "no rows");
    GridSquare<double> s(2);
    s.Run({s.Bottom()}, s.Inward(0.2), 0, rows);
    ASSERT_EQ(s.surfs.count, 2);
    int second = 0;
    for (int i = 0; i < s.out.count; ++i) {
      ASSERT_TRUE(s.out.items[i]);
      s.out.items[i]->RefreshBox();
      if (s.out.items[i]->box.min.x > 0.5) {
        ++second;
        if (!rows) {
          EXPECT_NEAR(s.out.items[i]->box.min.y, 0, 1e-6);
          EXPECT_NEAR(s.out.items[i]->box.max.y, 1, 1e-6);
        }
      }
    }
    EXPECT_EQ(second, rows ? 2 : 1);
    EXPECT_EQ(s.out.count, rows ? 4 : 3);
  }
}

// The round drops the cells between each grid surface's offset edge and
// its cut line; the slots stay, emptied.
TEST(OffsetEdgeRun, SideCellsOfTheGridSurfacesGo) {
  GridSquare<double> s;
  s.Run({s.Bottom()}, s.Inward(0.2));
  ASSERT_EQ(s.out.count, 2);
  GOSur<double>::RemoveSideSurf(s.out, s.surfs, s.edges);
  ASSERT_EQ(s.out.count, 2);
  int kept = -1;
  for (int i = 0; i < 2; ++i)
    if (s.out.items[i]) kept = kept == -1 ? i : -2;
  ASSERT_GE(kept, 0) << "exactly one cell stays";
  s.out.items[kept]->RefreshBox();
  EXPECT_NEAR(s.out.items[kept]->box.min.y, 0.2, 1e-6);

  // Empty slots and flat offset surfaces are passed over.
  Container<OSur<double>> none;
  none.items = MoveItemToCont(none.items, none.count, none.capacity, static_cast<OSur<double>*>(nullptr), 2);
  none.items = MoveItemToCont(none.items, none.count, none.capacity,
                              static_cast<OSur<double>*>(new FOSur<double>(nullptr)), 2);
  GOSur<double>::RemoveSideSurf(s.out, none, s.edges);
  EXPECT_NE(s.out.items[kept], nullptr);
}

// Every reference of a flat surface's loops: (point index, position).
std::vector<std::pair<int, V3T<double>>> Refs(const Element<double>& e, int loop) {
  std::vector<std::pair<int, V3T<double>>> v;
  const auto* f = dynamic_cast<const FlatSurface<double>*>(&e);
  if (!f || loop >= f->loops.count) return v;
  const auto* c = dynamic_cast<const NurbsCurve<double>*>(f->loops.items[loop]);
  if (!c) return v;
  for (int k = 0; k < c->segs.count; ++k)
    for (int j = 0; c->segs.items[k] && j < c->segs.items[k]->Count(); ++j)
      v.emplace_back(c->segs.items[k]->PC(j).pnt, c->segs.items[k]->PC(j).CalcCp());
  return v;
}

BBox<double> LoopBox(const Element<double>& e, int loop) {
  BBox<double> b;
  b.SetEmpty();
  for (const auto& r : Refs(e, loop)) b.AddPnt(r.second);
  return b;
}

void ExpectBox(const BBox<double>& b, double x0, double y0, double x1, double y1) {
  EXPECT_NEAR(b.min.x, x0, 1e-6);
  EXPECT_NEAR(b.min.y, y0, 1e-6);
  EXPECT_NEAR(b.max.x, x1, 1e-6);
  EXPECT_NEAR(b.max.y, y1, 1e-6);
}

int LoopCount(const Element<double>& e) {
  const auto* f = dynamic_cast<const FlatSurface<double>*>(&e);
  return f ? f->loops.count : -1;
}

// One edge of a square offset by 0.2: the square shortened by 0.2 and the
// 0.2 wide strip along the edge, meeting on the offset line; after the
// remap every point of the output is a point of the output's own set.
TEST(OffsetEdgeRun, SquareWithOneEdgeOffsetGivesALoopSurfaceAndAStrip) {
  Square<double> s;
  s.Run({s.Bottom()}, s.Inward(0.2));
  ASSERT_EQ(s.out.count, 2);
  const auto* f = static_cast<const FOSur<double>*>(s.surfs.items[0]);
  ASSERT_EQ(f->oloopsSurOut.count, 1);
  ASSERT_EQ(f->stripSurOut.count, 1);
  const Element<double>& loop = *s.out.items[f->oloopsSurOut[0].elem];
  const Element<double>& strip = *s.out.items[f->stripSurOut[0]];
  EXPECT_EQ(LoopCount(loop), 1);
  EXPECT_EQ(LoopCount(strip), 1);
  ExpectBox(LoopBox(loop, 0), 0, 0.2, 1, 1);
  ExpectBox(LoopBox(strip, 0), 0, 0, 1, 0.2);

  s.Remap();
  // The two ends of the offset line are one point each, shared by both
  // surfaces; every reference names a point of the output set.
  std::set<int> inLoop, inStrip;
  for (const auto& r : Refs(loop, 0)) {
    ASSERT_GE(r.first, 0);
    ASSERT_LT(r.first, s.outPts.pnt.count);
    inLoop.insert(r.first);
  }
  for (const auto& r : Refs(strip, 0)) {
    ASSERT_GE(r.first, 0);
    inStrip.insert(r.first);
  }
  std::vector<int> shared;
  std::set_intersection(inLoop.begin(), inLoop.end(), inStrip.begin(), inStrip.end(), std::back_inserter(shared));
  ASSERT_EQ(shared.size(), 2u);
  std::vector<double> xs;
  for (int i : shared) {
    EXPECT_NEAR(s.outPts.pnt[i].pos.y, 0.2, 1e-6);
    xs.push_back(s.outPts.pnt[i].pos.x);
  }
  std::sort(xs.begin(), xs.end());
  EXPECT_NEAR(xs[0], 0, 1e-6);
  EXPECT_NEAR(xs[1], 1, 1e-6);
}

// Distances of zero offset nothing: the surface comes out whole, as one
// loop surface, with no strip.
TEST(OffsetEdgeRun, NoOffsetGivesOneLoopSurfaceAndNoStrip) {
  Square<double> s;
  s.Run({s.Bottom()}, 0);
  ASSERT_EQ(s.out.count, 1);
  const auto* f = static_cast<const FOSur<double>*>(s.surfs.items[0]);
  EXPECT_EQ(f->stripSurOut.count, 0);
  ExpectBox(LoopBox(*s.out.items[0], 0), 0, 0, 1, 1);
  EXPECT_EQ(Refs(*s.out.items[0], 0).size(), 8u);  // the four sides, two points each
}

// A square with a square hole (wound as the quad above, so seen clockwise
// like it), every edge of the hole offset by 0.2 into the surface: the surface keeps its outer boundary around the grown hole,
// and a ring lies between the grown hole and the hole itself.
struct Holed : OffsetEdgeRun<double> {
  Holed() {
    for (auto [x, y] : {std::pair{0, 0}, {3, 0}, {3, 3}, {0, 3}, {1, 1}, {1, 2}, {2, 2}, {2, 1}}) AddPoint(x, y);
    auto* f = new FlatSurface<double>(model.points, Ring({0, 1, 2, 3}), CwAcw_Cw);
    f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity,
                                    static_cast<BaseCurve<double>*>(Ring({4, 5, 6, 7})), 2);
    f->RefreshBox();
    AddElem(f);
  }
};

TEST(OffsetEdgeRun, HoleWithEveryEdgeOffsetGivesARing) {
  Holed s;
  // Single-sided, the loop round the hole keeps only the values on its
  // inner side, the hole's; both sides are asked for.
  s.Run({SurfEdgTopo{0, 1, 0, -1}, SurfEdgTopo{0, 1, 1, -1}, SurfEdgTopo{0, 1, 2, -1}, SurfEdgTopo{0, 1, 3, -1}},
        s.Inward(0.2), 1);
  ASSERT_EQ(s.out.count, 2);
  const auto* f = static_cast<const FOSur<double>*>(s.surfs.items[0]);
  ASSERT_EQ(f->stripSurOut.count, 1);
  const Element<double>& ring = *s.out.items[f->stripSurOut[0]];
  const Element<double>& rest = *s.out.items[f->oloopsSurOut[0].elem];
  ASSERT_EQ(LoopCount(ring), 2);
  ExpectBox(LoopBox(ring, 0), 0.8, 0.8, 2.2, 2.2);
  ExpectBox(LoopBox(ring, 1), 1, 1, 2, 2);
  ASSERT_EQ(LoopCount(rest), 2);
  ExpectBox(LoopBox(rest, 0), 0, 0, 3, 3);
  ExpectBox(LoopBox(rest, 1), 0.8, 0.8, 2.2, 2.2);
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
