#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/FOSur.h"
#include "geometry/offsets/GOSur.h"
#include "geometry/offsets/OSur.h"
#include "geometry/offsets/REdg.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "options/sets/RoundOpt.h"

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Flat = FlatSurface<double>;

void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A line between two points of the object, both referenced as input points.
Seg* InputLine(const Points<double>& pts, int a, int b) {
  auto* s = new LineSegment<double>(pts, a, b);
  s->PM(0).state = 0;
  s->PM(1).state = 0;
  return s;
}

// A flat surface over a closed polyline of input points.
Flat* InputFlat(const Points<double>& pts, std::vector<int> idx, e_CwAcw orient) {
  DynamicArray<int> a;
  for (int i : idx) a.Add(i, 8);
  auto* s = new Flat(pts, new NurbsCurve<double>(pts, a, true), orient);
  s->DirtyOldPnt();
  return s;
}

template <class E>
void Put(Container<Element<double>>& out, E* e) {
  out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Element<double>*>(e), 4);
}

// The point indices of a flat surface's outer loop, segment by segment.
std::vector<std::pair<int, int>> LoopPnts(const Flat& s) {
  std::vector<std::pair<int, int>> v;
  const auto* c = dynamic_cast<const NurbsCurve<double>*>(s.loops.items[0]);
  if (!c) return v;
  for (int k = 0; k < c->segs.count; ++k) {
    const Seg* g = c->segs.items[k];
    if (!g) {
      v.emplace_back(-9, -9);  // an emptied slot
      continue;
    }
    v.emplace_back(g->PC(0).pnt, g->PC(g->Count() - 1).pnt);
  }
  return v;
}

// Unit square 0 (0,0) 1 (1,0) 2 (1,1) 3 (0,1) and two more points.
struct Pts {
  Points<double> pts;
  Pts() {
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(5, 5, 0), V3(6, 5, 0)})
      pts.AddNewPoint(p, 8);
  }
};

// The round of corner 1 runs from point 0 to point 2: the segment ending at
// 1 becomes the round (walked the loop's way), its successor is left for
// the edit to remove.
TEST(CornRoundFlat, TheSegmentIntoTheCornerBecomesTheRound) {
  struct Case {
    const char* what;
    int from, to;
  } cases[] = {{"round along the loop", 0, 2}, {"round against the loop", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pts p;
    std::unique_ptr<Flat> s(InputFlat(p.pts, {0, 1, 2, 3}, CwAcw_Acw));
    std::unique_ptr<Seg> round(InputLine(p.pts, c.from, c.to));
    RemEdgTopo edit{-1, -1, -1, -1};
    ASSERT_TRUE(OSur<double>::CalcCornRoundFSUR(edit, *s, 7, *round, 1));
    EXPECT_EQ(edit.elem, 7);
    EXPECT_EQ(edit.ih, 0);
    EXPECT_EQ(edit.edg, 1);
    EXPECT_EQ(edit.mode, 0);
    EXPECT_EQ(LoopPnts(*s), (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 3}, {3, 0}}));
    // Removing the successor leaves the corner cut off.
    ASSERT_TRUE(s->EditEdg(edit));
    s->ShrinkEdg();
    EXPECT_EQ(LoopPnts(*s), (std::vector<std::pair<int, int>>{{0, 2}, {2, 3}, {3, 0}}));
  }
}

TEST(CornRoundFlat, NoSegmentFitsLeavesTheSurface) {
  struct Case {
    const char* what;
    int from, to, p;
    bool inputRefs;
  } cases[] = {
      {"round ends do not span the corner", 0, 3, 1, true},
      {"corner point not on the loop", 0, 2, 4, true},
      {"the loop's points are not input points", 0, 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pts p;
    std::unique_ptr<Flat> s(InputFlat(p.pts, {0, 1, 2, 3}, CwAcw_Acw));
    if (!c.inputRefs) {
      auto* cur = static_cast<NurbsCurve<double>*>(s->loops.items[0]);
      for (int k = 0; k < cur->segs.count; ++k)
        for (int j = 0; j < cur->segs.items[k]->Count(); ++j) cur->segs.items[k]->PM(j).state = 3;
    }
    std::unique_ptr<Seg> round(InputLine(p.pts, c.from, c.to));
    const auto before = LoopPnts(*s);
    RemEdgTopo edit{-1, -1, -1, -1};
    EXPECT_FALSE(OSur<double>::CalcCornRoundFSUR(edit, *s, 0, *round, c.p));
    EXPECT_EQ(edit.elem, -1);
    EXPECT_EQ(LoopPnts(*s), before);
  }
}

// A 2 x 2 grid cell on points 0..3: corners 0 (0,0), 1 (1,0), 2 (1,1),
// 3 (0,1) in the grid's own corner order.
NurbsSurface<double>* Cell(const Points<double>& pts) {
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
  idx(0, 0) = 0;
  idx(1, 0) = 1;
  idx(1, 1) = 2;
  idx(0, 1) = 3;
  auto* g = new NurbsSurface<double>(pts);
  g->AllocGrid(idx);
  g->DirtyOldPnt();
  return g;
}

// Point index of grid corner c.
int CornPnt(const NurbsSurface<double>& g, int c) { return g.CornPC(static_cast<e_Corn4>(c)).pnt; }

TEST(CornRoundGrid, TheCellLosesTheCornerTheRoundCutsOff) {
  Pts p;
  std::unique_ptr<NurbsSurface<double>> g(Cell(p.pts));
  for (int c = 0; c < 4; ++c) {
    // The round joins the two neighbouring corners, either way round.
    const int a = CornPnt(*g, (c + 1) % 4), b = CornPnt(*g, (c + 3) % 4);
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "corner " << c << (reversed ? " reversed" : ""));
      std::unique_ptr<Seg> round(reversed ? InputLine(p.pts, b, a) : InputLine(p.pts, a, b));
      std::unique_ptr<Flat> rest(OSur<double>::CalcCornRoundGSUR(*g, 0, *round, CornPnt(*g, c)));
      ASSERT_TRUE(rest);
      EXPECT_EQ(rest->Orient(), CwAcw_Cw);
      const auto loop = LoopPnts(*rest);
      ASSERT_EQ(loop.size(), 3u);
      // A closed chain through the three corners that stay.
      for (size_t k = 0; k < loop.size(); ++k) EXPECT_EQ(loop[k].second, loop[(k + 1) % loop.size()].first);
      EXPECT_EQ(loop[0], std::make_pair(a, b));
      EXPECT_EQ(loop[1], std::make_pair(b, CornPnt(*g, (c + 2) % 4)));
    }
  }
}

TEST(CornRoundGrid, NoCornerOrNoFitGivesNothing) {
  Pts p;
  std::unique_ptr<NurbsSurface<double>> g(Cell(p.pts));
  std::unique_ptr<Seg> fits(InputLine(p.pts, CornPnt(*g, 1), CornPnt(*g, 3)));
  std::unique_ptr<Seg> touches(InputLine(p.pts, CornPnt(*g, 1), CornPnt(*g, 2)));
  EXPECT_EQ(OSur<double>::CalcCornRoundGSUR(*g, 0, *fits, 4), nullptr);
  EXPECT_EQ(OSur<double>::CalcCornRoundGSUR(*g, 0, *touches, CornPnt(*g, 0)), nullptr);
}

struct ElemOut : testing::Test {
  Pts p;
  Container<Element<double>> out;
  DynamicArray<RemEdgTopo> edits;
  std::unique_ptr<Seg> round;
  ElemOut() : round(InputLine(p.pts, 0, 2)) {}
};

// Where the surface keeps no output at the corner, the gap between the
// round and the corner point becomes a surface.
TEST_F(ElemOut, WithoutAPlaceTheGapIsFilled) {
  FOSur<double> a(nullptr);
  Put(out, InputFlat(p.pts, {0, 1, 4}, CwAcw_Acw));  // does not pass point 1 between 0 and 2
  a.oloopsSurOut.Add(EIH{0, 0}, 1);
  OSur<double>::CalcCornRoundElemOut(edits, out, p.pts, &a, &a, *round, 1);
  EXPECT_EQ(edits.count, 0);
  ASSERT_EQ(out.count, 2);
  const auto* fill = dynamic_cast<const Flat*>(out.items[1]);
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->Orient(), CwAcw_Acw);
  EXPECT_EQ(LoopPnts(*fill), (std::vector<std::pair<int, int>>{{0, 2}, {2, 1}, {1, 0}}));
  const Seg* toCorner = static_cast<const NurbsCurve<double>*>(fill->loops.items[0])->segs.items[1];
  EXPECT_EQ(toCorner->PC(1).state, 0);
  ExpectNear(toCorner->PC(1).CalcCp(), V3(1, 0, 0), 1e-12);
}

TEST_F(ElemOut, FlatOutputTakesTheRoundAndListsTheEdit) {
  FOSur<double> a(nullptr);
  Put(out, InputFlat(p.pts, {4, 5, 2}, CwAcw_Acw));
  Put(out, InputFlat(p.pts, {0, 1, 2, 3}, CwAcw_Acw));
  a.oloopsSurOut.Add(EIH{0, 0}, 2);
  a.oloopsSurOut.Add(EIH{1, 0}, 2);
  OSur<double>::CalcCornRoundElemOut(edits, out, p.pts, &a, &a, *round, 1);
  EXPECT_EQ(out.count, 2);
  ASSERT_EQ(edits.count, 1);
  EXPECT_EQ(edits[0].elem, 1);
  EXPECT_EQ(edits[0].edg, 1);
  EXPECT_EQ(LoopPnts(*static_cast<const Flat*>(out.items[1]))[0], std::make_pair(0, 2));
}

TEST_F(ElemOut, GridCellAtTheCornerIsReplacedByItsRest) {
  GOSur<double> a(nullptr);
  AllocGridFnc(a.surfOut.rows, a.surfOut.nU, a.surfOut.nV, a.surfOut.capU, a.surfOut.capV, 1, 2);
  a.surfOut(0, 0) = -1;  // a cell that produced nothing
  a.surfOut(0, 1) = 0;
  Put(out, Cell(p.pts));
  std::unique_ptr<Seg> r(InputLine(p.pts, 1, 3));
  OSur<double>::CalcCornRoundElemOut(edits, out, p.pts, &a, &a, *r, 0);
  ASSERT_EQ(out.count, 1);
  ASSERT_TRUE(out.items[0]);
  EXPECT_EQ(out.items[0]->Type(), ElemType_FlatSurface);
  EXPECT_EQ(edits.count, 0);
}

TEST_F(ElemOut, RoundsOfTwoSurfacesOrOfNoPointAddNothing) {
  FOSur<double> a(nullptr), b(nullptr);
  struct Case {
    const char* what;
    const OSur<double>* a;
    const OSur<double>* b;
    int p;
  } cases[] = {
      {"rails on different surfaces", &a, &b, 1},
      {"no surface", nullptr, nullptr, 1},
      {"corner point below the object's points", &a, &a, -1},
      {"corner point past the object's points", &a, &a, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OSur<double>::CalcCornRoundElemOut(edits, out, p.pts, c.a, c.b, *round, c.p);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(edits.count, 0);
  }
}

constexpr int kBlend = 2;

void SetBlend(RoundOpt& o, double scale) {
  *dynamic_cast<EnumICell*>(static_cast<Tag*>(o.TagAt(RoundOpt::kMode))->GetM())->IntM() = kBlend;
  static_cast<DblCell*>(static_cast<Tag*>(o.TagAt(RoundOpt::kBlendScale))->GetM())->value = scale;
}

// Two flat output surfaces meet along the y axis at a right angle: L in
// z = 0 (x >= 0), R in x = 0 (z >= 0). Their rails run along the edge at
// distance 1; the rounds between them span the corner at each end.
struct RightAngleRails : testing::Test {
  Points<double> pts;
  Container<Element<double>> out;
  Container<Seg> railSegs;
  EdgRail<double> rl, rr;
  std::unique_ptr<Seg> edge;
  RoundOpt opt;

  RightAngleRails() {
    // 0..3: L's rail and far side; 4..7: R's. 8, 9: the rails' own points.
    for (const V3& v : {V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0), V3(2, 0, 0), V3(0, 1, 1), V3(0, 0, 1), V3(0, 0, 2),
                        V3(0, 1, 2), V3(1, 0, 0), V3(0, 0, 1)})
      pts.AddNewPoint(v, 16);
    Put(out, InputFlat(pts, {0, 1, 2, 3}, CwAcw_Acw));
    Put(out, InputFlat(pts, {4, 5, 6, 7}, CwAcw_Acw));
    edge.reset(new LineSegment<double>(V3(0, 0, 0), V3(0, 1, 0)));
    // L walks its rail as the edge runs; R walks its rail the other way.
    rl.seg = 0;
    rl.surfEdg = SurfEdgTopo{0, 0, 0, CwAcw_Acw};
    rr.seg = 1;
    rr.surfEdg = SurfEdgTopo{1, 0, 0, CwAcw_Cw};
    railSegs.items = MoveItemToCont(railSegs.items, railSegs.count, railSegs.capacity, InputLine(pts, 8, 1), 2);
    railSegs.items = MoveItemToCont(railSegs.items, railSegs.count, railSegs.capacity, InputLine(pts, 9, 4), 2);
    for (int e = 0; e < 2; ++e) {
      rl.endState[e] = rr.endState[e] = 0;  // the edge's own end is the corner
      rl.endPnt[e] = V3(1, e, 0);
      rr.endPnt[e] = V3(0, e, 1);
    }
    SetBlend(opt, 1);
  }
};

TEST_F(RightAngleRails, FlatSidesGiveOneRoundPerStationThroughTheCorner) {
  Container<Seg> rounds;
  rounds.items = MoveItemToCont(rounds.items, rounds.count, rounds.capacity, InputLine(pts, 2, 3), 1);  // stays
  const Interval got =
      OSur<double>::CalcREdgRoundSegRefFSurEdg(rounds, out, railSegs, rl, rr, *edge, opt);
  EXPECT_EQ(got.start, 1);
  ASSERT_EQ(got.count, 2);
  ASSERT_EQ(rounds.count, 3);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Seg* r = rounds.items[1 + i];
    ASSERT_TRUE(r);
    // A blend of scale 1 is the quadratic whose middle control point is
    // the corner.
    ASSERT_EQ(r->Count(), 3);
    ExpectNear(r->PC(0).CalcCp(), V3(1, i, 0), 1e-9);
    ExpectNear(r->PC(1).CalcCp(), V3(0, i, 0), 1e-9);
    ExpectNear(r->PC(2).CalcCp(), V3(0, i, 1), 1e-9);
  }
  // Each station of both surfaces now uses its rail's point: L in the
  // edge's order, R (seen the other way) from the far end.
  PntTopo pt;
  out.items[0]->CalcPT(pt, 0, 0, 0, 0);
  EXPECT_EQ(out.items[0]->PC(pt).pnt, 8);
  out.items[0]->CalcPT(pt, 0, 0, 0, 1);
  EXPECT_EQ(out.items[0]->PC(pt).pnt, 1);
  out.items[1]->CalcPT(pt, 1, 0, 0, 1);
  EXPECT_EQ(out.items[1]->PC(pt).pnt, 9);
  out.items[1]->CalcPT(pt, 1, 0, 0, 0);
  EXPECT_EQ(out.items[1]->PC(pt).pnt, 4);
}

// Two grid cells meet along the y axis at a right angle: L in z = 0
// (x from 0 to 1), R in x = 0 (z from 0 to 1); the rails are their far
// edges (edge 1 of each, at x = 1 and z = 1). The rounds run along the iso lines from one rail
// over the shared line to the other.
TEST(GridRails, IsoLinesOfBothCellsMakeTheRounds) {
  Points<double> pts;
  Container<Element<double>> out;
  for (int side = 0; side < 2; ++side) {
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) idx(i, j) = pts.AddNewPoint(side == 0 ? V3(i, j, 0) : V3(0, j, i), 8);
    auto* g = new NurbsSurface<double>(pts);
    g->AllocGrid(idx);
    g->AllocIso(1);
    Put(out, g);
  }
  EdgRail<double> rl, rr;
  rl.surfEdg = SurfEdgTopo{0, 0, 1, static_cast<std::int32_t>(out.items[0]->Orient())};
  rr.surfEdg = SurfEdgTopo{1, 0, 1, static_cast<std::int32_t>(out.items[1]->Orient())};
  Container<Seg> railSegs, rounds;
  LineSegment<double> edge(V3(0, 0, 0), V3(0, 1, 0));
  RoundOpt opt;
  SetBlend(opt, 1);
  const Interval got = OSur<double>::CalcREdgRoundSegRefFSurEdg(rounds, out, railSegs, rl, rr, edge, opt);
  EXPECT_EQ(got.start, 0);
  ASSERT_EQ(got.count, 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Seg* r = rounds.items[i];
    ASSERT_EQ(r->Count(), 3);
    // From L's rail over the shared line to R's rail, through the corner.
    const double y = r->PC(0).CalcCp().y;
    EXPECT_TRUE(std::abs(y) < 1e-9 || std::abs(y - 1) < 1e-9) << y;
    ExpectNear(r->PC(0).CalcCp(), V3(1, y, 0), 1e-9);
    ExpectNear(r->PC(1).CalcCp(), V3(0, y, 0), 1e-9);
    ExpectNear(r->PC(2).CalcCp(), V3(0, y, 1), 1e-9);
  }
  EXPECT_NE(rounds.items[0]->PC(0).CalcCp().y, rounds.items[1]->PC(0).CalcCp().y);
}

TEST_F(RightAngleRails, RailsOffTheOutputGiveNothing) {
  struct Case {
    const char* what;
    int elemL, elemR;
  } cases[] = {{"first rail's surface missing", 5, 1}, {"second rail's surface missing", 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rl.surfEdg.elem = c.elemL;
    rr.surfEdg.elem = c.elemR;
    Container<Seg> rounds;
    const Interval got = OSur<double>::CalcREdgRoundSegRefFSurEdg(rounds, out, railSegs, rl, rr, *edge, opt);
    EXPECT_EQ(got.start, 0);
    EXPECT_EQ(got.count, 0);
    EXPECT_EQ(rounds.count, 0);
  }
}

}  // namespace
