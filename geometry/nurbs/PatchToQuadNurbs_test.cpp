#include "geometry/nurbs/PatchToQuadNurbs.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Quad.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using V3 = Vec3<double>;

// A NURBS patch over its own new points, nu x nv; with closedU the index
// grid repeats its first row at the end, so the patch is closed in U.
NurbsSurface<double>* AddPatch(N& n, int nu, int nv, bool closedU) {
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, closedU ? nu + 1 : nu, nv);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) idx(i, j) = n.points.AddNewPoint(V3(i, j, 0.1 * i * j), nu * nv);
  if (closedU)
    for (int j = 0; j < nv; ++j) idx(nu, j) = idx(0, j);
  auto* s = new NurbsSurface<double>(n.points);
  s->AllocGrid(idx);
  s->RefreshBox();
  AddElem(n, s);
  return s;
}

// A flat surface bounded by one closed polyline through the given points.
void AddFlat(N& n, std::initializer_list<V3> outline, std::initializer_list<V3> hole = {}) {
  auto loop = [&](std::initializer_list<V3> pts) {
    DynamicArray<int> idx;
    for (const V3& p : pts) idx.Add(n.points.AddNewPoint(p, 8), 8);
    return new NurbsCurve<double>(n.points, idx, true);
  };
  auto* f = new FlatSurface<double>(n.points, loop(outline), CwAcw_Acw);
  if (hole.size() > 0) f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity,
                                                       static_cast<BaseCurve<double>*>(loop(hole)), 2);
  f->RefreshBox();
  AddElem(n, f);
}

TEST(PatchToQuadNurbs, OpenPatchGivesOneQuadPerCellListingItsSource) {
  N n;
  AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(n.points.AddNewPoint(V3(9, 0, 0), 4),
                                                            n.points.AddNewPoint(V3(10, 0, 0), 4),
                                                            n.points.AddNewPoint(V3(10, 1, 0), 4),
                                                            n.points.AddNewPoint(V3(9, 1, 0), 4))));
  AddPatch(n, 4, 3, false);
  PatchToQuadNurbs<double> op(n);
  ASSERT_EQ(op.elements.count, 6);
  ASSERT_EQ(op.editElemI.count, 6);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(op.editElemI[k], 1);
    EXPECT_EQ(op.elements.items[k]->Type(), ElemType_Quad);
  }
  // The quads use the patch's 12 points, copied once into the operation,
  // and live on the operation's container, not the input's.
  EXPECT_EQ(op.points.pnt.count, 12);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(op.elements.items[k]->points, &op.points);
  // Cell (0, 0) runs over net places (0,0) (0,1) (1,1) (1,0).
  const auto& q = static_cast<const Quad<double>&>(*op.elements.items[0]);
  EXPECT_EQ(op.points.pnt[q.C(0).pnt].pos, V3(0, 0, 0));
  EXPECT_EQ(op.points.pnt[q.C(1).pnt].pos, V3(0, 1, 0));
  EXPECT_EQ(op.points.pnt[q.C(3).pnt].pos, V3(1, 0, 0));
}

TEST(PatchToQuadNurbs, ClosedPatchBecomesAClosedBand) {
  N n;
  NurbsSurface<double>* s = AddPatch(n, 4, 3, true);
  ASSERT_TRUE(s->closedU);
  ASSERT_EQ(s->TpCountU(), 4);
  PatchToQuadNurbs<double> op(n);
  // 4 columns of quads (the last closing back onto the first column's
  // points) times 2 rows.
  ASSERT_EQ(op.elements.count, 8);
  EXPECT_EQ(op.points.pnt.count, 12);
  const auto& first = static_cast<const Quad<double>&>(*op.elements.items[0]);
  const auto& last = static_cast<const Quad<double>&>(*op.elements.items[6]);
  // Corner 3 of the first column's quads is (1, j); corner 3 of the last is
  // (0, j) again: the same point as corner 0 of the first.
  EXPECT_EQ(last.C(3).pnt, first.C(0).pnt);
  EXPECT_EQ(last.C(2).pnt, first.C(1).pnt);
}

TEST(PatchToQuadNurbs, ObjectWithoutPatchesGivesNothing) {
  nurbs_test::TwoQuads f;
  PatchToQuadNurbs<double> op(f.n);
  EXPECT_EQ(op.elements.count, 0);
  EXPECT_EQ(op.editElemI.count, 0);
  PatchToQuadNurbs<double> empty;
  empty.Alloc();
  EXPECT_EQ(empty.elements.count, 0);
}

TEST(QuadToPatchNurbs, QuadsAndRectangularFlatsBecomeBilinearPatches) {
  nurbs_test::TwoQuads f;
  N& n = f.n;
  AddFlat(n, {V3(0, 5, 0), V3(2, 5, 0), V3(2, 6, 0), V3(0, 6, 0)});
  AddFlat(n, {V3(0, 8, 0), V3(2, 8, 0), V3(1, 9, 0)});
  AddFlat(n, {V3(0, 10, 0), V3(4, 10, 0), V3(4, 14, 0), V3(0, 14, 0)},
          {V3(1, 11, 0), V3(2, 11, 0), V3(2, 12, 0), V3(1, 12, 0)});
  AddPatch(n, 3, 3, false);
  QuadToPatchNurbs<double> op(n);
  ASSERT_EQ(op.elements.count, 3);
  EXPECT_EQ(op.editElemI[0], 0);
  EXPECT_EQ(op.editElemI[1], 1);
  EXPECT_EQ(op.editElemI[2], 2);
  for (int k = 0; k < 3; ++k) {
    const auto& b = static_cast<const BezierSurface<double>&>(*op.elements.items[k]);
    ASSERT_EQ(b.Type(), ElemType_BezierSurface);
    EXPECT_EQ(b.CountU(), 2);
    EXPECT_EQ(b.CountV(), 2);
    EXPECT_EQ(b.DegU(), 1);
    EXPECT_EQ(b.DegV(), 1);
  }
  // Quad 0 on points 0 1 4 3: net (0,0) = corner 0, (0,1) = corner 1,
  // (1,1) = corner 2, (1,0) = corner 3.
  const auto& b = static_cast<const BezierSurface<double>&>(*op.elements.items[0]);
  EXPECT_EQ(op.points.pnt[b.net(0, 0).pnt].pos, V3(0, 0, 0));
  EXPECT_EQ(op.points.pnt[b.net(0, 1).pnt].pos, V3(1, 0, 0));
  EXPECT_EQ(op.points.pnt[b.net(1, 1).pnt].pos, V3(1, 1, 0));
  EXPECT_EQ(op.points.pnt[b.net(1, 0).pnt].pos, V3(0, 1, 0));
  // The quads share two points: 6 + 4 of the rectangle.
  EXPECT_EQ(op.points.pnt.count, 10);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(op.elements.items[k]->points, &op.points);
  const auto& r = static_cast<const BezierSurface<double>&>(*op.elements.items[2]);
  EXPECT_EQ(op.points.pnt[r.net(1, 1).pnt].pos, V3(2, 6, 0));
}

}  // namespace
