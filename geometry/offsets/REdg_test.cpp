#include "geometry/offsets/REdg.h"

#include <gtest/gtest.h>

#include <memory>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BezierSegment.h"

namespace {

using V3 = Vec3<double>;
using Rail = EdgRail<double>;

// Rails whose points are told apart by their x: end points 1/2, matched
// 3/4, edge feet 5/6 (r1/r2); end 1 adds 100.
Rail MakeRail(int which, int kind, int state, int e) {
  Rail r;
  const double off = e == 1 ? 100 : 0;
  r.endPnt[e] = V3(1 + which + off, 0, 0);
  r.matched[e] = V3(3 + which + off, 0, 0);
  r.edgFoot[e] = V3(5 + which + off, 0, 0);
  r.endKind[e] = kind;
  r.endState[e] = state;
  return r;
}

TEST(EdgRailCalcCorn, PicksRailPointsAndCornerByStateAndKind) {
  std::unique_ptr<BaseSegment<double>> seg(BaseSegment<double>::CreateEmptySeg(SegType_Line));
  seg->AllocLine(V3(-7, 0, 0), V3(-9, 0, 0));
  struct {
    const char* name;
    int kind1, state1, state2;
    double a, corner, b;  // x at end 0
  } const cases[] = {
      {"either state 0: the edge's own control point", 3, 0, 1, 1, -7, 4},
      {"state 0 on the second rail", 1, 1, 0, 3, -7, 2},
      {"level ends meet halfway between the feet", 3, -1, -1, 1, 5.5, 2},
      {"nearer first rail keeps its own foot", 0, -1, 1, 1, 5, 4},
      {"nearer first rail matched: the other's foot", 0, 1, -1, 3, 6, 2},
      {"farther first rail: its foot when the other is matched", 1, -1, 1, 1, 5, 4},
      {"farther first rail: else the other's foot", 1, 1, -1, 3, 6, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    for (int e : {0, 1}) {
      const Rail r1 = MakeRail(0, k.kind1, k.state1, e);
      const Rail r2 = MakeRail(1, 0, k.state2, e);
      V3 a, c, b;
      ASSERT_TRUE(Rail::CalcCorn(a, c, b, r1, r2, *seg, static_cast<e_FwdRev>(e)));
      const double off = e == 1 ? 100 : 0;
      EXPECT_EQ(a.x, k.a + off);
      EXPECT_EQ(b.x, k.b + off);
      // The control point at that end of the segment does not move with off.
      EXPECT_EQ(c.x, k.corner == -7 ? (e == 0 ? -7 : -9) : k.corner + off);
    }
  }
}

TEST(EdgRailCalcCorn, RefusesUnknownEndsAndEmptySegments) {
  std::unique_ptr<BaseSegment<double>> seg(BaseSegment<double>::CreateEmptySeg(SegType_Line));
  seg->AllocLine(V3(0, 0, 0), V3(1, 0, 0));
  const Rail r;
  V3 a(9, 9, 9), c(9, 9, 9), b(9, 9, 9);
  EXPECT_FALSE(Rail::CalcCorn(a, c, b, r, r, *seg, static_cast<e_FwdRev>(2)));
  EXPECT_EQ(c, V3(9, 9, 9));
  std::unique_ptr<BaseSegment<double>> empty(BaseSegment<double>::CreateEmptySeg(SegType_Bezier));
  EXPECT_FALSE(Rail::CalcCorn(a, c, b, r, r, *empty, e_Fwd));
  EXPECT_EQ(a, V3(9, 9, 9));
}



// A planar cubic from (0,0,0) to (3,0,0) bulging to +y, so its end tangents
// differ from its chord.
std::unique_ptr<BezierSegment<double>> Arch() {
  auto s = std::make_unique<BezierSegment<double>>();
  const V3 cps[4] = {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {3, 0, 0}};
  s->AllocP(4);
  for (int i = 0; i < 4; ++i) s->PM(i).AllocCp(cps[i]);
  s->AllocDefKnot(false);
  return s;
}

void ExpectNear(const V3& a, const V3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

TEST(SegRef, EndsAndInwardTangentsFollowTheDirection) {
  auto seg = Arch();
  struct Case {
    int reversed;
    V3 start, startIn, endIn;
  };
  // Forward: starts at (0,0,0) heading +y; ends heading (1,-1)/|..|, so the
  // inward tangent at the end is its negative.
  const Case cases[] = {{0, {0, 0, 0}, {0, 1, 0}, {-1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0}},
                        {1, {3, 0, 0}, {-1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reversed);
    SegRef<double> r(seg.get(), c.reversed);
    ExpectNear(r.StartPnt(), c.start);
    ExpectNear(r.StartInNorm(), c.startIn);
    ExpectNear(r.EndInNorm(), c.endIn);
    std::unique_ptr<SegRef<double>> rev(r.CloneRev());
    EXPECT_EQ(rev->reversed, 1 - c.reversed);
    EXPECT_EQ(rev->segment, seg.get());
    EXPECT_FALSE(r.IsSurfEdg());
  }
  // No segment, or one collapsed to a point: zero vectors, no failure.
  SegRef<double> none;
  EXPECT_EQ(none.StartInNorm(), V3());
  EXPECT_EQ(none.EndInNorm(), V3());
  std::unique_ptr<BaseSegment<double>> dot(seg->CloneSingular(V3(1, 2, 3), -1));
  SegRef<double> collapsed(dot.get(), 0);
  EXPECT_EQ(collapsed.StartInNorm(), V3());
  ExpectNear(collapsed.StartPnt(), V3(1, 2, 3));
}

TEST(FlatSurEdgRef, OutwardRaysLieInThePlaneAcrossTheWalk) {
  auto seg = Arch();
  const V3 n(0, 0, 1);
  struct Case {
    int reversed, orientation;
  };
  for (const Case& c : {Case{0, CwAcw_Cw}, Case{0, CwAcw_Acw}, Case{1, CwAcw_Cw}, Case{1, CwAcw_Acw}}) {
    SCOPED_TRACE(testing::Message() << c.reversed << " " << c.orientation);
    FlatSurEdgRef<double> r(seg.get(), c.reversed, n, c.orientation);
    EXPECT_TRUE(r.IsSurfEdg());
    for (int i = 0; i < 4; ++i) {
      const BRay<double> ray = r.CalcPerpOut(i);
      V3 p;
      seg->CalcPnt(p, seg->CalcIsoT(c.reversed ? 3 - i : i));
      ExpectNear(ray.origin, p);
      EXPECT_NEAR(ray.dir.Len(), 1, 1e-12);
      EXPECT_NEAR(ray.dir.Dot(n), 0, 1e-12);
      // Walking the reference with N up: D x N (to the right) for a
      // clockwise face, N x D (to the left) otherwise.
      V3 d;
      seg->CalcTan(d, seg->CalcIsoT(c.reversed ? 3 - i : i));
      if (c.reversed) d = -d;
      const double left = d.x * ray.dir.y - d.y * ray.dir.x;  // z of d x dir
      EXPECT_NEAR(c.orientation == CwAcw_Cw ? -left : left, 1, 1e-12) << i;
    }
    std::unique_ptr<SegRef<double>> rev(r.CloneRev());
    const BRay<double> a = r.CalcPerpOut(0), b = rev->CalcPerpOut(3);
    ExpectNear(a.origin, b.origin);
    ExpectNear(a.dir, -b.dir);
    EXPECT_EQ(r.CalcPerpOut(4).dir, V3());
  }
}

}  // namespace
