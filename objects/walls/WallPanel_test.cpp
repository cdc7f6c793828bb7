// The older wall tool's host panel, on a record set up as the wall tool
// links its chain: side and width pointed at the options' "Wall", the
// flat-or-extruded choice at "Prim", the height at "Wall".

#include "objects/walls/WallTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/BRay.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/objects/walls/PopupDistSize1D.h"
#include "options/sets/objects/walls/WallObjOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/Hnd.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/SketchServer_testutil.h"
#include "tools/snap/Ucs.h"

namespace {

namespace fs = std::filesystem;

class WallPanelTest : public SketchHostTest {
 protected:
  void SetUp() override {
    SketchHostTest::SetUp();
    if (HasFatalFailure()) return;
    globalm = &modeler::Host::Global;
    presets = home.Root() + "/presets";
    fs::create_directories(presets);
    g_opt->Global().SetUserPresetPathText(presets.c_str());
    auto* net = new NetTool;
    r.tool.reset(net);
    net->IniMode(1);
    net->SetSide(WallTag(WallObjOpt::kSide));
    net->SetWidth(*static_cast<Tag*>(static_cast<HCell*>(WallTag(WallObjOpt::kWidth).GetM())->TagAt(0)));
    static_cast<Tag*>(net->TagAt(CsTool::kDepthType))->ConnectOptRecur(*SketchPrimField("DepthType"));
    static_cast<Tag*>(net->TagAt(CsTool::kDepth))->ConnectOptRecur(WallTag(WallObjOpt::kHeight));
  }
  void TearDown() override {
    r.tool.reset();
    SketchHostTest::TearDown();
  }

  static Tag& WallTag(int i) {
    return *static_cast<Tag*>(static_cast<HCell*>(SketchOptField("Wall")->GetM())->TagAt(i));
  }
  static double WallWidth() { return DblAt(*static_cast<HCell*>(WallTag(WallObjOpt::kWidth).GetM()), 0); }
  NetTool& Net() { return r.Tool(); }

  // A phased chain through pts on the world's XY plane.
  void Chain(std::initializer_list<Vec3<double>> pts) {
    Net().WorkUcs()->Alloc(CSys<double>());
    Net().SetTagInt(CsTool::kPhase, 1);
    for (const auto& p : pts) Net().AddPnt(p);
    Net().Refresh();
    Net().SetToolRay(BRay<double>(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0)));
  }

  int SetInt(unsigned long id, int v) { return SetWall(&r, id, &v); }
  int SetDouble(unsigned long id, double v) { return SetWall(&r, id, &v); }
  std::optional<int> GetInt(unsigned long id) {
    const int* v = static_cast<const int*>(GetWall(&r, id));
    return v ? std::optional<int>(*v) : std::nullopt;
  }
  std::optional<double> GetDouble(unsigned long id) {
    const double* v = static_cast<const double*>(GetWall(&r, id));
    return v ? std::optional<double>(*v) : std::nullopt;
  }

  std::string presets;
  st_WallPanData r;
};

TEST_F(WallPanelTest, HeightAnswersOnlyIn3D) {
  SetDblAt(Net(), CsTool::kDepth, 2.5);
  ASSERT_EQ(SetInt(kWallCtlDepthType, 1), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kWallCtlDepthType), 1);
  EXPECT_EQ(GetDouble(kWallCtlHeight), 2.5);
  ASSERT_EQ(SetDouble(kWallCtlHeight, 3.0), XPSET_REDRAW);
  EXPECT_EQ(Net().Depth(), 3.0);
  // 2D, also from a value that folds into it.
  ASSERT_EQ(SetInt(kWallCtlDepthType, -4), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kWallCtlDepthType), 0);
  EXPECT_EQ(GetDouble(kWallCtlHeight), std::nullopt);
  EXPECT_EQ(SketchPrimField("DepthType")->Int(), 0);
}

TEST_F(WallPanelTest, UvControlsNeedTheSwitchesAboveThem) {
  EXPECT_EQ(GetInt(kLegacyCtlUvActive), 0);
  EXPECT_EQ(GetInt(kLegacyCtlUvRealWorld), std::nullopt);
  EXPECT_EQ(GetDouble(kLegacyCtlUvSizeU), std::nullopt);
  // Not stored while "Make UV Map" is off.
  SetInt(kLegacyCtlUvRealWorld, 1);
  EXPECT_EQ(options->WallUv.RealWorld, 0);
  SetInt(kLegacyCtlUvActive, 1);
  EXPECT_EQ(GetInt(kLegacyCtlUvRealWorld), 0);
  EXPECT_EQ(GetDouble(kLegacyCtlUvSizeV), std::nullopt);
  SetInt(kLegacyCtlUvRealWorld, 1);
  EXPECT_EQ(GetDouble(kLegacyCtlUvSizeU), 1.0);
  // A negative size becomes 0, also in the panel's value.
  double v = -2;
  ASSERT_EQ(SetWall(&r, kLegacyCtlUvSizeV, &v), XPSET_REDRAW);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(GetDouble(kLegacyCtlUvSizeV), 0.0);
  // The wall's record, not the primitive tools'.
  EXPECT_EQ(options->UvLeg.Active, 0);
}

TEST_F(WallPanelTest, ChoicesFoldAndTheWidthIsStoredPositive) {
  struct Case {
    unsigned long id;
    int in, stored;
  } cases[] = {{kWallCtlSide, 4, 1}, {kWallCtlSide, -1, 2}, {kWallCtlPolBoolean, 5, 1}, {kWallCtlPolBoolean, -1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.in);
    ASSERT_EQ(SetInt(c.id, c.in), XPSET_REDRAW);
    EXPECT_EQ(GetInt(c.id), c.stored);
  }
  EXPECT_EQ(WallTag(WallObjOpt::kSide).Int(), 2);
  EXPECT_EQ(SketchSetField("BoolOpt", "BoolMode")->Int(), 3);
  ASSERT_EQ(SetDouble(kWallCtlWidth, -0.3), XPSET_REDRAW);
  EXPECT_EQ(WallWidth(), 0.3);
  EXPECT_EQ(GetDouble(kWallCtlWidth), 0.3);
  // Numbers that are not finite change nothing.
  EXPECT_EQ(SetDouble(kWallCtlWidth, NAN), XPSET_NOTHING);
  EXPECT_EQ(SetDouble(kWallCtlHeight, INFINITY), XPSET_NOTHING);
  EXPECT_EQ(WallWidth(), 0.3);
  EXPECT_EQ(SetWall(&r, kWallCtlWidth, nullptr), XPSET_NOTHING);
  EXPECT_EQ(SetInt(0x8999, 1), XPSET_NOTHING);
  // An unlinked width answers no value.
  st_WallPanData other;
  other.tool.reset(new NetTool);
  EXPECT_EQ(GetWall(&other, kWallCtlWidth), nullptr);
}

TEST_F(WallPanelTest, AChosenPresetChangesOnlyTheWidth) {
  EXPECT_NE(PanelWall(&r), nullptr);
  EXPECT_EQ(GetInt(kWallCtlPreset), -1);
  SetDblAt(*static_cast<HCell*>(WallTag(WallObjOpt::kWidth).GetM()), 0, 0.45);
  // "<Save Preset>", named in the host's dialog.
  const int n = wallsize_popupcount(nullptr);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(wallsize_popupname(nullptr, 0), PresetPopupCellManager::kSaveItem);
  EXPECT_EQ(wallsize_popupname(nullptr, 2), nullptr);
  EXPECT_EQ(wallsize_popupname(nullptr, -1), nullptr);
  modeler::PanelAnswer a;
  a.actions.push_back({modeler::PanelAction::kSet, "Enter Name", "Thick"});
  host.script.AnswerPanel(a);
  ASSERT_EQ(SetInt(kWallCtlPreset, 0), XPSET_REDRAW);
  ASSERT_EQ(wallsize_popupcount(nullptr), 3);
  EXPECT_STREQ(wallsize_popupname(nullptr, 0), "Thick.zarvo");

  SetDouble(kWallCtlWidth, 0.1);
  SetInt(kWallCtlSide, 0);
  ASSERT_EQ(SetInt(kWallCtlPreset, 0), XPSET_REDRAW);
  EXPECT_EQ(WallWidth(), 0.45);
  EXPECT_EQ(GetDouble(kWallCtlWidth), 0.45);
  EXPECT_EQ(GetInt(kWallCtlSide), 0);
  EXPECT_EQ(GetInt(kWallCtlPreset), -1);
}

TEST_F(WallPanelTest, CloseNeedsThreePointsAndDeleteLastUnlocks) {
  EXPECT_NE(PanelWall(&r), nullptr);
  Chain({{0, 0, 0}, {1, 0, 0}});
  r.testCode = 0;
  BtnWallCloseClickFunc(nullptr, 0);  // no panel: no record, nothing done
  EXPECT_EQ(r.testCode, 0);
  // The buttons find the record through the panel.
  st_LWXPanel* panel = PanelWall(&r);
  ASSERT_NE(panel, nullptr);
  BtnWallCloseClickFunc(panel, kWallCtlClose);
  EXPECT_EQ(Net().TagInt(NetTool::kLocked), 0);
  EXPECT_EQ(r.testCode, TOOLTEST_UPDATE);
  Net().AddPnt({1, 1, 0});
  BtnWallCloseClickFunc(panel, kWallCtlClose);
  EXPECT_EQ(Net().TagInt(NetTool::kLocked), 1);
  EXPECT_EQ(GetInt(kWallCtlLocked), 1);
  BtnWallUndoClickFunc(panel, kWallCtlDeleteLast);
  EXPECT_EQ(Net().TagInt(NetTool::kLocked), 0);
  EXPECT_EQ(Net().PointCount(), 3);
  BtnWallUndoClickFunc(panel, kWallCtlDeleteLast);
  EXPECT_EQ(Net().PointCount(), 2);
  // The buttons hold no value.
  EXPECT_EQ(GetWall(&r, kWallCtlClose), nullptr);
  EXPECT_EQ(GetWall(&r, kWallCtlDeleteLast), nullptr);
}

TEST_F(WallPanelTest, WallPanelPositionWithoutHandle) {
  EXPECT_EQ(GetWall(&r, kWallCtlPosition), nullptr);
  Chain({{0, 0, 0}, {2, 0, 0}});
  EXPECT_EQ(GetWall(&r, kWallCtlPosition), nullptr);
  // With the last point current: its position on the work plane.
  Net().activeHnd = Net().PointAt(1)->PntHnd.Obj();
  const double* p = static_cast<const double*>(GetWall(&r, kWallCtlPosition));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
  // A position that is not finite moves nothing.
  double at[3] = {NAN, 0, 0};
  EXPECT_EQ(SetWall(&r, kWallCtlPosition, at), XPSET_NOTHING);
}

// Every handled change saves the options and asks for a build and a
// redraw; the switches of "Wall" and the global "Auto Lock" are stored.
TEST_F(WallPanelTest, EveryHandledChangeSavesAndAsksForABuild) {
  const unsigned long ids[] = {kWallCtlCustSurf, kWallCtlShowId, kWallCtlShowDist, kWallCtlShowAng, kWallCtlAutoLock};
  const int fields[] = {WallObjOpt::kCustSurf, WallObjOpt::kShowId, WallObjOpt::kShowDist, WallObjOpt::kShowAng, -1};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(ids[k]);
    r.testCode = 0;
    r.dirtyFlag = 0;
    ASSERT_EQ(SetInt(ids[k], 1), XPSET_REDRAW);
    EXPECT_EQ(r.testCode, TOOLTEST_UPDATE);
    EXPECT_EQ(r.dirtyFlag, 1);
    EXPECT_EQ(GetInt(ids[k]), 1);
    const int stored = fields[k] < 0 ? SketchOptField("AutoLock")->Int() : WallTag(fields[k]).Int();
    EXPECT_EQ(stored, 1);
  }
  // Saved: a fresh load reads the change back.
  SObject<Opt> loaded;
  loaded = new Opt;
  SObject<OptLeg> leg;
  leg = new OptLeg;
  ASSERT_TRUE(LoadOptions(leg, loaded));
  const auto* wall =
      static_cast<const HCell*>(static_cast<const Tag*>(loaded->TagAt(loaded->FindTag("Wall")))->Get());
  EXPECT_EQ(TagIntOf(wall->TagAt(WallObjOpt::kShowAng)), 1);
}

}  // namespace
