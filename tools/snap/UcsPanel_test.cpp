#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/ownership/Index.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanControls.h"
#include "ui/panels/PanStrItems.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

// The recording panel, keeping besides its notes each control's path and
// a clone of its condition (by label, or by kind and field for controls
// without label), the double controls' limits, and the preset list as a
// real choice control.
class SectionPanel : public RecordingPanel {
 public:
  struct Decl {
    std::unique_ptr<TagPath> path;
    SObject<ConditionBase> condition;
  };

  void AddBoolControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddBoolControl(s, p, label, c);
    Keep(label, p, c);
  }
  void AddComboControl(s_PanGenHelper& s, const TagPath& p, const PanStrItems& items, const char* label,
                       const ConditionWrapper& c) override {
    RecordingPanel::AddComboControl(s, p, items, label, c);
    Keep(std::string("Combo ") + p.finalName, p, c);
    for (int i = 0; i < items.Count(); ++i) comboLabels.push_back(items.labels.items[i]);
  }
  void AddEnumControl(s_PanGenHelper& s, const TagPath& p, e_EnumControlType kind, const PanStrItems& items,
                      const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddEnumControl(s, p, kind, items, label, c);
    Keep(std::string("Enum ") + p.finalName, p, c);
    if (kind == e_EnumControlType_Value) presets = std::make_unique<PanEnumControl>(0, p, kind, items, label, c);
    if (kind == e_EnumControlType_Index) {
      for (int i = 0; i < items.Count(); ++i) modeLabels.push_back(items.labels.items[i]);
    }
  }
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddDblControl(s, p, unit, limits, label, c);
    Keep(std::string("Dbl ") + p.finalName, p, c);
    char text[128];
    std::snprintf(text, sizeof text, "%.17g %.17g %.17g", limits.value, limits.range.items[0],
                  limits.range.items[limits.range.count - 1]);
    dblLimits[p.finalName] = text;
  }
  void AddIntControl(s_PanGenHelper& s, const TagPath& p, const IntParamCell& limits, const char* label,
                     const ConditionWrapper& c) override {
    RecordingPanel::AddIntControl(s, p, limits, label, c);
    Keep(label, p, c);
  }

  // Whether the control keyed `name` is enabled by its condition alone.
  bool Enabled(const std::string& name) {
    auto it = decls.find(name);
    if (it == decls.end()) {
      ADD_FAILURE() << "no control " << name;
      return false;
    }
    ConditionBase* c = it->second.condition.Obj();
    return c ? c->Condition(*this) : true;
  }

  std::map<std::string, Decl> decls;
  std::map<std::string, std::string> dblLimits;
  std::vector<std::string> comboLabels;
  std::vector<std::string> modeLabels;
  std::unique_ptr<PanEnumControl> presets;

 private:
  void Keep(const std::string& name, const TagPath& p, const ConditionWrapper& c) {
    Decl& d = decls[name];
    d.path = std::make_unique<TagPath>(p);
    d.condition = c.CloneCondition();
  }
};

SnapOpt& SnapOf(Opt& opt) {
  int serial = 0;
  return *static_cast<SnapOpt*>(opt.TagAt(Opt::StatTagFind980("SnapData", serial))->GetM());
}

void Declare(SectionPanel& panel, bool groupFlag, bool cornerOnWorkPlane) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  Ucs::AddSnapPanel(panel, gen, groupFlag, cornerOnWorkPlane);
}

}  // namespace

TEST(UcsSnapPanel, DeclaresTheGroupsInOrder) {
  for (bool groupFlag : {true, false}) {
    SCOPED_TRACE(groupFlag);
    SectionPanel panel;
    Declare(panel, groupFlag, true);
    const std::string g = groupFlag ? "1" : "0";
    const std::vector<std::string> expected = {
        "Group  Ucs 1" + g,
        "Enum Mode  k0 n3",
        "BeginRow",
        "Bool UcsRul Ruler?",
        "Combo Corner  n4?",
        "EndRow",
        "Group  Snapping 1" + g,
        "BeginRow",
        "Bool Grid Grid?",
        "Dbl GridUnit  u1?",
        "EndRow",
        "BeginRow",
        "Bool AngleCtrl Angle <ctrl>",
        "Dbl AngleVal  u2",
        "EndRow",
        "Enum AngleVal  k1 n4",
        "BeginRow",
        "Bool Surf Surf",
        "Bool Edg Edg",
        "Bool Pnt Pnt",
        "EndRow",
        "BeginRow",
        "Bool Perp Perp?",
        "Bool Tan Tan?",
        "Bool Int Int?",
        "EndRow",
        "BeginRow",
        "Bool Pivot Pivot",
        "Bool Cent Cent?",
        "Bool Rul Rul?",
        "EndRow",
        "Int RulDiv Rul Count 1..2147483647?",
    };
    EXPECT_EQ(panel.calls, expected);
    EXPECT_EQ(panel.modeLabels, (std::vector<std::string>{"Off", "Auto", "Fix"}));
    EXPECT_EQ(panel.comboLabels, (std::vector<std::string>{"left down", "right down", "right up", "left up"}));
    EXPECT_EQ(panel.dblLimits["GridUnit"], "0 0 1.7976931348623157e+308");
    EXPECT_EQ(panel.dblLimits["AngleVal"], "0.017453292519943295 0 3.1415926535897931");
  }
}

TEST(UcsSnapPanel, EveryPathResolvesToTheFieldItNames) {
  for (bool onPlane : {true, false}) {
    SCOPED_TRACE(onPlane);
    SectionPanel panel;
    Declare(panel, true, onPlane);
    Opt opt;
    Ucs ucs;
    for (auto& [name, d] : panel.decls) {
      SCOPED_TRACE(name);
      const TagPath& p = *d.path;
      ASSERT_GE(p.count, 1);
      // Only the corner of the work plane starts at the plane.
      const bool atPlane = onPlane && name == "Combo Corner";
      HCell& root = atPlane ? static_cast<HCell&>(ucs) : static_cast<HCell&>(opt);
      EXPECT_EQ(p.count, atPlane ? 1 : 2);
      SSlave<HCell> holder;
      Index index;
      ASSERT_TRUE(root.EvalTagPath(holder, index, p, -1));
      const BTag* field = holder->TagAt(index.value);
      ASSERT_NE(field, nullptr);
      EXPECT_STREQ(field->Name().Text(), p.finalName);
      EXPECT_EQ(field->Get()->CellSKey(), p.items[p.count - 1]->valueKey);
      EXPECT_EQ(holder.Obj(), atPlane ? static_cast<HCell*>(&ucs) : static_cast<HCell*>(&SnapOf(opt)));
    }
  }
  SectionPanel panel;
  Declare(panel, true, true);
  char text[256];
  std::snprintf(text, sizeof text, "Opt(%llx)->SnapData(%llx)->Mode(%llx)", Opt::kCellSKey, SnapOpt::kCellSKey,
                ec_UcsMode::kCellSKey);
  EXPECT_STREQ(panel.decls["Enum Mode"].path->text.Text(), text);
  std::snprintf(text, sizeof text, "Ucs(%llx)->Corner(%llx)", Ucs::kCellSKey, ec_Corn4::kCellSKey);
  EXPECT_STREQ(panel.decls["Combo Corner"].path->text.Text(), text);
}

TEST(UcsSnapPanel, EnablingFollowsModeGridAndSnapKinds) {
  struct Case {
    const char* what;
    int mode;
    bool grid, edg, surf, rul;
    std::vector<std::string> enabled;
    std::vector<std::string> disabled;
  };
  const std::vector<std::string> always = {"Enum Mode", "Angle <ctrl>", "Dbl AngleVal", "Enum AngleVal",
                                           "Surf",      "Edg",          "Pnt",          "Pivot"};
  const Case cases[] = {
      {"off", 0, true, true, true, true, {}, {"Ruler", "Combo Corner", "Grid", "Dbl GridUnit"}},
      {"fix", 2, true, true, true, true, {"Ruler", "Grid"}, {"Combo Corner", "Dbl GridUnit"}},
      {"auto, grid off", 1, false, true, true, true, {"Ruler", "Combo Corner", "Grid"}, {"Dbl GridUnit"}},
      {"auto, grid on", 1, true, true, true, true, {"Dbl GridUnit"}, {}},
      {"no edges or surfaces", 1, true, false, false, true, {}, {"Perp", "Int", "Cent", "Rul", "Rul Count"}},
      {"surfaces only", 1, true, false, true, true, {"Perp", "Int", "Cent"}, {"Rul", "Rul Count"}},
      {"edges, no ruler", 1, true, true, false, false, {"Perp", "Int", "Cent", "Rul"}, {"Rul Count"}},
      {"edges and ruler", 1, true, true, false, true, {"Rul", "Rul Count"}, {}},
  };
  SectionPanel panel;
  Declare(panel, true, true);
  Opt opt;
  Ucs ucs;
  panel.AddTagsRootPath(ucs, e_RootPathMode_Own);
  panel.AddTagsRootPath(opt, e_RootPathMode_Shared);
  SnapOpt& snap = SnapOf(opt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *static_cast<EnumICell*>(snap.TagAt(SnapOpt::kMode)->GetM())->IntM() = c.mode;
    static_cast<BoolCell*>(snap.TagAt(SnapOpt::kGrid)->GetM())->value = c.grid;
    static_cast<BoolCell*>(snap.TagAt(SnapOpt::kEdg)->GetM())->value = c.edg;
    static_cast<BoolCell*>(snap.TagAt(SnapOpt::kSurf)->GetM())->value = c.surf;
    static_cast<BoolCell*>(snap.TagAt(SnapOpt::kRul)->GetM())->value = c.rul;
    for (const std::string& n : c.enabled) EXPECT_TRUE(panel.Enabled(n)) << n;
    for (const std::string& n : c.disabled) EXPECT_FALSE(panel.Enabled(n)) << n;
    for (const std::string& n : always) EXPECT_TRUE(panel.Enabled(n)) << n;
    EXPECT_FALSE(panel.Enabled("Tan"));
  }

  // Without the options root the fields resolve nowhere: the conditions
  // read no value and disable their controls.
  SectionPanel bare;
  Declare(bare, true, true);
  for (const char* n : {"Ruler", "Combo Corner", "Grid", "Perp", "Rul"}) EXPECT_FALSE(bare.Enabled(n)) << n;
}

TEST(UcsSnapPanel, AnglePresetWritesTheAngleField) {
  SectionPanel panel;
  Declare(panel, true, true);
  ASSERT_NE(panel.presets, nullptr);
  PanEnumControl& presets = *panel.presets;
  ASSERT_EQ(presets.labels.count, 4);
  EXPECT_STREQ(presets.labels.items[1], "45");
  Opt opt;
  SnapOpt& snap = SnapOf(opt);
  presets.IniExTag(snap, *snap.TagAt(SnapOpt::kAngleVal));
  auto& angle = *static_cast<AngleCell*>(snap.TagAt(SnapOpt::kAngleVal)->GetM());

  struct Case {
    int item;
    double value;
  };
  const Case cases[] = {{1, std::numbers::pi / 4}, {0, std::numbers::pi / 2}, {3, std::numbers::pi / 18},
                        {2, std::numbers::pi / 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    presets.WriteIdxValueDirt(c.item);
    EXPECT_DOUBLE_EQ(angle.value, c.value);
    EXPECT_EQ(presets.ReadIdxValue(), c.item);
  }
  presets.ReleaseTags();
}
