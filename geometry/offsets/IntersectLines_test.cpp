#include "geometry/offsets/IntersectLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "foundation/math/BRay.h"
#include "foundation/math/Range.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/cuts/SegCut.h"

namespace {

using V3 = Vec3<double>;

TEST(IntersectLines, Cases) {
  struct Case {
    const char* name;
    V3 a0, a1, b0, b1;
    e_PAxis axis;
    bool ok;
    double t1, t2;
  } cases[] = {
      {"plain cross", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, PAXIS_PZ, true, 0.5, 0.5},
      {"view ignores depth", {0, 0, 0}, {2, 0, 5}, {1, -1, -3}, {1, 1, 0}, PAXIS_PZ, true, 0.5, 0.5},
      {"space refuses skew", {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, PAXIS_FREE, false, 0.5, 0.5},
      {"space cross", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, PAXIS_FREE, true, 0.5, 0.5},
      {"near end snaps", {0, 0, 0}, {2, 0, 0}, {2.0005, -1, 0}, {2.0005, 1, 0}, PAXIS_PZ, true, 1, 0.5},
      {"beyond end", {0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, PAXIS_PZ, false, 1.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double t1 = -7, t2 = -7;
    EXPECT_EQ(IntersectLines(t1, t2, c.a0, c.a1, c.b0, c.b1, 0.001, c.axis), c.ok);
    EXPECT_NEAR(t1, c.t1, 1e-12);
    EXPECT_NEAR(t2, c.t2, 1e-12);
  }
}

TEST(IntersectLines, ParallelChordsLeaveTheFractionsAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    V3 a0, a1, b0, b1;
  } cases[] = {
      {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
      {"collinear overlap", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}},
      {"zero chord", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}},
      {"parallel in the view only", {0, 0, 0}, {1, 0, 0}, {0, 1, 5}, {1, 1, -5}},
      {"NaN end", {0, 0, 0}, {nan, 0, 0}, {1, -1, 0}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double t1 = 0.25, t2 = 0.75;
    EXPECT_FALSE(IntersectLines(t1, t2, c.a0, c.a1, c.b0, c.b1, 0.001, PAXIS_PZ));
    EXPECT_EQ(t1, 0.25);
    EXPECT_EQ(t2, 0.75);
  }
}

TEST(IntersectLines, ParallelAndDegenerateAreRefused) {
  double t1, t2;
  EXPECT_FALSE(IntersectLines(t1, t2, V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0), 0.001, PAXIS_PZ));
  EXPECT_FALSE(IntersectLines(t1, t2, V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0), 0.001, PAXIS_FREE));
  EXPECT_FALSE(IntersectLines(t1, t2, V3(0, 0, 0), V3(0, 0, 0), V3(0, 1, 0), V3(1, 1, 0), 0.001, PAXIS_PZ));
}

// The joints of an offset where two lines overlap past their crossing: when
// the check says the crossing lies surely behind L's end and ahead of K's
// start, neither ray search of the joint may find it on the other side,
// however far it may look. Overlaps run down to a few units in the last
// place of the coordinates, so a margin cut to the rounding fails here.
TEST(CrossingSurelyBehindAhead, ImpliesTheJointsRaySearchesMiss) {
  std::mt19937_64 rng(20261220);
  std::uniform_real_distribution<double> unit(0, 1);
  auto logUniform = [&](double lo, double hi) { return lo * std::pow(hi / lo, unit(rng)); };
  constexpr double far = std::numeric_limits<double>::max();
  int claimed = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double scale = logUniform(1e-3, 1e7);
    const V3 x(scale * (2 * unit(rng) - 1), scale * (2 * unit(rng) - 1), 0);
    const double a = 6.283185307179586 * unit(rng);
    const double turn = (unit(rng) < 0.5 ? -1 : 1) * logUniform(1e-7, 3.1);
    const V3 dl(std::cos(a), std::sin(a), 0), dk(std::cos(a + turn), std::sin(a + turn), 0);
    const double len = scale * logUniform(1e-3, 2);
    // L ends oL past the crossing, K starts oK before it; either may be
    // the wrong way round by a hair.
    const double oL = scale * logUniform(1e-18, 1) * (unit(rng) < 0.1 ? -1 : 1);
    const double oK = scale * logUniform(1e-18, 1) * (unit(rng) < 0.1 ? -1 : 1);
    const LineSegment<double> L(x + dl * (oL - len), x + dl * oL);
    const LineSegment<double> K(x - dk * oK, x + dk * (len - oK));
    BRay<double> rayL, rayK;
    L.CalcTan(rayL, L.EndT());
    K.CalcTan(rayK, K.StartT());
    rayL.dir = rayL.dir.Unit();
    rayK.dir = rayK.dir.Unit();
    double t1 = 0, t2 = 0;
    if (!BRay<double>::IntersectRayRayAxis(t1, t2, rayL, rayK, PAXIS_PZ)) continue;
    const double ends = ChordsScale(L.cp.items[0].cp, L.cp.items[1].cp, K.cp.items[0].cp, K.cp.items[1].cp);
    if (!CrossingSurelyBehindAhead(rayL.dir, rayK.dir, t1, t2, ends)) continue;
    ++claimed;
    SCOPED_TRACE(i);
    SegCut<double, V3> cut;
    EXPECT_FALSE(L.IterateRay2d(cut, rayK, Range<double>(-far, 0.0), far, 0.0));
    EXPECT_FALSE(K.IterateRay2d(cut, rayL, Range<double>(0.0, far), far, 0.0));
  }
  // The overlaps clear of the margin (about one joint in twenty here, the
  // draws crowding the edge) must not all be declined.
  EXPECT_GT(claimed, n / 40);
}

TEST(CrossingSurelyBehindAhead, DeclinesWhatItCannotTell) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const V3 dl(1, 0, 0), dk(0, 1, 0);
  struct Case {
    const char* name;
    V3 d1, d2;
    double t1, t2, scale;
    bool sure;
  } cases[] = {
      {"clear overlap", dl, dk, -0.5, 0.5, 10, true},
      {"crossing ahead of L's end", dl, dk, 0.5, 0.5, 10, false},
      {"crossing behind K's start", dl, dk, -0.5, -0.5, 10, false},
      {"within the margin of an origin", dl, dk, -1e-12, 0.5, 10, false},
      {"near parallel", dl, V3(1, 1e-8, 0), -0.5, 0.5, 10, false},
      {"NaN parameter", dl, dk, nan, 0.5, 10, false},
      {"NaN direction", V3(nan, 0, 0), dk, -0.5, 0.5, 10, false},
      {"NaN scale", dl, dk, -0.5, 0.5, nan, false},
      {"infinite scale", dl, dk, -0.5, 0.5, std::numeric_limits<double>::infinity(), false},
      {"infinite direction", V3(std::numeric_limits<double>::infinity(), 0, 0), dk, -0.5, 0.5, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CrossingSurelyBehindAhead(c.d1, c.d2, c.t1, c.t2, c.scale), c.sure);
  }
  // In float the margin exceeds the parameters: always false.
  EXPECT_FALSE(CrossingSurelyBehindAhead(Vec3<float>(1, 0, 0), Vec3<float>(0, 1, 0), -0.5f, 0.5f, 10.0f));
}

}  // namespace
