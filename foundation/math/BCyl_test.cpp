// The cylinder tests' least distances against sampled ones, and the
// collision answers at and just beyond reach.

#include "foundation/math/BCyl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using V3 = Vec3<double>;
using Cyl = BCyl<double>;

double SampledSegSeg(const V3& a1, const V3& d1, const V3& a2, const V3& d2) {
  double best = std::numeric_limits<double>::max();
  constexpr int n = 400;
  for (int i = 0; i <= n; ++i) best = std::min(best, Cyl::DistSqPntSeg(a1 + d1 * (double(i) / n), a2, d2));
  return best;
}

double SampledSegBox(const V3& a, const V3& d, const V3& m, const V3& mx) {
  double best = std::numeric_limits<double>::max();
  constexpr int n = 4000;
  for (int i = 0; i <= n; ++i) {
    const V3 p = a + d * (double(i) / n);
    double s = 0;
    for (int k = 0; k < 3; ++k) {
      const double v = std::max({m[k] - p[k], 0.0, p[k] - mx[k]});
      s += v * v;
    }
    best = std::min(best, s);
  }
  return best;
}

TEST(BCylDistance, ExactBelowAndCloseToSampled) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-3, 3);
  auto v = [&] { return V3(u(rng), u(rng), u(rng)); };
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const V3 a1 = v(), d1 = v(), a2 = v(), d2 = trial % 5 == 0 ? d1 * 0.5 : v();  // some parallel pairs
    const double exact = Cyl::DistSqSegSeg(a1, d1, a2, d2);
    const double sampled = SampledSegSeg(a1, d1, a2, d2);
    EXPECT_LE(exact, sampled + 1e-12);
    EXPECT_NEAR(std::sqrt(exact), std::sqrt(sampled), 0.05);
    EXPECT_NEAR(exact, Cyl::DistSqSegSeg(a2, d2, a1, d1), 1e-9);
    const V3 m(-1, -0.5, 0), mx(1, 0.5, 2);
    const double box = Cyl::DistSqSegBox(a1, d1, m, mx);
    const double boxSampled = SampledSegBox(a1, d1, m, mx);
    EXPECT_LE(box, boxSampled + 1e-12);
    EXPECT_NEAR(std::sqrt(box), std::sqrt(boxSampled), 0.01);
  }
}

TEST(BCylDistance, DegenerateSegments) {
  const V3 o(0, 0, 0);
  // Points: both, either.
  EXPECT_DOUBLE_EQ(Cyl::DistSqSegSeg(V3(1, 0, 0), o, V3(4, 0, 0), o), 9.0);
  EXPECT_DOUBLE_EQ(Cyl::DistSqSegSeg(V3(1, 2, 0), o, V3(0, 0, 0), V3(3, 0, 0)), 4.0);
  EXPECT_DOUBLE_EQ(Cyl::DistSqSegSeg(V3(0, 0, 0), V3(3, 0, 0), V3(5, 0, 0), o), 4.0);
  EXPECT_DOUBLE_EQ(Cyl::DistSqPntSeg(V3(-2, 1, 0), V3(0, 0, 0), o), 5.0);
  // Collinear, overlapping and apart.
  EXPECT_DOUBLE_EQ(Cyl::DistSqSegSeg(o, V3(2, 0, 0), V3(1, 0, 0), V3(5, 0, 0)), 0.0);
  EXPECT_DOUBLE_EQ(Cyl::DistSqSegSeg(o, V3(2, 0, 0), V3(5, 0, 0), V3(-1, 0, 0)), 4.0);
  // A segment inside the box, and one of no length outside it.
  EXPECT_DOUBLE_EQ(Cyl::DistSqSegBox(V3(0.2, 0.2, 0.2), V3(0.5, 0, 0), o, V3(1, 1, 1)), 0.0);
  EXPECT_DOUBLE_EQ(Cyl::DistSqSegBox(V3(2, 2, 1), o, o, V3(1, 1, 1)), 2.0);
}

TEST(BCylCollision, AtAndBeyondReach) {
  const V3 up(0, 0, 1);
  // A sphere beside the cylinder's side and above its top.
  EXPECT_TRUE(Cyl::IsBubColl(V3(0, 0, 0), up, 4, 1, V3(2, 0, 2), 1));
  EXPECT_FALSE(Cyl::IsBubColl(V3(0, 0, 0), up, 4, 1, V3(2.01, 0, 2), 1));
  EXPECT_TRUE(Cyl::IsBubColl(V3(0, 0, 0), up, 4, 1, V3(0, 0, 6), 1));
  EXPECT_FALSE(Cyl::IsBubColl(V3(0, 0, 0), up, 4, 1, V3(0, 0, 6.01), 1));
  // No height: the bottom centre grown by the radius.
  EXPECT_TRUE(Cyl::IsBubColl(V3(0, 0, 0), up, 0, 1, V3(0, 1.5, 0), 0.5));
  // Radii summing below zero never meet, not even at one place.
  EXPECT_FALSE(Cyl::IsBubColl(V3(0, 0, 0), up, 1, -1, V3(0, 0, 0), 0.5));
  // Two cylinders crossing at right angles, 2 apart.
  EXPECT_TRUE(Cyl::IsCylColl(V3(0, 0, 0), up, 4, 1, V3(-3, 2, 2), V3(1, 0, 0), 6, 1));
  EXPECT_FALSE(Cyl::IsCylColl(V3(0, 0, 0), up, 4, 1, V3(-3, 2.01, 2), V3(1, 0, 0), 6, 1));
  // A box touched by the cylinder's rim at a corner edge, and an empty box.
  const V3 m(0, 0, 0), mx(2, 2, 2);
  const double r = std::sqrt(2.0);
  EXPECT_TRUE(Cyl::IsBoxColl(V3(3, 3, 0), up, 2, r, m, mx));
  EXPECT_FALSE(Cyl::IsBoxColl(V3(3.01, 3, 0), up, 2, r, m, mx));
  EXPECT_FALSE(Cyl::IsBoxColl(V3(1, 1, 1), up, 2, 1, mx, m));
  // Not a number collides with nothing.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(Cyl::IsBoxColl(V3(nan, 1, 1), up, 2, 1, m, mx));
  EXPECT_FALSE(Cyl::IsCylColl(V3(0, 0, 0), up, nan, 1, V3(0, 0, 0), up, 1, 1));
}

}  // namespace
