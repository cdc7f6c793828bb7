// The rounding segment between two rays, as the rounding options give it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/BRay.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/offsets/RCorn.h"
#include "options/sets/RoundOpt.h"

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;

// Writes straight into the cells behind the option tags, so a later CalcRoundSeg with the same o
// uses the new values. The casts fix the cell kinds, an enum cell for the mode and a DblCell for
// the scale, and have to change together with RoundOpt.
void SetOpt(RoundOpt& o, int mode, double scale) {
  *dynamic_cast<EnumICell*>(static_cast<Tag*>(o.TagAt(RoundOpt::kMode))->GetM())->IntM() = mode;
  static_cast<DblCell*>(static_cast<Tag*>(o.TagAt(RoundOpt::kBlendScale))->GetM())->value = scale;
}

std::vector<V3> Cps(const Seg& s) {
  std::vector<V3> out(static_cast<std::size_t>(s.Count()));
  for (int i = 0; i < s.Count(); ++i) s.CalcCp(out[static_cast<std::size_t>(i)], i);
  return out;
}

// The size check comes first and leaves this helper on a mismatch, so the loop cannot index past
// the shorter list. It ends only the helper: the calling test runs on.
void ExpectCps(const Seg& s, const std::vector<V3>& want, double tol) {
  const auto got = Cps(s);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR((got[i] - want[i]).Len(), 0, tol) << "control point " << i;
}

// Handle length of the cubic for a quarter circle of radius 1, 4/3 (sqrt 2 - 1). The fillet leaves
// (0,1) along x, so its first handle is (kK,1); it reaches (1,0) along y, so its second is (1,kK).
constexpr double kK = 0.5522847498;

// The number of points in cps also picks the segment type the test asks for: a row with two points
// is requested as a line, the others as a Bezier.
struct Case {
  const char* name;
  int mode;
  double scale;
  std::vector<V3> cps;
};

// from (0,1,0) along x, to (1,0,0) along y: the corner is (1,1,0).
TEST(CalcRoundSegBetweenRays, QuarterTurnGivesTheRoundOfEachMode) {
  // A blend's handles lie scale times the way from each ray's origin to the corner: 0.7 gives
  // (0,1) + 0.7 (1,0) = (0.7,1). At exactly 1 both would fall on the corner and a single point
  // takes their place, leaving three; at 0 they fall on the ends and all four stay.
  const std::vector<Case> cases = {
      {"fillet", 0, 0.7, {V3(0, 1, 0), V3(kK, 1, 0), V3(1, kK, 0), V3(1, 0, 0)}},
      {"chamfer", 1, 0.7, {V3(0, 1, 0), V3(1, 0, 0)}},
      {"blend 0.7", 2, 0.7, {V3(0, 1, 0), V3(0.7, 1, 0), V3(1, 0.7, 0), V3(1, 0, 0)}},
      {"blend 1", 2, 1.0, {V3(0, 1, 0), V3(1, 1, 0), V3(1, 0, 0)}},
      {"blend 0", 2, 0.0, {V3(0, 1, 0), V3(0, 1, 0), V3(1, 0, 0), V3(1, 0, 0)}},
      {"blend just below 1", 2, 0.9999999, {V3(0, 1, 0), V3(0.9999999, 1, 0), V3(1, 0.9999999, 0), V3(1, 0, 0)}},
  };
  const BRay<double> from(V3(0, 1, 0), V3(1, 0, 0));
  const BRay<double> to(V3(1, 0, 0), V3(0, 1, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoundOpt o;
    SetOpt(o, c.mode, c.scale);
    const e_SegType type = c.cps.size() == 2 ? SegType_Line : SegType_Bezier;
    std::unique_ptr<Seg> s(CalcRoundSeg(o, from, to, type));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->SegType(), type);
    ExpectCps(*s, c.cps, 1e-9);
  }
}

TEST(CalcRoundSegBetweenRays, ReversedOrScaledDirectionsChangeNothing) {
  const V3 o1(0, 1, 0), o2(1, 0, 0), d1(1, 0, 0), d2(0, 1, 0);
  // Only the lines count: flipping or rescaling a direction moves neither the corner nor the
  // handles. The pair {-2.5, 0.01} does both at once, with very different lengths.
  const double factors[][2] = {{1, 1}, {-1, 1}, {1, -1}, {-2.5, 0.01}, {1e3, -7}};
  for (int mode = 0; mode < 3; ++mode) {
    RoundOpt o;
    SetOpt(o, mode, 0.7);
    std::unique_ptr<Seg> ref(CalcRoundSeg(o, BRay<double>(o1, d1), BRay<double>(o2, d2), SegType_Nurbs));
    ASSERT_TRUE(ref);
    for (const auto& f : factors) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " factors " << f[0] << ", " << f[1]);
      std::unique_ptr<Seg> s(CalcRoundSeg(o, BRay<double>(o1, d1 * f[0]), BRay<double>(o2, d2 * f[1]), SegType_Nurbs));
      ASSERT_TRUE(s);
      ExpectCps(*s, Cps(*ref), 1e-9);
    }
  }
}

TEST(CalcRoundSegBetweenRays, SkewRaysMeetAtTheMidpointOfTheirNearestPoints) {
  // The lines z = 0 along x and z = 1 along y pass nearest at (1,1,0) and
  // (1,1,1): the corner is (1,1,0.5), the blend with scale 1 holds it.
  RoundOpt o;
  SetOpt(o, 2, 1.0);
  std::unique_ptr<Seg> s(CalcRoundSeg(o, BRay<double>(V3(0, 1, 0), V3(1, 0, 0)),
                                        BRay<double>(V3(1, 0, 1), V3(0, 1, 0)), SegType_Bezier));
  ASSERT_TRUE(s);
  ExpectCps(*s, {V3(0, 1, 0), V3(1, 1, 0.5), V3(1, 0, 1)}, 1e-12);
}

TEST(CalcRoundSegBetweenRays, ParallelRaysLeaveOnlyTheChamfer) {
  const BRay<double> from(V3(0, 0, 0), V3(1, 0, 0));
  // Opposite sign and triple length still count as parallel. With no corner to aim at, the fillet
  // and the blend have nothing to build, while the chamfer just joins the two origins.
  const BRay<double> to(V3(0, 2, 0), V3(-3, 0, 0));
  for (int mode : {0, 2, 3, -1}) {
    RoundOpt o;
    SetOpt(o, mode, 0.7);
    EXPECT_EQ(CalcRoundSeg(o, from, to, SegType_Bezier), nullptr) << "mode " << mode;
  }
  RoundOpt o;
  SetOpt(o, 1, 0.7);
  std::unique_ptr<Seg> s(CalcRoundSeg(o, from, to, SegType_Line));
  ASSERT_TRUE(s);
  ExpectCps(*s, {V3(0, 0, 0), V3(0, 2, 0)}, 0);
}

TEST(CalcRoundSegBetweenRays, EarlierResultOutlivesLaterCallsAndUnknownTypesGiveNull) {
  RoundOpt o;
  SetOpt(o, 0, 0.7);
  std::unique_ptr<Seg> first(CalcRoundSeg(o, BRay<double>(V3(0, 1, 0), V3(1, 0, 0)),
                                            BRay<double>(V3(1, 0, 0), V3(0, 1, 0)), SegType_Bezier));
  std::unique_ptr<Seg> second(CalcRoundSeg(o, BRay<double>(V3(0, 2, 0), V3(1, 0, 0)),
                                             BRay<double>(V3(2, 0, 0), V3(0, 1, 0)), SegType_Bezier));
  ASSERT_TRUE(first && second);
  // first is checked only after second was made, so a result kept in a buffer shared between calls
  // would show the second round's points here.
  ExpectCps(*first, {V3(0, 1, 0), V3(kK, 1, 0), V3(1, kK, 0), V3(1, 0, 0)}, 1e-9);
  EXPECT_EQ(CalcRoundSeg(o, BRay<double>(V3(0, 1, 0), V3(1, 0, 0)), BRay<double>(V3(1, 0, 0), V3(0, 1, 0)),
                           static_cast<e_SegType>(7)),
            nullptr);
}

TEST(CalcRoundSegBetweenRays, FloatFormAgreesWithDouble) {
  RoundOpt o;
  SetOpt(o, 2, 0.7);
  std::unique_ptr<BaseSegment<float>> s(CalcRoundSeg(o, BRay<float>(Vec3<float>(0, 1, 0), Vec3<float>(1, 0, 0)),
                                                       BRay<float>(Vec3<float>(1, 0, 0), Vec3<float>(0, 1, 0)),
                                                       SegType_Bezier));
  ASSERT_TRUE(s);
  ASSERT_EQ(s->Count(), 4);
  Vec3<float> q;
  s->CalcCp(q, 1);
  EXPECT_NEAR(q.x, 0.7f, 1e-6f);
  EXPECT_NEAR(q.y, 1.0f, 1e-6f);
}

TEST(CalcRoundSegBetweenRays, NotANumberGivesNoSegment) {
  const double nan = std::nan("");
  const BRay<double> good(V3(0, 1, 0), V3(1, 0, 0));
  const BRay<double> bad[] = {BRay<double>(V3(nan, 0, 0), V3(0, 1, 0)), BRay<double>(V3(1, 0, 0), V3(0, nan, 0))};
  for (int mode = 0; mode < 3; ++mode) {
    RoundOpt o;
    SetOpt(o, mode, 0.7);
    EXPECT_EQ(CalcRoundSeg(o, good, bad[0], SegType_Bezier), nullptr) << "mode " << mode;
    // The chamfer joins the origins and needs no direction, so a NaN direction is tried only with
    // the other two modes. A NaN origin is an end point of the round and must give null in all
    // three.
    if (mode != 1) {
      EXPECT_EQ(CalcRoundSeg(o, bad[1], good, SegType_Bezier), nullptr) << "mode " << mode;
    }
  }
}

}  // namespace
