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

TEST(ShpInstFromPoints, TooFewOrBadPointsGiveAnEmptyInstance) {
  auto pos = Positions({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}, {5, 5, 6}});
  for (auto pts : {List({0, 1, 2}), List({}), List({0, 1, 2, 7}), List({0, -1, 2, 3})}) {
    ShpInst s(pos, pts, 4, nullptr, e_LibType(2), "d", "p");
    EXPECT_EQ(s.hostIndex, -1);
    EXPECT_EQ(s.libType, -1);
    EXPECT_FALSE(s.box.isSet);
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

namespace {

using V3 = Vec3<double>;

void ExpectNear(const V3& a, const V3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

CSys<double> At(const V3& o) {
  CSys<double> cs;
  cs.origin = o;
  return cs;
}

TEST(ShpInstFromPoints, AxisPointsGiveSizeAndUnitAxes) {
  // The first vertex, then the three axis ends at 2, 3 and 4 from it along
  // a turned frame.
  const V3 o(1, 1, 1), i(0.6, 0.8, 0), j(-0.8, 0.6, 0), k(0, 0, 1);
  auto pos = Positions({o, o + i * 2, o + j * 3, o + k * 4});
  ShpInst s(pos, List({0, 1, 2, 3}), 7, nullptr, e_LibType(9), "f", "chair.s3d");
  ExpectNear(s.size, V3(2, 3, 4));
  ExpectNear(s.placement.I, i);
  ExpectNear(s.placement.J, j);
  ExpectNear(s.placement.K, k);
  EXPECT_EQ(s.pnts.count, 0);
}

TEST(ShpInstPlaced, CornerAnglesOnlyForWindowsAndDoors) {
  const Vec4<double> corn{0.1, 0.2, 0.3, 0.4};
  VectorArray<V3, double> pts;
  pts.Add(V3(1, 2, 3), 1);
  for (int t = 0; t < kLibTypeCount; ++t) {
    SCOPED_TRACE(t);
    ShpInst s(At(V3(1, 0, 0)), V3(2, 3, 4), &pts, &corn, e_LibType(t), "d", "f.s3d");
    const bool keeps = t == 3 || t == 4;  // a door keeps them, a fence stores zeros
    EXPECT_EQ(s.corners.y, keeps ? 0.2 : 0.0);
    EXPECT_EQ(s.corners.w, keeps ? 0.4 : 0.0);
    EXPECT_EQ(s.hostIndex, -1);
    EXPECT_EQ(s.colType, 0);
    EXPECT_EQ(s.colScale, 1.0);
    EXPECT_EQ(s.libType, t);
    ASSERT_EQ(s.pnts.count, 1);
    EXPECT_STREQ(s.libPart.Text(), "f.s3d");
    ExpectNear(s.box.min, V3(1, 0, 0));
    ExpectNear(s.box.max, V3(3, 3, 4));
  }
  // Without corner angles or points.
  ShpInst d(At(V3()), V3(1, 1, 1), nullptr, nullptr, e_LibType(4), nullptr, nullptr);
  EXPECT_EQ(d.corners.x, 0.0);
  EXPECT_EQ(d.pnts.count, 0);
  EXPECT_STREQ(d.libDir.Text(), "");
}

TEST(ShpInstPlaced, SnapPointsAndPivotsByType) {
  const V3 o(1, 2, 0);
  const V3 i(2, 0, 0), j(0, 3, 0);  // size (2, 3, 4) along unit axes
  VectorArray<V3, double> pivots;
  pivots.Add(V3(7, 7, 7), 2);
  pivots.Add(V3(8, 8, 8), 2);
  const std::vector<V3> base = {o, o + j, o + i, o + i + j};
  struct Case {
    int type;
    bool withPivots;
    std::vector<V3> snaps;
  } cases[] = {
      {0, false, {}},
      {1, false, {}},
      {2, true, {}},
      {3, false, base},
      {4, false, base},
      {5, false, {o, o + i}},
      {6, false, {o + i * 0.5}},
      {7, false, base},
      {8, true, {V3(7, 7, 7), V3(8, 8, 8)}},
      {8, false, {o}},
      {9, false, base},
      {10, false, {}},
      {-1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ShpInst s(At(o), V3(2, 3, 4), c.withPivots ? &pivots : nullptr, nullptr, e_LibType(c.type), "", "");
    VectorArray<V3, double> out;
    out.Add(V3(-1, -1, -1), 1);  // appended to, not replaced
    s.CalcSnapPnt(out);
    ASSERT_EQ(out.count, static_cast<int>(c.snaps.size()) + 1);
    for (size_t k = 0; k < c.snaps.size(); ++k) ExpectNear(out.items[k + 1], c.snaps[k]);
    VectorArray<V3, double> piv;
    s.CalcPivots(piv);
    ASSERT_EQ(piv.count, c.withPivots ? 2 : 1);
    ExpectNear(piv.items[0], c.withPivots ? V3(7, 7, 7) : o);
  }
}

TEST(ShpInstPlaced, TransfCStoWorldKeepsThePlacedBoxInside) {
  VectorArray<V3, double> pts;
  pts.Add(V3(1, 0, 0), 1);
  ShpInst s(At(V3(1, 1, 0)), V3(2, 1, 3), &pts, nullptr, e_LibType(8), "", "");
  CSys<double> cs;
  const double c = std::sqrt(0.5);
  cs.I = V3(c, c, 0);
  cs.J = V3(-c, c, 0);
  cs.origin = V3(5, 0, 0);
  s.TransfCStoWorld(cs);
  ExpectNear(s.placement.origin, V3(5, std::sqrt(2.0), 0));
  ExpectNear(s.placement.I, V3(c, c, 0));
  ExpectNear(s.pnts.items[0], V3(5 + c, c, 0));
  ExpectNear(s.size, V3(2, 1, 3));
  for (int k = 0; k < 8; ++k) {
    V3 w;
    s.placement.CalcPntCsToWorld(w, (k & 1) ? 2.0 : 0.0, (k & 2) ? 1.0 : 0.0, (k & 4) ? 3.0 : 0.0);
    SCOPED_TRACE(k);
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(w[a], s.box.min[a] - 1e-12);
      EXPECT_LE(w[a], s.box.max[a] + 1e-12);
    }
  }
  // The box is that of the corners: two of them lie on each side.
  EXPECT_NEAR(s.box.max.x - s.box.min.x, 3 * c, 1e-12);
}

TEST(ShpInstPlaced, EqualByFileNotByPlace) {
  ShpInst a(At(V3()), V3(1, 1, 1), nullptr, nullptr, e_LibType(7), "Roofs", "a.s3d");
  ShpInst b(At(V3(9, 9, 9)), V3(2, 2, 2), nullptr, nullptr, e_LibType(7), "Roofs", "a.s3d");
  EXPECT_TRUE(a.IsEqual(b));
  b.libType = e_LibType(8);
  EXPECT_FALSE(a.IsEqual(b));
  ShpInst c(At(V3()), V3(1, 1, 1), nullptr, nullptr, e_LibType(7), "Roofs", "b.s3d");
  EXPECT_FALSE(a.IsEqual(c));
  // An unset file name and an empty one are the same name.
  ShpInst unset;
  ShpInst empty(At(V3()), V3(), nullptr, nullptr, e_LibType(0), "", "");
  EXPECT_TRUE(unset.IsEqual(empty));
  EXPECT_TRUE(empty.IsEqual(unset));
}

// An instance at origin o (unit axes given, world by default) with the
// collision volume of type t.
ShpInst Col(int t, const V3& o, const V3& size, double ratio = 1.0, const V3& i = V3(1, 0, 0),
            const V3& j = V3(0, 1, 0), const V3& k = V3(0, 0, 1)) {
  CSys<double> cs;
  cs.origin = o;
  cs.I = i;
  cs.J = j;
  cs.K = k;
  ShpInst s(cs, size, nullptr, nullptr, e_LibType(2), "", "");
  s.colType = t;
  s.colScale = ratio;
  return s;
}

TEST(ShpInstCollision, EveryPairInBothOrders) {
  // Each pair touching (colliding) and 0.001 apart (not). Spheres of size
  // (2, 0, 0) have radius 1; cylinders of size (2, 0, h) radius 1; boxes
  // of size (2, 2, 2) at the origin span [0, 2].
  struct Case {
    const char* name;
    ShpInst a, b, bApart;
  } cases[] = {
      {"sphere sphere", Col(1, V3(0, 0, 0), V3(2, 0, 0)), Col(1, V3(2, 0, 0), V3(2, 0, 0)),
       Col(1, V3(2.001, 0, 0), V3(2, 0, 0))},
      {"sphere box", Col(1, V3(2, 1, 1), V3(2, 0, 0)), Col(2, V3(0, 0, 0), V3(2, 2, 2)),
       Col(2, V3(-0.001, 0, 0), V3(2, 2, 2))},
      {"sphere cylinder", Col(1, V3(2, 0, 2), V3(2, 0, 0)), Col(3, V3(0, 0, 0), V3(2, 0, 4)),
       Col(3, V3(-0.001, 0, 0), V3(2, 0, 4))},
      {"box box", Col(2, V3(0, 0, 0), V3(2, 2, 2)), Col(2, V3(2, 0, 0), V3(2, 2, 2)),
       Col(2, V3(2.001, 0, 0), V3(2, 2, 2))},
      {"box cylinder", Col(2, V3(0, 0, 0), V3(2, 2, 2)), Col(3, V3(2, 0, 0), V3(2, 0, 2)),
       Col(3, V3(2.001, 0, 0), V3(2, 0, 2))},
      {"cylinder cylinder", Col(3, V3(0, 0, 0), V3(2, 0, 5)), Col(3, V3(2, 0, 0), V3(2, 0, 5)),
       Col(3, V3(2.001, 0, 0), V3(2, 0, 5))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.a.CalcCollision(c.b));
    EXPECT_TRUE(c.b.CalcCollision(c.a));
    EXPECT_FALSE(c.a.CalcCollision(c.bApart));
    EXPECT_FALSE(c.bApart.CalcCollision(c.a));
    // Without a collision volume nothing collides, wherever it stands.
    for (int none : {0, 4, -1}) {
      ShpInst off = c.b;
      off.colType = none;
      EXPECT_FALSE(c.a.CalcCollision(off));
      EXPECT_FALSE(off.CalcCollision(c.a));
    }
  }
}

TEST(ShpInstCollision, RatioScalesTheVolumeAboutItsCentre) {
  // Half-size boxes of size 2 span [0.5, 1.5]: 1.5 + 0.5 apart they touch.
  const ShpInst a = Col(2, V3(0, 0, 0), V3(2, 2, 2), 0.5);
  EXPECT_TRUE(a.CalcCollision(Col(2, V3(1, 0, 0), V3(2, 2, 2), 0.5)));
  EXPECT_FALSE(a.CalcCollision(Col(2, V3(1.001, 0, 0), V3(2, 2, 2), 0.5)));
  // A sphere of ratio 2 reaches twice as far.
  const ShpInst s = Col(1, V3(0, 0, 0), V3(2, 0, 0), 2.0);
  EXPECT_TRUE(s.CalcCollision(Col(1, V3(3, 0, 0), V3(2, 0, 0))));
  EXPECT_FALSE(s.CalcCollision(Col(1, V3(3.001, 0, 0), V3(2, 0, 0))));
}

TEST(ShpInstCollision, CylParallelOverlap) {
  // Radius 1, height 5, axes 1.5 apart, one standing 2.6 higher: the heights
  // overlap by 2.4, so the volumes meet (testing the bottom centres alone
  // found them 2.0 + apart).
  const ShpInst a = Col(3, V3(0, 0, 0), V3(2, 0, 5));
  const ShpInst b = Col(3, V3(1.5, 0, 2.6), V3(2, 0, 5));
  EXPECT_TRUE(a.CalcCollision(b));
  EXPECT_TRUE(b.CalcCollision(a));
  // Stacked clear of each other they do not (the caps are 0.6 + 1 + 1 short).
  EXPECT_FALSE(a.CalcCollision(Col(3, V3(0, 0, 7.6), V3(2, 0, 5))));
  // Skew axes passing 1.9 apart: within reach; 2.1 apart: not.
  const V3 i(0, 1, 0), j(0, 0, 1), k(1, 0, 0);
  EXPECT_TRUE(a.CalcCollision(Col(3, V3(-3, 0.9, 2), V3(2, 0, 6), 1.0, i, j, k)));
  EXPECT_FALSE(a.CalcCollision(Col(3, V3(-3, 1.1, 2), V3(2, 0, 6), 1.0, i, j, k)));
}

TEST(ShpInstCollision, CylInsideBox) {
  const ShpInst box = Col(2, V3(0, 0, 0), V3(10, 10, 10));
  const ShpInst cyl = Col(3, V3(4, 4, 4), V3(2, 0, 2));
  EXPECT_TRUE(box.CalcCollision(cyl));
  EXPECT_TRUE(cyl.CalcCollision(box));
  // And a sphere inside a box.
  EXPECT_TRUE(box.CalcCollision(Col(1, V3(4, 4, 4), V3(1, 0, 0))));
}

TEST(ShpInstCollision, CylHorizontalBox) {
  // Cylinders lying along x (axis K = x) by the box [0, 2]^3: through it,
  // resting on its top, and 0.5 above that.
  const ShpInst box = Col(2, V3(0, 0, 0), V3(2, 2, 2));
  const V3 i(0, 1, 0), j(0, 0, 1), k(1, 0, 0);
  struct Case {
    double z;
    bool hits;
  } cases[] = {{1, true}, {3, true}, {3.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    // Bottom centre O + i at (-1, 1, z), the axis 4 long.
    const ShpInst cyl = Col(3, V3(-1, 0, c.z), V3(2, 0, 4), 1.0, i, j, k);
    EXPECT_EQ(box.CalcCollision(cyl), c.hits);
    EXPECT_EQ(cyl.CalcCollision(box), c.hits);
  }
  // A turned box: its frame is where the cylinder is measured.
  const double s = std::sqrt(0.5);
  const ShpInst turned = Col(2, V3(0, 0, 0), V3(2, 2, 2), 1.0, V3(s, s, 0), V3(-s, s, 0), V3(0, 0, 1));
  // An upright cylinder of radius 0.5 standing 0.3 beside the unturned box
  // is 1.27 from the box turned by 45 degrees about its origin.
  const ShpInst upright = Col(3, V3(1.3, 0.5, 0), V3(2, 0, 2), 0.5);
  EXPECT_TRUE(box.CalcCollision(upright));
  EXPECT_FALSE(turned.CalcCollision(upright));
}

}  // namespace
