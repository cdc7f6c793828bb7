#include "geometry/mesh/Pol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using V3 = Vec3<double>;

std::vector<int> Corners(const Pol& p) {
  return std::vector<int>(p.corners.items, p.corners.items + p.corners.count);
}

void Fill(Points<double>& pts, std::initializer_list<V3> ps) {
  for (const V3& p : ps) pts.AddNewPoint(p, 8);
}

// Points 0..3 the unit square in z = 0, 4..7 further points off it.
struct PolPoints : testing::Test {
  Points<double> pts;
  void SetUp() override {
    Fill(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(3, 0, 0),
               V3(0.5, 0.5, 0.2), V3(2, 2, 0)});
  }
};

TEST_F(PolPoints, AllocPolDropsOnlyConsecutiveRepeatsAndRefusesBadLists) {
  struct Case {
    std::vector<int> in;
    bool ok;
    std::vector<int> want;
  };
  const Case cases[] = {
      {{3, 3, 5, 7, 7}, true, {3, 5, 7}},
      {{3, 5, 3}, true, {3, 5, 3}},
      {{0, 1, 2, 3}, true, {0, 1, 2, 3}},
      {{4}, false, {9, 9}},           // too few: previous corners stay
      {{0, 8}, false, {9, 9}},        // a point the container lacks
      {{0, -1, 2}, false, {9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    const int prev[] = {1, 2};
    Pol p(pts, prev, 2);
    p.SetElemSketchMat(4, 5, 6, 0);
    EXPECT_EQ(p.AllocPol(c.in.data(), static_cast<int>(c.in.size())), c.ok);
    if (c.ok) {
      EXPECT_EQ(Corners(p), c.want);
      EXPECT_EQ(p.elemI, -1);  // a fresh polygon loses its identity
      EXPECT_TRUE(p.box.isSet);
    } else {
      EXPECT_EQ(Corners(p), (std::vector<int>{1, 2}));
      EXPECT_EQ(p.elemI, 4);
    }
  }
}

// The box grows corner by corner as BBox::AddPnt grows it: a coordinate
// that is not a number never widens it (but stays where the first corner
// put it), and of two zeros of either sign the first stays.
TEST(PolBox, GrowsFromItsFirstCornerAsAddPntDoes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<V3> corners;
    V3 min, max;
  };
  const Case cases[] = {
      {"each axis from a different corner", {V3(1, -2, 3), V3(-4, 5, -6), V3(7, 0, 2), V3(0, -9, 8)},
       V3(-4, -9, -6), V3(7, 5, 8)},
      {"a later corner not a number", {V3(0, 0, 0), V3(nan, 1, nan), V3(2, 3, 4)}, V3(0, 0, 0), V3(2, 3, 4)},
      {"the first corner not a number", {V3(nan, 0, 5), V3(1, 1, nan), V3(-1, -1, 6)}, V3(nan, -1, 5),
       V3(nan, 1, 6)},
      {"zeros of both signs", {V3(-0.0, 0.0, -0.0), V3(0.0, -0.0, 0.0), V3(-0.0, 0.0, 0.0)}, V3(-0.0, 0.0, -0.0),
       V3(-0.0, 0.0, -0.0)},
  };
  const auto same = [](double a, double b) {
    return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Points<double> pts;
    std::vector<int> idx;
    for (const V3& p : c.corners) idx.push_back(pts.AddNewPoint(p, 8));
    const Pol p(pts, idx.data(), static_cast<int>(idx.size()));
    ASSERT_TRUE(p.box.isSet);
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(same(p.box.min[k], c.min[k])) << "min " << k << ": " << p.box.min[k];
      EXPECT_TRUE(same(p.box.max[k], c.max[k])) << "max " << k << ": " << p.box.max[k];
    }
  }
}

TEST_F(PolPoints, PositionsBecomeNewPointsAndTheCopyOwnsItsPlane) {
  VectorArray<Vec3<double>, double> at;
  for (const V3& v : {V3(0, 0, 5), V3(1, 0, 5), V3(0, 1, 5)}) at.Add(v, 3);
  Pol p(pts, at);
  EXPECT_EQ(Corners(p), (std::vector<int>{8, 9, 10}));
  EXPECT_EQ(pts.pnt[9].pos, V3(1, 0, 5));
  EXPECT_EQ(pts.pnt[9].state, PntStateNew);
  p.SetElemSketchMat(3, 2, 1, 0);
  p.Alloc2d();

  Pol c(pts, p);
  EXPECT_EQ(Corners(c), Corners(p));
  EXPECT_EQ(c.elemI, 3);
  EXPECT_EQ(c.freezeMark, 0);
  ASSERT_NE(c.Plane(), nullptr);
  EXPECT_NE(c.Plane(), p.Plane());
  EXPECT_EQ(c.Plane()->ring, &c.corners);
  EXPECT_EQ(c.box.max, p.box.max);

  VectorArray<Vec3<double>, double> one;
  one.Add(V3(9, 9, 9), 1);
  const int before = pts.pnt.count;
  EXPECT_FALSE(p.AllocPol(one));
  EXPECT_EQ(pts.pnt.count, before);
  EXPECT_EQ(Corners(p), (std::vector<int>{8, 9, 10}));

  Pol none(pts, nullptr, 0);
  Pol empty(pts, none);
  EXPECT_EQ(empty.corners.count, 0);
  EXPECT_EQ(empty.Plane(), nullptr);
  // Over a container that lacks point 10: nothing to copy onto.
  Points<double> fewer;
  Fill(fewer, {V3(), V3(), V3()});
  Pol lost(fewer, p);
  EXPECT_EQ(lost.corners.count, 0);
  EXPECT_EQ(lost.elemI, -1);

  // Onto a container holding p's points from index 3 on (points 11 to 13
  // added for it): corners raised, the limit bounding p's own indices.
  Fill(pts, {V3(0, 0, 5), V3(1, 0, 5), V3(0, 1, 5)});
  struct Shifted {
    int shift, limit;
    std::vector<int> want;  // empty: an empty polygon
  };
  const Shifted shifted[] = {{3, 11, {11, 12, 13}}, {0, 11, {8, 9, 10}}, {3, 10, {}}, {-8, 11, {0, 1, 2}}};
  for (const Shifted& c : shifted) {
    SCOPED_TRACE(c.shift);
    SCOPED_TRACE(c.limit);
    Pol q(pts, p, c.shift, c.limit);
    EXPECT_EQ(Corners(q), c.want);
    EXPECT_EQ(q.elemI, c.want.empty() ? -1 : 3);
    EXPECT_EQ(q.Plane() != nullptr, !c.want.empty());
    if (q.Plane()) {
      EXPECT_EQ(q.Plane()->ring, &q.corners);
    }
  }
}

TEST(PolFlip, FlipKeepsTheFirstCornerAndLeavesShortListsAlone) {
  struct Case {
    std::vector<int> in, want;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, {0, 3, 2, 1}},
      {{0, 1, 2}, {0, 2, 1}},
      {{0, 1}, {0, 1}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    DynamicArray<int> l;
    for (int v : c.in) l.Add(v, 4);
    FlipPolNorm<int>(l);
    EXPECT_EQ(std::vector<int>(l.items, l.items + l.count), c.want);
  }
}

TEST_F(PolPoints, NearestCornerIsAPositionAndNearestEdgeMeasuresToTheSegment) {
  const int list[] = {4, 5, 7, 2};  // corners at positions 0..3
  Pol p(pts, list, 4);
  EXPECT_EQ(p.CalcNearestPntI(V3(2.1, 2, 0)), 2);  // point 7 sits at corner 2
  EXPECT_EQ(p.CalcNearestPntI(V3(2.5, 0, 0)), 0);  // equally near 4 and 5: the first
  // Edge 0 runs (2,0)-(3,0); beyond its end the distance is to the end.
  EXPECT_EQ(p.calculateNearestEdgIndex(V3(2.5, -0.1, 0)), 0);
  EXPECT_EQ(p.calculateNearestEdgIndex(V3(1.5, 2.1, 0)), 2);
  Pol none(pts, nullptr, 0);
  EXPECT_EQ(none.CalcNearestPntI(V3()), -1);
  EXPECT_EQ(none.calculateNearestEdgIndex(V3()), -1);
}

TEST_F(PolPoints, CentreLowestCornerAndEdgeMeasures) {
  const int sq[] = {0, 1, 2, 3};
  Pol p(pts, sq, 4);
  V3 c;
  p.CalculatePolCenter(c);
  EXPECT_EQ(c, V3(0.5, 0.5, 0));
  CSys<double> cs;
  cs.I = V3(-1, 0, 0);
  cs.J = V3(0, -1, 0);
  ASSERT_TRUE(p.CalculatePolCorner(c, cs));
  EXPECT_EQ(c, V3(1, 1, 0));  // lowest along -x - y
  p.CalcEdgCent(1, c);
  EXPECT_EQ(c, V3(1, 0.5, 0));
  p.CalcEdgTan(c, 3);
  EXPECT_EQ(c, V3(0, -1, 0));
  EXPECT_DOUBLE_EQ(p.CalculateEdg_t(0, V3(0.25, 7, 0)), 0.25);
  EXPECT_DOUBLE_EQ(p.CalculateEdg_t(0, V3(-3, 0, 0)), 0);
  EXPECT_DOUBLE_EQ(p.CalculateEdg_t(0, V3(3, 0, 0)), 1);
  Pol none(pts, nullptr, 0);
  EXPECT_FALSE(none.CalculatePolCorner(c, cs));
}

TEST_F(PolPoints, PlanarDistanceAndPlaneDistancesWithAndWithoutACornerNormal) {
  const int lifted[] = {0, 1, 6, 3};  // corner 2 lies 0.2 above the others
  Pol p(pts, lifted, 4);
  EXPECT_NEAR(p.CalcPlanarDist(), 0.2, 1e-12);
  double da = 0, db = 0;
  p.CalculatePnt2PolDist(da, db, V3(5, 5, 1), V3(0, 0, -2));
  EXPECT_NEAR(std::abs(da), 1, 1e-12);
  EXPECT_NEAR(da, -db / 2, 1e-12);

  // First, second and last corner on one line: no corner normal there.
  const int bent[] = {1, 4, 7, 0};
  Pol q(pts, bent, 4);
  EXPECT_EQ(q.CalcPlanarDist(), 0);
  q.CalculatePnt2PolDist(da, db, V3(0, 0, 1), V3(0, 0, 3));
  EXPECT_NEAR(std::abs(da), 1, 1e-12);  // taken from another rotation
  EXPECT_NEAR(std::abs(db), 3, 1e-12);

  // Every corner on one line: no plane at all, nothing lies in it.
  const int line[] = {0, 1, 4, 5};
  Pol r(pts, line, 4);
  r.CalculatePnt2PolDist(da, db, V3(0.5, 0, 0), V3(1.5, 0, 0));
  EXPECT_EQ(da, std::numeric_limits<double>::max());
  EXPECT_EQ(db, std::numeric_limits<double>::max());
}

TEST_F(PolPoints, AlignPolJudgesByTheOtherRotationsAndFlipsToTheDirection) {
  const int bent[] = {1, 4, 7, 0};
  Pol q(pts, bent, 4);
  ASSERT_TRUE(q.AlignPol(V3(0, 0, 1)));
  DynamicArray<int> turned(q.corners);
  V3 n;
  ASSERT_TRUE(CalcSurfNormFnc<double>(pts, turned, n, 0.001));
  EXPECT_GT(n.z, 0.99);
  ASSERT_TRUE(q.AlignPol(V3(0, 0, -1)));
  ASSERT_TRUE(CalcSurfNormFnc<double>(pts, q.corners, n, 0.001));
  EXPECT_LT(n.z, -0.99);
  // The same ring, just turned.
  std::vector<int> c = Corners(q);
  EXPECT_EQ(c.size(), 4u);
  for (int v : {1, 4, 7, 0}) EXPECT_NE(std::find(c.begin(), c.end(), v), c.end());

  const int two[] = {0, 1};
  Pol t(pts, two, 2);
  EXPECT_FALSE(t.AlignPol(V3(0, 0, 1)));
}

TEST_F(PolPoints, IncludePicksInsertsInnerPicksByParameter) {
  const int sq[] = {0, 1, 2, 3};
  Pol p(pts, sq, 4);
  Container<ItemObj<int, ItemObj<int, PolPick<double>>>> picks;
  auto add = [&](int edge, int pnt, double t) {
    picks.items = MoveItemToCont(
        picks.items, picks.count, picks.capacity,
        new ItemObj<int, ItemObj<int, PolPick<double>>>(
            edge, ItemObj<int, PolPick<double>>(pnt, PolPick<double>(0, 0, edge, -1, t))),
        4);
  };
  add(1, 4, 0.5);
  add(2, 5, 0.7);
  add(2, 6, 0.3);
  add(2, 7, 1.0);  // at the corner: not inserted
  add(3, 7, std::numeric_limits<double>::max());
  p.Alloc2d();
  p.IncludePicks(picks);
  EXPECT_EQ(Corners(p), (std::vector<int>{0, 1, 4, 2, 6, 5, 3}));
  EXPECT_EQ(p.Plane(), nullptr);
}

TEST_F(PolPoints, EdgeMultiplesOfABridgedRing) {
  // An outer square 0 1 2 3 bridged from 0 to the hole 4 5 7 and back.
  const int bridged[] = {0, 4, 5, 7, 4, 0, 1, 2, 3};
  Pol p(pts, bridged, 9);
  DynamicArray<int> multi;
  p.GetEdgMultiEdg(multi, 0);
  EXPECT_EQ(std::vector<int>(multi.items, multi.items + multi.count), (std::vector<int>{0, 4}));
  EXPECT_TRUE(p.IsJumperEdg(0, 4));
  EXPECT_FALSE(p.IsJumperEdg(0, -1));
  EXPECT_TRUE(p.checkEdgeDirection(4, 0, 4));
  EXPECT_FALSE(p.checkEdgeDirection(0, 4, 4));
  multi.Reset();
  const int sq[] = {0, 1, 2, 3};
  Pol s(pts, sq, 4);
  s.GetEdgMultiEdg(multi, 2);
  EXPECT_EQ(std::vector<int>(multi.items, multi.items + multi.count), (std::vector<int>{2}));
}

TEST_F(PolPoints, RoundToEdgePointsTriesTheStartThenTheEnd) {
  const int sq[] = {0, 1, 2, 3};
  Pol p(pts, sq, 4);
  int pnt = -1, corner = -1;
  EXPECT_TRUE(p.roundPntToEdgePoints(pnt, corner, nullptr, V3(0.0005, 1, 0), 3, 0.001));
  EXPECT_EQ(pnt, 3);
  EXPECT_EQ(corner, 3);
  EXPECT_TRUE(p.roundPntToEdgePoints(pnt, corner, nullptr, V3(0, 0.0005, 0), 3, 0.001));
  EXPECT_EQ(pnt, 0);
  EXPECT_EQ(corner, 0);
  // A difference of exactly tol is no match.
  EXPECT_FALSE(p.roundPntToEdgePoints(pnt, corner, nullptr, V3(0.5, 0, 0), 0, 0.5));
}

TEST_F(PolPoints, TrianglesOutwardRaysAndFlattening) {
  const int lifted[] = {0, 1, 6, 3};
  Pol p(pts, lifted, 4);
  DynamicArray<Vec3<int>> byPoint, byCorner;
  p.CalcTriple(&byPoint, &byCorner);
  ASSERT_EQ(byPoint.count, 2);
  ASSERT_EQ(byCorner.count, 2);
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(byPoint[t][k], p.corners[byCorner[t][k]]);
  ASSERT_NE(p.Plane(), nullptr);
  EXPECT_TRUE(p.Plane()->orientKnown);

  // The outward rays of the square's edges point away from its centre.
  const int sq[] = {0, 1, 2, 3};
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    Pol s(pts, sq, 4);
    if (reversed) FlipPolNorm<int>(s.corners);
    BRay<double> ray;
    EXPECT_FALSE(s.CalcEdgPerpOut(ray, 0, 0.5));
    s.Alloc2d();
    for (int e = 0; e < 4; ++e) {
      ASSERT_TRUE(s.CalcEdgPerpOut(ray, e, 0.5));
      EXPECT_GT((ray.origin - V3(0.5, 0.5, 0)).Dot(ray.dir), 0.49);
      EXPECT_NEAR(ray.dir.Len(), 1, 1e-12);
    }
  }

  // Flattening moves the lifted corner's point into the plane.
  Pol f(pts, lifted, 4);
  f.Alloc2d();
  f.FlattenPolygon();
  EXPECT_EQ(f.Plane(), nullptr);
  EXPECT_NEAR(pts.pnt[6].pos.z, 0, 1e-12);
}

TEST_F(PolPoints, AlignPolToPolFlipsWhenTheSharedEdgeRunsTheSameWay) {
  const int a[] = {0, 1, 2};
  const int b[] = {0, 1, 7};  // runs edge 0-1 the same way as a: one must turn
  Pol pa(pts, a, 3), pb(pts, b, 3);
  EXPECT_EQ(pa.AlignPolToPol(pb, 0, 0), 0);  // no planar forms yet
  pa.Alloc2d();
  pb.Alloc2d();
  // Both forms turn alike (both made from their own corners).
  EXPECT_EQ(pb.AlignPolToPol(pa, 0, 0), 1);
  EXPECT_EQ(Corners(pb), (std::vector<int>{0, 7, 1}));
}

TEST_F(PolPoints, MergePolPointsBBMapsCornersOnlyWhenTheBoxesMeet) {
  pts.AddNewPoint(V3(1, 1, 0.0001), 1);  // point 8 next to point 2
  const int list[] = {0, 1, 8, 3};
  Pol p(pts, list, 4);
  DynamicArray<int> refs;
  refs.Add(2, 1);
  BBox<double> far;
  far.Set2Pnt(V3(10, 10, 10), V3(11, 11, 11));
  EXPECT_FALSE(p.MergePolPointsBB(far, refs, 0.001));
  BBox<double> near;
  near.Set2Pnt(V3(0.9, 0.9, 0), V3(1.1, 1.1, 0));
  EXPECT_TRUE(p.MergePolPointsBB(near, refs, 0.001));
  EXPECT_EQ(Corners(p), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(p.MergePolPointsBB(near, refs, 0.001));
}

}  // namespace
