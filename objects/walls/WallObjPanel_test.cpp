// The wall object's panel declaration, recorded.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/walls/WallObj.h"
#include "options/Opt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

// The recording panel keeping the enable rule of the "Height" control.
class HeightRulePanel : public RecordingPanel {
 public:
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override {
    // The base still records the call, so the list of calls stays complete for the order test.
    RecordingPanel::AddDblControl(s, p, unit, limits, label, c);
    // Other number controls, such as "Width", come through here too; the label picks out the one
    // whose rule is kept. The clone is owned by this panel and can be evaluated after the
    // declaration has ended.
    if (std::string(label) == "Height") height.reset(c.CloneCondition());
  }
  std::unique_ptr<ConditionBase> height;
};

// Records what one shared section declares on its own, so the expected list follows changes in
// that section and need not repeat its rows.
std::vector<std::string> SectionCalls(void (*section)(NumPanel&, s_PanGenHelper&)) {
  RecordingPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  section(panel, gen);
  return panel.calls;
}

TEST(WallObjPanel, DeclaresTheWallToolAndUvGroupsInOrder) {
  HeightRulePanel panel;
  WallObj_DeclarePanel(panel);
  std::vector<std::string> expected =
      SectionCalls([](NumPanel& p, s_PanGenHelper& g) { Ucs::AddSnapPanel(p, g, true, true); });
  // An empty recording would let the comparison pass without checking that the section is there.
  ASSERT_FALSE(expected.empty());
  for (const auto& c : SectionCalls(&BoolObj::AddPanel)) expected.push_back(c);
  for (const char* c : {"Group  Wall 01", "Bool CustSurf Side Surfaces", "Enum Side Side k0 n3",
                        "Popup Width Width preset", "Dbl Dist Width u1", "Enum DepthType  k0 n2",
                        "Dbl Depth Height u1?", "Group  Tool 01"})
    expected.push_back(c);
  const std::vector<std::string> chain = SectionCalls(&NetTool::AddChainPanel);
  ASSERT_FALSE(chain.empty());
  for (const auto& c : chain) expected.push_back(c);
  for (const char* c : {"Separator", "Bool ShowDist Show Distance", "Bool ShowAng Show Angle"}) expected.push_back(c);
  for (const auto& c : SectionCalls(&GObj::AddUvPanel)) expected.push_back(c);
  EXPECT_EQ(panel.calls, expected);
}

// "Height" follows the chain tool's flat-or-extruded choice.
TEST(WallObjPanel, HeightIsEnabledOnlyWhileTheChainIs3D) {
  HeightRulePanel panel;
  WallObj_DeclarePanel(panel);
  ASSERT_NE(panel.height, nullptr);
  // The chain tool is not a root yet, so the rule cannot reach a depth type and answers false.
  EXPECT_FALSE(panel.height->Condition(panel));
  WallObj o;
  panel.AddTagsRootPath(*o.NetT(), e_RootPathMode_Own);
  // Going 0, 1, 0 shows that the rule reads the current value and also switches back off.
  for (const int depthType : {0, 1, 0}) {
    o.NetT()->SetTagInt(CsTool::kDepthType, depthType);
    EXPECT_EQ(panel.height->Condition(panel), depthType == 1) << depthType;
  }
}

TEST(WallObjPanel, EachWallCopiesTheStaticDeclaration) {
  NumPanel& a = WallObj_GetNumPanel();
  // Two calls must give the same address, since the declaration is one shared object.
  EXPECT_EQ(&a, &WallObj_GetNumPanel());
  EXPECT_NE(dynamic_cast<LwNumPanel*>(&a), nullptr);
  // IniObj reads the options root for its links and panel roots, so one is set up first and
  // cleared at the end of the test.
  g_opt = new Opt;
  WallObj o;
  o.IniObj();
  EXPECT_NE(o.PanelM(), nullptr);
  g_opt.ResetObj();
}

}  // namespace
