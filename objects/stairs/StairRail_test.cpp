// The side rails of stairs: the line over the nosings, its offset, the
// balustrade surface, the railing built on it, and which sides get one.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "foundation/math/IhEdgT.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/surfaces/NSurf.h"
#include "objects/railings/RailingObj.h"
#include "objects/railings/RailingTestUtil_test.h"
#include "objects/stairs/StairPlan_testutil.h"
#include "tools/sketch/NetTool.h"

namespace {

using namespace stair_test;
using railing_test::SetD;
using railing_test::SetI;

enum : int { kCurve = 1, kSurface = 2, kPreset = 3, kChildren = 4 };

VectorArray<V3, double> Pts(std::initializer_list<V3> list) {
  VectorArray<V3, double> out;
  for (const V3& p : list) out.Add(p, 4);
  return out;
}

// A rectangle stair of ten steps (1 wide, 3 long, rise 0.15), railed by
// mode on the sides asked; the railing definition builds nothing of its
// own until a test switches a part on.
struct Railed : Plan {
  NetTool net;
  Railed(int mode, bool right, bool left) {
    Def().SetInt(StepsOpt::kRail, mode);
    Def().SetInt(StepsOpt::kRightRail, right ? 1 : 0);
    Def().SetInt(StepsOpt::kLeftRail, left ? 1 : 0);
    railing_test::AllOff(railing);
    SetD(railing, RailingOpt::kLow, 0.1);
  }
  void Rectangle() {
    stair->AllocRectangle(1, 1, 1.0, 3.0, 1.5, nullptr);
    Build(false, 1.5);
  }
  const Curs& Curves() const { return stair->curs; }
  // The pieces of one side, record by record.
  Container<Seg> Side(bool right) const {
    Container<Seg> out;
    for (int i = 0; i < Steps().count; ++i) {
      const Container<Seg>& s = right ? Steps().items[i]->right : Steps().items[i]->left;
      for (int k = 0; k < s.count; ++k)
        if (s.items[k]) out.items = MoveItemToCont(out.items, out.count, out.capacity, s.items[k]->Clone(), 8);
    }
    return out;
  }
};

// The surfaces of the same stair without rails: its steps.
int StepSurfaces() {
  Railed bare(0, true, true);
  bare.Rectangle();
  return bare.Out().surfs.count;
}

V3 Flat(V3 p) {
  p.z = 0;
  return p;
}

// The plan distance from p to the pieces (which lie on the layout plane).
double PlanDist(const Container<Seg>& side, const V3& p) { return railing_test::DistToChain(side, Flat(p)); }

// A vertical segment: no length in plan.
bool Vertical(const Seg& s) { return (Flat(First(s)) - Flat(Last(s))).Len() < 1e-9; }

TEST(StairRail, TheLineRisesOverEachTreadToTheNextPlusHigh) {
  Railed p(kCurve, true, false);
  SetD(p.railing, RailingOpt::kHigh, 0.9);
  p.Rectangle();
  ASSERT_EQ(p.Steps().count, 10);
  ASSERT_EQ(p.Curves().curs.count, 1);
  const Cur& rail = *p.Curves().curs.items[0];
  ASSERT_EQ(rail.segs.count, 10);
  EXPECT_FALSE(rail.closed);
  EXPECT_EQ(rail.SketchColor(), -1);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const Seg& s = *rail.segs.items[i];
    const Seg& piece = *p.Steps().items[i]->right.items[0];
    // Over the record's own piece, from its tread to the next one's.
    EXPECT_LT(Dist(Flat(First(s)), First(piece)), 1e-12);
    EXPECT_LT(Dist(Flat(Last(s)), Last(piece)), 1e-12);
    EXPECT_NEAR(First(s).z, 0.15 * (i + 1) + 0.9, 1e-12);
    EXPECT_NEAR(Last(s).z, 0.15 * (i + 2) + 0.9, 1e-12);
  }
  // One pitch: every piece continues the last one in space.
  for (int i = 1; i < 10; ++i) EXPECT_LT(Dist(Last(*rail.segs.items[i - 1]), First(*rail.segs.items[i])), 1e-12);
}

TEST(StairRail, ALandingStaysLevelAndItsRiserIsBridged) {
  // Landings on flights 0 and 2 of a straight three-leg chain: the rail is
  // level over each, and goes up one step at its end to the next tread's
  // line.
  Railed p(kCurve, false, true);
  SetD(p.railing, RailingOpt::kHigh, 0.9);
  p.Def().SetInt(StepsOpt::kPlatf, StepsOpt::kPlatfOdd);
  p.Def().toolLink = &p.net;
  ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {9, 0, 0}}), 2, 1.0, 2.0, nullptr, 1e-6));
  p.Build(false, 2.0);
  ASSERT_EQ(p.Curves().curs.count, 1);
  Cur rail(p.stair->curs.ownPnts);
  for (int j = 0; j < p.Curves().curs.items[0]->segs.count; ++j)
    rail.MoveSegBB(p.Curves().curs.items[0]->segs.items[j]->Clone(), 16);
  rail.Reverse();  // the left rail runs down; read it climbing
  int bridges = 0, level = 0;
  for (int j = 0; j < rail.segs.count; ++j) {
    const Seg& s = *rail.segs.items[j];
    if (j > 0) {
      EXPECT_LT(Dist(Last(*rail.segs.items[j - 1]), First(s)), 1e-9);
    }
    if (Vertical(s)) {
      ++bridges;
      EXPECT_NEAR(Last(s).z - First(s).z, 0.15, 1e-9);
      continue;
    }
    const int i = s.id;
    ASSERT_GE(i, 0);
    const bool landing = p.Steps().items[i]->platform;
    level += landing ? 1 : 0;
    EXPECT_NEAR(First(s).z, 0.15 * (i + 1) + 0.9, 1e-9);
    EXPECT_NEAR(Last(s).z, 0.15 * (landing ? i + 1 : i + 2) + 0.9, 1e-9);
  }
  EXPECT_GT(level, 0);
  // The last landing ends the stair: only the first one has a riser after
  // it.
  EXPECT_EQ(bridges, 1);
}

TEST(StairRail, PresetStraightStairOfTenStepsHasPostsOverEveryNosing) {
  Railed p(kPreset, true, false);
  SetI(p.railing, RailingOpt::kRailProfile, 1);
  SetD(p.railing, RailingOpt::kRailExtend, 0.0);
  SetI(p.railing, RailingOpt::kPost, 1);
  SetI(p.railing, RailingOpt::kPostPlace, 0);
  SetD(p.railing, RailingOpt::kHigh, 0.9);
  SetD(p.railing, RailingOpt::kLow, 0.0);
  p.Rectangle();
  ASSERT_EQ(p.stair->railFault, RailingFault_None);
  // The stair's own line on the nosings, the railing's rail, eleven posts.
  const Curs& c = p.Curves();
  ASSERT_EQ(c.curs.count, 1 + 1 + 11);
  const Cur& own = *c.curs.items[0];
  ASSERT_EQ(own.segs.count, 10);
  const V3 start = First(*own.segs.items[0]), end = Last(*own.segs.items[9]);
  EXPECT_NEAR(start.z, 0.15, 1e-12);
  EXPECT_NEAR(end.z, 1.65, 1e-12);
  // One continuous pitch line, "High" above the nosings.
  const Cur& rail = *c.curs.items[1];
  ASSERT_EQ(rail.segs.count, 1);
  EXPECT_LT(Dist(First(*rail.segs.items[0]), start + V3(0, 0, 0.9)), 1e-9);
  EXPECT_LT(Dist(Last(*rail.segs.items[0]), end + V3(0, 0, 0.9)), 1e-9);
  // Post i stands on the nosing of step i (the last on the line's top),
  // from "Low" to "High", one step of the pitch apart.
  for (int i = 0; i <= 10; ++i) {
    SCOPED_TRACE(i);
    const Cur& post = *c.curs.items[2 + i];
    ASSERT_EQ(post.segs.count, 1);
    const V3 nosing = i < 10 ? First(*own.segs.items[i]) : end;
    EXPECT_LT(Dist(First(*post.segs.items[0]), nosing), 1e-9);
    EXPECT_LT(Dist(Last(*post.segs.items[0]), nosing + V3(0, 0, 0.9)), 1e-9);
    if (i > 0) {
      const V3 before = First(*c.curs.items[1 + i]->segs.items[0]);
      EXPECT_NEAR(Dist(before, nosing), Dist(start, end) / 10, 1e-9);
    }
  }
}

TEST(StairRail, PresetFillingSpansEachPitchGapBetweenItsPosts) {
  // The railing's filling between the posts over the nosings: one sloped
  // panel per tread, from the drift past one post to the drift before the
  // next, "Low" to "High" above the pitch line, the last ending at the top
  // of the flight.
  const int stepSurfs = StepSurfaces();
  Railed p(kPreset, true, false);
  SetI(p.railing, RailingOpt::kPost, 1);
  SetI(p.railing, RailingOpt::kPostPlace, 0);
  SetI(p.railing, RailingOpt::kFill, 1);
  SetI(p.railing, RailingOpt::kFillH, 2);
  SetI(p.railing, RailingOpt::kFillV, 0);
  SetD(p.railing, RailingOpt::kFillThickness, 0.0);
  SetD(p.railing, RailingOpt::kFillStartEndDrift, 0.02);
  SetD(p.railing, RailingOpt::kFillLowDrift, 0.0);
  SetD(p.railing, RailingOpt::kFillHighDrift, 0.0);
  SetD(p.railing, RailingOpt::kHigh, 0.9);
  p.Rectangle();
  ASSERT_EQ(p.stair->railFault, RailingFault_None);
  const Cur& own = *p.Curves().curs.items[0];
  ASSERT_EQ(own.segs.count, 10);
  const V3 start = First(*own.segs.items[0]), end = Last(*own.segs.items[9]);
  const double step = Dist(start, end) / 10;
  V3 along = end - start;
  along.Normalize();
  const Polys& out = p.Out();
  ASSERT_EQ(out.surfs.count, stepSurfs + 10);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const auto* fs = dynamic_cast<const FSurf<double>*>(out.surfs.items[stepSurfs + i]);
    ASSERT_NE(fs, nullptr);
    const Container<Seg>& loop = fs->loops.items[0]->segs;
    ASSERT_EQ(loop.count, 4);
    // Corners: lower start, upper start, upper end, lower end.
    const V3 a = start + along * (step * i + 0.02), b = start + along * (step * (i + 1) - 0.02);
    EXPECT_LT(Dist(railing_test::Start(*loop.items[0]), a + V3(0, 0, 0.1)), 1e-9);
    EXPECT_LT(Dist(railing_test::End(*loop.items[0]), a + V3(0, 0, 0.9)), 1e-9);
    EXPECT_LT(Dist(railing_test::End(*loop.items[1]), b + V3(0, 0, 0.9)), 1e-9);
    EXPECT_LT(Dist(railing_test::End(*loop.items[2]), b + V3(0, 0, 0.1)), 1e-9);
  }
}

TEST(StairRail, TheRightRailComesFirstAndOnlyTheSidesAsked) {
  struct Case {
    int mode;
    bool right, left;
    std::vector<bool> rails;  // true: a right rail
  };
  const Case cases[] = {
      {kCurve, true, true, {true, false}}, {kCurve, true, false, {true}}, {kCurve, false, true, {false}},
      {kCurve, false, false, {}},          {0, true, true, {}},           {7, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << " " << c.right << " " << c.left);
    Railed p(c.mode, c.right, c.left);
    p.Rectangle();
    ASSERT_EQ(p.Curves().curs.count, static_cast<int>(c.rails.size()));
    const Seg& firstRight = *p.Steps().items[0]->right.items[0];
    const Container<Seg>& lastLeft = p.Steps().items[9]->left;
    for (std::size_t k = 0; k < c.rails.size(); ++k) {
      const Seg& s = *p.Curves().curs.items[k]->segs.items[0];
      // The right rail climbs from the first step; the left one is turned
      // round and starts at the top.
      if (c.rails[k]) {
        EXPECT_LT(Dist(Flat(First(s)), First(firstRight)), 1e-12);
      } else {
        EXPECT_LT(Dist(Flat(First(s)), Last(*lastLeft.items[lastLeft.count - 1])), 1e-12);
      }
    }
  }
}

TEST(StairRail, OffsetMovesTheCurveOutwardAndIsLeftToTheRailingInPreset) {
  for (const int mode : {kCurve, kPreset}) {
    SCOPED_TRACE(mode);
    Railed p(mode, true, true);
    SetD(p.railing, RailingOpt::kOffset, 0.05);
    SetI(p.railing, RailingOpt::kRailProfile, 1);
    SetD(p.railing, RailingOpt::kRailExtend, 0.0);
    p.Rectangle();
    const Container<Seg> right = p.Side(true), left = p.Side(false);
    // Right first, then left; in "Preset" each followed by its railing's
    // rail.
    const std::vector<int> own = mode == kCurve ? std::vector<int>{0, 1} : std::vector<int>{0, 2};
    for (int side = 0; side < 2; ++side) {
      SCOPED_TRACE(side == 0 ? "right" : "left");
      const Container<Seg>& mine = side == 0 ? right : left;
      const Container<Seg>& other = side == 0 ? left : right;
      const auto check = [&](const Cur& cur, double d) {
        for (int j = 0; j < cur.segs.count; ++j) {
          const V3 mid = railing_test::At(*cur.segs.items[j], 0.5 * (cur.segs.items[j]->StartT() + cur.segs.items[j]->EndT()));
          EXPECT_NEAR(PlanDist(mine, mid), d, 1e-9);
          EXPECT_NEAR(PlanDist(other, mid), 1.0 + d, 1e-9);
        }
      };
      // The stair's own line: out by "Offset" in "Curve", on the side in
      // "Preset".
      check(*p.Curves().curs.items[own[side]], mode == kCurve ? 0.05 : 0.0);
      // The railing offsets its own rail to the right of the line, which
      // is outward on both sides (the left line runs down the stair).
      if (mode == kPreset) check(*p.Curves().curs.items[own[side] + 1], 0.05);
    }
  }
}

TEST(StairRail, AChainStairWhoseOffsetPiecesDoNotMeetAtTheCornerGetsOneBridge) {
  // The right side runs inside the turn; offset by 0.3 the pieces of the
  // two steps at the corner vanish, and the pieces either side of them,
  // meeting in plan at the mitre, lie two steps apart in height.
  for (const double offset : {0.05, 0.3}) {
    SCOPED_TRACE(offset);
    Railed p(kCurve, true, false);
    SetD(p.railing, RailingOpt::kOffset, offset);
    ASSERT_TRUE(p.stair->AllocChain(Pts({{0, 0, 0}, {1.5, 0, 0}, {1.5, 1.5, 0}}), 2, 1.0, 2.0, nullptr, 1e-6));
    p.Build(false, 2.0);
    ASSERT_EQ(p.Curves().curs.count, 1);
    const Cur& rail = *p.Curves().curs.items[0];
    int bridges = 0;
    for (int j = 0; j < rail.segs.count; ++j) {
      if (j > 0) {
        EXPECT_LT(Dist(Last(*rail.segs.items[j - 1]), First(*rail.segs.items[j])), 1e-9);
      }
      bridges += Vertical(*rail.segs.items[j]) ? 1 : 0;
    }
    EXPECT_EQ(bridges, offset < 0.1 ? 0 : 1);
    EXPECT_EQ(rail.segs.count, offset < 0.1 ? 10 : 9);
  }
}

TEST(StairRail, SurfaceHangsABalustradeFromHighToLowFacingOutOfTheStair) {
  const int steps = StepSurfaces();
  Railed p(kSurface, true, true);
  SetD(p.railing, RailingOpt::kHigh, 0.9);
  p.Rectangle();
  EXPECT_EQ(p.Curves().curs.count, 0);
  const Polys& out = p.Out();
  // One strip per tread on each side, the right ones first.
  ASSERT_EQ(out.surfs.count, steps + 20);
  const Step& first = *p.Steps().items[0];
  // Across the stair, from the left edge to the right one.
  V3 across = Last(*first.front) - First(*first.front);
  across.Normalize();
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    const auto* s = dynamic_cast<const NSurf<double>*>(out.surfs.items[steps + k]);
    ASSERT_NE(s, nullptr);
    const bool right = k < 10;
    const int i = k % 10;
    const ObjectGrid<PntPw<double>>& net = s->surf.Obj()->net;
    ASSERT_EQ(net.nU * net.nV, 4);
    double top = -1e9, bottom = 1e9;
    for (int u = 0; u < net.nU; ++u)
      for (int v = 0; v < net.nV; ++v) {
        top = std::max(top, net.rows[u][v].pw.z);
        bottom = std::min(bottom, net.rows[u][v].pw.z);
      }
    // Only the curve of the left rail is turned round: its strips climb
    // like the right ones.
    EXPECT_NEAR(top, 0.15 * (i + 2) + 0.9, 1e-12);
    EXPECT_NEAR(bottom, 0.15 * (i + 1) + 0.1, 1e-12);
    Vec3<double> n;
    ASSERT_TRUE(s->CalcEdgNorm(n, IhEdgT<double>{0, 0, 0.0}));
    EXPECT_GT(n.Dot(across) * (right ? 1 : -1), 0.99);
  }
}

TEST(StairRail, ChildrenLeavesOnlyTheLineOnTheNosings) {
  Railed p(kChildren, true, true);
  SetD(p.railing, RailingOpt::kHigh, 0.9);
  SetD(p.railing, RailingOpt::kOffset, 0.05);
  SetI(p.railing, RailingOpt::kRailProfile, 3);
  SetI(p.railing, RailingOpt::kPost, 1);
  p.Rectangle();
  EXPECT_EQ(p.Out().surfs.count, StepSurfaces());
  ASSERT_EQ(p.Curves().curs.count, 2);
  const Seg& s = *p.Curves().curs.items[0]->segs.items[0];
  // Neither "High" nor "Offset" applies.
  EXPECT_NEAR(First(s).z, 0.15, 1e-12);
  EXPECT_LT(Dist(Flat(First(s)), First(*p.Steps().items[0]->right.items[0])), 1e-12);
}

// A single flight whose left side has shrunk into its start: the steps have
// right pieces only.
struct Triangle : Railed {
  Triangle() : Railed(kPreset, true, true) {
    stair->AllocRectangle(1, 1, 1.0, 3.0, 1.5, nullptr);
    stair->Reset();
    const auto add = [](Container<Seg>& c, Seg* s) { c.items = MoveItemToCont(c.items, c.count, c.capacity, s, 2); };
    for (Seg* s : {static_cast<Seg*>(new LineSegment<double>(V3(0, 0, 0), V3(2, 0, 0))),
                   static_cast<Seg*>(new LineSegment<double>(V3(0, 0, 0), V3(2, 2, 0)))}) {
      s->AllocLength(1e-10);
      add(stair->lines, s);
    }
    Seg* right = new LineSegment<double>(V3(2, 0, 0), V3(2, 2, 0));
    right->AllocLength(1e-10);
    add(stair->rights, right);
    add(stair->lefts, nullptr);
  }
};

TEST(StairRailRegression, PresetRailOwnSide) {
  // The left side makes no curve: it builds no railing, rather than a
  // second one on the right side's curve.
  Triangle p;
  SetI(p.railing, RailingOpt::kRailProfile, 1);
  p.Build(false, 1.5);
  ASSERT_GT(p.Steps().count, 1);
  for (int i = 0; i < p.Steps().count; ++i) EXPECT_EQ(p.Steps().items[i]->left.count, 0);
  // The right line and its railing's rail.
  EXPECT_EQ(p.Curves().curs.count, 2);
}

TEST(StairRailFaults, BadValuesBuildNoRail) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    int mode;
    std::function<void(RailingOpt&)> set;
    e_RailingFault fault;
    int curves;
  };
  const Case cases[] = {
      {"High not a number", kCurve, [&](RailingOpt& o) { SetD(o, RailingOpt::kHigh, nan); }, RailingFault_Value, 0},
      {"Offset not a number", kSurface, [&](RailingOpt& o) { SetD(o, RailingOpt::kOffset, nan); },
       RailingFault_Value, 0},
      {"a balustrade of no height", kSurface, [&](RailingOpt& o) { SetD(o, RailingOpt::kLow, 0.9); },
       RailingFault_Value, 0},
      // In "Preset" the offset is the railing's: it refuses, the line stays.
      {"Preset, Offset not a number", kPreset, [&](RailingOpt& o) { SetD(o, RailingOpt::kOffset, nan); },
       RailingFault_Value, 1},
      {"Children, Offset not a number", kChildren, [&](RailingOpt& o) { SetD(o, RailingOpt::kOffset, nan); },
       RailingFault_None, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Railed p(c.mode, true, false);
    SetD(p.railing, RailingOpt::kHigh, 0.9);
    SetI(p.railing, RailingOpt::kRailProfile, 3);
    c.set(p.railing);
    p.Rectangle();
    EXPECT_EQ(p.stair->railFault, c.fault);
    EXPECT_EQ(p.Curves().curs.count, c.curves);
    EXPECT_EQ(p.Out().surfs.count, StepSurfaces());
    EXPECT_STREQ(RailingFaultText(p.stair->railFault), c.fault == RailingFault_None ? "" : "Railing value is not valid!");
  }
  // Sides other than left and right build nothing.
  Railed p(kCurve, false, false);
  p.Rectangle();
  EXPECT_EQ(p.stair->BuildRail(2, p.railing, 1e-6), RailingFault_None);
  EXPECT_EQ(p.stair->BuildRail(-1, p.railing, 1e-6), RailingFault_None);
  EXPECT_EQ(p.Curves().curs.count, 0);
}

}  // namespace
