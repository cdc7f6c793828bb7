// The Road TR tool over the headless host: picks, handle widths and the
// road written in place of the picked curve, the panel's values and the
// tool it builds with.

#include "objects/railings/RoadTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modeler/XPanels.h"
#include "options/sets/objects/railings/RoadLanesCell.h"
#include "options/sets/objects/railings/RoadOpt.h"
#include "tools/framework/But.h"
#include "tools/framework/Buttons.h"
#include "tools/framework/OffsetZone.h"
#include "tools/nurbs/NurbsTool_testutil.h"

namespace {

// A selected straight curve (0,0,0)-(10,0,0), with a COLR tag when given.
std::string StraightCurve(const char* colr = nullptr, double z = 0, int first = 0) {
  std::string pts = "    p 0 0 " + std::to_string(z) + " 0\n    p 10 0 " + std::to_string(z) + " 0\n";
  std::string pol = "    poly \"CUR2\" \"Nurbs Curve\" 1 2 " + std::to_string(first) + " " + std::to_string(first + 1) +
                    (colr ? " 4\n" : " 3\n");
  if (colr) pol += std::string("      tag \"COLR\" \"") + colr + "\"\n";
  pol += "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n";
  return pts + "|" + pol;
}

// Layer text of several curves (each from StraightCurve, z apart).
std::string LayerOf(const std::vector<const char*>& colrs) {
  std::string pts, pols;
  for (size_t i = 0; i < colrs.size(); ++i) {
    const std::string c = StraightCurve(colrs[i], 20.0 * static_cast<double>(i), static_cast<int>(2 * i));
    pts += c.substr(0, c.find('|'));
    pols += c.substr(c.find('|') + 1);
  }
  return "  points " + std::to_string(2 * colrs.size()) + "\n" + pts + "  polygons " + std::to_string(colrs.size()) +
         "\n" + pols;
}

class RoadToolTest : public NurbsToolTest {
 protected:
  RoadTRLwPlugin& P() { return *static_cast<RoadTRLwPlugin*>(record.instance); }
  RoadOpt& Opt() { return *LwPluginOpt<RoadOpt>("Road"); }
  void* Get(unsigned long cid) { return GetRoadTR(record.instance, cid); }
  int SetI(unsigned long cid, int v) { return SetRoadTR(record.instance, cid, &v); }
  int SetD(unsigned long cid, double v) { return SetRoadTR(record.instance, cid, &v); }
  void Ready() {
    ASSERT_EQ(Activate(&RoadTRActivate), ACTIVATE_OK);
    Build();
  }
  // A click on the curve at (x, y) of the top view.
  void Pick(double x, double y) {
    Down(x, y);
    st_LWToolEvent ev = At(x, y);
    funcs.up(record.instance, &ev);
  }
};

TEST_F(RoadToolTest, NothingPickedWritesNothingAndDropsThePreviousResult) {
  Layer(LayerOf({nullptr}));
  Ready();
  EXPECT_EQ(P().result.Obj(), nullptr);
  ASSERT_EQ(CurvePoints().size(), 1u);
  Pick(2, 0);
  EXPECT_EQ(SetD(kRoadCtlWidth, 6), XPSET_REDRAW);
  Build();
  ASSERT_NE(P().result.Obj(), nullptr);
  // A click on the picked curve (away from its handle) takes the pick
  // away: the next build writes nothing, the curve stays as the scene had
  // it, and the last road is gone.
  Pick(2, 0);
  EXPECT_EQ(P().tool.Obj()->zones.count, 0);
  Build();
  EXPECT_EQ(P().result.Obj(), nullptr);
  ASSERT_EQ(CurvePoints().size(), 1u);
  EXPECT_EQ(CurvePoints()[0], (Corners{{0, 0, 0}, {10, 0, 0}}));
}

// A handle width of 10 puts the edges 5 either side of the curve, joined
// into one closed outline in the curve's place.
TEST_F(RoadToolTest, HandleWidthIsTheFullRoadWidth) {
  Layer(LayerOf({nullptr}));
  Ready();
  Pick(5, 0);
  ASSERT_EQ(SetD(kRoadCtlWidth, 10), XPSET_REDRAW);
  Build();
  const std::vector<Corners> c = CurvePoints();
  ASSERT_EQ(c.size(), 1u);
  double lo = 1e9, hi = -1e9;
  for (const auto& p : c[0]) {
    EXPECT_EQ(p[1], 0);
    lo = std::min(lo, p[2]);
    hi = std::max(hi, p[2]);
  }
  EXPECT_EQ(lo, -5);
  EXPECT_EQ(hi, 5);
  // First and last corner agree: a closed outline.
  EXPECT_EQ(c[0].front(), c[0].back());
}

// A width that makes no road (none, or typed negative) leaves the curve as
// the scene has it.
TEST_F(RoadToolTest, WidthThatMakesNoRoadKeepsTheCurve) {
  for (const double w : {0.0, -6.0}) {
    SCOPED_TRACE(w);
    Layer(LayerOf({nullptr}));
    Ready();
    Pick(2, 0);
    EXPECT_EQ(SetD(kRoadCtlWidth, w), XPSET_REDRAW);
    Build();
    ASSERT_EQ(CurvePoints().size(), 1u);
    EXPECT_EQ(CurvePoints()[0], (Corners{{0, 0, 0}, {10, 0, 0}}));
    record.end(record.instance, 0);
  }
}

TEST_F(RoadToolTest, PanelWrapsChoicesAndHidesWhatDoesNotApply) {
  Layer(LayerOf({nullptr}));
  Ready();
  struct Case {
    unsigned long cid;
    int set, stored;
  };
  const Case cases[] = {{kRoadCtlGeometry, 4, 1}, {kRoadCtlGeometry, -1, 2}, {kRoadCtlGeometry, 2, 2},
                        {kRoadCtlAxis, 7, 1},     {kRoadCtlAxis, -1, 5},     {kRoadCtlAxis, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.cid << std::dec << " " << c.set);
    EXPECT_EQ(SetI(c.cid, c.set), XPSET_REDRAW);
    ASSERT_NE(Get(c.cid), nullptr);
    EXPECT_EQ(*static_cast<int*>(Get(c.cid)), c.stored);
    EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  }
  ASSERT_NE(Get(kRoadCtlShowDimension), nullptr);
  EXPECT_EQ(SetI(kRoadCtlShowHandles, 0), XPSET_REDRAW);
  EXPECT_EQ(Get(kRoadCtlShowDimension), nullptr);
  // The sketch-colour choice shows only in the one-colour edit mode; the
  // lane values only with their switches and a coloured pick.
  EXPECT_EQ(Get(kRoadCtlSketchColor), nullptr);
  EXPECT_EQ(Get(kRoadCtlLaneCount), nullptr);
  EXPECT_EQ(SetI(kRoadCtlLanes, 1), XPSET_REDRAW);
  EXPECT_EQ(Get(kRoadCtlLaneCount), nullptr);  // no colour present
  // Ids outside the panel, null values and distances that are not finite
  // are refused.
  for (unsigned long cid : {0x8000ul, 0x800Dul, 0ul}) {
    EXPECT_EQ(Get(cid), nullptr);
    EXPECT_EQ(SetI(cid, 1), XPSET_NOTHING);
  }
  EXPECT_EQ(SetRoadTR(record.instance, kRoadCtlGeometry, nullptr), XPSET_NOTHING);
  EXPECT_EQ(SetD(kRoadCtlWidth, std::nan("")), XPSET_NOTHING);
  EXPECT_EQ(SetD(kRoadCtlSideWidth, INFINITY), XPSET_NOTHING);
}

// With Dark Blue, Red and White picked the popup lists exactly those, in
// colour order; choice 1 selects Red, whose lane the panel then edits.
TEST_F(RoadToolTest, SketchColourPopupListsThePresentColours) {
  Layer(LayerOf({"White", "DkBlu", "Red"}));
  Ready();
  EXPECT_EQ(RoadTR_SketchColorCount(nullptr), 0);
  Pick(5, 0);
  Pick(5, 20);
  Pick(5, 40);
  Build();
  ASSERT_EQ(RoadTR_SketchColorCount(nullptr), 3);
  EXPECT_STREQ(RoadTR_SketchColorName(nullptr, 0), "Dark Blue");
  EXPECT_STREQ(RoadTR_SketchColorName(nullptr, 1), "Red");
  EXPECT_STREQ(RoadTR_SketchColorName(nullptr, 2), "White");
  EXPECT_EQ(RoadTR_SketchColorName(nullptr, 3), nullptr);
  EXPECT_EQ(SetI(kRoadCtlEditMode, 1), XPSET_REDRAW);
  EXPECT_EQ(SetI(kRoadCtlSketchColor, 1), XPSET_REDRAW);
  ASSERT_NE(Get(kRoadCtlSketchColor), nullptr);
  EXPECT_EQ(*static_cast<int*>(Get(kRoadCtlSketchColor)), 1);
  EXPECT_EQ(P().tool.Obj()->CalcSketchColorI(), 9);
  EXPECT_EQ(SetI(kRoadCtlLanes, 1), XPSET_REDRAW);
  EXPECT_EQ(SetI(kRoadCtlLaneCount, 3), XPSET_REDRAW);
  EXPECT_EQ(Opt().LaneAt(9)->lane, 3);
  EXPECT_EQ(Opt().LaneAt(1)->lane, 1);
  ASSERT_NE(Get(kRoadCtlLaneCount), nullptr);
  EXPECT_EQ(*static_cast<int*>(Get(kRoadCtlLaneCount)), 3);
}

// The first build makes the offset tool over the layer with its pick mask,
// one button group holding the ground-viewport button bound to "Axis", and
// its display fields linked to the road settings.
TEST_F(RoadToolTest, FirstBuildMakesTheToolWithMaskButtonsAndLinks) {
  Layer(LayerOf({nullptr}));
  ASSERT_EQ(Activate(&RoadTRActivate), ACTIVATE_OK);
  EXPECT_EQ(P().tool.Obj(), nullptr);
  // Before the tool exists the panel's tool values are skipped, the
  // options still taken.
  EXPECT_EQ(SetI(kRoadCtlLaneCount, 4), XPSET_REDRAW);
  EXPECT_EQ(Opt().LaneAt(0)->lane, 1);
  EXPECT_EQ(SetI(kRoadCtlEditMode, 1), XPSET_REDRAW);
  Build();
  OffsetTool* t = P().tool.Obj();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->PickMask(), 0x4410);
  EXPECT_EQ(t->PickMaskCtrl(), 0);
  int groups = 0, axisButtons = 0;
  for (int g = 0; g < t->buttons.groups.count; ++g) {
    const ButGroup* grp = t->buttons.groups.items[g];
    if (!grp || grp == t->buttons.DefaultGrp()) continue;
    ++groups;
    for (int b = 0; b < grp->count; ++b)
      if (const auto* a = dynamic_cast<const PAxisBut*>(grp->items[b]))
        if (a->tag.Obj() == Opt().TagAt(RoadOpt::kAxis)) ++axisButtons;
  }
  EXPECT_EQ(groups, 1);
  EXPECT_EQ(axisButtons, 1);
  EXPECT_TRUE(t->IsLinked(EditTool::kEditAllSketch));
  EXPECT_EQ(t->LinkedInt(EditTool::kEditAllSketch), 1);
  EXPECT_TRUE(t->IsLinked(EditTool::kShowZone));
  EXPECT_TRUE(t->IsLinked(EditTool::kShowHnd));
  EXPECT_TRUE(t->IsLinked(EditTool::kShowHndVal));
}

// A refused interface version leaves the host's tool table as it was.
TEST_F(RoadToolTest, RoadActivateRefused) {
  EXPECT_EQ(Activate(&RoadTRActivate, 3), ACTIVATE_BAD_VERSION);
  EXPECT_EQ(record.instance, nullptr);
  EXPECT_EQ(record.build, nullptr);
  EXPECT_EQ(funcs.down, nullptr);
  EXPECT_EQ(funcs.panel, nullptr);
  EXPECT_EQ(Activate(&RoadTRActivate), ACTIVATE_OK);
  EXPECT_NE(record.instance, nullptr);
  EXPECT_EQ(funcs.start, nullptr);
  EXPECT_EQ(funcs.move, nullptr);
}

TEST_F(RoadToolTest, PanelHoldsItsControlsWithTheirHints) {
  ASSERT_EQ(Activate(&RoadTRActivate), ACTIVATE_OK);
  modeler::XPanelRecord* p = host.XPanelService().Find(funcs.panel(record.instance));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->controls.size(), 13u);
  const std::vector<std::string> labels = {"Select All <ctrl-LMB>", "Ground Viewport", "Edit Mode", "",
                                           "Road Geometry", "Width <shift>", "Road Lanes", "Count",
                                           "Road Side Lane", "Width", "Show Edges", "Show Handles",
                                           "Show Dimension"};
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(p->controls[i].label, labels[i]);
    EXPECT_EQ(p->controls[i].cid, 0x8000ul + i);
  }
  EXPECT_EQ(p->Control(kRoadCtlGeometry)->items, (std::vector<std::string>{"None", "Curves", "Surface"}));
  EXPECT_EQ(p->Control(kRoadCtlAxis)->items.size(), 6u);
  EXPECT_NE(p->Control(kRoadCtlSelectAll)->click, nullptr);
  EXPECT_NE(p->Control(kRoadCtlSketchColor)->popCount, nullptr);
  for (unsigned long cid : {kRoadCtlAxis, kRoadCtlSketchColor, kRoadCtlWidth, kRoadCtlLaneCount, kRoadCtlSideWidth})
    EXPECT_TRUE(p->Control(cid)->divider) << cid;
  EXPECT_FALSE(p->Control(kRoadCtlGeometry)->divider);
}

}  // namespace
