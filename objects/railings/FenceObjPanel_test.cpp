// The fence object's panel declaration, recorded: the controls in order
// after the shared sections, and the six conditions on the parts' switches.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "objects/railings/FenceObj.h"
#include "options/sets/objects/railings/FenceObjOpt.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

// Keeps each control's rule beside its recorded call.
class RulesPanel : public RecordingPanel {
 public:
  // Holds the recorded call text and an owned copy of the control's condition, in call order. The
  // copy is null for a control declared without a condition, which the test on the switches relies
  // on.
  std::vector<std::pair<std::string, std::unique_ptr<ConditionBase>>> rules;

  // The base must record first: Keep names the rule after the last entry in calls, so the other
  // order would pair it with the previous control.
  void AddBoolControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddBoolControl(s, p, label, c);
    Keep(c);
  }
  // The unit and limits are only passed on to the recorder. The rule is filed under the text it
  // produces, such as "Dbl HeightFen Height u1?".
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddDblControl(s, p, unit, limits, label, c);
    Keep(c);
  }
  void AddGxControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddGxControl(s, p, label, c);
    Keep(c);
  }
  void AddLibViewControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddLibViewControl(s, p, label, c);
    Keep(c);
  }
  // Because && stops early, nth drops only on entries whose text matches: nth 1 skips the first
  // match and returns the second. The list keeps ownership. A call that was not recorded adds a
  // test failure, so null without a failure means a control with no condition.
  ConditionBase* Rule(const std::string& call, int nth = 0) {
    for (auto& r : rules)
      if (r.first == call && nth-- == 0) return r.second.get();
    ADD_FAILURE() << "no control " << call;
    return nullptr;
  }

 private:
  // The wrapper may be a local of the declaring code, as in Shapes, so the condition has to be
  // cloned to be evaluated later.
  void Keep(const ConditionWrapper& c) { rules.emplace_back(calls.back(), c.CloneCondition()); }
};

// Runs a shared section alone on a fresh recorder, so the expected list follows whatever that
// section declares and need not spell it out.
std::vector<std::string> SectionCalls(void (*section)(NumPanel&, s_PanGenHelper&)) {
  RecordingPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  section(panel, gen);
  return panel.calls;
}

TEST(FenceObjPanel, ControlsInOrder) {
  RulesPanel panel;
  FenceObj_DeclarePanel(panel);
  std::vector<std::string> want =
      SectionCalls([](NumPanel& p, s_PanGenHelper& g) { Ucs::AddSnapPanel(p, g, true, true); });
  // If the snap section recorded nothing, the comparison at the end could still match, so that
  // case is ruled out first.
  ASSERT_FALSE(want.empty());
  for (const char* s : {"Group  Fence 01", "Bool EnabledFen Enabled", "Dbl HeightFen Height u1?", "Gx FenView FenView?",
                        "LibView FenView FenView?", "Group  Column 01", "Bool EnabledCol Enabled",
                        "Dbl HeightCol Height u1?", "Gx ColView ColView?", "LibView ColView ColView?",
                        "Group  Tool 01"})
    want.push_back(s);
  for (const auto& c : SectionCalls(&NetTool::AddChainPanel)) want.push_back(c);
  for (const char* s : {"Separator", "Bool LastSeg Last Segment", "Bool Terrain Project to terrain", "Separator",
                        "Bool ShowDist Show Distance", "Bool ShowAng Show Angle"})
    want.push_back(s);
  EXPECT_EQ(panel.calls, want);
}

// With "EnabledFen" off the panel's height, thumbnail and library view are
// disabled and the column's stay enabled; the switches are always enabled.
TEST(FenceObjPanel, PartControlsFollowTheirSwitches) {
  // The rules are taken from one panel and evaluated against another: a condition resolves its
  // path through the panel passed to it, and only that one has the fence among its roots.
  RulesPanel d;
  FenceObj_DeclarePanel(d);
  RecordingPanel panel;
  FenceObj o;
  panel.AddTagsRootPath(o, e_RootPathMode_Own);
  FenceObjOpt& data = *o.Data();
  // Writes the switch's cell directly. No refresh is needed, because the condition reads the cell
  // anew at each call.
  auto set = [&](const char* name, bool v) {
    static_cast<BoolCell*>(data.TagAt(data.FindTag(name))->GetM())->value = v;
  };
  const char* fence[] = {"Dbl HeightFen Height u1?", "Gx FenView FenView?", "LibView FenView FenView?"};
  const char* column[] = {"Dbl HeightCol Height u1?", "Gx ColView ColView?", "LibView ColView ColView?"};
  for (const char* c : fence) EXPECT_TRUE(d.Rule(c)->Condition(panel)) << c;
  set("EnabledFen", false);
  for (const char* c : fence) EXPECT_FALSE(d.Rule(c)->Condition(panel)) << c;
  for (const char* c : column) EXPECT_TRUE(d.Rule(c)->Condition(panel)) << c;
  set("EnabledCol", false);
  for (const char* c : column) EXPECT_FALSE(d.Rule(c)->Condition(panel)) << c;
  // Rule adds a failure for an unknown call, so null here passes only for controls that were
  // recorded without a condition.
  for (const char* c : {"Bool EnabledFen Enabled", "Bool EnabledCol Enabled", "Bool LastSeg Last Segment"})
    EXPECT_EQ(d.Rule(c), nullptr) << c;
  // Without the object among the roots nothing resolves: disabled.
  RecordingPanel bare;
  EXPECT_FALSE(d.Rule("Gx FenView FenView?")->Condition(bare));
}

// Both calls must return the same address, since the panel is a function static and its
// constructor declares the controls once.
TEST(FenceObjPanel, StaticDeclarationIsBuiltOnce) {
  NumPanel& a = FenceObj_GetNumPanel();
  EXPECT_EQ(&a, &FenceObj_GetNumPanel());
  EXPECT_NE(dynamic_cast<LightWavePanel_FenceObj*>(&a), nullptr);
}

}  // namespace
