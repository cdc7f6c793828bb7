// Object panels declared as tables: the paths, the rows and the enable
// rules.

#include "objects/base/PanelTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "options/DistCell.h"
#include "options/sets/objects/primitives/BoxObjOpt.h"
#include "tools/sketch/RectCorn.h"
#include "tools/sketch/RectTool.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

// Used as a bound that means no limit: -kMax to kMax accepts every finite double.
constexpr double kMax = std::numeric_limits<double>::max();

// Prints a class key as the printable path does, in parentheses and hexadecimal. Sixteen digits,
// two parentheses and the terminator take 19 characters, so the buffer is large enough.
std::string Key(unsigned long long k) {
  char text[32];
  std::snprintf(text, sizeof text, "(%llx)", k);
  return text;
}

// These are constant function pointers, so one path can be given to a row and also serve as a
// template argument of a rule.
constexpr auto kPathPrim = &PanPath<"BoxObjOpt", BoxObjOpt, PanField<"Prim", ec_BoxPrim>>;
constexpr auto kPathShowDim = &PanPath<"BoxObjOpt", BoxObjOpt, PanField<"ShowDim", IntCell>>;
constexpr auto kPathMissing = &PanPath<"BoxObjOpt", BoxObjOpt, PanField<"Nope", IntCell>>;
constexpr auto kPathCornEnabled =
    &PanPath<"RectTool", RectTool, PanField<"Corn", RectCorn>, PanField<"Enabled", IntCell>>;

TEST(PanelTable, PathsNameEachStepInItsOwnersFieldList) {
  TagPath p;
  kPathCornEnabled(p);
  ASSERT_EQ(p.count, 2);
  EXPECT_EQ(p.items[0]->cellKey, RectTool::kCellSKey);
  EXPECT_EQ(p.items[0]->index.value, RectTool::kCorn);
  EXPECT_EQ(p.items[0]->valueKey, RectCorn::kCellSKey);
  EXPECT_STREQ(p.items[0]->tagName, "Corn");
  EXPECT_EQ(p.items[1]->cellKey, RectCorn::kCellSKey);
  EXPECT_EQ(p.items[1]->index.value, RectCorn::kEnabled);
  EXPECT_EQ(p.items[1]->valueKey, IntCell::kCellSKey);
  EXPECT_STREQ(p.finalName, "Enabled");
  // The root and each step are followed by a class key; for a step it is the key of the value the
  // field holds, not of the class that owns the field.
  EXPECT_EQ(std::string(p.text.Text()), "RectTool" + Key(RectTool::kCellSKey) + "->Corn" + Key(RectCorn::kCellSKey) +
                                            "->Enabled" + Key(IntCell::kCellSKey));
  // A field its class does not declare keeps the position -1.
  TagPath missing;
  kPathMissing(missing);
  ASSERT_EQ(missing.count, 1);
  EXPECT_EQ(missing.items[0]->index.value, -1);
}

// The panel whose roots the rules resolve against, keeping each double
// control's limits.
class LimitsPanel : public RecordingPanel {
 public:
  // The base call comes first, so the control is still recorded in calls. The value is read from
  // the range cell, after that cell has applied its bounds, which the recorded text does not show
  // for doubles.
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddDblControl(s, p, unit, limits, label, c);
    values.push_back(limits.value);
  }
  std::vector<double> values;
};

void Section(NumPanel& panel, s_PanGenHelper& gen) { panel.AddSeparator(gen); }

// A choice is stored as the position of its label, so "Pyramid" is the value 1 that
// EnableIfPyramid compares with.
constexpr const char* kItems[] = {"Box", "Pyramid", "Lib"};
using EnableIfPyramid = PanEnableIfIs<kPathPrim, 1>;

constexpr PanRow kRows[] = {
    PanGroup("First", true, false),
    PanEnum(kPathPrim, kItems),
    PanBeginRow(),
    PanBool(kPathShowDim, "Show", &PanRule<EnableIfPyramid>),
    PanInt(kPathShowDim, "Count", 3, 1, 12),
    PanEndRow(),
    PanSection(&Section),
    PanGroup("Second", false, true, kPathPrim),
    PanDbl(kPathShowDim, "Clamped", e_UnitType_Dist, 5, 0, 1),
    PanDbl(kPathShowDim, "Any", e_UnitType_Angle, -5, -kMax, kMax, &PanRule<EnableIfPyramid>),
    PanDbl(kPathShowDim, "Not negative", e_UnitType_Dist, 0, 0, kMax),
    PanPopup(kPathPrim, "Pick"),
};

TEST(PanelTable, RowsAreDeclaredInOrderWithTheirArguments) {
  LimitsPanel panel;
  DeclarePanelTable(panel, kRows);
  // Group rows end in their two flags, so "10" is first set and second clear. A trailing "?" marks
  // a row with a rule, "n3" is the number of items, and an empty path or label leaves a double
  // space. The "Separator" entry comes from the section routine, which shows that a section is
  // declared in place.
  const std::vector<std::string> expected = {
      "Group  First 10",        "Enum Prim  k0 n3",       "BeginRow",       "Bool ShowDim Show?",
      "Int ShowDim Count 1..12", "EndRow",                "Separator",      "Group Prim Second 01",
      "Dbl ShowDim Clamped u1", "Dbl ShowDim Any u2?",    "Dbl ShowDim Not negative u1",
      "Popup Prim Pick"};
  EXPECT_EQ(panel.calls, expected);
  // Values are clamped into their range; the widest range keeps a negative
  // value, [0, no limit] keeps 0.
  EXPECT_EQ(panel.values, (std::vector<double>{1, -5, 0}));
}

// The rule over a registered root: enabled while "Prim" is 1; a path that
// resolves against no root reads 0.
TEST(PanelTable, RulesReadTheirFieldThroughThePanelsRoots) {
  RecordingPanel panel;
  const EnableIfPyramid rule;
  // No root is registered yet, so the path reads 0, which is not the 1 the rule wants.
  EXPECT_FALSE(rule.Condition(panel));
  BoxObjOpt opt;
  panel.AddTagsRootPath(opt, e_RootPathMode_Own);
  // The field is taken by position, so this relies on "Prim" being field 2 of BoxObjOpt.
  auto& prim = *static_cast<Tag*>(opt.TagAt(2));
  for (const int v : {0, 1, 2}) {
    *prim.IntM() = v;
    EXPECT_EQ(rule.Condition(panel), v == 1) << v;
  }
  // The loop leaves 2 in the field, so the rule and its clone should both answer false here.
  std::unique_ptr<ConditionBase> copy(rule.Clone());
  EXPECT_TRUE(copy->Condition(panel) == rule.Condition(panel));
}

// Counts how often the second rule's path is built, which tells whether that rule was evaluated at
// all.
int gSecondResolved = 0;
void PathCountedShowDim(TagPath& p) {
  ++gSecondResolved;
  kPathShowDim(p);
}

TEST(PanelTable, BothRulesStopAtTheFirstThatFails) {
  using Both = PanEnableIfBoth<EnableIfPyramid, PanEnableIfIs<&PathCountedShowDim, 1>>;
  RecordingPanel panel;
  BoxObjOpt opt;
  panel.AddTagsRootPath(opt, e_RootPathMode_Own);
  auto& prim = *static_cast<Tag*>(opt.TagAt(2));
  auto& show = *static_cast<Tag*>(opt.TagAt(3));
  struct Case {
    int prim, show;
    bool enabled;
    int resolved;
  } cases[] = {{0, 1, false, 0}, {1, 0, false, 1}, {1, 1, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prim << " " << c.show);
    *prim.IntM() = c.prim;
    *show.IntM() = c.show;
    // The counter is global, so without this reset each case would add to the count of the one
    // before.
    gSecondResolved = 0;
    EXPECT_EQ(Both().Condition(panel), c.enabled);
    EXPECT_EQ(gSecondResolved, c.resolved);
  }
}

}  // namespace
