// The plane operations of CSys.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/math/CSys.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Cs = CSys<double>;
constexpr double kPi = std::numbers::pi;

// Compares component by component for results that pass through a root or trigonometry; values
// that are stored or come out exact are checked with EXPECT_EQ instead.
void ExpectNear(const V3& got, const V3& want, double tol = 1e-12) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// I = (1,0,0), J = (0,1,0), K = (0,0,1).
Cs Frame(V3 origin = V3()) {
  Cs cs;
  cs.I = V3(1, 0, 0);
  cs.J = V3(0, 1, 0);
  cs.K = V3(0, 0, 1);
  cs.origin = origin;
  return cs;
}

TEST(CSysPlane, AngleAcwVectorWorld) {
  const Cs cs = Frame();
  EXPECT_NEAR(cs.AngleAcwVectorWorld(V3(0, -1, 0)), 3 * kPi / 2, 1e-15);
  // The 7 along K drops out, leaving (-1, 1) in the plane, hence 3 pi / 4.
  EXPECT_NEAR(cs.AngleAcwVectorWorld(V3(-1, 1, 7)), 3 * kPi / 4, 1e-15);
  // No in-plane direction is left, and -1 cannot be mistaken for an angle in [0, 2 pi).
  EXPECT_EQ(cs.AngleAcwVectorWorld(V3(0, 0, 1)), -1);
}

TEST(CSysPlane, AngleAcwPntWorldStaysNearTheReference) {
  const Cs cs = Frame();
  struct Case {
    V3 p;
    double ref, want;
  } cases[] = {
      {{0, -1, 0}, 0, -kPi / 2},       {{0, -1, 0}, 0.1, -kPi / 2},
      {{0, -1, 0}, 4.0, 3 * kPi / 2},  {{0, -1, 0}, -0.1, -kPi / 2},
      {{-1, 0, 0}, -0.1, -kPi},        {{-1, 0, 0}, 0, kPi},
      {{1, 0, 0}, 7.0, 2 * kPi},       {{1, 0, 0}, -7.0, -2 * kPi},
      {{0, 1, 0}, -4.0, kPi / 2 - 2 * kPi},  // n = -1: (-5 pi/2, -pi/2]
      {{1, 1e-12, 0}, 0, 0},                 // snapped to 0
  };
  // With ref 4.0, n = 1 and the range is [pi/2, 5 pi/2), so -pi/2 gains a full turn and becomes 3
  // pi/2. With ref -0.1, n = 0 and the range is (-3 pi/2, pi/2], so pi becomes -pi.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " ref " << c.ref);
    EXPECT_NEAR(cs.AngleAcwPntWorld(c.p, c.ref), c.want, 1e-12);
  }
  // A reference that is not finite leaves the angle in (-pi, pi].
  EXPECT_NEAR(cs.AngleAcwPntWorld(V3(0, -1, 0), INFINITY), -kPi / 2, 1e-15);
  // Points about another origin and axis.
  Cs moved = Frame(V3(5, 5, 0));
  EXPECT_NEAR(moved.AngleAcwPntWorld(V3(5, 6, 3), 0), kPi / 2, 1e-15);
}

TEST(CSysPlane, CalcAcwWorldOfTwoVectors) {
  const Cs cs = Frame();
  EXPECT_EQ(cs.CalcAcwWorld(V3(1, 0, 0), V3(0, 1, 0)), 1);
  EXPECT_EQ(cs.CalcAcwWorld(V3(0, 1, 0), V3(1, 0, 0)), 0);
  // In the plane b is (-3, 0), opposite to a; opposite directions count as parallel too.
  EXPECT_EQ(cs.CalcAcwWorld(V3(1, 0, 0), V3(-3, 0, 5)), -1);
}

TEST(CSysPlane, QuadrantsAndSides) {
  const Cs cs = Frame();
  struct Case {
    V3 v;
    int want;
  } cases[] = {{{1, 0.5, 0}, 0}, {{-1, 0.5, 0}, 1}, {{-1, -1, 0}, 2}, {{1, -1, 0}, 3}, {{0, 0, 0}, 0}};
  // Each case is copied because CheckQuadrant takes a non-const reference; the copy is then
  // compared with its earlier value to show it was not written.
  for (Case c : cases) {
    SCOPED_TRACE(c.want);
    const V3 before = c.v;
    EXPECT_EQ(cs.CheckQuadrant(c.v), c.want);
    EXPECT_EQ(c.v, before);
  }
  const Cs up = Frame(V3(0, 0, 2));
  EXPECT_EQ(up.CheckPlaneSide(V3(5, 5, 3)), 1);
  EXPECT_EQ(up.CheckPlaneSide(V3(5, 5, 1)), -1);
  EXPECT_EQ(up.CheckPlaneSide(V3(5, 5, 2)), -1);  // in the plane
  EXPECT_EQ(up.CheckPlaneSide(V3(0, 0, 2)), 1);   // the origin itself
}

TEST(CSysPlane, Snapping) {
  const Cs cs = Frame();
  const double r = std::sqrt(0.5);
  V3 out;
  // The direction lies at about 42 degrees, so the nearest multiple of 45 is 45 itself.
  cs.AngleSnap(out, V3(1, 0.9, 0), V3(), kPi / 4);
  ExpectNear(out, V3(r, r, 0));
  cs.AngleSnap(out, V3(1, -0.9, 0), V3(), kPi / 4);
  ExpectNear(out, V3(r, -r, 0));
  cs.AngleSnap(out, V3(3, 0, 0), V3(1, 0, 0), kPi / 4);  // along I: unsnapped
  EXPECT_EQ(out, V3(1, 0, 0));
  cs.AngleSnap(out, V3(1, 1, 1), V3(1, 1, 1), kPi / 4);  // zero direction
  EXPECT_EQ(out, V3());
  cs.AngleSnap(out, V3(1, 0.9, 0), V3(), 0);  // no step: unsnapped
  ExpectNear(out, V3(1, 0.9, 0).Unit());

  // Only the signs of a - b matter: (-1, 0.2) is far from 45 degrees, yet gives the full diagonal
  // of its quadrant.
  cs.CrossSnap(out, V3(-1, 0.2, 0), V3());
  ExpectNear(out, V3(-r, r, 0));
  cs.CrossSnap(out, V3(1, 1, 0), V3(3, 3, 0));
  ExpectNear(out, V3(-r, -r, 0));

  cs.CrossSnapShape(out, V3(5, 1, 0), V3(), V3(2, 1, 0), 0);
  ExpectNear(out, V3(2, 1, 0).Unit());
  cs.CrossSnapShape(out, V3(5, 1, 0), V3(), V3(2, 1, 0), 1);
  ExpectNear(out, V3(1, 2, 0).Unit());
  cs.CrossSnapShape(out, V3(5, -1, 0), V3(), V3(2, 1, 0), 0);
  ExpectNear(out, V3(2, -1, 0).Unit());
}

TEST(CSysPlane, AlignKUpJ) {
  Cs cs = Frame();
  cs.AlignK_upJ(V3(0, 0.001, 1), 0.01);  // within tol: unchanged
  EXPECT_EQ(cs, Frame());

  cs.AlignK_upJ(V3(1, 0, 0), 0.01);
  ExpectNear(cs.I, V3(0, 0, 1));
  ExpectNear(cs.J, V3(0, 1, 0));
  EXPECT_EQ(cs.K, V3(1, 0, 0));

  // J along the new K: I is kept.
  cs = Frame(V3(1, 2, 3));
  cs.AlignK_upJ(V3(0, 1, 0), 0.01);
  ExpectNear(cs.I, V3(1, 0, 0));
  ExpectNear(cs.J, V3(0, 0, 1));
  EXPECT_EQ(cs.K, V3(0, 1, 0));
  EXPECT_EQ(cs.origin, V3(1, 2, 3));

  // A target close to J (within 45 degrees of J after adding K) turns I back.
  cs = Frame();
  cs.AlignK_upJ(V3(0, 10, 1), 0.01);
  ExpectNear(cs.I, V3(1, 0, 0));
  // J stays perpendicular to the new K: 10 * -1 + 1 * 10 = 0.
  ExpectNear(cs.J, V3(0, -1, 10).Unit());
  EXPECT_EQ(cs.K, V3(0, 10, 1));  // stored as given
}

TEST(CSysPlane, Mirroring) {
  const Cs cs = Frame();
  // The normal lies along x, and its sign is irrelevant because it enters the formula twice: x = 3
  // - 2 * 3 = -3.
  EXPECT_EQ(Cs::MirrorPnt(V3(3, 5, 7), V3(), cs.MirrorNormal(V3(), V3(0, 1, 0))), V3(-3, 5, 7));
  // b - a along K: no mirror plane, points stay.
  EXPECT_EQ(Cs::MirrorPnt(V3(3, 5, 7), V3(), cs.MirrorNormal(V3(), V3(0, 0, 4))), V3(3, 5, 7));

  Cs s = Frame(V3(2, 0, 1));
  s.I = V3(2, 0, 0);  // normalised by the mirror
  cs.MirrorCSys(s, V3(), V3(0, 1, 0));
  ExpectNear(s.origin, V3(-2, 0, 1));
  ExpectNear(s.I, V3(-1, 0, 0));
  ExpectNear(s.J, V3(0, 1, 0));
  ExpectNear(s.K, V3(0, 0, 1));
}

TEST(CSysPlane, PickRays) {
  const Cs cs = Frame();
  V3 out(9, 9, 9);
  cs.IntersectEventCSys(out, BRay<double>(V3(0, 0, 5), V3(0, 0, -1)));
  EXPECT_EQ(out, V3(0, 0, 0));
  cs.IntersectEventCSys(out, BRay<double>(V3(0, 0, 5), V3(1, 0, 0)));
  EXPECT_EQ(out, V3(0, 0, 0));
  // The ray reaches z = 0 after 5 steps: (1 + 5, 2, 0).
  cs.IntersectEventCSys(out, BRay<double>(V3(1, 2, 5), V3(1, 0, -1)));
  EXPECT_EQ(out, V3(6, 2, 0));

  V2 l;
  const Cs moved = Frame(V3(1, 1, 0));
  // Relative to the frame origin the ray starts at (2, 4); this view negates x.
  moved.IntersectEventCSysCsFast(l, BRay<double>(V3(3, 5, 9), V3(0, 0, -1)), PAXIS_PZ);
  EXPECT_EQ(l, V2(-2, 4));  // read with the +Z view's signs
  moved.IntersectEventCSysCsFast(l, BRay<double>(V3(3, 5, 9), V3(0, 0, -1)), PAXIS_NZ);
  EXPECT_EQ(l, V2(2, 4));
  moved.IntersectEventCSysCsFast(l, BRay<double>(V3(3, 5, 9), V3(0, 0, -1)), PAXIS_FREE);
  EXPECT_EQ(l, V2(2, 4));
  // 7 lies outside 0..5, so the crossing is computed: after 9 steps the ray is at (12, 5, 0),
  // which is (11, 4) from the origin (1, 1, 0).
  moved.IntersectEventCSysCsFast(l, BRay<double>(V3(3, 5, 9), V3(1, 0, -1)), e_PAxis(7));
  EXPECT_EQ(l, V2(11, 4));
}

}  // namespace
