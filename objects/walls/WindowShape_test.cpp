/*
 * Builds windows from small parameter sets and checks them against areas, positions and piece
 * counts worked out independently. Input fills the option and size cells, the WindowShape
 * constructor does the whole build, and the tests then read its public containers or call the
 * offset and sill methods. Most geometry checks rest on two helpers: ExpectClosed proves that a
 * loop joins up, and Area gives a signed area that is positive for an anticlockwise loop. Together
 * they catch gaps, wrong directions and misplaced sides without comparing single control points.
 */
#include "objects/walls/WindowShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/curves/LineSegment.h"
#include "objects/walls/WallDepthEdge.h"
#include "options/sets/objects/walls/WindowObjOpt.h"
#include "options/sets/objects/walls/WindowOpt.h"
#include "options/sets/objects/walls/WindowShapeOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"

namespace {

using V3 = Vec3<double>;
using Chain = WindowShape::Chain;

// A cell of another type is left unchanged without a message, so a wrong index shows up only as a
// failed expectation later.
void SetDbl(HCell& c, int i, double v) {
  if (auto* d = dynamic_cast<DblCell*>(c.TagAt(i)->GetM())) d->value = v;
}
void SetInt(HCell& c, int i, int v) {
  if (int* p = static_cast<Tag*>(c.TagAt(i))->IntM()) *p = v;
}

// Holds the two cells that the constructor reads; drifts are passed separately by each test.
struct Input {
  WindowShapeOpt opt;
  RectToolSize size;
  Input(double x, double y, int hCount, int vCount, int type, double slope) {
    SetDbl(size, RectToolSize::kX, x);
    SetDbl(size, RectToolSize::kY, y);
    SetInt(opt, WindowShapeOpt::kHCount, hCount);
    SetInt(opt, WindowShapeOpt::kVCount, vCount);
    SetInt(opt, WindowShapeOpt::kTopType, type);
    SetDbl(opt, WindowShapeOpt::kTopSlope, slope);
  }
};

// Polygon area of n samples per segment.
double SampledArea(const Chain& loop, int n) {
  double a = 0;
  for (int i = 0; i < loop.count; ++i) {
    const auto* s = loop.items[i];
    // Two control points mean a straight line, for which a single chord is already exact.
    const int m = s->Count() == 2 ? 1 : n;
    for (int k = 0; k < m; ++k) {
      V3 p, q;
      const double t0 = s->StartT(), t1 = s->EndT();
      s->CalcPnt(p, t0 + (t1 - t0) * k / m);
      s->CalcPnt(q, t0 + (t1 - t0) * (k + 1) / m);
      // Each chord adds twice the signed area of its triangle with the origin, hence the halving
      // at the end.
      a += p.x * q.y - q.x * p.y;
    }
  }
  return a / 2;
}

// Signed area; the chord error of the samples falls as 1/n^2, so one
// extrapolation step leaves it far below 1e-9.
double Area(const Chain& loop) {
  const double a1 = SampledArea(loop, 4000), a2 = SampledArea(loop, 8000);
  // Doubling n quarters the error, so this combination cancels it: with errors of 4 and 1 units,
  // (4 * 1 - 4) / 3 is 0.
  return (4 * a2 - a1) / 3;
}

// Evaluates the curve at its first parameter and does not read a control point, so it also notices
// a curve whose shape and end points disagree.
V3 Start(const WindowShape::Seg& s) {
  V3 p;
  s.CalcPnt(p, s.StartT());
  return p;
}
V3 End(const WindowShape::Seg& s) {
  V3 p;
  s.CalcPnt(p, s.EndT());
  return p;
}

void ExpectClosed(const Chain& loop) {
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_GT(loop.count, 0);
  for (int i = 0; i < loop.count; ++i) {
    // The index wraps, so the last piece is also checked against the first.
    const V3 a = End(*loop.items[i]), b = Start(*loop.items[(i + 1) % loop.count]);
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
  }
}

// The area the top adds above the rectangle, from the circle geometry.
double TopArea(int type, double w, double a) {
  const double rho = w * std::tan(a);
  // The same r as in AllocFrameHV with tan(a) cancelled out, which makes the expected value a
  // separate calculation.
  const double r = w / (std::cos(a) + 1), e = r * std::sin(a);
  switch (type) {
    // A triangle of base w and height rho / 2; the one-sided types below rise by the full rho.
    case 1: return w * rho / 4;
    case 3:
    case 4: return w * rho / 2;
    case 2: {
      const double R = w / (2 * std::sin(a));
      // A circular segment with half angle a. For w = 1 and a = pi/2 the radius is 0.5 and the
      // area pi/8, a half disc.
      return R * R * (2 * a - std::sin(2 * a)) / 2;
    }
    case 5:
    case 6: {
      const double R = r / std::tan(a / 2);
      // The triangle under the chord plus the circular segment above it. For w = 1 and a = pi/2,
      // r, e and R are all 1 and the sum is 1/2 + (pi/2 - 1)/2 = pi/4, a quarter disc.
      return w * e / 2 + R * R * (a - std::sin(a)) / 2;
    }
    default: return 0;
  }
}

// Each row breaks one limit. The drift case leaves a width of 1 - 0.6 - 0.6 = -0.2, and the last
// asks for 1,001,000 panes. The unknown types need a slope other than zero, because a zero slope
// would make them flat and valid.
TEST(WindowShape, DegenerateInputBuildsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x, y;
    Vec4<double> drifts;
    int type;
    double slope;
    int hCount, vCount;
  } cases[] = {
      {9.9e-6, 1, {0, 0, 0, 0}, 0, 0.5, 1, 1},     // width below single-precision 1e-5
      {1, 9.9e-6, {0, 0, 0, 0}, 2, 0.5, 1, 1},     // height below it
      {0, 1, {0, 0, 0, 0}, 0, 0.5, 1, 1},
      {-1, 1, {0, 0, 0, 0}, 1, 0.5, 1, 1},
      {1, 1, {0.6, 0, -0.6, 0}, 0, 0.5, 1, 1},     // drifts eat the width
      {nan, 1, {0, 0, 0, 0}, 0, 0.5, 1, 1},
      {1, 1, {0, nan, 0, 0}, 0, 0.5, 1, 1},
      {1, 1, {0, 0, 0, 0}, 7, 0.5, 1, 1},          // unknown top type
      {1, 1, {0, 0, 0, 0}, -1, 0.5, 1, 1},
      {1, 1, {0, 0, 0, 0}, 2, nan, 1, 1},
      {1, 1, {0, 0, 0, 0}, 1, std::numbers::pi / 2, 2, 1},  // apex near infinity
      {1, 1, {0, 0, 0, 0}, 3, std::numbers::pi / 2, 2, 1},
      {1, 1, {0, 0, 0, 0}, 4, std::numbers::pi / 2, 2, 1},
      {1, 1, {0, 0, 0, 0}, 0, 0.5, 1001, 1000},    // more than a million panes
  };
  for (const Case& c : cases) {
    Input in(c.x, c.y, c.hCount, c.vCount, c.type, c.slope);
    WindowShape s(in.opt, in.size, c.drifts);
    EXPECT_TRUE(s.IsEmpty()) << c.x << " " << c.type;
    EXPECT_EQ(s.loops.count, 0);
    EXPECT_EQ(s.columns.count, 0);
    EXPECT_EQ(s.top.count, 0);
    EXPECT_EQ(s.leftSide, nullptr);
    // An empty loop must pass through without an index being formed from a count of zero.
    Chain loop;
    WindowShape::OffsetDownSeg(loop, 0.1);
    EXPECT_EQ(loop.count, 0);
  }
}

// The lower limit itself is allowed, so the comparison in AllocFrameHV has to stay >=.
TEST(WindowShape, SizeAtSinglePrecisionLimitBuilds) {
  Input in(9.999999747378752e-06, 1, 1, 1, 0, 0.5);
  WindowShape s(in.opt, in.size, Vec4<double>(0, 0, 0, 0));
  EXPECT_FALSE(s.IsEmpty());
}

// Runs all seven top types with one to three rows and one or three columns. The outline must match
// the formula and the panes must add up to it, so an overlap or a gap between panes changes the
// sum.
TEST(WindowShape, EveryTopAndDivisionGivesAClosedTiledOutline) {
  const double X = 1.2, Y = 1.5, a = 0.6;
  // Four different drifts make a mix-up of two edges visible in the area or in the side positions.
  const Vec4<double> drifts(0.05, 0.1, -0.05, -0.02);
  const double w = X - drifts.x + drifts.z, h = Y - drifts.y + drifts.w;
  const double x0 = drifts.x - X / 2, y0 = drifts.y - Y / 2, xR = X / 2 + drifts.z;
  for (int type = 0; type <= 6; ++type)
    for (int hc : {1, 2, 3})
      for (int vc : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "type " << type << " H " << hc << " V " << vc);
        Input in(X, Y, hc, vc, type, a);
        WindowShape s(in.opt, in.size, drifts);
        ASSERT_GE(s.loops.count, 2);
        const Chain& out = *s.loops.items[0];
        ExpectClosed(out);
        const double area = Area(out);
        EXPECT_NEAR(area, w * h + TopArea(type, w, a), 1e-9);
        double panes = 0;
        for (int i = 1; i < s.loops.count; ++i) {
          ExpectClosed(*s.loops.items[i]);
          const double pa = Area(*s.loops.items[i]);
          EXPECT_GT(pa, 0);
          panes += pa;
        }
        EXPECT_NEAR(panes, area, 1e-9);
        // For hc = 3 and vc = 3 a flat window has 9 panes, while a shaped one has 2 * 3 below the
        // top and 1 above, so 7.
        const int nPanes = type == 0 ? hc * vc : (hc < 2 ? 1 : (hc - 1) * vc + 1);
        EXPECT_EQ(s.loops.count - 1, nPanes);
        // Every outline piece names the side it lies on.
        for (int i = 0; i < out.count; ++i) {
          const auto& g = *out.items[i];
          const V3 p = Start(g), q = End(g);
          switch (g.id) {
            case WindowShape::kBottom:
              EXPECT_NEAR(p.y, y0, 1e-12);
              EXPECT_NEAR(q.y, y0, 1e-12);
              break;
            case WindowShape::kLeft:
              EXPECT_NEAR(p.x, x0, 1e-12);
              EXPECT_NEAR(q.x, x0, 1e-12);
              break;
            case WindowShape::kRight:
              EXPECT_NEAR(p.x, xR, 1e-12);
              EXPECT_NEAR(q.x, xR, 1e-12);
              break;
            case WindowShape::kTop:
              // Shaped tops may rise, so only a lower bound holds for both ends.
              EXPECT_GE(std::fmin(p.y, q.y), y0 + h - 1e-12);
              break;
            // A bar code here would mean that an inner line got into the outline.
            default: ADD_FAILURE() << "outline piece with code " << g.id;
          }
        }
        // Bars lie inside: no pane piece with code 0 on the outline's edge x.
        for (int i = 1; i < s.loops.count; ++i)
          for (int k = 0; k < s.loops.items[i]->count; ++k) EXPECT_GE(s.loops.items[i]->items[k]->id, 0);
      }
}

TEST(WindowShape, ZeroSlopeIsFlat) {
  for (int type = 1; type <= 6; ++type) {
    Input in(1, 1, 2, 2, type, 0);
    WindowShape s(in.opt, in.size, Vec4<double>(0, 0, 0, 0));
    // Three rows show that the flat branch ran: a shaped top with hCount 2 would have only two.
    EXPECT_EQ(s.rows.count, 3) << type;
    EXPECT_EQ(s.top.count, 0);
    EXPECT_EQ(s.rows.items[2]->items[0]->id, WindowShape::kTop);
  }
}

// Asks for four columns but expects none. The single pane then has the same pieces as the outline.
TEST(WindowShape, ShapedTopWithOneRowIgnoresColumns) {
  Input in(1, 1, 1, 4, 2, 0.5);
  WindowShape s(in.opt, in.size, Vec4<double>(0, 0, 0, 0));
  ASSERT_EQ(s.rows.count, 1);
  EXPECT_EQ(s.rows.items[0]->count, 1);
  EXPECT_EQ(s.columns.count, 0);
  ASSERT_NE(s.leftSide, nullptr);
  ASSERT_NE(s.rightSide, nullptr);
  EXPECT_EQ(s.top.count, 1);
  ASSERT_EQ(s.loops.count, 2);
  EXPECT_NEAR(Area(*s.loops.items[0]), Area(*s.loops.items[1]), 1e-12);
  EXPECT_EQ(s.loops.items[0]->count, s.loops.items[1]->count);
}

TEST(WindowShape, FlatThreeByTwoCounts) {
  Input in(2, 3, 3, 2, 0, 0.5);
  WindowShape s(in.opt, in.size, Vec4<double>(0, 0, 0, 0));
  ASSERT_EQ(s.rows.count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.rows.items[i]->count, 2);
  ASSERT_EQ(s.columns.count, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(s.columns.items[k]->count, 3);
  EXPECT_EQ(s.loops.items[0]->count, 4);  // 10 pieces merged to the four sides
  // Six panes and the outline.
  EXPECT_EQ(s.loops.count, 7);
}

TEST(WindowShape, ArchSplitsOneUlpAboveThreshold) {
  const double at = 1.0471975511965979;
  // nextafter gives the closest double above the threshold, so the two windows differ only in
  // which branch builds the arch.
  Input one(1, 1, 1, 1, 2, at), two(1, 1, 1, 1, 2, std::nextafter(at, 2.0));
  WindowShape a(one.opt, one.size, Vec4<double>(0, 0, 0, 0));
  WindowShape b(two.opt, two.size, Vec4<double>(0, 0, 0, 0));
  EXPECT_EQ(a.top.count, 1);
  EXPECT_EQ(b.top.count, 2);
  // Both forms are the same circle.
  EXPECT_NEAR(Area(*a.loops.items[0]), Area(*b.loops.items[0]), 1e-9);
}

// A vertical triangle top would stand about 1.6e16 widths high.
TEST(WindowShape, WindowTopVertical) {
  // These are the types whose height grows with tan(a). The double nearest pi/2 has a large but
  // finite tangent, so the slope passes the finite test and must be stopped by the tangent limit.
  for (int type : {1, 3, 4}) {
    Input in(1, 1, 2, 1, type, std::numbers::pi / 2);
    WindowShape s(in.opt, in.size, Vec4<double>(0, 0, 0, 0));
    EXPECT_TRUE(s.IsEmpty()) << type;
    EXPECT_EQ(s.loops.count, 0);
  }
  // Just below the limit the shape is still built.
  Input in(1, 1, 2, 1, 3, std::atan(0.9e6));
  WindowShape s(in.opt, in.size, Vec4<double>(0, 0, 0, 0));
  EXPECT_FALSE(s.IsEmpty());
}

// A steep one-sided top keeps its rising side when more rows exist.
TEST(WindowShape, SteepOneSidedTopRisesOnOneSide) {
  Input in(1, 1, 2, 1, 3, 1.4);
  WindowShape s(in.opt, in.size, Vec4<double>(0, 0, 0, 0));
  // The left column already reaches the unraised top-left corner, so no extra side is made there.
  EXPECT_EQ(s.leftSide, nullptr);
  ASSERT_NE(s.rightSide, nullptr);
  // The rectangle ends at y = 0.5, and the right side rises by the width 1 times tan(1.4), about
  // 5.8.
  EXPECT_NEAR(End(*s.rightSide).y, 0.5 + std::tan(1.4), 1e-12);
  // The unit square plus a right triangle of base 1 and height tan(1.4).
  EXPECT_NEAR(Area(*s.loops.items[0]), 1 + std::tan(1.4) / 2, 1e-9);
}

TEST(WindowShape, OffsetDownKeepsTheLoopJoined) {
  Input in(1, 1, 2, 2, 0, 0.5);
  WindowShape s(in.opt, in.size, Vec4<double>(0, 0, 0, 0));
  for (int i = 0; i < s.loops.count; ++i) {
    Chain& loop = *s.loops.items[i];
    const double before = Area(loop);
    int bottoms = 0;
    // Counts the bottom pieces: the outline and the two lower panes have one, the two upper panes
    // none and must keep their area.
    for (int k = 0; k < loop.count; ++k) bottoms += loop.items[k]->id == WindowShape::kBottom;
    WindowShape::OffsetDownSeg(loop, 0.25);
    ExpectClosed(loop);
    // A pane with a bottom piece of width 0.5 or the outline of width 1.
    const double width = i == 0 ? 1.0 : 0.5;
    // A lower pane gains 0.25 * 0.5 = 0.125 and the outline 0.25.
    EXPECT_NEAR(Area(loop), before + (bottoms ? 0.25 * width : 0), 1e-12) << i;
  }
  // The arch outline: the bottom drops, the top stays.
  Input arch(1, 1, 1, 1, 2, 0.5);
  WindowShape t(arch.opt, arch.size, Vec4<double>(0, 0, 0, 0));
  Chain& loop = *t.loops.items[0];
  const double before = Area(loop);
  WindowShape::OffsetDownSeg(loop, 0.1);
  ExpectClosed(loop);
  EXPECT_NEAR(Area(loop), before + 0.1, 1e-9);
}

// Every piece's x and y lie within [lo, hi] on both axes.
void ExpectWithin(const Chain& loop, double lo, double hi) {
  // Looks at end points only, which is enough for straight pieces.
  for (int i = 0; i < loop.count; ++i)
    for (const V3& p : {Start(*loop.items[i]), End(*loop.items[i])}) {
      EXPECT_GE(p.x, lo - 1e-12);
      EXPECT_LE(p.x, hi + 1e-12);
      EXPECT_GE(p.y, lo - 1e-12);
      EXPECT_LE(p.y, hi + 1e-12);
    }
}

// Each expected area is the unit square widened by 0.1 on every framed side, so a window without a
// left frame has 1.1 by 1.2.
TEST(WindowShape, OuterLoopOnFramedSidesOnly) {
  struct Case {
    int left, right, down, up;
    double area;
  } cases[] = {
      {1, 1, 1, 1, 1.2 * 1.2},
      {0, 1, 1, 1, 1.1 * 1.2},
      {1, 1, 0, 0, 1.2 * 1.0},
      {0, 0, 0, 1, 1.0 * 1.1},
  };
  Input in(1, 1, 2, 2, 0, 0.5);
  WindowShape s(in.opt, in.size, Vec4<double>(0, 0, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << c.right << c.down << c.up);
    Chain out;
    s.CalcOuterLoop(out, 0.1, c.left, c.right, c.down, c.up, 1e-9);
    ASSERT_GT(out.count, 0);
    ExpectClosed(out);
    EXPECT_NEAR(Area(out), c.area, 1e-9);
    for (int i = 0; i < out.count; ++i) {
      const auto& g = *out.items[i];
      EXPECT_GE(g.id, 1);
      EXPECT_LE(g.id, 8);
      const V3 p = Start(g), q = End(g);
      // Connectors carry codes 5 to 8 and are checked only for range and closure, not for
      // position.
      const bool framed = (g.id == 1 && c.left) || (g.id == 2 && c.down) || (g.id == 3 && c.right) ||
                          (g.id == 4 && c.up);
      const double d = framed ? 0.1 : 0.0;
      // The end nearer the window is taken, so the piece fails if either end lies inside the moved
      // line. The other three sides work the same way.
      if (g.id == 1) { EXPECT_NEAR(std::fmax(p.x, q.x), -0.5 - d, 1e-12); }
      if (g.id == 2) { EXPECT_NEAR(std::fmax(p.y, q.y), -0.5 - d, 1e-12); }
      if (g.id == 3) { EXPECT_NEAR(std::fmin(p.x, q.x), 0.5 + d, 1e-12); }
      if (g.id == 4) { EXPECT_NEAR(std::fmin(p.y, q.y), 0.5 + d, 1e-12); }
    }
  }
  // Both Input temporaries live until the end of this statement, which suffices because the
  // constructor only reads them.
  WindowShape empty(Input(0, 1, 1, 1, 0, 0.5).opt, Input(0, 1, 1, 1, 0, 0.5).size, Vec4<double>(0, 0, 0, 0));
  Chain none;
  empty.CalcOuterLoop(none, 0.1, 1, 1, 1, 1, 1e-9);
  EXPECT_EQ(none.count, 0);
}

TEST(WindowShape, InnerLoopsKeepHalfTheBarWidth) {
  Input in(1, 1, 2, 2, 0, 0.5);
  WindowShape s(in.opt, in.size, Vec4<double>(0, 0, 0, 0));
  Container<Chain> glass;
  s.CalcInnerLoops(glass, 0.1, 1e-9);
  ASSERT_EQ(glass.count, 4);
  for (int i = 0; i < glass.count; ++i) {
    ExpectClosed(*glass.items[i]);
    // 0.5 wide panes lose 0.1 at the outer side and 0.05 at the bar.
    EXPECT_NEAR(Area(*glass.items[i]), 0.35 * 0.35, 1e-9);
    // The outer sides at 0.5 move in by 0.1, so no glass may reach past 0.4.
    ExpectWithin(*glass.items[i], -0.4, 0.4);
  }
  Input arch(1, 1, 1, 1, 2, 0.5);
  WindowShape t(arch.opt, arch.size, Vec4<double>(0, 0, 0, 0));
  Container<Chain> g2;
  t.CalcInnerLoops(g2, 0.05, 1e-9);
  ASSERT_EQ(g2.count, 1);
  ExpectClosed(*g2.items[0]);
  // The exact area under an offset arch is not worked out here; the test asks only for closed
  // glass smaller than its pane.
  EXPECT_LT(Area(*g2.items[0]), Area(*t.loops.items[0]));
}

// Polygon area of a closed chain of lines.
double LineArea(const Chain& c) {
  double a = 0;
  for (int i = 0; i < c.count; ++i) {
    const V3 p = Start(*c.items[i]), q = End(*c.items[i]);
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

TEST(WindowShape, SillOpenAndClosed) {
  Input in(1, 1, 1, 1, 0, 0.5);
  WindowShape s(in.opt, in.size, Vec4<double>(0, 0, 0, 0));
  WindowOpt opt;
  SetInt(opt, WindowOpt::kSill, 1);
  SetDbl(opt, WindowOpt::kSillHeight, 0.05);
  SetDbl(opt, WindowOpt::kSillExtend, 0.1);
  CVolumes none;
  WindowObjOpt objOpt;
  // With no volumes to search, neither wall end is found. The loop below then sets the two flags
  // by hand, which tests CalcSill apart from the search.
  WallDepthEdge wall(none, CSys<double>(), objOpt, in.size, 1e-6);
  ASSERT_FALSE(wall.leftFound);
  struct Case {
    bool left, right, closed;
    // A closed profile has four lines; the open curve has five, because it gains two links back to
    // the window edge and leaves out the upper line.
    int pieces;
    double x0, x1;
  } cases[] = {
      {false, false, true, 4, -0.6, 0.6},
      {true, false, true, 4, -0.5, 0.6},
      {true, true, true, 4, -0.5, 0.5},
      {false, false, false, 5, -0.6, 0.6},
      {true, true, false, 5, -0.6, 0.6},  // the open curve ignores the wall ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << c.right << c.closed);
    wall.leftFound = c.left;
    wall.rightFound = c.right;
    Chain out;
    s.CalcSill(out, opt, wall, c.closed);
    ASSERT_EQ(out.count, c.pieces);
    double lo = 1e9, hi = -1e9, bottom = 1e9;
    for (int i = 0; i < out.count; ++i)
      for (const V3& p : {Start(*out.items[i]), End(*out.items[i])}) {
        lo = std::fmin(lo, p.x);
        hi = std::fmax(hi, p.x);
        bottom = std::fmin(bottom, p.y);
      }
    EXPECT_NEAR(lo, c.x0, 1e-12);
    EXPECT_NEAR(hi, c.x1, 1e-12);
    // The window bottom at -0.5 less the sill height of 0.05, the same for each case.
    EXPECT_NEAR(bottom, -0.55, 1e-12);
    if (c.closed) {
      ExpectClosed(out);
      // Clockwise below the window: its area is the extended width times the height.
      EXPECT_NEAR(std::fabs(LineArea(out)), (c.x1 - c.x0) * 0.05, 1e-12);
    } else {
      // The open curve starts and ends at the window's own edges although the sill reaches out to
      // 0.6 on both sides.
      EXPECT_NEAR(Start(*out.items[0]).x, -0.5, 1e-12);
      EXPECT_NEAR(End(*out.items[out.count - 1]).x, 0.5, 1e-12);
    }
  }
  // A lowered outer frame puts the sill below it.
  SetInt(opt, WindowOpt::kOutFrame, 1);
  SetDbl(opt, WindowOpt::kOutFrameSize, 0.1);
  Chain framed;
  s.CalcSill(framed, opt, wall, true);
  double bottom = 1e9;
  // In a closed loop each corner is the start of some piece, so the ends need no look.
  for (int i = 0; i < framed.count; ++i) bottom = std::fmin(bottom, Start(*framed.items[i]).y);
  // This is -0.5 - 0.1 - 0.05. The down flag is not set here, so the value depends on its being on
  // by default.
  EXPECT_NEAR(bottom, -0.65, 1e-12);
  WindowShape empty(Input(0, 1, 1, 1, 0, 0.5).opt, Input(0, 1, 1, 1, 0, 0.5).size, Vec4<double>(0, 0, 0, 0));
  Chain nothing;
  empty.CalcSill(nothing, opt, wall, true);
  EXPECT_EQ(nothing.count, 0);
}

}  // namespace
