// The window object's panel declaration, recorded.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "objects/walls/WindowObj.h"
#include "options/Opt.h"
#include "options/sets/AutoParentOpt.h"
#include "options/sets/PopupWindowOpt.h"
#include "options/sets/objects/walls/WindowObjOpt.h"
#include "options/sets/objects/walls/WindowShapeOpt.h"
#include "tools/sketch/RectCorn.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

// The recording panel keeping every control's enable rule by its field.
class RulePanel : public RecordingPanel {
 public:
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override {
    // The base call keeps the textual record that the order test compares; Keep then adds the
    // rule. The other three overrides follow the same two steps.
    RecordingPanel::AddDblControl(s, p, unit, limits, label, c);
    Keep(p, c);
  }
  void AddIntControl(s_PanGenHelper& s, const TagPath& p, const IntParamCell& limits, const char* label,
                     const ConditionWrapper& c) override {
    RecordingPanel::AddIntControl(s, p, limits, label, c);
    Keep(p, c);
  }
  void AddBoolControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddBoolControl(s, p, label, c);
    Keep(p, c);
  }
  void AddEnumControl(s_PanGenHelper& s, const TagPath& p, e_EnumControlType kind, const PanStrItems& items,
                      const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddEnumControl(s, p, kind, items, label, c);
    Keep(p, c);
  }
  // Enabled: a control without a rule always is.
  bool On(const std::string& field) {
    // EXPECT_NE does not stop the function, so the return below tests for a missing entry again
    // before it touches the iterator.
    const auto it = rules.find(field);
    EXPECT_NE(it, rules.end()) << field;
    return it == rules.end() || !it->second || it->second->Condition(*this);
  }
  // Keyed by the last field of the path, such as "X" for the width. A null entry is a control
  // declared without a rule. Two controls ending in the same name would share one entry, and the
  // later one would win.
  std::map<std::string, std::unique_ptr<ConditionBase>> rules;

 private:
  // The wrapper is only borrowed for the call, so the rule is cloned, and the map owns the clone
  // for as long as the panel lives.
  void Keep(const TagPath& p, const ConditionWrapper& c) { rules[p.finalName].reset(c.CloneCondition()); }
};

TEST(WindowObjPanel, DeclaresTheWallSizeAndWindowGroupsInOrder) {
  RulePanel panel;
  WindowObj_DeclarePanel(panel);
  RecordingPanel snap;
  s_PanGenHelper gen;
  gen.parent = &snap;
  // Recorded with the same arguments as the table's first row, so a change inside the shared snap
  // section alters both sides of the comparison.
  Ucs::AddSnapPanel(snap, gen, true, true);
  AutoParentOpt::AddPanel_Choice(snap, gen);
  std::vector<std::string> expected = snap.calls;
  ASSERT_FALSE(expected.empty());
  // A trailing "?" marks a control that carries a rule, "n" gives the number of items, and "1..16"
  // the integer limits. H Count has the mark although its rule is always true.
  for (const char* c : {
           "Group  Wall 01", "Enum DrillMode Drill Mode k0 n3", "Dbl DrillDepth Drill Depth u1?",
           "Dbl Offset Window Offset u1", "Separator", "BeginRow", "Bool LeftCorn Left Corner?",
           "Bool RightCorn Right Corner?", "EndRow",
           "Group  Size 01", "Popup Size ", "Dbl X Width u1", "Dbl Y Height u1", "Separator",
           "Bool ShowDim Show Dimension",
           "Group  Window 01", "Popup Preset ", "Separator", "Int Sides Sides per Seg 2..2147483647",
           "Bool Materials Glass-Frame Surfaces", "Separator", "Int HCount H Count 1..16?",
           "Int VCount V Count 1..16?", "Combo TopType Top n7", "Dbl TopSlope Top Slope u2?", "Separator",
           "Bool Glass Glass?", "Dbl GlassThick Thickness u1?", "Separator", "Bool InFrame Inner Frame",
           "Dbl InFrameSize Size u1?", "Dbl InFrameDepth Depth u1?", "Separator", "Bool OutFrame Outer Frame",
           "Dbl OutFrameSize Size u1?", "Dbl OutFrameDepth Depth u1?", "Enum OutFrameDepthFrom Depth From k0 n2?",
           "Separator", "Bool Sill Sill", "Dbl SillHeight Height u1?", "Dbl SillExtend Side Extend u1?",
           "Dbl SillDepth Depth u1?", "Enum SillDepthFrom Depth From k0 n2?"})
    expected.push_back(c);
  EXPECT_EQ(panel.calls, expected);
}

void Set(HCell& c, const char* name, int v) {
  // The tag is found by name, so the cases do not depend on field positions. A failed ASSERT
  // leaves only this helper, before the null tag is used; the calling test goes on.
  auto* t = static_cast<Tag*>(c.TagAt(c.FindTag(name)));
  ASSERT_NE(t, nullptr) << name;
  *t->IntM() = v;
}

// The enable rules, read afresh from the object and its rectangle tool.
TEST(WindowObjPanel, EnableRules) {
  // Each case changes a fresh window and lists only the fields it wants checked; fields left out
  // are not tested.
  struct Case {
    const char* what;
    void (*set)(WindowObj&);
    std::map<std::string, bool> on;
  } cases[] = {
      {"defaults",
       [](WindowObj&) {},
       {{"DrillDepth", false}, {"HCount", true}, {"VCount", true}, {"TopSlope", false}, {"Glass", true},
        {"GlassThick", true}, {"InFrameSize", true}, {"InFrameDepth", true}, {"OutFrameSize", false},
        {"SillHeight", false}, {"LeftCorn", false}, {"RightCorn", false}}},
      {"user depth", [](WindowObj& o) { Set(*o.Data(), "DrillMode", 2); }, {{"DrillDepth", true}}},
      {"curves",
       [](WindowObj& o) {
         auto* p = static_cast<HCell*>(o.Data()->TagAt(o.Data()->FindTag("Preset"))->GetM());
         // With 0 here, every rule that joins a switch with solid output fails, although the outer
         // frame and sill are switched on next. The sill's height and extend ask only for the
         // sill, so they stay enabled.
         Set(*p, "GeomType", 0);
         Set(*p, "OutFrame", 1);
         Set(*p, "Sill", 1);
       },
       {{"Glass", false}, {"GlassThick", false}, {"InFrameSize", true}, {"InFrameDepth", false},
        {"OutFrameSize", false}, {"OutFrameDepthFrom", false}, {"SillHeight", true}, {"SillExtend", true},
        {"SillDepth", false}, {"SillDepthFrom", false}}},
      {"an arch of one row",
       [](WindowObj& o) {
         auto* p = static_cast<HCell*>(o.Data()->TagAt(o.Data()->FindTag("Preset"))->GetM());
         // 2 is "Arch": not 0, so the slope is enabled, while the single row leaves V Count
         // disabled.
         Set(*static_cast<HCell*>(p->TagAt(p->FindTag("WindowShape"))->GetM()), "TopType", 2);
       },
       {{"TopSlope", true}, {"VCount", false}, {"HCount", true}}},
      {"an arch of two rows",
       [](WindowObj& o) {
         auto* p = static_cast<HCell*>(o.Data()->TagAt(o.Data()->FindTag("Preset"))->GetM());
         auto* s = static_cast<HCell*>(p->TagAt(p->FindTag("WindowShape"))->GetM());
         Set(*s, "TopType", 2);
         Set(*s, "HCount", 2);
       },
       {{"VCount", true}}},
      {"a corner found while shaping is off",
       [](WindowObj& o) { o.RecT()->Corn()->leftCornAvailable = true; },
       {{"LeftCorn", false}, {"RightCorn", false}}},
      {"a left corner found",
       [](WindowObj& o) {
         // Shaping on and one flag set: the left rule passes both of its checks, the right one
         // fails on its own flag.
         Set(*o.RecT()->Corn(), "Enabled", 1);
         o.RecT()->Corn()->leftCornAvailable = true;
       },
       {{"LeftCorn", true}, {"RightCorn", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RulePanel panel;
    // The panel is declared before the window exists and before the case changes it. The
    // expectations hold only because the rules read the cells when On asks, not when the controls
    // are added.
    WindowObj_DeclarePanel(panel);
    WindowObj o;
    panel.AddTagsRootPath(o, e_RootPathMode_Own);
    // The second root serves the corner rules; without it both corner controls would read as
    // disabled in every case.
    panel.AddTagsRootPath(*o.RecT(), e_RootPathMode_Own);
    c.set(o);
    for (const auto& [field, on] : c.on) EXPECT_EQ(panel.On(field), on) << field;
  }
}

// A rule whose path reaches no root disables its control; the rows without
// a rule, and "H Count", stay enabled.
TEST(WindowObjPanel, RulesWithoutRootsDisable) {
  RulePanel panel;
  WindowObj_DeclarePanel(panel);
  // No root was added, so each of these rules reads 0 or fails its cast. "Glass" is enabled by
  // default in the cases above, which shows that the missing root is what disables it here.
  for (const char* f : {"DrillDepth", "VCount", "TopSlope", "Glass", "InFrameSize", "SillHeight", "LeftCorn"})
    EXPECT_FALSE(panel.On(f)) << f;
  // "H Count" passes through EnableAlways, which never looks at a cell; the other three have no
  // rule at all.
  for (const char* f : {"HCount", "DrillMode", "InFrame", "Sill"}) EXPECT_TRUE(panel.On(f)) << f;
}

TEST(WindowObjPanel, EachWindowCopiesTheStaticDeclaration) {
  NumPanel& a = WindowObj_GetNumPanel();
  // Both calls must give the same address, as the panel is a single static object.
  EXPECT_EQ(&a, &WindowObj_GetNumPanel());
  EXPECT_NE(dynamic_cast<LwNumPanel*>(&a), nullptr);
  // The global options have to be in place before IniObj, which takes the window's data from them.
  // They are dropped at the end so that they do not carry over into later tests.
  g_opt = new Opt;
  WindowObj o;
  o.IniObj();
  EXPECT_NE(o.PanelM(), nullptr);
  // Corner shaping is switched on, and "Data" follows the options' window.
  EXPECT_EQ(TagIntOf(o.RecT()->Corn()->TagAt(RectCorn::kEnabled)), 1);
  g_opt.ResetObj();
}

}  // namespace
