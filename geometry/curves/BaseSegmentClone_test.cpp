/*
 * Checks the ways a segment can be copied in part or in changed form: cropping, inserting and
 * exploding kinks, conversion to another kind, extension, freezing into lines and shearing. The
 * tests build a small source curve, take the returned raw pointer into a unique_ptr and compare
 * the result with the source. Where a piece should keep the source's parameters, ExpectSameCurve
 * evaluates both at the same t. Refused input is expected to give a null pointer, a zero count or
 * false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/containers/ObjectArray.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace {

using V3 = Vec3<double>;
using Pts = VectorArray<V3, double>;
using Seg = BaseSegment<double>;
using NSeg = NurbsSegment<double>;
using Chain = Container<Seg>;

V3 At(const Seg& s, double t) {
  V3 p;
  s.CalcPnt(p, t);
  return p;
}

// An open cubic over 7 control points (4 knot spans), each reference naming
// point 10 + i.
std::unique_ptr<NSeg> Cubic(int n = 7) {
  Pts q;
  for (int i = 0; i < n; ++i) q.Add(V3(i, std::sin(i * 0.9) * 2, 0.3 * i * i), 8);
  auto s = std::make_unique<NSeg>();
  s->AllocSeg(q, nullptr, 3, false);
  for (int i = 0; i < s->Count(); ++i) s->PM(i).pnt = 10 + i;
  return s;
}

// Samples 21 evenly spaced parameters over the piece's own range and evaluates both curves at the
// same t. A piece with the right shape but a shifted or rescaled parameter range would therefore
// fail as well.
void ExpectSameCurve(const Seg& piece, const Seg& src) {
  for (int k = 0; k <= 20; ++k) {
    const double t = piece.StartT() + (piece.EndT() - piece.StartT()) * k / 20.0;
    const V3 a = At(piece, t), b = At(src, t);
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
  }
}

TEST(SegmentClone, CropAfterParameterTakesNewStartAndKeepsOwnEnd) {
  auto s = Cubic();
  const double t = s->StartT() + 0.37 * (s->EndT() - s->StartT());
  std::unique_ptr<Seg> c(static_cast<const Seg&>(*s).CloneCrop(t, 42, e_Fwd));
  ASSERT_TRUE(c);
  // With e_Fwd the part after t remains: the given index 42 lands on the new start with state 3.
  // With e_Rev below, the part before t remains and the given index lands on its end.
  EXPECT_EQ(c->Pnt(0), 42);
  EXPECT_EQ(c->PC(0).state, 3);
  EXPECT_EQ(c->Pnt(c->Count() - 1), s->Pnt(s->Count() - 1));
  ExpectSameCurve(*c, *s);
  std::unique_ptr<Seg> before(static_cast<const Seg&>(*s).CloneCrop(t, 7, e_Rev));
  ASSERT_TRUE(before);
  EXPECT_EQ(before->Pnt(0), s->Pnt(0));
  EXPECT_EQ(before->Pnt(before->Count() - 1), 7);
  ExpectSameCurve(*before, *s);
}

TEST(SegmentClone, CropRefusesReversedOrEmptyRangesAndClamps) {
  auto s = Cubic();
  const Seg& b = *s;
  EXPECT_EQ(b.CloneCrop(0.6, 0.2, -1, -1), nullptr);
  // Both ends lie past the segment's end, so nothing of the range is left after clamping.
  EXPECT_EQ(b.CloneCrop(b.EndT() + 1, b.EndT() + 2, -1, -1), nullptr);
  std::unique_ptr<Seg> whole(b.CloneCrop(b.StartT() - 5, b.EndT() + 5, -1, -1));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->StartT(), b.StartT());
  EXPECT_EQ(whole->EndT(), b.EndT());
  ExpectSameCurve(*whole, b);
}

TEST(SegmentClone, CropKinksRefusesParametersThatAreNoKnots) {
  auto s = Cubic();
  // 0.123 is no knot: the run search has nothing to find.
  EXPECT_EQ(s->CloneCropKinks(0.123, s->EndT(), -1, -1), nullptr);
  EXPECT_EQ(s->CloneCropKinks(s->StartT(), s->StartT(), -1, -1), nullptr);
  std::unique_ptr<Seg> c(s->CloneCropKinks(s->StartT(), s->EndT(), -1, -1));
  ASSERT_TRUE(c);
  // The -1 passed for the ends leaves the source's index, here 10, in place.
  EXPECT_EQ(c->Pnt(0), s->Pnt(0));
}

TEST(SegmentClone, ExplodeKinksPiecesEvaluateLikeTheSource) {
  auto s = Cubic();
  DynamicArray<double> ts;
  const double a = s->StartT(), e = s->EndT();
  ts.Add(a + 0.3 * (e - a), 2);
  ts.Add(a + 0.8 * (e - a), 2);
  std::unique_ptr<Seg> k(s->CloneInsertKinks(ts));
  ASSERT_TRUE(k);
  Chain out;
  EXPECT_EQ(k->CloneExplodeKinks(out), 3);
  ASSERT_EQ(out.count, 3);
  for (int i = 0; i < out.count; ++i) ExpectSameCurve(*out.items[i], *s);
  EXPECT_EQ(out.items[0]->EndT(), ts[0]);
  // Clamped ends and no inner kinks: one piece.
  Chain one;
  EXPECT_EQ(s->CloneExplodeKinks(one), 1);
}

TEST(SegmentClone, WithoutKnotsThereIsNothingToInsertOrExplode) {
  LineSegment<double> l(V3(0, 0, 0), V3(1, 0, 0));
  Chain out;
  EXPECT_EQ(l.CloneExplodeKinks(out), 0);
  EXPECT_EQ(l.CloneInsertKinks(Vec2<double>(0.2, 0.4)), nullptr);
}

TEST(SegmentClone, CloneByKind) {
  auto s = Cubic();
  EXPECT_EQ(Seg::Clone(*s, SegType_Bezier, e_Fwd), nullptr);
  EXPECT_EQ(Seg::Clone(*s, static_cast<e_SegType>(7), e_Fwd), nullptr);
  std::unique_ptr<Seg> r(Seg::Clone(*s, SegType_Nurbs, e_Rev));
  ASSERT_TRUE(r);
  EXPECT_TRUE(Seg::IsEqualCpRev(*r, *s, 1e-12));
  std::unique_ptr<Seg> l(Seg::Clone(*s, SegType_Line, e_Fwd));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->SegType(), SegType_Line);
  EXPECT_EQ(s->CloneDirtyPnt(static_cast<e_FwdRev>(2)), nullptr);
  std::unique_ptr<Seg> d(s->CloneDirtyPnt(e_Fwd));
  EXPECT_EQ(d->PC(0).state, 0);
}

TEST(SegmentClone, ExtendLineProlongsAlongTheTangent) {
  LineSegment<double> l(V3(0, 0, 0), V3(1, 0, 0));
  const Seg& b = l;
  // The result is the added stretch alone: forward it runs from the old end x = 1 to x = 1 + 2 =
  // 3, in reverse it begins at x = 0 - 2 = -2.
  std::unique_ptr<Seg> e(b.CloneExtendLine(2, e_Fwd));
  ASSERT_TRUE(e);
  EXPECT_EQ(At(*e, 0), V3(1, 0, 0));
  EXPECT_EQ(At(*e, 1), V3(3, 0, 0));
  std::unique_ptr<Seg> s(b.CloneExtendLine(2, e_Rev));
  EXPECT_EQ(At(*s, 0), V3(-2, 0, 0));
  EXPECT_EQ(b.CloneExtendLine(2, static_cast<e_FwdRev>(3)), nullptr);
}

TEST(SegmentClone, FreezeFixedOnOneSpanCubic) {
  auto s = Cubic(4);
  Chain out;
  s->FreezeFixed(out, 4);
  // One line per step of the iso division: 4 steps in each of the 3
  // intervals between the control points' peak parameters.
  ASSERT_EQ(out.count, 12);
  const int last = out.count - 1;
  EXPECT_EQ(At(*out.items[0], 0), At(*s, s->StartT()));
  EXPECT_EQ(At(*out.items[last], 1), At(*s, s->EndT()));
  // The outer ends inherit the source's indices, 10 for the first control point and 10 + 3 = 13
  // for the last, while an inner joint names no point and carries -1.
  EXPECT_EQ(out.items[0]->Pnt(0), 10);
  EXPECT_EQ(out.items[0]->PC(0).state, 0);
  EXPECT_EQ(out.items[last]->Pnt(1), 13);
  EXPECT_EQ(out.items[1]->Pnt(0), -1);
  ObjectArray<PntP<double>> refs;
  const Interval r = s->FreezeFixed(refs, 4, true);
  EXPECT_EQ(r.start, 0);
  EXPECT_EQ(r.count, out.count);
  EXPECT_EQ(refs[0].pnt, 10);
}

TEST(SegmentClone, CropCurBetweenArcLengths) {
  Chain chain;
  LineSegment<double>::PolyLine(chain, [] {
    Pts q;
    q.Add(V3(0, 0, 0), 4);
    q.Add(V3(2, 0, 0), 4);
    q.Add(V3(2, 2, 0), 4);
    return q;
  }(), false);
  Chain out;
  EXPECT_FALSE(Seg::CloneCropCur(out, chain, 3, 1, 1e-9));
  EXPECT_EQ(out.count, 0);
  // The chain is an L of two lines of length 2. Lengths 1 to 3 keep the second half of the first
  // line and the first half of the second, so the result runs from (1, 0, 0) through the corner to
  // (2, 1, 0).
  ASSERT_TRUE(Seg::CloneCropCur(out, chain, 1, 3, 1e-9));
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(At(*out.items[0], 0), V3(1, 0, 0));
  EXPECT_EQ(At(*out.items[1], 1), V3(2, 1, 0));
  Chain all;
  // The chain is 4 long, so the end length 100 is cut back to the chain's end.
  ASSERT_TRUE(Seg::CloneCropCur(all, chain, 0, 100, 1e-9));
  EXPECT_EQ(all.count, 2);
  EXPECT_EQ(At(*all.items[1], 1), V3(2, 2, 0));
}

}  // namespace

namespace {

TEST(SegmentClone, CropOfAClosedSegmentEvaluatesLikeTheSource) {
  Pts q;
  // Six steps of 1.0472 make about one full turn, so the points ring the z axis; z climbs by 0.1
  // per point, so the curve is not flat.
  for (int i = 0; i < 6; ++i) q.Add(V3(std::cos(i * 1.0472), std::sin(i * 1.0472), 0.1 * i), 8);
  NSeg s;
  s.AllocSeg(q, nullptr, 3, true);
  ASSERT_TRUE(s.closed);
  const double a = s.StartT(), e = s.EndT();
  const double t0 = a + 0.2 * (e - a), t1 = a + 0.55 * (e - a);
  std::unique_ptr<Seg> c(static_cast<const Seg&>(s).CloneCrop(t0, t1, 3, 4));
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->closed && c->Count() == 0);
  ExpectSameCurve(*c, s);
  EXPECT_EQ(c->Pnt(0), 3);
  EXPECT_EQ(c->Pnt(c->Count() - 1), 4);
  Chain none;
  // Nothing has been inserted, so the closed curve has no kink to open at and yields no piece,
  // unlike the clamped open curve, which yields one.
  EXPECT_EQ(s.CloneExplodeKinks(none), 0);
}

TEST(SegmentClone, BezierCropUsesTheSameKinks) {
  auto b = std::make_unique<BezierSegment<double>>();
  b->AllocArcBezier(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0));
  ASSERT_EQ(b->Count(), 4);
  std::unique_ptr<Seg> c(static_cast<const Seg&>(*b).CloneCrop(0.25, 0.75, -1, -1));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->SegType(), SegType_Bezier);
  ExpectSameCurve(*c, *b);
}

TEST(SegmentClone, CloneMoveShearsTheEnds) {
  auto s = Cubic(5);
  const Seg& b = *s;
  const V3 v(0, 0, 1);
  std::unique_ptr<Seg> m(b.CloneMove(v, 1, 3));
  ASSERT_TRUE(m);
  V3 s0, e0, s1, e1;
  b.CalcCp(s0, 0);
  b.CalcCp(e0, b.Count() - 1);
  m->CalcCp(s1, 0);
  m->CalcCp(e1, m->Count() - 1);
  // The start moves by v * 1 and the end by v * 3, so the ends rise by 1 and 3 in z.
  EXPECT_NEAR((s1 - (s0 + v)).Len(), 0, 1e-9);
  EXPECT_NEAR((e1 - (e0 + v * 3)).Len(), 0, 1e-9);
  EXPECT_TRUE(m->IsNoPnt());
  // A factor of 0 gives a plain copy.
  std::unique_ptr<Seg> same(b.CloneMove(v, 0, 3));
  // One zero factor is enough, although the other is 3; tolerance 0 demands identical control
  // points.
  EXPECT_TRUE(Seg::IsEqualCpFwd(*same, b, 0));
}

}  // namespace
