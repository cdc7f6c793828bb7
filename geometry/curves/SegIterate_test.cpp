#include "geometry/curves/SegIterate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/curves/IterChamValF.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/PolySeg_test.h"
#include "geometry/curves/SegIterateImpl.h"

namespace {

using geom_test::PolySeg;
using V3 = Vec3<double>;
using Cut = SegCut<double, V3>;
using Leg = SegCutLeg<double>;
using Ray = BRay<double>;
constexpr double kMax = std::numeric_limits<double>::max();
const Range<double> kNoRange(kMax, -kMax);

// The parabola (t, (t - 1.5)^2 - 0.5, 0) over [0, 3] in three quadratic
// spans: its vertex is (1.5, -0.5) and it crosses y = 0 at 1.5 -+ sqrt(0.5).
struct Parabola : PolySeg {
  Parabola() : PolySeg(5, 2) { SetKnots({0, 0, 0, 1, 2, 3, 3, 3}); }
};
const double kCross0 = 1.5 - std::sqrt(0.5);
const double kCross1 = 1.5 + std::sqrt(0.5);

// ------------------------------------------------------- scheme A: globally

TEST(SegIterateTest, PointSearchFindsTheNearestPointOverAllSpans) {
  const Parabola s;
  Cut cut;
  ASSERT_TRUE(IterateSegPntFnc(cut, V3(1.5, -2, 0), s, 10.0, 1e-12));
  EXPECT_NEAR(cut.t, 1.5, 1e-5);
  EXPECT_NEAR(cut.dist, 1.5, 1e-9);
  EXPECT_NEAR(cut.pos.y, -0.5, 1e-9);

  Leg leg;
  ASSERT_TRUE(IterateSegPntFnc(leg, V3(3.5, 1.75, 0), s, 10.0, 1e-12));
  EXPECT_NEAR(leg.t, 3.0, 1e-5);  // the end of the last span
  EXPECT_NEAR(leg.dist, 0.5, 1e-9);
  ASSERT_NE(leg.pos.Obj(), nullptr);
}

TEST(SegIterateTest, PointSearchBeyondEveryChordBubbleFails) {
  const Parabola s;
  Cut cut;
  cut.t = 0.5;
  cut.side = 1;
  cut.pnt = 7;
  EXPECT_FALSE(IterateSegPntFnc(cut, V3(1.5, -100, 0), s, 1.0, 1e-12));
  EXPECT_EQ(cut.t, 1.7976931348623157e308);
  EXPECT_EQ(cut.dist, 1.7976931348623157e308);
  EXPECT_EQ(cut.side, -1);
  EXPECT_EQ(cut.pnt, -1);

  Leg leg(V3(1, 2, 3), 0.25);
  leg.dist = 4;
  EXPECT_FALSE(IterateSegPntFnc(leg, V3(1.5, -100, 0), s, 1.0, 1e-12));
  EXPECT_EQ(leg.dist, kMax);
  EXPECT_EQ(leg.t, 0.25);
  EXPECT_EQ(*leg.pos, V3(1, 2, 3));
}

TEST(SegIterateTest, ASegmentWithoutSpansFailsEverySearch) {
  Parabola s;
  s.SetKnots({0, 0, 1, 1});  // too few knots for degree 2
  Cut cut;
  EXPECT_FALSE(IterateSegPntFnc(cut, V3(), s, 10.0, 1e-12));
  EXPECT_EQ(cut.t, kMax);
  Cut plane;
  EXPECT_FALSE(IterateSegPlaneFnc(plane, Ray(V3(), V3(1, 0, 0)), s, 10.0, 1e-12));
  Cut ray;
  EXPECT_FALSE(IterateSegRayFnc(ray, Ray(V3(), V3(1, 0, 0)), kNoRange, s, 10.0, 0.0));
  EXPECT_EQ(ray.t, kMax);
}

TEST(SegIterateTest, ViewPlanePointSearchIgnoresTheViewDirection) {
  const Parabola s;
  Leg leg;
  ASSERT_TRUE(IterateSegPntAxisFnc(leg, V3(1.5, -2, 50), s, PAXIS_PZ, 10.0, 1e-12));
  EXPECT_NEAR(leg.t, 1.5, 1e-5);
  EXPECT_NEAR(leg.dist, 1.5, 1e-9);
  Leg none;
  EXPECT_FALSE(IterateSegPntAxisFnc(none, V3(), s, PAXIS_FREE, 10.0, 1e-12));
}

TEST(SegIterateTest, PlaneSearchFindsTheCrossing) {
  const Parabola s;
  Cut cut;
  ASSERT_TRUE(IterateSegPlaneFnc(cut, Ray(V3(2.2, 7, 0), V3(1, 0, 0)), s, 1.0, 1e-14));
  EXPECT_NEAR(cut.t, 2.2, 1e-9);
  EXPECT_NEAR(cut.dist, 0.0, 1e-9);
}

// --------------------------------------------------- scheme B: span by span

TEST(SegIterateTest, ARayCrossingTwiceGetsTheCrossingNearerItsOrigin) {
  const Parabola s;
  struct Case {
    const char* what;
    Ray ray;
    Range<double> range;
    double want;
  } cases[] = {
      {"from the left", Ray(V3(-5, 0, 0), V3(1, 0, 0)), kNoRange, kCross0},
      {"from the right", Ray(V3(5, 0, 0), V3(-1, 0, 0)), kNoRange, kCross1},
      {"from the left, range past the first crossing", Ray(V3(-5, 0, 0), V3(1, 0, 0)),
       Range<double>(6.5, 8), kCross1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cut cut;
    ASSERT_TRUE(IterateSegRayFnc(cut, c.ray, c.range, s, 0.1, 0.0));
    EXPECT_NEAR(cut.t, c.want, 1e-7);
    EXPECT_NEAR(cut.dist, 0.0, 1e-7);
    Leg leg;
    ASSERT_TRUE(IterateSegRayFnc(leg, c.ray, c.range, s, 0.1, 0.0));
    EXPECT_NEAR(leg.t, c.want, 1e-7);
    Cut flat;
    Ray lifted = c.ray;
    lifted.origin.z = 4;
    ASSERT_TRUE(IterateSegRayAxisFnc(flat, lifted, c.range, s, PAXIS_PZ, 0.1, 0.0));
    EXPECT_NEAR(flat.t, c.want, 1e-7);
  }
}

TEST(SegIterateTest, ARaySearchWithoutACandidateLeavesTheRecord) {
  const Parabola s;
  Cut cut;
  cut.t = 0.5;
  EXPECT_FALSE(IterateSegRayFnc(cut, Ray(V3(-5, 0, 0), V3(1, 0, 0)), Range<double>(100, 200), s, 0.1, 0.0));
  EXPECT_EQ(cut.t, 0.5);
  EXPECT_FALSE(IterateSegRayFnc(cut, Ray(V3(-5, -9, 0), V3(1, 0, 0)), kNoRange, s, 0.1, 0.0));
  EXPECT_EQ(cut.t, 0.5);
  EXPECT_FALSE(IterateSegRayAxisFnc(cut, Ray(V3(-5, 0, 0), V3(1, 0, 0)), kNoRange, s, PAXIS_FREE, 0.1, 0.0));
}

// ------------------------------------------------------ scheme C: bounded

TEST(SegIterateTest, BoundedPointSearchStaysInsideItsInterval) {
  const Parabola s;
  Leg leg;
  ASSERT_TRUE(IterateSegPntFnc(leg, V3(1.5, -2, 0), s, 2.0, 5.0, 10.0));
  EXPECT_NEAR(leg.t, 2.0, 1e-9);  // the vertex lies outside 2 .. 3
  ASSERT_TRUE(IterateSegPntAxisFnc(leg, V3(1.5, -2, 9), s, PAXIS_PZ, -4.0, 1.0, 10.0));
  EXPECT_NEAR(leg.t, 1.0, 1e-9);

  Leg untouched(V3(1, 1, 1), 0.125);
  EXPECT_FALSE(IterateSegPntFnc(untouched, V3(), s, 3.5, 4.0, 10.0));  // 3.5 .. 3 after the cut
  EXPECT_FALSE(IterateSegPntFnc(untouched, V3(), s, 1.0, 1.0, 10.0));
  EXPECT_EQ(untouched.t, 0.125);
  EXPECT_EQ(untouched.dist, kMax);
}

// ------------------------------------------------------------ the chamfer

TEST(SegIterateTest, ChamferValueIsTheGapBetweenTheTwoPlaneCuts) {
  const Ray path(V3(0, 0, 0), V3(1, 0, 0));
  const LineSegment<double> a(V3(0, 1, 0), V3(2, 1, 0));
  const LineSegment<double> b(V3(0, -1, 0), V3(1, -2, 0));
  IterChamValF<double> f(&path, &a, &b);
  f.Alloc(0.5);
  EXPECT_TRUE(f.valid);
  EXPECT_DOUBLE_EQ(f.value, 2.5);
  EXPECT_EQ(f.x, 0.5);
  f.Alloc(1.5);  // b ends at x = 1
  EXPECT_FALSE(f.valid);
  EXPECT_DOUBLE_EQ(f.value, 2.5);
  EXPECT_EQ(f.x, 1.5);

  IterChamValF<double> g(&path, &b, &a);
  g.Alloc(0.25);
  f.Copy(g);
  EXPECT_TRUE(f.valid);
  EXPECT_EQ(f.x, 0.25);
  EXPECT_DOUBLE_EQ(f.cutA.pos.y, -1.25);
  EXPECT_EQ(f.segA, &a);  // the configuration stays

  // The station where the gap is 2.6 (the gap is 2 + x on 0 .. 1).
  Container<IterChamValF<double>> fs;
  for (int i = 0; i < 3; ++i) {
    auto* w = new IterChamValF<double>(&path, &a, &b);
    fs.items = MoveItemToCont(fs.items, fs.count, fs.capacity, w, 3);
  }
  const IterChamValF<double>& hit = Iterator<double>::Iterate3Value(fs, 0.0, 1.0, 2.6, 1e-9, 1e-12);
  EXPECT_TRUE(hit.valid);
  EXPECT_NEAR(hit.x, 0.6, 1e-8);
}

}  // namespace
