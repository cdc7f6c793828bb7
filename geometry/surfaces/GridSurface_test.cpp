/*
 * Builds small control nets and checks how a grid surface lays out its knots, edges, repeat rows
 * and edge curves, and how its walks step over them. Most tests take a Sheet, let Make turn its
 * index grid into a Bezier surface, and compare the result with values worked out by hand.
 * Throughout, edge 0 runs up U at the first column, edge 1 up V at the last row, edge 2 down U at
 * the last column and edge 3 down V at the first row. A closed direction carries as many repeat
 * rows as its degree, so CountU and CountV include repeats while TpCountU and TpCountV count
 * distinct positions. The net, the edge curves and the overlap rows are refreshed by separate
 * calls, and several tests check what is still old between those calls.
 */
#include "geometry/surfaces/GridSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using V3 = Vec3<double>;
using Surf = BezierSurface<double>;

// A net of rows x cols points on a gently curved sheet; the grid of their
// indices, with the first row repeated at the end when closeU, and the first
// column repeated at the end of every row when closeV.
struct Sheet {
  // A surface goes on reading these points after it is built, so a Sheet has to outlive the
  // surfaces that Make returns.
  Points<double> pts;
  DynamicGrid<int> idx;

  // The counts given are distinct points; closing a direction adds one index row or column.
  // Sheet(4, 4, true) therefore holds 5 x 4 indices over 16 points.
  Sheet(int rows, int cols, bool closeU = false, bool closeV = false) {
    const int r = rows + (closeU ? 1 : 0), c = cols + (closeV ? 1 : 0);
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, r, c);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j)
        idx(i, j) = pts.AddNewPoint(V3(i, j, 0.1 * i * j - 0.05 * j * j), 16);
    if (closeU)
      for (int j = 0; j < cols; ++j) idx(rows, j) = idx(0, j);
    // Runs after the row copy and over all r rows, so that with both directions closed the last
    // corner takes its value from the repeated row: idx(rows, cols) = idx(rows, 0) = idx(0, 0).
    if (closeV)
      for (int i = 0; i < r; ++i) idx(i, cols) = idx(i, 0);
  }

  // A surface made ready as a reader leaves it.
  std::unique_ptr<Surf> Make() const {
    auto s = std::make_unique<Surf>(pts);
    // A grid that AllocGrid refuses, such as one with a single row, comes back as null, which is
    // why most tests assert the pointer first.
    if (!s->AllocGrid(idx)) return nullptr;
    // The repeats are brought up to date before the edge curves are made, because a curve keeps
    // the points the net held at that moment.
    s->RefreshOverlapP();
    s->AllocEdg();
    s->AllocIso(1);
    return s;
  }
};

// Position pnt counted along edge edg of element 0. CalcPT fills in u and v too, which the loop
// walk test reads before its first step.
PntTopo At(const GridSurface<double>& s, int edg, int pnt) {
  PntTopo p;
  s.CalcPT(p, 0, 0, edg, pnt);
  return p;
}

std::vector<double> Values(const DynamicArray<double>& a) { return std::vector<double>(a.begin(), a.end()); }

TEST(GridSurface, ClosedUWithDegreeThreeHasFourDistinctRowsAndThreeRepeats) {
  Sheet sh(4, 4, true);  // 5 x 4 indices, the last row the first again
  auto s = sh.Make();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->closedU);
  EXPECT_FALSE(s->closedV);
  ASSERT_EQ(s->CountU(), 7);
  EXPECT_EQ(s->TpCountU(), 4);
  // Seven rows and degree 3 need 7 + 3 + 1 = 11 knots. Four distinct rows give a spacing of 1/4,
  // and the range 0 to 1 lies between items 3 and 7, with three knots beyond it at either end.
  // Quarters are exact in binary, so the lists can be compared for equality.
  EXPECT_EQ(Values(s->knotU), (std::vector<double>{-0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75}));
  EXPECT_EQ(Values(s->knotV), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  // Rows 4, 5 and 6 name the same points as rows 0, 1 and 2, not copies with new indices.
  for (int i = 4; i < 7; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(s->PntLegacy(i, j), s->PntLegacy(i - 4, j)) << i << "," << j;

  for (int i = 0; i < 7; ++i) {
    PntTopo p;
    p.u = i;
    p.v = 2;
    EXPECT_EQ(s->IsPtOverlap(p), i >= 4) << i;
  }
  PntTopo in;
  in.u = 5;
  in.v = 2;
  in.point = 42;
  PntTopo out;
  // Stepping back by the four distinct rows turns u = 5 into 1; v and the point number pass
  // through unchanged.
  s->CalcOverlapPT(out, in);
  EXPECT_EQ(out.u, 1);
  EXPECT_EQ(out.v, 2);
  EXPECT_EQ(out.point, 42);
}

TEST(GridSurface, GridPositionsMapToEdgesOneOwnerPerCorner) {
  Sheet sh(4, 3);
  auto s = sh.Make();
  ASSERT_TRUE(s);
  struct Case {
    int u, v, edg, pnt;
  };
  // Corners belong to the edge they start, except (nU - 1, 0), the last
  // point of edge 0.
  const Case cases[] = {{0, 0, 0, 0}, {3, 0, 0, 3}, {3, 2, 1, 2}, {0, 2, 2, 3}, {3, 1, 1, 1},
                        {1, 2, 2, 2}, {0, 1, 3, 1}, {2, 0, 0, 2}};
  // In this table a corner goes to the lowest-numbered edge through it: (3, 2) is point 2 of edge
  // 1 and point 0 of edge 2, and edge 1 takes it. Edge 2 counts downwards in u, so (1, 2) is its
  // point 3 - 1 = 2. Mapping back has to give the same grid position.
  for (const Case& c : cases) {
    int e = -7, p = -7;
    s->GridUvToEdgPnt(e, p, c.u, c.v);
    EXPECT_EQ(e, c.edg) << c.u << "," << c.v;
    EXPECT_EQ(p, c.pnt) << c.u << "," << c.v;
    int u = -1, v = -1;
    s->GridEdgPntToUV(u, v, e, p);
    EXPECT_EQ(u, c.u);
    EXPECT_EQ(v, c.v);
  }
  // The two start values differ, so a write to either of them, or a swap, would show.
  int e = -7, p = -9;
  s->GridUvToEdgPnt(e, p, 1, 1);  // interior: left as passed in
  EXPECT_EQ(e, -7);
  EXPECT_EQ(p, -9);
}

TEST(GridSurface, ClosedVMakesEvenEdgesInnerAndTheWalksSkipThem) {
  Sheet sh(4, 4, false, true);
  auto s = sh.Make();
  ASSERT_TRUE(s && s->closedV && !s->closedU);
  for (int e = 0; e < 4; ++e) {
    // Even edges run along U at the first and last column. Those columns meet when V is closed,
    // which makes them a seam inside the surface, while the odd edges run along V and become
    // closed loops.
    const EdgTopo et{0, 0, e};
    const bool even = e % 2 == 0;
    EXPECT_EQ(s->IsEdgInner(et), even) << e;
    EXPECT_EQ(s->IsEdgNone(et), even) << e;
    EXPECT_EQ(s->IsEdgClosed(et), !even) << e;
  }
  // Forward, backward and distinct-point walks land on edges 1 and 3 only,
  // on each of their points once.
  std::set<std::pair<int, int>> fwd, rev, tp;
  // Edge 0 is a seam, so the first usable position is the start of edge 1; starting there lets one
  // turn cover both remaining edges.
  PntTopo p = At(*s, 1, 0);
  while (s->IterElemEdgPnt(p)) {
    EXPECT_TRUE(p.edg == 1 || p.edg == 3) << p.edg;
    fwd.insert({p.edg, p.pnt});
  }
  // Four distinct columns and three repeats make CountV 7, so the two edges have 14 positions, 13
  // without the start.
  EXPECT_EQ(fwd.size(), size_t(2 * s->CountV() - 1));  // (1, 0) was the start
  p = At(*s, 3, s->CountV() - 1);
  while (s->IterElemEdgPntRev(p)) {
    EXPECT_TRUE(p.edg == 1 || p.edg == 3) << p.edg;
    rev.insert({p.edg, p.pnt});
  }
  EXPECT_EQ(rev.size(), size_t(2 * s->CountV() - 1));
  p = At(*s, 1, 0);
  while (s->IterElemTpEdgPnt(p)) {
    EXPECT_TRUE(p.edg == 1 || p.edg == 3);
    EXPECT_LT(p.pnt, s->TpCountV());
    tp.insert({p.edg, p.pnt});
  }
  // Without the repeats each edge has four positions, which leaves 2 * 4 - 1 = 7 after the start.
  EXPECT_EQ(tp.size(), size_t(2 * s->TpCountV() - 1));
}

TEST(GridSurface, WalksOfASurfaceClosedBothWaysEndAfterOneTurn) {
  Sheet sh(4, 4, true, true);
  auto s = sh.Make();
  ASSERT_TRUE(s && s->closedU && s->closedV);
  // With both directions closed all four edges are seams, so there is nowhere to land. A walk that
  // only skipped ahead to the next usable edge would never return; each one has to give up after a
  // full turn.
  PntTopo p = At(*s, 0, 0);
  EXPECT_FALSE(s->IterElemEdgPnt(p));
  p = At(*s, 0, 0);
  EXPECT_FALSE(s->IterElemEdgPntRev(p));
  p = At(*s, 0, 0);
  EXPECT_FALSE(s->IterElemTpEdgPnt(p));
  p = At(*s, 0, 0);
  EXPECT_FALSE(s->IterElemLpEdgPnt(p));
}

TEST(GridSurface, ElementWalksVisitEveryPositionOnce) {
  for (bool closeU : {false, true}) {
    Sheet sh(4, 3, closeU);
    auto s = sh.Make();
    ASSERT_TRUE(s);
    std::set<std::pair<int, int>> all, distinct, loop;
    // The walks step first and then report, so the starting position is handled by the do loop
    // before the first call. A false result means the walk has wrapped round.
    PntTopo p = s->FreshPT();
    do all.insert({p.u, p.v});
    while (s->IterElemP(p));
    // Repeats count here: 4 x 3 = 12 positions for the open sheet, 7 x 3 = 21 for the closed one.
    // The walk below yields 12 in both cases.
    EXPECT_EQ(all.size(), size_t(s->CountU() * s->CountV()));
    p = s->FreshPT();
    do distinct.insert({p.u, p.v});
    while (s->IterElemPnt(p));
    EXPECT_EQ(distinct.size(), size_t(s->TpCountU() * s->TpCountV()));
    EXPECT_EQ(p.u, 0);
    EXPECT_EQ(p.v, 0);

    // The loop walk: each boundary position once, no repeat position.
    p = At(*s, 0, 0);
    int steps = 0;
    do {
      EXPECT_TRUE(loop.insert({p.u, p.v}).second) << p.u << "," << p.v;
      EXPECT_LT(p.u, s->TpCountU());
      // Ends the test if the walk fails to close; the longest expected loop has 10 positions.
      ASSERT_LT(++steps, 100);
    } while (s->IterElemLpEdgPnt(p));
    // Closed in U, edges 1 and 3 are seams and only edges 0 and 2 count, with four distinct points
    // each: 8. Open, each corner is shared by two edges, so the count is 2 * 3 + 2 * 2 = 10.
    const size_t expect = closeU ? size_t(2 * s->TpCountU()) : size_t(2 * (s->CountU() - 1) + 2 * (s->CountV() - 1));
    EXPECT_EQ(loop.size(), expect) << closeU;
  }
}

TEST(GridSurface, EdgeWalksWrapAndReportTheEnd) {
  Sheet sh(4, 3);
  auto s = sh.Make();
  // Edge 2 has four points, the start included in n. The step that returns false has already moved
  // p back to point 0, and u and v follow to (3, 2).
  PntTopo p = At(*s, 2, 0);
  int n = 1;
  while (s->IterEdgPnt(p)) ++n;
  EXPECT_EQ(n, 4);
  EXPECT_EQ(p.pnt, 0);
  EXPECT_EQ(p.u, 3);
  EXPECT_EQ(p.v, 2);
  // Stepping back from point 0 wraps to the last point of the same edge and does not move on to
  // edge 0.
  p = At(*s, 1, 0);
  EXPECT_FALSE(s->IterEdgPntRev(p));
  EXPECT_EQ(p.pnt, 2);
  EXPECT_EQ(p.u, 3);
  EXPECT_EQ(p.v, 2);
  EdgTopo e{0, 0, 3};
  EXPECT_FALSE(s->IterElemEdgFwd(e));
  EXPECT_EQ(e.edg, 0);
  EXPECT_FALSE(s->IterElemEdgRev(e));
  EXPECT_EQ(e.edg, 3);
}

TEST(GridSurface, CollapsedEdgeIsNoneEvenWithDistinctPoints) {
  Sheet sh(4, 3);
  // Edge 3 (i = 0) collapses to a pole: three points at one position.
  const V3 pole(0, 1, 0);
  // Moved before Make, because each net cell keeps its own copy of the position. The point indices
  // stay different, which is what separates the three checks below: IsEdgNone sees the collapse,
  // while the stored curve and the index test do not.
  for (int j = 0; j < 3; ++j) sh.pts.pnt[sh.idx(0, j)].pos = pole;
  auto s = sh.Make();
  EXPECT_TRUE(s->IsEdgNone(EdgTopo{0, 0, 3}));
  EXPECT_FALSE(s->IsEdgInner(EdgTopo{0, 0, 3}));
  for (int e = 0; e < 3; ++e) EXPECT_FALSE(s->IsEdgNone(EdgTopo{0, 0, e})) << e;
  // The stored curve still names three points.
  EXPECT_TRUE(s->IsEdgOuterNotSing(3));
  // The index test sees three different points.
  ObjectGrid<PntPw<double>> w;
  AllocObjGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, s->CountU(), s->CountV());
  for (int i = 0; i < s->CountU(); ++i)
    for (int j = 0; j < s->CountV(); ++j) s->Pw(w(i, j), GP{i, j});
  EXPECT_FALSE(IsGridEdgSingularFnc(w, e_Edg4U0));
}

TEST(GridSurface, GridEdgeSingularityComparesIndicesAndOneRowIsSingular) {
  ObjectGrid<PntPw<double>> g;
  AllocObjGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 1, 3);
  // One row of three points: the two edges along U have a single point each and so count as
  // singular, while the edges along V see three different indices.
  for (int j = 0; j < 3; ++j) g(0, j).AllocCpPnt(V3(j, 0, 0), j);
  EXPECT_TRUE(IsGridEdgSingularFnc(g, e_Edg4V0));
  EXPECT_TRUE(IsGridEdgSingularFnc(g, e_Edg4VEnd));
  EXPECT_FALSE(IsGridEdgSingularFnc(g, e_Edg4UEnd));
  EXPECT_FALSE(IsGridEdgSingularFnc(g, e_Edg4U0));
  // Same index, different cached positions: still singular by index.
  ObjectGrid<PntPw<double>> h;
  AllocObjGridFnc(h.rows, h.nU, h.nV, h.capU, h.capV, 2, 3);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) h(i, j).AllocCpPnt(V3(i, j, 0), i == 0 ? 7 : 10 * i + j);
  // Row 0 names point 7 three times at three positions, and row 1 names 10, 11 and 12.
  EXPECT_TRUE(IsGridEdgSingularFnc(h, e_Edg4U0));
  EXPECT_FALSE(IsGridEdgSingularFnc(h, e_Edg4UEnd));
}

TEST(GridSurface, EdgeCurvesRunAroundTheNetOnTheSurface) {
  Sheet sh(4, 3);
  auto s = sh.Make();
  ASSERT_EQ(s->edgSegs.count, 4);
  // Each curve starts at the corner where its edge starts and lies on the
  // surface along the boundary, edges 2 and 3 running backwards.
  const V3 corners[4] = {s->net(0, 0).cp, s->net(3, 0).cp, s->net(3, 2).cp, s->net(0, 2).cp};
  for (int e = 0; e < 4; ++e) {
    const BaseSegment<double>* c = s->EdgSeg(EdgTopo{0, 0, e});
    ASSERT_TRUE(c) << e;
    EXPECT_EQ(c->Count(), s->EdgPntCount(EdgTopo{0, 0, e}));
    EXPECT_EQ(c->PC(0).CalcCp(), corners[e]) << e;
    // The end of each curve is the start of the next, and edge 3 closes the loop at corner 0.
    EXPECT_EQ(c->PC(c->Count() - 1).CalcCp(), corners[(e + 1) % 4]) << e;
    const Range<double> r = s->CalcEdgRangeT(EdgTopo{0, 0, e});
    // The inner samples lie off the middle on purpose: at 0.5 a parameter and its mirror image are
    // equal, and a backwards edge that was not mirrored would go unnoticed.
    for (double f : {0.0, 0.3, 0.8, 1.0}) {
      const double t = r.lo + f * (r.hi - r.lo);
      double u = 0, v = 0;
      s->CalcEdgTtUV(u, v, e, t);
      V3 onSurf, onCurve;
      s->CalcPnt(onSurf, u, v);
      c->CalcPnt(onCurve, t);
      EXPECT_NEAR((onSurf - onCurve).Len(), 0.0, 1e-12) << e << " " << t;
    }
  }
  // Rebuilding keeps four curves.
  s->AllocEdg();
  EXPECT_EQ(s->edgSegs.count, 4);
  // Only edge numbers 0 to 3 exist; another one gives null instead of a curve.
  EXPECT_EQ(s->CalcGridEdg(static_cast<e_Edg4>(4)), nullptr);
}

TEST(GridSurface, RationalNetEdgesTakeTheirOwnKindWeightsAndReversedKnots) {
  // 4 x 3 net, every weight 1 but the corner shared by edges 1 and 2 and
  // one inner point: those two edges are rational, edges 0 and 3 are not.
  Sheet sh(4, 3);
  DynamicGrid<double> w;
  AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, 4, 3);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) w(i, j) = 1;
  w(3, 2) = 2.5;
  // An inner weight makes the net rational without touching an edge, so the kind of each curve has
  // to come from its own row or column of weights.
  w(1, 1) = 0.5;
  NurbsSurface<double> s(sh.pts);
  s.AllocGrid(sh.idx, &w);
  s.RefreshOverlapP();
  s.AllocEdg();
  ASSERT_EQ(s.edgSegs.count, 4);
  const bool rational[4] = {false, true, true, false};
  for (int e = 0; e < 4; ++e) {
    const BaseSegment<double>* c = s.EdgSeg(EdgTopo{0, 0, e});
    ASSERT_TRUE(c) << e;
    EXPECT_EQ(c->id, e);
    EXPECT_EQ(c->IsNSEG(), rational[e]) << e;
    ASSERT_EQ(c->Count(), s.EdgPntCount(EdgTopo{0, 0, e}));
    for (int p = 0; p < c->Count(); ++p) {
      int u = 0, v = 0;
      s.GridEdgPntToUV(u, v, e, p);
      EXPECT_EQ(c->PC(p).pnt, s.PntLegacy(u, v)) << e << " " << p;
      EXPECT_EQ(c->PC(p).Weight(), w(u, v)) << e << " " << p;
    }
    // Edges 2 and 3 run against their direction: their knots are the
    // direction's mirrored within its range.
    const BKnot<double>& dir = e % 2 == 0 ? s.knotU : s.knotV;
    const BKnot<double>* k = c->Knot();
    ASSERT_EQ(k->count, dir.count);
    EXPECT_EQ(k->degree, dir.degree);
    for (int i = 0; i < k->count; ++i) {
      // Mirroring turns the order round as well, so item i is made from the i-th item from the end
      // and the list stays ascending. In a range of 0 to 1, a knot at 0.25 would become 0 + 1 -
      // 0.25 = 0.75.
      const double want = e < 2 ? dir.items[i] : dir.items[0] + dir.items[dir.count - 1] - dir.items[dir.count - 1 - i];
      EXPECT_DOUBLE_EQ(k->items[i], want) << e << " " << i;
    }
    const Range<double> r = s.CalcEdgRangeT(EdgTopo{0, 0, e});
    for (double f : {0.0, 0.4, 1.0}) {
      const double t = r.lo + f * (r.hi - r.lo);
      double u = 0, v = 0;
      s.CalcEdgTtUV(u, v, e, t);
      V3 onSurf, onCurve;
      s.CalcPnt(onSurf, u, v);
      c->CalcPnt(onCurve, t);
      EXPECT_NEAR((onSurf - onCurve).Len(), 0.0, 1e-12) << e << " " << t;
    }
  }
}

TEST(GridSurface, EdgeCurveKindFollowsTheWeights) {
  struct Case {
    std::vector<double> w;
    bool nurbs;
  };
  const Case cases[] = {
      {{1, 1}, false},
      {{1, 2}, false},  // two points: a straight piece whatever the weights
      {{1, 1, 1}, false},
      {{1, 0.5, 1}, true},
      {{1}, false},  // one point: no curve
  };
  for (const Case& c : cases) {
    ObjectArray<PntPw<double>> cps;
    cps.Alloc(int(c.w.size()));
    for (size_t k = 0; k < c.w.size(); ++k) {
      cps[int(k)].AllocCpPnt(V3(double(k), 0, 0), int(k));
      cps[int(k)].ChangeWeight(c.w[k]);
    }
    BKnot<double> knot;
    knot.AllocDefKnot(int(c.w.size()) - 1, false, int(c.w.size()));
    // The caller owns the returned curve, and has to expect null when there are fewer than two
    // points.
    std::unique_ptr<BaseSegment<double>> s(CreateBNSegFnc(cps, knot, 2));
    if (c.w.size() < 2) {
      EXPECT_EQ(s, nullptr);
      continue;
    }
    ASSERT_TRUE(s);
    EXPECT_EQ(s->IsNSEG(), c.nurbs) << c.w.size();
    EXPECT_EQ(s->Count(), int(c.w.size()));
  }
}

TEST(GridSurface, EdgeUseValuesMirrorAgainstTheEdgeSense) {
  Sheet sh(5, 3);
  auto s = sh.Make();  // U range [0, 1], degree 3, 9 knots
  DynamicArray<double> in;
  in.Add(0.25, 4);
  in.Add(0.0, 4);
  in.Add(0.9, 4);
  struct Case {
    int edg, dir;
    std::vector<double> want;
    e_UV uv;
  };
  const Case cases[] = {
      {2, CwAcw_Acw, {0.1, 0.75, 1.0}, UV_U},  // against its sense: mirrored, sorted
      {2, CwAcw_Cw, {0.0, 0.25, 0.9}, UV_U},   // with it: only sorted
      {0, CwAcw_Acw, {0.0, 0.25, 0.9}, UV_U},
      {0, CwAcw_Cw, {0.1, 0.75, 1.0}, UV_U},
  };
  for (const Case& c : cases) {
    DynamicArray<double> out;
    // Values are mirrored when the edge, as used, runs down its knot direction. Edge 2 with
    // CwAcw_Acw does: 0.25, 0 and 0.9 become 0.75, 1 and 0.1, then get sorted. The input is
    // unsorted so that the sort is tested even where nothing is mirrored.
    EXPECT_EQ(s->ConvertEtpToSurT(out, SurfEdgTopo{0, 0, c.edg, c.dir}, in), c.uv);
    ASSERT_EQ(out.count, 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.want[size_t(k)], 1e-15) << c.edg << " " << c.dir;
  }
  DynamicArray<int> ki;
  ki.Add(5, 4);
  ki.Add(1, 4);
  ki.Add(2, 4);
  DynamicArray<int> ko;
  // Items 1..2 of the list on edge 3 used against its sense: V knot indices
  // (six V knots for three columns of degree 2) mirrored, then sorted.
  ASSERT_EQ(s->knotV.count, 6);
  EXPECT_EQ(s->ConvertEtpToSurKnotI(ko, SurfEdgTopo{0, 0, 3, CwAcw_Acw}, IntrArr<int, DynamicArray<int>>({1, 2}, ki)),
            UV_V);
  // The interval picks the values 1 and 2. With six knots the mirror of index k is 5 - k, giving 4
  // and 3, sorted to 3 and 4.
  ASSERT_EQ(ko.count, 2);
  EXPECT_EQ(ko[0], 3);
  EXPECT_EQ(ko[1], 4);
  EXPECT_EQ(s->ConvertEtpToSurKnotI(ko, SurfEdgTopo{0, 0, 3, CwAcw_Cw}, IntrArr<int, DynamicArray<int>>({0, 3}, ki)),
            UV_V);
  // ko still held two items from the call before, so a count of 3 shows that the output is
  // replaced, not extended.
  ASSERT_EQ(ko.count, 3);
  EXPECT_EQ(ko[0], 1);
  EXPECT_EQ(ko[2], 5);
}

TEST(GridSurface, EdgeQueriesFollowTheEdgeSense) {
  Sheet sh(4, 3);
  auto s = sh.Make();
  // Tangents at iso points: along +U on edge 0, +V on edge 1, backwards on
  // edges 2 and 3.
  struct Case {
    int edg, pnt;
    V3 sign;  // the sign of the dominant direction
  };
  const Case cases[] = {{0, 1, {1, 0, 0}}, {1, 1, {0, 1, 0}}, {2, 1, {-1, 0, 0}}, {3, 1, {0, -1, 0}}};
  for (const Case& c : cases) {
    BRay<double> t;
    ASSERT_TRUE(s->CalcEdgIsoTan(t, At(*s, c.edg, c.pnt))) << c.edg;
    // The sheet is curved, so the tangent is not exactly along an axis; it only has to lie within
    // 60 degrees of it.
    EXPECT_GT(t.dir.Dot(c.sign), 0.5 * t.dir.Len()) << c.edg;
    V3 iso;
    s->CalcIsoPnt(iso, At(*s, c.edg, c.pnt));
    EXPECT_NEAR((t.origin - iso).Len(), 0.0, 1e-12);
    // The inward ray at the middle points into the net.
    BRay<double> in;
    ASSERT_TRUE(s->CalcEdgMidPerpIn(in, EdgTopo{0, 0, c.edg}));
    EXPECT_NEAR(in.dir.Len(), 1.0, 1e-12);
    const V3 centre(1.5, 1, 0);
    EXPECT_GT(in.dir.Dot(centre - in.origin), 0) << c.edg;
  }
  // A repeat point of a closed direction has the tangent of the point it
  // repeats (its iso parameter is that point's).
  Sheet ring(4, 3, true);
  auto r = ring.Make();
  BRay<double> t1, t5;
  ASSERT_TRUE(r->CalcEdgIsoTan(t1, At(*r, 0, 1)));
  // Four distinct rows make point 5 the repeat of point 1. The results are compared exactly
  // because both use the same iso parameter.
  ASSERT_TRUE(r->CalcEdgIsoTan(t5, At(*r, 0, 1 + r->TpCountU())));
  EXPECT_EQ(t1.dir, t5.dir);
  EXPECT_EQ(t1.origin, t5.origin);
  EXPECT_FALSE(r->CalcEdgIsoTan(t1, At(*r, 1, 1)));  // a seam

  // The same edge used in the other sense comes reversed.
  std::unique_ptr<BaseSegment<double>> fwd(s->CalcSEdgSeg(SurfEdgTopo{0, 0, 1, CwAcw_Acw}));
  std::unique_ptr<BaseSegment<double>> rev(s->CalcSEdgSeg(SurfEdgTopo{0, 0, 1, CwAcw_Cw}));
  ASSERT_TRUE(fwd && rev);
  EXPECT_EQ(fwd->PC(0).pnt, rev->PC(rev->Count() - 1).pnt);
  // Counts are given as seen from the edge, along it first and then inwards: edge 1 has 3 points
  // along V and 4 rows across.
  EXPECT_EQ(s->CalcGridCountUV(EdgTopo{0, 0, 1}), (GridUV{3, 4}));
  // Edge 2 starts at (3, 2) and runs down U, so one step along gives u = 2 and one step inwards
  // gives v = 1.
  const PntTopo g = s->CalcGridPT(EdgTopo{9, 0, 2}, 1, 1);  // one along edge 2, one inwards
  EXPECT_EQ(g.elem, 9);
  EXPECT_EQ(g.u, 2);
  EXPECT_EQ(g.v, 1);
  EXPECT_FALSE(s->IsEdgClosedLocked(EdgTopo{0, 0, 0}));
  EXPECT_EQ(s->EdgPntTpCountU(e_Edg4UEnd), 3);
  EXPECT_EQ(s->EdgPntTpCountV(e_Edg4UEnd), 4);
  EXPECT_EQ(s->EdgDegree(EdgTopo{0, 0, 1}), 2);

  // Iso feet: u fastest, no-foot distance, the surface point.
  DynamicArray<GridSurface<double>::Foot> feet;
  s->CalcIsoFP(feet);
  ASSERT_EQ(feet.count, 12);
  // Four feet per column with u running fastest: index 1 + 2 * 4 = 9 is iso position (1, 2).
  const auto& f = feet[1 + 2 * 4];
  EXPECT_EQ(f.uv.x, s->isoU[1]);
  EXPECT_EQ(f.uv.y, s->isoV[2]);
  EXPECT_EQ(f.dist, std::numeric_limits<double>::max());
  V3 p;
  s->CalcPnt(p, f.uv.x, f.uv.y);
  EXPECT_EQ(f.pos, p);
}

TEST(GridSurface, KnotRangesNormaliseAndClosedFlagsFollowTheKnots) {
  Sheet sh(4, 3);
  auto s = sh.Make();
  for (double& k : s->knotU) k = 2 + 3 * k;
  s->QuantizeIso();
  // Edge 2 runs along U, so naming it rescales the U knots from 2 .. 5 back to 0 .. 1, and edge 0
  // on the same direction sees the new range.
  s->NormalizeKnot(EdgTopo{0, 0, 2});
  EXPECT_EQ(s->CalcEdgRangeT(EdgTopo{0, 0, 0}).lo, 0);
  EXPECT_EQ(s->CalcEdgRangeT(EdgTopo{0, 0, 0}).hi, 1);
  s->knotV[0] = -1;  // an unclamped start: periodic
  s->RefreshClosed();
  EXPECT_TRUE(s->closedV);
  EXPECT_FALSE(s->closedU);
  // NaN equals no number, so the leading knots still do not count as repeated and the direction
  // stays closed.
  s->knotV[0] = std::numeric_limits<double>::quiet_NaN();
  s->RefreshClosed();
  EXPECT_TRUE(s->closedV);
}

TEST(GridSurface, EvaluationIsSafeFromSeveralThreads) {
  Sheet sh(6, 5, true);
  auto s = sh.Make();
  std::vector<V3> serial(64), parallel(64);
  auto run = [&](std::vector<V3>& out, int from, int to) {
    for (int k = from; k < to; ++k) {
      BRay<double> du, dv;
      s->CalcPnt(out[size_t(k)], k / 64.0, 1 - k / 64.0);
      s->CalcDer(du, dv, k / 64.0, k / 128.0);
      // Adds zero for finite derivatives, but an infinite or NaN one turns the point into NaN,
      // which equals nothing and so fails the final comparison.
      out[size_t(k)] += du.dir * 0.0;
    }
  };
  run(serial, 0, 64);
  std::vector<std::thread> ts;
  // std::thread copies its arguments, so std::ref is needed for the results to reach the vector
  // itself. The threads fill 0 .. 15, 16 .. 31, 32 .. 47 and 48 .. 63, slots that do not overlap,
  // so no lock is needed.
  for (int t = 0; t < 4; ++t) ts.emplace_back(run, std::ref(parallel), 16 * t, 16 * t + 16);
  for (auto& t : ts) t.join();
  EXPECT_EQ(serial, parallel);
}

TEST(GridSurface, EdgeJoiningTwoPointsAndNoMatch) {
  Sheet sh(3, 3);
  auto s = sh.Make();
  Container<Element<double>> none;
  const int a = s->PntLegacy(2, 0), b = s->PntLegacy(2, 2);
  // Edge 1 runs from a to b, so asking in that order gives CwAcw_Acw and the reverse order
  // CwAcw_Cw. The element number 5 is handed through, and a pair that no edge joins gives -1 for
  // both element and sense.
  EXPECT_EQ(s->CalcEdg(none, 5, a, b), (SurfEdgTopo{5, 0, 1, CwAcw_Acw}));
  EXPECT_EQ(s->CalcEdg(none, 5, b, a), (SurfEdgTopo{5, 0, 1, CwAcw_Cw}));
  EXPECT_EQ(s->CalcEdg(none, 5, s->PntLegacy(1, 1), a), (SurfEdgTopo{-1, 0, 0, -1}));
}

TEST(GridSurface, DefaultKnotsFromIndexGrids) {
  struct Case {
    int rows, cols;
    bool closeU, closeV;
    int degU, degV, countU, countV;
  };
  // In each case the degree is the number of indices less one, at most 3, and the repeated index
  // of a closed direction counts. Three distinct columns closed give four indices and degree 3,
  // hence 3 + 3 columns; two closed rows give three indices, degree 2 and 2 + 2 rows.
  const Case cases[] = {
      {2, 2, false, false, 1, 1, 2, 2},  // 0 0 1 1 both ways
      {3, 4, false, false, 2, 3, 3, 4},
      {4, 3, false, true, 3, 3, 4, 3 + 3},  // 4 index columns, closed: 3 distinct
      {2, 5, true, false, 2, 3, 2 + 2, 5},
  };
  for (const Case& c : cases) {
    Sheet sh(c.rows, c.cols, c.closeU, c.closeV);
    auto s = sh.Make();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->closedU, c.closeU);
    EXPECT_EQ(s->closedV, c.closeV);
    EXPECT_EQ(s->DegU(), c.degU) << c.rows << "x" << c.cols;
    EXPECT_EQ(s->DegV(), c.degV) << c.rows << "x" << c.cols;
    EXPECT_EQ(s->CountU(), c.countU);
    EXPECT_EQ(s->CountV(), c.countV);
  }
  Sheet two(2, 2);
  auto s = two.Make();
  EXPECT_EQ(Values(s->knotU), (std::vector<double>{0, 0, 1, 1}));
  // A single row cannot be a surface (and would wrap by zero rows).
  Sheet one(1, 4);
  Surf bad(one.pts);
  // A refused grid leaves the surface with no rows and no knots.
  EXPECT_FALSE(bad.AllocGrid(one.idx));
  EXPECT_EQ(bad.CountU(), 0);
  EXPECT_EQ(bad.knotU.count, 0);
}

TEST(GridSurface, OverlapCopiesAndNewPointNumbers) {
  Sheet sh(3, 3, true);
  auto s = sh.Make();
  ASSERT_TRUE(s->closedU);
  const int tu = s->TpCountU();
  s->net(0, 1).cp = V3(9, 9, 9);
  s->RefreshOverlapP();
  // The change was made in row 0 alone; its repeat, row tu, only follows once RefreshOverlapP has
  // run.
  EXPECT_EQ(s->net(tu, 1).cp, V3(9, 9, 9));

  // Forget the points of the distinct positions of row 1 and number them.
  for (int j = 0; j < s->CountV(); ++j) s->net(1, j).pnt = -1;
  NewPntCnt cnt{100};
  s->RefreshNoPnt(cnt);
  // The counter holds the next free number: the three columns of row 1 take 100, 101 and 102 and
  // leave it at 103.
  EXPECT_EQ(cnt.count, 100 + s->TpCountV());
  for (int j = 0; j < s->CountV(); ++j) {
    EXPECT_EQ(s->net(1, j).pnt, 100 + j);
    EXPECT_EQ(s->net(1, j).state, 3);
  }
  EXPECT_NE(s->net(tu + 1, 0).pnt, 100);  // a repeat: RefreshOverlapP's to copy
  // Needed after the numbering, since RefreshNoPnt leaves the repeat of row 1 with its old point.
  s->RefreshOverlapP();
  EXPECT_EQ(s->net(tu + 1, 0).pnt, 100);
}

TEST(GridSurface, MergeEdgeCollapsesEveryPointOfTheEdge) {
  Sheet sh(3, 4);
  auto s = sh.Make();
  PntP<double> r;
  r.AllocCpPnt(V3(5, 5, 5), 77);
  s->MergeEdgP(e_Edg4UEnd, r);
  for (int j = 0; j < s->CountV(); ++j) {
    EXPECT_EQ(s->net(2, j).pnt, 77);
    EXPECT_EQ(s->net(2, j).cp, V3(5, 5, 5));
  }
  EXPECT_NE(s->net(1, 0).pnt, 77);
  // This check reads the net and sees the merge at once. IsEdgOuterNotSing reads the stored curve,
  // which still has the old points until AllocEdg builds it again.
  EXPECT_TRUE(s->IsPGridEdgSingularFnc(1));
  EXPECT_TRUE(s->IsEdgOuterNotSing(1));
  s->AllocEdg();
  EXPECT_FALSE(s->IsEdgOuterNotSing(1));
  EXPECT_TRUE(s->IsEdgOuterNotSing(0));
  EXPECT_FALSE(s->IsEdgOuterNotSing(4));
}

TEST(GridSurface, CropsAndChordLengths) {
  ObjectGrid<PntPw<double>> g;
  AllocObjGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 4, 3);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) g(i, j).AllocCpPnt(V3(i, j, 0), 10 * i + j);
  // Each index spells its old place as 10 * row + column, so 12 and 20 show that old rows 1 and 2
  // are now rows 0 and 1.
  GridCropU(g, 1, 2);
  ASSERT_EQ(g.nU, 2);
  EXPECT_EQ(g(0, 2).pnt, 12);
  EXPECT_EQ(g(1, 0).pnt, 20);
  GridCropV(g, 1, 2);
  ASSERT_EQ(g.nV, 2);
  EXPECT_EQ(g(0, 0).pnt, 11);
  EXPECT_EQ(g(1, 1).pnt, 22);
  // Two columns are left, and a crop reaching past them is dropped whole, not cut down to the part
  // that fits.
  GridCropV(g, 1, 5);  // outside: nothing
  EXPECT_EQ(g.nV, 2);

  Points<double> pts;
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 2);
  const V3 p[3][2] = {{{0, 0, 0}, {0, 2, 0}}, {{3, 0, 0}, {3, 2, 0}}, {{3, 0, 4}, {3, 5, 4}}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) idx(i, j) = pts.AddNewPoint(p[i][j], 8);
  DynamicGrid<Vec2<double>> d;
  // x adds up the chord lengths along U from the first row, y those along V from the first column.
  CalculateDistancesFromPntGrid(d, pts, idx);
  ASSERT_EQ(d.nU, 3);
  ASSERT_EQ(d.nV, 2);
  EXPECT_DOUBLE_EQ(d(2, 0).x, 7);   // 3 then 4
  // The second step goes from (3, 2, 0) to (3, 5, 4), 3 in y and 4 in z, so its length is 5 and
  // the sum 8.
  EXPECT_DOUBLE_EQ(d(2, 1).x, 3 + std::sqrt(9.0 + 16.0));
  EXPECT_DOUBLE_EQ(d(1, 1).y, 2);
  EXPECT_DOUBLE_EQ(d(2, 1).y, 5);
}

TEST(GridSurface, ScratchBuffersAreOwnedByEachThread) {
  DynamicArray<double>& a = GridSurface<double>::KnotTUBuffM_Reset();
  a.Add(1.0, 64);
  const int cap = a.capacity;
  // The same thread gets the same buffer each time, emptied but with its memory kept. A second
  // reset therefore also clears what an earlier reference was holding.
  EXPECT_EQ(&GridSurface<double>::KnotTUBuffM_Reset(), &a);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, cap);
  // U and V need separate buffers because a search fills both knot lists before it reads either.
  EXPECT_NE(&GridSurface<double>::KnotTVBuffM_Reset(), &a);
  // Only the address is compared after the join; the buffer belonged to a thread that has ended
  // and must not be read.
  const DynamicArray<double>* other = nullptr;
  std::thread t([&] { other = &GridSurface<double>::KnotTUBuffM_Reset(); });
  t.join();
  EXPECT_NE(other, &a);
  auto& r = GridSurface<double>::ReposBuffM_ReAllocMemReset(10);
  EXPECT_GE(r.capacity, 10);
  EXPECT_EQ(r.count, 0);
}

}  // namespace
