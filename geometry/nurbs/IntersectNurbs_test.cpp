/*
 * Checks how crossing curves are divided, which points the pieces share and which output edges are
 * named. The inputs are a pair of crossing lines, a polyline that crosses itself and two quads
 * with a common edge. Most cases use the constructor, which computes at once; the last one creates
 * the operation by its key, sends it the input and calls Alloc.
 */
#include "geometry/nurbs/IntersectNurbs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cells/CellRegistry.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/Quad.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using nurbs_test::SegPoints;
using V3 = Vec3<double>;
using Op = IntersectNurbs<double>;

constexpr double kTol = static_cast<double>(1e-5f);

// Each call adds its own points, so two curves added this way share none before the cut. The boxes
// are refreshed because the search skips segments whose box is not set.
void AddCurve(N& n, const std::vector<V3>& pts, bool closed) {
  DynamicArray<int> idx;
  for (const V3& p : pts) idx.Add(n.points.AddNewPoint(p, 8), 8);
  auto* c = new NurbsCurve<double>(n.points, idx, closed);
  c->RefreshBoxRecur();
  AddElem(n, c);
}

// Lists every edge of the object, which selects all of it.
DynamicArray<SurfEdgTopo> AllEdges(const N& n) {
  DynamicArray<SurfEdgTopo> out;
  EtpNurbs_CalcAllEtpFnc(out, n);
  return out;
}

const BaseCurve<double>& Cur(const N& n, int i) { return static_cast<const BaseCurve<double>&>(*n.elements.items[i]); }

V3 Pos(const N& n, int p) { return n.points.pnt.items[p].pos; }

// Two lines crossing at the origin: (-1,0,0)-(1,0,0) and (0,-1,0)-(0,1,0).
struct Cross {
  N n;
  Cross() {
    AddCurve(n, {V3(-1, 0, 0), V3(1, 0, 0)}, false);
    AddCurve(n, {V3(0, -1, 0), V3(0, 1, 0)}, false);
    n.AllocPntTopo();
  }
};

TEST(IntersectNurbs, CrossingLinesAreCutIntoPiecesMeetingOnOnePoint) {
  Cross f;
  Op op(f.n, AllEdges(f.n), kTol);
  EXPECT_EQ(op.tol, kTol);
  ASSERT_EQ(op.elements.count, 2);
  const auto a = SegPoints(*op.elements.items[0]);
  const auto b = SegPoints(*op.elements.items[1]);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  // Each line stays one curve of two segments whose joint is the crossing,
  // one point shared by both curves.
  EXPECT_EQ(a[0][1], a[1][0]);
  EXPECT_EQ(b[0][1], b[1][0]);
  // The same index, not just the same position: the two curves really meet in one point.
  EXPECT_EQ(a[0][1], b[0][1]);
  EXPECT_EQ(Pos(op, a[0][1]), V3(0, 0, 0));
  EXPECT_EQ(Pos(op, a[0][0]), V3(-1, 0, 0));
  EXPECT_EQ(Pos(op, b[1][1]), V3(0, 1, 0));
  // The 4 line ends and the one crossing.
  EXPECT_EQ(op.points.pnt.count, 5);
  EXPECT_FALSE(Cur(op, 0).closed);
  // Every piece comes from a selected segment.
  ASSERT_EQ(op.outEtps.count, 4);
  for (int i = 0; i < 4; ++i) {
    // The edges come curve by curve, (0,0), (0,1), (1,0), (1,1), which is what i / 2 and i % 2
    // spell out.
    EXPECT_EQ(op.outEtps.items[i].elem, i / 2);
    EXPECT_EQ(op.outEtps.items[i].edg, i % 2);
  }
  geom_test::RecordingViewport<double> vp;
  op.Draw(vp);
  ASSERT_FALSE(vp.lines.empty());
  // A cross is recorded as three lines, each with its middle at the crossing.
  EXPECT_EQ(vp.lines.size() % 3, 0u);
  for (const auto& l : vp.lines) EXPECT_EQ((l.a + l.b) * 0.5, V3(0, 0, 0));
}

TEST(IntersectNurbs, AnUnselectedCurveCutsNothing) {
  Cross f;
  DynamicArray<SurfEdgTopo> edges;
  edges.Add(SurfEdgTopo{0, 0, 0, -1}, 1);
  Op op(f.n, edges, kTol);
  EXPECT_EQ(std::vector<int>(op.editElemI.begin(), op.editElemI.end()), (std::vector<int>{0}));
  ASSERT_EQ(op.elements.count, 1);
  EXPECT_EQ(Cur(op, 0).SegCount(), 1);
  EXPECT_EQ(op.points.pnt.count, 2);
  EXPECT_EQ(op.outEtps.count, 1);
  geom_test::RecordingViewport<double> vp;
  op.Draw(vp);
  EXPECT_TRUE(vp.lines.empty());
}

TEST(IntersectNurbs, ASelfCrossingCurveIsCutAtItsCrossing) {
  N n;
  // The path runs right along y = 0, up, back left and then down through (1, 0, 0), so its fourth
  // segment crosses the first.
  AddCurve(n, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(1, -1, 0)}, false);
  n.AllocPntTopo();
  Op op(n, AllEdges(n), kTol);
  ASSERT_EQ(op.elements.count, 1);
  const auto s = SegPoints(*op.elements.items[0]);
  // Two of the 4 segments are cut in two, which gives 6.
  ASSERT_EQ(s.size(), 6u);
  for (std::size_t k = 0; k + 1 < s.size(); ++k) EXPECT_EQ(s[k][1], s[k + 1][0]);
  // The crossing is one point that the curve passes twice.
  EXPECT_EQ(s[0][1], s[4][1]);
  EXPECT_EQ(Pos(op, s[0][1]), V3(1, 0, 0));
  EXPECT_EQ(op.points.pnt.count, 6);
  EXPECT_EQ(op.outEtps.count, 6);
}

TEST(IntersectNurbs, SurfacesAreCopiedWithTheirSelectedEdgesNamed) {
  nurbs_test::TwoQuads f;
  DynamicArray<SurfEdgTopo> edges;
  edges.Add(SurfEdgTopo{0, 0, 0, -1}, 2);
  edges.Add(SurfEdgTopo{0, 0, 2, -1}, 2);
  Op op(f.n, edges, kTol);
  ASSERT_EQ(op.elements.count, 2);  // quad 1 shares points of the selected edges
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(op.elements.items[i]->Type(), ElemType_Quad);
    // The copy and its source are walked in step, starting from their first points.
    PntTopo a = f.n.elements.items[i]->FreshPT();
    PntTopo b = op.elements.items[i]->FreshPT();
    do {
      EXPECT_EQ(Pos(op, op.elements.items[i]->Pnt(b)), Pos(f.n, f.n.elements.items[i]->Pnt(a)));
      f.n.elements.items[i]->IterElemP(a);
    } while (op.elements.items[i]->IterElemP(b));
  }
  ASSERT_EQ(op.outEtps.count, 2);
  // Both quads are copied in input order, so the element numbers stay the same.
  EXPECT_EQ(op.outEtps.items[0], (SurfEdgTopo{0, 0, 0, -1}));
  EXPECT_EQ(op.outEtps.items[1], (SurfEdgTopo{0, 0, 2, -1}));
  // Two quads have 8 corners, of which the common edge shares 2, so 6 points show that the copies
  // are still joined.
  EXPECT_EQ(op.points.pnt.count, 6);
}

TEST(IntersectNurbs, ReplayedThroughCellsGivesTheSameResult) {
  CellTableStart();
  RegisterCellsOfCells();
  RegisterCellsOfGeometry();
  Cross f;
  Cell* made = CreateByKey(Op::kCellSKey);
  ASSERT_NE(made, nullptr);
  std::unique_ptr<Op> op(dynamic_cast<Op*>(made));
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(IsInheritedKey(Op::kCellSKey, ExplodeNurbs<double>::kCellSKey));
  op->Alloc();  // no input yet: nothing
  EXPECT_EQ(op->elements.count, 0);
  op->tol = kTol;
  // No edge list is sent, so every edge counts as selected and both lines are cut.
  op->Processing(f.n);
  op->Alloc();
  op->Alloc();  // a second run starts afresh
  EXPECT_EQ(op->elements.count, 2);
  // Still 5 points after two runs; an appended result would have more.
  EXPECT_EQ(op->points.pnt.count, 5);
  EXPECT_EQ(op->outEtps.count, 4);
  EXPECT_EQ(op->editElemI.count, 2);
}

}  // namespace
