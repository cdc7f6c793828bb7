#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/mesh/PolysTestUtil_test.h"

using mesh_test::FakeElements;
using namespace polys_test;

namespace {

// Points of a 3 x 2 lattice in z = 0 (index 3 * row + column), then two
// unit squares 0-1-4-3 and 1-2-5-4 sharing the edge 1-4.
void TwoSquares(Polys& s) {
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) s.pnts.AddNewPoint(V3(c, r, 0), 8);
  AddPolIdx(s, {0, 1, 4, 3});
  AddXyUv(s, 0);
  AddPolIdx(s, {1, 2, 5, 4});
  AddXyUv(s, 1);
}

V3 Normal(const Polys& s, int i) {
  V3 n;
  EXPECT_TRUE(s.FaceNormal(n, i));
  return n;
}

// The corner list as a cycle starting at its smallest point.
std::vector<int> Cycle(std::vector<int> c) {
  std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
  return c;
}

}  // namespace

TEST(PolysReduce, CoplanarSquaresBecomeOneRectangle) {
  FakeElements e;
  Polys s(e);
  TwoSquares(s);
  Polys out(e);
  DynamicArray<int> reduced;
  s.ReducePolysUV(out, reduced, true, true, 0.01);
  ASSERT_EQ(out.pols.count, 1);
  EXPECT_EQ(Cycle(Corners(out, 0)), (std::vector<int>{0, 2, 5, 3}));
  EXPECT_EQ(reduced.count, 2);
  EXPECT_GT(Normal(out, 0).z, 0.99);
  EXPECT_TRUE(UvFollowsCorners(out, 0));

  // In place: the two squares are replaced by the rectangle.
  Polys t(e);
  TwoSquares(t);
  t.ReducePolysUV(true, true, 0.01);
  ASSERT_EQ(t.pols.count, 1);
  EXPECT_EQ(Cycle(Corners(t, 0)), (std::vector<int>{0, 2, 5, 3}));
  EXPECT_TRUE(UvFollowsCorners(t, 0));

  // Merging without dropping points keeps the straight points 1 and 4.
  Polys u(e);
  TwoSquares(u);
  u.ReducePolysUV(false, true, 0.01);
  ASSERT_EQ(u.pols.count, 1);
  EXPECT_EQ(Cycle(Corners(u, 0)), (std::vector<int>{0, 1, 2, 5, 4, 3}));
}

TEST(PolysReduce, SquaresAtAnAngleStayApart) {
  FakeElements e;
  Polys s(e);
  AddPoints(s, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(1, 0, 1), V3(1, 1, 1)});
  AddPolIdx(s, {0, 1, 2, 3});
  AddPolIdx(s, {1, 4, 5, 2});
  Polys out(e);
  DynamicArray<int> reduced;
  s.ReducePolysUV(out, reduced, true, true, 0.01);
  EXPECT_EQ(out.pols.count, 0);
  EXPECT_EQ(reduced.count, 0);
  s.ReducePolysUV(true, true, 0.01);
  ASSERT_EQ(s.pols.count, 2);
  EXPECT_EQ(Corners(s, 0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Corners(s, 1), (std::vector<int>{1, 4, 5, 2}));
}

TEST(PolysReduce, PointOfAnElementOutsideTheSetStays) {
  // Square 0-1-2-3 with a straight point 4 on its edge 1-2; element 0 is the
  // square, element 1 (not read into the set) also uses input point 4.
  FakeElements e;
  Polys s(e);
  const V3 at[] = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(2, 1, 0)};
  for (int i = 0; i < 5; ++i) s.pnts.AddElemPoint(at[i], i, 8);
  const int square[] = {0};
  const int both[] = {0, 1};
  for (int i = 0; i < 4; ++i) e.pntElems.AddList(square, 1);
  e.pntElems.AddList(both, 2);
  AddPolIdx(s, {0, 1, 4, 2, 3});
  s.pols.items[0]->elemI = 0;
  s.ReducePolysUV(true, true, 0.01);
  ASSERT_EQ(s.pols.count, 1);
  EXPECT_EQ(Corners(s, 0), (std::vector<int>{0, 1, 4, 2, 3}));

  // Without the other user the straight point goes, the identity stays.
  e.pntElems.Reset();
  for (int i = 0; i < 5; ++i) e.pntElems.AddList(square, 1);
  s.pols.items[0]->sketchColor = 3;
  s.ReducePolysUV(true, true, 0.01);
  ASSERT_EQ(s.pols.count, 1);
  EXPECT_EQ(Cycle(Corners(s, 0)), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(s.pols.items[0]->elemI, 0);
  EXPECT_EQ(s.pols.items[0]->sketchColor, 3);
}

TEST(PolysReduce, SelectedAndUnselectedHostPolygonsAreNotMerged) {
  FakeElements e;
  e.elemSel = {true, false};
  Polys s(e);
  TwoSquares(s);
  s.pols.items[0]->elemI = 0;
  s.pols.items[1]->elemI = 1;
  Polys out(e);
  DynamicArray<int> reduced;
  s.ReducePolysUV(out, reduced, false, true, 0.01);
  EXPECT_EQ(out.pols.count, 0);
  e.elemSel = {true, true};
  s.ReducePolysUV(out, reduced, false, true, 0.01);
  EXPECT_EQ(out.pols.count, 1);
  ASSERT_EQ(out.pols.count, 1);
  EXPECT_EQ(out.pols.items[0]->elemI, 0);
}

TEST(PolysReduce, StraightPointsGoAndOrientationStays) {
  // Each polygon runs clockwise seen from +z and has one straight point; the
  // second starts at it, so its normal comes from its first usable corner.
  struct Case {
    std::vector<int> corners;
    std::vector<int> expect;  // as a cycle from the smallest point
  };
  const Case cases[] = {
      {{0, 3, 2, 4, 1}, {0, 3, 2, 1}},
      {{4, 1, 0, 3, 2}, {0, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    FakeElements e;
    Polys s(e);
    AddPoints(s, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(2, 1, 0)});
    AddPolIdx(s, c.corners);
    AddXyUv(s, 0);
    s.ReducePolysUV(true, true, 0.01);
    ASSERT_EQ(s.pols.count, 1);
    EXPECT_EQ(Cycle(Corners(s, 0)), c.expect);
    EXPECT_LT(Normal(s, 0).z, -0.99);
    EXPECT_TRUE(UvFollowsCorners(s, 0));
  }
}

TEST(PolysReduce, DegenerateInput) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  FakeElements e;
  Polys s(e);
  // A square with a NaN corner, a polygon of collinear points, a polygon
  // with a repeated corner, and a two-point polygon.
  AddPolAt(s, {V3(0, 0, 0), V3(1, 0, 0), V3(nan, 1, 0), V3(0, 1, 0)});
  AddPolAt(s, {V3(5, 0, 0), V3(6, 0, 0), V3(7, 0, 0)});
  AddPolAt(s, {V3(10, 0, 0), V3(11, 0, 0), V3(11, 0, 0), V3(11, 1, 0)});
  AddPolAt(s, {V3(20, 0, 0), V3(21, 0, 0)});
  // Without merge nothing is deleted.
  s.ReducePolysUV(true, false, 0.01);
  EXPECT_EQ(s.pols.count, 4);
  EXPECT_EQ(s.pols.items[0]->corners.count, 4);
  // The merge deletes the polygons without any normal, keeps the NaN square
  // as it is and the triangle with a repeated corner.
  s.ReducePolysUV(true, true, 0.01);
  ASSERT_EQ(s.pols.count, 2);
  EXPECT_EQ(s.pols.items[0]->corners.count, 4);
  EXPECT_TRUE(std::isnan(s.pnts.pnt.items[s.pols.items[0]->corners.items[2]].pos.x));
  EXPECT_EQ(s.pols.items[1]->corners.count, 4);

  // An out that already has polygons is left alone.
  Polys out(e);
  AddPolAt(out, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
  DynamicArray<int> reduced;
  s.ReducePolysUV(out, reduced, true, true, 0.01);
  EXPECT_EQ(out.pols.count, 1);
  EXPECT_EQ(reduced.count, 0);
}
