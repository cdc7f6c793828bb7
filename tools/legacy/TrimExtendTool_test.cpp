// The Trim and Extend tools over the headless host: the stretch a click
// removes, the end a click lengthens, and their panels and test codes.

#include "tools/legacy/TrimExtendTool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/GObj.h"
#include "tools/legacy/ClickTool_testutil.h"

namespace {

using P = std::array<double, 3>;
using Corners = std::vector<P>;

// The curves of layer 1 with consecutive repeated corners dropped, sorted.
std::vector<Corners> Chains(std::vector<Corners> curves) {
  for (auto& c : curves) c.erase(std::unique(c.begin(), c.end()), c.end());
  std::sort(curves.begin(), curves.end());
  return curves;
}

class TrimTest : public ClickToolTest {};

TEST_F(TrimTest, AClickRemovesTheStretchUpToTheNearestCrossings) {
  struct Case {
    const char* name;
    double x;
    std::vector<Corners> left;
  };
  // Two crossing lines: the first loses the side of the click; a line
  // crossed three times loses only the stretch between the crossings
  // around the click, the pieces on both sides staying apart.
  const Case cases[] = {
      {"near the end", 1.7, {{{0, 0, 0}, {1, 0, 0}}, {{1, -1, 0}, {1, 1, 0}}}},
      {"near the start", 0.2, {{{1, -1, 0}, {1, 1, 0}}, {{1, 0, 0}, {2, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickLayer l;
    l.Polyline({{0, 0, 0}, {2, 0, 0}}, false);
    l.Polyline({{1, -1, 0}, {1, 1, 0}}, false);
    Layer(l.Text());
    ASSERT_EQ(Activate(&Activate_q_TrimTool), ACTIVATE_OK);
    EXPECT_EQ(Test(), TOOLTEST_UPDATE);
    Build();
    Down(c.x, 0);
    EXPECT_EQ(Test(), TOOLTEST_CLONE);
    Build();
    EXPECT_EQ(Test(), TOOLTEST_NOTHING);
    EXPECT_EQ(Chains(CurvePoints()), Chains(c.left));
    EXPECT_EQ(host.StaleWrites(), 0);
    EXPECT_TRUE(Messages().empty());
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

TEST_F(TrimTest, ThreeCrossingsAClickBetweenTheSecondAndThirdCutsOnlyThere) {
  ClickLayer l;
  l.Polyline({{0, 0, 0}, {4, 0, 0}}, false);
  for (const double x : {1.0, 2.0, 3.0}) l.Polyline({{x, -1, 0}, {x, 1, 0}}, false);
  Layer(l.Text());
  ASSERT_EQ(Activate(&Activate_q_TrimTool), ACTIVATE_OK);
  ClickBuild(2.5, 0);
  std::vector<Corners> along;
  for (const Corners& c : Chains(CurvePoints()))
    if (c.front()[1] == 0 && c.back()[1] == 0) along.push_back(c);
  // The piece from 0 to 2 (its crossing at 1 joined over) and the piece
  // from 3 to 4, separate curves; the three crossing lines untouched.
  EXPECT_EQ(along, (std::vector<Corners>{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{3, 0, 0}, {4, 0, 0}}}));
  EXPECT_EQ(CurvePoints().size(), 5u);
}

TEST_F(TrimTest, AClickOnNothingOrWithTrimCurvesOffChangesNothing) {
  ClickLayer l;
  l.Polyline({{0, 0, 0}, {2, 0, 0}}, false);
  l.Polyline({{1, -1, 0}, {1, 1, 0}}, false);
  Layer(l.Text());
  ASSERT_EQ(Activate(&Activate_q_TrimTool), ACTIVATE_OK);
  const auto before = Chains(CurvePoints());
  ClickBuild(5, 5);
  EXPECT_EQ(Chains(CurvePoints()), before);
  int off = 0;
  EXPECT_EQ(SetTrim(record.instance, kTrimCtlCurves, &off), XPSET_REDRAW);
  EXPECT_EQ(*static_cast<int*>(GetTrim(record.instance, kTrimCtlCurves)), 0);
  ClickBuild(1.7, 0);
  EXPECT_EQ(Chains(CurvePoints()), before);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(SetTrim(record.instance, 0x8002, &off), XPSET_NOTHING);
  EXPECT_EQ(GetTrim(record.instance, 0x8002), nullptr);
}

TEST(TrimCurve, APickThatIsNoCurvePickIsRefused) {
  GObj o;
  o.curs.AddLine(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), -1, 1);
  CSys<double> plane;
  plane.AllocPAxisLeft(PAXIS_PZ);
  PolPick<double> polygon;
  CurPick<double> nothing(5, 0, -1, 0.5);
  EXPECT_FALSE(o.TrimCurve(polygon, plane, 1e-6));
  EXPECT_FALSE(o.TrimCurve(nothing, plane, 1e-6));
  EXPECT_FALSE(o.BoolCurs(polygon, RTBOOL_Union, 1e-6, plane, PAXIS_PZ));
  EXPECT_EQ(o.curs.curs.count, 1);
}

class ExtendTest : public ClickToolTest {
 protected:
  void Lines(const P& target0, const P& target1) {
    ClickLayer l;
    l.Polyline({{0, 0, 0}, {1, 0, 0}}, false);
    l.Polyline({target0, target1}, false);
    Layer(l.Text());
  }
  int Reduce(int v) { return SetExtend(record.instance, kExtendCtlReduce, &v); }
};

TEST_F(ExtendTest, ReduceOffAddsTheExtensionAndReduceOnMovesTheEnd) {
  struct Case {
    int reduce;
    std::vector<Corners> curves;
  };
  const Case cases[] = {
      {0, {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {3, 0, 0}}, {{3, -1, 0}, {3, 1, 0}}}},
      {1, {{{0, 0, 0}, {3, 0, 0}}, {{3, -1, 0}, {3, 1, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reduce);
    Lines({3, -1, 0}, {3, 1, 0});
    ASSERT_EQ(Activate(&Activate_q_ExtendTool), ACTIVATE_OK);
    EXPECT_EQ(Test(), TOOLTEST_NOTHING);
    EXPECT_EQ(Reduce(c.reduce), XPSET_REDRAW);
    EXPECT_EQ(Test(), TOOLTEST_UPDATE);
    Build();
    EXPECT_EQ(Test(), TOOLTEST_ACCEPT);
    Down(0.9, 0);
    EXPECT_EQ(Test(), TOOLTEST_UPDATE);
    EXPECT_EQ(Dirty(), kSketchDirty);
    Build();
    EXPECT_EQ(Test(), TOOLTEST_ACCEPT);
    EXPECT_EQ(Chains(CurvePoints()), Chains(c.curves));
    EXPECT_EQ(host.StaleWrites(), 0);
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

TEST_F(ExtendTest, AnEndThatMeetsNothingOrAnInnerEndWritesNothing) {
  // The target lies beside the extension's path.
  Lines({3, 1, 0}, {3, 2, 0});
  ASSERT_EQ(Activate(&Activate_q_ExtendTool), ACTIVATE_OK);
  const auto before = Chains(CurvePoints());
  ClickBuild(0.9, 0);
  EXPECT_EQ(Chains(CurvePoints()), before);
  EXPECT_EQ(Test(), TOOLTEST_ACCEPT);
  funcs.done(record.instance);
  record.instance = nullptr;

  // The end of an inner segment: with Reduce, no piece starts at the
  // curve's own end.
  ClickLayer l;
  l.Polyline({{0, 0, 0}, {1, 0, 0}, {1, 0.5, 0}}, false);
  l.Polyline({{3, -1, 0}, {3, 1, 0}}, false);
  Layer(l.Text());
  ASSERT_EQ(Activate(&Activate_q_ExtendTool), ACTIVATE_OK);
  const auto inner = Chains(CurvePoints());
  ClickBuild(0.9, 0);
  EXPECT_EQ(Chains(CurvePoints()), inner);
  EXPECT_EQ(host.StaleWrites(), 0);
}

TEST_F(ExtendTest, EventsTakeOrForgetAClick) {
  Lines({3, -1, 0}, {3, 1, 0});
  ASSERT_EQ(Activate(&Activate_q_ExtendTool), ACTIVATE_OK);
  Down(0.9, 0);
  // A reset forgets the click: the build extends nothing.
  funcs.event(record.instance, TOOLEVENT_RESET);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(CurvePoints().size(), 2u);
  EXPECT_EQ(Chains(CurvePoints())[0], (Corners{{0, 0, 0}, {1, 0, 0}}));
  // Activate takes one at the last event's place.
  funcs.event(record.instance, TOOLEVENT_ACTIVATE);
  Build();
  EXPECT_EQ(Chains(CurvePoints())[0], (Corners{{0, 0, 0}, {3, 0, 0}}));
  // Other codes change nothing.
  funcs.event(record.instance, 5);
  EXPECT_EQ(Test(), TOOLTEST_ACCEPT);
}

}  // namespace
