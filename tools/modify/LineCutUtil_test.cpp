// The line cut: its curve from the chain in each line mode, the chain's
// value kind, the tool buttons and work-plane rules, the panel and a cut of
// the box with a weighted curve.

#include "tools/modify/LineCutUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/mesh/Curs.h"
#include "tools/framework/ValType.h"
#include "tools/modify/CutTest_testutil.h"

namespace {

using namespace util_test;
using namespace cut_test;
using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;

using LineCutTest = UtilTest;

// The middle point is a right-angled corner, about 0.89 away from the straight line between the
// ends. A curve that runs through it and one that is merely drawn towards it are therefore easy to
// tell apart by distance.
const std::vector<V3> kThree = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}};

// The segment counts follow from the chain. Three points give two edges, locking adds the closing
// edge for three, and both curve kinds put the whole chain into a single segment. A locked
// polyline is expected to list its three corners without naming the first one again at the end.
TEST_F(LineCutTest, TheChainBecomesOneCurveOfTheLineMode) {
  struct Case {
    const char* name;
    int mode;
    std::vector<V3> chain;
    bool locked;
    int curves;      // curves appended
    int segments;    // of the first
    bool closed;
    std::vector<V3> corners;  // of a polyline; empty: not compared
  } cases[] = {
      {"open polyline", 0, kThree, false, 1, 2, false, kThree},
      {"locked polyline", 0, kThree, true, 1, 3, true, kThree},
      {"a repeated point is taken once", 0, {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 1, 0}}, false, 1, 2, false, kThree},
      {"weighted curve", 1, kThree, false, 1, 1, false, {}},
      {"spline", 2, kThree, false, 1, 1, false, {}},
      {"a mode outside the three", 3, kThree, false, 0, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode is stored before the utility is made, because the constructor already reads it to
    // set the value kind of the chain.
    SetCut("LineMode", c.mode);
    LineCutUtil u;
    PlaceChain(*u.NetT(), c.chain, c.locked);
    Curs curs;
    // Mode 3 must answer true as well, although it appends nothing. Success means that the chain
    // could be exported, not that a curve was made, so the count is checked separately below.
    ASSERT_TRUE(u.CalcCutCurs(curs));
    ASSERT_EQ(curs.curs.count, c.curves);
    // Without a curve there is no first item to look at, so the remaining checks would read past
    // an empty list.
    if (c.curves == 0) continue;
    const Cur& cur = *curs.curs.items[0];
    EXPECT_EQ(cur.segs.count, c.segments);
    EXPECT_EQ(cur.closed, c.closed);
    EXPECT_EQ(cur.sketchColor, UtilOptInt("SketchColor"));
    if (!c.corners.empty()) {
      const auto got = Polylines(curs)[0];
      // The sizes are asserted first, since the loop indexes both lists with the same counter.
      ASSERT_EQ(got.size(), c.corners.size());
      for (size_t i = 0; i < got.size(); ++i) ExpectNear(got[i], c.corners[i]);
    }
  }
  // The spline passes through the chain points, the curve only through its
  // ends.
  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    SetCut("LineMode", mode);
    LineCutUtil u;
    PlaceChain(*u.NetT(), kThree);
    Curs curs;
    ASSERT_TRUE(u.CalcCutCurs(curs));
    const BaseSegment<double>& s = *curs.curs.items[0]->segs.items[0];
    double nearest = 1e9;
    // The curve is sampled at 1001 evenly spaced parameters and the smallest distance to the
    // middle chain point is kept. On a curve roughly 3 units long, neighbouring samples lie about
    // 0.003 apart, so a curve through the point comes well under the limit of 0.01 without hitting
    // it exactly.
    for (int k = 0; k <= 1000; ++k) {
      V3 p;
      s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * k / 1000.0);
      nearest = std::min(nearest, (p - kThree[1]).Len());
    }
    if (mode == 2) {
      EXPECT_LT(nearest, 1e-2);
    } else {
      EXPECT_GT(nearest, 0.1);
    }
  }
}

TEST_F(LineCutTest, NoCurveBeforeTwoPointsOrOutsideTheInput) {
  LineCutUtil u;
  Curs curs;
  EXPECT_FALSE(u.CalcCutCurs(curs));  // nothing drawn
  PlaceChain(*u.NetT(), {{1, 1, 0}});
  EXPECT_FALSE(u.CalcCutCurs(curs));
  LineCutUtil v;
  PlaceChain(*v.NetT(), kThree);
  // The chain of this second utility has enough points. Setting the phase to 0 takes the tool out
  // of its input, so that alone makes the export fail.
  v.NetT()->SetTagInt(CsTool::kPhase, 0);
  EXPECT_FALSE(v.CalcCutCurs(curs));
  // All three failed calls were given the same set, so a count of zero shows that none of them
  // left a curve behind.
  EXPECT_EQ(curs.curs.count, 0);
}

TEST_F(LineCutTest, WeightsOnlyInCurveModeAndTheSwitchThatShowsThem) {
  // Reads the value kind straight from the tool's tag as type, adjust and range. Three times -1
  // stands for handles without a value.
  const auto kind = [](LineCutUtil& u) {
    const auto& vt = *static_cast<const ValType*>(u.NetT()->TagAt(NetTool::kToolValType)->Get());
    return std::vector<int>{vt.Type(), vt.Adjust(), vt.Range()};
  };
  // The panel is declared once, apart from the utility. Each query passes the utility's own panel
  // cells, so the answers follow the option as it changes.
  PathPanel panel;
  LineCutUtil_DeclarePanel(panel);
  LineCutUtil u;
  EXPECT_EQ(kind(u), (std::vector<int>{-1, -1, -1}));
  EXPECT_FALSE(panel.Enabled("Show Weight", *u.PanelM()));
  EXPECT_FALSE(panel.Enabled("Curve Division", *u.PanelM()));
  struct Step {
    int mode;
    std::vector<int> kind;
    bool weights;
  } steps[] = {{1, {ValType::kWeight, 1, 1}, true}, {0, {-1, -1, -1}, false}, {1, {0, 1, 1}, true},
               {2, {-1, -1, -1}, false}};
  // The modes run 1, 0, 1, 2, so curve mode is entered twice and left once for each of the other
  // modes. This catches a value kind that is set but not taken back, or not set again on the
  // second entry.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mode);
    // As a tool button writes it.
    *CutOptTag("LineMode")->IntDirt() = s.mode;
    // Writing the option does not touch the chain by itself. The refresh compares the mode with
    // the one it last saw and only then changes the value kind.
    u.Refresh();
    EXPECT_EQ(kind(u), s.kind);
    EXPECT_EQ(panel.Enabled("Show Weight", *u.PanelM()), s.weights);
    // "Curve Division" has curves to divide but in "Line" mode.
    EXPECT_EQ(panel.Enabled("Curve Division", *u.PanelM()), s.mode != 0);
  }
  // A new line cut starts with the value kind of the stored mode.
  *CutOptTag("LineMode")->IntM() = 1;
  // No refresh is called here, so the weights can only come from the constructor.
  LineCutUtil w;
  EXPECT_EQ(kind(w), (std::vector<int>{0, 1, 1}));
}

TEST_F(LineCutTest, ToolButtonsAndWhatTheWorkPlaneOffers) {
  LineCutUtil u;
  std::vector<std::string> buttons;
  const Container<UcsBut>& list = u.NetT()->toolButtons.buttons;
  for (int i = 0; i < list.count; ++i)
    buttons.push_back(std::string(list.items[i]->label.Text()) + " " + std::to_string(list.items[i]->row) + "," +
                      std::to_string(list.items[i]->column) + " " + std::to_string(list.items[i]->index));
  // Each entry reads label, row, column and index. "Cur 2,1 1" is thus the button in row 2 of
  // column 1 with index 1, which is also the number of its line mode.
  EXPECT_EQ(buttons, (std::vector<std::string>{"LCK -1,0 0", "Line 1,1 0", "Cur 2,1 1", "Spl 3,1 2"}));
  // The loop starts at 1 because entry 0 is the lock button, which does not belong to the line
  // mode.
  for (int i = 1; i < list.count; ++i) EXPECT_EQ(list.items[i]->tag.Obj(), CutOptTag("LineMode"));

  // The digits stand for the cut buttons in order, 1 for shown. More than the first appear only
  // when the chain is locked and the snap mode is not 0, that is for a cut both closed and flat.
  // The stored slice type depends on the snap mode alone: without a work plane it falls back to 0,
  // locked or not.
  struct Case {
    int snapMode;
    bool locked;
    const char* shown;
    int slcAfter;  // from a stored 3D slice
  } cases[] = {{0, false, "10000", 0}, {0, true, "10000", 0}, {1, false, "10000", 1},
               {1, true, "11100", 1},  {2, true, "11100", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.snapMode << c.locked);
    SetSnapMode(c.snapMode);
    // Stored anew for each case, since the refresh of an earlier case may have set it back to 0.
    SetCut("SlcType", 1);
    LineCutUtil v;
    PlaceChain(*v.NetT(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, c.locked);
    v.Dirty();
    v.Refresh();
    EXPECT_EQ(Shown(v), c.shown);
    EXPECT_EQ(CutOptInt("SlcType"), c.slcAfter);
  }
}

TEST_F(LineCutTest, PanelAfterTheCuttingSection) {
  PathPanel panel;
  LineCutUtil_DeclarePanel(panel);
  const std::vector<std::string> tail = {"Separator", "Bool LineShowDist Show Distance",
                                         "Bool LineShowAng Show Angle", "Bool LineShowWght Show Weight?"};
  // Guards the iterator arithmetic below, which steps four entries back from the end.
  ASSERT_GE(panel.calls.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(panel.calls.end() - 4, panel.calls.end()), tail);
  const auto cutting = std::find(panel.calls.begin(), panel.calls.end(), "Group  Cutting 11");
  const auto tool = std::find(panel.calls.begin(), panel.calls.end(), "Group  Tool 01");
  ASSERT_NE(cutting, panel.calls.end());
  ASSERT_NE(tool, panel.calls.end());
  // With the cutting group at index i, its controls take i+1 to i+3 and the next group stands at
  // i+4.
  EXPECT_EQ(tool - cutting, 4);  // the cutting section's three controls between
  EXPECT_EQ(panel.calls.front(), "Group  Ucs 11");
  LineCutUtil u;
  for (const char* name : {"LineShowDist", "LineShowAng", "LineShowWght"}) {
    const std::string label = std::string(name) == "LineShowDist" ? "Show Distance"
                              : std::string(name) == "LineShowAng" ? "Show Angle"
                                                                   : "Show Weight";
    // The text of the calls does not show which option a control is bound to. Comparing the
    // resolved cell with the option's own cell does, and would reveal two labels with swapped
    // options.
    EXPECT_EQ(panel.Resolve(label, *u.PanelM()), CutOptTag(name)->Get()) << name;
  }
}

// A locked square chain as a weighted curve, frozen with "CurDiv"
// divisions, subtracted from the box: the hole is the frozen curve's
// polygon swept through the height of 2.
TEST_F(LineCutTest, ALockedCurveSubtractsItsFrozenOutline) {
  SetCut("LineMode", 1);
  SetCut("CutMode", CutUtil::kCutSub);
  SetCut("CurDiv", 6);
  LineCutUtil u;
  PlaceChain(*u.NetT(), {{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}}, true);
  Curs expect;
  // The expected outline is taken from the same utility into a separate set, so freezing it here
  // leaves the chain as it was for the cut.
  ASSERT_TRUE(u.CalcCutCurs(expect));
  expect.FreezeCurs(6);
  const std::vector<V3> outline = Polylines(expect)[0];
  // More corners than the four chain points show that the curve was really divided.
  ASSERT_GT(outline.size(), 4u);
  double area = 0;
  for (size_t k = 0; k < outline.size(); ++k) {
    const V3 &a = outline[k], &b = outline[(k + 1) % outline.size()];
    // Sums the signed triangles between the origin and each edge, with the modulo supplying the
    // closing edge. The sign depends on the direction of the outline, hence the absolute value
    // afterwards.
    area += (a.x * b.y - b.x * a.y) / 2;
  }
  area = std::fabs(area);
  ASSERT_GT(area, 0.1);
  // The chain points form a square of area 1 that the curve only approaches, so its outline must
  // enclose less. The lower bound rules out a collapsed outline, for which the volume check would
  // prove little.
  ASSERT_LT(area, 1);
  BoxNode box(scene);
  u.Modify(box.wrap, 0, scene);
  const std::vector<Face> faces = box.Result();
  // The volume is meaningful only for a closed surface, where every edge is used once in each
  // direction.
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  // The box holds 2 x 2 x 2 = 8, and the hole removes its area times the height of 2. An area of
  // 0.5 would leave 7.
  EXPECT_NEAR(EnclosedVolume(faces), 8 - 2 * area, 1e-9);
}

}  // namespace
