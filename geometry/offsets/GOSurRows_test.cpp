#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/offsets/GOSur.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/REdg.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using V3 = Vec3<double>;

V3 Start(const BaseSegment<double>& s) {
  V3 p;
  s.CalcPnt(p, s.StartT());
  return p;
}
V3 End(const BaseSegment<double>& s) {
  V3 p;
  s.CalcPnt(p, s.EndT());
  return p;
}

#define EXPECT_V3(a, b)                     \
  do {                                      \
    const V3 a_ = (a), b_ = (b);            \
    EXPECT_NEAR(a_.x, b_.x, 1e-9) << #a;    \
    EXPECT_NEAR(a_.y, b_.y, 1e-9) << #a;    \
    EXPECT_NEAR(a_.z, b_.z, 1e-9) << #a;    \
  } while (0)

void SetKnot(BKnot<double>& k, int degree, std::vector<double> vals) {
  k.ReAlloc(static_cast<int>(vals.size()));
  for (int i = 0; i < k.count; ++i) k.items[i] = vals[i];
  k.degree = degree;
}

std::vector<double> Knots(const BKnot<double>& k) { return std::vector<double>(k.items, k.items + k.count); }

// Flat output cells in the plane z = 0, u along x and v along y, over one
// point container; cells that meet share the points where they meet.
struct Cells {
  Points<double> pts;
  Container<Element<double>> out;
  std::map<std::pair<long, long>, int> at;

  int Point(double x, double y) {
    const auto key = std::make_pair(std::lround(x * 1e6), std::lround(y * 1e6));
    auto it = at.find(key);
    if (it != at.end()) return it->second;
    const int i = pts.AddNewPoint(V3(x, y, 0), 64);
    at[key] = i;
    return i;
  }
  // A cell over [x0, x1] x [y0, y1] with control points at the given
  // parameters along x and y (each from 0 to 1), degree 1 both ways.
  NurbsSurface<double>* Make(double x0, double x1, double y0, double y1, std::vector<double> us,
                             std::vector<double> vs) {
    DynamicGrid<int> idx;
    const int R = static_cast<int>(us.size()), C = static_cast<int>(vs.size());
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, R, C);
    for (int i = 0; i < R; ++i)
      for (int j = 0; j < C; ++j) idx.rows[i][j] = Point(x0 + (x1 - x0) * us[i], y0 + (y1 - y0) * vs[j]);
    auto* s = new NurbsSurface<double>(pts);
    s->AllocGrid(idx);
    std::vector<double> ku{0}, kv{0};
    for (double u : us) ku.push_back(u);
    ku.push_back(1);
    for (double v : vs) kv.push_back(v);
    kv.push_back(1);
    SetKnot(s->knotU, 1, ku);
    SetKnot(s->knotV, 1, kv);
    s->DirtyOldPnt();
    return s;
  }
  int Add(Element<double>* e) {
    out.items = MoveItemToCont(out.items, out.count, out.capacity, e, 8);
    return out.count - 1;
  }
  int Add(double x0, double x1, double y0, double y1, std::vector<double> us = {0, 1},
          std::vector<double> vs = {0, 1}) {
    return Add(Make(x0, x1, y0, y1, us, vs));
  }
  GridSurface<double>& Grid(int i) { return *static_cast<GridSurface<double>*>(out.items[i]); }
};

void SizeGrid(DynamicGrid<int>& g, int R, int C) {
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, R, C);
  g.Set(-1);
}

// A grid offset surface over [x0, x1] x [y0, y1] divided at the given x and
// y values into cells appended to c.
std::unique_ptr<GOSur<double>> Divided(Cells& c, std::vector<double> xs, std::vector<double> ys) {
  auto g = std::make_unique<GOSur<double>>(nullptr);
  g->AllocESur(4);
  const int R = static_cast<int>(xs.size()) - 1, C = static_cast<int>(ys.size()) - 1;
  SizeGrid(g->surfOut, R, C);
  for (int i = 0; i < R; ++i)
    for (int j = 0; j < C; ++j) g->surfOut.rows[i][j] = c.Add(xs[i], xs[i + 1], ys[j], ys[j + 1]);
  return g;
}

TEST(GOSurRows, CellsAlongEachEdgeInTheEdgesOwnDirection) {
  // Three cells along u (rows), two along v (columns).
  Cells c;
  auto g = Divided(c, {0, 1, 2, 3}, {0, 1, 2});
  struct Case {
    int e, cells;
  } cases[] = {{0, 3}, {1, 2}, {2, 3}, {3, 2}, {5, 2}, {-1, 2}};  // 5 and -1 taken modulo 4
  for (const Case& k : cases) {
    SCOPED_TRACE(k.e);
    const int n = g->CalcSurfOut_EdgSegCount(k.e);
    ASSERT_EQ(n, k.cells);
    for (int j = 0; j < n; ++j) {
      // The edge's first point (orient 1) of cell j, and the same cell read
      // from the far end with orient 0 is its last point.
      const PRef<double>* p = g->CalcSurfOut_EdgSegPM(c.out, k.e, j, n, 0, CwAcw_Acw);
      ASSERT_NE(p, nullptr);
      const int m = g->CalcSurfOut_EdgSegPntCount(c.out, k.e, n - 1 - j, n, CwAcw_Cw);
      ASSERT_EQ(m, 2);
      const PRef<double>* q = g->CalcSurfOut_EdgSegPM(c.out, k.e, n - 1 - j, n, m - 1, CwAcw_Cw);
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(p, q);
    }
  }
  // An edge seen as it is (-1) is read forward, cells and points alike.
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 2; ++k)
      EXPECT_EQ(g->CalcSurfOut_EdgSegPM(c.out, 0, j, 3, k, CwAcw_None),
                g->CalcSurfOut_EdgSegPM(c.out, 0, j, 3, k, CwAcw_Acw))
          << j << "," << k;
  // Cell 0 along edge 1 is cell [2][0]; its edge 1 starts at (3, 0).
  EXPECT_V3(g->CalcSurfOut_EdgSegPM(c.out, 1, 0, 2, 0, CwAcw_Acw)->CalcCp(), V3(3, 0, 0));
  // Edge 2 of cell [2][1] starts at (3, 2).
  EXPECT_V3(g->CalcSurfOut_EdgSegPM(c.out, 2, 0, 3, 0, CwAcw_Acw)->CalcCp(), V3(3, 2, 0));
  // Cell 0 along edge 3 is cell [0][1]; its edge 3 starts at (0, 2).
  EXPECT_V3(g->CalcSurfOut_EdgSegPM(c.out, 3, 0, 2, 0, CwAcw_Acw)->CalcCp(), V3(0, 2, 0));
  // Cell 1 along edge 0 read with orient 0 is cell [1][0], its points from
  // the edge's end.
  EXPECT_V3(g->CalcSurfOut_EdgSegPM(c.out, 0, 1, 3, 0, CwAcw_Cw)->CalcCp(), V3(2, 0, 0));
}

TEST(GOSurRows, OutOfRangeQueriesAnswerNothing) {
  Cells c;
  auto g = Divided(c, {0, 1, 2}, {0, 1});
  EXPECT_EQ(g->CalcSurfOut_EdgSegPntCount(c.out, 0, -1, 2, CwAcw_Acw), 0);
  EXPECT_EQ(g->CalcSurfOut_EdgSegPntCount(c.out, 0, 2, 2, CwAcw_Acw), 0);
  EXPECT_EQ(g->CalcSurfOut_EdgSegPntCount(c.out, 0, 0, 5, CwAcw_Cw), 0);  // n larger than the edge
  EXPECT_EQ(g->CalcSurfOut_EdgSegPM(c.out, 0, 0, 2, 2, CwAcw_Acw), nullptr);
  EXPECT_EQ(g->CalcSurfOut_EdgSegPM(c.out, 0, 0, 2, -1, CwAcw_Acw), nullptr);
  EXPECT_EQ(g->CalcSurfOut_EdgSegPM(c.out, 0, 3, 2, 0, CwAcw_Acw), nullptr);

  // A grid entry naming no output element, and an empty grid.
  g->surfOut.rows[1][0] = 99;
  EXPECT_EQ(g->CalcSurfOut_EdgSegPntCount(c.out, 0, 1, 2, CwAcw_Acw), 0);
  EXPECT_EQ(g->CalcSurfOut_EdgSegPM(c.out, 0, 1, 2, 0, CwAcw_Acw), nullptr);
  GOSur<double> bare(nullptr);
  for (int e = 0; e < 4; ++e) EXPECT_EQ(bare.CalcSurfOut_EdgSegCount(e), 0);
  Container<BaseSegment<double>> segs;
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity,
                              static_cast<BaseSegment<double>*>(new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0))), 1);
  bare.ExportSurfOutOuterEdg(segs, c.out, SurfEdgTopo{0, 0, 0, 1});
  EXPECT_EQ(segs.count, 0);
}

TEST(GOSurRows, AMissingCellEmptiesTheEdgesThatCrossIt) {
  // Rows 1 and 2 of four are empty: the edges along u lose their cells,
  // the edges across keep theirs.
  Cells c;
  auto g = Divided(c, {0, 1, 2, 3, 4}, {0, 1, 2});
  for (int j = 0; j < 2; ++j) {
    for (int i : {1, 2}) {
      delete c.out.items[g->surfOut.rows[i][j]];
      c.out.items[g->surfOut.rows[i][j]] = nullptr;
    }
    g->surfOut.rows[1][j] = -1;  // row 1 never made, row 2 removed later
  }
  EXPECT_EQ(g->CalcSurfOut_EdgSegCount(0), 0);
  EXPECT_EQ(g->CalcSurfOut_EdgSegCount(2), 0);
  EXPECT_EQ(g->CalcSurfOut_EdgSegCount(1), 2);
  EXPECT_EQ(g->CalcSurfOut_EdgSegCount(3), 2);

  Container<BaseSegment<double>> segs;
  for (int e = 0; e < 4; ++e) {
    g->ExportSurfOutOuterEdg(segs, c.out, SurfEdgTopo{0, 0, e, 1});
    EXPECT_EQ(segs.count, e % 2 == 0 ? 0 : 2) << e;
  }
  // The rails along edge 1 come from the remaining cells only.
  Container<BaseSegment<double>> rails;
  DynamicArray<EdgRail<double>> info;
  EXPECT_TRUE(g->CalcRailSeg(rails, info, c.out, SurfEdgTopo{0, 0, 1, 1}));
  EXPECT_EQ(rails.count, 2);
  EXPECT_TRUE(g->CalcRailSeg(rails, info, c.out, SurfEdgTopo{0, 0, 0, 1}));
  EXPECT_EQ(rails.count, 4);  // cells [0][0] and [3][0] along edge 0
  EXPECT_EQ(info.count, 4);

  // Dropping the empty rows, each position looked at again after a
  // removal, loses both and keeps the other cells in order.
  for (int j = 0; j < 2; ++j) g->surfOut.rows[2][j] = -1;
  DynamicGrid<int> compact = g->surfOut;
  for (int r = 0; r < compact.nU;) {
    bool empty = true;
    for (int j = 0; j < compact.nV; ++j) empty = empty && compact.rows[r][j] < 0;
    if (empty)
      GridDeleteU(compact, r);
    else
      ++r;
  }
  ASSERT_EQ(compact.nU, 2);
  ASSERT_EQ(compact.nV, 2);
  for (int j = 0; j < 2; ++j) {
    EXPECT_EQ(compact.rows[0][j], g->surfOut.rows[0][j]);
    EXPECT_EQ(compact.rows[1][j], g->surfOut.rows[3][j]);
  }
}

TEST(GOSurRows, OuterEdgeSegmentsFollowTheSidesWalk) {
  Cells c;
  auto g = Divided(c, {0, 1, 3}, {0, 2});
  Container<BaseSegment<double>> segs;
  g->ExportSurfOutOuterEdg(segs, c.out, SurfEdgTopo{0, 0, 0, 1});
  ASSERT_EQ(segs.count, 2);
  EXPECT_V3(Start(*segs.items[0]), V3(0, 0, 0));
  EXPECT_V3(End(*segs.items[0]), V3(1, 0, 0));
  EXPECT_V3(Start(*segs.items[1]), V3(1, 0, 0));
  EXPECT_V3(End(*segs.items[1]), V3(3, 0, 0));
  // Orientation 0: from the far end, each segment turned.
  g->ExportSurfOutOuterEdg(segs, c.out, SurfEdgTopo{0, 0, 0, 0});
  ASSERT_EQ(segs.count, 2);
  EXPECT_V3(Start(*segs.items[0]), V3(3, 0, 0));
  EXPECT_V3(End(*segs.items[0]), V3(1, 0, 0));
  EXPECT_V3(Start(*segs.items[1]), V3(1, 0, 0));
  EXPECT_V3(End(*segs.items[1]), V3(0, 0, 0));
  // Edge 2 runs -u: its first cell is the one at the far end of u.
  g->ExportSurfOutOuterEdg(segs, c.out, SurfEdgTopo{0, 0, 2, 1});
  ASSERT_EQ(segs.count, 2);
  EXPECT_V3(Start(*segs.items[0]), V3(3, 2, 0));
  EXPECT_V3(End(*segs.items[1]), V3(0, 2, 0));
}

TEST(GOSurRows, RefreshGivesNewPointsOnlyWhereTheEdgeHasNone) {
  Cells c;
  auto g = Divided(c, {0, 1, 2}, {0, 1});
  GridSurface<double>& a = c.Grid(g->surfOut.rows[0][0]);
  GridSurface<double>& b = c.Grid(g->surfOut.rows[1][0]);
  a.GridPM(0, 0).pnt = -1;  // the surface corner
  a.GridPM(0, 0).state = -1;
  b.GridPM(0, 0).pnt = -1;  // the point the two cells share along edge 0
  a.GridPM(1, 0).pnt = -1;
  a.GridPM(0, 1).pnt = -1;  // on edge 3, not refreshed
  NewPntCnt cnt(40);
  g->RefreshNoPntSurOutOuterEdg(cnt, c.out, SurfEdgTopo{0, 0, 0, 1});
  // The surface corner and the corner the two cells share: two new points.
  EXPECT_EQ(cnt.count, 42);
  for (const PRef<double>* r : {&a.GridPC(0, 0), &a.GridPC(1, 0), &b.GridPC(0, 0)}) {
    EXPECT_GE(r->pnt, 40);
    EXPECT_EQ(r->state, 3);
  }
  EXPECT_EQ(a.GridPC(1, 0).pnt, b.GridPC(0, 0).pnt);
  EXPECT_NE(a.GridPC(0, 0).pnt, a.GridPC(1, 0).pnt);
  EXPECT_EQ(a.GridPC(0, 1).pnt, -1);
  EXPECT_GE(b.GridPC(1, 0).pnt, 0);
  EXPECT_LT(b.GridPC(1, 0).pnt, 40);
}

TEST(GOSurRows, ACornerTwoCellsShareAlongAnOuterEdgeBecomesOnePoint) {
  // Three cells along edge 0; the corners between them have lost their
  // points on one side or on both. Each corner comes out as one point,
  // taking the one it still has.
  Cells c;
  auto g = Divided(c, {0, 1, 2, 3}, {0, 1});
  GridSurface<double>& a = c.Grid(g->surfOut.rows[0][0]);
  GridSurface<double>& b = c.Grid(g->surfOut.rows[1][0]);
  GridSurface<double>& d = c.Grid(g->surfOut.rows[2][0]);
  const int kept = b.GridPC(1, 0).pnt;
  for (PRef<double>* r : {&a.GridPM(1, 0), &b.GridPM(0, 0), &d.GridPM(0, 0)}) {
    r->pnt = -1;
    r->state = -1;
  }
  NewPntCnt cnt(40);
  g->RefreshNoPntSurOutOuterEdg(cnt, c.out, SurfEdgTopo{0, 0, 0, 1});
  EXPECT_EQ(cnt.count, 41);
  EXPECT_EQ(a.GridPC(1, 0).pnt, 40);
  EXPECT_EQ(b.GridPC(0, 0).pnt, 40);
  EXPECT_EQ(b.GridPC(1, 0).pnt, kept);
  EXPECT_EQ(d.GridPC(0, 0).pnt, kept);
  EXPECT_EQ(d.GridPC(0, 0).state, b.GridPC(1, 0).state);
}

// Two grid offset surfaces side by side along x, meeting at x = 1 between
// y = 0 and y = 1: A's edge 1 and B's edge 3. Each is divided in v at
// y = 0.4. The run's edges: 0 A's edge 3, 1 the shared edge (running +y),
// 2 B's edge 1; each carries the two pieces the division made.
struct TwoSurfaceRow {
  Cells c;
  DynamicArray<double> offs;
  Container<Edge<double>> edges;
  Container<OSur<double>> surfs;
  GOSur<double>* a = nullptr;
  GOSur<double>* b = nullptr;

  TwoSurfaceRow(bool bFlipped, bool extraOnA) {
    if (extraOnA) {
      // A's lower cell carries the extra column instead, a quarter along.
      a = new GOSur<double>(nullptr);
      a->AllocESur(4);
      SizeGrid(a->surfOut, 1, 2);
      a->surfOut.rows[0][0] = c.Add(c.Make(0, 1, 0, 0.4, {0, 1}, {0, 0.25, 1}));
      a->surfOut.rows[0][1] = c.Add(0, 1, 0.4, 1);
    } else {
      a = Divided(c, {0, 1}, {0, 0.4, 1}).release();
    }
    b = new GOSur<double>(nullptr);
    b->AllocESur(4);
    SizeGrid(b->surfOut, 1, 2);
    // B's lower cell has an extra control column a quarter along its v;
    // when flipped,
    // B's u and v run the other way (-x, -y), so its edge 1 is the shared
    // edge and its lower cell is cell [0][1].
    const std::vector<double> lowV = extraOnA ? std::vector<double>{0, 1} : std::vector<double>{0, 0.25, 1};
    if (!bFlipped) {
      b->surfOut.rows[0][0] = c.Add(c.Make(1, 2, 0, 0.4, {0, 1}, lowV));
      b->surfOut.rows[0][1] = c.Add(1, 2, 0.4, 1);
    } else {
      b->surfOut.rows[0][0] = c.Add(2, 1, 1, 0.4);
      b->surfOut.rows[0][1] = c.Add(c.Make(2, 1, 0.4, 0, {0, 1}, lowV));
    }
    for (GOSur<double>* s : {a, b})
      surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, static_cast<OSur<double>*>(s), 2);
    for (int k = 0; k < 3; ++k) {
      auto* e = new OEdge<double>(offs);
      e->index = k;
      const double x = k;
      e->seg = new LineSegment<double>(V3(x, 0, 0), V3(x, 1, 0));
      for (auto [y0, y1] : {std::pair{0.0, 0.4}, std::pair{0.4, 1.0}})
        e->segsOut.items = MoveItemToCont(e->segsOut.items, e->segsOut.count, e->segsOut.capacity,
                                          static_cast<BaseSegment<double>*>(
                                              new LineSegment<double>(V3(x, y0, 0), V3(x, y1, 0))),
                                          2);
      edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, static_cast<Edge<double>*>(e), 3);
    }
    // Edge 0: A's edge 3 runs -y, against the edge.
    Link(*edges.items[0], a, 0, 3, 0, 1);
    Link(*edges.items[1], a, 0, 1, 1, 0);
    const int bShared = bFlipped ? 1 : 3, bOuter = bFlipped ? 3 : 1;
    // B's view of the shared edge runs -y either way, of its outer edge +y.
    Link(*edges.items[1], b, 1, bShared, 1, 1);
    Link(*edges.items[2], b, 1, bOuter, 2, 0);
  }
  // The run's edge e lies along surface s's edge g; rev 1 when s sees it
  // reversed. The side that sees it forward is the left one.
  void Link(Edge<double>& e, GOSur<double>* s, int elem, int g, int edge, int rev) {
    s->edgMap.items[g] = FwdEdgI{edge, rev};
    SurfEdgTopo side{elem, 0, g, rev == 0 ? 1 : 0};
    if (rev == 0) {
      e.left = side;
      e.leftSur = s;
    } else {
      e.right = side;
      e.rightSur = s;
    }
  }
  // The cell of s that lies along the shared edge at y in [lo, hi].
  GridSurface<double>& Cell(const GOSur<double>& s, int j) { return c.Grid(s.surfOut.rows[0][j]); }
};

TEST(GOSurRows, RowNeighboursEndUpWithOneKnotVectorAndSharedPoints) {
  // The row lists A first: with the extra knot on A, the first knot vector
  // already holds every knot, and B must still be refined up to it.
  for (bool extraOnA : {false, true})
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "B runs the other way" : "both run +x");
    SCOPED_TRACE(extraOnA ? "A has the extra knot" : "B has the extra knot");
    TwoSurfaceRow r(flipped, extraOnA);
    NewPntCnt cnt(100);
    OEdge<double>::RefineSurfOutRows(cnt, r.c.out, r.edges, r.surfs, 1e-9);

    // Lower cells: the one without the extra knot gained it, read in its
    // own direction (B runs down from y = 0.4 when flipped).
    GridSurface<double>& la = r.Cell(*r.a, 0);
    GridSurface<double>& lb = r.Cell(*r.b, flipped ? 1 : 0);
    const double kA = extraOnA || !flipped ? 0.25 : 0.75;
    const double kB = flipped ? 1 - kA : kA;
    const double y = 0.4 * kA;
    EXPECT_EQ(Knots(la.knotV), (std::vector<double>{0, 0, kA, 1, 1}));
    EXPECT_EQ(Knots(lb.knotV), (std::vector<double>{0, 0, kB, 1, 1}));
    // Upper cells were alike and stay so.
    EXPECT_EQ(Knots(r.Cell(*r.a, 1).knotV), (std::vector<double>{0, 0, 1, 1}));

    // The shared edge's points are one set of points: A's edge 1 forward
    // against B's shared edge backward.
    const int bEdge = flipped ? 1 : 3;
    for (int j = 0; j < 2; ++j) {
      GridSurface<double>& ca = r.Cell(*r.a, j);
      GridSurface<double>& cb = r.Cell(*r.b, flipped ? 1 - j : j);
      const int n = ca.EdgPntCount(EdgTopo{0, 0, 1});
      ASSERT_EQ(n, cb.EdgPntCount(EdgTopo{0, 0, bEdge}));
      for (int k = 0; k < n; ++k) {
        PntTopo pa, pb;
        ca.CalcPT(pa, 0, 0, 1, k);
        cb.CalcPT(pb, 0, 0, bEdge, n - 1 - k);
        const PRef<double>& ra = ca.PC(pa);
        const PRef<double>& rb = cb.PC(pb);
        EXPECT_GE(ra.pnt, 0) << j << "," << k;
        EXPECT_EQ(ra.pnt, rb.pnt) << j << "," << k;
        EXPECT_EQ(ra.state, rb.state) << j << "," << k;
        EXPECT_V3(ra.CalcCp(), rb.CalcCp());
        EXPECT_NEAR(ra.CalcCp().x, 1, 1e-12);
      }
    }
    // The extra point lies on the edge where the knot puts it.
    EXPECT_V3(la.GridPC(1, 1).CalcCp(), V3(1, y, 0));

    // The shared edge's output pieces are A's cells' edges, as A (the left
    // side) walks it: +y.
    const auto* shared = static_cast<OEdge<double>*>(r.edges.items[1]);
    ASSERT_EQ(shared->segsOut.count, 2);
    EXPECT_V3(Start(*shared->segsOut.items[0]), V3(1, 0, 0));
    EXPECT_V3(End(*shared->segsOut.items[0]), V3(1, 0.4, 0));
    EXPECT_V3(End(*shared->segsOut.items[1]), V3(1, 1, 0));
  }
}

TEST(GOSurRows, KnotsTravelInTheRowsDirection) {
  // A surface whose edge 1 runs against the row (c = 1): piece 0 is the
  // last column, and its knots come out and go in reversed.
  Cells c;
  auto g = Divided(c, {0, 1}, {0, 0.5, 1});
  const int low = g->surfOut.rows[0][0];
  const int high = g->surfOut.rows[0][1];
  delete c.out.items[high];
  c.out.items[high] = c.Make(0, 1, 0.5, 1, {0, 1}, {0, 0.3, 1});
  g->edgMap.items[1] = FwdEdgI{7, 1};
  Container<BKnot<double>> knots;
  g->ExportRowSurfOutKnots(knots, c.out, FwdEdgI{7, 0}, 0);
  ASSERT_EQ(knots.count, 1);
  EXPECT_EQ(knots.items[0]->degree, 1);
  ASSERT_EQ(knots.items[0]->count, 5);
  EXPECT_NEAR(knots.items[0]->items[2], 0.7, 1e-12);

  // Walking the row the other way (f.rev 1) makes c = 0: piece 0 is the first column.
  g->ExportRowSurfOutKnots(knots, c.out, FwdEdgI{7, 1}, 0);
  ASSERT_EQ(knots.count, 2);
  EXPECT_EQ(Knots(*knots.items[1]), (std::vector<double>{0, 0, 1, 1}));

  BKnot<double> common;
  SetKnot(common, 1, {0, 0, 0.2, 0.7, 1, 1});
  g->ImportRowSurfOutKnotRefine(c.out, common, FwdEdgI{7, 0}, 0);
  const BKnot<double>& got = c.Grid(high).knotV;
  ASSERT_EQ(got.count, 6);
  EXPECT_NEAR(got.items[2], 0.3, 1e-12);
  EXPECT_NEAR(got.items[3], 0.8, 1e-12);
  EXPECT_EQ(Knots(c.Grid(low).knotV), (std::vector<double>{0, 0, 1, 1}));

  // An edge the surface does not have, or a piece past its cells, adds nothing.
  g->ExportRowSurfOutKnots(knots, c.out, FwdEdgI{8, 0}, 0);
  g->ExportRowSurfOutKnots(knots, c.out, FwdEdgI{7, 0}, 2);
  g->ExportRowSurfOutKnots(knots, c.out, FwdEdgI{7, 0}, -1);
  g->ExportRowSurfOutKnots(knots, c.out, FwdEdgI{-1, 0}, 0);
  EXPECT_EQ(knots.count, 2);
  g->ImportRowSurfOutKnotRefine(c.out, common, FwdEdgI{8, 0}, 0);
  EXPECT_EQ(Knots(c.Grid(low).knotV), (std::vector<double>{0, 0, 1, 1}));
}

TEST(GOSurRows, WeldNeedsTwoGridSurfacesWithTheSameCells) {
  Cells c;
  auto a = Divided(c, {0, 1}, {0, 0.5, 1});
  auto b = Divided(c, {1, 2}, {0, 1});  // one cell along the shared edge
  Container<OSur<double>> surfs;
  for (OSur<double>* s : {static_cast<OSur<double>*>(a.get()), static_cast<OSur<double>*>(b.get()),
                          static_cast<OSur<double>*>(nullptr)})
    surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, s, 3);
  NewPntCnt cnt(0);
  const SurfEdgTopo left{0, 0, 1, 1};
  EXPECT_FALSE(GOSur<double>::WeldSurOutOuterEdg(cnt, c.out, surfs, left, SurfEdgTopo{1, 0, 3, 0}));
  EXPECT_FALSE(GOSur<double>::WeldSurOutOuterEdg(cnt, c.out, surfs, left, SurfEdgTopo{2, 0, 3, 0}));
  EXPECT_FALSE(GOSur<double>::WeldSurOutOuterEdg(cnt, c.out, surfs, left, SurfEdgTopo{5, 0, 3, 0}));
  EXPECT_FALSE(GOSur<double>::WeldSurOutOuterEdg(cnt, c.out, surfs, SurfEdgTopo{-1, 0, 1, 1}, left));
  EXPECT_EQ(cnt.count, 0);
  surfs.items[0] = surfs.items[1] = nullptr;  // a and b are owned here

  // Two cells against two, but one pair with different point counts: that
  // pair is skipped, the other welded.
  Cells d;
  auto p = Divided(d, {0, 1}, {0, 0.5, 1});
  auto q = std::make_unique<GOSur<double>>(nullptr);
  q->AllocESur(4);
  SizeGrid(q->surfOut, 1, 2);
  q->surfOut.rows[0][0] = d.Add(1, 2, 0, 0.5);
  q->surfOut.rows[0][1] = d.Add(d.Make(3, 4, 0.5, 1, {0, 1}, {0, 0.5, 1}));  // apart, three points
  d.Grid(q->surfOut.rows[0][0]).GridPM(0, 0).pnt = -1;  // lost its point: takes p's
  Container<OSur<double>> two;
  for (OSur<double>* s : {static_cast<OSur<double>*>(p.get()), static_cast<OSur<double>*>(q.get())})
    two.items = MoveItemToCont(two.items, two.count, two.capacity, s, 2);
  EXPECT_TRUE(GOSur<double>::WeldSurOutOuterEdg(cnt, d.out, two, left, SurfEdgTopo{1, 0, 3, 0}));
  const GridSurface<double>& q0 = d.Grid(q->surfOut.rows[0][0]);
  const GridSurface<double>& p0 = d.Grid(p->surfOut.rows[0][0]);
  EXPECT_EQ(q0.GridPC(0, 0).pnt, p0.GridPC(1, 0).pnt);
  const GridSurface<double>& q1 = d.Grid(q->surfOut.rows[0][1]);
  EXPECT_NEAR(q1.GridPC(0, 0).CalcCp().x, 3, 1e-12);  // untouched
  two.items[0] = two.items[1] = nullptr;
}

TEST(GOSurRows, WeldingAnEdgeGivesTheCornerBetweenCellsOnePoint) {
  // Two cells on each side of x = 1, meeting at (1, 0.5); all four cells
  // have lost their point there. The four references become one new point.
  Cells d;
  auto p = Divided(d, {0, 1}, {0, 0.5, 1});
  auto q = Divided(d, {1, 2}, {0, 0.5, 1});
  PRef<double>* corner[4] = {&d.Grid(p->surfOut.rows[0][0]).GridPM(1, 1), &d.Grid(p->surfOut.rows[0][1]).GridPM(1, 0),
                             &d.Grid(q->surfOut.rows[0][0]).GridPM(0, 1), &d.Grid(q->surfOut.rows[0][1]).GridPM(0, 0)};
  for (PRef<double>* r : corner) {
    EXPECT_NEAR(r->CalcCp().y, 0.5, 1e-12);
    r->pnt = -1;
    r->state = -1;
  }
  Container<OSur<double>> two;
  for (OSur<double>* s : {static_cast<OSur<double>*>(p.get()), static_cast<OSur<double>*>(q.get())})
    two.items = MoveItemToCont(two.items, two.count, two.capacity, s, 2);
  NewPntCnt cnt(50);
  EXPECT_TRUE(GOSur<double>::WeldSurOutOuterEdg(cnt, d.out, two, SurfEdgTopo{0, 0, 1, 1}, SurfEdgTopo{1, 0, 3, 0}));
  EXPECT_EQ(cnt.count, 51);
  for (const PRef<double>* r : corner) {
    EXPECT_EQ(r->pnt, 50);
    EXPECT_EQ(r->state, 3);
  }
  // A corner one cell still names keeps that point for all four.
  const int kept = d.Point(1, 0.5);
  for (PRef<double>* r : corner) r->pnt = r->state = -1;
  corner[1]->pnt = kept;
  corner[1]->state = 0;
  EXPECT_TRUE(GOSur<double>::WeldSurOutOuterEdg(cnt, d.out, two, SurfEdgTopo{0, 0, 1, 1}, SurfEdgTopo{1, 0, 3, 0}));
  EXPECT_EQ(cnt.count, 51);
  for (const PRef<double>* r : corner) EXPECT_EQ(r->pnt, kept);
  two.items[0] = two.items[1] = nullptr;
}

// Iso segments made by hand: U iso segment j runs along x at y = j, V iso
// segment i along y at x = i, over [0, nU - 1] x [0, nV - 1].
void HandIso(GOSur<double>& g, int nU, int nV) {
  for (int j = 0; j < nV; ++j)
    g.isoSegU.items = MoveItemToCont(g.isoSegU.items, g.isoSegU.count, g.isoSegU.capacity,
                                     static_cast<BaseSegment<double>*>(new LineSegment<double>(
                                         V3(0, j, 0), V3(nU - 1, j, 0))),
                                     4);
  for (int i = 0; i < nU; ++i)
    g.isoSegV.items = MoveItemToCont(g.isoSegV.items, g.isoSegV.count, g.isoSegV.capacity,
                                     static_cast<BaseSegment<double>*>(new LineSegment<double>(
                                         V3(i, 0, 0), V3(i, nV - 1, 0))),
                                     4);
}

// An edge curve of n control points (a polyline along x is enough: only
// its counts are read).
std::unique_ptr<BaseSegment<double>> EdgeOf(Cells& c, int n) {
  std::vector<double> us;
  for (int i = 0; i < n; ++i) us.push_back(double(i) / (n - 1));
  std::unique_ptr<NurbsSurface<double>> s(c.Make(0, 1, 0, 1, us, {0, 1}));
  return std::unique_ptr<BaseSegment<double>>(s->CalcGridEdg(e_Edg4V0));
}

TEST(GOSurRows, CrossSegmentsRunAwayFromTheEdgeOnTheLeftAndTowardsItOnTheRight) {
  // Three V iso segments (x = 0, 1, 2), two U iso segments (y = 0, 1).
  GOSur<double> g(nullptr);
  HandIso(g, 3, 2);
  Cells c;
  struct Case {
    int e;
    bool left;
    int edgePts;
    V3 firstStart, firstEnd;
    int count;
  } cases[] = {
      {0, true, 3, V3(0, 0, 0), V3(0, 1, 0), 3},   // forward, as they are
      {0, false, 3, V3(2, 1, 0), V3(2, 0, 0), 3},  // backward, turned
      {1, true, 2, V3(2, 0, 0), V3(0, 0, 0), 2},   // forward, turned: away from x = 2
      {1, false, 2, V3(0, 1, 0), V3(2, 1, 0), 2},
      {2, true, 3, V3(2, 1, 0), V3(2, 0, 0), 3},   // backward, turned: away from y = 1
      {2, false, 3, V3(0, 0, 0), V3(0, 1, 0), 3},
      {3, true, 2, V3(0, 1, 0), V3(2, 1, 0), 2},   // backward, as they are
      {3, false, 2, V3(2, 0, 0), V3(0, 0, 0), 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "edge " << k.e << (k.left ? " left" : " right"));
    Container<BaseSegment<double>> out;
    out.items = MoveItemToCont(out.items, out.count, out.capacity,
                               static_cast<BaseSegment<double>*>(new LineSegment<double>(V3(), V3(1, 0, 0))), 1);
    auto edge = EdgeOf(c, k.edgePts);
    ASSERT_TRUE(edge);
    const SurfEdgTopo side{0, 0, k.e, 1};
    const OSur<double>& base = g;
    const Interval r =
        k.left ? base.CalcREdgIsoSegLeft(out, side, *edge) : base.CalcREdgIsoSegRight(out, side, *edge);
    EXPECT_EQ(r, Interval(1, k.count));
    ASSERT_EQ(out.count, 1 + k.count);
    EXPECT_V3(Start(*out.items[1]), k.firstStart);
    EXPECT_V3(End(*out.items[1]), k.firstEnd);
  }
  // The originals are untouched.
  EXPECT_V3(Start(*g.isoSegU.items[0]), V3(0, 0, 0));
}

TEST(GOSurRows, CrossSegmentsTheSurfaceLacksAreLeftOut) {
  GOSur<double> g(nullptr);
  HandIso(g, 3, 2);
  Cells c;
  Container<BaseSegment<double>> out;
  // An edge of five points over three V iso segments: backward reads
  // segments 4, 3, 2; the first two do not exist.
  auto five = EdgeOf(c, 5);
  Interval r = g.CalcREdgIsoSegRight(out, SurfEdgTopo{0, 0, 0, 1}, *five);
  EXPECT_EQ(r, Interval(0, 1));
  ASSERT_EQ(out.count, 1);
  EXPECT_V3(Start(*out.items[0]), V3(2, 1, 0));
  // An edge of two points: forward reads 0, 1 and wraps onto 0.
  auto two = EdgeOf(c, 2);
  r = g.CalcREdgIsoSegLeft(out, SurfEdgTopo{0, 0, 0, 1}, *two);
  EXPECT_EQ(r, Interval(1, 3));
  EXPECT_V3(Start(*out.items[3]), V3(0, 0, 0));
  // Edge numbers outside 0..3 and a surface without iso segments.
  r = g.CalcREdgIsoSegLeft(out, SurfEdgTopo{0, 0, 4, 1}, *two);
  EXPECT_EQ(r, Interval(-1, 0));
  r = g.CalcREdgIsoSegRight(out, SurfEdgTopo{0, 0, -1, 1}, *two);
  EXPECT_EQ(r, Interval(-1, 0));
  GOSur<double> bare(nullptr);
  r = bare.CalcREdgIsoSegLeft(out, SurfEdgTopo{0, 0, 1, 1}, *two);
  EXPECT_EQ(r, Interval(4, 0));
  EXPECT_EQ(out.count, 4);
}

TEST(GOSurRows, RailsAreTheFarEdgesOfTheCellsAlongTheEdge) {
  // An offset of edge 0 alone: one row, two columns split at y = 0.3.
  Cells c;
  auto g = Divided(c, {0, 1}, {0, 0.3, 1});
  Container<BaseSegment<double>> segs;
  DynamicArray<EdgRail<double>> rails;
  // Reached through the offset surface base, as the round-edge run calls it.
  const OSur<double>& base = *g;
  EXPECT_TRUE(base.CalcRailSeg(segs, rails, c.out, SurfEdgTopo{0, 0, 0, 1}));
  ASSERT_EQ(rails.count, 1);
  ASSERT_EQ(segs.count, 1);
  const EdgRail<double>& r = rails.items[0];
  EXPECT_EQ(r.seg, 0);
  EXPECT_EQ(r.surfEdg, (SurfEdgTopo{g->surfOut.rows[0][0], 0, 2, 0}));
  EXPECT_EQ(r.surfType, ElemType_NurbsSurface);
  EXPECT_EQ(r.endKind[0], -1);
  EXPECT_EQ(r.endState[1], -1);
  EXPECT_EQ(r.matchedT[0], std::numeric_limits<double>::max());
  // Edge 2 of the cell seen with orientation 0: along +x at y = 0.3.
  EXPECT_V3(Start(*segs.items[0]), V3(0, 0.3, 0));
  EXPECT_V3(End(*segs.items[0]), V3(1, 0.3, 0));
  // One cell across edge 1: no rails.
  EXPECT_FALSE(g->CalcRailSeg(segs, rails, c.out, SurfEdgTopo{0, 0, 1, 1}));
  EXPECT_EQ(rails.count, 1);

  // Two cells along edge 0, walked from the far end with orientation 0.
  Cells d;
  auto h = Divided(d, {0, 1, 2}, {0, 0.3, 1});
  EXPECT_TRUE(h->CalcRailSeg(segs, rails, d.out, SurfEdgTopo{0, 0, 0, 0}));
  ASSERT_EQ(rails.count, 3);
  EXPECT_EQ(rails.items[1].seg, 1);
  EXPECT_EQ(rails.items[1].surfEdg, (SurfEdgTopo{h->surfOut.rows[1][0], 0, 2, 1}));
  EXPECT_EQ(rails.items[2].surfEdg.elem, h->surfOut.rows[0][0]);
  EXPECT_V3(Start(*segs.items[1]), V3(2, 0.3, 0));
  EXPECT_V3(End(*segs.items[2]), V3(0, 0.3, 0));
}

// The run's edges around one surface: edge g of the surface is run edge g,
// seen forward; vals[g] are the offsets on the surface's side (an empty
// list: no offsets).
struct SideEdges {
  DynamicArray<double> shared;
  Container<Edge<double>> edges;
  SideEdges(GOSur<double>& g, std::vector<std::vector<double>> vals, std::vector<int> revs) {
    for (int e = 0; e < 4; ++e) {
      auto* E = new OEdge<double>(shared);
      E->index = e;
      Interval r(shared.count, static_cast<int>(vals[e].size()));
      for (double v : vals[e]) shared.Add(v, 8);
      if (r.count == 0) r = Interval(-1, 0);
      (revs[e] == 0 ? E->fwdOff : E->revOff) = r;
      edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, static_cast<Edge<double>*>(E), 4);
      g.edgMap.items[e] = FwdEdgI{e, revs[e]};
    }
  }
};

TEST(GOSurRows, SideFlagsReadTheOffsetsOnTheSurfacesSide) {
  GOSur<double> g(nullptr);
  g.AllocESur(4);
  SideEdges s(g, {{0, 0.2}, {0, 0}, {}, {-0.1}}, {0, 1, 0, 1});
  EXPECT_EQ(g.CalcSideSurfFlag(s.edges), 0b1001);
  // The offsets on the other side do not count.
  g.edgMap.items[0].rev = 1;
  EXPECT_EQ(g.CalcSideSurfFlag(s.edges), 0b1000);
  // Entries naming no edge, an edge out of range, or an interval the
  // shared array does not hold.
  g.edgMap.items[3] = FwdEdgI{-1, 0};
  g.edgMap.items[1] = FwdEdgI{9, 0};
  EXPECT_EQ(g.CalcSideSurfFlag(s.edges), 0);
  auto* E = static_cast<OEdge<double>*>(s.edges.items[0]);
  E->revOff = Interval(1, 5);
  EXPECT_EQ(g.CalcSideSurfFlag(s.edges), 0);
  GOSur<double> bare(nullptr);
  EXPECT_EQ(bare.CalcSideSurfFlag(s.edges), 0);
}

TEST(GOSurRows, RemovingSideCellsEmptiesTheirSlotsOnlyAlongOffsetEdges) {
  // 3 x 3 cells; edges 0 and 1 carry offsets, edge 3 only zeros. The corner
  // cell [2][0] lies on both offset edges and goes once.
  Cells c;
  auto g = Divided(c, {0, 1, 2, 3}, {0, 1, 2, 3});
  SideEdges s(*g, {{0.3, 0.3}, {0.2}, {}, {0, 0}}, {0, 0, 0, 0});
  const int before = c.out.count;
  g->RemoveSideSurf(c.out, s.edges);
  EXPECT_EQ(g->sideFlags, 0b0011);
  EXPECT_EQ(c.out.count, before);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const bool gone = j == 0 || i == 2;
      EXPECT_EQ(c.out.items[g->surfOut.rows[i][j]] == nullptr, gone) << i << "," << j;
    }
  // Later walks skip the emptied slots.
  EXPECT_EQ(g->CalcSurfOut_EdgSegCount(3), 3);
  Container<BaseSegment<double>> segs;
  g->ExportSurfOutOuterEdg(segs, c.out, SurfEdgTopo{0, 0, 3, 1});
  EXPECT_EQ(segs.count, 0);
  g->ExportSurfOutOuterEdg(segs, c.out, SurfEdgTopo{0, 0, 2, 1});
  EXPECT_EQ(segs.count, 0);
  NewPntCnt cnt(0);
  g->RefreshNoPntSurOutOuterEdg(cnt, c.out, SurfEdgTopo{0, 0, 0, 1});
  EXPECT_EQ(cnt.count, 0);
  DynamicArray<EdgRail<double>> rails;
  EXPECT_TRUE(g->CalcRailSeg(segs, rails, c.out, SurfEdgTopo{0, 0, 3, 1}));
  EXPECT_EQ(rails.count, 2);  // [0][1] and [0][2]
  // Running it again deletes nothing twice.
  g->RemoveSideSurf(c.out, s.edges);
  EXPECT_EQ(c.out.items[g->surfOut.rows[1][1]] != nullptr, true);

  // Zero offsets only: every cell stays.
  Cells d;
  auto h = Divided(d, {0, 1, 2}, {0, 1, 2});
  SideEdges z(*h, {{0, 0}, {}, {0}, {}}, {0, 0, 0, 0});
  h->RemoveSideSurf(d.out, z.edges);
  EXPECT_EQ(h->sideFlags, 0);
  for (int i = 0; i < d.out.count; ++i) EXPECT_NE(d.out.items[i], nullptr);
}

}  // namespace

namespace {

// One surface offset along edge 0 by 0.3 through the grid offset's own
// steps: the cells it makes are what the round-edge members read.
TEST(GOSurRows, AnEdgeOffsetGivesOneRailAlongItsCutLine) {
  Cells c;
  std::unique_ptr<NurbsSurface<double>> s(c.Make(0, 1, 0, 1, {0, 1 / 3.0, 2 / 3.0, 1}, {0, 1 / 3.0, 2 / 3.0, 1}));
  s->AllocIso(1);
  GOSur<double> g(s.get());
  g.AllocESur(4);
  ASSERT_EQ(g.isoSegV.count, 4);
  DynamicArray<double> offs;
  Container<Edge<double>> edges;
  auto* e = new OEdge<double>(offs);
  e->index = 0;
  e->seg = s->CalcGridEdg(e_Edg4V0);
  for (int k = 0; k < g.isoSegV.count; ++k) offs.Add(0.3, 8);
  e->fwdOff = Interval(0, g.isoSegV.count);
  edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, static_cast<Edge<double>*>(e), 1);
  g.edgMap.items[0] = FwdEdgI{0, 0};

  NewPntCnt cnt(0);
  g.AllocIsoCutsFromOffset(cnt, edges, 1e-9);
  ASSERT_TRUE(g.AllocISoCutsFromOEdg(cnt, edges));
  BaseSegment<double>::DivideGSurIsoCuts(g.divIsoSegU, g.isoSegU, g.isoCutsU);
  BaseSegment<double>::DivideGSurIsoCuts(g.divIsoSegV, g.isoSegV, g.isoCutsV);
  g.AllocCutSeg();
  ASSERT_TRUE(g.AllocDivCutSeg(cnt, 1e-9));
  Container<Element<double>> out;
  g.AllocSurOut(cnt, c.pts, out, edges, 4);
  ASSERT_EQ(g.surfOut.nU, 1);
  ASSERT_EQ(g.surfOut.nV, 2);

  Container<BaseSegment<double>> segs;
  DynamicArray<EdgRail<double>> rails;
  EXPECT_TRUE(g.CalcRailSeg(segs, rails, out, SurfEdgTopo{0, 0, 0, 1}));
  ASSERT_EQ(rails.count, 1);
  EXPECT_EQ(rails.items[0].surfEdg, (SurfEdgTopo{g.surfOut.rows[0][0], 0, 2, 0}));
  EXPECT_V3(Start(*segs.items[0]), V3(0, 0.3, 0));
  EXPECT_V3(End(*segs.items[0]), V3(1, 0.3, 0));
  EXPECT_FALSE(g.CalcRailSeg(segs, rails, out, SurfEdgTopo{0, 0, 1, 1}));

  // The cross lines start on the edge and run into the surface.
  Container<BaseSegment<double>> cross;
  EXPECT_EQ(g.CalcREdgIsoSegLeft(cross, SurfEdgTopo{0, 0, 0, 1}, *e->seg), Interval(0, 4));
  for (int i = 0; i < cross.count; ++i) {
    EXPECT_NEAR(Start(*cross.items[i]).y, 0, 1e-12) << i;
    EXPECT_NEAR(End(*cross.items[i]).y, 1, 1e-12) << i;
  }

  // Edge 1 has two pieces, split at the cut line.
  g.ExportSurfOutOuterEdg(segs, out, SurfEdgTopo{0, 0, 1, 1});
  ASSERT_EQ(segs.count, 2);
  EXPECT_V3(Start(*segs.items[0]), V3(1, 0, 0));
  EXPECT_V3(End(*segs.items[0]), V3(1, 0.3, 0));
  EXPECT_V3(End(*segs.items[1]), V3(1, 1, 0));

  // The strip between the edge and the cut line goes, the rest stays.
  g.RemoveSideSurf(out, edges);
  EXPECT_EQ(g.sideFlags, 1);
  EXPECT_EQ(out.items[g.surfOut.rows[0][0]], nullptr);
  EXPECT_NE(out.items[g.surfOut.rows[0][1]], nullptr);
}

}  // namespace

namespace {

// Two surfaces side by side, A over x in [0, 1] and B over [1, 2], both
// offset along their bottom edges by 0.3, taken through every step of the
// run up to the row refinement. Along their shared edge B has more control
// points than A; both describe the same straight edge.
TEST(GOSurRows, ARunLeavesTheSharedEdgeOfTwoOffsetSurfacesWatertight) {
  Cells c;
  std::unique_ptr<NurbsSurface<double>> sa(c.Make(0, 1, 0, 1, {0, 1 / 3.0, 2 / 3.0, 1}, {0, 1 / 3.0, 2 / 3.0, 1}));
  std::unique_ptr<NurbsSurface<double>> sb(c.Make(1, 2, 0, 1, {0, 0.5, 1}, {0, 0.25, 0.5, 0.75, 1}));
  for (NurbsSurface<double>* s : {sa.get(), sb.get()}) {
    s->AllocEdg();
    s->AllocIso(1);
  }
  Container<OSur<double>> surfs;
  auto* a = new GOSur<double>(sa.get());
  auto* b = new GOSur<double>(sb.get());
  for (GOSur<double>* s : {a, b}) {
    s->AllocESur(4);
    surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, static_cast<OSur<double>*>(s), 2);
  }
  DynamicArray<double> offs;
  Container<Edge<double>> edges;
  // The run's edges: each runs as the surface named first sees it (forward,
  // the left side); the second surface, when any, sees it reversed.
  auto addEdge = [&](GOSur<double>* s0, int elem0, int g0, GOSur<double>* s1, int elem1, int g1) {
    auto* e = new OEdge<double>(offs);
    e->index = edges.count;
    const GridSurface<double>& gs = elem0 == 0 ? *sa : *sb;
    e->seg = gs.CalcGridEdg(static_cast<e_Edg4>(g0));
    e->seg->DirtyOldPnt();
    e->seg->AllocLength(1e-10);
    e->left = SurfEdgTopo{elem0, 0, g0, 1};
    e->leftSur = s0;
    s0->edgMap.items[g0] = FwdEdgI{e->index, 0};
    if (s1) {
      e->right = SurfEdgTopo{elem1, 0, g1, 0};
      e->rightSur = s1;
      s1->edgMap.items[g1] = FwdEdgI{e->index, 1};
    }
    edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, static_cast<Edge<double>*>(e), 8);
    return e;
  };
  OEdge<double>* bottomA = addEdge(a, 0, 0, nullptr, -1, 0);
  OEdge<double>* bottomB = addEdge(b, 1, 0, nullptr, -1, 0);
  addEdge(a, 0, 3, nullptr, -1, 0);
  OEdge<double>* shared = addEdge(a, 0, 1, b, 1, 3);
  addEdge(b, 1, 1, nullptr, -1, 0);
  addEdge(a, 0, 2, nullptr, -1, 0);
  addEdge(b, 1, 2, nullptr, -1, 0);
  for (auto [e, n] : {std::pair{bottomA, a->isoSegV.count}, std::pair{bottomB, b->isoSegV.count}}) {
    e->fwdOff = Interval(offs.count, n);
    for (int k = 0; k < n; ++k) offs.Add(0.3, 8);
  }

  const double tol = 1e-6;
  NewPntCnt cnt(c.pts.pnt.count);
  for (GOSur<double>* s : {a, b}) {
    s->AllocIsoCutsFromOffset(cnt, edges, tol);
    s->AddSharedCuts(cnt, edges, tol);
  }
  OEdge<double>::UnifyCuts(cnt, edges, true, tol);
  for (int i = 0; i < edges.count; ++i) {
    auto* e = static_cast<OEdge<double>*>(edges.items[i]);
    if (e->cuts.count > 0) e->seg->DivideCuts(e->segsOut, e->cuts, SegDivMode_All);
  }
  ASSERT_EQ(shared->segsOut.count, 2);
  Container<Element<double>> out;
  for (GOSur<double>* s : {a, b}) {
    ASSERT_TRUE(s->AllocISoCutsFromOEdg(cnt, edges));
    BaseSegment<double>::DivideGSurIsoCuts(s->divIsoSegU, s->isoSegU, s->isoCutsU);
    BaseSegment<double>::DivideGSurIsoCuts(s->divIsoSegV, s->isoSegV, s->isoCutsV);
    s->AllocCutSeg();
    ASSERT_TRUE(s->AllocDivCutSeg(cnt, tol));
    s->AllocSurOut(cnt, c.pts, out, edges, 4);
    ASSERT_EQ(s->surfOut.nU, 1);
    ASSERT_EQ(s->surfOut.nV, 2);
  }
  OEdge<double>::RefineSurfOutRows(cnt, out, edges, surfs, tol);

  for (int j = 0; j < 2; ++j) {
    SCOPED_TRACE(j);
    const auto& ca = *dynamic_cast<const GridSurface<double>*>(out.items[a->surfOut.rows[0][j]]);
    const auto& cb = *dynamic_cast<const GridSurface<double>*>(out.items[b->surfOut.rows[0][j]]);
    ASSERT_EQ(ca.knotV.count, cb.knotV.count);
    for (int k = 0; k < ca.knotV.count; ++k) EXPECT_NEAR(ca.knotV.items[k], cb.knotV.items[k], 1e-10) << k;
    const int n = ca.EdgPntCount(EdgTopo{0, 0, 1});
    ASSERT_EQ(n, cb.EdgPntCount(EdgTopo{0, 0, 3}));
    for (int k = 0; k < n; ++k) {
      PntTopo pa, pb;
      ca.CalcPT(pa, 0, 0, 1, k);
      cb.CalcPT(pb, 0, 0, 3, n - 1 - k);
      EXPECT_GE(ca.PC(pa).pnt, 0) << k;
      EXPECT_EQ(ca.PC(pa).pnt, cb.PC(pb).pnt) << k;
      EXPECT_EQ(ca.PC(pa).state, cb.PC(pb).state) << k;
      V3 p = ca.PC(pa).CalcCp();
      EXPECT_NEAR(p.x, 1, 1e-9) << k;
    }
  }
  // The shared edge's pieces are A's cell edges, split at the offset.
  ASSERT_EQ(shared->segsOut.count, 2);
  EXPECT_V3(Start(*shared->segsOut.items[0]), V3(1, 0, 0));
  EXPECT_NEAR(End(*shared->segsOut.items[0]).y, 0.3, 1e-6);
  EXPECT_V3(End(*shared->segsOut.items[1]), V3(1, 1, 0));
}

}  // namespace
