#include "geometry/offsets/OEdge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/curves/LineSegment.h"
#include "geometry/offsets/GridRowFixture_test.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Loops.h"

namespace {

using V3 = Vec3<double>;

// The two settings of the side option.
struct Sides {
  ec_OSide single, both;
  Sides() {
    *single.IntM() = 0;
    *both.IntM() = 1;
  }
  const ec_OSide& operator()(int v) const { return v == 0 ? single : both; }
};
const Sides Side;

std::vector<double> At(const DynamicArray<double>& a, Interval r) {
  if (r.start < 0) return {};
  return std::vector<double>(a.items + r.start, a.items + r.start + r.count);
}

TEST(OEdge, OffsetsGoToTheSideTheyPointAt) {
  struct Case {
    const char* what;
    std::vector<double> in;
    int dir, orient, side;
    std::vector<double> fwd, rev;
  } cases[] = {
      {"double side, forward", {0.2, 0.3}, 0, 0, 1, {0.2, 0.3}, {}},
      {"double side, negative values offset the other side", {-0.2, -0.3}, 0, 0, 1, {}, {-0.2, -0.3}},
      {"a reversed piece fills the reverse side", {0.2, 0.3}, 1, 0, 1, {}, {-0.3, -0.2}},
      {"single side on a clockwise loop keeps the non-negative values", {0.2, -0.3}, 0, 0, 0, {0.2, 0}, {}},
      {"single side on an anticlockwise loop turns the negatives", {0.2, -0.3}, 0, 1, 0, {0, 0.3}, {}},
      {"single side on an unoriented loop keeps all", {-0.2, 0.3}, 0, -1, 0, {}, {-0.2, 0.3}},
      {"a taper from 0 keeps its side from the first real value", {0, 0.4}, 0, 0, 1, {0, 0.4}, {}},
      {"a taper from 0 reversed", {0, 0.4}, 1, 0, 1, {}, {-0.4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DynamicArray<double> shared;
    DynamicArray<double> in;
    for (double v : c.in) in.Add(v, 4);
    OEdge<double> e(shared);
    e.seg = new LineSegment<double>(V3(0, 0, 0), V3(2, 0, 0));
    e.AllocOEdgOffsetsFast(IntrArr<double, DynamicArray<double>>(Interval(0, in.count), in),
                           static_cast<e_FwdRev>(c.dir), static_cast<e_CwAcw>(c.orient), Side(c.side), 8);
    EXPECT_EQ(At(shared, e.fwdOff), c.fwd);
    EXPECT_EQ(At(shared, e.revOff), c.rev);
    EXPECT_GE(shared.capacity, 8);
  }
}

TEST(OEdge, OffsetsThatDoNotFitTheEdgeOrAreAllZeroAreDropped) {
  DynamicArray<double> shared;
  DynamicArray<double> in;
  for (double v : {0.0, 0.0, 0.5, 0.7, 0.9}) in.Add(v, 8);
  OEdge<double> e(shared);
  e.seg = new LineSegment<double>(V3(0, 0, 0), V3(2, 0, 0));
  using View = IntrArr<double, DynamicArray<double>>;
  for (const Interval& r : {Interval(0, 2), Interval(2, 3), Interval(4, 2), Interval(-1, 2)}) {
    e.AllocOEdgOffsetsFast(View(r, in), e_Fwd, CwAcw_Cw, Side(1), 4);
    EXPECT_EQ(shared.count, 0) << r.start << "+" << r.count;
  }
  EXPECT_EQ(e.fwdOff.start, -1);
  EXPECT_EQ(e.revOff.start, -1);
  OEdge<double> bare(shared);
  bare.AllocOEdgOffsetsFast(View(Interval(2, 2), in), e_Fwd, CwAcw_Cw, Side(1), 4);
  EXPECT_EQ(shared.count, 0);

  // Edges append into the one array, beyond the room first given.
  OEdge<double> f(shared);
  f.seg = new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0));
  for (int i = 0; i < 3; ++i) {
    e.AllocOEdgOffsetsFast(View(Interval(2, 2), in), e_Fwd, CwAcw_Cw, Side(1), 2);
    f.AllocOEdgOffsetsFast(View(Interval(3, 2), in), e_Rev, CwAcw_Cw, Side(1), 2);
  }
  EXPECT_EQ(shared.count, 12);
  EXPECT_EQ(At(shared, e.fwdOff), (std::vector<double>{0.5, 0.7}));
  EXPECT_EQ(At(shared, f.revOff), (std::vector<double>{-0.9, -0.7}));
}

// An edge from (0,0,0) to (len,0,0) with grid cuts at its ends: the start
// cut lies on a side segment measured from that segment's start, the end
// cut on another measured from its end, as a surface seeing the edge
// forward files them.
struct GridEnds {
  using Cut = OEdge<double>::Cut;
  DynamicArray<double> shared;
  OEdge<double> e{shared};
  LineSegment<double> sideA{V3(0, 0, 0), V3(0, 5, 0)};
  LineSegment<double> sideB{V3(0, 0, 1), V3(0, 5, 1)};
  LineSegment<double> sideC{V3(2, 0, 0), V3(2, 5, 0)};
  // The surfaces' cut lists the edge refers to.
  ObjectArray<Cut> cs;
  ObjectArray<Cut> ends;
  NewPntCnt cnt;

  explicit GridEnds(double len) {
    e.seg = new LineSegment<double>(V3(0, 0, 0), V3(len, 0, 0));
    cs.Alloc(3);
    ends.Alloc(1);
  }
  Cut& ce() { return ends[0]; }
  void Start(int i, double d, int pnt, const LineSegment<double>& on) {
    cs[i].side = 0;
    cs[i].pnt = pnt;
    cs[i].ResizeOffset(on, d, -1);
    e.AddCuts_GOSUR(cnt, cs, i, on, e_Fwd, 1e-9);
  }
  void End(double d, int pnt) {
    ce().side = 1;
    ce().pnt = pnt;
    ce().ResizeOffset(sideC, d, -1);
    e.AddCuts_GOSUR(cnt, ends, 0, sideC, e_Fwd, 1e-9);
  }
};

TEST(OEdge, GridCutsAtBothEndsAgreeOnTheEdge) {
  struct Case {
    const char* what;
    double len, ds, de;
    double wantDs, wantDe;           // the grid cuts' distances afterwards
    std::vector<double> edgeArcs;    // the edge's own cuts, from its start
  } cases[] = {
      {"offsets that do not fit share the edge in their ratio", 2, 1, 3, 0.5, 1.5, {0.5, 0.5}},
      {"offsets that fit stay", 2, 0.5, 0.3, 0.5, 0.3, {0.5, 1.7}},
      {"a zero-length edge with zero offsets stays finite", 0, 0, 0, 0, 0, {0, 0}},
      {"zero offsets beside a positive one", 1, 0, 2, 0, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridEnds g(c.len);
    g.Start(0, c.ds, 7, g.sideA);
    g.End(c.de, 8);
    g.e.UnifyGSurCuts(1e-9);
    EXPECT_NEAR(g.cs[0].dist, c.wantDs, 1e-12);
    EXPECT_NEAR(g.ce().dist, c.wantDe, 1e-12);
    // Each grid cut sits at its distance on its own side segment.
    EXPECT_NEAR(g.cs[0].pos.y, c.wantDs, 1e-12);
    EXPECT_NEAR(g.ce().pos.y, 5 - c.wantDe, 1e-12);
    ASSERT_EQ(g.e.cuts.count, 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(g.e.cuts[i].pos.x, c.edgeArcs[i], 1e-12);
      EXPECT_TRUE(std::isfinite(g.e.cuts[i].t));
    }
    EXPECT_EQ(g.e.cuts[0].pnt, 7);
    EXPECT_EQ(g.e.cuts[1].pnt, 8);
    EXPECT_LE(g.e.cuts[0].t, g.e.cuts[1].t);
  }
}

TEST(OEdge, GridCutsStaySettledWhenTheirListsGrowAfterFiling) {
  // The surfaces append to their cut lists after handing the cuts to the
  // edge; the edge must still settle the cuts where the lists now keep them.
  GridEnds g(2);
  g.Start(0, 1, 7, g.sideA);
  g.End(3, 8);
  const OEdge<double>::Cut* before = &g.cs[0];
  while (&g.cs[0] == before) g.cs.AddEmptyM(1);
  for (int i = 0; i < 64; ++i) g.ends.AddEmptyM(1);
  g.e.UnifyGSurCuts(1e-9);
  EXPECT_NEAR(g.cs[0].dist, 0.5, 1e-12);
  EXPECT_NEAR(g.cs[0].pos.y, 0.5, 1e-12);
  EXPECT_NEAR(g.ce().dist, 1.5, 1e-12);
  ASSERT_EQ(g.e.cuts.count, 2);
  EXPECT_EQ(g.e.cuts[0].pnt, 7);
  EXPECT_EQ(g.e.cuts[1].pnt, 8);

  // A reference whose cut has left its list is not settled at all.
  GridEnds h(2);
  h.Start(0, 1, 7, h.sideA);
  h.cs.count = 0;
  h.e.UnifyGSurCuts(1e-9);
  EXPECT_EQ(h.e.cuts.count, 0);
}

TEST(OEdge, GridCutsMeetingAtOneEndTakeOneOffsetAndOnePoint) {
  // Two surfaces meet at the start with different offsets: the larger one
  // and the first cut's point hold for both, each on its own segment.
  GridEnds g(2);
  g.Start(0, 0.4, 3, g.sideA);
  g.Start(1, 0.6, 4, g.sideB);
  g.e.UnifyGSurCuts(1e-9);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(g.cs[i].dist, 0.6, 1e-12);
    EXPECT_EQ(g.cs[i].pnt, 3);
  }
  EXPECT_NEAR(g.cs[1].pos.z, 1, 1e-12);
  ASSERT_EQ(g.e.cuts.count, 1);
  EXPECT_NEAR(g.e.cuts[0].pos.x, 0.6, 1e-12);
  EXPECT_EQ(g.e.cuts[0].side, 0);

  // Three at one end is not a case the edge can settle: nothing moves.
  GridEnds h(2);
  for (int i = 0; i < 3; ++i) h.Start(i, 0.2 * (i + 1), i, i == 1 ? h.sideB : h.sideA);
  h.e.UnifyGSurCuts(1e-9);
  EXPECT_EQ(h.e.cuts.count, 0);
  EXPECT_NEAR(h.cs[0].dist, 0.2, 1e-12);
  EXPECT_EQ(h.cs[1].pnt, 1);
}

TEST(OEdge, TheEdgesOwnCutsPlaceTheGridCuts) {
  using Cut = OEdge<double>::Cut;
  auto own = [](GridEnds& g, double x, int pnt) {
    Cut* c = g.e.cuts.AddEmptyM(2);
    c->t = x / 2;  // the edge is 2 long
    c->pos = V3(x, 0, 0);
    c->pnt = pnt;
  };
  {
    SCOPED_TRACE("one cut, one start reference");
    GridEnds g(2);
    own(g, 0.8, 11);
    g.Start(0, 0.3, 3, g.sideA);
    g.e.UnifyGSurCuts(1e-9);
    EXPECT_NEAR(g.cs[0].dist, 0.8, 1e-12);
    EXPECT_EQ(g.cs[0].pnt, 11);
  }
  {
    SCOPED_TRACE("one cut, one end reference");
    GridEnds g(2);
    own(g, 0.8, 11);
    g.End(0.3, 3);
    g.e.UnifyGSurCuts(1e-9);
    EXPECT_NEAR(g.ce().dist, 1.2, 1e-12);
    EXPECT_EQ(g.ce().pnt, 11);
  }
  {
    SCOPED_TRACE("two cuts listed out of order");
    GridEnds g(2);
    own(g, 1.5, 12);
    own(g, 0.25, 11);
    g.Start(0, 0.3, 3, g.sideA);
    g.End(0.3, 4);
    g.e.UnifyGSurCuts(1e-9);
    EXPECT_NEAR(g.cs[0].dist, 0.25, 1e-12);
    EXPECT_EQ(g.cs[0].pnt, 11);
    EXPECT_NEAR(g.ce().dist, 0.5, 1e-12);
    EXPECT_EQ(g.ce().pnt, 12);
  }
}

TEST(OEdge, OutputPiecesFollowTheSideThatWalksTheEdge) {
  DynamicArray<double> shared;
  OEdge<double> e(shared);
  e.seg = new LineSegment<double>(V3(0, 0, 0), V3(3, 0, 0));
  Container<BaseSegment<double>> out;
  out.items = MoveItemToCont(out.items, out.count, out.capacity,
                             static_cast<BaseSegment<double>*>(new LineSegment<double>(V3(9, 9, 9), V3(8, 8, 8))), 1);
  // Undivided: the whole edge, turned for the reverse side.
  Interval r = e.CalcSegOut(out, e_Rev);
  EXPECT_EQ(r.start, 1);
  EXPECT_EQ(r.count, 1);
  V3 p;
  out.items[1]->CalcPnt(p, out.items[1]->StartT());
  EXPECT_NEAR(p.x, 3, 1e-12);

  for (int i = 0; i < 3; ++i)
    e.segsOut.items = MoveItemToCont(e.segsOut.items, e.segsOut.count, e.segsOut.capacity,
                                     static_cast<BaseSegment<double>*>(new LineSegment<double>(V3(i, 0, 0), V3(i + 1, 0, 0))), 3);
  struct Case {
    e_FwdRev dir;
    std::vector<double> startsX;
  } cases[] = {{e_Fwd, {0, 1, 2}}, {e_Rev, {3, 2, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dir));
    Container<BaseSegment<double>> o;
    r = e.CalcSegOut(o, c.dir);
    ASSERT_EQ(r.start, 0);
    ASSERT_EQ(r.count, 3);
    for (int i = 0; i < 3; ++i) {
      o.items[i]->CalcPnt(p, o.items[i]->StartT());
      EXPECT_NEAR(p.x, c.startsX[i], 1e-12);
      EXPECT_NE(o.items[i], e.segsOut.items[i]);  // copies, not the edge's own
    }
  }
}

TEST(OEdge, CutsTravelAlongAGridRowAndBack) {
  // Three edges opposite each other across two grid surfaces; the middle
  // one runs the other way. Edges of the row with fewer cuts receive the
  // others' parameters, each unmatched one as a cut with a new point.
  DynamicArray<double> shared;
  Container<Edge<double>> edges;
  auto add = [&](std::vector<std::pair<double, int>> cs) {
    auto* e = new OEdge<double>(shared);
    e->seg = new LineSegment<double>(V3(0, edges.count, 0), V3(1, edges.count, 0));
    for (auto [t, pnt] : cs) {
      OEdge<double>::Cut* c = e->cuts.AddEmptyM(2);
      c->t = t;
      c->pos = V3(t, edges.count, 0);
      c->pnt = pnt;
    }
    edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, static_cast<Edge<double>*>(e), 3);
  };
  add({{0.25, 5}, {0.75, 6}});
  add({});
  add({{0.2, 9}});
  DynamicArray<FwdEdgI> row;
  row.Add(FwdEdgI{0, 0}, 3);
  row.Add(FwdEdgI{1, 1}, 3);
  row.Add(FwdEdgI{2, 0}, 3);
  NewPntCnt cnt(20);
  DynamicArray<double> params;
  for (int i = 0; i < 3; ++i) OEdge<double>::UnifyCutsFnc(cnt, params, edges, row, i);
  for (int i = 2; i >= 0; --i) OEdge<double>::UnifyCutsFnc(cnt, params, edges, row, i);

  const std::vector<std::vector<std::pair<double, int>>> want = {
      {{0.25, 5}, {0.75, 6}},
      {{0.25, 21}, {0.75, 20}},  // 0.25 and 0.75 mirrored, in ascending order
      {{0.2, 9}, {0.75, 22}},    // its own cut stands for the nearest passed
  };
  for (int e = 0; e < 3; ++e) {
    SCOPED_TRACE(e);
    const auto& cuts = static_cast<OEdge<double>*>(edges.items[e])->cuts;
    ASSERT_EQ(cuts.count, static_cast<int>(want[e].size()));
    for (int k = 0; k < cuts.count; ++k) {
      EXPECT_NEAR(cuts.items[k].t, want[e][k].first, 1e-12);
      EXPECT_NEAR(cuts.items[k].pos.x, want[e][k].first, 1e-12);
      EXPECT_EQ(cuts.items[k].pnt, want[e][k].second);
    }
  }
  EXPECT_EQ(cnt.count, 23);
  // The list leaves the row holding the first edge's cuts.
  ASSERT_EQ(params.count, 2);
  EXPECT_DOUBLE_EQ(params.items[0], 0.25);

  // An entry outside the container, or a slot without an offset edge,
  // passes the list on as it came.
  edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, new Edge<double>(), 1);
  row.Add(FwdEdgI{7, 0}, 1);
  row.Add(FwdEdgI{3, 0}, 1);
  for (int i : {3, 4, 9, -1}) OEdge<double>::UnifyCutsFnc(cnt, params, edges, row, i);
  EXPECT_EQ(params.count, 2);
  EXPECT_EQ(cnt.count, 23);
}

}  // namespace

namespace {

TEST(OEdge, UnifyingCutsSettlesEndsAndThenRows) {
  // Three grid surfaces in a row, four offset edges 1 long; the inner edge
  // 2 carries a grid cut at its start 0.3 from the edge's start. Rows off:
  // only that edge gains a cut. Rows on: every edge of the row gains it.
  for (bool rows : {false, true}) {
    SCOPED_TRACE(rows);
    DynamicArray<double> shared;
    GridRowFixture g(3, false, [&] {
      auto* e = new OEdge<double>(shared);
      e->seg = new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0));
      return e;
    });
    LineSegment<double> side(V3(0, 0, 0), V3(0, 1, 0));
    ObjectArray<OEdge<double>::Cut> list;
    OEdge<double>::Cut& c = *list.AddEmptyM(1);
    c.side = 0;
    c.pnt = 4;
    c.ResizeOffset(side, 0.3, -1);
    NewPntCnt cnt(10);
    auto* e2 = static_cast<OEdge<double>*>(g.edges.items[2]);
    e2->AddCuts_GOSUR(cnt, list, 0, side, e_Fwd, 1e-9);
    OEdge<double>::UnifyCuts(cnt, g.edges, rows, 1e-9);
    for (int k = 0; k < g.edges.count; ++k) {
      SCOPED_TRACE(k);
      const auto& cuts = static_cast<OEdge<double>*>(g.edges.items[k])->cuts;
      if (!rows && k != 2) {
        EXPECT_EQ(cuts.count, 0);
        continue;
      }
      ASSERT_EQ(cuts.count, 1);
      EXPECT_NEAR(cuts.items[0].t, 0.3, 1e-12);
      // Each edge's cut is a point of its own, numbered as the row walk
      // from the first edge's far end reaches it.
      const int want[] = {11, 10, 4, 12};
      EXPECT_EQ(cuts.items[0].pnt, want[k]);
    }
  }
}

}  // namespace

namespace {

TEST(OEdge, FlatBoundaryEndsBecomeCutsOnce) {
  DynamicArray<double> shared;
  OEdge<double> e(shared);
  e.seg = new LineSegment<double>(V3(0, 0, 0), V3(2, 0, 0));
  NewPntCnt cnt(10);
  auto ref = [](V3 p, int pnt) {
    PntP<double> r;
    r.AllocCpPnt(p, pnt);
    return r;
  };
  struct Step {
    const char* what;
    V3 at;
    int pnt;
    bool onCut;
    int pntAfter, cuts;
  } steps[] = {
      {"a point near the edge becomes a cut there", V3(1.5, 1e-7, 0), 7, true, 7, 1},
      {"the same point again is not registered twice", V3(1.5, 0, 0), 7, false, 7, 1},
      {"another point at that place takes the cut's point", V3(1.5, 0, 1e-7), 8, true, 7, 1},
      {"a point before it is inserted in order", V3(0.5, 0, 0), 9, true, 9, 2},
      {"a point off the edge is refused", V3(1, 0.5, 0), 5, false, 5, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    PntP<double> r = ref(s.at, s.pnt);
    EXPECT_EQ(e.AddCuts_FOSUR(cnt, r, 1e-4), s.onCut);
    EXPECT_EQ(r.pnt, s.pntAfter);
    // Taking a cut's point marks the reference as numbered by the run.
    EXPECT_EQ(r.state, s.pnt != s.pntAfter ? 3 : -1);
    ASSERT_EQ(e.cuts.count, s.cuts);
  }
  EXPECT_NEAR(e.cuts[0].pos.x, 0.5, 1e-9);
  EXPECT_EQ(e.cuts[0].pnt, 9);
  EXPECT_NEAR(e.cuts[1].pos.x, 1.5, 1e-9);
  EXPECT_NEAR(e.cuts[1].pos.y, 0, 1e-12);  // on the edge, not at the point given
}

}  // namespace

namespace {

TEST(OEdge, LoopPiecesHandTheirEdgesTheirOffsets) {
  // Two edges; the loop runs 0 and 1 forward, then (as an open loop does)
  // 1 and 0 back. Every edge is given 0.2 along its two points.
  struct Case {
    const char* what;
    int orient, side;
    bool fwd[2], rev[2];
  } cases[] = {
      {"single side on an open loop takes only the going half", CwAcw_None, 0, {true, true}, {false, false}},
      {"both sides on an open loop take the way back too", CwAcw_None, 1, {true, true}, {true, true}},
      {"single side on a clockwise loop takes every piece", CwAcw_Cw, 0, {true, true}, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DynamicArray<double> shared;
    Container<Edge<double>> edges;
    for (int i = 0; i < 2; ++i) {
      auto* e = new OEdge<double>(shared);
      e->seg = new LineSegment<double>(V3(i, 0, 0), V3(i + 1, 0, 0));
      e->left = SurfEdgTopo{0, 0, i, 1};
      edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, static_cast<Edge<double>*>(e), 2);
    }
    Loops<double> loops;
    for (auto [id, rev] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
      Branch<double> b;
      b.id = id;
      b.edge = EdgTopo{0, 0, id};
      b.reversed = rev;
      b.pointCount = 2;
      loops.pieces.Add(b, 4);
    }
    Loop<double> l;
    l.firstPiece = 0;
    l.pieceCount = 4;
    l.orientation = c.orient;
    loops.loops.Add(l, 1);
    DynamicArray<double> vals;
    for (int i = 0; i < 4; ++i) vals.Add(0.2, 4);
    DynamicArray<Interval> per;
    per.Add(Interval(0, 2), 2);
    per.Add(Interval(2, 2), 2);
    ec_OSide side;
    *side.IntM() = c.side;
    OEdge<double>::AllocOffsets(edges, loops, ArrIntrArr<double, DynamicArray<double>, DynamicArray<Interval>>(vals, per),
                                side);
    for (int i = 0; i < 2; ++i) {
      const auto* e = static_cast<const OEdge<double>*>(edges.items[i]);
      EXPECT_EQ(e->fwdOff.start >= 0, c.fwd[i]) << i;
      EXPECT_EQ(e->revOff.start >= 0, c.rev[i]) << i;
    }
    EXPECT_GE(shared.capacity, 8);  // room for every piece's points
  }
}

TEST(OEdge, LoopPiecesFindTheirEdgesByTheElementEdgeNotByBranchOrder) {
  // The run's edge 0 lies on an element no loop runs along (a branch that
  // got no edge of its own shifts every later edge); edges 1 and 2 are the
  // loop's two branches, and edge 2 is seen from its right side. Each edge
  // is given its own distances.
  DynamicArray<double> shared;
  Container<Edge<double>> edges;
  auto add = [&](SurfEdgTopo left, SurfEdgTopo right) {
    auto* e = new OEdge<double>(shared);
    e->seg = new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0));
    e->left = left;
    e->right = right;
    edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, static_cast<Edge<double>*>(e), 3);
  };
  add(SurfEdgTopo{5, 0, 2, 1}, SurfEdgTopo{});
  add(SurfEdgTopo{0, 0, 0, 1}, SurfEdgTopo{});
  add(SurfEdgTopo{1, 0, 3, 1}, SurfEdgTopo{0, 0, 1, 0});
  Loops<double> loops;
  for (int id : {0, 1}) {
    Branch<double> b;
    b.id = id;
    b.edge = EdgTopo{0, 0, id};
    b.pointCount = 2;
    loops.pieces.Add(b, 2);
  }
  Loop<double> l;
  l.firstPiece = 0;
  l.pieceCount = 2;
  l.orientation = CwAcw_Cw;
  loops.loops.Add(l, 1);
  DynamicArray<double> vals;
  for (double v : {0.1, 0.1, 0.2, 0.2, 0.3, 0.3}) vals.Add(v, 8);
  DynamicArray<Interval> per;
  for (Interval r : {Interval(0, 2), Interval(2, 2), Interval(4, 2)}) per.Add(r, 3);
  OEdge<double>::AllocOffsets(edges, loops, ArrIntrArr<double, DynamicArray<double>, DynamicArray<Interval>>(vals, per),
                              Side(0));
  const auto& e0 = *static_cast<const OEdge<double>*>(edges.items[0]);
  const auto& e1 = *static_cast<const OEdge<double>*>(edges.items[1]);
  const auto& e2 = *static_cast<const OEdge<double>*>(edges.items[2]);
  EXPECT_EQ(e0.fwdOff.start, -1);
  EXPECT_EQ(e0.revOff.start, -1);
  EXPECT_EQ(At(shared, e1.fwdOff), (std::vector<double>{0.2, 0.2}));
  EXPECT_EQ(At(shared, e2.fwdOff), (std::vector<double>{0.3, 0.3}));

  // A piece along an element edge the run has no edge for gets nothing.
  shared.count = 0;
  loops.pieces.items[1].edge = EdgTopo{0, 0, 7};
  OEdge<double>::AllocOffsets(edges, loops, ArrIntrArr<double, DynamicArray<double>, DynamicArray<Interval>>(vals, per),
                              Side(0));
  EXPECT_EQ(shared.count, 2);
}

}  // namespace

namespace {

TEST(OEdge, RowRefinementVisitsEveryEdgeOnceAndKeepsOtherEdgesOutput) {
  // A grid row of four edges, an edge of no surface carrying two output
  // pieces, and an empty slot. The grid surfaces build no output yet, so
  // the pieces stay as they are; every edge ends marked as done.
  DynamicArray<double> shared;
  GridRowFixture g(3, false, [&] {
    auto* e = new OEdge<double>(shared);
    e->seg = new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0));
    return e;
  });
  auto* lone = new OEdge<double>(shared);
  lone->seg = new LineSegment<double>(V3(0, 0, 0), V3(2, 0, 0));
  for (int i = 0; i < 2; ++i)
    lone->segsOut.items =
        MoveItemToCont(lone->segsOut.items, lone->segsOut.count, lone->segsOut.capacity,
                       static_cast<BaseSegment<double>*>(new LineSegment<double>(V3(i, 0, 0), V3(i + 1, 0, 0))), 2);
  g.edges.items = MoveItemToCont(g.edges.items, g.edges.count, g.edges.capacity, static_cast<Edge<double>*>(lone), 2);
  g.edges.items = MoveItemToCont(g.edges.items, g.edges.count, g.edges.capacity, static_cast<Edge<double>*>(nullptr), 2);
  NewPntCnt cnt(0);
  Container<Element<double>> out;
  Container<OSur<double>> surfs;
  OEdge<double>::RefineSurfOutRows(cnt, out, g.edges, surfs, 1e-9);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(static_cast<OEdge<double>*>(g.edges.items[i])->rowsRefined) << i;
  ASSERT_EQ(lone->segsOut.count, 2);
  V3 p;
  lone->segsOut.items[1]->CalcPnt(p, 0);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_EQ(out.count, 0);
}

}  // namespace
