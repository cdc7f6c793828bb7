// Fillets and chamfers on curved legs: the round's centre is where the
// offsets of both legs cross.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/offsets/RCorn.h"

namespace {

constexpr int kFillet = 0, kChamfer = 1;

template <class T>
BaseSegment<T>* Line(Vec3<T> a, Vec3<T> b) {
  BaseSegment<T>* s = BaseSegment<T>::CreateEmptySeg(SegType_Line);
  s->AllocLine(a, b);
  return s;
}

template <class T>
BaseSegment<T>* Bez(const std::vector<Vec3<T>>& cps) {
  BaseSegment<T>* s = BaseSegment<T>::CreateEmptySeg(SegType_Bezier);
  s->AllocP(static_cast<int>(cps.size()));
  for (std::size_t i = 0; i < cps.size(); ++i) s->PM(static_cast<int>(i)).AllocCp(cps[i]);
  s->AllocDefKnot(false);
  s->RefreshBox();
  return s;
}

// The exact circular arc from a to c whose end tangents meet at corner b.
template <class T>
BaseSegment<T>* Arc(Vec3<T> a, Vec3<T> b, Vec3<T> c) {
  auto* s = new NurbsSegment<T>();
  s->AllocArc(a, b, c, -1, -1, -1);
  s->RefreshBox();
  return s;
}

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Corn = RCorn<double>;

// Every leg below meets the other at the corner (5, 0). The in-leg is the
// quarter of the circle of radius 5 about the origin that ends there; the
// out-leg runs off towards -x, straight along the x axis or as the quarter
// of the circle of radius 5 about (5, -5) (its mirror about (5, 5)). sign
// mirrors the whole corner in y, which turns it the other way.
struct Shape {
  const char* name;
  bool arcOut;
  double sign;
};
const Shape kShapes[] = {
    {"arc then line, right turn", false, 1},
    {"arc then line, left turn", false, -1},
    {"arc then arc, right turn", true, 1},
    {"arc then arc, left turn", true, -1},
};

void Build(Corn& c, const Shape& k) {
  const double s = k.sign;
  Seg* in = Arc(V3(0, 5 * s, 0), V3(5, 5 * s, 0), V3(5, 0, 0));
  Seg* out = k.arcOut ? Arc(V3(5, 0, 0), V3(0, 0, 0), V3(0, -5 * s, 0)) : Line(V3(5, 0, 0), V3(-5, 0, 0));
  c.AllocSeg(in, out);
}

// The centre of the fillet of radius r: inside the in-leg's circle, r from
// the out-leg on the side away from its curve.
V3 ExactCentre(const Shape& k, double r) {
  const double s = k.sign;
  if (!k.arcOut) return V3(std::sqrt((5 - r) * (5 - r) - r * r), r * s, 0);
  // 5 - r from the origin and 5 + r from q: of the two circles' crossings
  // the one nearer the corner.
  const V3 q(5, -5 * s, 0);
  const double r1 = 5 - r, r2 = 5 + r, dq = q.Len();
  const double a = (r1 * r1 - r2 * r2 + dq * dq) / (2 * dq);
  const double h = std::sqrt(r1 * r1 - a * a);
  const V3 u = q / dq, perp(-u.y, u.x, 0);
  const V3 c1 = u * a + perp * h, c2 = u * a - perp * h;
  return (c1 - V3(5, 0, 0)).Len() < (c2 - V3(5, 0, 0)).Len() ? c1 : c2;
}

void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR((a - b).Len(), 0, tol) << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}

V3 UnitTan(const Seg& s, double t) {
  V3 d;
  s.CalcTan(d, t);
  return d.Unit();
}

TEST(RCornCurvedFillet, TouchesBothLegsRFromItsCentre) {
  for (const Shape& k : kShapes) {
    for (double r : {0.5, 1.0, 2.0}) {
      SCOPED_TRACE(testing::Message() << k.name << " radius " << r);
      Container<Seg> segs;
      Corn c(segs);
      Build(c, k);
      c.AllocCuts(kFillet, r, 1e-9);
      ASSERT_TRUE(c.IsValid());
      const Seg& in = *segs.items[c.inSeg];
      const Seg& out = *segs.items[c.outSeg];
      // Both cuts lie on their legs.
      V3 p;
      in.CalcPnt(p, c.inCut.t);
      ExpectNear(p, c.inCut.pos, 1e-12);
      out.CalcPnt(p, c.outCut.t);
      ExpectNear(p, c.outCut.pos, 1e-12);
      EXPECT_NEAR(c.inCut.pos.Len(), 5, 1e-9);
      // Where the circle of radius r about the exact centre touches them.
      const V3 centre = ExactCentre(k, r);
      ExpectNear(c.inCut.pos, centre * (5 / centre.Len()), 1e-7);
      EXPECT_NEAR((centre - c.inCut.pos).Len(), r, 1e-7);
      EXPECT_NEAR((centre - c.outCut.pos).Len(), r, 1e-7);
      EXPECT_NEAR((centre - c.inCut.pos).Dot(UnitTan(in, c.inCut.t)), 0, 1e-7);
      EXPECT_NEAR((centre - c.outCut.pos).Dot(UnitTan(out, c.outCut.t)), 0, 1e-7);
      // The round leaves and reaches the legs along their tangents, and
      // keeps to the circle as closely as one cubic can.
      std::unique_ptr<Seg> round(c.CalcRoundSeg(kFillet, 0.7, SegType_Bezier));
      ASSERT_TRUE(round);
      V3 a, b;
      round->CalcPnt(a, round->StartT());
      round->CalcPnt(b, round->EndT());
      ExpectNear(a, c.inCut.pos, 1e-12);
      ExpectNear(b, c.outCut.pos, 1e-12);
      EXPECT_NEAR(UnitTan(*round, round->StartT()).Dot(UnitTan(in, c.inCut.t)), 1, 1e-9);
      EXPECT_NEAR(UnitTan(*round, round->EndT()).Dot(UnitTan(out, c.outCut.t)), 1, 1e-9);
      for (double f : {0.25, 0.5, 0.75}) {
        round->CalcPnt(p, round->StartT() + f * (round->EndT() - round->StartT()));
        EXPECT_NEAR((p - centre).Len(), r, 5e-3 * r) << f;
      }
    }
  }
}

TEST(RCornCurvedFillet, ChamferCutsLieOnTheLegsItsLengthApart) {
  for (const Shape& k : kShapes) {
    for (double len : {0.5, 2.0}) {
      SCOPED_TRACE(testing::Message() << k.name << " length " << len);
      Container<Seg> segs;
      Corn c(segs);
      Build(c, k);
      c.AllocCuts(kChamfer, len, 1e-9);
      ASSERT_TRUE(c.IsValid());
      EXPECT_NEAR((c.inCut.pos - c.outCut.pos).Len(), len, 1e-6);
      V3 p;
      segs.items[c.inSeg]->CalcPnt(p, c.inCut.t);
      ExpectNear(p, c.inCut.pos, 1e-9);
      segs.items[c.outSeg]->CalcPnt(p, c.outCut.t);
      ExpectNear(p, c.outCut.pos, 1e-9);
      // Cut off the corner, not somewhere down the legs.
      EXPECT_LT((c.inCut.pos - V3(5, 0, 0)).Len(), len);
      EXPECT_LT((c.outCut.pos - V3(5, 0, 0)).Len(), len);
    }
  }
}

TEST(RCornCurvedFillet, SizesWithoutARoundGiveNoCuts) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct {
    const char* name;
    int shape;  // index into kShapes
    int mode;
    double size;
  } const cases[] = {
      // Between the line and the circle there is room for radii below 2.5.
      {"fillet 3 on arc and line", 0, kFillet, 3},
      {"fillet 3 on arc and line, left turn", 1, kFillet, 3},
      {"fillet 10 on two arcs", 2, kFillet, 10},
      {"fillet 1e6 on two arcs", 3, kFillet, 1e6},
      {"chamfer 20 on arc and line", 0, kChamfer, 20},
      {"fillet infinite", 0, kFillet, inf},
      {"chamfer infinite", 2, kChamfer, inf},
      {"fillet NaN", 0, kFillet, nan},
      {"chamfer NaN", 3, kChamfer, nan},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Container<Seg> segs;
    Corn c(segs);
    Build(c, kShapes[k.shape]);
    c.AllocCuts(kFillet, 1, 1e-9);  // stale cuts must not survive
    ASSERT_TRUE(c.IsValid());
    c.AllocCuts(k.mode, k.size, 1e-9);
    EXPECT_FALSE(c.IsValid());
    EXPECT_FALSE(Corn::IsSet(c.inCut));
    EXPECT_FALSE(Corn::IsSet(c.outCut));
    EXPECT_EQ(c.CalcRoundSeg(k.mode, 0.7, SegType_Bezier), nullptr);
  }
}

TEST(RCornCurvedFillet, SearchesCalledWithoutASizeLeaveTheCutsUnset) {
  Container<Seg> segs;
  Corn c(segs);
  Build(c, kShapes[2]);
  CSys<double> cs;
  ASSERT_TRUE(cs.AllocPol(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)));
  const Seg& in = *segs.items[c.inSeg];
  const Seg& out = *segs.items[c.outSeg];
  for (double size : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0, -1.0}) {
    SCOPED_TRACE(size);
    SegCut<double, V3> a, b;
    c.CalcFilletCuts(a, b, cs, in, out, size);
    EXPECT_FALSE(Corn::IsSet(a) || Corn::IsSet(b));
    c.CalcChamferCuts(a, b, cs, in, out, size);
    EXPECT_FALSE(Corn::IsSet(a) || Corn::IsSet(b));
  }
}

TEST(RCornCurvedFillet, LegsWithANaNPointGiveNoCuts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<V3> in = {V3(-6, -4, 0), V3(-4, 0, 0), V3(0, 0, 0)};
  const std::vector<V3> out = {V3(0, 0, 0), V3(0, 8, 0), V3(1, 9, 0)};
  struct {
    const char* name;
    std::vector<V3> in, out;
  } const cases[] = {
      {"in-leg starts at NaN", {V3(nan, -4, 0), in[1], in[2]}, out},
      {"out-leg ends at NaN", in, {out[0], out[1], V3(nan, 9, 0)}},
  };
  for (const auto& k : cases)
    for (int mode : {kFillet, kChamfer}) {
      SCOPED_TRACE(testing::Message() << k.name << " mode " << mode);
      Container<Seg> segs;
      Corn c(segs);
      c.AllocSeg(Bez(k.in), Bez(k.out));
      c.AllocCuts(mode, 0.5, 1e-9);
      EXPECT_FALSE(c.IsValid());
    }
}

// Cuts from the earlier search, which bisected the exact offsets of the
// legs: the fillet's feet are unique, so both agree to rounding; the
// chamfer's direction follows the crossing of the offset curves the loop
// offset builds, so its cuts only lie close.
TEST(RCornCurvedFillet, AgreesWithTheExactOffsetSearch) {
  struct {
    const char* name;
    std::vector<V3> in, out;
    int mode;
    double size;
    V3 inPos, outPos;
    double tol;
  } const cases[] = {
      {"curved in, straight out", {V3(-6, -4, 0), V3(-4, 0, 0), V3(0, 0, 0)}, {V3(0, 0, 0), V3(0, 8, 0)}, kFillet,
       1.5, V3(-1.24033093177, -0.104416060524, 0), V3(0, 1.37293696939, 0), 1e-9},
      {"both curved", {V3(-4, -3, 0), V3(-3, 0, 0), V3(0, 0, 0)}, {V3(0, 0, 0), V3(1, 2, 0), V3(0, 4, 0), V3(2, 5, 0)},
       kFillet, 0.5, V3(-0.299911654615, -0.0077562779864, 0), V3(0.137133436249, 0.303588327915, 0), 1e-9},
      {"both curved, tilted plane",
       {V3(-6, -4, -4), V3(-4, 0, -2), V3(0, 0, 0)},
       {V3(0, 0, 0), V3(1, 2, 1), V3(-1, 5, 0.75), V3(0, 8, 2)},
       kFillet,
       1.5,
       V3(-0.789097660461, -0.0409636857646, -0.404789751671),
       V3(0.284111653388, 1.18657556938, 0.43869971904),
       1e-9},
      {"chamfer, both curved", {V3(-4, -3, 0), V3(-3, 0, 0), V3(0, 0, 0)},
       {V3(0, 0, 0), V3(1, 2, 0), V3(0, 4, 0), V3(2, 5, 0)}, kChamfer, 1.5, V3(-0.873724453276, -0.0706609238069, 0),
       V3(0.317215323667, 0.841294364501, 0), 0.02},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Container<Seg> segs;
    Corn c(segs);
    c.AllocSeg(k.in.size() == 2 ? Line(k.in[0], k.in[1]) : Bez(k.in), Bez(k.out));
    c.AllocCuts(k.mode, k.size, 1e-9);
    ASSERT_TRUE(c.IsValid());
    ExpectNear(c.inCut.pos, k.inPos, k.tol);
    ExpectNear(c.outCut.pos, k.outPos, k.tol);
  }
}

// Float corners search at the tolerance float can resolve: the fillet
// touches where the double one does, the chamfer keeps its length.
TEST(RCornCurvedFillet, FloatFindsTheSameRound) {
  using V3f = Vec3<float>;
  for (const Shape& k : kShapes) {
    for (int mode : {kFillet, kChamfer}) {
      SCOPED_TRACE(testing::Message() << k.name << " mode " << mode);
      const float s = static_cast<float>(k.sign);
      Container<BaseSegment<float>> segs;
      RCorn<float> c(segs);
      BaseSegment<float>* in = Arc(V3f(0, 5 * s, 0), V3f(5, 5 * s, 0), V3f(5, 0, 0));
      BaseSegment<float>* out = k.arcOut ? Arc(V3f(5, 0, 0), V3f(0, 0, 0), V3f(0, -5 * s, 0))
                                         : Line(V3f(5, 0, 0), V3f(-5, 0, 0));
      c.AllocSeg(in, out);
      const float size = mode == kChamfer ? 2.0f : 1.0f;
      c.AllocCuts(mode, size, 1e-6f);
      ASSERT_TRUE(c.IsValid());
      const V3 inPos(c.inCut.pos.x, c.inCut.pos.y, c.inCut.pos.z);
      const V3 outPos(c.outCut.pos.x, c.outCut.pos.y, c.outCut.pos.z);
      EXPECT_NEAR(inPos.Len(), 5, 1e-4);
      if (mode == kChamfer) {
        EXPECT_NEAR((inPos - outPos).Len(), 2, 1e-3);
        continue;
      }
      const V3 centre = ExactCentre(k, 1);
      ExpectNear(inPos, centre * (5 / centre.Len()), 1e-3);
      EXPECT_NEAR((outPos - centre).Len(), 1, 1e-3);
    }
  }
}

}  // namespace
