#include "geometry/surfaces/NSurf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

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
      if (closeRows && i == R - 1) {
        idx.rows[i][j] = idx.rows[0][j];
        continue;
      }
      const double a = 2 * M_PI * i / (R - 1);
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
  EXPECT_EQ(none[0].count, 0);
  EXPECT_EQ(none.BubbleDEFER(PAXIS_PZ), nullptr);
  EXPECT_EQ(none.BubbleDEFER(0, 1, PAXIS_PZ), nullptr);
  bool singular = true;
  EXPECT_FALSE(ns.FixSingular(singular));
  EXPECT_FALSE(singular);
  EXPECT_FALSE(none.FixSingular(singular));
  EXPECT_FALSE(none.MergeSurfPoints(1e-6));
  EXPECT_FALSE(none.MergeSurfPointsBB(ns, 1e-6));
  none.PntAddLegacy(3);
  none.Move(V3(1, 0, 0));
  none.FlipSurf();
  EXPECT_FALSE(none.IsNaN());

  std::unique_ptr<NSurf<double>> copy(ns.Clone(pts));
  ASSERT_TRUE(copy->IsValid());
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
  const BBubble<double>* b = ns.BubbleDEFER(0, 2, PAXIS_PZ);
  ASSERT_TRUE(b);
  EXPECT_EQ(ns.surf->edgSegs.count, 4);
  EXPECT_TRUE(ns.IsEdgAlloc(0));
  EXPECT_EQ(b->axis, PAXIS_PZ);
  EXPECT_EQ(b, &ns.surf->edgSegs.items[2]->bubble);
  EXPECT_EQ(ns.BubbleDEFER(0, 4, PAXIS_PZ), nullptr);
  EXPECT_EQ(ns[0].count, 4);
  EXPECT_EQ(&ns[3], &ns.surf->edgSegs);
}

TEST(NSurf, ElementPointsBecomeTheirLinkedPoints) {
  Points<double> pts;
  NSurf<double> ns(pts, MakeSurface(pts, 2, 2, false));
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
  for (NSurf<double>* s : {&a, &b, &far}) s->RefreshBoxRecur();
  EXPECT_FALSE(far.MergeSurfPointsBB(a, 1e-6));
  EXPECT_TRUE(b.MergeSurfPointsBB(a, 1e-6));
  EXPECT_EQ(b.surf->net.rows[0][0].pnt, a.surf->net.rows[0][1].pnt);
  EXPECT_NE(b.surf->net.rows[1][0].pnt, a.surf->net.rows[1][1].pnt);
  EXPECT_FALSE(b.MergeSurfPointsBB(a, 1e-6));  // nothing left to share
  EXPECT_FALSE(a.MergeSurfPoints(1e-6));

  DynamicArray<int> idx;
  idx.Add(pts.AddNewPoint(V3(1, 2, 0.2 * 1 * 1), 1), 1);
  BBox<double> box;
  box.min = V3(0.5, 1.5, -1);
  box.max = V3(1.5, 2.5, 1);
  box.isSet = true;
  EXPECT_TRUE(b.MergeSurfPointsBB(box, idx, 1e-6));
  EXPECT_EQ(b.surf->net.rows[1][1].pnt, idx.items[0]);
}

}  // namespace
