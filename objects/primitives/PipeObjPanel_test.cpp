// The pipe object's panel declaration, recorded.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "objects/primitives/PipeObj.h"
#include "options/sets/objects/primitives/PipeObjOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

// Keeps, by label, a copy of each control's enable rule (null: always),
// and the class of each button's message.
class RulePanel : public RecordingPanel {
 public:
  void AddIntControl(s_PanGenHelper& s, const TagPath& p, const IntParamCell& l, const char* label,
                     const ConditionWrapper& c) override {
    // The base still records the call, so the list can be compared with that of a plain
    // RecordingPanel.
    RecordingPanel::AddIntControl(s, p, l, label, c);
    Keep(label, c);
  }
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType u, const DblParamCell& l, const char* label,
                     const ConditionWrapper& c) override {
    RecordingPanel::AddDblControl(s, p, u, l, label, c);
    Keep(label, c);
  }
  void AddBoolControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddBoolControl(s, p, label, c);
    Keep(label, c);
  }
  void AddBtnControl(s_PanGenHelper& s, const TagPath& p, SObject<Cell>& action, const char* label,
                     const ConditionWrapper& c) override {
    RecordingPanel::AddBtnControl(s, p, action, label, c);
    // A button without a message is kept as key 0, so a comparison with a class key fails instead
    // of reading through null.
    messages[label] = action.Obj() ? action->CellSKey() : 0;
    targets[label] = p.text.Text();
  }
  // An unknown label fails the test here; the lookup then adds an empty entry and answers null, so
  // the caller can go on.
  const ConditionBase* Rule(const std::string& label) {
    EXPECT_TRUE(rules.count(label)) << label;
    return rules[label].get();
  }
  // The rule is evaluated at the time of the call, against the roots this panel has been given and
  // the values they hold now.
  bool Enabled(const std::string& label) {
    const ConditionBase* r = Rule(label);
    return !r || r->Condition(*this);
  }
  std::map<std::string, unsigned long long> messages;
  std::map<std::string, std::string> targets;

 private:
  void Keep(const std::string& label, const ConditionWrapper& c) {
    // The shared sections' controls keep their own first label.
    if (rules.count(label)) return;
    // The map owns the clone, so the rule outlives the wrapper, which is the declaration's own.
    rules[label].reset(c.CloneCondition());
  }
  std::map<std::string, std::unique_ptr<ConditionBase>> rules;
};

// Runs one shared section alone on a fresh panel. Its calls are the yardstick for the start of the
// pipe's panel, so a change in the section does not break this test.
std::vector<std::string> SectionCalls(void (*section)(NumPanel&, s_PanGenHelper&)) {
  RecordingPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  section(panel, gen);
  return panel.calls;
}

TEST(PipeObjPanel, TwoGroupsAfterTheSnapAndBooleanSections) {
  RulePanel panel;
  PipeObj_DeclarePanel(panel);
  std::vector<std::string> expected =
      SectionCalls([](NumPanel& p, s_PanGenHelper& g) { Ucs::AddSnapPanel(p, g, true, true); });
  ASSERT_FALSE(expected.empty());
  for (const auto& c : SectionCalls(&BoolObj::AddPanel)) expected.push_back(c);
  // Everything before this index belongs to the shared sections, everything from it on to the
  // pipe.
  const std::size_t shared = expected.size();
  ASSERT_GT(panel.calls.size(), shared);
  EXPECT_EQ(std::vector<std::string>(panel.calls.begin(), panel.calls.begin() + shared), expected);

  const std::vector<std::string> own(panel.calls.begin() + shared, panel.calls.end());
  // Two group titles, three controls under "Primitive" and sixteen entries under "Tool". The
  // second title is at index 4: one title and three controls precede it.
  ASSERT_EQ(own.size(), 2u + 3u + 16u);
  EXPECT_EQ(own[0], "Group  Primitive 01");
  EXPECT_EQ(own[4], "Group  Tool 01");
  EXPECT_EQ(own[1], "Enum ShapeType  k0 n2");
  EXPECT_EQ(own[5], "Enum Mode  k0 n3");
  EXPECT_EQ(own.back(), "Hidden Points");
  // No control edits "ShowId".
  for (const auto& c : own) EXPECT_EQ(c.find("ShowId"), std::string::npos) << c;

  // The buttons send the object's own messages to the object.
  EXPECT_EQ(panel.messages["Close"], PipeObj_Close::kCellSKey);
  EXPECT_EQ(panel.messages["Delete last"], PipeObj_DeleteLast::kCellSKey);
  // rfind from position 0 answers 0 exactly when the text starts with the prefix.
  EXPECT_EQ(panel.targets["Close"].rfind("PipeObj(", 0), 0u) << panel.targets["Close"];
}

TEST(PipeObjPanel, EnableRulesFollowShapeModeAndOffset) {
  RulePanel panel;
  PipeObj_DeclarePanel(panel);
  PipeObj o;
  // Two roots are needed: the option paths start at the object, while the path of "Radius" starts
  // at its chain tool.
  panel.AddTagsRootPath(o, e_RootPathMode_Own);
  panel.AddTagsRootPath(*o.NetT(), e_RootPathMode_Own);
  const auto set = [&](int field, int v) { *static_cast<Tag*>(o.Pipe()->TagAt(field))->IntM() = v; };

  // The way back to 0 shows that the rule also switches off again.
  for (const int shape : {0, 1, 0}) {
    set(PipeObj::kShapeType, shape);
    EXPECT_EQ(panel.Enabled("Sides"), shape == 1) << shape;
  }
  struct Case {
    int mode;
    bool railDiv, radius, showWght, showRad;
  } cases[] = {{0, false, false, false, false}, {1, true, false, true, false}, {2, true, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    set(PipeObj::kMode, c.mode);
    EXPECT_EQ(panel.Enabled("Rail Divisions"), c.railDiv);
    EXPECT_EQ(panel.Enabled("Radius"), c.radius);
    EXPECT_EQ(panel.Enabled("Show Weight"), c.showWght);
    EXPECT_EQ(panel.Enabled("Show Radius"), c.showRad);
  }
  for (const int ofs : {0, 1, 2, 0}) {
    set(PipeObj::kOfsMode, ofs);
    EXPECT_EQ(panel.Enabled("Offset"), ofs != 0) << ofs;
  }
  // A null rule is stronger than an enabled answer: these controls depend on no field at all.
  for (const char* always : {"Width", "Show Distance", "Show Angle", "Auto Lock"})
    EXPECT_EQ(panel.Rule(always), nullptr) << always;
}

TEST(PipeObjPanel, LockedWhileLockableOrLocked) {
  RulePanel panel;
  PipeObj_DeclarePanel(panel);
  PipeObj o;
  panel.AddTagsRootPath(o, e_RootPathMode_Own);
  panel.AddTagsRootPath(*o.NetT(), e_RootPathMode_Own);
  NetTool& t = *o.NetT();
  t.WorkUcs()->Alloc(CSys<double>());
  // The phase is set before the points are added, as in the other tests that feed the chain by
  // hand.
  t.SetTagInt(CsTool::kPhase, 1);
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0)}) t.AddPnt(p);
  t.Refresh();
  // Two points in an open chain: it is neither locked nor can it be closed, so the toggle is off.
  EXPECT_FALSE(panel.Enabled("Locked"));
  t.SetTagInt(NetTool::kLocked, 1);
  EXPECT_TRUE(panel.Enabled("Locked"));
  t.SetTagInt(NetTool::kLocked, 0);
  // Back on the first point: lockable.
  for (const Vec3<double>& p : {Vec3<double>(2, 2, 0), Vec3<double>(0, 0, 0)}) t.AddPnt(p);
  // The rule is compared with the tool's own answer; the next line pins that answer to true, so
  // that the two cannot agree on false.
  EXPECT_EQ(panel.Enabled("Locked"), t.IsLockable());
  EXPECT_TRUE(t.IsLockable());
}

TEST(PipeObjPanel, TheStaticDeclarationIsOneHostPanel) {
  NumPanel& a = PipeObj_GetNumPanel();
  // Equal addresses prove that the second call did not build another panel.
  EXPECT_EQ(&a, &PipeObj_GetNumPanel());
  EXPECT_NE(dynamic_cast<LwNumPanel*>(&a), nullptr);
  EXPECT_EQ(a.ChildCount(), 0);
}

}  // namespace
