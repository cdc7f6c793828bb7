// The cylinder object's panel declaration, recorded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/Tag.h"
#include "objects/primitives/CylObj.h"
#include "tools/sketch/CircTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

// The calls a shared section makes on its own.
std::vector<std::string> SectionCalls(void (*section)(NumPanel&, s_PanGenHelper&)) {
  // A fresh panel records just this section. The expected list is made from the sections' own
  // calls, so a change inside a shared section does not break this test.
  RecordingPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  section(panel, gen);
  return panel.calls;
}

// Keeps the offset's enable rule.
class RulePanel : public RecordingPanel {
 public:
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override {
    // The base records the call first, so the list of calls is the same as with a plain recording
    // panel.
    RecordingPanel::AddDblControl(s, p, unit, limits, label, c);
    // The condition arrives by reference for this call, so a clone is kept for use after the
    // declaration has returned.
    if (std::string(p.finalName) == "Offset") offset.reset(c.CloneCondition());
  }
  std::unique_ptr<ConditionBase> offset;
};

TEST(CylObjPanel, DeclaresTheSectionsAndGroupsInOrder) {
  RulePanel panel;
  CylObj_DeclarePanel(panel);
  std::vector<std::string> expected =
      SectionCalls([](NumPanel& p, s_PanGenHelper& g) { Ucs::AddSnapPanel(p, g, true, true); });
  // Without this check, a section that recorded nothing would let the comparison below pass
  // without testing the snapping rows.
  ASSERT_FALSE(expected.empty());
  for (const auto& c : SectionCalls(&BoolObj::AddPanel)) expected.push_back(c);
  // The sides from 1 up with no practical bound; the offset not negative.
  for (const char* c : {"Group  Cylinder 01", "Enum Prim  k0 n3", "Int Sides Sides 1..2147483647",
                        "Dbl Offset Offset u1?"})
    expected.push_back(c);
  for (const auto& c : SectionCalls([](NumPanel& p, s_PanGenHelper& g) { CircTool().AddCircPanel(p, g, true); }))
    expected.push_back(c);
  for (const char* c : {"Separator", "Bool ShowDim Show Dimension"}) expected.push_back(c);
  for (const auto& c : SectionCalls(&GObj::AddUvPanel)) expected.push_back(c);
  // Compares the whole list, so a missing, extra or moved row fails.
  EXPECT_EQ(panel.calls, expected);
}

TEST(CylObjPanel, OffsetIsEnabledOnlyForTheTube) {
  RulePanel panel;
  CylObj_DeclarePanel(panel);
  ASSERT_NE(panel.offset, nullptr);
  CylObj o;
  // The rule reads "Prim" through a path, so the panel needs the object as a root before the
  // condition can be evaluated.
  panel.AddTagsRootPath(o, e_RootPathMode_Own);
  // The closing 0 after 2 shows that the rule turns off again and does not stay enabled once it
  // has been met.
  for (const int prim : {0, 1, 2, 0}) {
    *static_cast<Tag*>(o.TagAt(CylObj::kPrim))->IntM() = prim;
    EXPECT_EQ(panel.offset->Condition(panel), prim == 2) << prim;
  }
}

TEST(CylObjPanel, TheStaticDeclarationIsOneHostPanel) {
  NumPanel& a = CylObj_GetNumPanel();
  // Both calls must give the same address: the declaration is shared, not built anew for each
  // caller.
  EXPECT_EQ(&a, &CylObj_GetNumPanel());
  EXPECT_NE(dynamic_cast<LwNumPanel*>(&a), nullptr);
  EXPECT_EQ(a.ChildCount(), 0);
}

}  // namespace
