/*
 * Exercises edge selection from the picked edges through to the curves and output edges made from
 * them. Most cases build a small input of two quads or a polyline, run the operation directly or
 * by messages, and compare touched elements, edit lists and states with counts worked out by hand.
 */
#include "geometry/nurbs/EtpNurbs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using nurbs_test::Polyline;
using nurbs_test::SegPoints;
using nurbs_test::TwoQuads;
using Op = EtpNurbs<double>;

DynamicArray<SurfEdgTopo> Edges(std::initializer_list<SurfEdgTopo> list) {
  DynamicArray<SurfEdgTopo> out;
  for (const SurfEdgTopo& e : list) out.Add(e, 4);
  return out;
}

// The last field is -1, as in the other edges written out in these tests.
SurfEdgTopo S(const EdgTopo& e) { return SurfEdgTopo{e.elem, e.ih, e.edg, -1}; }

int Touched(const Op& op) {
  int n = 0;
  for (int i = 0; i < op.etpI.count; ++i) n += op.etpI.items[i] != nullptr;
  return n;
}

TEST(EtpNurbs, AnEmptySelectionTouchesNothing) {
  TwoQuads f;
  Op op(f.n, DynamicArray<SurfEdgTopo>());
  EXPECT_EQ(op.editElemI.count, 0);
  EXPECT_EQ(Touched(op), 0);
  EXPECT_EQ(op.outEtps.count, 0);
  // Without an input nothing happens either.
  Op empty;
  // Both calls return before reading the selection, so etpI doesn't even get its slots.
  empty.etps = Edges({SurfEdgTopo{0, 0, 0, -1}});
  empty.Alloc();
  empty.AllocEtpTopo();
  EXPECT_EQ(empty.editElemI.count, 0);
  EXPECT_EQ(empty.etpI.count, 0);
}

TEST(EtpNurbs, ASharedSurfaceEdgeTouchesBothSurfacesAndCurvesThroughIt) {
  TwoQuads f;
  DynamicArray<int> idx;
  for (int p : {4, 1}) idx.Add(p, 2);
  AddElem(f.n, new NurbsCurve<double>(f.n.points, idx, false));  // 2: over the shared edge
  DynamicArray<int> far;
  for (int p : {0, 3}) far.Add(p, 2);
  AddElem(f.n, new NurbsCurve<double>(f.n.points, far, false));  // 3: elsewhere
  // The topology has to be rebuilt once the curves are added, because the spread finds neighbours
  // through the point entries alone.
  f.n.AllocPntTopo();
  const EdgTopo sel = f.Shared(0);
  Op op(f.n, Edges({S(sel)}));
  EXPECT_EQ(std::vector<int>(op.editElemI.begin(), op.editElemI.end()), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(op.etpI.count, 4);
  EXPECT_EQ(op.etpI.items[3], nullptr);
  ASSERT_NE(op.etpI.items[0], nullptr);
  ASSERT_EQ(op.etpI.items[0]->count, 4);
  EXPECT_EQ(op.etpI.items[0]->items[sel.edg].etpI, 0);
  EXPECT_EQ(op.etpI.items[0]->items[sel.edg].state, 1);
  for (int e = 0; e < 4; ++e) {
    if (e != sel.edg) {
      EXPECT_EQ(op.etpI.items[0]->items[e].state, 0);
    }
  }
  // Quad 1 has the same edge, but only the edge named through quad 0 is selected; being touched
  // doesn't mark the neighbour's copy.
  for (int e = 0; e < 4; ++e) EXPECT_EQ(op.etpI.items[1]->items[e].state, 0);
  // Only the selected edge's own two corners are flagged.
  ASSERT_EQ(op.cornFlags.count, f.n.points.topo.count);
  int flagged = 0;
  for (int k = 0; k < op.cornFlags.count; ++k) {
    if (!op.cornFlags[k]) continue;
    ++flagged;
    const PntTopo& t = f.n.points.topo[k];
    EXPECT_EQ(t.elem, 0);
    EXPECT_EQ(t.edg, sel.edg);
  }
  EXPECT_EQ(flagged, 2);
}

TEST(EtpNurbs, EditKindsMaskKeepsSurfacesOffTheEditList) {
  TwoQuads f;
  Op op;
  op.SetIn(&f.n);
  op.etps = Edges({S(f.Shared(0))});
  // The mask must be set before the states are built, so this test uses the default constructor;
  // the others would build them with -1.
  op.editMask = 0x02;
  op.AllocEtpTopo();
  EXPECT_EQ(op.editElemI.count, 0);
  EXPECT_EQ(Touched(op), 2);
}

TEST(EtpNurbs, EdgesTheInputLacksArePassedOver) {
  TwoQuads f;
  // The first four name a missing element, loop, edge and a negative element. The valid one keeps
  // its place in the list, so its state holds 4 and not 0. Quad 1 is listed first as its owner,
  // then quad 0 through a shared corner.
  Op op(f.n, Edges({SurfEdgTopo{7, 0, 0, -1}, SurfEdgTopo{0, 1, 0, -1}, SurfEdgTopo{0, 0, 4, -1},
                    SurfEdgTopo{-1, 0, 0, -1}, SurfEdgTopo{1, 0, 0, -1}}));
  EXPECT_EQ(std::vector<int>(op.editElemI.begin(), op.editElemI.end()), (std::vector<int>{1, 0}));
  EXPECT_EQ(op.etpI.items[1]->items[0].etpI, 4);
}

TEST(EtpNurbs, OutputEdgesOfAnElementWithTwoSelectedEdges) {
  TwoQuads f;
  // Edge 2 is picked before edge 0, yet the output lists 0 first, since states are read in flat
  // order.
  Op op(f.n, Edges({SurfEdgTopo{0, 0, 2, -1}, SurfEdgTopo{0, 0, 0, -1}}));
  op.AddElemOutEtp(5, 0, 2);
  ASSERT_EQ(op.outEtps.count, 2);
  EXPECT_EQ(op.outEtps[0], (SurfEdgTopo{5, 0, 0, -1}));
  EXPECT_EQ(op.outEtps[1], (SurfEdgTopo{5, 0, 2, -1}));
  op.AddElemOutEtp(6, 9, 2);  // not touched: nothing
  EXPECT_EQ(op.outEtps.count, 2);
}

TEST(EtpNurbs, UnselectedCurveRunsBecomeCurves) {
  Polyline f(5, false);
  Op op(f.n, Edges({SurfEdgTopo{0, 0, 2, -1}}));
  Container<Element<double>> out;
  // These points stay empty: the new curves refer to this object, but their segments still carry
  // the input's point numbers.
  Points<double> pts;
  op.CalcUnSelEtpCurSegOutNurbs(out, pts);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(SegPoints(*out.items[0]), (std::vector<std::vector<int>>{{0, 1}, {1, 2}}));
  EXPECT_EQ(SegPoints(*out.items[1]), (std::vector<std::vector<int>>{{3, 4}, {4, 5}}));
  EXPECT_EQ(out.items[0]->elemI, -1);
  EXPECT_EQ(out.items[0]->points, &pts);
}

TEST(EtpNurbs, UnselectedSurfaceEdgesBecomeCurvesWithTheirPoints) {
  TwoQuads f;
  Op op(f.n, Edges({S(f.Shared(0))}));
  op.AddRemUnSelEtpCurs();
  // Two quads have 4 + 4 edges and one is selected, which leaves 7. The shared edge still yields a
  // curve from quad 1, where its state is 0.
  ASSERT_EQ(op.elements.count, 7);
  EXPECT_EQ(op.points.pnt.count, 6);
  for (int i = 0; i < op.elements.count; ++i) {
    const std::vector<std::vector<int>> segs = SegPoints(*op.elements.items[i]);
    ASSERT_EQ(segs.size(), 1u);
    for (int p : segs[0]) EXPECT_TRUE(p >= 0 && p < op.points.pnt.count);
  }
}

TEST(EtpNurbs, SelectionMessages) {
  TwoQuads f;
  EtpParamSel<double> sel;
  sel.edges = Edges({SurfEdgTopo{0, 0, 0, -1}, SurfEdgTopo{0, 0, 1, -1}, SurfEdgTopo{1, 0, 0, -1}});
  for (double p : {0.1, 0.2, 0.3}) sel.params.Add(p, 3);
  // This is the only item kept: its edge exists and its two values fit in the three parameters.
  // The other three leave their edges with the empty run.
  sel.items.Add(IntrEtpI{0, -1, Interval(0, 2)}, 4);
  sel.items.Add(IntrEtpI{7, -1, Interval(2, 1)}, 4);   // no such edge
  sel.items.Add(IntrEtpI{1, -1, Interval(2, 5)}, 4);   // run past the parameters
  sel.items.Add(IntrEtpI{2, -1, Interval(-4, 1)}, 4);  // run before them
  Op op;
  op.Processing(sel);
  ASSERT_EQ(op.etps.count, 3);
  ASSERT_EQ(op.etpIntr.count, 3);
  EXPECT_EQ(op.etpIntr[0], Interval(0, 2));
  EXPECT_EQ(op.etpIntr[1], Interval());
  EXPECT_EQ(op.etpIntr[2], Interval());
  EXPECT_EQ(op.params.count, 3);
  std::unique_ptr<EtpParamSel<double>> back(op.ExportEtpParamSel());
  // The export has one item for each of the three edges, including those whose run is empty.
  ASSERT_EQ(back->items.count, 3);
  EXPECT_EQ(back->items[0].intr, Interval(0, 2));

  // An edge list replaces the edges and leaves runs and parameters.
  EtpsCell edges;
  edges.edges = Edges({SurfEdgTopo{1, 0, 3, -1}});
  op.Processing(edges);
  ASSERT_EQ(op.etps.count, 1);
  EXPECT_EQ(op.etpIntr.count, 3);
  EXPECT_EQ(op.params.count, 3);
  // The input by message; Alloc keeps the selection it received.
  op.Processing(f.n);
  EXPECT_EQ(op.In(), &f.n);
  EXPECT_EQ(op.editElemI.count, 0);
  // Had Alloc selected everything, etps would hold 8 edges. It keeps the one received, on quad 1,
  // and the spread then adds quad 0.
  op.Alloc();
  EXPECT_EQ(op.etps.count, 1);
  EXPECT_EQ(std::vector<int>(op.editElemI.begin(), op.editElemI.end()), (std::vector<int>{1, 0}));
}

TEST(EtpNurbs, FilterSelectsEveryEdgeOfItsKinds) {
  TwoQuads f;
  DynamicArray<int> idx;
  for (int p : {0, 1}) idx.Add(p, 2);
  AddElem(f.n, new NurbsCurve<double>(f.n.points, idx, false));
  f.n.AllocPntTopo();
  Op curves(f.n, f_Elem(0x02));
  // The curve shares points 0 and 1 with a quad, but its kind lies outside the surface mask, so
  // its corners aren't walked.
  EXPECT_EQ(curves.etps.count, 1);
  // A curve edge spreads to no surface.
  EXPECT_EQ(std::vector<int>(curves.editElemI.begin(), curves.editElemI.end()), (std::vector<int>{2}));
  Op all(f.n, f_Elem(0));
  // Four edges for each quad and one for the curve make 9.
  EXPECT_EQ(all.etps.count, 9);
  EXPECT_EQ(all.editElemI.count, 3);
}

}  // namespace
