// The sphere object's panel declaration, recorded.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ParamCells.h"
#include "objects/primitives/SphObj.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/sketch/CircTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

// Runs one section on a fresh recording panel and returns what it declared. The expected list is
// thus made by the same functions the panel table uses, and a change inside such a section does
// not break the order test.
std::vector<std::string> SectionCalls(void (*section)(NumPanel&, s_PanGenHelper&)) {
  RecordingPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  section(panel, gen);
  return panel.calls;
}

// Keeps the number controls' paths, ranges and enable rules.
class RulePanel : public RecordingPanel {
 public:
  // Integer limits are held as doubles too, which is exact up to 2147483647 and beyond; an integer
  // control leaves rule empty.
  struct Number {
    std::string path;
    double value, lower, upper;
    std::shared_ptr<ConditionBase> rule;
  };
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddDblControl(s, p, unit, limits, label, c);
    // The first range item is taken as the lower limit and the last as the upper, so the range
    // needs at least one item. The rule is a clone owned by the entry and can be asked after this
    // call has returned.
    numbers[label] = {p.text.Text(), limits.value, limits.range.items[0], limits.range.items[limits.range.count - 1],
                      std::shared_ptr<ConditionBase>(c.CloneCondition())};
  }
  void AddIntControl(s_PanGenHelper& s, const TagPath& p, const IntParamCell& limits, const char* label,
                     const ConditionWrapper& c) override {
    RecordingPanel::AddIntControl(s, p, limits, label, c);
    numbers[label] = {p.text.Text(), double(limits.value), double(limits.range.items[0]),
                      double(limits.range.items[limits.range.count - 1]), nullptr};
  }
  // Keyed by label, so a second control with the same label replaces the first. Looking up a label
  // that was not declared creates a zeroed entry with an empty rule, which is why the rules are
  // tested for null before use.
  std::map<std::string, Number> numbers;
};

TEST(SphObjPanel, DeclaresTheSectionsAndGroupsInOrder) {
  RulePanel panel;
  SphObj_DeclarePanel(panel);
  std::vector<std::string> expected =
      SectionCalls([](NumPanel& p, s_PanGenHelper& g) { Ucs::AddSnapPanel(p, g, true, true); });
  // An empty list here would mean that the snap section recorded nothing and the comparison below
  // said nothing about it.
  ASSERT_FALSE(expected.empty());
  for (const auto& c : SectionCalls(&BoolObj::AddPanel)) expected.push_back(c);
  for (const char* c : {"Group  Sphere 01", "Int Sides Sides 1..2147483647"}) expected.push_back(c);
  // The circle's own group without its depth switch: the same mode and
  // radii as the circle tool declares, then the depth alone.
  for (const auto& c : SectionCalls([](NumPanel& p, s_PanGenHelper& g) { CircTool().AddCircPanel(p, g, false); }))
    expected.push_back(c);
  for (const char* c : {"Dbl Depth Depth u1?", "Separator", "Bool ShowRad Show Dimension"}) expected.push_back(c);
  // The whole list is compared, so an added, missing or moved row fails.
  EXPECT_EQ(panel.calls, expected);

  // Sides from value 0, held at 1; the radii and depth never negative.
  EXPECT_EQ(panel.numbers["Sides"].value, 1);
  for (const char* label : {"Radius A", "Radius B", "Depth"}) {
    SCOPED_TRACE(label);
    EXPECT_EQ(panel.numbers[label].value, 0);
    EXPECT_EQ(panel.numbers[label].lower, 0);
    EXPECT_EQ(panel.numbers[label].upper, std::numeric_limits<double>::max());
  }
  // rfind with position 0 finds a match only at the start. The depth path begins at CsTool, where
  // the field is declared, and the radius paths at CircTool.
  EXPECT_EQ(panel.numbers["Depth"].path.rfind("CsTool(", 0), 0u) << panel.numbers["Depth"].path;
  EXPECT_EQ(panel.numbers["Radius A"].path.rfind("CircTool(", 0), 0u) << panel.numbers["Radius A"].path;
}

TEST(SphObjPanel, RadiusBOnlyWhenEllipticAndDepthOnlyIn3DAwayFromZero) {
  RulePanel panel;
  SphObj_DeclarePanel(panel);
  ASSERT_NE(panel.numbers["Radius B"].rule, nullptr);
  ASSERT_NE(panel.numbers["Depth"].rule, nullptr);
  ConditionBase& radiusB = *panel.numbers["Radius B"].rule;
  ConditionBase& depth = *panel.numbers["Depth"].rule;
  CircTool circ;
  // The rules reach the circle through the panel's roots, so it has to be added before they are
  // asked; later changes to circ are seen at the next call.
  panel.AddTagsRootPath(circ, e_RootPathMode_Own);
  // Mode 0 comes again at the end to show that the rule also switches off after having been on.
  for (const int mode : {0, 1, 2, 3, 0}) {
    circ.ChangeMode(mode);
    EXPECT_EQ(radiusB.Condition(panel), mode == 3) << mode;
  }
  const struct {
    int depthType;
    double value;
    bool enabled;
  } cases[] = {{0, 0, false}, {0, 2, false}, {1, 0, false}, {1, 2, true}, {1, -2, true}, {2, 2, false}};
  // Only depth type 1 passes, and the value is tested against 0, not for its sign: -2 enables the
  // control as 2 does, while type 2 with depth 2 does not.
  for (const auto& c : cases) {
    circ.SetTagInt(CsTool::kDepthType, c.depthType);
    SetDblAt(circ, CsTool::kDepth, c.value);
    EXPECT_EQ(depth.Condition(panel), c.enabled) << c.depthType << " " << c.value;
  }
  // Without the circle among the roots nothing is enabled.
  RulePanel bare;
  SphObj_DeclarePanel(bare);
  EXPECT_FALSE(bare.numbers["Depth"].rule->Condition(bare));
}

TEST(SphObjPanel, TheStaticDeclarationIsOneHostPanel) {
  NumPanel& a = SphObj_GetNumPanel();
  // The panel is a function-local static, so both calls must give the same address.
  EXPECT_EQ(&a, &SphObj_GetNumPanel());
  EXPECT_NE(dynamic_cast<LwNumPanel*>(&a), nullptr);
  EXPECT_EQ(a.ChildCount(), 0);
}

}  // namespace
