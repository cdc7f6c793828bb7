/*
 * Checks how NSurf behaves as an element wrapped around one NurbsSurface: what it forwards, what
 * it answers when it holds no surface, and how it edits point indices, edges and orientation. Each
 * test starts from an empty Points container, and a helper adds points to it and builds a surface
 * whose net refers to them by index. The raw surface is then handed to an NSurf, which reaches it
 * through surf. Boxes and edges are separate, later steps: tests that compare boxes call
 * RefreshBoxRecur first, and tests that read edge curves need the edges built.
 */
#include "geometry/surfaces/NSurf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using V3 = Vec3<double>;

// An R x C surface over new points; closeRows repeats the first row last.
NurbsSurface<double>* MakeSurface(Points<double>& pts, int R, int C, bool closeRows, V3 shift = V3(0, 0, 0)) {
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, R, C);
  for (int i = 0; i < R; ++i) {
    for (int j = 0; j < C; ++j) {
      // AllocGrid recognises a closed direction by equal point indices in its first and last
      // lines, so the last row must reuse row 0's indices; new points at the same positions would
      // leave the surface open.
      if (closeRows && i == R - 1) {
        idx.rows[i][j] = idx.rows[0][j];
        continue;
      }
      // Dividing by R - 1 spreads the distinct rows over the full turn: with R = 6, rows 0 to 4
      // lie 72 degrees apart and row 5 would fall on row 0 again.
      const double a = 2 * M_PI * i / (R - 1);
      // The closed shape is a tube of radius 2 along z. The open one is twisted: a 2 x 2 net is
      // flat except for corner (1, 1), at z = 0.2.
      const V3 p = closeRows ? V3(2 * std::cos(a), 2 * std::sin(a), j) : V3(i, j, 0.2 * i * j);
      idx.rows[i][j] = pts.AddNewPoint(p + shift, R * C);
    }
  }
  auto* s = new NurbsSurface<double>(pts);
  s->AllocGrid(idx);
  return s;
}

TEST(NSurf, PointIndicesShiftTogetherRepeatsIncluded) {
  Points<double> pts;
  NSurf<double> ns(pts, MakeSurface(pts, 6, 3, true));
  const ObjectGrid<PntPw<double>>& g = ns.surf->net;
  ASSERT_TRUE(ns.surf->closedU);
  // A snapshot by value, while g refers to the live net, so later comparisons set the shifted
  // indices against the original ones. It is taken before the -1 is written, which is why cell (1,
  // 1) is treated apart below.
  ObjectGrid<PntPw<double>> before = g;
  ns.surf->net.rows[1][1].pnt = -1;  // a reference without a point keeps none
  ns.PntAddLegacy(0);
  for (int i = 0; i < g.nU; ++i) {
    for (int j = 0; j < g.nV; ++j) {
      if (i == 1 && j == 1) continue;
      EXPECT_EQ(g.rows[i][j].pnt, before.rows[i][j].pnt);
    }
  }
  ns.PntAddLegacy(7);
  // A closed direction of degree p stores its first p rows again at the end, so tu is the number
  // of distinct rows, and row i + tu repeats row i.
  const int p = ns.surf->DegU(), tu = g.nU - p;
  for (int i = 0; i < g.nU; ++i) {
    for (int j = 0; j < g.nV; ++j) {
      if (i == 1 && j == 1) {
        EXPECT_EQ(g.rows[i][j].pnt, -1);
        continue;
      }
      EXPECT_EQ(g.rows[i][j].pnt, before.rows[i][j].pnt + 7);
    }
  }
  // Each repeat must still name its source's point, which fails if a shift skips the repeats or
  // counts them twice. Column 0 is used because the -1 sits in column 1.
  for (int i = 0; i < p; ++i) EXPECT_EQ(g.rows[i + tu][0].pnt, g.rows[i][0].pnt);
}

TEST(NSurf, ForwardsToItsSurfaceAndAnswersNeutrallyWithoutOne) {
  Points<double> pts;
  NSurf<double> ns(pts, MakeSurface(pts, 2, 2, false));
  NSurf<double> none(pts);
  EXPECT_TRUE(ns.IsValid());
  EXPECT_FALSE(none.IsValid());
  EXPECT_TRUE(ns.IsNSurf());
  EXPECT_FALSE(ns.IsFSurf());
  EXPECT_TRUE(ns.IsLinear());
  EXPECT_FALSE(none.IsLinear());
  EXPECT_EQ(ns.CalcOrient(0), 1);
  EXPECT_EQ(ns.IhCount(), 1);
  EXPECT_EQ(ns.EdgCount(0), 4);
  EXPECT_EQ(none.EdgCount(0), 0);
  EXPECT_EQ(none.IhCount(), 1);

  ns.RefreshBoxRecur();
  EXPECT_TRUE(ns.Box().isSet);
  EXPECT_FALSE(none.Box().isSet);
  Vec3<double> c, n;
  EXPECT_TRUE(ns.CalcCenter(c));
  EXPECT_FALSE(none.CalcCenter(c));
  EXPECT_FALSE(none.CalcNorm(n));
  CSys<double> cs;
  EXPECT_TRUE(ns.CalcCSys(cs));
  EXPECT_FALSE(none.CalcCSys(cs));
  // Without a surface the index operator still yields a container that can be read, an empty one.
  EXPECT_EQ(none[0].count, 0);
  EXPECT_EQ(none.BubbleDEFER(PAXIS_PZ), nullptr);
  EXPECT_EQ(none.BubbleDEFER(0, 1, PAXIS_PZ), nullptr);
  // Starts true so that the false below proves the call wrote its output.
  bool singular = true;
  EXPECT_FALSE(ns.FixSingular(singular));
  EXPECT_FALSE(singular);
  EXPECT_FALSE(none.FixSingular(singular));
  EXPECT_FALSE(none.MergeSurfPoints(1e-6));
  EXPECT_FALSE(none.MergeSurfPointsBB(ns, 1e-6));
  // These calls return nothing to compare; getting past them without a surface is the check.
  none.PntAddLegacy(3);
  none.Move(V3(1, 0, 0));
  none.FlipSurf();
  EXPECT_FALSE(none.IsNaN());

  std::unique_ptr<NSurf<double>> copy(ns.Clone(pts));
  ASSERT_TRUE(copy->IsValid());
  // A different object with an equal net: the clone has a surface of its own, so editing one
  // leaves the other alone.
  EXPECT_NE(copy->surf.Obj(), ns.surf.Obj());
  EXPECT_TRUE(IsEqualGrid(copy->surf->net, ns.surf->net));
  std::unique_ptr<NSurf<double>> empty(none.Clone(pts));
  EXPECT_FALSE(empty->IsValid());
}

TEST(NSurf, EdgeBubblesBuildTheEdgesFirst) {
  Points<double> pts;
  NSurf<double> ns(pts, MakeSurface(pts, 3, 4, false));
  ns.RefreshBoxRecur();
  ASSERT_EQ(ns.surf->edgSegs.count, 0);
  EXPECT_FALSE(ns.IsEdgAlloc(0));
  // The second argument picks the edge. Asking for its bubble is what builds the four edge curves,
  // which the box refresh above did not do.
  const BBubble<double>* b = ns.BubbleDEFER(0, 2, PAXIS_PZ);
  ASSERT_TRUE(b);
  EXPECT_EQ(ns.surf->edgSegs.count, 4);
  EXPECT_TRUE(ns.IsEdgAlloc(0));
  EXPECT_EQ(b->axis, PAXIS_PZ);
  EXPECT_EQ(b, &ns.surf->edgSegs.items[2]->bubble);
  // Edges run from 0 to 3, so 4 gives null even though the edges now exist.
  EXPECT_EQ(ns.BubbleDEFER(0, 4, PAXIS_PZ), nullptr);
  EXPECT_EQ(ns[0].count, 4);
  // Index 3 returns the same container as index 0: the surface has one set of edges, whatever loop
  // is asked for.
  EXPECT_EQ(&ns[3], &ns.surf->edgSegs);
}

TEST(NSurf, ElementPointsBecomeTheirLinkedPoints) {
  Points<double> pts;
  NSurf<double> ns(pts, MakeSurface(pts, 2, 2, false));
  // Points were added row by row, so point k belongs to cell (k / 2, k % 2); cell (1, 0) holds
  // point 2 and must end up as 12.
  for (int k = 0; k < pts.pnt.count; ++k) pts.pnt.items[k].link = 10 + k;
  ns.surf->net.rows[1][1].pnt = 99;  // names no point: left alone
  ns.RemapElmPntToPnt(pts);
  EXPECT_EQ(ns.surf->net.rows[0][0].pnt, 10);
  EXPECT_EQ(ns.surf->net.rows[0][1].pnt, 11);
  EXPECT_EQ(ns.surf->net.rows[1][0].pnt, 12);
  EXPECT_EQ(ns.surf->net.rows[1][1].pnt, 99);
}

TEST(NSurf, CollapsedNetIsSingular) {
  Points<double> pts;
  auto* s = MakeSurface(pts, 2, 2, false);
  for (int i = 0; i < 2; ++i) {
    // Only the indices collapse here; the homogeneous coordinates in the net still hold four
    // different positions.
    for (int j = 0; j < 2; ++j) s->net.rows[i][j].pnt = s->net.rows[0][0].pnt;
  }
  NSurf<double> ns(pts, s);
  bool out = false;
  EXPECT_TRUE(ns.FixSingular(out));
  EXPECT_TRUE(out);
}

TEST(NSurf, MergingTakesTheOtherSurfacesPointsOnlyWhenTheBoxesMeet) {
  Points<double> pts;
  // b's first column meets a's last column at (0, 1, 0); at (1, 1) a rises
  // to z = 0.2 while b stays flat.
  NSurf<double> a(pts, MakeSurface(pts, 2, 2, false));
  NSurf<double> b(pts, MakeSurface(pts, 2, 2, false, V3(0, 1, 0)));
  NSurf<double> far(pts, MakeSurface(pts, 2, 2, false, V3(50, 0, 0)));
  // The merge compares boxes before points, so all three must be set first.
  for (NSurf<double>* s : {&a, &b, &far}) s->RefreshBoxRecur();
  // far spans x from 50 to 51 and a spans 0 to 1, so the boxes are apart and no point is compared.
  EXPECT_FALSE(far.MergeSurfPointsBB(a, 1e-6));
  EXPECT_TRUE(b.MergeSurfPointsBB(a, 1e-6));
  // The surface the method is called on changes: b takes over a's index.
  EXPECT_EQ(b.surf->net.rows[0][0].pnt, a.surf->net.rows[0][1].pnt);
  EXPECT_NE(b.surf->net.rows[1][0].pnt, a.surf->net.rows[1][1].pnt);
  EXPECT_FALSE(b.MergeSurfPointsBB(a, 1e-6));  // nothing left to share
  EXPECT_FALSE(a.MergeSurfPoints(1e-6));

  DynamicArray<int> idx;
  // Lands exactly on b's corner (1, 1), which is (1, 1, 0.2) shifted by (0, 1, 0), but under a new
  // index. The overload taking a box and a list of indices should make b adopt that index.
  idx.Add(pts.AddNewPoint(V3(1, 2, 0.2 * 1 * 1), 1), 1);
  BBox<double> box;
  box.min = V3(0.5, 1.5, -1);
  box.max = V3(1.5, 2.5, 1);
  box.isSet = true;
  EXPECT_TRUE(b.MergeSurfPointsBB(box, idx, 1e-6));
  EXPECT_EQ(b.surf->net.rows[1][1].pnt, idx.items[0]);
}

}  // namespace

namespace {

// A flat 3 x 3 net in z = 0 over [0, 2] x [0, 2], its edges built.
NSurf<double>* FlatNet(Points<double>& pts) {
  auto* n = new NSurf<double>(pts, MakeSurface(pts, 3, 3, false));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      PntPw<double>& r = n->surf->net.rows[i][j];
      // Overwrites the twisted heights, such as 0.8 at (2, 2), in the container only; the net
      // still holds the old coordinates.
      pts.pnt[r.pnt].pos = V3(i, j, 0);
    }
  // Evaluation reads the net's homogeneous coordinates, not the container, so they are recomputed
  // before the edges are built.
  n->surf->RefreshP();
  n->surf->AllocEdg();
  return n;
}

TEST(NSurfEdges, PointTangentNormalAndPerpendicularOutOfEveryEdge) {
  Points<double> pts;
  std::unique_ptr<NSurf<double>> n(FlatNet(pts));
  V3 norm;
  ASSERT_TRUE(n->CalcNorm(norm));
  for (int e = 0; e < 4; ++e) {
    SCOPED_TRACE(e);
    const BaseSegment<double>& s = *(*n)[0].items[e];
    const IhEdgT<double> at{7, e, (s.StartT() + s.EndT()) / 2};  // the loop is not read
    V3 p, en;
    BRay<double> tan, out;
    ASSERT_TRUE(n->CalcEdgPnt(p, at));
    ASSERT_TRUE(n->CalcEdgTan(tan, at));
    ASSERT_TRUE(n->CalcEdgNorm(en, at));
    ASSERT_TRUE(n->CalcEdgPerpOut(out, CwAcw_Cw, at));
    EXPECT_NEAR((tan.origin - p).Len(), 0, 1e-12);
    EXPECT_NEAR((en - norm).Len(), 0, 1e-9);
    EXPECT_NEAR(out.dir.Len(), 1, 1e-12);
    EXPECT_NEAR(std::abs(out.dir.Dot(tan.dir)), 0, 1e-12);
    // The midpoint of each edge lies 1 from the centre (1, 1, 0), so a unit vector straight out
    // gives 1 and one pointing inward gives -1.
    EXPECT_GT(out.dir.Dot(p - V3(1, 1, 0)), 0.9);  // out of the surface
    BRay<double> same;
    // The winding argument must not change the result: outward is the same for both.
    ASSERT_TRUE(n->CalcEdgPerpOut(same, CwAcw_Acw, at));
    EXPECT_EQ(same.dir, out.dir);
  }
  V3 p;
  BRay<double> r;
  EXPECT_FALSE(n->CalcEdgPnt(p, IhEdgT<double>{0, 4, 0.5}));
  EXPECT_FALSE(n->CalcEdgNorm(p, IhEdgT<double>{0, -1, 0.5}));
  NSurf<double> none(pts);
  EXPECT_FALSE(none.CalcEdgTan(r, IhEdgT<double>{0, 0, 0.5}));
  EXPECT_FALSE(none.CalcEdgPerpOut(r, CwAcw_Acw, IhEdgT<double>{0, 0, 0.5}));
}

TEST(NSurfAlign, FlipsAgainstTheDirectionAndKeepsItsEdges) {
  Points<double> pts;
  std::unique_ptr<NSurf<double>> n(FlatNet(pts));
  V3 before, after;
  ASSERT_TRUE(n->CalcNorm(before));
  n->AlignSurf(before);
  ASSERT_TRUE(n->CalcNorm(after));
  // Exact equality is fair because nothing should have been recomputed.
  EXPECT_EQ(after, before);
  n->AlignSurf(V3(1, 0, 0));  // at 90 degrees: left alone
  ASSERT_TRUE(n->CalcNorm(after));
  EXPECT_EQ(after, before);
  n->AlignSurf(-before);
  ASSERT_TRUE(n->CalcNorm(after));
  EXPECT_NEAR((after + before).Len(), 0, 1e-12);
  // The edge curves follow the flipped net.
  ASSERT_EQ((*n)[0].count, 4);
  // Flipping transposes the net, so rows[2][0] goes from point 6 to point 2. An edge curve kept
  // from before the flip would still end at point 6.
  EXPECT_EQ((*n)[0].items[0]->Pnt(0), n->surf->net.rows[0][0].pnt);
  EXPECT_EQ((*n)[0].items[0]->Pnt(2), n->surf->net.rows[2][0].pnt);
  NSurf<double> none(pts);
  none.AlignSurf(V3(0, 0, 1));
  EXPECT_FALSE(none.IsValid());
}

TEST(NSurfGrid, EveryCellBecomesAnNSurfRowByRow) {
  Points<double> pts;
  ObjectGrid<SObject<NurbsSurface<double>>> grid;
  AllocObjGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, 2, 2);
  NurbsSurface<double>* made[3] = {MakeSurface(pts, 2, 2, false), MakeSurface(pts, 2, 3, false),
                                   MakeSurface(pts, 3, 2, false)};
  grid.rows[0][0] = made[0];
  grid.rows[0][1] = made[1];
  grid.rows[1][1] = made[2];  // (1, 0) stays empty
  Container<Surf<double>> out;
  // One element is already in the container, so the test shows that the grid is appended after it:
  // 1 + 4 gives the 5 expected below, and cell k lands at 1 + k.
  out.items = MoveItemToCont(out.items, out.count, out.capacity,
                             static_cast<Surf<double>*>(new NSurf<double>(pts)), 1);
  NSurf<double>::MoveNSurfGrid(out, pts, grid);
  ASSERT_EQ(out.count, 5);
  const NurbsSurface<double>* want[4] = {made[0], made[1], nullptr, made[2]};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    auto* n = static_cast<NSurf<double>*>(out.items[1 + k]);
    // The same pointers come back, so surfaces are moved, not copied. The empty cell still gets an
    // NSurf, one without a surface, which keeps positions in step with the grid.
    EXPECT_EQ(n->surf.Obj(), want[k]);
    EXPECT_EQ(n->IsValid(), want[k] != nullptr);
    EXPECT_EQ(n->elemI, -1);
    EXPECT_EQ(n->points, &pts);
    // The source cell gives up its surface, leaving one owner; k = 3 maps to cell (1, 1).
    EXPECT_EQ(grid.rows[k / 2][k % 2].Obj(), nullptr);
  }
}

}  // namespace
