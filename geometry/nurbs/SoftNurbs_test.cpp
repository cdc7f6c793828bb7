#include "geometry/nurbs/SoftNurbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cells/Tag.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/PRef.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "options/sets/JoinOpt.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using V3 = Vec3<double>;
using Op = SoftNurbs<double>;

// Two 3 x 3 NURBS surfaces meeting along x = 1 (y 0..2): surface 0 flat in
// z = 0 over x 0..1, surface 1 rising as z = slope (x - 1) over x 1..2.
// Both run U along x and V along y, so their normals agree. The middle
// point of the shared edge may be lifted by bulge; every weight is w.
struct Kink {
  N n;
  int a[3][3], b[3][3];
  explicit Kink(double slope, double bulge = 0, double w = 1) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) a[i][j] = n.points.AddNewPoint(V3(0.5 * i, j, i == 2 && j == 1 ? bulge : 0), 18);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        b[i][j] = i == 0 ? a[2][j] : n.points.AddNewPoint(V3(1 + 0.5 * i, j, slope * 0.5 * i), 18);
    Add(a, w);
    Add(b, w);
    n.AllocPntTopo();
  }
  void Add(int (&p)[3][3], double w) {
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) idx(i, j) = p[i][j];
    auto* g = new NurbsSurface<double>(n.points);
    g->AllocGrid(idx);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) g->GridPM(i, j).ChangeWeight(w);
    g->AllocIso(1);
    g->RefreshBox();
    AddElem(n, g);
  }
  DynamicArray<ShEdg<double>> Edge(bool flag0, bool flag1) const {
    DynamicArray<ShEdg<double>> e;
    ShEdg<double> s;
    s.adjust0 = flag0;
    s.adjust1 = flag1;
    s.edge0 = EdgTopo{0, 0, 1};  // u last of surface 0
    s.edge1 = EdgTopo{1, 0, 3};  // u first of surface 1
    e.Add(s, 1);
    return e;
  }
};

struct Options {
  SoftOpt cell;
  explicit Options(int resetW = 1) { *static_cast<Tag*>(cell.TagAt(0))->IntM() = resetW; }
};

const GridSurface<double>& In(const Kink& k, int e) {
  return static_cast<const GridSurface<double>&>(*k.n.elements.items[e]);
}
const GridSurface<double>& Out(const Op& op, int e) {
  return static_cast<const GridSurface<double>&>(*op.elements.items[op.newElemI[e]]);
}

// The shared normal of input point p.
V3 NormOf(const Op& op, int p) { return op.norms[op.normI[p]].norm; }

TEST(SoftNurbs, AnEdgeWithBothFlagsClearedClonesAndMovesNothing) {
  Kink k(0.5);
  Options o;
  Op op(k.n, k.Edge(false, false), o.cell);
  ASSERT_EQ(op.elements.count, 2);
  EXPECT_EQ(std::vector<int>(op.editElemI.begin(), op.editElemI.end()), (std::vector<int>{0, 1}));
  EXPECT_TRUE(op.IsRemoveEditElemI());
  EXPECT_EQ(op.OutNurbs(), &op);
  EXPECT_EQ(op.norms.count, 0);
  for (int e = 0; e < 2; ++e) {
    EXPECT_FALSE(op.softElems[e].soft);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(Out(op, e).GridPC(i, j).CalcCp(), In(k, e).GridPC(i, j).CalcCp());
  }
  // The clones share the edge's points in the operation's own points.
  for (int j = 0; j < 3; ++j) EXPECT_EQ(Out(op, 0).GridPC(2, j).pnt, Out(op, 1).GridPC(0, j).pnt);
  EXPECT_EQ(op.points.pnt.count, 15);
}

// One flagged side bends into the tangent plane of the other; both flagged
// bend towards the average normal. The row next to the edge ends in the
// shared tangent plane, the edge itself (straight, both end normals
// parallel) keeps its points, and the far rows stay.
TEST(SoftNurbs, FlaggedSidesBendIntoTheSharedTangentPlane) {
  struct Case {
    bool flag0, flag1;
  };
  for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << c.flag0 << c.flag1);
    Kink k(0.5);
    Options o;
    Op op(k.n, k.Edge(c.flag0, c.flag1), o.cell);
    ASSERT_EQ(op.elements.count, 2);
    EXPECT_EQ(op.softElems[op.newElemI[0]].soft, c.flag0);
    EXPECT_EQ(op.softElems[op.newElemI[1]].soft, c.flag1);
    for (int j = 0; j < 3; ++j) {
      const V3 n = NormOf(op, k.a[2][j]);
      ASSERT_GT(n.Len(), 0.5);
      // The normal: the fixed side's when there is one, else the average.
      // The surfaces' normals point to -z (U along x, V along y).
      const V3 na(0, 0, -1), nb = V3(0.5, 0, -1).Unit();
      const V3 want = c.flag0 && c.flag1 ? (na + nb) * 0.5 : c.flag1 ? na : nb;
      EXPECT_NEAR((n - want).Len(), 0, 1e-9);
      EXPECT_EQ(Out(op, 0).GridPC(2, j).CalcCp(), In(k, 0).GridPC(2, j).CalcCp());
      const V3 edge = In(k, 0).GridPC(2, j).CalcCp();
      for (int s = 0; s < 2; ++s) {
        const bool flagged = s == 0 ? c.flag0 : c.flag1;
        const int row = 1;
        const int far = s == 0 ? 0 : 2;
        const V3 p = Out(op, s).GridPC(row, j).CalcCp();
        if (flagged)
          EXPECT_NEAR((p - edge).Dot(n), 0, 1e-9) << "side " << s << " row " << j;
        else
          EXPECT_EQ(p, In(k, s).GridPC(row, j).CalcCp());
        EXPECT_EQ(Out(op, s).GridPC(far, j).CalcCp(), In(k, s).GridPC(far, j).CalcCp());
      }
    }
  }
}

// A shared edge of three points whose middle point is lifted: it lies on
// the line where the end tangent planes meet (the edge's end tangents lie
// in both planes), on both clones alike, one point.
TEST(SoftNurbs, TheMiddleOfAThreePointEdgeGoesWhereTheEndPlanesMeet) {
  Kink k(0.5, 0.3);
  Options o;
  Op op(k.n, k.Edge(true, true), o.cell);
  const V3 p0 = In(k, 0).GridPC(2, 0).CalcCp(), p2 = In(k, 0).GridPC(2, 2).CalcCp();
  const V3 n0 = NormOf(op, k.a[2][0]), n2 = NormOf(op, k.a[2][2]);
  ASSERT_GT(CrossRight(n0.Unit(), n2.Unit()).Len(), 1e-3) << "the end planes must not be parallel";
  const V3 m = Out(op, 0).GridPC(2, 1).CalcCp();
  EXPECT_NEAR((m - p0).Dot(n0), 0, 1e-9);
  EXPECT_NEAR((m - p2).Dot(n2), 0, 1e-9);
  // The nearest such point to where it was: the move is perpendicular to
  // the line.
  const V3 dir = CrossRight(n0, n2);
  EXPECT_NEAR((m - In(k, 0).GridPC(2, 1).CalcCp()).Dot(dir), 0, 1e-9);
  EXPECT_EQ(Out(op, 1).GridPC(0, 1).CalcCp(), m);
  EXPECT_EQ(Out(op, 1).GridPC(0, 1).pnt, Out(op, 0).GridPC(2, 1).pnt);
}

// "ResetWght" 1: the row moved by the second phase and its guides on the
// edge end with weight 1, the rest keep theirs; 0: no weight changes.
TEST(SoftNurbs, ResetWeightsTouchesOnlyMovedPointsAndTheirGuides) {
  for (int reset : {0, 1}) {
    SCOPED_TRACE(reset);
    Kink k(0.5, 0, 2);
    Options o(reset);
    Op op(k.n, k.Edge(false, true), o.cell);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(Out(op, 0).GridPC(i, j).Weight(), 2) << i << j;
        const double want = reset && i <= 1 ? 1 : 2;
        EXPECT_EQ(Out(op, 1).GridPC(i, j).Weight(), want) << i << j;
      }
  }
}

// An edge whose second side names no element bends its first side onto
// its own tangent plane: nothing moves. A second edge with an unknown
// flagged side and a valid unflagged one leaves records without a normal
// on surface 0's first edge; they guide nothing (a ray without direction
// would pull the row next to that edge onto it).
TEST(SoftNurbs, BadEdgesAndPointsWithoutNormalBendNothing) {
  Kink k(0.5);
  Options o;
  DynamicArray<ShEdg<double>> edges = k.Edge(true, true);
  edges[0].edge1 = EdgTopo{9, 0, 3};
  ShEdg<double> junk;
  junk.adjust0 = true;
  junk.edge0 = EdgTopo{0, 3, 0};  // no such loop
  junk.edge1 = EdgTopo{0, 0, 0};  // v = 0 of surface 0, not flagged
  edges.Add(junk, 2);
  Op op(k.n, edges, o.cell);
  ASSERT_EQ(op.elements.count, 2);
  EXPECT_EQ(NormOf(op, k.a[1][0]), V3());
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR((Out(op, 0).GridPC(i, j).CalcCp() - In(k, 0).GridPC(i, j).CalcCp()).Len(), 0, 1e-12) << i << j;
}

// A grid corner seen from an edge of the other direction moves onto the
// neighbouring edge parallel to the preferred one; anything else stays.
TEST(SoftNurbs, GridCornersAreTakenOnTheEdgeParallelToThePreferredOne) {
  Kink k(0.5);
  const GridSurface<double>& g = In(k, 0);  // 3 x 3 points
  struct Case {
    int edge, pos, preferred, wantEdge, wantPos;
  };
  const Case cases[] = {
      {0, 0, 1, 3, 2},  // start of edge 0 is the end of edge 3
      {0, 2, 1, 1, 0},  // end of edge 0 is the start of edge 1
      {0, 1, 1, 0, 1},  // not a corner
      {0, 0, 2, 0, 0},  // same direction
      {1, 2, 0, 2, 0},
      {3, 0, 2, 2, 2},
  };
  for (const Case& c : cases) {
    int e = c.edge, p = c.pos;
    Op::AlignGridPntToPrefferedEdg(e, p, g, c.preferred);
    EXPECT_EQ(e, c.wantEdge) << c.edge << c.pos << c.preferred;
    EXPECT_EQ(p, c.wantPos) << c.edge << c.pos << c.preferred;
  }
}

TEST(SoftNurbs, DrawShowsNormalsClonesAndTangents) {
  Kink k(0.5);
  Options o;
  Op op(k.n, k.Edge(false, true), o.cell);
  geom_test::RecordingViewport<double> vp;
  vp.pixSize = 0.01;
  op.Draw(vp);
  // Three normal arrows of three lines each, 1 long.
  int arrows = 0;
  for (const auto& l : vp.lines)
    if (l.col == 1 && std::fabs((l.b - l.a).Len() - 1) < 1e-9) ++arrows;
  EXPECT_EQ(arrows, 3);
  int mids = 0;
  for (const auto& p : vp.pnts) mids += p.brush == 3 && p.col == 1;
  EXPECT_EQ(mids, 1);  // the one bent clone's middle
}

}  // namespace
