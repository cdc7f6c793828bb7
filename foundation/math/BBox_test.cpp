/*
 * Checks the boxes with small hand-computed cases: setting and widening, tolerance tests at their
 * exact limits, the box-against-frame test, the nine anchors and the nest search. Expected corners
 * are compared exactly, which works because the inputs are mostly small integers and halves. Point
 * sets and references come from the math_test types, which supply the lookup functions the Set
 * templates call.
 */
#include "foundation/math/BBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <numbers>

#include "foundation/math/PointSetStandIn_test.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Box = BBox<double>;
using Box2 = BBox2D<double>;
constexpr double kM = std::numeric_limits<double>::max();

// Goes through Set2Pnt, so the result has its flag set and sorted corners whatever order a and b
// come in.
Box MakeBox(V3 a, V3 b) {
  Box box;
  box.Set2Pnt(a, b);
  return box;
}

TEST(BBox, SettingAndGrowing) {
  Box box;
  // The null pointer is never read, because the count is tested first.
  box.Set(nullptr, 0);
  EXPECT_FALSE(box.isSet);

  box.Set2Pnt(V3(1, 5, 0), V3(3, 2, 4));
  EXPECT_TRUE(box.isSet);
  EXPECT_EQ(box.min, V3(1, 2, 0));
  EXPECT_EQ(box.max, V3(3, 5, 4));

  Box empty;
  empty.SetEmpty();
  EXPECT_TRUE(empty.isSet);
  EXPECT_EQ(empty.min, V3(kM, kM, kM));
  EXPECT_EQ(empty.max, V3(-kM, -kM, -kM));
  // A single point must become both corners, which shows that the inverted start bounds leave no
  // trace.
  empty.AddPnt(V3(7, -8, 9));
  EXPECT_EQ(empty.min, V3(7, -8, 9));
  EXPECT_EQ(empty.max, V3(7, -8, 9));

  const V3 pts[] = {{0, 0, 0}, {2, -1, 5}, {-3, 4, 1}};
  Box fromPts;
  fromPts.Set(pts, 3);
  EXPECT_TRUE(fromPts.isSet);
  EXPECT_EQ(fromPts.min, V3(-3, -1, 0));
  EXPECT_EQ(fromPts.max, V3(2, 4, 5));

  // AddBox ignores both flags, so an unset box widens with its stored corners.
  Box grown = MakeBox(V3(0, 0, 0), V3(1, 1, 1));
  Box other = MakeBox(V3(-1, 0.5, 0.5), V3(0.5, 3, 0.5));
  other.isSet = false;
  grown.AddBox(other);
  EXPECT_EQ(grown.min, V3(-1, 0, 0));
  EXPECT_EQ(grown.max, V3(1, 3, 1));
  EXPECT_TRUE(grown.isSet);

  grown.Move(V3(1, 1, 1));
  EXPECT_EQ(grown.min, V3(0, 1, 1));
  EXPECT_EQ(grown.max, V3(2, 4, 2));
}

TEST(BBox, FloatEmptyBoxIsInfinite) {
  // The largest double does not fit a float: the float empty box spans the
  // infinities, which still shrink to the first point added.
  BBox<float> box;
  box.SetEmpty();
  EXPECT_TRUE(std::isinf(box.min.x) && box.min.x > 0);
  box.AddPnt(Vec3<float>(1, 2, 3));
  EXPECT_EQ(box.min, Vec3<float>(1, 2, 3));
  EXPECT_EQ(box.max, Vec3<float>(1, 2, 3));
}

TEST(BBox, InsideOverlapEqual) {
  const Box unit = MakeBox(V3(0, 0, 0), V3(1, 1, 1));
  // The point sits exactly on the widened face: 2 - 1 = 1 is not above max.x = 1, so it is inside.
  // With tolerance 0.5 the next line compares 1.5 with 1 and rejects it.
  EXPECT_TRUE(unit.IsPntInside(V3(2, 0, 0), 1));
  EXPECT_FALSE(unit.IsPntInside(V3(2, 0, 0), 0.5));
  EXPECT_TRUE(unit.IsPntInside(V3(0.5, 0.5, -0.5), 0.5));
  EXPECT_FALSE(unit.IsPntInside(V3(0.5, 0.5, -0.6), 0.5));

  EXPECT_TRUE(unit.IsBoxOverlap(MakeBox(V3(1, 0, 0), V3(2, 1, 1)), 0));
  EXPECT_FALSE(unit.IsBoxOverlap(MakeBox(V3(1.1, 0, 0), V3(2, 1, 1)), 0));
  // The gap of 0.1 is closed by the tolerance: 1.1 - 0.2 = 0.9 is not above 1. In the next case
  // the gap along z is 1.5, so 0.2 is not enough.
  EXPECT_TRUE(unit.IsBoxOverlap(MakeBox(V3(1.1, 0, 0), V3(2, 1, 1)), 0.2));
  EXPECT_FALSE(unit.IsBoxOverlap(MakeBox(V3(0, 0, -3), V3(1, 1, -1.5)), 0.2));

  Box copy = unit;
  copy.isSet = false;
  EXPECT_TRUE(unit.IsBoxEqual(copy));
  // Even a difference this small breaks equality, as no tolerance is applied.
  copy.min.z = -1e-300;
  EXPECT_FALSE(unit.IsBoxEqual(copy));
}

TEST(BBox, IsBoxCollSeparatesAlongFaceDirections) {
  // B is a unit cube turned 45 degrees about z, so its world box reaches about 0.707 from the
  // centre in x and y. Centred at 1.6 it starts near 0.893, inside A's range up to 1. In B's
  // frame, A's nearest corner (1, 1) lies at -1.2 * 0.707, about -0.849 along i, below B's minimum
  // of -0.5, so only the second half of the test separates them.
  const double c = std::cos(std::numbers::pi / 4), s = std::sin(std::numbers::pi / 4);
  const V3 i(c, s, 0), j(-s, c, 0), k(0, 0, 1);
  const V3 bMin(-0.5, -0.5, -0.5), bMax(0.5, 0.5, 0.5);
  const V3 aMin(0, 0, 0), aMax(1, 1, 1);
  // B's world box overlaps A, but A seen from B lies below B's minimum along i.
  EXPECT_FALSE(Box::IsBoxColl(aMin, aMax, V3(1.6, 1.6, 0.5), i, j, k, bMin, bMax));
  EXPECT_TRUE(Box::IsBoxColl(aMin, aMax, V3(1.2, 0.5, 0.5), i, j, k, bMin, bMax));
  // Apart already in world axes.
  EXPECT_FALSE(Box::IsBoxColl(aMin, aMax, V3(5, 0.5, 0.5), i, j, k, bMin, bMax));
  // Touching faces collide.
  EXPECT_TRUE(Box::IsBoxColl(aMin, aMax, V3(1.5, 0.5, 0.5), V3(1, 0, 0), V3(0, 1, 0), k, bMin,
                             bMax));
}

TEST(BBox2D, SetPntArrayWithNoPointsLeavesTheBoxUnset) {
  Box2 box;
  // Filled first so that the empty call has a flag to clear and corners to preserve.
  box.Set2Pnt(V2(1, 1), V2(2, 2));
  box.SetPntArray(nullptr, 0);
  EXPECT_FALSE(box.isSet);
  EXPECT_EQ(box.min, V2(1, 1));

  const V2 pts[] = {{3, -1}, {0, 4}, {1, 1}};
  box.SetPntArray(pts, 3);
  EXPECT_TRUE(box.isSet);
  EXPECT_EQ(box.min, V2(0, -1));
  EXPECT_EQ(box.max, V2(3, 4));
}

TEST(BBox2D, CagePointsAndPivotExpansion) {
  Box2 box;
  box.Set2Pnt(V2(0, 0), V2(4, 2));
  // Each row gives the anchor of the box (0, 0) to (4, 2) and the box after growing. For anchor 4
  // at (2, 0), x grows by 1 on each side to -1..5 and y only upwards to 0..4, so the bottom centre
  // is still (2, 0). Row 9 is outside the enum's values: it yields the centre and leaves the box
  // as it was.
  struct Case {
    int cage;
    V2 point;     // CalcCagePnt
    V2 min, max;  // after ExpandPivot((2, 2)): the anchor stays put
  } cases[] = {
      {0, {0, 0}, {0, 0}, {6, 4}},   {1, {4, 0}, {-2, 0}, {4, 4}},  {2, {4, 2}, {-2, -2}, {4, 2}},
      {3, {0, 2}, {0, -2}, {6, 2}},  {4, {2, 0}, {-1, 0}, {5, 4}},  {5, {4, 1}, {-2, -1}, {4, 3}},
      {6, {2, 2}, {-1, -2}, {5, 2}}, {7, {0, 1}, {0, -1}, {6, 3}},  {8, {2, 1}, {-2, -2}, {6, 4}},
      {9, {2, 1}, {0, 0}, {4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cage);
    EXPECT_EQ(box.CalcCagePnt(e_Cage9(c.cage)), c.point);
    Box2 grown = box;
    grown.ExpandPivot(V2(2, 2), e_Cage9(c.cage));
    EXPECT_EQ(grown.min, c.min);
    EXPECT_EQ(grown.max, c.max);
    if (c.cage <= 8) {
      EXPECT_EQ(grown.CalcCagePnt(e_Cage9(c.cage)), c.point);
    }
  }
}

TEST(BBox2D, OverlapAndIntegerBoxes) {
  BBox2D<int> a, b;
  a.Set2Pnt({0, 0}, {2, 2});
  b.Set2Pnt({3, 0}, {4, 1});
  EXPECT_FALSE(a.IsBoxOverlap(b, 0));
  // With tolerance 1 the boxes just touch, 3 - 1 = 2 against a maximum of 2, and touching counts
  // as overlap.
  EXPECT_TRUE(a.IsBoxOverlap(b, 1));
  EXPECT_EQ(a.CalcCagePnt(CAGE_CENTRE), Vec2<int>(1, 1));
}

TEST(BBox, OverPointSets) {
  math_test::Points pts;
  for (V3 p : {V3(0, 0, 0), V3(2, -1, 5), V3(-3, 4, 1), V3(9, 9, 9)}) pts.Add(p);

  Box all;
  all.Set(pts);
  EXPECT_TRUE(all.isSet);
  EXPECT_EQ(all.min, V3(-3, -1, 0));
  EXPECT_EQ(all.max, V3(9, 9, 9));

  Box none;
  none.Set(math_test::Points());
  EXPECT_FALSE(none.isSet);

  // Indices 1 and 2 leave out the origin and (9, 9, 9), so a minimum z of 1 and a maximum of (2,
  // 4, 5) show that only the listed points were read.
  DynamicArray<int> idx;
  idx.Add(1, 2);
  idx.Add(2, 2);
  Box listed;
  listed.Set(pts, idx);
  EXPECT_EQ(listed.min, V3(-3, -1, 1));
  EXPECT_EQ(listed.max, V3(2, 4, 5));
  Box emptyList;
  emptyList.Set(pts, DynamicArray<int>());
  EXPECT_FALSE(emptyList.isSet);

  ObjectArray<math_test::Ref> refs;
  // The references name points 3 and 0, not their own positions 0 and 1 in the list. Reading by
  // position would have brought in the y of -1 from point 1.
  refs.AddEmptyM(2)->point = 3;
  refs.AddEmptyM(2)->point = 0;
  Box byRef;
  byRef.Set(pts, refs);
  EXPECT_TRUE(byRef.isSet);
  EXPECT_EQ(byRef.min, V3(0, 0, 0));
  EXPECT_EQ(byRef.max, V3(9, 9, 9));

  ObjectGrid<math_test::Ref> grid;
  AllocObjGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, 1, 2);
  grid(0, 0).point = 1;
  grid(0, 1).point = 2;
  Box byGrid;
  byGrid.Set(pts, grid);
  EXPECT_EQ(byGrid.min, V3(-3, -1, 1));
  EXPECT_EQ(byGrid.max, V3(2, 4, 5));
  ObjectGrid<math_test::Ref> emptyGrid;
  // byGrid already holds a box here. An empty grid resets it to the empty box with the flag set,
  // whereas an empty index or reference list leaves the target unchanged.
  byGrid.Set(pts, emptyGrid);
  EXPECT_TRUE(byGrid.isSet);
  EXPECT_EQ(byGrid.min, V3(kM, kM, kM));
}

TEST(BBox2D, FromFixedArraysUsesEverySlot) {
  StaticArray<V2, 5, 5> five;
  five.count = 1;  // the recorded count is not consulted
  // The slots run from (0, 0) to (4, -4); honouring the count of 1 would give a box of just the
  // origin.
  for (int i = 0; i < 5; ++i) five[i] = V2(i, -i);
  const Box2 a(five);
  EXPECT_TRUE(a.isSet);
  EXPECT_EQ(a.min, V2(0, -4));
  EXPECT_EQ(a.max, V2(4, 0));

  StaticArray<V2, 8, 8> eight;
  // Only the last slot is written, so a loop that stopped one short would miss both -1 and 10.
  eight[7] = V2(-1, 10);
  const Box2 b(eight);
  EXPECT_EQ(b.min, V2(-1, 0));
  EXPECT_EQ(b.max, V2(0, 10));
}

TEST(BBox2D, FindIslandGivesTheOutermostBox) {
  // The boxes are polymorphic: slots are constructed in place, as the
  // array never constructs its items.
  DynamicArray<Box2> boxes;
  auto add = [&boxes](V2 a, V2 b) {
    const int i = AddEmptyItemToArray(boxes.items, boxes.count, boxes.capacity, 4);
    ::new (static_cast<void*>(&boxes[i])) Box2();
    boxes[i].Set2Pnt(a, b);
  };
  add({0, 0}, {1, 1});
  add({-1, -1}, {2, 2});
  // This box encloses neither of the others, so it must not displace index 1 although it comes
  // later.
  add({5, 5}, {6, 6});
  EXPECT_EQ(Box2::FindIsland(boxes), 1);
  add({-1, -1}, {2, 2});  // equal boxes enclose each other
  EXPECT_EQ(Box2::FindIsland(boxes), 3);
  // The result is 0 even with no boxes, so a caller has to check the count before using it as an
  // index.
  EXPECT_EQ(Box2::FindIsland(DynamicArray<Box2>()), 0);
}

}  // namespace
