// The box object's panel declaration, recorded.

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
#include "objects/primitives/BoxObj.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanStrItems.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

// The recording panel keeping, per control whose path starts at the box
// object (by kind and final field name), the printed path, the item labels,
// the range and a copy of the enable rule; the shared sections' controls
// are only recorded.
class KeepingPanel : public RecordingPanel {
 public:
  // One declared control. Items are filled for enum controls and the range for number controls;
  // the rule stays null when the control has no condition.
  struct Kept {
    std::string path;
    // A copy, because the tests walk the path after the declaring call has returned.
    std::unique_ptr<TagPath> steps;
    std::vector<std::string> items;
    std::string range;
    std::unique_ptr<ConditionBase> rule;
  };

  // The overrides call the base first, so the list of calls stays complete even for controls that
  // Keep then sets aside.
  void AddEnumControl(s_PanGenHelper& s, const TagPath& p, e_EnumControlType kind, const PanStrItems& items,
                      const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddEnumControl(s, p, kind, items, label, c);
    Kept& k = Keep("Enum", p, c);
    for (int i = 0; i < items.Count(); ++i) k.items.push_back(items.labels.items[i]);
  }
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddDblControl(s, p, unit, limits, label, c);
    char text[96];
    // Prints the value and the outer bounds, such as "0 [0, 1.79769e+308]" for the width. The
    // range must hold at least one item, since its first and last are read.
    std::snprintf(text, sizeof text, "%g [%g, %g]", limits.value, limits.range.items[0],
                  limits.range.items[limits.range.count - 1]);
    Keep("Dbl", p, c).range = text;
  }
  void AddBoolControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddBoolControl(s, p, label, c);
    Keep("Bool", p, c);
  }
  void AddPopupCellControl(s_PanGenHelper& s, const TagPath& p, const char* label,
                           const ConditionWrapper& c) override {
    RecordingPanel::AddPopupCellControl(s, p, label, c);
    Keep("Popup", p, c);
  }

  // The control declared under that key.
  Kept& At(const std::string& key) {
    // An unknown key is reported as a failure, and the lookup below then creates an empty entry,
    // so the caller still gets a valid reference.
    auto it = kept.find(key);
    if (it == kept.end()) ADD_FAILURE() << "no control " << key;
    return kept[key];
  }

 private:
  // Files a control under its kind and final field name, such as "Dbl X". Controls whose path
  // starts elsewhere all share one spare record that no test reads.
  Kept& Keep(const std::string& kind, const TagPath& p, const ConditionWrapper& c) {
    const std::string path = p.text.Text();
    if (path.rfind("BoxObj(", 0) != 0) return ignored;
    Kept& k = kept[kind + " " + p.finalName];
    // A path already filled in means two controls came under one key; the failure is recorded and
    // the later one replaces the earlier.
    EXPECT_TRUE(k.path.empty()) << "declared twice: " << path;
    k.path = path;
    k.steps = std::make_unique<TagPath>(p);
    // The clone belongs to this record, so the rule can be evaluated after the declaration is
    // over.
    k.rule.reset(c.CloneCondition());
    return k;
  }
  Kept ignored;
  std::map<std::string, Kept> kept;
};

// The calls a shared section makes on its own.
std::vector<std::string> SectionCalls(void (*section)(NumPanel&, s_PanGenHelper&)) {
  RecordingPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  section(panel, gen);
  return panel.calls;
}

TEST(BoxObjPanel, DeclaresTheSectionsAndGroupsInOrder) {
  KeepingPanel panel;
  BoxObj_DeclarePanel(panel);
  std::vector<std::string> expected =
      SectionCalls([](NumPanel& p, s_PanGenHelper& g) { Ucs::AddSnapPanel(p, g, true, true); });
  // With no calls recorded for the section, its place in the order would go unchecked.
  ASSERT_FALSE(expected.empty());
  for (const auto& c : SectionCalls(&BoolObj::AddPanel)) expected.push_back(c);
  // In these texts the number after n counts the items, and the closing question mark belongs to
  // the one control with an enable rule.
  for (const char* c : {"Group  Box 01", "Enum Prim  k0 n2", "Group  Tool 01", "Enum Mode  k0 n3", "Popup Size ",
                        "Dbl X Width u1", "Dbl Y Height u1", "Enum DepthType  k0 n2", "Dbl Depth Height u1?",
                        "Separator", "Bool ShowDim Show Dimension"})
    expected.push_back(c);
  for (const auto& c : SectionCalls(&GObj::AddUvPanel)) expected.push_back(c);
  EXPECT_EQ(panel.calls, expected);

  EXPECT_EQ(panel.At("Enum Prim").items, (std::vector<std::string>{"Box", "Pyramid"}));
  EXPECT_EQ(panel.At("Enum Mode").items, (std::vector<std::string>{"Center", "Corner", "Rotate"}));
  EXPECT_EQ(panel.At("Enum DepthType").items, (std::vector<std::string>{"2D", "3D"}));
  char any[96], notNegative[96];
  // The bounds are printed with the same format as in the recorder, so the texts agree without
  // writing out the largest double.
  std::snprintf(any, sizeof any, "0 [%g, %g]", -kMax, kMax);
  std::snprintf(notNegative, sizeof notNegative, "0 [0, %g]", kMax);
  EXPECT_EQ(panel.At("Dbl X").range, notNegative);
  EXPECT_EQ(panel.At("Dbl Y").range, notNegative);
  EXPECT_EQ(panel.At("Dbl Depth").range, any);
}

TEST(BoxObjPanel, EveryPathStartsAtTheObjectAndCarriesItsClassKeys) {
  KeepingPanel panel;
  BoxObj_DeclarePanel(panel);
  const std::string box = "BoxObj(bcdf0cb64ec15917)", data = "->Data(a338cffb59cca072)",
                    size = "->Size(61300ef98eeb8bca)", rect = "->RecT(2b792b227ece4418)";
  // The number in brackets goes with the value's class: X, Y and Depth share one because all three
  // are distance cells, while Prim and Mode are different enums.
  const std::map<std::string, std::string> expected = {
      {"Enum Prim", box + data + "->Prim(d9861f4b628dd5af)"},
      {"Enum Mode", box + data + "->Mode(64f16b900d28cd3c)"},
      {"Bool ShowDim", box + data + "->ShowDim(df95f7aa8d070204)"},
      {"Popup Size", box + size},
      {"Dbl X", box + size + "->X(c192119123276a27)"},
      {"Dbl Y", box + size + "->Y(c192119123276a27)"},
      {"Enum DepthType", box + rect + "->DepthType(9296da6965713ad5)"},
      {"Dbl Depth", box + rect + "->Depth(c192119123276a27)"},
  };
  // Each resolves on a box object to the field it names.
  BoxObj o;
  for (const auto& [key, path] : expected) {
    SCOPED_TRACE(key);
    KeepingPanel::Kept& k = panel.At(key);
    EXPECT_EQ(k.path, path);
    SSlave<HCell> holder;
    Index index;
    // Matching text alone would not show that a path leads anywhere. Here the copied steps are
    // walked on a real object, giving the cell that holds the field and the field's index in it.
    ASSERT_TRUE(NumPanel::EvalPath(holder, index, *k.steps, o));
    ASSERT_NE(holder.Obj(), nullptr);
    EXPECT_STREQ(holder->TagAt(index.value)->Name().Text(), k.steps->finalName);
  }
}

// The depth is editable in 3D only, and not at all while its path resolves
// against no root.
TEST(BoxObjPanel, DepthIsEnabledOnlyIn3D) {
  KeepingPanel panel;
  BoxObj_DeclarePanel(panel);
  const ConditionBase* rule = panel.At("Dbl Depth").rule.get();
  ASSERT_NE(rule, nullptr);
  // These controls must carry no rule at all, so the depth type cannot disable them.
  for (const char* always : {"Enum Prim", "Enum Mode", "Popup Size", "Dbl X", "Dbl Y", "Enum DepthType",
                             "Bool ShowDim"})
    EXPECT_EQ(panel.At(always).rule, nullptr) << always;
  EXPECT_FALSE(rule->Condition(panel));
  BoxObj o;
  panel.AddTagsRootPath(o, e_RootPathMode_Own);
  // Going back to 0 at the end shows that the rule reads the current depth type on each call and
  // does not hold on to an earlier answer.
  for (const int depthType : {0, 1, 0}) {
    o.RecT()->SetTagInt(CsTool::kDepthType, depthType);
    EXPECT_EQ(rule->Condition(panel), depthType == 1) << depthType;
  }
}

TEST(BoxObjPanel, TheStaticDeclarationIsOneHostPanel) {
  NumPanel& a = BoxObj_GetNumPanel();
  // Equal addresses from two calls show that there is a single instance.
  EXPECT_EQ(&a, &BoxObj_GetNumPanel());
  EXPECT_NE(dynamic_cast<LwNumPanel*>(&a), nullptr);
  // The host panel keeps no control.
  EXPECT_EQ(a.ChildCount(), 0);
}

}  // namespace
