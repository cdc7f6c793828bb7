#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <limits>
#include <numbers>

#include "foundation/math/BRay.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/RandomCurves_test.h"
#include "geometry/curves/SegCutLeg.h"

namespace {

using geom_test::MakeKnot;
using V3 = Vec3<double>;
using NSeg = NurbsSegment<double>;
using Seg = BaseSegment<double>;
using Chain = Container<Seg>;
using Leg = SegCutLeg<double>;
const double kRoot = std::sqrt(0.5);

std::unique_ptr<NSeg> Make(std::initializer_list<V3> cps, const BKnot<double>& k) {
  ObjectArray<PntPw<double>> a;
  a.Alloc(static_cast<int>(cps.size()));
  int i = 0;
  for (const V3& p : cps) a.items[i++].AllocCp(p);
  return std::make_unique<NSeg>(a, k, -1, e_SegId{});
}

// The quarter of the unit circle from (1, 0, 0) to (0, 1, 0), from CircleCS.
std::unique_ptr<NSeg> QuarterArc() {
  Chain c;
  NSeg::CircleCS(c, 1);
  std::unique_ptr<NSeg> q(static_cast<NSeg*>(c.items[1]));
  c.items[1] = nullptr;
  return q;
}

// --------------------------------------------------------------- shape tests

TEST(NurbsQuery, IsArcOfTheCircleQuarterAndWhatSpoilsIt) {
  auto q = QuarterArc();
  EXPECT_TRUE(q->IsArc(1e-9));
  auto w = QuarterArc();
  w->ChangeWeight(1, 0.8);
  EXPECT_FALSE(w->IsArc(1e-9));
  auto off = QuarterArc();
  off->cp[1].ChangeCp(V3(1.1, 1, 0));  // off the bisector
  EXPECT_FALSE(off->IsArc(1e-9));
  // A quarter circle raised to degree 3 is still circular, but not in the
  // quadratic form the test knows.
  std::unique_ptr<Seg> cubic(q->CloneDegElevate(3));
  EXPECT_FALSE(cubic->IsArc(1e-9));
}

TEST(NurbsQuery, IsSingularPComparesEachCoordinateAlone) {
  auto s = Make({{0, 0, 0}, {0.0009, 0.0009, 0}, {0, 0.0009, 0.0009}}, MakeKnot(2, {0, 0, 0, 1, 1, 1}));
  EXPECT_TRUE(s->IsSingularP(0.001));  // 0.0013 apart, but no coordinate by more than 0.001
  s->cp[2].ChangeCp(V3(0, 0.0011, 0));
  EXPECT_FALSE(s->IsSingularP(0.001));
}

TEST(NurbsQuery, IsEqualNeedsTheSameClosureAndRealPoints) {
  auto a = Make({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, MakeKnot(2, {0, 0, 0, 1, 1, 1}));
  auto b = Make({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, MakeKnot(2, {0, 0, 0, 1, 1, 1}));
  EXPECT_FALSE(a->IsEqual(*b));  // no point index: never equal
  for (int i = 0; i < 3; ++i) {
    a->cp[i].pnt = b->cp[i].pnt = i;
    a->cp[i].state = b->cp[i].state = 0;
  }
  EXPECT_TRUE(a->IsEqual(*b));
  b->closed = true;
  EXPECT_FALSE(a->IsEqual(*b));
}

TEST(NurbsQuery, IsLockedNeedsOneSharedPointInOneState) {
  auto s = Make({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0, 0}}, MakeKnot(2, {0, 0, 0, 0.5, 1, 1, 1}));
  s->cp[0].pnt = s->cp[3].pnt = 7;
  s->cp[0].state = s->cp[3].state = 0;
  EXPECT_TRUE(s->IsLocked());
  s->cp[3].state = 3;
  EXPECT_FALSE(s->IsLocked());
}

// ------------------------------------------------------ foot-point searches

TEST(NurbsQuery, IteratePerpPntFindsTheFootAtTheEndOrInside) {
  auto q = QuarterArc();
  Leg res;
  ASSERT_TRUE(q->IteratePerpPnt(res, V3(2, 0, 0), q->StartT(), q->EndT()));
  EXPECT_EQ(res.t, q->StartT());
  ASSERT_NE(res.pos.Obj(), nullptr);
  EXPECT_LT((*res.pos - V3(1, 0, 0)).Len(), 1e-15);

  Leg mid;
  mid.dist = 42;
  ASSERT_TRUE(q->IteratePerpPnt(mid, V3(2, 2, 0), q->StartT(), q->EndT()));
  EXPECT_LT((*mid.pos - V3(kRoot, kRoot, 0)).Len(), 1e-9);
  EXPECT_EQ(mid.dist, 42);  // the distance is not the search's to write
}

TEST(NurbsQuery, IteratePerpPntFailsOnAnEmptyIntervalAndLeavesTheResult) {
  auto q = QuarterArc();
  Leg res(V3(5, 5, 5), 0.25);
  EXPECT_FALSE(q->IteratePerpPnt(res, V3(2, 0, 0), 0.75, 0.25));
  EXPECT_FALSE(q->IteratePerpPnt(res, V3(2, 0, 0), 2, 3));
  EXPECT_FALSE(q->IteratePerpPnt(res, V3(2, 0, 0), -3, -2));
  // A point no tangent of this piece is perpendicular to.
  EXPECT_FALSE(q->IteratePerpPnt(res, V3(0.5, -2, 0), 0.1, 0.4));
  EXPECT_EQ(res.t, 0.25);
  EXPECT_EQ(*res.pos, V3(5, 5, 5));
  // A NaN point ends after its rounds, found nothing.
  EXPECT_FALSE(q->IteratePerpPnt(res, V3(std::nan(""), 0, 0), 0, 1));
}

TEST(NurbsQuery, TangentPointsInSpaceAndInTheViewPlane) {
  auto q = QuarterArc();
  // The tangents from (2, 0, 0) touch the unit circle at 60 degrees. The
  // angle near 0 comes from an arc cosine, good to about 1e-8 only.
  Leg res;
  ASSERT_TRUE(q->IterateTanPnt(res, V3(2, 0, 0), 0, 1));
  EXPECT_LT((*res.pos - V3(0.5, std::sqrt(0.75), 0)).Len(), 1e-7);
  // Lifted out of the circle's plane no tangent line passes through it;
  // seen along z (view 2 or 5) it does.
  Leg up;
  EXPECT_FALSE(q->IterateTanPnt(up, V3(2, 0, 3), 0, 1));
  for (int axis : {2, 5}) {
    SCOPED_TRACE(axis);
    Leg seen;
    ASSERT_TRUE(q->IterateTanPntAxis(seen, V3(2, 0, 3), static_cast<e_PAxis>(axis), 0, 1));
    EXPECT_LT((*seen.pos - V3(0.5, std::sqrt(0.75), 0)).Len(), 1e-7);
  }
  // Outside 0 to 5 the axis form measures in space.
  Leg free;
  EXPECT_FALSE(q->IterateTanPntAxis(free, V3(2, 0, 3), static_cast<e_PAxis>(-1), 0, 1));
  Leg perp;
  ASSERT_TRUE(q->IteratePerpPntAxis(perp, V3(2, 2, 9), PAXIS_PZ, 0, 1));
  EXPECT_LT((*perp.pos - V3(kRoot, kRoot, 0)).Len(), 1e-9);
}

TEST(NurbsQuery, CalcNearPerpAppendsOneFootPerIntervalThatHasOne) {
  // A degree-1 path whose three intervals are its edges; the point has feet
  // on the first and the last edge only.
  auto s = Make({{0, 0, 0}, {4, 0, 0}, {5, 1, 0}, {1, 1, 0}}, MakeKnot(1, {0, 0, 1, 2, 3, 3}));
  ASSERT_EQ(s->IsoSpanCount(), 3);
  Container<Leg> out;
  const BRay<double> unused;
  EXPECT_TRUE(s->CalcNearPerp(out, V3(2, 0.5, 0), unused, static_cast<e_PAxis>(6)));
  ASSERT_EQ(out.count, 2);
  EXPECT_LT((*out.items[0]->pos - V3(2, 0, 0)).Len(), 1e-9);
  EXPECT_LT((*out.items[1]->pos - V3(2, 1, 0)).Len(), 1e-9);
  EXPECT_EQ(out.items[0]->dist, std::numeric_limits<double>::max());
  // Results already there count, and new ones are appended after them.
  EXPECT_TRUE(s->CalcNearPerp(out, V3(2, 0.5, 0), unused, static_cast<e_PAxis>(-1)));
  EXPECT_EQ(out.count, 4);
  Container<Leg> none;
  EXPECT_FALSE(s->CalcNearPerp(none, V3(-5, -9, 0), unused, static_cast<e_PAxis>(6)));
}

TEST(NurbsQuery, CalcNearTanFindsTheTangentPointsOfAClosedCircle) {
  // A closed quadratic circle: the two tangent points from (0, -2, 0).
  BKnot<double> k = MakeKnot(2, {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7});
  auto s = Make({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, k);
  ASSERT_TRUE(s->closed);
  Container<Leg> out;
  const BRay<double> unused;
  ASSERT_TRUE(s->CalcNearTan(out, V3(0, -3, 0), unused, PAXIS_PZ));
  ASSERT_GE(out.count, 2);
  for (int i = 0; i < out.count; ++i) {
    // The line from the point to the result runs along the tangent there.
    V3 tan;
    s->CalcTan(tan, out.items[i]->t);
    const V3 v = V3(0, -3, 0) - *out.items[i]->pos;
    EXPECT_LT(std::fabs(std::tan(tan.Angle(v))), 1e-5);
  }
}

TEST(NurbsQuery, FloatSearchesRunToo) {
  NurbsSegment<float>::Chain cf;
  NurbsSegment<float>::CircleCS(cf, 1.0f);
  const auto& q = static_cast<const NurbsSegment<float>&>(*cf.items[1]);
  SegCutLeg<float> res;
  ASSERT_TRUE(q.IteratePerpPnt(res, Vec3<float>(2, 0, 0), q.StartT(), q.EndT()));
  EXPECT_NEAR(res.pos->x, 1.0f, 1e-6f);
  EXPECT_TRUE(q.IsArc(1e-5f));
}

}  // namespace
