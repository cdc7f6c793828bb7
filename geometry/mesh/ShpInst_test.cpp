#include "geometry/mesh/ShpInst.h"

#include "foundation/containers/DynamicArray.h"

#include <gtest/gtest.h>

namespace {

VectorArray<Vec3<double>, double> Positions(std::initializer_list<Vec3<double>> ps) {
  VectorArray<Vec3<double>, double> out;
  for (const auto& p : ps) out.Add(p, 8);
  return out;
}

DynamicArray<int> List(std::initializer_list<int> is) {
  DynamicArray<int> out;
  for (int i : is) out.Add(i, 8);
  return out;
}

TEST(ShpInstFromPoints, AxesSizeExtrasAndBox) {
  auto pos = Positions({{1, 2, 3}, {1, 2, 7}, {1, 4, 3}, {3, 2, 3}, {9, 9, 9}});
  // Axes: X towards +z (length 4), Y towards +y (2), Z towards +x (2).
  auto pts = List({0, 1, 2, 3, 4});
  const Vec4<double> corn{10, 20, 30, 40};
  ShpInst s(pos, pts, 5, &corn, e_LibType(3), "doors", "d1.shp");
  EXPECT_EQ(s.hostIndex, 5);
  EXPECT_EQ(s.libType, 3);
  EXPECT_EQ(s.placement.origin, (Vec3<double>{1, 2, 3}));
  EXPECT_EQ(s.placement.I, (Vec3<double>{0, 0, 1}));
  EXPECT_EQ(s.placement.J, (Vec3<double>{0, 1, 0}));
  EXPECT_EQ(s.placement.K, (Vec3<double>{1, 0, 0}));
  EXPECT_EQ(s.size, (Vec3<double>{4, 2, 2}));
  ASSERT_EQ(s.pnts.count, 1);
  EXPECT_EQ(s.pnts.items[0], (Vec3<double>{9, 9, 9}));
  EXPECT_EQ(s.corners.w, 40.0);
  EXPECT_STREQ(s.libDir.Text(), "doors");
  EXPECT_STREQ(s.libPart.Text(), "d1.shp");
  EXPECT_DOUBLE_EQ(s.box.min.x, 1.0);
  EXPECT_DOUBLE_EQ(s.box.max.x, 3.0);
  EXPECT_DOUBLE_EQ(s.box.max.z, 7.0);
}

TEST(ShpInstFromPoints, CornersKeptOnlyForWindowAndDoorKinds) {
  auto pos = Positions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  auto pts = List({0, 1, 2, 3});
  const Vec4<double> corn{1, 2, 3, 4};
  for (int t = 0; t < kLibTypeCount; ++t) {
    ShpInst s(pos, pts, 0, &corn, e_LibType(t), nullptr, nullptr);
    EXPECT_EQ(s.corners.x, (t == 3 || t == 4) ? 1.0 : 0.0) << t;
  }
}

TEST(ShpInstFromPoints, TooFewOrBadPointsKeepDefaults) {
  auto pos = Positions({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}, {5, 5, 6}});
  for (auto pts : {List({0, 1, 2}), List({0, 1, 2, 7}), List({0, -1, 2, 3})}) {
    ShpInst s(pos, pts, 4, nullptr, e_LibType(2), "d", "p");
    EXPECT_EQ(s.hostIndex, -1);
    EXPECT_EQ(s.libType, 0);
    EXPECT_EQ(s.placement.origin, (Vec3<double>{}));
    EXPECT_EQ(s.size, (Vec3<double>{}));
    EXPECT_STREQ(s.libDir.Text(), "");
  }
}

TEST(ShpInstFromPoints, ZeroLengthAxisKeepsDefaultDirection) {
  auto pos = Positions({{0, 0, 0}, {0, 0, 0}, {0, 3, 0}, {0, 0, 2}});
  ShpInst s(pos, List({0, 1, 2, 3}), 0, nullptr, e_LibType(0), nullptr, nullptr);
  EXPECT_EQ(s.size.x, 0.0);
  EXPECT_EQ(s.placement.I, (Vec3<double>{1, 0, 0}));
  EXPECT_EQ(s.size.y, 3.0);
}

}  // namespace
