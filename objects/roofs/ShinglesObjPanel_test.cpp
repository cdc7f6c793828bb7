// The shingles object's panel declaration, recorded: its controls in order,
// their paths step by step, ranges, messages and enable rules.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ParamCells.h"
#include "objects/roofs/ShinglesObj.h"
#include "objects/roofs/ShinglesPreset.h"
#include "options/DistCell.h"
#include "options/sets/PortAxisOpt.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibTypeView.h"
#include "ui/panels/PanStrItems.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

// Keeps, beside the recorded calls, each control's path, rule, range and
// message, in declaration order.
class KeepingPanel : public RecordingPanel {
 public:
  // One record per control. The path and the rule are owned copies, so they can be examined long
  // after the declaring call has returned. A null rule means that the control has no condition.
  // The starting value of -1 differs from the 0.0 that the range test expects, so number limits
  // that were never stored would show up there.
  struct Kept {
    std::string call;
    std::unique_ptr<TagPath> steps;
    std::unique_ptr<ConditionBase> rule;
    e_UnitType unit = e_UnitType_None;
    double lower = 0, upper = 0, value = -1;
    unsigned long long message = 0;
    std::vector<std::string> items;
  };
  // Grows while the panel is being declared, so a reference from Keep holds only until the next
  // control is added. Groups and separators are not kept, which means positions here do not match
  // positions in calls.
  std::vector<Kept> kept;

  void AddComboControl(s_PanGenHelper& s, const TagPath& p, const PanStrItems& items, const char* label,
                       const ConditionWrapper& c) override {
    // The base call has to come first, because Keep takes its name from the last recorded call.
    // The other overrides follow the same order.
    RecordingPanel::AddComboControl(s, p, items, label, c);
    Kept& k = Keep(p, c);
    // Labels are copied into strings, so the record does not depend on how long the caller's items
    // live.
    for (int i = 0; i < items.Count(); ++i) k.items.push_back(items.labels.items[i]);
  }
  void AddComboControl(s_PanGenHelper& s, const TagPath& p, const TagPath& itemsPath, const char* label,
                       const ConditionWrapper& c) override {
    RecordingPanel::AddComboControl(s, p, itemsPath, label, c);
    Keep(p, c);
  }
  void AddLibViewControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddLibViewControl(s, p, label, c);
    Keep(p, c);
  }
  void AddGxControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddGxControl(s, p, label, c);
    Keep(p, c);
  }
  void AddBoolControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddBoolControl(s, p, label, c);
    Keep(p, c);
  }
  void AddBtnControl(s_PanGenHelper& s, const TagPath& p, SObject<Cell>& action, const char* label,
                     const ConditionWrapper& c) override {
    RecordingPanel::AddBtnControl(s, p, action, label, c);
    // A button without an action object keeps message 0.
    Keep(p, c).message = action.Obj() ? action.Obj()->CellSKey() : 0;
  }
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddDblControl(s, p, unit, limits, label, c);
    Kept& k = Keep(p, c);
    k.unit = unit;
    k.value = limits.value;
    k.lower = limits.range.items[0];
    // First and last item of the range are its bounds, so the range must hold at least one item; a
    // single item would serve as both.
    k.upper = limits.range.items[limits.range.count - 1];
  }

  // The kept control whose recorded call is `call`.
  Kept& Find(const std::string& call) {
    // Searches by the exact recorded string and takes the first match.
    for (Kept& k : kept)
      if (k.call == call) return k;
    // ADD_FAILURE does not leave the function, so a reference is still needed. The first control
    // stands in, and the caller's own checks then run on the wrong control and usually fail as
    // well.
    ADD_FAILURE() << "no control " << call;
    return kept.front();
  }

 private:
  // Works only right after the recording base has added its entry, since the record's name is
  // calls.back().
  Kept& Keep(const TagPath& p, const ConditionWrapper& c) {
    Kept& k = kept.emplace_back();
    k.call = calls.back();
    k.steps = std::make_unique<TagPath>(p);
    // The record takes ownership of the clone. Controls declared without a condition end up with a
    // null rule, which later tests compare against.
    k.rule.reset(c.CloneCondition());
    return k;
  }
};

// Declares the panel once, on first use, and shares the result between the tests. An empty call
// list is the sign that nothing was declared yet. Tests must leave the panel as it is, or the
// outcome of later ones would depend on the order they run in.
KeepingPanel& Declared() {
  static KeepingPanel panel;
  if (panel.calls.empty()) ShinglesObj_DeclarePanel(panel);
  return panel;
}

// Each string holds the kind of control, the path's name and the label. A trailing "?" marks a
// control that has a rule, "n6" gives the number of combo items, and "u1" and "u3" are the
// distance and factor units that NumberRanges checks by name.
TEST(ShinglesObjPanel, ControlsInOrder) {
  std::vector<std::string> want = {
      "Combo PortAxis Ground Viewport n6",
      "Group  Preset 01",
      "LibView PresetLib Preset",
      "Btn  New Preset act",
      "Btn  Save Preset act",
      "Btn  Delete Preset act",
      "Btn  New Dir act",
      "Btn  Delete Dir act",
      "Group  Shingle 01",
  };
  // Adds the three controls of one roof part. For example, part("Left", "LeftLib") appends "Gx
  // LeftLib LeftLib?", "Bool Left Enabled" and "LibView LeftLib LeftLib?". The switch has no "?"
  // because it stays usable while the part is off. Calls append to want directly, so they must
  // follow the panel's order.
  const auto part = [&](const std::string& flag, const std::string& lib) {
    want.push_back("Gx " + lib + " " + lib + "?");
    want.push_back("Bool " + flag + " Enabled");
    want.push_back("LibView " + lib + " " + lib + "?");
  };
  part("Shingle", "ShingleLib");
  want.push_back("Group  Left-Right 01");
  part("Left", "LeftLib");
  part("Right", "RightLib");
  want.push_back("Group  Slope shingles 01");
  part("Slope", "SlopeLib");
  part("SlopeEnd", "SlopeEndLib");
  want.push_back("Group  Ridge shingles 01");
  part("Top", "TopLib");
  part("TopStart", "TopStartLib");
  part("TopEnd", "TopEndLib");
  // The connector section has no switch of its own; its three "?" controls depend on the selected
  // list entry instead.
  for (const char* s : {"Group  Connector 01", "Gx ConnectorShapeLib ConnectorShapeLib?",
                        "ComboPath ConnectorListAct  ConnectorList", "Btn  Add act", "Btn  Delete act?",
                        "LibView ConnectorShapeLib ConnectorShapeLib?", "Group  Settings 01",
                        "Bool Scaling Allow Shingle Scaling", "Bool OverlayYFix Fix Vert Overlay",
                        "Dbl OverlayX Horiz Overlay u1", "Dbl DriftX Horiz Drift u3", "Dbl OverhangX Horiz Overhang u1",
                        "Separator", "Dbl OverlayY Vert Overlay u1", "Dbl OverhangY Vert Overhang u1", "Separator",
                        "Dbl OverlayTop Top Overlay u1", "Dbl OverhangTop Top Overhang u1",
                        "Dbl OffsetTop Top Offset u1", "Separator", "Dbl OverlaySlope Slope Overlay u1",
                        "Dbl OffsetSlope Slope Offset u1", "Separator", "Dbl OverlayBarge Barge Overlay u1",
                        "Dbl OverhangBarge Barge Overhang u1", "Dbl OffsetBarge Barge Offset u1", "Separator",
                        "Dbl InnerOffset Inner Offset u1"})
    want.push_back(s);
  // Compares the whole list, so an added, missing or moved control fails here.
  EXPECT_EQ(Declared().calls, want);
  // The recorded call carries only the item count, so the labels and their order are checked
  // through the kept record.
  EXPECT_EQ(Declared().Find("Combo PortAxis Ground Viewport n6").items,
            (std::vector<std::string>{"Right", "Top", "Front", "Left", "Bottom", "Back"}));
}

// Each step holds both a name and a numeric index. The test looks the name up again and expects
// the same index, so a field that is moved without its path being updated is noticed.
TEST(ShinglesObjPanel, PathStepsCarryTheLookupsIndices) {
  for (const auto& k : Declared().kept) {
    SCOPED_TRACE(k.call);
    const TagPath& p = *k.steps;
    ASSERT_GE(p.count, 1);
    EXPECT_EQ(p.items[0]->cellKey, ShinglesObj::kCellSKey);
    // Buttons address the object itself and not one of its fields, hence a single step with index
    // -1.
    if (k.call.rfind("Btn", 0) == 0) {
      EXPECT_EQ(p.count, 1);
      EXPECT_EQ(p.items[0]->index.value, -1);
      continue;
    }
    EXPECT_EQ(p.items[0]->index.value, ShinglesObj::StatTagFind(p.items[0]->tagName));
    // An unknown name gives -1 on both sides of the comparison above and would pass it. The bound
    // of 2 catches that, and also keeps controls off the two leading fields, SetSuggest and UV.
    EXPECT_GE(p.items[0]->index.value, 2);
    if (p.count == 2) {
      // A second step leads either into the preset cell or into the port axis option; any other
      // class fails the key check in the else branch.
      if (p.items[1]->cellKey == ShinglesPresetCell::kCellSKey) {
        EXPECT_EQ(p.items[1]->index.value, ShinglesPresetCell::StatTagFind(p.items[1]->tagName));
      } else {
        EXPECT_EQ(p.items[1]->cellKey, PortAxisOpt::kCellSKey);
        EXPECT_EQ(p.items[1]->index.value, PortAxisOpt::StatTagFind("PortAxis"));
      }
      // Again rules out -1 matching -1 for a name that neither lookup knows.
      EXPECT_GE(p.items[1]->index.value, 0);
    }
    EXPECT_STREQ(p.finalName, p.items[p.count - 1]->tagName);
  }
  // Steps named and keyed as the fields are.
  const TagPath& drift = *Declared().Find("Dbl DriftX Horiz Drift u3").steps;
  ASSERT_EQ(drift.count, 2);
  // valueKey is the class of the cell a step arrives at: the preset cell first, then a plain
  // DblCell, because the drift is a factor and not a distance.
  EXPECT_EQ(drift.items[0]->valueKey, ShinglesPresetCell::kCellSKey);
  EXPECT_EQ(drift.items[1]->index.value, ShinglesPresetCell::kDriftX);
  EXPECT_EQ(drift.items[1]->valueKey, DblCell::kCellSKey);
  const TagPath& inner = *Declared().Find("Dbl InnerOffset Inner Offset u1").steps;
  // A literal 15 instead of kInnerOffset, so that a shifted enum is noticed too.
  EXPECT_EQ(inner.items[1]->index.value, 15);
  EXPECT_EQ(inner.items[1]->valueKey, DistCell::kCellSKey);
}

TEST(ShinglesObjPanel, ButtonsSendTheirMessages) {
  const struct {
    const char* call;
    unsigned long long key;
  } cases[] = {{"Btn  New Preset act", ShinglesObj_NewPreset::kCellSKey},
               {"Btn  Save Preset act", ShinglesObj_SavePreset::kCellSKey},
               {"Btn  Delete Preset act", ShinglesObj_DeletePreset::kCellSKey},
               {"Btn  New Dir act", ShinglesObj_NewLib::kCellSKey},
               {"Btn  Delete Dir act", ShinglesObj_DeleteLib::kCellSKey},
               {"Btn  Add act", ShinglesObj_AddConnector::kCellSKey},
               {"Btn  Delete act?", ShinglesObj_DeleteConnector::kCellSKey}};
  // If a button were missing, Find would return the first control, the port axis combo, whose
  // message is 0, so the key check would fail as well.
  for (const auto& c : cases) EXPECT_EQ(Declared().Find(c.call).message, c.key) << c.call;
}

TEST(ShinglesObjPanel, NumberRanges) {
  for (const auto& k : Declared().kept) {
    if (k.call.rfind("Dbl", 0) != 0) continue;
    SCOPED_TRACE(k.call);
    EXPECT_EQ(k.value, 0.0);
    // The drift is the one bounded number, a factor from 0 to 1. The distances may take either
    // sign, and their range of plus or minus DBL_MAX amounts to no limit.
    if (k.call.find("DriftX") != std::string::npos) {
      EXPECT_EQ(k.unit, e_UnitType_Factor);
      EXPECT_EQ(k.lower, 0.0);
      EXPECT_EQ(k.upper, 1.0);
    } else {
      EXPECT_EQ(k.unit, e_UnitType_Dist);
      EXPECT_EQ(k.lower, -DBL_MAX);
      EXPECT_EQ(k.upper, DBL_MAX);
    }
  }
}

TEST(ShinglesObjPanel, PartControlsFollowTheirFlags) {
  const struct {
    int flag;
    const char* lib;
  } parts[] = {{ShinglesObj::kShingle, "ShingleLib"}, {ShinglesObj::kLeft, "LeftLib"},
               {ShinglesObj::kRight, "RightLib"},     {ShinglesObj::kSlope, "SlopeLib"},
               {ShinglesObj::kSlopeEnd, "SlopeEndLib"}, {ShinglesObj::kTop, "TopLib"},
               {ShinglesObj::kTopStart, "TopStartLib"}, {ShinglesObj::kTopEnd, "TopEndLib"}};
  // The rules come from the shared declaration but are evaluated against the local panel, whose
  // root is the fresh object. A rule finds its flag by resolving its path from the panel's roots.
  KeepingPanel& d = Declared();
  RecordingPanel panel;
  ShinglesObj o;
  // Without the object among the roots nothing resolves: disabled.
  for (const auto& p : parts) EXPECT_FALSE(d.Find(std::string("Gx ") + p.lib + " " + p.lib + "?").rule->Condition(panel));
  panel.AddTagsRootPath(o, e_RootPathMode_Own);
  for (const auto& p : parts) {
    SCOPED_TRACE(p.lib);
    ConditionBase& gx = *d.Find(std::string("Gx ") + p.lib + " " + p.lib + "?").rule;
    ConditionBase& lib = *d.Find(std::string("LibView ") + p.lib + " " + p.lib + "?").rule;
    // All flags start false and each is cleared again after its turn, so just one is on at a time.
    // A rule bound to another part's flag would therefore stay false when its own is set.
    EXPECT_FALSE(gx.Condition(panel));
    EXPECT_FALSE(lib.Condition(panel));
    static_cast<BoolCell*>(o.TagAt(p.flag)->GetM())->value = true;
    EXPECT_TRUE(gx.Condition(panel));
    EXPECT_TRUE(lib.Condition(panel));
    // Only its own flag counts.
    static_cast<BoolCell*>(o.TagAt(p.flag)->GetM())->value = false;
  }
  for (const auto& k : d.kept) {
    // A switch must not carry a rule: one that was disabled by its own false value could never be
    // turned on again.
    if (k.call.rfind("Bool", 0) == 0) {
      EXPECT_EQ(k.rule, nullptr) << k.call;
    }
  }
}

TEST(ShinglesObjPanel, ConnectorControlsNeedASelectedEntry) {
  KeepingPanel& d = Declared();
  // Borrowed pointers; the shared panel keeps ownership of the rules.
  ConditionBase* rules[] = {d.Find("Gx ConnectorShapeLib ConnectorShapeLib?").rule.get(),
                            d.Find("Btn  Delete act?").rule.get(),
                            d.Find("LibView ConnectorShapeLib ConnectorShapeLib?").rule.get()};
  EXPECT_EQ(d.Find("Btn  Add act").rule, nullptr);
  RecordingPanel panel;
  ShinglesObj o;
  panel.AddTagsRootPath(o, e_RootPathMode_Own);
  auto* list = static_cast<LibOptContCell*>(o.TagAt(ShinglesObj::kConnectorList)->GetM());
  // Refers straight into the object's index cell, so assigning to act changes the selection that
  // the rules read.
  int& act = static_cast<IntCell*>(o.TagAt(ShinglesObj::kConnectorListAct)->GetM())->value;
  const auto all = [&](bool want) {
    for (ConditionBase* r : rules) EXPECT_EQ(r->Condition(panel), want);
  };
  all(false);  // empty list, index 0
  // The array may move when it grows, so the returned pointer has to be stored back. The list
  // takes over the new entry.
  list->value.items = MoveItemToCont(list->value.items, list->value.count, list->value.capacity, new LibOpt, 4);
  act = 0;
  all(true);  // added and selected
  // Emptying the list leaves act at 0, so a rule that looked only at the index would still say
  // yes.
  list->value.Reset();
  all(false);  // the last entry deleted while selected: index 0 of none
  for (int i = 0; i < 2; ++i)
    list->value.items = MoveItemToCont(list->value.items, list->value.count, list->value.capacity, new LibOpt, 4);
  // With two entries the valid indices are 0 and 1, so 2 is the first one that must be refused.
  act = 2;
  all(false);  // one past the end
  act = 1;
  all(true);
}

TEST(ShinglesObjPanel, StaticDeclarationIsBuiltOnceAndInert) {
  NumPanel& a = ShinglesObj_GetNumPanel();
  EXPECT_EQ(&a, &ShinglesObj_GetNumPanel());
  // The dynamic type is the shingles panel's own class, while the cell key stays that of NumPanel,
  // so code that goes by key sees a plain NumPanel.
  EXPECT_NE(dynamic_cast<LightWavePanel_ShinglesObj*>(&a), nullptr);
  EXPECT_EQ(a.CellSKey(), NumPanel::kCellSKey);
}

}  // namespace
