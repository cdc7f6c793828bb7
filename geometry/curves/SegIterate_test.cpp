#include "geometry/curves/SegIterate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/curves/IterChamValF.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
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

// ------------------------------------- closest points on random cubic curves

struct Lcg {
  std::uint64_t s;
  double Next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
  }
};

enum class Kind { kRational, kClosed, kBezier };

// A cubic of eight control points scattered around a wave, rational with
// weights in [0.5, 2] (open or closed), or the Bezier kind (weights 1).
std::unique_ptr<BaseSegment<double>> RandomCubic(Kind kind, std::uint64_t seed) {
  Lcg r{seed};
  VectorArray<V3, double> pts;
  DynamicArray<double> w;
  for (int i = 0; i < 8; ++i) {
    pts.Add(V3(i + 0.8 * r.Next(), 3 * r.Next() - 1.5, r.Next() - 0.5), 8);
    w.Add(kind == Kind::kBezier ? 1.0 : 0.5 + 1.5 * r.Next(), 8);
  }
  auto n = std::make_unique<NurbsSegment<double>>();
  n->AllocSeg(pts, &w, 3, kind == Kind::kClosed);
  if (kind != Kind::kBezier) return n;
  return std::make_unique<BezierSegment<double>>(n->cp, n->knot, -1, e_SegId{});
}

// The answer of the point search before the Newton polish, and the one of
// the search as it was first built: every interval handed to the
// minimiser's Container form, none dropped by the control points' boxes,
// no polish.
template <class Seg>
void Unpolished(const Seg& s, const V3& x, double maxDist, double& pruned, double& unpruned) {
  using F = SegPntDistF<double, V3, BBubble<double>, Cut, Seg>;
  pruned = unpruned = kMax;
  {
    auto ts = BaseSegment<double>::KnotTBuffM_Reset();
    auto room = segiter_detail::SchemeARoomM<double, F>();
    double best = maxDist;
    const F proto(&s, &x, &best);
    ASSERT_TRUE(segiter_detail::SpanParams(*ts, s));
    const F* r = segiter_detail::SchemeA<double>(*room, *ts, s, &x, maxDist, 1e-12, proto);
    if (r) pruned = r->dist;
  }
  DynamicArray<double> ts;
  s.knot.CalcSpanDivT(ts, s.Degree(), false);
  double best = maxDist;
  Container<Container<IterPosDistFunctor<double>>> groups;
  for (int k = 0; k + 1 < ts.count; ++k) {
    auto* g = new Container<IterPosDistFunctor<double>>();
    for (int i = 0; i < 5; ++i) {
      IterPosDistFunctor<double>* f = new F(&s, &x, &best);
      g->items = MoveItemToCont(g->items, g->count, g->capacity, f, 5);
    }
    groups.items = MoveItemToCont(groups.items, groups.count, groups.capacity, g, ts.count);
  }
  if (Iterator<double>::Iterate5PntMin(groups, ts, 1e-12)) unpruned = groups.items[0]->items[2]->dist;
}

template <class Seg>
void CheckClosestPoints(const Seg& s, std::uint64_t seed) {
  Lcg r{seed};
  const double a = s.StartT(), b = s.EndT();
  // The curve sampled densely: no point of it lies nearer than the search's.
  std::vector<V3> dense;
  for (int i = 0; i <= 4000; ++i) {
    V3 p;
    s.CalcPnt(p, a + (b - a) * i / 4000.0);
    dense.push_back(p);
  }
  for (int q = 0; q < 40; ++q) {
    SCOPED_TRACE(q);
    V3 c;
    s.CalcPnt(c, a + (b - a) * r.Next());
    // Near the curve, and now and then well away from it or past its ends.
    const double spread = q % 5 == 0 ? 6.0 : 1.0;
    const V3 x = c + V3(r.Next() - 0.5, r.Next() - 0.5, r.Next() - 0.5) * spread;
    const double maxDist = q % 2 ? kMax : 2.0;

    Cut cut;
    double sampled = kMax;
    for (const V3& p : dense) sampled = std::min(sampled, (p - x).Len());
    if (!IterateSegPntFnc(cut, x, s, maxDist, 1e-12)) {
      EXPECT_GT(sampled, maxDist);
      continue;
    }
    EXPECT_NEAR(cut.dist, (cut.pos - x).Len(), 1e-15);
    V3 at;
    s.CalcPnt(at, cut.t);
    EXPECT_EQ(at, cut.pos);
    EXPECT_LE(cut.dist, sampled + 1e-12);

    // Never farther than before the polish (beyond the rounding of the
    // evaluation), nor than the search without the boxes.
    double pruned = 0, unpruned = 0;
    Unpolished(s, x, maxDist, pruned, unpruned);
    const double slack = segiter_detail::PolishSlack(cut.pos, x);
    EXPECT_LE(cut.dist, pruned + slack);
    EXPECT_LE(cut.dist, unpruned + slack);

    // At an interior minimum the foot is perpendicular: (C(t) - x) . C'(t)
    // vanishes to the rounding of the evaluation.
    if (cut.t > a + 1e-9 && cut.t < b - 1e-9) {
      BRay<double> v;
      s.CalcVel(v, cut.t);
      EXPECT_NEAR((cut.pos - x).Dot(v.dir) / v.dir.Len(), 0.0, 1e-12);
    }

    Leg leg;
    ASSERT_TRUE(IterateSegPntFnc(leg, x, s, maxDist, 1e-12));
    EXPECT_EQ(leg.t, cut.t);
    EXPECT_EQ(leg.dist, cut.dist);
  }
}

TEST(SegIterateTest, ClosestPointsOnRandomCubicsArePolishedFeet) {
  const struct Case {
    const char* what;
    Kind kind;
  } cases[] = {{"rational, open", Kind::kRational}, {"rational, closed", Kind::kClosed}, {"Bezier", Kind::kBezier}};
  for (const Case& c : cases) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      const auto s = RandomCubic(c.kind, seed);
      if (c.kind == Kind::kBezier)
        CheckClosestPoints(static_cast<const BezierSegment<double>&>(*s), seed * 77);
      else
        CheckClosestPoints(static_cast<const NurbsSegment<double>&>(*s), seed * 77);
    }
  }
}

// Beyond an end the nearest point is the end itself; the polish, pushed
// outside the range by the Newton step, stays on it.
TEST(SegIterateTest, ClosestPointPastAnEndStaysOnTheEnd) {
  const auto s = RandomCubic(Kind::kRational, 3);
  const auto& n = static_cast<const NurbsSegment<double>&>(*s);
  BRay<double> end;
  n.CalcVel(end, n.EndT());
  const V3 x = end.origin + end.dir * (0.5 / end.dir.Len());
  Cut cut;
  ASSERT_TRUE(n.IteratePnt(cut, x, kMax, 1e-12));
  EXPECT_EQ(cut.t, n.EndT());
  EXPECT_NEAR(cut.dist, 0.5, 1e-12);
}

// The float instances run the same search; the polish places the foot to
// the float precision.
TEST(SegIterateTest, ClosestPointInFloat) {
  VectorArray<Vec3<float>, float> pts;
  DynamicArray<float> w;
  for (int i = 0; i < 6; ++i) {
    pts.Add(Vec3<float>(float(i), i % 2 ? 1.0f : -1.0f, 0), 6);
    w.Add(1.0f, 6);
  }
  NurbsSegment<float> s;
  s.AllocSeg(pts, &w, 3, false);
  SegCut<float, Vec3<float>> cut;
  const Vec3<float> x(2.5f, 3.0f, 0.25f);
  ASSERT_TRUE(s.IteratePnt(cut, x, 100.0f, 1e-6f));
  BRay<float> v;
  s.CalcVel(v, cut.t);
  EXPECT_NEAR((cut.pos - x).Dot(v.dir) / v.dir.Len(), 0.0f, 1e-5f);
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

// A cubic in two spans (span parameters 0, 1/6, ..., 1) that starts 0.6
// above the x axis near the origin and comes down to cross it at t = 0.86,
// x = 3.87. With a loose bound the first interval gives a candidate, its end
// at t = 1/6 some 0.58 off the ray, nearer the ray's origin than the
// crossing: the crossing is still the answer.
struct FallingCubic : PolySeg {
  FallingCubic() : PolySeg(5, 3) {
    SetKnots({0, 0, 0, 0, 0.5, 1, 1, 1, 1});
    curve = [](double t) { return V3(4.5 * t, 0.6 * (1 - t / 0.86) * (1 + t / 0.86) * (1 - 0.1 * t), 0); };
  }
};

TEST(SegIterateTest, ALooseBoundStillFindsTheRealCrossing) {
  const FallingCubic s;
  const double cross = 0.86;
  struct Case {
    const char* what;
    Ray ray;
    double maxDist;
  } cases[] = {
      {"from the origin, pick-sized bound", Ray(V3(0, 0, 0), V3(1, 0, 0)), 1.0},
      {"from the origin, huge bound", Ray(V3(0, 0, 0), V3(1, 0, 0)), 100.0},
      {"from behind the start", Ray(V3(-3, 0, 0), V3(2, 0, 0)), 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cut cut;
    ASSERT_TRUE(IterateSegRayFnc(cut, c.ray, kNoRange, s, c.maxDist, 0.0));
    EXPECT_NEAR(cut.t, cross, 1e-9);
    EXPECT_NEAR(cut.dist, 0.0, 1e-9);
    EXPECT_NEAR(cut.pos.x, 4.5 * cross, 1e-8);
    Leg leg;
    ASSERT_TRUE(IterateSegRayFnc(leg, c.ray, kNoRange, s, c.maxDist, 0.0));
    EXPECT_NEAR(leg.t, cross, 1e-9);
    Cut flat;
    Ray lifted = c.ray;
    lifted.origin.z = 4;
    ASSERT_TRUE(IterateSegRayAxisFnc(flat, lifted, kNoRange, s, PAXIS_PZ, c.maxDist, 0.0));
    EXPECT_NEAR(flat.t, cross, 1e-9);
  }
  // The range keeps the crossing of the line y = -0.1 out (x up to 3.5):
  // of the candidates left, the nearest (the end of the third interval, at
  // x = 3) wins, not the first one met.
  Cut near;
  ASSERT_TRUE(IterateSegRayFnc(near, Ray(V3(0, -0.1, 0), V3(1, 0, 0)), Range<double>(-1, 3.5), s, 2.0, 0.0));
  EXPECT_NEAR(near.t, 2.0 / 3.0, 1e-9);
  EXPECT_NEAR(near.pos.x, 3.0, 1e-8);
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
