/*
 * Checks the frame builders, conversions, rotations, queries and stream form of CSys against
 * hand-worked axes. The cases build a frame, then compare its I, J, K and origin through the
 * shared ExpectAxes and ExpectNear helpers, or confirm with ExpectSystemHanded that the axes
 * follow the class's own Cross order. Tolerant comparison is used where rounding can enter, and
 * EXPECT_EQ where a result must be exact. The tests share no state, so they can run in any order.
 */
#include "foundation/math/CSys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstring>
#include <memory>
#include <numbers>

#include "foundation/streams/MemBlock.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Cs = CSys<double>;
constexpr double kPi = std::numbers::pi;

void ExpectNear(const V3& got, const V3& want, double tol = 1e-12) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// Leaving out the last argument still checks the origin, against zero, so a builder that keeps an
// old origin fails here.
void ExpectAxes(const Cs& cs, V3 i, V3 j, V3 k, V3 o = V3()) {
  ExpectNear(cs.I, i);
  ExpectNear(cs.J, j);
  ExpectNear(cs.K, k);
  ExpectNear(cs.origin, o);
}

// A right-handed frame along the world axes. K has to be set after SetIJ, which would overwrite it
// with the opposite sign.
Cs Identity() {
  Cs cs;
  cs.SetIJ(V3(1, 0, 0), V3(0, 1, 0));  // K = Cross(I, J) = (0, 0, -1)
  cs.K = V3(0, 0, 1);
  return cs;
}

// Every builder except AllocIRight satisfies Cross(I, J) = K, Cross(J, K) = I,
// Cross(K, I) = J for orthonormal results.
void ExpectSystemHanded(const Cs& cs) {
  // Cross returns the negative of the usual right-hand product, so x and y give (0, 0, -1). A
  // right-handed frame such as Identity() would fail these three checks.
  ExpectNear(V3().Cross(cs.I, cs.J), cs.K);
  ExpectNear(V3().Cross(cs.J, cs.K), cs.I);
  ExpectNear(V3().Cross(cs.K, cs.I), cs.J);
}

TEST(CSys, PrincipalFramesMatchTheViewTables) {
  const V3 e[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  struct Case {
    V3 i, j, k;
  } table[6] = {
      {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},   {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
      {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
  };
  for (int a = 0; a < 6; ++a) {
    SCOPED_TRACE(a);
    Cs cs;
    // A stale origin that AllocPAxisLeft must clear, since ExpectAxes below expects zero.
    cs.origin = V3(5, 5, 5);
    cs.AllocPAxisLeft(e_PAxis(a));
    ExpectAxes(cs, table[a].i, table[a].j, table[a].k);
    // The view tables name the same signed axes.
    EXPECT_EQ(cs.I, e[xpaxis[a]] * double(xpsign[a]));
    EXPECT_EQ(cs.J, e[ypaxis[a]] * double(ypsign[a]));
    EXPECT_EQ(cs.K, e[zpaxis[a]] * double(zpsign[a]));
    ExpectSystemHanded(cs);
    EXPECT_EQ(cs.RecognizePAxis(1e-6), e_PAxis(a));
  }
  Cs keep = Identity();
  keep.origin = V3(1, 2, 3);
  // The free axis still resets the origin from (1, 2, 3) to zero, while the axes end up as they
  // were.
  keep.AllocPAxisLeft(PAXIS_FREE);
  ExpectAxes(keep, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
}

TEST(CSys, AllocK) {
  Cs cs;
  EXPECT_TRUE(cs.AllocK(V3(0, 0, 0), V3(0, 0, 2), V3(0, 1, 0)));
  ExpectAxes(cs, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  ExpectSystemHanded(cs);

  EXPECT_FALSE(cs.AllocK(V3(1, 1, 1), V3(0, 0, 2), V3(0, 0, 1)));
  ExpectAxes(cs, {}, {}, {}, {});
}

TEST(CSys, AllocPol) {
  Cs cs;
  EXPECT_TRUE(cs.AllocPol(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)));
  ExpectAxes(cs, {1, 0, 0}, {0, -1, 0}, {0, 0, 1});
  ExpectSystemHanded(cs);

  cs.origin = V3(4, 4, 4);
  // Collinear points span no plane. Unlike AllocK, the failure leaves a usable frame with a zero
  // origin, so only the return value tells it from a real result.
  EXPECT_FALSE(cs.AllocPol(V3(1, 1, 1), V3(2, 2, 2), V3(3, 3, 3)));
  ExpectAxes(cs, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});  // +Y principal frame
}

TEST(CSys, HandednessOfIBuilders) {
  Cs right, left;
  EXPECT_TRUE(right.AllocIRight(V3(), V3(1, 0, 0), V3(0, 0, 1)));
  ExpectAxes(right, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_TRUE(right.IsRight());

  EXPECT_TRUE(left.AllocI(V3(), V3(1, 0, 0), V3(0, 0, 1)));
  ExpectAxes(left, {1, 0, 0}, {0, -1, 0}, {0, 0, 1});
  EXPECT_FALSE(left.IsRight());
  ExpectSystemHanded(left);

  Cs zero;
  zero.I = zero.J = V3(1, 0, 0);
  EXPECT_TRUE(zero.IsRight());  // I x J zero: angle -1
}

TEST(CSys, OtherBuilders) {
  Cs cs;
  EXPECT_TRUE(cs.AllocJ(V3(1, 2, 3), V3(0, 3, 0), V3(0, 0, 1)));
  ExpectAxes(cs, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3});
  ExpectSystemHanded(cs);

  EXPECT_TRUE(cs.AllocUV(V3(1, 0, 0), V3(3, 0, 0), V3(2, 1, 0)));
  ExpectNear(cs.J, V3(1, 1, 0).Unit());  // not made perpendicular
  ExpectNear(cs.K, V3(0, 0, -1));

  EXPECT_TRUE(cs.Alloc2PntIK(V3(0, 0, 0), V3(2, 0, 0), V3(0, 0, 5)));
  EXPECT_EQ(cs.K, V3(0, 0, 5));  // kept as given
  EXPECT_EQ(cs.J, V3(0, -1, 0));
  Cs port;
  EXPECT_TRUE(port.Alloc2PntIKport(V3(0, 0, 0), V3(2, 0, 0), V3(0, 0, 5)));
  EXPECT_EQ(port, cs);

  EXPECT_TRUE(cs.Alloc2PntJK(V3(0, 0, 0), V3(0, 3, 0), V3(0, 0, 1)));
  ExpectAxes(cs, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_TRUE(cs.Alloc2VecJK(V3(), V3(0, 2, 0), V3(0, 0, 1)));
  EXPECT_EQ(cs.J, V3(0, 2, 0));
  ExpectNear(cs.I, V3(-1, 0, 0));

  EXPECT_TRUE(cs.AllocOrigin_IPntNorm_Kup(V3(), V3(2, 0, 0), V3(1, 0, 1)));
  ExpectAxes(cs, {1, 0, 0}, {0, -1, 0}, {0, 0, 1});

  // A zero-length last axis reports false.
  EXPECT_FALSE(cs.Alloc2PntIK(V3(1, 1, 1), V3(1, 1, 1), V3(0, 0, 1)));
  EXPECT_FALSE(cs.SetIJ(V3(1, 0, 0), V3(2, 0, 0)));
}

TEST(CSys, ScaleAndRoundTrips) {
  Cs cs;
  cs.AllocI(V3(1, -2, 3), V3(1, 2, 2), V3(0.3, -1, 4));
  const V3 local(0.5, -7, 2.25);
  V3 world, back;
  cs.CalcPntCsToWorld(world, local);
  cs.CalcPntWorldToCs(back, world);
  ExpectNear(back, local, 1e-12);
  cs.CalcVectorCsToWorld(world, local);
  cs.CalcVectorWorldToCs(back, world);
  ExpectNear(back, local, 1e-12);
  V3 xyz;
  cs.CalcPntCsToWorld(xyz, local.x, local.y, local.z);
  cs.CalcPntCsToWorld(world, local);
  EXPECT_EQ(xyz, world);
  V2 flat, flat2;
  cs.CalcPntWorldToCs(flat, world);
  cs.TRANSF_XY(flat2, world);
  EXPECT_NEAR(flat.x, local.x, 1e-12);
  EXPECT_EQ(flat, flat2);
  // In place.
  V3 p = world;
  // Source and target are the same object, so no component may be overwritten before it has been
  // read for the others.
  cs.CalcPntWorldToCs(p, p);
  ExpectNear(p, local, 1e-12);

  Cs id = Identity();
  id.Scale2(V3(2, 1, 1));
  id.CalcPntCsToWorld(world, V3(1, 0, 0));
  EXPECT_EQ(world, V3(2, 0, 0));
  id.CalcPntWorldToCs(back, world);
  EXPECT_EQ(back, V3(4, 0, 0));  // world to local does not divide

  Cs s = Identity();
  // A zero factor leaves its axis at the old length instead of collapsing it, so CalcDim below
  // reports 1, 3, 1.
  s.Scale2(V3(0, 3, 1));
  EXPECT_EQ(s.I, V3(1, 0, 0));
  EXPECT_EQ(s.J, V3(0, 3, 0));
  V3 dim;
  s.CalcDim(dim);
  EXPECT_EQ(dim, V3(1, 3, 1));
}

TEST(CSys, FrameConversions) {
  Cs cs;
  cs.AllocK(V3(1, 2, 3), V3(1, 1, 0), V3(0, 0, 1));
  Cs inner;
  inner.AllocI(V3(0.5, 1, -2), V3(0, 1, 1), V3(1, 0, 0));
  Cs world, back;
  cs.CalcCSysCsToWorld(world, inner);
  cs.CalcCSysWorldToCs(back, world);
  ExpectAxes(back, inner.I, inner.J, inner.K, inner.origin);
  Cs inPlace = inner;
  cs.CalcCSysCsToWorld(inPlace);
  EXPECT_EQ(inPlace, world);
}

TEST(CSys, Rotations) {
  Cs cs;
  cs.AllocI(V3(1, 1, 0), V3(1, 1, 0), V3(0, 0, 1));  // K = Cross(I, J)
  V3 v = cs.I;
  cs.RotateVectorACW(v, kPi / 2);
  ExpectNear(v, cs.J);

  Cs id = Identity();
  id.origin = V3(1, 0, 0);
  V3 p(2, 0, 5);
  // The point turns about the frame's origin, not the world's: offset (1, 0, 5) becomes (0, 1, 5),
  // and adding (1, 0, 0) gives (1, 1, 5). The height along K is unchanged.
  id.RotatePntACW(p, kPi / 2);
  ExpectNear(p, V3(1, 1, 5));

  Cs r = id;
  r.RotateCSys(kPi / 2);
  ExpectAxes(r, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0});

  Cs s = Identity();
  s.origin = V3(3, 0, 0);
  s.I = V3(2, 0, 0);
  Cs legacy = s;
  id.RotateCSysACW(s, kPi / 2);
  ExpectAxes(s, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 0});
  id.RotateCSysACWlegacy(legacy, kPi / 2);
  ExpectAxes(legacy, {0, 2, 0}, {-1, 0, 0}, {0, 0, 1}, {3, 0, 0});
}

TEST(CSys, RotateCSysXYZ) {
  Cs cs;
  cs.AllocK(V3(1, 2, 3), V3(0, 1, 1), V3(0, 0, 1));
  Cs out;
  out.origin = V3(9, 9, 9);
  V3 zero;
  // With zero angles the whole frame is copied, so the origin (9, 9, 9) is replaced. With a
  // nonzero angle, as below, the target keeps its own origin.
  cs.RotateCSysXYZ(out, zero);
  EXPECT_EQ(out, cs);

  out.origin = V3(9, 9, 9);
  V3 quarterZ(0, 0, kPi / 2);
  cs.RotateCSysXYZ(out, quarterZ);
  ExpectNear(out.I, cs.J);
  ExpectNear(out.J, -cs.I);
  ExpectNear(out.K, cs.K);
  EXPECT_EQ(out.origin, V3(9, 9, 9));

  // Rx then Ry: local column 0 of Rx(pi/2) Ry(pi/2) is (0, 1, 0)... the
  // composed matrix applied to local axes.
  Cs id = Identity();
  V3 xy(kPi / 2, kPi / 2, 0);
  id.RotateCSysXYZ(out, xy);
  // Rx(90) Ry(90) = [[0,0,1],[1,0,0],[0,1,0]] (rows).
  ExpectNear(out.I, V3(0, 1, 0));
  // I, J and K are the columns of the matrix above, so J is its second column, (0, 0, 1).
  ExpectNear(out.J, V3(0, 0, 1));
  ExpectNear(out.K, V3(1, 0, 0));
}

TEST(CSys, Queries) {
  Cs cs = Identity();
  EXPECT_TRUE(cs.IsActive());
  EXPECT_FALSE(cs.IsNaN());
  cs.origin.z = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(cs.IsNaN());
  Cs inactive = Identity();
  inactive.J = V3();
  EXPECT_FALSE(inactive.IsActive());

  Cs z;
  z.AllocPAxisLeft(PAXIS_PZ);
  // A principal frame is recognized only when its origin also lies within the tolerance of zero: 1
  // is too far, 1e-7 passes.
  z.origin = V3(0, 0, 1);
  EXPECT_EQ(z.RecognizePAxis(1e-6), PAXIS_FREE);
  z.origin = V3(0, 0, 1e-7);
  EXPECT_EQ(z.RecognizePAxis(1e-6), PAXIS_PZ);
  Cs tilted;
  tilted.AllocK(V3(), V3(0, 0, 1), V3(0.001, 1, 0));
  EXPECT_EQ(tilted.RecognizePAxis(1e-6), PAXIS_FREE);  // no exact +-1 in I
  // Clone hands over a heap object that the caller must delete.
  std::unique_ptr<Cs> clone(tilted.Clone());
  EXPECT_EQ(*clone, tilted);
}

TEST(CSys, StreamForm) {
  Cs cs;
  cs.AllocK(V3(1, 2, 3), V3(0, 0, 1), V3(0, 1, 0));
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(cs.Export(w));
  // Twelve doubles of 8 bytes, in the order I, J, K, origin, so the vectors start at indices 0, 3,
  // 6 and 9.
  EXPECT_EQ(m.GetSize(), 96u);
  double raw[12];
  std::memcpy(raw, m.Head()->data, 96);
  EXPECT_EQ(raw[0], -1);  // I.x
  EXPECT_EQ(raw[9], 1);   // origin.x
  MemBlockR r(m);
  Cs back;
  EXPECT_TRUE(back.Import(r, 0));
  EXPECT_EQ(back, cs);

  MemBlock shortStream;
  shortStream.SetData(m.Head()->data, 60);  // I, J and half of K
  MemBlockR rs(shortStream);
  Cs part;
  // A short stream is not rolled back: the axes read before the end stay in the frame, so a caller
  // must check the result before using it.
  EXPECT_FALSE(part.Import(rs, 0));
  EXPECT_EQ(part.I, cs.I);
  EXPECT_EQ(part.J, cs.J);
  EXPECT_EQ(part.origin, V3());
}

}  // namespace
