#include "foundation/math/BBubble.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using V3 = Vec3<double>;
using Bubble = BBubble<double>;

BBox<double> Box(V3 a, V3 b) {
  BBox<double> box;
  box.Set2Pnt(a, b);
  return box;
}

TEST(BBubble, NewBubbleIsNotBuilt) { EXPECT_EQ(Bubble().axis, -1); }

TEST(BBubble, FromBoxes) {
  const BBox<double> box = Box(V3(0, 0, 0), V3(2, 2, 2));
  Bubble b;
  b.SetBoxPersp(box);
  EXPECT_EQ(b.axis, 6);
  EXPECT_EQ(b.centre, V3(1, 1, 1));
  EXPECT_DOUBLE_EQ(b.radius, std::sqrt(3.0));
  EXPECT_DOUBLE_EQ(b.radiusSq, 3);

  b.SetBoxORTHO(box, PAXIS_PZ);
  EXPECT_EQ(b.axis, 2);
  EXPECT_EQ(b.centre, V3(1, 1, 1));
  EXPECT_DOUBLE_EQ(b.radius, std::sqrt(2.0));

  // Axis 0 measures z and y: a box flat in x still has radius sqrt(2).
  b.SetBox(Box(V3(0, 0, 0), V3(10, 2, 2)), PAXIS_PX);
  EXPECT_EQ(b.axis, 0);
  EXPECT_DOUBLE_EQ(b.radiusSq, 2);

  b.SetBox(box, e_PAxis(7));
  EXPECT_EQ(b.axis, 6);
}

TEST(BBubble, FromTwoPoints) {
  Bubble b;
  b.Set2PntAxis(V3(0, 0, 0), V3(3, 4, 12), PAXIS_PZ);
  EXPECT_EQ(b.axis, 2);
  EXPECT_DOUBLE_EQ(b.radius, 2.5);
  EXPECT_DOUBLE_EQ(b.radiusSq, 6.25);
  EXPECT_EQ(b.centre, V3(1.5, 2, 6));

  b.Set2Pnt(V3(0, 0, 0), V3(3, 4, 12), e_PAxis(7));
  EXPECT_EQ(b.axis, 6);
  EXPECT_DOUBLE_EQ(b.radius, 6.5);

  b.Set2Pnt(V3(0, 0, 0), V3(3, 4, 12), PAXIS_NY);  // x and z
  EXPECT_EQ(b.axis, 4);
  EXPECT_DOUBLE_EQ(b.radius, 0.5 * std::sqrt(9.0 + 144.0));

  // A code without a view plane builds a sphere instead of indexing the tables.
  b.Set2PntAxis(V3(0, 0, 0), V3(3, 4, 12), e_PAxis(-1));
  EXPECT_EQ(b.axis, 6);
  b.SetBoxORTHO(Box(V3(0, 0, 0), V3(2, 2, 2)), e_PAxis(9));
  EXPECT_EQ(b.axis, 6);
}

TEST(BBubble, SphereAgainstBox) {
  const V3 mn(0, 0, 0), mx(1, 1, 1);
  // Centre inside: any radius.
  EXPECT_TRUE(Bubble::IsBoxColl(V3(0.5, 0.5, 0.5), 0, mn, mx));
  // Face region.
  EXPECT_TRUE(Bubble::IsBoxColl(V3(0.5, 0.5, 2), 1, mn, mx));
  EXPECT_FALSE(Bubble::IsBoxColl(V3(0.5, 0.5, 2.01), 1, mn, mx));
  // Corner region at distance exactly r (3-4-12 triangle: 13).
  EXPECT_TRUE(Bubble::IsBoxColl(V3(4, 5, 13), 13, mn, mx));
  EXPECT_FALSE(Bubble::IsBoxColl(V3(4, 5, 13), 12.999, mn, mx));
  // Edge region: x inside the slab, y and z outside by 3 and 4.
  EXPECT_TRUE(Bubble::IsBoxColl(V3(0.5, 4, 5), 5, mn, mx));
  EXPECT_FALSE(Bubble::IsBoxColl(V3(0.5, 4, 5), 4.999, mn, mx));
  // Below the box on x by more than r: rejected at once.
  EXPECT_FALSE(Bubble::IsBoxColl(V3(-3, 0.5, 0.5), 2, mn, mx));
}

}  // namespace
