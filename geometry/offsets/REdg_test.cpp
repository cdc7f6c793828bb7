#include "geometry/offsets/REdg.h"

#include <gtest/gtest.h>

#include <memory>

#include "geometry/curves/BaseSegment.h"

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

}  // namespace
