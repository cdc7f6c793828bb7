#include "geometry/offsets/GOSur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "foundation/containers/GridStorage.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/surfaces/BezierSurface.h"

namespace {

using V3 = Vec3<double>;
using Cut = SegCut<double, V3>;

// A Bezier sheet over rows x cols control points, point (i, j) at
// at(i / (rows - 1), j / (cols - 1)); closeV repeats the first column at
// the end. The default is the bicubic unit square in z = 0.
template <class T>
struct SheetT {
  Points<T> pts;
  DynamicGrid<int> idx;
  std::unique_ptr<BezierSurface<T>> surf;

  SheetT(int rows, int cols, const std::function<Vec3<T>(T, T)>& at, bool closeV = false) {
    const int c = cols + (closeV ? 1 : 0);
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, rows, c);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j) idx(i, j) = pts.AddNewPoint(at(T(i) / T(rows - 1), T(j) / T(cols - 1)), 16);
    if (closeV)
      for (int i = 0; i < rows; ++i) idx(i, cols) = idx(i, 0);
    surf = std::make_unique<BezierSurface<T>>(pts);
    surf->AllocGrid(idx);
    surf->RefreshOverlapP();
    surf->AllocEdg();
    surf->AllocIso(1);
  }
  explicit SheetT(int n = 4) : SheetT(n, n, [](T u, T v) { return Vec3<T>(u, v, 0); }) {}
};
using Sheet = SheetT<double>;

// The run around one grid offset surface: an offset edge on each of its
// four edges (edge g of the surface is edge g of the run, seen forward),
// the shared offsets and the output.
template <class T>
struct OffsetRunT {
  SheetT<T>& sh;
  GOSur<T> g;
  DynamicArray<T> offs;
  Container<Edge<T>> edges;
  Container<Element<T>> out;
  NewPntCnt cnt;
  T tol = T(1e-6);

  explicit OffsetRunT(SheetT<T>& s) : sh(s), g(s.surf.get()) {
    cnt.count = s.pts.pnt.count;
    g.AllocESur(4);
    for (int e = 0; e < 4; ++e) {
      auto* oe = new OEdge<T>(offs);
      oe->index = e;
      oe->seg = s.surf->CalcGridEdg(static_cast<e_Edg4>(e));
      oe->seg->AllocLength(T(1e-10));
      edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, static_cast<Edge<T>*>(oe), 4);
      g.edgMap.items[e] = FwdEdgI{e, 0};
    }
  }
  OEdge<T>& E(int e) { return *static_cast<OEdge<T>*>(edges.items[e]); }
  // Offsets along edge e, one per point of the edge.
  void Offset(int e, const std::vector<T>& v) {
    E(e).fwdOff = Interval(offs.count, static_cast<int>(v.size()));
    for (T d : v) offs.Add(d, 8);
  }
  // The phases in the order the run calls them.
  bool Cuts() {
    g.AllocIsoCutsFromOffset(cnt, edges, tol);
    g.AddSharedCuts(cnt, edges, tol);
    OEdge<T>::UnifyCuts(cnt, edges, false, tol);
    return g.AllocISoCutsFromOEdg(cnt, edges);
  }
  bool Cells() {
    BaseSegment<T>::DivideGSurIsoCuts(g.divIsoSegU, g.isoSegU, g.isoCutsU);
    BaseSegment<T>::DivideGSurIsoCuts(g.divIsoSegV, g.isoSegV, g.isoCutsV);
    g.AllocCutSeg();
    const bool crossed = g.AllocDivCutSeg(cnt, tol);
    g.AllocSurOut(cnt, sh.pts, out, edges, 4);
    g.WeldSurOutInnerEdg(cnt, out);
    return crossed;
  }
  void All() {
    Cuts();
    Cells();
  }
  GridSurface<T>& Cell(int r, int c) { return *dynamic_cast<GridSurface<T>*>(out.items[g.surfOutCompact(r, c)]); }
};
using OffsetRun = OffsetRunT<double>;

// The same net of points at the same places.
template <class T>
bool SameNet(const Element<T>* e, const GridSurface<T>& b) {
  const auto* a = dynamic_cast<const GridSurface<T>*>(e);
  if (!a || a->CountU() != b.CountU() || a->CountV() != b.CountV()) return false;
  for (int i = 0; i < a->CountU(); ++i) {
    for (int j = 0; j < a->CountV(); ++j) {
      Vec3<T> p, q;
      a->Cp(p, GP{i, j});
      b.Cp(q, GP{i, j});
      if (a->GridPC(i, j).pnt != b.GridPC(i, j).pnt || (p - q).Len() > T(1e-12)) return false;
    }
  }
  return true;
}

// A point on the cell's edge e: its control point at position k along it.
template <class T>
Vec3<T> EdgCp(const GridSurface<T>& s, e_Edg4 e, int k) {
  int u = 0, v = 0;
  s.GridEdgPntToUV(u, v, e, k);
  Vec3<T> p;
  s.Cp(p, GP{u, v});
  return p;
}

TEST(GOSur, TakesTheIsoSegmentsOfItsSurface) {
  Sheet sh;
  GOSur<double> g(sh.surf.get());
  ASSERT_EQ(g.isoSegU.count, sh.surf->isoV.count);
  ASSERT_EQ(g.isoSegV.count, sh.surf->isoU.count);
  for (int i = 0; i < g.isoSegU.count; ++i) EXPECT_NEAR(g.isoSegU.items[i]->CalcLength(), 1.0, 1e-9);
  GOSur<double> none(nullptr);
  EXPECT_EQ(none.isoSegU.count, 0);
}

// The main cases in both coordinate types; float positions are held to
// float accuracy.
template <class T>
class GOSurCoords : public testing::Test {
 protected:
  static constexpr double kTol = std::is_same_v<T, float> ? 1e-5 : 1e-9;
};
using Coords = testing::Types<double, float>;
TYPED_TEST_SUITE(GOSurCoords, Coords);

TYPED_TEST(GOSurCoords, WithoutOffsetsOrCarriedCutsTheSurfaceIsCopied) {
  SheetT<TypeParam> sh;
  OffsetRunT<TypeParam> r(sh);
  r.All();
  ASSERT_EQ(r.out.count, 1);
  EXPECT_TRUE(SameNet(r.out.items[0], *sh.surf));
  EXPECT_EQ(r.g.surfOutCompact.nU * r.g.surfOutCompact.nV, 0);
}

TYPED_TEST(GOSurCoords, OneOffsetEdgeGivesOneCutLineAndTwoCells) {
  using T = TypeParam;
  const double tol = this->kTol;
  SheetT<T> sh;
  OffsetRunT<T> r(sh);
  r.Offset(0, {T(0.3), T(0.3), T(0.3), T(0.3)});
  r.All();
  // Every V iso segment is cut 0.3 from edge 0.
  ASSERT_EQ(r.g.isoCutsV.count, 4);
  for (int i = 0; i < r.g.isoCutsV.count; ++i) {
    ASSERT_EQ(r.g.isoCutsV.items[i]->count, 1);
    const auto& c = r.g.isoCutsV.items[i]->items[0];
    EXPECT_NEAR(c.pos.y, 0.3, tol) << i;
    EXPECT_NEAR(c.dist, 0.3, tol);
    EXPECT_EQ(c.side, 0);
  }
  EXPECT_EQ(r.g.cutSegV.count, 1);
  EXPECT_EQ(r.g.cutSegU.count, 0);
  // The side edges, which the border iso segments lie on, took the cut.
  for (int e : {1, 3}) {
    ASSERT_EQ(r.E(e).cuts.count, 1) << e;
    EXPECT_NEAR(r.E(e).cuts.items[0].pos.y, 0.3, tol) << e;
    EXPECT_EQ(r.E(e).cuts.items[0].pnt, r.g.isoCutsV.items[e == 3 ? 0 : 3]->items[0].pnt) << e;
  }
  ASSERT_EQ(r.out.count, 2);
  ASSERT_EQ(r.g.surfOutCompact.nU, 1);
  ASSERT_EQ(r.g.surfOutCompact.nV, 2);
  GridSurface<T>& lo = r.Cell(0, 0);
  GridSurface<T>& hi = r.Cell(0, 1);
  for (int k = 0; k < lo.EdgPntCount(EdgTopo{0, 0, 2}); ++k) {
    EXPECT_NEAR(EdgCp(lo, e_Edg4VEnd, k).y, 0.3, tol);
    EXPECT_NEAR(EdgCp(lo, e_Edg4V0, k).y, 0.0, tol);
  }
  // The border is one set of points for both cells.
  const int n = hi.EdgPntCount(EdgTopo{0, 0, 0});
  ASSERT_EQ(n, lo.EdgPntCount(EdgTopo{0, 0, 2}));
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(EdgCp(hi, e_Edg4V0, k).y, 0.3, tol);
    int u = 0, v = 0;
    hi.GridEdgPntToUV(u, v, e_Edg4V0, k);
    const int a = hi.GridPC(u, v).pnt;
    lo.GridEdgPntToUV(u, v, e_Edg4VEnd, n - 1 - k);
    EXPECT_GE(a, 0);
    EXPECT_EQ(a, lo.GridPC(u, v).pnt);
  }
  // The cells keep the surface where it was.
  Vec3<T> p;
  lo.CalcPnt(p, T(0.5), T(0.5));
  EXPECT_NEAR(p.z, 0.0, tol);
}

TYPED_TEST(GOSurCoords, ACutAlreadyOnTheSideEdgeTakesOverTheBorderCut) {
  using T = TypeParam;
  const double tol = this->kTol;
  SheetT<T> sh;
  OffsetRunT<T> r(sh);
  // Edge 3 (u = 0, running -v) already holds a cut at its middle, v = 0.5.
  OEdge<T>& side = r.E(3);
  Vec3<T> p;
  side.seg->CalcPnt(p, T(0.5));
  auto* c = side.cuts.AddEmptyM(4);
  c->t = 0.5;
  c->pos = Vec3<double>(p.x, p.y, p.z);
  c->pnt = 777;
  r.Offset(0, {T(0.3), T(0.3), T(0.3), T(0.3)});
  r.Cuts();
  // The border iso segment on edge 3 has its cut moved onto the edge's,
  // point and all; it is not carried across a second time.
  ASSERT_EQ(r.g.isoCutsV.items[0]->count, 1);
  const auto& b = r.g.isoCutsV.items[0]->items[0];
  EXPECT_EQ(b.pnt, 777);
  EXPECT_NEAR(b.pos.y, 0.5, tol);
  EXPECT_NEAR(b.dist, 0.5, tol);
  // The other border and the inner iso segments keep the offset.
  for (int i = 1; i < 4; ++i) {
    ASSERT_EQ(r.g.isoCutsV.items[i]->count, 1) << i;
    EXPECT_NEAR(r.g.isoCutsV.items[i]->items[0].pos.y, 0.3, tol) << i;
  }
}

TEST(GOSur, CellBordersFollowACurvedCutLine) {
  // y = v (1 + u): the U iso segment at v has length sqrt(1 + v^2), so the
  // cut 0.3 from edge 3 lies at u = 0.3 / sqrt(1 + v^2).
  Sheet sh(4, 4, [](double u, double v) { return V3(u, v * (1 + u), 0); });
  OffsetRun r(sh);
  r.Offset(3, {0.3, 0.3, 0.3, 0.3});
  r.All();
  ASSERT_EQ(r.out.count, 2);
  ASSERT_EQ(r.g.surfOutCompact.nU, 2);
  ASSERT_EQ(r.g.surfOutCompact.nV, 1);
  auto onCut = [](const V3& p) {
    const double v = p.y / (1 + p.x);
    return p.x - 0.3 / std::sqrt(1 + v * v);
  };
  for (int side = 0; side < 2; ++side) {
    GridSurface<double>& c = r.Cell(side, 0);
    const e_Edg4 e = side == 0 ? e_Edg4UEnd : e_Edg4U0;
    std::unique_ptr<BaseSegment<double>> border(c.CalcGridEdg(e));
    ASSERT_TRUE(border);
    for (int k = 0; k <= 8; ++k) {
      V3 p;
      border->CalcPnt(p, border->StartT() + (border->EndT() - border->StartT()) * k / 8);
      EXPECT_NEAR(onCut(p), 0.0, 5e-3) << side << " " << k;
    }
    V3 a, b;
    border->CalcPnt(a, border->StartT());
    border->CalcPnt(b, border->EndT());
    EXPECT_NEAR(onCut(a), 0.0, 1e-9);
    EXPECT_NEAR(onCut(b), 0.0, 1e-9);
  }
  // Away from the border the cells keep the input's shape.
  V3 p;
  r.Cell(1, 0).CalcPnt(p, 0.5, 0.5);
  EXPECT_NEAR(p.z, 0.0, 1e-9);
}

TEST(GOSur, TwoOffsetEdgesMeetingAtACornerGiveFourCellsSharingTheInnerNode) {
  Sheet sh;
  OffsetRun r(sh);
  r.Offset(0, {0.3, 0.3, 0.3, 0.3});
  r.Offset(3, {0.2, 0.2, 0.2, 0.2});
  r.All();
  ASSERT_EQ(r.out.count, 4);
  ASSERT_EQ(r.g.surfOutCompact.nU, 2);
  ASSERT_EQ(r.g.surfOutCompact.nV, 2);
  const PRef<double>& a = r.Cell(0, 0).CornPC(e_Corn4End);
  EXPECT_GE(a.pnt, 0);
  EXPECT_EQ(r.Cell(1, 0).CornPC(e_Corn4VEnd).pnt, a.pnt);
  EXPECT_EQ(r.Cell(0, 1).CornPC(e_Corn4UEnd).pnt, a.pnt);
  EXPECT_EQ(r.Cell(1, 1).CornPC(e_Corn4Start).pnt, a.pnt);
  const V3 at = a.CalcCp();
  EXPECT_NEAR(at.x, 0.2, 1e-9);
  EXPECT_NEAR(at.y, 0.3, 1e-9);
}

TEST(GOSur, OffsetsAreClampedToTheIsoSegment) {
  struct Case {
    const char* what;
    double off, y, dist;
  } cases[] = {
      {"at the tolerance: the edge itself", 1e-7, 0.0, 0.0},
      {"zero", 0.0, 0.0, 0.0},
      {"negative values count by their size", -0.25, 0.25, 0.25},
      {"longer than the segment: its far end", 5.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet sh;
    OffsetRun r(sh);
    r.Offset(0, {c.off, c.off, c.off, c.off});
    r.g.AllocIsoCutsFromOffset(r.cnt, r.edges, r.tol);
    for (int i = 0; i < r.g.isoCutsV.count; ++i) {
      ASSERT_EQ(r.g.isoCutsV.items[i]->count, 1);
      EXPECT_NEAR(r.g.isoCutsV.items[i]->items[0].pos.y, c.y, 1e-9);
      EXPECT_NEAR(r.g.isoCutsV.items[i]->items[0].dist, c.dist, 1e-9);
    }
  }
}

TEST(GOSur, TaperedOffsetsLandOnTheIsoSegmentThroughTheirEdgePoint) {
  // Point k of every edge takes offset 0.1 (k + 1); edges 2 and 3 run
  // against u and v, so their first values lie at u = 1 and v = 1.
  for (int e = 0; e < 4; ++e) {
    SCOPED_TRACE(e);
    Sheet sh;
    OffsetRun r(sh);
    r.Offset(e, {0.1, 0.2, 0.3, 0.4});
    r.g.AllocIsoCutsFromOffset(r.cnt, r.edges, r.tol);
    const bool inU = e == 1 || e == 3;
    const Container<GOSur<double>::Cuts>& lists = inU ? r.g.isoCutsU : r.g.isoCutsV;
    ASSERT_EQ(lists.count, 4);
    for (int k = 0; k < 4; ++k) {
      V3 edgePnt;
      r.E(e).seg->CalcPnt(edgePnt, k / 3.0);
      const int seg = e < 2 ? k : 3 - k;
      ASSERT_EQ(lists.items[seg]->count, 1);
      const Cut& c = lists.items[seg]->items[0];
      EXPECT_NEAR((c.pos - edgePnt).Len(), 0.1 * (k + 1), 1e-9) << k;
    }
  }
}

TEST(GOSur, CutsFromOneEdgeShareAMergeGroup) {
  Sheet sh;
  OffsetRun r(sh);
  r.Offset(0, {0.3, 0.3, 0.3, 0.3});
  r.Offset(1, {0.2, 0.2, 0.2, 0.2});
  r.g.AllocIsoCutsFromOffset(r.cnt, r.edges, r.tol);
  EXPECT_EQ(r.cnt.group, 2);
  const int a = r.g.isoCutsV.items[0]->items[0].pnt, b = r.g.isoCutsV.items[3]->items[0].pnt;
  const int c = r.g.isoCutsU.items[0]->items[0].pnt;
  ASSERT_LT(c, r.cnt.groups.count);
  EXPECT_EQ(r.cnt.groups.items[a], r.cnt.groups.items[b]);
  EXPECT_NE(r.cnt.groups.items[a], r.cnt.groups.items[c]);
  // Edge 1 ends at u = 1: its cuts are measured from the U iso segments' ends.
  EXPECT_NEAR(r.g.isoCutsU.items[0]->items[0].pos.x, 0.8, 1e-9);
  EXPECT_EQ(r.g.isoCutsU.items[0]->items[0].side, 1);
}

TEST(GOSur, OffsetsFromOppositeEdgesOverlappingOnAShortIsoSegmentMeetInOnePoint) {
  // V iso segments grow from length 1 at u = 0 to 2 at u = 1.
  Sheet sh(4, 4, [](double u, double v) { return V3(u, v * (1 + u), 0); });
  OffsetRun r(sh);
  r.Offset(0, {0.6, 0.6, 0.6, 0.6});
  r.Offset(2, {0.6, 0.6, 0.6, 0.6});
  r.g.AllocIsoCutsFromOffset(r.cnt, r.edges, r.tol);
  const GOSur<double>::Cuts& shortSeg = *r.g.isoCutsV.items[0];
  ASSERT_EQ(shortSeg.count, 2);
  EXPECT_EQ(shortSeg.items[0].pnt, shortSeg.items[1].pnt);
  EXPECT_NEAR(shortSeg.items[0].pos.y, 0.5, 1e-9);
  EXPECT_NEAR(shortSeg.items[1].pos.y, 0.5, 1e-9);
  const GOSur<double>::Cuts& longSeg = *r.g.isoCutsV.items[3];
  ASSERT_EQ(longSeg.count, 2);
  EXPECT_NE(longSeg.items[0].pnt, longSeg.items[1].pnt);
  EXPECT_NEAR(longSeg.items[0].pos.y, 0.6, 1e-9);
  EXPECT_NEAR(longSeg.items[1].pos.y, 1.4, 1e-9);
}

// Cuts on edges 0 and 2 as a neighbour across them would leave them.
void PutEdgCut(OEdge<double>& e, double t, int pnt) {
  V3 p;
  e.seg->CalcPnt(p, t);
  Cut* c = e.cuts.AddEmptyM(4);
  c->t = t;
  c->pos = p;
  c->pnt = pnt;
}

TEST(GOSur, CarriedCutsAreInterpolatedOnTheInnerIsoSegmentsDividedByTheirCount) {
  Sheet sh(4, 7, [](double u, double v) { return V3(u, v, 0); });
  OffsetRun r(sh);
  const int m = r.g.isoSegU.count;
  ASSERT_GE(m, 3);
  PutEdgCut(r.E(0), 0.25, 100);
  PutEdgCut(r.E(2), 0.5, 101);  // edge 2 runs back along u: u = 0.5
  r.g.AllocIsoCutsFromOffset(r.cnt, r.edges, r.tol);
  ASSERT_TRUE(r.g.AllocISoCutsFromOEdg(r.cnt, r.edges));
  const double t0 = 0.25, t2 = 0.5;
  for (int j = 0; j < m; ++j) {
    ASSERT_EQ(r.g.isoCutsU.items[j]->count, 1) << j;
    const Cut& c = r.g.isoCutsU.items[j]->items[0];
    const double want = j == m - 1 ? t2 : t0 + j * (t2 - t0) / m;
    EXPECT_NEAR(c.t, want, 1e-12) << j;
    EXPECT_NEAR(c.pos.x, want, 1e-9) << j;
  }
  EXPECT_EQ(r.g.isoCutsU.items[0]->items[0].pnt, 100);
  EXPECT_EQ(r.g.isoCutsU.items[m - 1]->items[0].pnt, 101);
  // A second pass finds the cut already there.
  r.g.AllocISoCutsFromOEdg(r.cnt, r.edges);
  EXPECT_EQ(r.g.isoCutsU.items[0]->count, 1);
}

TEST(GOSur, ReversedEdgesCarryTheirCutsMirrored) {
  Sheet sh;
  OffsetRun r(sh);
  r.g.edgMap.items[0].rev = 1;
  r.g.edgMap.items[2].rev = 1;
  PutEdgCut(r.E(0), 0.25, 100);
  PutEdgCut(r.E(0), 0.5, 101);
  PutEdgCut(r.E(2), 0.1, 102);
  PutEdgCut(r.E(2), 0.4, 103);
  r.g.AllocIsoCutsFromOffset(r.cnt, r.edges, r.tol);
  r.g.AllocISoCutsFromOEdg(r.cnt, r.edges);
  const int m = r.g.isoSegU.count;
  const GOSur<double>::Cuts& first = *r.g.isoCutsU.items[0];
  const GOSur<double>::Cuts& last = *r.g.isoCutsU.items[m - 1];
  ASSERT_EQ(first.count, 2);
  ASSERT_EQ(last.count, 2);
  // Sorted by parameter: 1 - 0.5, then 1 - 0.25; both edges reversed, so
  // the cuts pair up in reverse order.
  EXPECT_NEAR(first.items[0].t, 0.5, 1e-12);
  EXPECT_EQ(first.items[0].pnt, 101);
  EXPECT_EQ(last.items[0].pnt, 102);
  EXPECT_NEAR(last.items[0].t, 0.1, 1e-12);
  EXPECT_EQ(first.items[1].pnt, 100);
  EXPECT_EQ(last.items[1].pnt, 103);
}

TEST(GOSur, ASurfaceClosedInVTakesNoCutsCarriedAcrossInU) {
  Sheet sh(4, 4, [](double u, double v) { return V3(u, std::cos(6 * v), std::sin(6 * v)); }, true);
  ASSERT_TRUE(sh.surf->closedV);
  OffsetRun r(sh);
  PutEdgCut(r.E(0), 0.25, 100);
  PutEdgCut(r.E(2), 0.5, 101);
  PutEdgCut(r.E(3), 0.5, 102);
  PutEdgCut(r.E(1), 0.5, 103);
  r.g.AllocIsoCutsFromOffset(r.cnt, r.edges, r.tol);
  EXPECT_TRUE(r.g.AllocISoCutsFromOEdg(r.cnt, r.edges));
  for (int i = 0; i < r.g.isoCutsU.count; ++i) EXPECT_EQ(r.g.isoCutsU.items[i]->count, 0);
  ASSERT_GT(r.g.isoCutsV.count, 0);
  EXPECT_EQ(r.g.isoCutsV.items[0]->count, 1);
}

TEST(GOSur, TwoNeighbouringEmptyRowsOfCellsAreBothRemoved) {
  // Three cut lines at u = 0.5 leave the two bands between them empty.
  Sheet sh;
  OffsetRun r(sh);
  for (int k = 0; k < 3; ++k) {
    PutEdgCut(r.E(0), 0.5, 100 + k);
    PutEdgCut(r.E(2), 0.5, 200 + k);
  }
  r.All();
  ASSERT_EQ(r.g.surfOut.nU, 4);
  ASSERT_EQ(r.g.surfOut.nV, 1);
  EXPECT_GE(r.g.surfOut(0, 0), 0);
  EXPECT_EQ(r.g.surfOut(1, 0), -1);
  EXPECT_EQ(r.g.surfOut(2, 0), -1);
  EXPECT_GE(r.g.surfOut(3, 0), 0);
  ASSERT_EQ(r.g.surfOutCompact.nU, 2);
  ASSERT_EQ(r.g.surfOutCompact.nV, 1);
  EXPECT_EQ(r.g.surfOutCompact(0, 0), r.g.surfOut(0, 0));
  EXPECT_EQ(r.g.surfOutCompact(1, 0), r.g.surfOut(3, 0));
  ASSERT_EQ(r.out.count, 2);
  // The two cells left meet at u = 0.5 and share that border's points.
  GridSurface<double>& a = r.Cell(0, 0);
  GridSurface<double>& b = r.Cell(1, 0);
  const int n = a.EdgPntCount(EdgTopo{0, 0, 1});
  ASSERT_EQ(n, b.EdgPntCount(EdgTopo{0, 0, 3}));
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(EdgCp(a, e_Edg4UEnd, k).x, 0.5, 1e-9);
    int u = 0, v = 0;
    a.GridEdgPntToUV(u, v, e_Edg4UEnd, k);
    const int pa = a.GridPC(u, v).pnt;
    b.GridEdgPntToUV(u, v, e_Edg4U0, n - 1 - k);
    EXPECT_GE(pa, 0);
    EXPECT_EQ(pa, b.GridPC(u, v).pnt);
  }
}

TEST(GOSur, ASurfaceClosedInVIsCutIntoClosedCells) {
  Sheet sh(4, 5, [](double u, double v) { return V3(u, std::cos(6 * v), std::sin(6 * v)); }, true);
  ASSERT_TRUE(sh.surf->closedV);
  OffsetRun r(sh);
  const int n = r.g.isoSegU.count;
  ASSERT_GT(n, 0);
  r.Offset(3, std::vector<double>(n, 0.3));
  r.All();
  ASSERT_EQ(r.out.count, 2);
  ASSERT_EQ(r.g.surfOutCompact.nU, 2);
  for (int side = 0; side < 2; ++side) {
    GridSurface<double>& c = r.Cell(side, 0);
    EXPECT_TRUE(c.closedV);
    const int i = side == 0 ? c.CountU() - 1 : 0;
    for (int j = 0; j < c.CountV(); ++j) {
      V3 p;
      c.Cp(p, GP{i, j});
      EXPECT_NEAR(p.x, 0.3, 1e-9) << side << " " << j;
    }
    // The repeat columns still name the points they repeat.
    for (int k = 0; k < c.DegV(); ++k)
      for (int a = 0; a < c.CountU(); ++a)
        EXPECT_EQ(c.GridPC(a, c.TpCountV() + k).pnt, c.GridPC(a, k).pnt) << side << " " << a << " " << k;
  }
}

TEST(GOSur, UnequalCutCountsOrCutLinesThatDoNotCrossLeaveTheSurfaceUnchanged) {
  {
    SCOPED_TRACE("one iso segment without its cut");
    Sheet sh;
    OffsetRun r(sh);
    r.Offset(0, {0.3, 0.3, 0.3, 0.3});
    r.Cuts();
    r.g.isoCutsV.items[1]->count = 0;
    // Run the rest with the driver's handling of a false crossing: a copy.
    EXPECT_TRUE(r.Cells());
    EXPECT_EQ(r.g.cutRangeV.count, 0);
    ASSERT_EQ(r.out.count, 1);
    EXPECT_TRUE(SameNet(r.out.items[0], *sh.surf));
  }
  struct Case {
    const char* what;
    double tol;
  } cases[] = {{"a tolerance", 1e-6},
               {"a zero tolerance ends at once", 0.0},
               {"a tolerance that is not finite ends at once", std::numeric_limits<double>::quiet_NaN()},
               {"an infinite tolerance", std::numeric_limits<double>::infinity()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet sh;
    OffsetRun r(sh);
    // Two parallel cut lines never cross.
    r.g.cutSegU.items = MoveItemToCont(r.g.cutSegU.items, r.g.cutSegU.count, r.g.cutSegU.capacity,
                                       static_cast<BaseSegment<double>*>(
                                           new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0))),
                                       1);
    r.g.cutSegV.items = MoveItemToCont(r.g.cutSegV.items, r.g.cutSegV.count, r.g.cutSegV.capacity,
                                       static_cast<BaseSegment<double>*>(
                                           new LineSegment<double>(V3(0, 1, 0), V3(1, 1, 0))),
                                       1);
    r.g.cutSegU.items[0]->RefreshBox();
    r.g.cutSegV.items[0]->RefreshBox();
    r.g.cutRangeU.Add(Range<double>(0.5, 0.5), 1);
    r.g.cutRangeV.Add(Range<double>(0.5, 0.5), 1);
    EXPECT_FALSE(r.g.AllocDivCutSeg(r.cnt, c.tol));
    EXPECT_EQ(r.g.cutSegU.count + r.g.cutSegV.count + r.g.cutRangeU.count + r.g.cutRangeV.count, 0);
    r.g.AllocSurOut(r.cnt, sh.pts, r.out, r.edges, 4);
    ASSERT_EQ(r.out.count, 1);
  }
}

TEST(GOSur, BadEdgeDataMakesNoCuts) {
  Sheet sh;
  OffsetRun r(sh);
  // More offsets than the surface has iso segments: the extra ones find none.
  r.Offset(0, {0.3, 0.3, 0.3, 0.3, 0.3, 0.3});
  // Offsets reaching past the shared values, a NaN offset.
  r.Offset(2, {std::nan(""), 0.3, 0.3, 0.3});
  r.E(1).fwdOff = Interval(r.offs.count - 2, 5);
  r.g.edgMap.items[3] = FwdEdgI{17, 0};
  r.g.AllocIsoCutsFromOffset(r.cnt, r.edges, r.tol);
  for (int i = 0; i < r.g.isoCutsU.count; ++i) EXPECT_EQ(r.g.isoCutsU.items[i]->count, 0);
  // Edge 2 runs back along u: its first (NaN) value belongs to the last V
  // iso segment.
  const int nV = r.g.isoCutsV.count;
  EXPECT_EQ(r.g.isoCutsV.items[nV - 1]->count, 1);
  EXPECT_EQ(r.g.isoCutsV.items[0]->count, 2);

  // Without a surface every phase does nothing.
  GOSur<double> none(nullptr);
  none.AllocESur(4);
  none.AllocIsoCutsFromOffset(r.cnt, r.edges, r.tol);
  none.AddSharedCuts(r.cnt, r.edges, r.tol);
  EXPECT_TRUE(none.AllocISoCutsFromOEdg(r.cnt, r.edges));
  none.AllocCutSeg();
  EXPECT_TRUE(none.AllocDivCutSeg(r.cnt, r.tol));
  Container<Element<double>> out;
  none.AllocSurOut(r.cnt, sh.pts, out, r.edges, 4);
  EXPECT_TRUE(none.WeldSurOutInnerEdg(r.cnt, out));
  EXPECT_EQ(out.count, 0);
}

TEST(GOSur, CellsWithoutTheirBorderPiecesStayEmptyAndTheSurfaceIsCopied) {
  Sheet sh;
  OffsetRun r(sh);
  r.Offset(0, {0.3, 0.3, 0.3, 0.3});
  r.Cuts();
  // The iso segments are never divided.
  r.g.AllocCutSeg();
  ASSERT_TRUE(r.g.AllocDivCutSeg(r.cnt, r.tol));
  r.g.AllocSurOut(r.cnt, sh.pts, r.out, r.edges, 4);
  EXPECT_EQ(r.g.surfOut(0, 0), -1);
  ASSERT_EQ(r.out.count, 1);
  EXPECT_TRUE(SameNet(r.out.items[0], *sh.surf));
}

TEST(GOSur, WeldingSkipsEmptyOutputSlots) {
  Sheet sh;
  OffsetRun r(sh);
  r.Offset(0, {0.3, 0.3, 0.3, 0.3});
  r.All();
  ASSERT_EQ(r.out.count, 2);
  delete r.out.items[1];
  r.out.items[1] = nullptr;
  EXPECT_TRUE(r.g.WeldSurOutInnerEdg(r.cnt, r.out));
}

DynamicGrid<int> Grid(const std::vector<std::vector<int>>& rows) {
  DynamicGrid<int> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
  for (int r = 0; r < g.nU; ++r)
    for (int c = 0; c < g.nV; ++c) g(r, c) = rows[r][c];
  return g;
}

std::vector<std::vector<int>> Rows(const DynamicGrid<int>& g) {
  std::vector<std::vector<int>> out;
  for (int r = 0; r < g.nU; ++r) out.emplace_back(g.rows[r], g.rows[r] + g.nV);
  return out;
}

TEST(GOSur, GridRowsAndColumnsAreRemoved) {
  DynamicGrid<int> g = Grid({{1, 2, 3}, {-1, -1, -1}, {-1, -1, -1}, {4, 5, 6}});
  GridDeleteU(g, 1);
  GridDeleteU(g, 1);
  EXPECT_EQ(Rows(g), (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}}));
  GridDeleteV(g, 1);
  EXPECT_EQ(Rows(g), (std::vector<std::vector<int>>{{1, 3}, {4, 6}}));
  GridDeleteU(g, 5);
  GridDeleteV(g, -1);
  EXPECT_EQ(Rows(g), (std::vector<std::vector<int>>{{1, 3}, {4, 6}}));
  GridDeleteV(g, 0);
  EXPECT_EQ(Rows(g), (std::vector<std::vector<int>>{{3}, {6}}));
  GridDeleteV(g, 0);
  EXPECT_EQ(g.nU * g.nV, 0);
  DynamicGrid<int> one = Grid({{7, 8}});
  GridDeleteU(one, 0);
  EXPECT_EQ(one.nU, 0);
  EXPECT_EQ(one.nV, 0);
}

TEST(GOSur, DrawShowsTheCutOffPartsOfTheIsoSegments) {
  Sheet sh;
  OffsetRun r(sh);
  r.Offset(0, {0.3, 0.3, 0.3, 0.3});
  r.g.AllocIsoCutsFromOffset(r.cnt, r.edges, r.tol);
  geom_test::RecordingViewport<double> vp;
  r.g.Draw(vp, false);
  EXPECT_TRUE(vp.pnts.empty());
  r.g.Draw(vp, true);
  ASSERT_FALSE(vp.pnts.empty());
  for (const auto& p : vp.pnts) EXPECT_LE(p.p.y, 0.3 + 1e-9);
}

}  // namespace
