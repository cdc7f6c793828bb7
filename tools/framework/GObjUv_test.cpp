/*
 * Checks how a GObj turns its "UV" fields into an st_UV_OPTIONS record and which panel section
 * AddUvPanel declares for them. The record tests set fields through FieldValue and compare what
 * FillUvOptions writes. The panel tests run AddUvPanel on a UvPanel, which logs the controls and
 * keeps a clone of each condition. Enabled evaluates those clones later, so a test can change the
 * fields after the panel is declared.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "options/OptLeg.h"
#include "options/sets/objects/base/UVOpt.h"
#include "tools/framework/GObj.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

// Looks the field up by name and returns its value cell for writing. The callers' static_cast is
// unchecked, so the cell type they name must be the one the field really holds.
Cell& FieldValue(UVOpt& cell, const char* name) {
  return *static_cast<Tag*>(cell.TagAt(UVOpt::StatTagFind(name)))->GetM();
}

// The recording panel, keeping each control's condition by label and the
// double controls' limits.
class UvPanel : public RecordingPanel {
 public:
  void AddBoolControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddBoolControl(s, p, label, c);
    // c is only lent for the call, so a clone is kept; a repeated label would replace the earlier
    // condition.
    conditions[label] = c.CloneCondition();
  }
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddDblControl(s, p, unit, limits, label, c);
    conditions[label] = c.CloneCondition();
    // Takes the first and last range items, so the range must not be empty. Each double control
    // overwrites the previous one's limits.
    low = limits.range.items[0];
    high = limits.range.items[limits.range.count - 1];
    start = limits.value;
  }
  // A missing label fails the test instead of passing for a disabled control; a control without a
  // condition counts as enabled.
  bool Enabled(const std::string& label) {
    auto it = conditions.find(label);
    if (it == conditions.end()) {
      ADD_FAILURE() << "no control " << label;
      return false;
    }
    return it->second.Obj() ? it->second.Obj()->Condition(*this) : true;
  }

  std::map<std::string, SObject<ConditionBase>> conditions;
  double low = 0, high = 0, start = -1;
};

TEST(GObjUvOptions, NewObjectsRecordAsksForNoUvMap) {
  GObj obj;
  st_UV_OPTIONS rec;
  // Non-zero filler, so the zeros expected below must have been written by FillUvOptions.
  rec.Active = 7;
  rec.RealWorld = 7;
  obj.FillUvOptions(rec);
  EXPECT_EQ(rec.Active, 0);
  EXPECT_EQ(rec.RealWorld, 0);
  EXPECT_EQ(rec.StretchMode, 0);
  EXPECT_EQ(rec.SizeU, 1.0);
  EXPECT_EQ(rec.SizeV, 1.0);
  EXPECT_EQ(rec.Ratio, 1.0);
}

TEST(GObjUvOptions, EveryChangedFieldReachesItsMember) {
  GObj obj;
  UVOpt& uv = *obj.UV();
  static_cast<IntCell&>(FieldValue(uv, "Active")).value = 1;
  // The values differ from each other and from the defaults, so swapped members show. The 2 must
  // arrive as 2, not be reduced to a 0 or 1 flag.
  static_cast<IntCell&>(FieldValue(uv, "RealWorld")).value = 2;
  *static_cast<EnumICell&>(FieldValue(uv, "StretchMode")).IntM() = 4;
  static_cast<DblCell&>(FieldValue(uv, "SizeU")).value = 0.25;
  static_cast<DblCell&>(FieldValue(uv, "SizeV")).value = 3.5;
  static_cast<DblCell&>(FieldValue(uv, "Ratio")).value = -2.0;
  st_UV_OPTIONS rec;
  obj.FillUvOptions(rec);
  EXPECT_EQ(rec.Active, 1);
  EXPECT_EQ(rec.RealWorld, 2);
  EXPECT_EQ(rec.StretchMode, 4);
  EXPECT_EQ(rec.SizeU, 0.25);
  EXPECT_EQ(rec.SizeV, 3.5);
  EXPECT_EQ(rec.Ratio, -2.0);
}

TEST(GObjUvPanel, DeclaresTheSectionInOrder) {
  UvPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  GObj::AddUvPanel(panel, gen);
  ASSERT_EQ(panel.calls.size(), 5u);
  EXPECT_EQ(panel.calls[0], "Group  UV Maps 01");
  EXPECT_EQ(panel.calls[1], "Bool Active Make UV Map");
  EXPECT_EQ(panel.calls[2], "Bool RealWorld Real-World Size?");
  EXPECT_EQ(panel.calls[3], "Dbl SizeU U Size u1?");
  EXPECT_EQ(panel.calls[4], "Dbl SizeV V Size u1?");
  // These are the limits of V Size, the last double control added.
  EXPECT_EQ(panel.low, -1.7976931348623157e308);
  EXPECT_EQ(panel.high, 1.7976931348623157e308);
  EXPECT_EQ(panel.start, 0.0);
}

// The conditions read the object's own "UV" through the panel's roots.
TEST(GObjUvPanel, SwitchesEnableTheControlsBelowThem) {
  struct Case {
    int active, realWorld;
    bool realWorldOn, sizesOn;
  };
  // RealWorld = 1 with Active = 0 still leaves the sizes off: they need both switches, while
  // Real-World Size needs Active alone.
  const Case cases[] = {{0, 0, false, false}, {0, 1, false, false}, {1, 0, true, false}, {1, 1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.active << " " << c.realWorld);
    GObj obj;
    UvPanel panel;
    panel.AddTagsRootPath(obj, e_RootPathMode_Own);
    s_PanGenHelper gen;
    gen.parent = &panel;
    GObj::AddUvPanel(panel, gen);
    // Set after AddUvPanel on purpose: the conditions must read the current values when asked, not
    // those at declaration.
    static_cast<IntCell&>(FieldValue(*obj.UV(), "Active")).value = c.active;
    static_cast<IntCell&>(FieldValue(*obj.UV(), "RealWorld")).value = c.realWorld;
    EXPECT_TRUE(panel.Enabled("Make UV Map"));
    EXPECT_EQ(panel.Enabled("Real-World Size"), c.realWorldOn);
    EXPECT_EQ(panel.Enabled("U Size"), c.sizesOn);
    EXPECT_EQ(panel.Enabled("V Size"), c.sizesOn);
  }
}

// Without a root to resolve against, nothing but the first switch is on.
TEST(GObjUvPanel, WithoutRootsTheConditionsAreOff) {
  UvPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  GObj::AddUvPanel(panel, gen);
  EXPECT_FALSE(panel.Enabled("Real-World Size"));
  EXPECT_FALSE(panel.Enabled("U Size"));
}

}  // namespace
