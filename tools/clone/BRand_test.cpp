// The random placements: triangles drawn in proportion to their areas,
// points that stay inside their triangle or disc and spread evenly over it.

#include "tools/clone/BRand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/math/Rand.h"
#include "geometry/mesh/Points.h"

namespace {

using V3 = Vec3<double>;

class BRandTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = RandInt::state;
    RandInt::Seed(2024);
  }
  void TearDown() override { RandInt::state = saved; }
  std::uint64_t saved = 0;
};

DynamicArray<double> Sums(std::initializer_list<double> v) {
  DynamicArray<double> a;
  for (double x : v) a.Add(x, 4);
  return a;
}

TEST_F(BRandTest, TriangleIndexFollowsTheRunningAreas) {
  const DynamicArray<double> sums = Sums({1, 3, 6});  // areas 1, 2, 3
  struct Case {
    double v;
    int index;
  } cases[] = {{0.0, 0}, {0.5, 0}, {1.0, 1}, {2.9, 1}, {4.0, 2}, {6.0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(BRand<double>::TriIndexAt(sums, c.v), c.index);
  }
  EXPECT_EQ(BRand<double>::RandTriIndex(DynamicArray<double>()), -1);

  // Drawn in proportion: shares 1/6, 2/6, 3/6.
  int hits[3] = {0, 0, 0};
  const int n = 60000;
  for (int i = 0; i < n; ++i) {
    const int t = BRand<double>::RandTriIndex(sums);
    ASSERT_GE(t, 0);
    ASSERT_LT(t, 3);
    ++hits[t];
  }
  for (int t = 0; t < 3; ++t) EXPECT_NEAR(hits[t] / double(n), (t + 1) / 6.0, 0.01) << t;
}

TEST_F(BRandTest, TrianglePointsStayInsideAndSpreadEvenly) {
  Points<double> pts;
  pts.AddNewPoint(V3(0, 0, 0), 4);
  pts.AddNewPoint(V3(4, 0, 0), 4);
  pts.AddNewPoint(V3(0, 2, 1), 4);
  const Vec3<int> tri(0, 1, 2);
  const V3 p0 = pts.pnt.items[0].pos, p1 = pts.pnt.items[1].pos, p2 = pts.pnt.items[2].pos;
  // Barycentric coordinates from the plane of the triangle.
  const V3 e1 = p1 - p0, e2 = p2 - p0;
  const double d11 = e1.Dot(e1), d12 = e1.Dot(e2), d22 = e2.Dot(e2), det = d11 * d22 - d12 * d12;
  V3 mean;
  int inLowerHalf = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    V3 q(9, 9, 9);
    ASSERT_TRUE(BRand<double>::RandTrianglePnt(q, pts, tri));
    const V3 d = q - p0;
    const double b1 = (d22 * d.Dot(e1) - d12 * d.Dot(e2)) / det;
    const double b2 = (d11 * d.Dot(e2) - d12 * d.Dot(e1)) / det;
    // On the plane and inside the three edges.
    ASSERT_NEAR((p0 + e1 * b1 + e2 * b2 - q).Len(), 0.0, 1e-9);
    ASSERT_GE(b1, -1e-12);
    ASSERT_GE(b2, -1e-12);
    ASSERT_LE(b1 + b2, 1 + 1e-12);
    mean += q;
    // The part of the triangle nearer p0 than the mid-line holds 3/4 of
    // its area.
    if (b1 + b2 <= 0.5) ++inLowerHalf;
  }
  mean *= 1.0 / n;
  const V3 centroid = (p0 + p1 + p2) * (1.0 / 3);
  EXPECT_NEAR((mean - centroid).Len(), 0.0, 0.02);
  EXPECT_NEAR(inLowerHalf / double(n), 0.25, 0.01);
}

TEST_F(BRandTest, DiscPointsStayInsideAndSpreadEvenly) {
  const double r = 2.0;
  V3 mean;
  int inner = 0, upperRight = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    V3 q;
    ASSERT_TRUE(BRand<double>::RandCirclePnt(q, r));
    ASSERT_EQ(q.z, 0.0);
    ASSERT_LE(std::hypot(q.x, q.y), r * (1 + 1e-12));
    mean += q;
    if (std::hypot(q.x, q.y) <= r / 2) ++inner;
    if (q.x > 0 && q.y > 0) ++upperRight;
  }
  mean *= 1.0 / n;
  EXPECT_NEAR(mean.Len(), 0.0, 0.02);
  // The inner disc of half the radius holds a quarter of the area; so does
  // each quadrant.
  EXPECT_NEAR(inner / double(n), 0.25, 0.01);
  EXPECT_NEAR(upperRight / double(n), 0.25, 0.01);
}

TEST_F(BRandTest, BadInputIsRefusedAndLeavesOut) {
  Points<double> pts;
  pts.AddNewPoint(V3(0, 0, 0), 4);
  pts.AddNewPoint(V3(1, 0, 0), 4);
  const V3 before(7, 7, 7);
  V3 q = before;
  EXPECT_FALSE(BRand<double>::RandTrianglePnt(q, pts, Vec3<int>(0, 1, 2)));
  EXPECT_FALSE(BRand<double>::RandTrianglePnt(q, pts, Vec3<int>(-1, 0, 1)));
  EXPECT_FALSE(BRand<double>::RandCirclePnt(q, std::nan("")));
  EXPECT_FALSE(BRand<double>::RandCirclePnt(q, std::numeric_limits<double>::infinity()));
  EXPECT_EQ(q, before);
  // A degenerate triangle still answers a point on its line.
  pts.AddNewPoint(V3(2, 0, 0), 4);
  ASSERT_TRUE(BRand<double>::RandTrianglePnt(q, pts, Vec3<int>(0, 1, 2)));
  EXPECT_EQ(q.y, 0.0);
  EXPECT_GE(q.x, 0.0);
  EXPECT_LE(q.x, 2.0);
}

}  // namespace
