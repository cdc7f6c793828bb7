#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/ownership/Index.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/NumPanelControl.h"
#include "ui/panels/PanControls.h"
#include "ui/panels/PanelMarkers.h"
#include "ui/panels/PanelTestPanels_testutil.h"
#include "ui/panels/PanelTest_testutil.h"
#include "ui/panels/PanelUndo.h"

namespace {

// What the test controls did, in order, across all of them.
std::vector<std::string> g_log;

// A control class the registry can clone (unlike the concrete controls). It
// copies its name, field name, item number and item count; IniTags notes
// the root and registers in the link list of the root's field of that name,
// as a control showing that field would.
class TestControl : public LwControl {
  ZARVO_CELL_CLASS(TestControl, NumPanelControl)

 public:
  void Copy(const Cell& from) override {
    const auto& o = static_cast<const TestControl&>(from);
    name = o.name;
    fieldName = o.fieldName;
    item = o.item;
    idCount = o.idCount;
  }
  void IniTags(HCell& root) override {
    g_log.push_back("IniTags " + name + " " + root.CellName());
    if (fieldName.empty()) return;
    if (BTag* f = root.TagAt(root.FindTag(fieldName.c_str()))) RegisterInLinks(*f, *this);
  }
  void SetPanel(NumPanel& p) override {
    g_log.push_back("SetPanel " + name);
    LwControl::SetPanel(p);
  }
  void ProcessPanelEvent(NumPanelEvent& e) override {
    g_log.push_back("Event " + name + " " + std::to_string(e.item));
  }
  void Dirty() override {
    ++dirtied;
    LwControl::Dirty();
  }
  void Refresh() override {
    ++refreshed;
    LwControl::Refresh();
  }
  void RefreshControlsEnable() override { ++enableRefreshed; }
  int WindowIdCount() const override { return idCount; }

  std::string name;
  std::string fieldName;
  int idCount = 1;
  int dirtied = 0;
  int refreshed = 0;
  int enableRefreshed = 0;
};

ZARVO_CELL_CREATE(TestControl)

void RegisterTestControl() {
  static constexpr CellClassDesc kClasses[] = {ZARVO_CELL_DESC(TestControl)};
  RegisterCells(kClasses);
}

TestControl* MakeControl(const std::string& name, const std::string& field = "", int item = -1, int count = 1) {
  auto* c = new TestControl;
  c->name = name;
  c->fieldName = field;
  c->item = item;
  c->idCount = count;
  return c;
}

TestControl* ControlAt(HCell& list, int i) { return dynamic_cast<TestControl*>(list.ChildAt(i)); }

// A panel that keeps NumPanel's own filling: a declared boolean control
// becomes a TestControl bound to the path's field, a row a TestControl
// holding the controls declared inside it, and a hidden-data control a
// TestControl named after the path's text.
class FillingPanel : public RecordingPanel {
 public:
  void AddBoolControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper&) override {
    s.parent->ConnectAdd(MakeControl(label, p.finalName));
  }
  void BeginHGroup(s_PanGenHelper& s) override {
    auto* row = MakeControl("row");
    s.parent->ConnectAdd(row);
    s.parent = row;
  }
  void EndHGroup(s_PanGenHelper& s) override { s.parent = dynamic_cast<HCell*>(s.parent->Parent()); }
  void AddHiddenDataControlDyn(s_PanGenHelper& s, const TagPath& p) override {
    hidden.push_back(new TagPath(p));
    s.parent->ConnectAdd(MakeControl(std::string("hidden ") + p.finalName));
  }
  void IniHiddenTagsPlatf() override { g_log.push_back("Platf"); }
  ~FillingPanel() override {
    for (TagPath* p : hidden) delete p;
  }

  std::vector<TagPath*> hidden;
};

// The declaration: "Flag" at the top, a row of "Count", a switch holding a
// control, a control the registry cannot clone (skipped with its child),
// then "Ratio" at the top.
class Declaration : public FillingPanel {
 public:
  Declaration() {
    panelWord = 77;
    s_PanGenHelper s;
    s.parent = this;
    ConditionWrapper none;
    TagPath flag;
    PathFlag(flag);
    AddBoolControl(s, flag, "flag", none);
    BeginHGroup(s);
    TagPath count;
    PathCount(count);
    AddBoolControl(s, count, "count", none);
    EndHGroup(s);
    auto* orphan = new NumPanelSwitch;  // a registered class with a factory
    orphan->ConnectAdd(MakeControl("under-switch"));
    ConnectAdd(orphan);
    auto* unclonable = new PanHGroupControl;  // registered without a factory
    unclonable->ConnectAdd(MakeControl("under-row"));
    ConnectAdd(unclonable);
    TagPath ratio;
    PathRatio(ratio);
    AddBoolControl(s, ratio, "ratio", none);
  }
};

std::vector<std::string> Names(HCell& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.ChildCount(); ++i) {
    HCell* c = list.ChildAt(i);
    if (auto* t = dynamic_cast<TestControl*>(c)) {
      out.push_back(t->name);
      for (const std::string& n : Names(*t)) out.push_back("  " + n);
    } else {
      out.push_back(c ? c->CellName() : "null");
    }
  }
  return out;
}

// A panel class with a field of its own, and an object holding one in
// "Pan" beside a plain field: the panel's field must not count as the
// object's data.
class FieldPanel : public LwNumPanel {
  ZARVO_CELL_CLASS(FieldPanel, NumPanel)
  ZARVO_CELL_FIELDS()

 public:
  FieldPanel() { AllocTagsOf(kFields); }
};

class PanelOwner : public HCell {
  ZARVO_CELL_CLASS(PanelOwner, HCell)
  ZARVO_CELL_FIELDS()

 public:
  PanelOwner() { AllocTagsOf(kFields); }
};

ZARVO_CELL_CREATE(FieldPanel)
ZARVO_CELL_CREATE(PanelOwner)

constexpr FieldDesc kFieldPanelFields[] = {IntField("Inner", 0)};
constexpr FieldDesc kPanelOwnerFields[] = {
    FieldDesc{"Pan", FieldPanel::kCellSKey, &FieldPanel::Create, nullptr},
    IntField("X", 0),
};

class PanelInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestControl();
    static constexpr CellClassDesc kClasses[] = {ZARVO_CELL_DESC(FieldPanel), ZARVO_CELL_DESC(PanelOwner)};
    RegisterCells(kClasses);
    g_log.clear();
  }
};

}  // namespace

constinit const FieldTable FieldPanel::kFields{nullptr, kFieldPanelFields};
constinit const FieldTable PanelOwner::kFields{nullptr, kPanelOwnerFields};

TEST_F(PanelInstance, HiddenDataDoesNotEnterAPanelField) {
  FillingPanel panel;
  PanelOwner owner;
  ASSERT_EQ(owner.TagAt(0)->Get()->CellSKey(), FieldPanel::kCellSKey);
  panel.AddTagsRootPath(owner, e_RootPathMode_Own);
  panel.IniHiddenTags();
  ASSERT_EQ(panel.hidden.size(), 1u);
  EXPECT_STREQ(panel.hidden[0]->finalName, "X");
}

TEST_F(PanelInstance, FillingClonesDepthFirstBindsEveryRootAndHidesTheRest) {
  Declaration decl;
  FillingPanel inst;
  inst.ConnectAdd(MakeControl("stale"));
  PanTestObj obj;
  PanTestObj shared;
  inst.AddTagsRootPath(obj, e_RootPathMode_Own);
  inst.AddTagsRootPath(shared, e_RootPathMode_Shared);
  g_log.clear();

  inst.Ini_DynNumPan_from_StatNumPan(decl);

  EXPECT_EQ(inst.panelWord, 77u);
  // The old control is gone; the clones come in declaration order, the row
  // with its child; the unclonable control is skipped with its child, while
  // the switch (registered) is cloned with its child.
  const std::vector<std::string> expected = {"flag",         "row", "  count", "NumPanelSwitch",
                                             "ratio",        "hidden Count", "hidden Name",
                                             "hidden Angle", "hidden Mode", "hidden A",
                                             "hidden B",     "hidden Raw", "hidden Names",
                                             "hidden Pair"};
  ASSERT_EQ(Names(inst), expected);
  ASSERT_EQ(inst.ChildAt(2)->ChildCount(), 1);
  EXPECT_EQ(ControlAt(*inst.ChildAt(2), 0)->name, "under-switch");

  // Each clone gets the panel as it is added, before its own children; then
  // every root binds every top-level control, the shared root included.
  const std::vector<std::string> expectedFilling = {
      "SetPanel flag",  "SetPanel row",   "SetPanel count", "SetPanel under-switch",
      "SetPanel ratio", "IniTags flag PanTestObj",  "IniTags row PanTestObj",
      "IniTags ratio PanTestObj", "IniTags flag PanTestObj",  "IniTags row PanTestObj",
      "IniTags ratio PanTestObj"};
  ASSERT_GE(g_log.size(), expectedFilling.size());
  EXPECT_EQ(std::vector<std::string>(g_log.begin(), g_log.begin() + expectedFilling.size()), expectedFilling);
  for (int i = 0; i < inst.ChildCount(); ++i) {
    if (auto* c = ControlAt(inst, i)) {
      EXPECT_EQ(c->panel.Obj(), &inst) << c->name;
    }
  }

  // Hidden data: the fields "Flag" and "Ratio" are shown (their controls
  // registered with them) and "Count" is not (its control sits in a row,
  // which binds nothing); the extended field, the panel field and the
  // shared root give none. Each hidden control is bound to the own root
  // only, and the platform step runs last.
  const int firstHidden = 5;
  for (int i = firstHidden; i < inst.ChildCount(); ++i) {
    EXPECT_EQ(ControlAt(inst, i)->panel.Obj(), &inst);
  }
  EXPECT_EQ(g_log.back(), "Platf");
  const std::string lastHidden = "hidden Pair";
  const auto bound = std::count(g_log.begin(), g_log.end(), "IniTags " + lastHidden + " PanTestObj");
  EXPECT_EQ(bound, 1);

  // Every hidden path resolves, from the object, to the field it names.
  ASSERT_EQ(inst.hidden.size(), 9u);
  for (TagPath* p : inst.hidden) {
    SCOPED_TRACE(p->text.Text());
    SSlave<HCell> holder;
    Index index;
    ASSERT_TRUE(obj.EvalTagPath(holder, index, *p, -1));
    ASSERT_NE(holder.Obj(), nullptr);
    EXPECT_STREQ(holder->TagAt(index.value)->Name().Text(), p->finalName);
  }
  const TagPath& a = *inst.hidden[4];
  char text[256];
  std::snprintf(text, sizeof text, "PanTestObj(%llx)->Sub(%llx)->A(%llx)", PanTestObj::kCellSKey,
                PanTestSub::kCellSKey, IntCell::kCellSKey);
  EXPECT_STREQ(a.text.Text(), text);
}

TEST_F(PanelInstance, HiddenDataSkipsSharedRootsAndCountsALeafOnce) {
  // The sub-object registered as a root of its own reaches "A" and "B" a
  // second time; a shared root gives nothing.
  FillingPanel panel;
  PanTestObj obj;
  PanTestObj shared;
  panel.AddTagsRootPath(shared, e_RootPathMode_Shared);
  panel.AddTagsRootPath(obj, e_RootPathMode_Own);
  panel.AddTagsRootPath(*static_cast<HCell*>(obj.TagAt(kSub)->GetM()), e_RootPathMode_Own);
  panel.IniHiddenTags();
  std::vector<std::string> names;
  for (TagPath* p : panel.hidden) names.push_back(p->finalName);
  const std::vector<std::string> expected = {"Count", "Flag", "Name",  "Angle", "Ratio",
                                             "Mode",  "A",    "B",     "Raw",   "Names", "Pair"};
  EXPECT_EQ(names, expected);
  // A hidden control is bound to both own roots, never the shared one.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "IniTags hidden A PanTestObj"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "IniTags hidden A PanTestSub"), 1);
}

TEST_F(PanelInstance, HiddenDataOnTheHostPanelBindsNoControlItDidNotAdd) {
  // The host operation adds nothing: the panel's last control (here one
  // put there by hand) must not be taken for a hidden-data control.
  LwNumPanel panel;
  TestControl* last = MakeControl("last");
  panel.ConnectAdd(last);
  PanTestObj obj;
  panel.AddTagsRootPath(obj, e_RootPathMode_Own);
  panel.IniHiddenTags();
  EXPECT_EQ(panel.ChildCount(), 1);
  EXPECT_TRUE(g_log.empty()) << g_log.front();
  EXPECT_EQ(last->panel.Obj(), nullptr);
}

TEST_F(PanelInstance, HostPanelFillsNothing) {
  Declaration decl;
  LwNumPanel inst;
  inst.Ini_DynNumPan_from_StatNumPan(decl);
  EXPECT_EQ(inst.ChildCount(), 0);
  EXPECT_EQ(inst.panelWord, 0u);
}

TEST_F(PanelInstance, RefreshAndEnable) {
  FillingPanel panel;
  TestControl* a = MakeControl("a");
  TestControl* b = MakeControl("b");
  panel.ConnectAdd(a);
  panel.ConnectAdd(b);

  // Dirty: fields and controls refreshed, then enabling.
  panel.Refresh();
  EXPECT_EQ(a->refreshed, 1);
  EXPECT_EQ(a->enableRefreshed, 1);
  // Clean: only enabling.
  ASSERT_FALSE(panel.IsDirty());
  panel.Refresh();
  EXPECT_EQ(a->refreshed, 1);
  EXPECT_EQ(a->enableRefreshed, 2);
  EXPECT_EQ(b->enableRefreshed, 2);

  a->dirtied = b->dirtied = 0;
  panel.Enable(false);
  EXPECT_FALSE(panel.enabled);
  panel.Enable(true);
  EXPECT_TRUE(panel.enabled);
  for (TestControl* c : {a, b}) {
    EXPECT_EQ(c->dirtied, 2) << c->name;
    EXPECT_EQ(c->enableRefreshed, 4) << c->name;
  }
}

TEST_F(PanelInstance, ResetDropsControlsAndRoots) {
  FillingPanel panel;
  PanTestObj obj;
  panel.ConnectAdd(MakeControl("a"));
  panel.AddTagsRootPath(obj, e_RootPathMode_Own);
  panel.Reset();
  EXPECT_EQ(panel.ChildCount(), 0);
  EXPECT_EQ(panel.roots.count, 0);
}

TEST_F(PanelInstance, ItemLookupCoversRangesAndSkipsSwitches) {
  FillingPanel panel;
  panel.ConnectAdd(MakeControl("single", "", 2));
  TestControl* row = MakeControl("row", "", 3);
  row->ConnectAdd(MakeControl("wide", "", 10, 3));
  panel.ConnectAdd(row);
  auto* sw = new NumPanelSwitch;
  sw->ConnectAdd(MakeControl("switched", "", 20));
  panel.ConnectAdd(sw);
  auto* plain = new NumPanelCase;  // other cells are searched into
  plain->ConnectAdd(MakeControl("in-case", "", 30));
  panel.ConnectAdd(plain);

  struct Case {
    int item;
    const char* found;  // null: none
  };
  const Case cases[] = {{2, "single"}, {3, "row"},     {10, "wide"}, {11, "wide"}, {12, "wide"},
                        {13, nullptr}, {9, nullptr},   {20, nullptr}, {30, "in-case"},
                        {-1, nullptr}, {2147483647, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    auto* found = dynamic_cast<TestControl*>(panel.FindControlByPanelItemId(c.item).Obj());
    if (!c.found) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->name, c.found);
    }
  }
}

namespace {

// An undo that notes its calls; it lives in the test, the hook hands out
// views of it.
struct UndoState {
  bool open = false;
  std::vector<std::string> calls;
};
UndoState* g_undo = nullptr;

class TestUndo : public PanelUndo {
 public:
  bool IsStepOpen() const override { return g_undo->open; }
  void Begin(const char* label, const char* place) override {
    g_undo->open = true;
    g_undo->calls.push_back(std::string("Begin ") + label + " " + place);
  }
  void End(const char*, const char*) override {
    g_undo->open = false;
    g_undo->calls.push_back("End");
  }
};

PanelUndo* FindTestUndo(NumPanel&) { return g_undo ? new TestUndo : nullptr; }

}  // namespace

TEST_F(PanelInstance, EventsDispatchToControlsAndBracketTheUndo) {
  FillingPanel panel;
  panel.ConnectAdd(MakeControl("a", "", 5));
  UndoState undo;
  g_undo = &undo;
  PanelUndoFindFn saved = panelUndoFind;
  panelUndoFind = &FindTestUndo;

  NumPanelEvent e;
  e.type = 1;
  e.item = 5;
  EXPECT_TRUE(panel.ProcessPanelEvent(e));
  e.type = 2;
  EXPECT_TRUE(panel.ProcessPanelEvent(e));
  EXPECT_EQ(g_log, (std::vector<std::string>{"Event a 5", "Event a 5"}));
  e.item = 6;
  EXPECT_FALSE(panel.ProcessPanelEvent(e));
  e.type = 4;
  e.item = 5;
  EXPECT_FALSE(panel.ProcessPanelEvent(e));
  EXPECT_EQ(g_log.size(), 2u);

  NumPanelEvent end;
  end.type = 3;
  EXPECT_TRUE(panel.ProcessPanelEvent(end));  // nothing open: nothing ends
  EXPECT_TRUE(undo.calls.empty());
  NumPanelEvent begin;
  begin.type = 0;
  EXPECT_TRUE(panel.ProcessPanelEvent(begin));
  EXPECT_TRUE(panel.ProcessPanelEvent(begin));  // one step only
  EXPECT_TRUE(panel.ProcessPanelEvent(end));
  EXPECT_TRUE(panel.ProcessPanelEvent(end));
  EXPECT_EQ(undo.calls,
            (std::vector<std::string>{"Begin FEATURE DISABLED IN RELEASE! NumPanel::ProcessPanelEvent()", "End"}));

  // No undo to reach: both still answer true.
  g_undo = nullptr;
  EXPECT_TRUE(panel.ProcessPanelEvent(begin));
  panelUndoFind = nullptr;
  EXPECT_TRUE(panel.ProcessPanelEvent(end));
  panelUndoFind = saved;
}
