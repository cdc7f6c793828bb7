// The steps and railing controls of the stair panels, recorded.

#include "objects/stairs/StepsPanel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ParamCells.h"
#include "foundation/ownership/Index.h"
#include "options/Opt.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

// The recording panel keeping, per control (by its label, or its final
// field for an unlabelled one), the path, the range text and the rule.
class KeepingPanel : public RecordingPanel {
 public:
  // The path and the rule are copies owned by the record, because the arguments they come from
  // need not outlive the call. A null rule means the control was declared without a condition.
  struct Kept {
    std::unique_ptr<TagPath> path;
    std::string range;
    std::unique_ptr<ConditionBase> rule;
  };

  void AddEnumControl(s_PanGenHelper& s, const TagPath& p, e_EnumControlType kind, const PanStrItems& items,
                      const char* label, const ConditionWrapper& c) override {
    // The base class still records the call, so its list stays complete beside the kept records;
    // the other overrides do the same.
    RecordingPanel::AddEnumControl(s, p, kind, items, label, c);
    Keep(p, label, c);
  }
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddDblControl(s, p, unit, limits, label, c);
    char text[96];
    // The bounds are the first and last entries of the range, so the range needs at least one
    // entry. Step Depth, for instance, gives "0 [0, 1.79769e+308]".
    std::snprintf(text, sizeof text, "%g [%g, %g]", limits.value, limits.range.items[0],
                  limits.range.items[limits.range.count - 1]);
    Keep(p, label, c).range = text;
  }
  void AddIntControl(s_PanGenHelper& s, const TagPath& p, const IntParamCell& limits, const char* label,
                     const ConditionWrapper& c) override {
    RecordingPanel::AddIntControl(s, p, limits, label, c);
    Keep(p, label, c).range = std::to_string(limits.value);
  }
  void AddBoolControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddBoolControl(s, p, label, c);
    Keep(p, label, c);
  }
  void AddPopupCellControl(s_PanGenHelper& s, const TagPath& p, const char* label,
                           const ConditionWrapper& c) override {
    RecordingPanel::AddPopupCellControl(s, p, label, c);
    Keep(p, label, c);
  }

  // A missing key is reported as a failure, and the lookup then inserts an empty record so that
  // there is something to return. The path and rule of such a record are null.
  Kept& At(const std::string& key) {
    if (kept.find(key) == kept.end()) ADD_FAILURE() << "no control " << key;
    return kept[key];
  }
  std::map<std::string, Kept> kept;

 private:
  // A second control under the same key would overwrite the first, so labels and fallback names
  // must be unique within the panel.
  Kept& Keep(const TagPath& p, const char* label, const ConditionWrapper& c) {
    // "Sides per Seg" is found by its label, while the type and the preset have empty labels and
    // are found as "Type" and "RailPreset".
    Kept& k = kept[*label ? std::string(label) : std::string(p.finalName)];
    k.path = std::make_unique<TagPath>(p);
    k.rule.reset(c.CloneCondition());
    return k;
  }
};

// Declares into a fresh panel on each call, so the calls of one flag combination never mix with
// those of another.
std::vector<std::string> Declared(bool withPlatform, bool withSidesPerSeg) {
  RecordingPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  AddStepsPanel(panel, gen, withPlatform, withSidesPerSeg);
  return panel.calls;
}

TEST(StepsPanel, TheFlagsAddSidesPerSegmentAndPlatform) {
  const std::string sides = "Int SidesPerSeg Sides per Seg 2.." + std::to_string(std::numeric_limits<int>::max());
  const std::string platform = "Enum Platf Platform k0 n4";
  // In the recorded text the number after n is the count of list items, and a closing question
  // mark shows that the control carries a rule.
  const std::vector<std::string> head = {"Group  Steps 01", "Enum Type  k0 n3", "Bool Reduce Reduce"};
  const std::vector<std::string> rest = {"Dbl StepDepth Step Depth u1",
                                         "Bool Snap Step Snap",
                                         "Dbl StepHeight Step Height u1",
                                         "Dbl Thickness Thickness u1?",
                                         "Dbl StepOffset Step Offset u1?",
                                         "Group  Railing 01",
                                         "Enum Rail Railing k0 n5",
                                         "BeginRow",
                                         "Bool LeftRail Left?",
                                         "Bool RightRail Right?",
                                         "EndRow",
                                         "Popup RailPreset ?",
                                         "Dbl High High u1?",
                                         "Dbl Low Low u1?",
                                         "Dbl Offset Offset u1?"};
  struct Case {
    bool platform, sidesPerSeg;
    std::vector<std::string> middle;
  } cases[] = {{false, false, {}},
               {true, false, {platform}},
               {false, true, {sides}},
               {true, true, {sides, platform}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.platform << " " << c.sidesPerSeg);
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), c.middle.begin(), c.middle.end());
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(Declared(c.platform, c.sidesPerSeg), expected);
  }
  // The count includes group headings and the two row markers, not just controls.
  EXPECT_EQ(Declared(false, false).size(), 18u);
}

TEST(StepsPanel, PathsAndRanges) {
  KeepingPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  AddStepsPanel(panel, gen, true, true);
  char any[96], notNegative[96];
  // The expected texts use the same %g format as the panel, so both sides round the huge limit
  // alike and can be compared as strings.
  std::snprintf(any, sizeof any, "0 [%g, %g]", -kMax, kMax);
  std::snprintf(notNegative, sizeof notNegative, "0 [0, %g]", kMax);
  EXPECT_EQ(panel.At("Step Depth").range, notNegative);
  for (const char* label : {"Step Height", "Thickness", "Step Offset", "High", "Low", "Offset"})
    EXPECT_EQ(panel.At(label).range, any) << label;
  // The range cell clamps its value into [2, max].
  EXPECT_EQ(panel.At("Sides per Seg").range, "2");

  // Each step-definition path resolves on a StepsOpt to the field it names,
  // the railing values inside the preset.
  StepsOpt def;
  // "Step Snap" is left out because its path starts at the options root and cannot resolve on a
  // step definition; it is checked separately at the end.
  for (const char* label : {"Type", "Reduce", "Sides per Seg", "Platform", "Step Depth", "Step Height", "Thickness",
                            "Step Offset", "Railing", "Left", "Right", "RailPreset", "High", "Low", "Offset"}) {
    SCOPED_TRACE(label);
    const TagPath& p = *panel.At(label).path;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(std::string(p.text.Text()).rfind("StepsOpt(", 0), 0u) << p.text.Text();
    SSlave<HCell> holder;
    Index index;
    // EvalPath delivers the cell that holds the final field together with the field's index in it,
    // so the field's name can be compared with the end of the path.
    ASSERT_TRUE(NumPanel::EvalPath(holder, index, p, def));
    ASSERT_NE(holder.Obj(), nullptr);
    EXPECT_STREQ(holder->TagAt(index.value)->Name().Text(), p.finalName);
  }
  const TagPath& high = *panel.At("High").path;
  SSlave<HCell> holder;
  Index index;
  ASSERT_TRUE(NumPanel::EvalPath(holder, index, high, def));
  // For a railing height the holder must be the preset cell itself. Getting the step definition
  // here would mean the path stopped one cell short.
  EXPECT_EQ(holder.Obj(), def.TagAt(StepsOpt::kRailPreset)->Get());
  // The step snap lives in the options' stair settings.
  Opt opt;
  const TagPath& snap = *panel.At("Step Snap").path;
  EXPECT_EQ(std::string(snap.text.Text()).rfind("Opt(", 0), 0u);
  // The holder and index from the previous lookup are reused, so the checks below see the stair
  // settings only because this call replaces both.
  ASSERT_TRUE(NumPanel::EvalPath(holder, index, snap, opt));
  EXPECT_STREQ(holder->TagAt(index.value)->Name().Text(), "Snap");
  EXPECT_STREQ(holder->CellName(), "StairsOpt");
}

TEST(StepsPanel, EnableConditionsFollowTypeAndRail) {
  KeepingPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  AddStepsPanel(panel, gen, true, true);
  // A null rule is how an unconditional control shows up, so these must stay editable whatever the
  // type and railing kind are.
  for (const char* always : {"Type", "Reduce", "Sides per Seg", "Platform", "Step Depth", "Step Snap",
                             "Step Height", "Railing"})
    EXPECT_EQ(panel.At(always).rule, nullptr) << always;

  // Without a step definition among the roots nothing conditional is on.
  for (auto& [label, kept] : panel.kept) {
    if (kept.rule) {
      EXPECT_FALSE(kept.rule->Condition(panel)) << label;
    }
  }

  StepsOpt def;
  // The definition is added once and changed afterwards. The expectations hold only if the rules
  // read its values anew on each call.
  panel.AddTagsRootPath(def, e_RootPathMode_Own);
  // Follows the rule pointer without a check, so it may be used only for labels that were declared
  // with a condition.
  const auto on = [&](const char* label) { return panel.At(label).rule->Condition(panel); };
  for (int type = 0; type <= 2; ++type) {
    SCOPED_TRACE(type);
    def.SetInt(StepsOpt::kType, type);
    EXPECT_EQ(on("Thickness"), type == 2);
    EXPECT_EQ(on("Step Offset"), type == 2);
  }
  // Kind 1 enables the sides, the high rail and the offset but neither preset nor low rail, kind 3
  // enables everything, and kind 4 leaves only the sides.
  struct Case {
    int rail;
    bool sides, preset, high, low, offset;
  } cases[] = {{0, false, false, false, false, false},
               {1, true, false, true, false, true},
               {3, true, true, true, true, true},
               {4, true, false, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rail);
    def.SetInt(StepsOpt::kRail, c.rail);
    EXPECT_EQ(on("Left"), c.sides);
    EXPECT_EQ(on("Right"), c.sides);
    EXPECT_EQ(on("RailPreset"), c.preset);
    EXPECT_EQ(on("High"), c.high);
    EXPECT_EQ(on("Low"), c.low);
    EXPECT_EQ(on("Offset"), c.offset);
  }
}

// Even with both optional tables switched on, running the whole declaration on this kind of panel
// must add no child.
TEST(StepsPanel, OnTheHostPanelTheDeclarationLeavesNoControl) {
  LwNumPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  AddStepsPanel(panel, gen, true, true);
  EXPECT_EQ(panel.ChildCount(), 0);
}

}  // namespace
