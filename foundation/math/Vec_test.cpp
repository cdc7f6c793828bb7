/*
 * Pins down the conventions of the vector types with small hand-computed values. The cases cover
 * the reversed cross product, the answers for zero-length and not-a-number vectors, projections,
 * line intersections, fingerprints and stream forms. Exact comparison is used where the arithmetic
 * has no rounding or where a fixed answer is returned, and a tolerance elsewhere. The stream tests
 * write through a memory block and read back in the same order, including from a block cut short.
 */
#include "foundation/math/Vec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <limits>
#include <numbers>

#include "foundation/streams/MemBlock.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
constexpr double kPi = std::numbers::pi;

// The tolerance is absolute and applies to each component on its own, which suits the small values
// used here.
void ExpectNear(const V3& got, const V3& want, double tol = 1e-12) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Vec3, CrossYieldsSecondTimesFirst) {
  struct Case {
    V3 a, b, want;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
      {{2, 3, 4}, {5, 6, 7}, {3, -6, 3}},  // (5,6,7) x (2,3,4)
  };
  // In the last case x = 4 * 6 - 3 * 7 = 3, y = 2 * 7 - 4 * 5 = -6 and z = 3 * 5 - 2 * 6 = 3.
  // CrossRight takes the arguments swapped and must agree.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << c.a.y << c.a.z);
    V3 r;
    EXPECT_EQ(r.Cross(c.a, c.b), c.want);
    EXPECT_EQ(V3().CrossPort(c.a, c.b), c.want);
    EXPECT_EQ(CrossRight(c.b, c.a), c.want);
  }
  // Aliasing: the result may be one of the arguments.
  V3 a(1, 0, 0);
  // This works because Cross computes all three components before it stores the first.
  a.Cross(a, V3(0, 1, 0));
  EXPECT_EQ(a, V3(0, 0, -1));
}

TEST(Vec3, NormalizeAndUnit) {
  V3 zero;
  EXPECT_FALSE(zero.Normalize());
  EXPECT_EQ(zero, V3());
  V3 v(3, 0, 4);
  EXPECT_TRUE(v.Normalize());
  ExpectNear(v, {0.6, 0, 0.8});
  V3 nan(std::numeric_limits<double>::quiet_NaN(), 0, 0);
  // A length that is not a number is not greater than 0, so it takes the same branch as a zero
  // length.
  EXPECT_FALSE(nan.Normalize());
  EXPECT_EQ(nan, V3());
}

TEST(Vec3, AnglesOfZeroVectorsAreMinusOne) {
  EXPECT_EQ(V3(1, 0, 0).Angle(V3()), -1);
  // Opposite vectors give a true cosine of -1, the same value that marks a zero-length input;
  // callers cannot tell the two apart from the result.
  EXPECT_EQ(V3::AngleCos(V3(1, 0, 0), V3(-2, 0, 0)), -1);
  EXPECT_EQ(V3::AngleCos(V3(1, 0, 0), V3(0, 3, 0)), 0);
  EXPECT_EQ(V3::AngleCos(V3(), V3(0, 3, 0)), -1);
  EXPECT_NEAR(V3(1, 0, 0).Angle(V3(1, 1, 0)), kPi / 4, 1e-15);
  // Parallel vectors whose cosine may round above 1 never give a NaN.
  for (double k : {0.1, 0.3, 3.0, 7.0, 1e10}) {
    const V3 v(0.1 * k, 0.2 * k, 0.7 * k);
    const double a = V3(0.1, 0.2, 0.7).Angle(v);
    EXPECT_FALSE(std::isnan(a));
    // Near a cosine of 1, acos magnifies rounding: an error of 1e-16 in the cosine becomes about
    // 1.5e-8 in the angle, so a bound such as 1e-15 would be too tight.
    EXPECT_LT(a, 1e-7);
  }
  // Components 0 and 1 of (0, 0, 5) are both 0, hence -1. The next line picks components 0 and 2,
  // which leaves (1, 0) against (0, 1).
  EXPECT_EQ(V3(1, 2, 0).Angle2D(V3(0, 0, 5), 0, 1), -1);
  EXPECT_NEAR(V3(1, 7, 0).Angle2D(V3(0, -3, 1), 0, 2), kPi / 2, 1e-15);
}

TEST(Vec3, TurningAndCornerAngles) {
  const V3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0);
  EXPECT_NEAR(V3::AngleFwd(a, b, c), kPi / 2, 1e-15);
  // Going straight on is a turn of 0 for AngleFwd, while the same three points give pi for
  // Angle3pnt.
  EXPECT_NEAR(V3::AngleFwd(a, b, V3(2, 0, 0)), 0, 1e-15);
  EXPECT_NEAR(V3::Angle3pnt(a, b, V3(2, 0, 0)), kPi, 1e-15);
  // A zero-length leg gives pi in both.
  EXPECT_DOUBLE_EQ(V3::AngleFwd(a, a, c), kPi);
  EXPECT_DOUBLE_EQ(V3::Angle3pnt(b, b, c), kPi);
}

TEST(Vec3, RecognizePAxisTestsOneComponentAtATime) {
  struct Case {
    V3 v;
    e_PAxis want;
  } cases[] = {
      {{0, 0, -1}, PAXIS_NZ}, {{0.6, 0.8, 0}, PAXIS_FREE}, {{1, 5, 5}, PAXIS_PX},
      {{-1, 0, 0}, PAXIS_NX}, {{0, 1, 0}, PAXIS_PY},        {{0, -1, 0}, PAXIS_NY},
      {{0, 0, 1}, PAXIS_PZ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(c.v.RecognizePAxis(1e-10), c.want);
  }
  // The bounds are strict: 1 + tol itself is outside.
  EXPECT_EQ(V3(1.5, 0, 0).RecognizePAxis(0.5), PAXIS_FREE);
}

TEST(Vec3, IsEqualAxisComparesTheViewComponents) {
  // The points differ in x alone, so they are equal only in a view that does not show x.
  const V3 a(1, 2, 3), b(9, 2, 3);
  EXPECT_TRUE(a.IsEqualAxis(b, PAXIS_PX));  // shows z and y
  EXPECT_FALSE(a.IsEqualAxis(b, PAXIS_PZ));
  EXPECT_FALSE(a.IsEqualAxis(b, PAXIS_FREE));
  // A value outside the six principal axes must fall back to comparing all three components.
  EXPECT_FALSE(a.IsEqualAxis(b, e_PAxis(7)));
  EXPECT_TRUE(a.IsEqualAxis(a, e_PAxis(7)));
}

TEST(Vec3, AlignAndMitre) {
  V3 v(1, 0, 0);
  // A zero ref yields cosine -1 and so flips the vector; the ref two lines further on has a
  // positive cosine with it and changes nothing.
  EXPECT_TRUE(v.Align(V3()));
  EXPECT_EQ(v, V3(-1, 0, 0));
  EXPECT_FALSE(v.Align(V3(-1, 1, 0)));
  EXPECT_EQ(v, V3(-1, 0, 0));

  V3 m;
  ExpectNear(m.MeanVecScale(V3(1, 0, 0), V3(0, 1, 0)), {1, 1, 0});
  ExpectNear(m.MeanVecScale(V3(1, 0, 0), V3(-1, 0, 0)), {0, 0, 0});
}

TEST(Vec3, ProjectionsOntoEdges) {
  const V3 a(0, 0, 0), b(2, 0, 0);
  struct Case {
    V3 p, want;
  } cases[] = {{{5, 1, 0}, b}, {{-1, 1, 0}, a}, {{1, 1, 0}, {1, 0, 0}}};
  // The parameters are 10 / 4 = 2.5, -2 / 4 = -0.5 and 2 / 4 = 0.5, which cover both clamped ends
  // and the inside.
  for (const Case& c : cases) {
    V3 out;
    c.p.ProjEdge(out, a, b);
    EXPECT_EQ(out, c.want);
  }
  V3 dir;
  EXPECT_DOUBLE_EQ(V3(3, 4, 0).ProjSlope(dir, a, b), 1.5);
  EXPECT_EQ(dir, b);
  EXPECT_DOUBLE_EQ(V3(1, 3, 4).DistEdg(a, b), 5);
  // x = 7 lies beyond b, but the infinite line has no ends, so only the offset (3, 4) counts.
  EXPECT_DOUBLE_EQ(V3(7, 3, 4).DistLine(a, b), 5);
  EXPECT_DOUBLE_EQ(DistPntLineNorm(V3(7, 3, 4), a, V3(0.5, 0, 0)), 5);
}

TEST(Vec3, DegenerateSegmentsAnswerTheirStartPoint) {
  // p - a is (0, 3, 4), so each distance below must be 5.
  const V3 a(1, 1, 1), p(1, 4, 5);
  V3 dir, out;
  EXPECT_EQ(p.ProjSlope(dir, a, a), 0);
  p.ProjEdge(out, a, a);
  EXPECT_EQ(out, a);
  EXPECT_DOUBLE_EQ(p.DistEdg(a, a), 5);
  EXPECT_DOUBLE_EQ(p.DistLine(a, a), 5);
  EXPECT_DOUBLE_EQ(DistPntLineNorm(p, a, V3()), 5);
}

TEST(Vec3, MovesAlongLines) {
  V3 v;
  v.EvalOnEdge(V3(1, 0, 0), V3(3, 2, 0), 0.5);
  EXPECT_EQ(v, V3(2, 1, 0));
  V3 m(1, 1, 1);
  m.MoveOnLine(V3(0, 0, 0), V3(0, 0, 10), 2);
  EXPECT_EQ(m, V3(1, 1, 3));
  // Equal points give no direction, so the distance of 2 has no effect.
  m.MoveOnLine(V3(5, 5, 5), V3(5, 5, 5), 2);
  EXPECT_EQ(m, V3(1, 1, 3));
}

TEST(Vec3, WangFingerprint) {
  EXPECT_EQ(WangMix32(0), 0x4636B9C9u);
  std::uint32_t sum = 0;
  V3().WangSumF32(sum);
  // With M = 0x4636B9C9 for a zero component, the folds give M, then 0x8C6D7392 + M = 0xD2A42D5B,
  // then 0xA5485AB7 + M = 0xEB7F1480.
  EXPECT_EQ(sum, 0xEB7F1480u);
  sum = 0;
  V3(1, 2, 3).WangSumF32(sum);
  EXPECT_EQ(sum, 0x2130368Du);
  // The float instance folds the same single-precision bits.
  sum = 0;
  // 1, 2 and 3 are exact in single precision, so narrowing from double loses nothing and both
  // instances must agree.
  Vec3<float>(1, 2, 3).WangSumF32(sum);
  EXPECT_EQ(sum, 0x2130368Du);
  // Vec4 folds the fourth component after the first three.
  std::uint32_t s3 = 0, s4 = 0;
  V3(1, 2, 3).WangSumF32(s3);
  s3 = ((s3 << 1) | (s3 >> 31)) + WangMix32(std::bit_cast<std::uint32_t>(4.0f));
  Vec4<double>(1, 2, 3, 4).WangSumF32(s4);
  EXPECT_EQ(s4, s3);
}

TEST(Vec3, StreamForm) {
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(V3(1, 2, 3).Export(w));
  EXPECT_EQ(m.GetSize(), 24u);
  double raw[3];
  std::memcpy(raw, m.Head()->data, 24);
  EXPECT_EQ(raw[0], 1);
  EXPECT_EQ(raw[2], 3);

  MemBlock shortStream;
  // Twenty bytes hold x and y whole but only half of z, so the import must fail after storing the
  // first two.
  shortStream.SetData(m.Head()->data, 20);
  MemBlockR r(shortStream);
  V3 back(9, 9, 9);
  EXPECT_FALSE(back.Import(r, 0));
  EXPECT_EQ(back.x, 1);
  EXPECT_EQ(back.y, 2);
}

// The sizes add up as 16, then 8, 8, 12 and 32 more, which shows that nothing but the components
// is written. With no type marks in the stream, the reads must follow the order of the writes.
TEST(VecStream, SizesPerType) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(V2(1, 2).Export(w));
  EXPECT_EQ(m.GetSize(), 16u);
  EXPECT_TRUE(Vec2<float>(1, 2).Export(w));
  EXPECT_EQ(m.GetSize(), 24u);
  EXPECT_TRUE(Vec2<int>(-1, 2).Export(w));
  EXPECT_EQ(m.GetSize(), 32u);
  EXPECT_TRUE(Vec3<float>(1, 2, 3).Export(w));
  EXPECT_EQ(m.GetSize(), 44u);
  EXPECT_TRUE(Vec4<double>(1, 2, 3, 4).Export(w));
  EXPECT_EQ(m.GetSize(), 76u);

  MemBlockR r(m);
  V2 a;
  Vec2<float> b;
  Vec2<int> c;
  Vec3<float> d;
  Vec4<double> e;
  EXPECT_TRUE(a.Import(r, 0) && b.Import(r, 0) && c.Import(r, 0) && d.Import(r, 0) &&
              e.Import(r, 0));
  EXPECT_EQ(c, Vec2<int>(-1, 2));
  EXPECT_EQ(e, Vec4<double>(1, 2, 3, 4));
  EXPECT_FALSE(a.Import(r, 0));
}

TEST(Vec2, AnglesFromPlusX) {
  struct Case {
    V2 v;
    double angle, acw;
  } cases[] = {
      {{1, 0}, 0, 0},
      {{0, 1}, kPi / 2, kPi / 2},
      {{-1, 0}, kPi, kPi},
      {{0, -1}, kPi / 2, 3 * kPi / 2},
      {{1, -1}, kPi / 4, 7 * kPi / 4},
      {{0, 0}, -1, 0},
  };
  // (1, -1) shows the difference between the two: 45 degrees from +x either way round, but 315
  // degrees anticlockwise. The zero vector gives -1 in one and 0 in the other.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y);
    EXPECT_NEAR(c.v.Angle(), c.angle, 1e-15);
    EXPECT_NEAR(c.v.AngleAcw(), c.acw, 1e-15);
  }
  EXPECT_EQ(V2(1, 0).Angle(V2()), -1);
  EXPECT_NEAR(V2(1, 0).Angle(V2(-1, 1)), 3 * kPi / 4, 1e-15);
  EXPECT_EQ(V2::AngleCos(V2(2, 0), V2(0, 0)), -1);
}

TEST(Vec2, SubNormAndProjEdge) {
  V2 v;
  // The difference is (3, 4) with length 5. In the next call the points lie one above the other,
  // so nothing is left in the plane to scale.
  EXPECT_EQ(v.SubNorm(V3(4, 3, 7), V3(1, -1, 0)), V2(0.6, 0.8));
  EXPECT_EQ(v.SubNorm(V3(1, 1, 7), V3(1, 1, 0)), V2(0, 0));
  V2 p;
  V2(1, 5).ProjEdge(p, V2(0, 0), V2(2, 0));
  EXPECT_EQ(p, V2(1, 0));
  V2(3, 5).ProjEdge(p, V2(0, 0), V2(2, 0));
  EXPECT_EQ(p, V2(2, 0));
}

TEST(Vec2, LineIntersections) {
  // The value -7 is a marker: if the later parallel case wrote to t, the comparison with -7 would
  // show it.
  double t = -7;
  EXPECT_TRUE(V2::IntLines(t, V2(0, 0), V2(2, 0), V2(1, -1), V2(1, 1)));
  EXPECT_DOUBLE_EQ(t, 0.5);
  t = -7;
  EXPECT_FALSE(V2::IntLines(t, V2(0, 0), V2(1, 0), V2(0, 1), V2(1, 1)));
  EXPECT_EQ(t, -7);

  double s = 0;
  EXPECT_TRUE(V2::IntSlope(t, V2(0, 0), V2(1, 0), s, V2(3, -2), V2(0, 4)));
  EXPECT_DOUBLE_EQ(t, 3);
  EXPECT_DOUBLE_EQ(s, 0.5);

  // The lines cross at (2, 0), a distance of 1 from the end (1, 0) of the first segment. A
  // tolerance of exactly 1 passes because the bound is inclusive.
  EXPECT_FALSE(V2::IntEdges(V2(0, 0), V2(1, 0), V2(2, -1), V2(2, 1), 0.5));
  EXPECT_TRUE(V2::IntEdges(V2(0, 0), V2(1, 0), V2(2, -1), V2(2, 1), 1));
  // Parallel lines have no crossing to measure, so even a tolerance wider than their gap does not
  // help.
  EXPECT_FALSE(V2::IntEdges(V2(0, 0), V2(1, 0), V2(0, 1), V2(1, 1), 10));

  // The parallel bound is absolute: short perpendicular directions whose
  // determinant is 1e-11 count as parallel, also in the float instance.
  float tf;
  EXPECT_FALSE(Vec2<float>::IntSlope(tf, {0, 0}, {1e-6f, 0}, {0, 1}, {0, 1e-5f}));
  // Here the determinant is 1e-8, a hundred times the bound.
  EXPECT_TRUE(Vec2<float>::IntSlope(tf, {0, 0}, {1e-4f, 0}, {0, 1}, {0, 1e-4f}));
}

TEST(Vec, NormalizeVector3PntFwdGivesMitre) {
  V3 dir;
  // The path turns by 90 degrees, so the offset grows by 1 / cos(45 degrees); the straight path
  // below has no turn and keeps the factor 1.
  const double f = NormalizeVector3PntFwd<double>(dir, V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0));
  ExpectNear(dir, V3(1, 1, 0).Unit());
  EXPECT_NEAR(f, std::sqrt(2.0), 1e-12);
  const double straight =
      NormalizeVector3PntFwd<double>(dir, V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0));
  EXPECT_DOUBLE_EQ(straight, 1);
  ExpectNear(dir, V3(1, 0, 0));
}

TEST(ColorVec, IsAVec4WithVirtualDestructor) {
  ColorVec<float> c(0.1f, 0.2f, 0.3f, 0.f);
  // Reading through the base reference shows that the colour channels are the x, y, z, w of Vec4.
  Vec4<float>& v = c;
  EXPECT_EQ(v.y, 0.2f);
  EXPECT_TRUE(std::has_virtual_destructor_v<ColorVec<float>>);
}

}  // namespace
