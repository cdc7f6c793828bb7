// The Explode tool (panel, builds) and the Explode command over the
// headless host.

#include "tools/nurbs/ExplodeTool.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "modeler/XPanels.h"
#include "tools/nurbs/NurbsTool_testutil.h"

namespace {

// Two selected unit squares side by side, sharing the edge x = 1.
constexpr const char* kTwoSquares =
    "  points 6\n    p 0 0 0 0\n    p 1 0 0 0\n    p 1 1 0 0\n    p 0 1 0 0\n    p 2 0 0 0\n    p 2 1 0 0\n"
    "  polygons 2\n    poly \"FACE\" \"Default\" 1 4 0 1 2 3 0\n    poly \"FACE\" \"Default\" 1 4 1 4 5 2 0\n";

class ExplodeToolTest : public NurbsToolTest {
 protected:
  ExplodeLwPlugin& P() { return *static_cast<ExplodeLwPlugin*>(record.instance); }
  const int* Get(unsigned long cid) { return static_cast<const int*>(GetExplode(record.instance, cid)); }
  int Set(unsigned long cid, int v) { return SetExplode(record.instance, cid, &v); }
  // Activated and built until nothing is pending.
  void Ready() {
    ASSERT_EQ(Activate(&ExplodeActivate), ACTIVATE_OK);
    Build();
    Build();
    ASSERT_EQ(Test(), TOOLTEST_NOTHING);
  }
};


TEST_F(ExplodeToolTest, BuildSplitsTheCurveIntoItsSegmentsOnPointsOfTheirOwn) {
  Layer(kThreeSegCurve);
  Ready();
  const std::vector<Corners> want = {
      {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {2, 1, 0}}};
  EXPECT_EQ(CurvePoints(), want);
  // Each joint split in two: six points for three pieces.
  EXPECT_EQ(PointCount(), 6);
  ASSERT_NE(P().result.Obj(), nullptr);
}

TEST_F(ExplodeToolTest, CurvesOffLeavesTheCurveAndAReEnabledChoiceShowsAgain) {
  Layer(kThreeSegCurve);
  Ready();
  ASSERT_NE(Get(kExplodeCtlTo), nullptr);
  EXPECT_EQ(*Get(kExplodeCtlTo), 0);
  EXPECT_EQ(Set(kExplodeCtlTo, 1), XPSET_REDRAW);
  EXPECT_EQ(Set(kExplodeCtlCurves, 0), XPSET_REDRAW);
  EXPECT_EQ(Get(kExplodeCtlTo), nullptr);
  // The change asks for a build, which no longer splits the curve.
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(CurvePoints().size(), 1u);
  EXPECT_EQ(CurvePoints()[0].size(), 6u);  // a joint is listed once per segment
  EXPECT_EQ(Set(kExplodeCtlCurves, 1), XPSET_REDRAW);
  ASSERT_NE(Get(kExplodeCtlTo), nullptr);
  EXPECT_EQ(*Get(kExplodeCtlTo), 1);
}

TEST_F(ExplodeToolTest, ChoicesAreStoredAsTheirNonNegativeRemainder) {
  Layer(kThreeSegCurve);
  Ready();
  struct Case {
    int set, stored;
  } cases[] = {{-1, 3}, {4, 0}, {6, 2}, {-5, 3}, {INT_MIN, 0}, {INT_MAX, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(Set(kExplodeCtlTo, c.set), XPSET_REDRAW);
    ASSERT_NE(Get(kExplodeCtlTo), nullptr);
    EXPECT_EQ(*Get(kExplodeCtlTo), c.stored);
  }
}

TEST_F(ExplodeToolTest, UnknownIdsAndNullValuesAreRefused) {
  Layer(kThreeSegCurve);
  Ready();
  for (unsigned long cid : {0x8000ul, 0x8004ul, 0x840eul, 0ul}) {
    SCOPED_TRACE(cid);
    EXPECT_EQ(GetExplode(record.instance, cid), nullptr);
    EXPECT_EQ(Set(cid, 1), XPSET_NOTHING);
  }
  EXPECT_EQ(SetExplode(record.instance, kExplodeCtlCurves, nullptr), XPSET_NOTHING);
  EXPECT_EQ(SetExplode(record.instance, kExplodeCtlTo, nullptr), XPSET_NOTHING);
  // Nothing was changed, so nothing is asked for.
  EXPECT_EQ(Test(), TOOLTEST_NOTHING);
  // Without an options root every control reads nothing.
  g_opt.ResetObj();
  EXPECT_EQ(Get(kExplodeCtlCurves), nullptr);
  EXPECT_EQ(Set(kExplodeCtlCurves, 1), XPSET_NOTHING);
}

TEST_F(ExplodeToolTest, ASetMarksTheOptionsSoTheNextTestAsksForABuild) {
  Layer(kThreeSegCurve);
  Ready();
  EXPECT_EQ(Set(kExplodeCtlSurfaces, 0), XPSET_REDRAW);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  EXPECT_EQ(Dirty(), 1);
  Build();
  EXPECT_EQ(Test(), TOOLTEST_NOTHING);
  ASSERT_NE(Get(kExplodeCtlSurfaces), nullptr);
  EXPECT_EQ(*Get(kExplodeCtlSurfaces), 0);
}

TEST_F(ExplodeToolTest, PanelHoldsThreeControlsWithTheirHints) {
  ASSERT_EQ(Activate(&ExplodeActivate), ACTIVATE_OK);
  st_LWXPanel* panel = funcs.panel(record.instance);
  modeler::XPanelRecord* p = host.XPanelService().Find(panel);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(P().panel, panel);
  EXPECT_EQ(p->type, LWXP_VIEW);
  ASSERT_EQ(p->controls.size(), 3u);
  const modeler::XControl& curves = p->controls[0];
  const modeler::XControl& to = p->controls[1];
  const modeler::XControl& surfaces = p->controls[2];
  EXPECT_EQ(curves.label, "Curves");
  EXPECT_EQ(curves.ctrlClass, "iBoolean");
  EXPECT_EQ(to.label, "Explode to:");
  EXPECT_EQ(to.ctrlClass, "iChoice");
  EXPECT_EQ(to.items, (std::vector<std::string>{"Segments", "Curves"}));
  ASSERT_EQ(to.otherHints.count(XPH_ORIENT), 1u);
  EXPECT_EQ(to.otherHints.at(XPH_ORIENT), std::vector<long long>{1});
  EXPECT_TRUE(to.divider);
  EXPECT_TRUE(surfaces.divider);
  EXPECT_FALSE(curves.divider);
  EXPECT_EQ(surfaces.label, "Surfaces");
  // The vault's button id names no control.
  EXPECT_EQ(p->Control(0x840eul), nullptr);
  EXPECT_EQ(p->get, &GetExplode);
  EXPECT_EQ(p->set, &SetExplode);
}

TEST_F(ExplodeToolTest, EmptyLayerWritesNothingAndKeepsNoResult) {
  Layer("  points 0\n  polygons 0\n");
  Ready();
  EXPECT_EQ(P().result.Obj(), nullptr);
  EXPECT_EQ(PointCount(), 0);
  EXPECT_TRUE(host.scene.CurrentObject().FindLayer(1)->polygons.empty());
}

// Before the first build there is no case to save; after it, without a
// vault folder in the options, the button says so and saves nothing.
TEST_F(ExplodeToolTest, SaveToValutWithoutAVaultFolderSaysSo) {
  Layer(kThreeSegCurve);
  ASSERT_EQ(Activate(&ExplodeActivate), ACTIVATE_OK);
  ExplodeSaveToValutFnc(nullptr, 0x840e);
  EXPECT_TRUE(Messages().empty());
  Build();
  ExplodeSaveToValutFnc(nullptr, 0x840e);
  EXPECT_EQ(Messages(), std::vector<std::string>{"error: Vault path is not set! | "});
  ExplodeSelectAllEditToolFnc(nullptr, 0x8000);
  EXPECT_EQ(CurvePoints().size(), 3u);
}

// ---------------------------------------------------------------- command

// The first piece keeps the source curve's points: written after the
// source's removal it would be lost with them.
TEST_F(ExplodeToolTest, CommandKeepsThePieceOnTheSourcesPointsAndReportsTheCounts) {
  Layer(kThreeSegCurve);
  EXPECT_EQ(Run(&Activate_ExplodeCmd), ACTIVATE_OK);
  const std::vector<Corners> want = {
      {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {2, 1, 0}}};
  EXPECT_EQ(CurvePoints(), want);
  EXPECT_EQ(Messages(), std::vector<std::string>{"info: 1 curves exploded | 0 surfaces exploded"});
}

// Polygons that share an edge come apart, each on points of its own; the
// count names split polygons and surfaces together.
TEST_F(ExplodeToolTest, CommandSplitsPolygonsThatSharePoints) {
  Layer(kTwoSquares);
  EXPECT_EQ(Run(&Activate_ExplodeCmd), ACTIVATE_OK);
  const std::vector<Corners> want = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                     {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}};
  EXPECT_EQ(Polygons(POLY_FACE), want);
  EXPECT_EQ(PointCount(), 8);
  EXPECT_EQ(Messages(), std::vector<std::string>{"info: 0 curves exploded | 2 surfaces exploded"});
}

TEST_F(ExplodeToolTest, CommandRefusalsChangeNothing) {
  Layer(kThreeSegCurve);
  host.SyncToScene();
  const modeler::Scene before = host.scene;
  editBegins = 0;
  EXPECT_EQ(Run(&Activate_ExplodeCmd, 4), ACTIVATE_BAD_VERSION);
  EXPECT_EQ(Run(&Activate_ExplodeCmd, 2), ACTIVATE_BAD_VERSION);
  EXPECT_TRUE(Messages().empty());

  host.scene.CurrentObject().foreground = {1, 2};
  EXPECT_EQ(Run(&Activate_ExplodeCmd), ACTIVATE_OK);
  EXPECT_EQ(Messages(), std::vector<std::string>{"error: Select only one foreground layer! | "});
  EXPECT_EQ(editBegins, 0);
  host.scene.CurrentObject().foreground = {1};

  // A record that gives no edit: nothing read, written or shown.
  command.editBegin = nullptr;
  EXPECT_EQ(Run(&Activate_ExplodeCmd), ACTIVATE_OK);
  EXPECT_EQ(Activate_ExplodeCmd(3, &modeler::Host::Global, nullptr, nullptr), ACTIVATE_OK);
  EXPECT_EQ(Messages().size(), 1u);
  std::string why;
  EXPECT_TRUE(modeler::SameScene(before, host.scene, &why)) << why;
}

}  // namespace
