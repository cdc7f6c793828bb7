// The drag records over the fake element model: polygon picks of one
// gesture applied in a table of cases (corner, shared corner, edge, whole
// polygon, view depth, weight mode), the curve drags and weights, the
// write that replaces the sources, and a NURBS surface whose dragged
// control point has weight 0.

#include "tools/modify/DragElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "tools/framework/ToolEvent_testutil.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;

constexpr double kUnset = GeomPick<double>::kUnsetT;

// Two unit quads at height 0.5 sharing the edge x = 1: A (element 0) on
// points 0 1 4 3, B (element 1) on points 1 2 5 4.
struct TwoQuads {
  FakeElements el;
  Polys src{el};
  TwoQuads() {
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) el.AddPnt(V3(x, y, 0.5));
    el.AddElem({0, 1, 4, 3});
    el.AddElem({1, 2, 5, 4});
    src.AddFromElem(false, true, false, false);
  }
};

PolPick<double>* Corner(int pol, int corner) { return new PolPick<double>(pol, 0, corner, 0, kUnset); }
PolPick<double>* Edge(int pol, int edge, double t) { return new PolPick<double>(pol, 0, edge, -1, t); }
PolPick<double>* Inside(int pol, const V3& foot) {
  auto* p = new PolPick<double>(pol, 0, -1, -1, kUnset);
  p->foot = foot;
  return p;
}

std::vector<V3> Corners(const Pol& p) {
  std::vector<V3> out;
  for (int c = 0; c < p.corners.count; ++c) out.push_back(p.points->pnt.items[p.corners.items[c]].pos);
  return out;
}

void ExpectNear(const std::vector<V3>& got, const std::vector<V3>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x, want[i].x, 1e-12);
    EXPECT_NEAR(got[i].y, want[i].y, 1e-12);
    EXPECT_NEAR(got[i].z, want[i].z, 1e-12);
  }
}

TEST(DragPolys, PicksOfOneGestureMoveTheCopiesAsTheyShould) {
  const double s5 = std::sqrt(5.0);
  struct Case {
    const char* name;
    std::vector<PolPick<double>*> picks;
    V3 target;
    e_PAxis axis;
    bool dual;
    bool weightMode;
    std::vector<std::vector<V3>> copies;  // the copies' corners in order
    std::vector<int> kept;                // picks kept per copy
  } cases[] = {
      {"two corners of one polygon, then its interior: one copy, both corners moved",
       {Corner(0, 0), Corner(0, 2), Inside(0, V3(0.5, 0.5, 0.5))},
       V3(-1, -1, 0), PAXIS_PZ, true, false,
       {{V3(-1, -1, 0.5), V3(1, 0, 0.5), V3(-1, -1, 0.5), V3(0, 1, 0.5)}},
       {2}},
      {"a corner another polygon moved already stays where the first pick put it",
       {Corner(0, 1), Corner(1, 0)},
       V3(1, -2, 0), PAXIS_PZ, true, false,
       {{V3(0, 0, 0.5), V3(1, -2, 0.5), V3(1, 1, 0.5), V3(0, 1, 0.5)},
        {V3(1, -2, 0.5), V3(2, 0, 0.5), V3(2, 1, 0.5), V3(1, 1, 0.5)}},
       {1, 0}},
      {"an orthographic view keeps the depth",
       {Corner(0, 2)}, V3(3, 4, 9), PAXIS_PZ, true, false,
       {{V3(0, 0, 0.5), V3(1, 0, 0.5), V3(3, 4, 0.5), V3(0, 1, 0.5)}}, {1}},
      {"a perspective view takes all three coordinates",
       {Corner(0, 2)}, V3(3, 4, 9), PAXIS_FREE, true, false,
       {{V3(0, 0, 0.5), V3(1, 0, 0.5), V3(3, 4, 9), V3(0, 1, 0.5)}}, {1}},
      {"single: t exactly 0.5 turns the edge about its second end",
       {Edge(0, 0, 0.5)}, V3(0.5, -1, 0), PAXIS_PZ, false, false,
       {{V3(1 - 1 / s5, -2 / s5, 0.5), V3(1, 0, 0.5), V3(1, 1, 0.5), V3(0, 1, 0.5)}}, {1}},
      {"single: past the middle the first end stays",
       {Edge(0, 0, 0.75)}, V3(1, -1, 0), PAXIS_PZ, false, false,
       {{V3(0, 0, 0.5), V3(1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0.5), V3(1, 1, 0.5), V3(0, 1, 0.5)}}, {1}},
      {"dual: both ends move by the same offset",
       {Edge(0, 0, 0.25)}, V3(0.25, -1, 7), PAXIS_PZ, true, false,
       {{V3(0, -1, 0.5), V3(1, -1, 0.5), V3(1, 1, 0.5), V3(0, 1, 0.5)}}, {1}},
      {"an edge whose start corner moved is refused",
       {Corner(0, 0), Edge(0, 0, 0.5)}, V3(0.5, -1, 0), PAXIS_PZ, true, false,
       {{V3(0.5, -1, 0.5), V3(1, 0, 0.5), V3(1, 1, 0.5), V3(0, 1, 0.5)}}, {1}},
      {"the interior moves every corner by target - foot",
       {Inside(1, V3(1.5, 0.5, 0.5))}, V3(2.5, 1.5, 0), PAXIS_PZ, true, false,
       {{V3(2, 1, 0.5), V3(3, 1, 0.5), V3(3, 2, 0.5), V3(2, 2, 0.5)}}, {1}},
      {"an interior pick without a foot moves nothing",
       {Inside(1, V3(kUnset, kUnset, kUnset))}, V3(2.5, 1.5, 0), PAXIS_PZ, true, false,
       {{V3(1, 0, 0.5), V3(2, 0, 0.5), V3(2, 1, 0.5), V3(1, 1, 0.5)}}, {0}},
      {"weight mode copies polygons unchanged",
       {Corner(0, 2), Edge(1, 1, 0.5)}, V3(5, 5, 5), PAXIS_PZ, true, true,
       {{V3(0, 0, 0.5), V3(1, 0, 0.5), V3(1, 1, 0.5), V3(0, 1, 0.5)},
        {V3(1, 0, 0.5), V3(2, 0, 0.5), V3(2, 1, 0.5), V3(1, 1, 0.5)}},
       {0, 0}},
      {"a target that is no number moves nothing",
       {Corner(0, 2)}, V3(std::nan(""), 0, 0), PAXIS_FREE, true, false,
       {{V3(0, 0, 0.5), V3(1, 0, 0.5), V3(1, 1, 0.5), V3(0, 1, 0.5)}}, {0}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoQuads f;
    Container<GeomPick<double>> picks;
    for (PolPick<double>* p : c.picks) picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity,
                                                                   static_cast<GeomPick<double>*>(p), 4);
    Container<GeomPick<double>> none;
    DragPolys d(f.el, f.src, picks, none, c.target, 1.0, c.axis, c.dual, c.weightMode);
    ASSERT_EQ(d.DragPolCount(), static_cast<int>(c.copies.size()));
    for (int i = 0; i < d.DragPolCount(); ++i) {
      SCOPED_TRACE(i);
      ExpectNear(Corners(*d.DragPolAt(i)), c.copies[i]);
      EXPECT_EQ(d.DragPolAt(i)->picks.count, c.kept[i]);
    }
    // The sources are never touched.
    ExpectNear(Corners(*f.src.pols.items[0]), {V3(0, 0, 0.5), V3(1, 0, 0.5), V3(1, 1, 0.5), V3(0, 1, 0.5)});
  }
}

// Copies of polygons that share a point share it too, and so do the
// polygons left out: a moved shared corner moves for every one of them,
// and the shell stays closed.
TEST(DragPolys, CopiesShareTheirPointsWithEachOtherAndTheUnpickedNeighbours) {
  TwoQuads f;
  Container<GeomPick<double>> picks;
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity,
                               static_cast<GeomPick<double>*>(Corner(0, 2)), 2);
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity,
                               static_cast<GeomPick<double>*>(Inside(1, V3(1.5, 0.5, 0.5))), 2);
  Container<GeomPick<double>> none;
  DragPolys d(f.el, f.src, picks, none, V3(1, 2, 0), 1.0, PAXIS_PZ, true, false);
  ASSERT_EQ(d.DragPolCount(), 2);
  // Corner 2 of A is corner 3 of B: one point, moved once by the first pick.
  EXPECT_EQ(d.DragPolAt(0)->corners.items[2], d.DragPolAt(1)->corners.items[3]);
  EXPECT_EQ(d.pnts.pnt.items[d.DragPolAt(0)->corners.items[2]].pos, V3(1, 2, 0.5));
  // B's interior pick moved the three corners still untouched.
  ExpectNear(Corners(*d.DragPolAt(1)), {V3(0.5, 1.5, 0.5), V3(1.5, 1.5, 0.5), V3(1.5, 2.5, 0.5), V3(1, 2, 0.5)});
  // Moved points keep their link to the input point, so the write moves
  // that host point, which the polygons not picked share as well.
  for (int i = 0; i < d.pnts.pnt.count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(d.pnts.pnt.items[i].link, 0);
  }
}

TEST(DragPolys, WriteRemoveWritesTheCopiesThenRemovesTheSources) {
  TwoQuads f;
  Container<GeomPick<double>> picks;
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity,
                               static_cast<GeomPick<double>*>(Corner(1, 1)), 2);
  Container<GeomPick<double>> none;
  DragPolys d(f.el, f.src, picks, none, V3(3, -1, 0), 1.0, PAXIS_PZ, true, false);
  d.WriteRemove(f.el);
  ASSERT_GE(f.el.calls.size(), 2u);
  EXPECT_EQ(f.el.calls[0].kind, 'P');
  ASSERT_EQ(f.el.calls[0].items.size(), 1u);
  ExpectNear(f.el.calls[0].items[0], {V3(1, 0, 0.5), V3(3, -1, 0.5), V3(2, 1, 0.5), V3(1, 1, 0.5)});
  EXPECT_EQ(f.el.removed, std::vector<int>{1});
  EXPECT_EQ(f.el.calls.back().kind, 'R');
}

TEST(DragPolys, DrawMarksThePickAndTheMovedCorners) {
  TwoQuads f;
  Container<GeomPick<double>> picks;
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity,
                               static_cast<GeomPick<double>*>(Corner(0, 2)), 2);
  Container<GeomPick<double>> none;
  DragPolys d(f.el, f.src, picks, none, V3(2, 2, 0), 1.0, PAXIS_PZ, true, false);
  RecordingViewport vp;
  d.Draw(vp);
  int outline = 0;
  for (const auto& l : vp.lines) outline += l.col == 0;
  EXPECT_EQ(outline, 4);  // the source's closed outline, dashed
  ASSERT_EQ(vp.pnts.size(), 1u);
  EXPECT_EQ(vp.pnts[0], V3(2, 2, 0.5));
}

// ------------------------------------------------------------------ curves

struct OneCurve {
  Curs src;
  int AddNurbs() {
    VectorArray<Vec3<double>, double> cps;
    for (const V3& p : {V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0), V3(3, 1, 0)}) cps.Add(p, 4);
    DynamicArray<double> w;
    for (double x : {1.0, 2.0, 1.0, 1.0}) w.Add(x, 4);
    return src.AddNCur2(cps, &w, 3, false, -1, 2);
  }
  int AddLine() { return src.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 2); }
};

Container<GeomPick<double>> CurPicks(std::initializer_list<CurPick<double>> list) {
  Container<GeomPick<double>> out;
  for (const CurPick<double>& p : list)
    out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<GeomPick<double>*>(p.Clone()), 4);
  return out;
}

TEST(DragCurs, AControlPointMovesInTheViewAndItsNeighboursStay) {
  OneCurve f;
  ASSERT_EQ(f.AddNurbs(), 0);
  Points<double> dest;
  DragCurs d(dest, f.src, CurPicks({CurPick<double>(0, 0, 1, kUnset)}), V3(1, 3, 5), 1.0, PAXIS_PZ, true, false);
  ASSERT_EQ(d.curs.count, 1);
  const BaseSegment<double>& seg = *d.curs.items[0]->segs.items[0];
  const V3 want[] = {V3(0, 0, 0), V3(1, 3, 0), V3(2, 0, 0), V3(3, 1, 0)};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    V3 p;
    seg.CalcCp(p, i);
    EXPECT_EQ(p, want[i]);
    EXPECT_EQ(dest.pnt.items[seg.Pnt(i)].pos, want[i]);
  }
  EXPECT_EQ(static_cast<DragCur*>(d.curs.items[0])->picks.count, 1);
}

// The joint of a polyline is the last control point of one segment and
// the first of the next: both segments follow the one moved point.
TEST(DragCurs, AJointMovesForBothSegmentsThatShareIt) {
  OneCurve f;
  VectorArray<Vec3<double>, double> pts;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}) pts.Add(p, 3);
  ASSERT_EQ(f.src.AddPolyLine(pts, false, -1, 2), 0);
  Points<double> dest;
  DragCurs d(dest, f.src, CurPicks({CurPick<double>(0, 0, 1, kUnset)}), V3(1, 2, 0), 1.0, PAXIS_PZ, true, false);
  const Cur& c = *d.curs.items[0];
  ASSERT_EQ(c.segs.count, 2);
  V3 end, start;
  c.segs.items[0]->CalcCp(end, 1);
  c.segs.items[1]->CalcCp(start, 0);
  EXPECT_EQ(end, V3(1, 2, 0));
  EXPECT_EQ(start, V3(1, 2, 0));
}

TEST(DragCurs, AControlPointWeightChangesAndAWeightThatCannotBeIsRefused) {
  struct Case {
    double w;
    double want;
    int kept;
  } cases[] = {{3.5, 3.5, 1}, {0.0, 2.0, 0}, {-1.0, 2.0, 0}, {std::nan(""), 2.0, 0},
               {std::numeric_limits<double>::infinity(), 2.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    OneCurve f;
    ASSERT_EQ(f.AddNurbs(), 0);
    Points<double> dest;
    DragCurs d(dest, f.src, CurPicks({CurPick<double>(0, 0, 1, kUnset)}), V3(9, 9, 9), c.w, PAXIS_PZ, true, true);
    const auto& cur = *static_cast<DragCur*>(d.curs.items[0]);
    EXPECT_DOUBLE_EQ(cur.segs.items[0]->Weight(1), c.want);
    EXPECT_EQ(cur.picks.count, c.kept);
    // Weights change, positions do not, and the clamped curve still runs
    // from its first control point to its last.
    const BaseSegment<double>& seg = *cur.segs.items[0];
    V3 p, start, end;
    seg.CalcCp(p, 1);
    EXPECT_EQ(p, V3(1, 1, 0));
    seg.CalcPnt(start, seg.StartT());
    seg.CalcPnt(end, seg.EndT());
    EXPECT_NEAR((start - V3(0, 0, 0)).Len(), 0.0, 1e-12);
    EXPECT_NEAR((end - V3(3, 1, 0)).Len(), 0.0, 1e-12);
    EXPECT_GT(seg.Weight(1), 0.0);
  }
}

TEST(DragCurs, ACurvePointWeightDragTheSegmentRefusesRecordsAndDrawsNothing) {
  OneCurve f;
  ASSERT_EQ(f.AddLine(), 0);
  Points<double> dest;
  DragCurs d(dest, f.src, CurPicks({CurPick<double>(0, 0, -1, 0.5)}), V3(0.5, 1, 0), 2.0, PAXIS_PZ, true, true);
  ASSERT_EQ(d.curs.count, 1);
  const auto& cur = *static_cast<DragCur*>(d.curs.items[0]);
  EXPECT_EQ(cur.picks.count, 0);
  RecordingViewport vp;
  d.Draw(vp);
  EXPECT_TRUE(vp.lines.empty());
  EXPECT_TRUE(vp.pnts.empty());
  EXPECT_TRUE(vp.worldTexts.empty());
}

TEST(DragCurs, ACurvePointDragPullsTheCurveThroughTheTargetInTheView) {
  OneCurve f;
  ASSERT_EQ(f.AddLine(), 0);
  Points<double> dest;
  // Dual on a line: both ends shift by the offset of the target.
  DragCurs d(dest, f.src, CurPicks({CurPick<double>(0, 0, -1, 0.5)}), V3(0.5, 1, 4), 1.0, PAXIS_PZ, true, false);
  const BaseSegment<double>& seg = *d.curs.items[0]->segs.items[0];
  V3 mid;
  seg.CalcPnt(mid, 0.5);
  EXPECT_NEAR(mid.x, 0.5, 1e-12);
  EXPECT_NEAR(mid.y, 1.0, 1e-12);
  EXPECT_NEAR(mid.z, 0.0, 1e-12);
}

TEST(DragCurs, WriteRemoveWritesTheCopiesThenRemovesTheSources) {
  OneCurve f;
  ASSERT_EQ(f.AddNurbs(), 0);
  f.src.curs.items[0]->srcElem = 7;
  Points<double> dest;
  DragCurs d(dest, f.src, CurPicks({CurPick<double>(0, 0, 3, kUnset)}), V3(3, 2, 0), 1.0, PAXIS_PZ, true, false);
  FakeElements el;
  d.WriteRemove(el);
  ASSERT_EQ(el.calls.size(), 2u);
  EXPECT_EQ(el.calls[0].kind, 'C');
  ASSERT_EQ(el.calls[0].items.size(), 1u);
  EXPECT_EQ(el.calls[0].items[0].back(), V3(3, 2, 0));
  EXPECT_EQ(el.calls[1].kind, 'R');
  EXPECT_EQ(el.calls[1].elem, 7);
}

// ---------------------------------------------------------------- surfaces

// A pick of flat surface 0 as the snapping engine makes them: a boundary
// pick is a plain surface pick, an interior pick (edg -1) carries its foot
// (0.5, 0.5, 0.5).
ESurPick<double>* FPick(int ih, int edg, int pnt, double t) {
  ESurPick<double>* p = edg < 0 ? new FSurPick<double> : new ESurPick<double>;
  p->item = 0;
  p->ih = ih;
  p->edg = edg;
  p->edgPnt = pnt;
  p->edgT = t;
  if (edg < 0) static_cast<FSurPick<double>*>(p)->foot = V3(0.5, 0.5, 0.5);
  return p;
}

// The positions of every control point of surface copy s, loop by loop.
std::vector<V3> LoopPoints(const DragFSurf& s) {
  std::vector<V3> out;
  for (int h = 0; h < s.loops.count; ++h)
    for (int e = 0; e < s.loops.items[h]->segs.count; ++e) {
      const BaseSegment<double>& seg = *s.loops.items[h]->segs.items[e];
      out.push_back(s.points->pnt.items[seg.Pnt(0)].pos);
    }
  return out;
}

TEST(DragFSurf, BoundaryPointsEdgesAndTheInteriorMoveAsTheyShould) {
  struct Case {
    const char* name;
    std::vector<ESurPick<double>*> picks;
    V3 target;
    std::vector<V3> corners;  // the first control point of each loop edge
    int kept;
  } cases[] = {
      {"a boundary control point", {FPick(0, 2, 0, kUnset)}, V3(3, 3, 7),
       {V3(0, 0, 0.5), V3(1, 0, 0.5), V3(3, 3, 0.5), V3(0, 1, 0.5)}, 1},
      {"a boundary point: both ends of the line shift, then the interior is refused",
       {FPick(0, 0, -1, 0.5), FPick(-1, -1, -1, kUnset)}, V3(0.5, -2, 0),
       {V3(0, -2, 0.5), V3(1, -2, 0.5), V3(1, 1, 0.5), V3(0, 1, 0.5)}, 1},
      {"the interior moves every point by target - foot", {FPick(-1, -1, -1, kUnset)}, V3(2.5, 1.5, 0),
       {V3(2, 1, 0.5), V3(3, 1, 0.5), V3(3, 2, 0.5), V3(2, 2, 0.5)}, 1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoQuads f;
    f.src.PolysToFSurf(nullptr);
    ASSERT_EQ(f.src.surfs.count, 2);
    ASSERT_TRUE(f.src.surfs.items[0]->IsFSurf());
    Container<GeomPick<double>> picks;
    for (ESurPick<double>* p : c.picks)
      picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, static_cast<GeomPick<double>*>(p), 2);
    Container<GeomPick<double>> none;
    DragPolys d(f.el, f.src, none, picks, c.target, 1.0, PAXIS_PZ, true, false);
    ASSERT_EQ(d.surfs.count, 1);
    const auto& s = *static_cast<DragFSurf*>(d.surfs.items[0]);
    ExpectNear(LoopPoints(s), c.corners);
    EXPECT_EQ(s.picks.count, c.kept);
    // The copy's segments read the moved points: each edge still ends where
    // the next begins.
    for (int e = 0; e < s.loops.items[0]->segs.count; ++e) {
      const BaseSegment<double>& a = *s.loops.items[0]->segs.items[e];
      const BaseSegment<double>& b = *s.loops.items[0]->segs.items[(e + 1) % s.loops.items[0]->segs.count];
      V3 end, start;
      a.CalcCp(end, a.Count() - 1);
      b.CalcCp(start, 0);
      EXPECT_EQ(end, start);
    }
  }
}


// An n x n net over new points of src at (i, j, 0), in the plane z = 0.
NSurf<double>* Net(Polys& src, int n = 3) {
  DynamicGrid<int> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) g.rows[i][j] = src.pnts.AddNewPoint(V3(i, j, 0), n * n);
  auto* ns = new NurbsSurface<double>(src.pnts);
  ns->AllocGrid(g);
  ns->AllocEdg();
  auto* s = new NSurf<double>(src.pnts, ns);
  src.surfs.items = MoveItemToCont(src.surfs.items, src.surfs.count, src.surfs.capacity,
                                   static_cast<Surf<double>*>(s), 2);
  return s;
}

Container<GeomPick<double>> One(GeomPick<double>* p) {
  Container<GeomPick<double>> out;
  out.items = MoveItemToCont(out.items, out.count, out.capacity, p, 1);
  return out;
}

// A pick of surface 0 at the net point (u, v), or of its surface point
// with u and v as parameters.
GSurPick<double>* NetPick(int u, int v) {
  auto* p = new GSurPick<double>;
  p->item = 0;
  p->cpU = u;
  p->cpV = v;
  return p;
}
GSurPick<double>* FootPick(double u, double v) {
  auto* p = new GSurPick<double>;
  p->item = 0;
  p->u = u;
  p->v = v;
  return p;
}

TEST(DragNSurf, AControlNetPointMovesAloneAndItsWeightChanges) {
  FakeElements el;
  Polys src(el);
  Net(src);
  GSurPick<double>* cp = NetPick(1, 2);
  Container<GeomPick<double>> none;
  {
    DragPolys d(el, src, none, One(cp->Clone()), V3(1, 5, 3), 1.0, PAXIS_PZ, true, false);
    ASSERT_EQ(d.surfs.count, 1);
    const auto& s = *static_cast<DragNSurf*>(d.surfs.items[0]);
    EXPECT_EQ(s.draggedCps.count, 1);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(i * 3 + j);
        const V3 want = i == 1 && j == 2 ? V3(1, 5, 0) : V3(i, j, 0);
        EXPECT_EQ(d.pnts.pnt.items[s.surf->net.rows[i][j].pnt].pos, want);
      }
  }
  {
    DragPolys d(el, src, none, One(cp->Clone()), V3(1, 5, 3), 2.5, PAXIS_PZ, true, true);
    const auto& s = *static_cast<DragNSurf*>(d.surfs.items[0]);
    EXPECT_DOUBLE_EQ(s.surf->net.rows[1][2].pw.w, 2.5);
    EXPECT_EQ(d.pnts.pnt.items[s.surf->net.rows[1][2].pnt].pos, V3(1, 2, 0));
  }
  delete cp;
}

// The foot drag divides each moved control point's weighted coordinates by
// its weight; a weight of 0 among the four control points that carry the
// surface point gave a point that is not a number.
TEST(DragNSurf, DragNSurfZeroWeightFinite) {
  FakeElements el;
  Polys src(el);
  NSurf<double>* s = Net(src, 5);
  s->surf->net.rows[2][2].pw = Vec4<double>(0, 0, 0, 0);
  GSurPick<double>* foot = FootPick(0.45, 0.45);
  Container<GeomPick<double>> none;
  DragPolys d(el, src, none, One(foot), V3(1, 1, 2), 1.0, PAXIS_FREE, true, false);
  const auto& copy = *static_cast<DragNSurf*>(d.surfs.items[0]);
  ASSERT_GT(copy.draggedCps.count, 0);
  for (int i = 0; i < d.pnts.pnt.count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(d.pnts.pnt.items[i].pos.IsFinite());
  }
  // The weightless control point stays where it was, weight 0.
  EXPECT_EQ(d.pnts.pnt.items[copy.surf->net.rows[2][2].pnt].pos, V3(2, 2, 0));
  EXPECT_EQ(copy.surf->net.rows[2][2].pw.w, 0.0);
}

TEST(DragNSurf, AFootDragMovesTheSurfacePointTowardsTheTarget) {
  FakeElements el;
  Polys src(el);
  Net(src);
  GSurPick<double>* foot = FootPick(0.5, 0.5);
  Container<GeomPick<double>> none;
  DragPolys d(el, src, none, One(foot), V3(1, 1, 2), 1.0, PAXIS_FREE, true, false);
  const auto& s = *static_cast<DragNSurf*>(d.surfs.items[0]);
  ASSERT_GT(s.draggedCps.count, 0);
  // The net's corners carry nothing of the middle point: they stay.
  for (const auto& [i, j] : {std::pair{0, 0}, std::pair{0, 2}, std::pair{2, 0}, std::pair{2, 2}})
    EXPECT_EQ(d.pnts.pnt.items[s.surf->net.rows[i][j].pnt].pos, V3(i, j, 0));
  bool lifted = false;
  for (int k = 0; k < s.draggedCps.count; ++k) {
    const GP g = s.draggedCps.items[k];
    lifted = lifted || d.pnts.pnt.items[s.surf->net.rows[g.u][g.v].pnt].pos.z > 0;
  }
  EXPECT_TRUE(lifted);
}

}  // namespace
