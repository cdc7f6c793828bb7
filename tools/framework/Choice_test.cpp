/*
 * Checks the Choice and Util base classes through small derived classes. RecTool counts the calls
 * it receives, ToolChoice hands a given tool to the Choice code, OldChoice writes the field list
 * of older trees, and CloningWrap owns the nodes that a utility merely observes. The tests that
 * set the shared g_opt reset it again, so the next test does not inherit their options.
 */
#include "tools/framework/Choice.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/streams/MemBlock.h"
#include "options/Opt.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Util.h"
#include "tools/framework/Wrap.h"

// A construction-plane tool of a derived class, registered by the tests
// that ask the registry about it.
class DerivedCsTool : public CsTool {
  ZARVO_CELL_CLASS(DerivedCsTool, CsTool)
};
ZARVO_CELL_CREATE(DerivedCsTool)

// The field list a choice stored before "ParentName" was retired.
class OldChoice : public HCell {
  ZARVO_CELL_CLASS(OldChoice, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // Both fields exist with their defaults, 3 and "Wall 1", as soon as the object is made, so it
  // can be exported without further setup.
  OldChoice() { AllocTagsOf(kFields); }
};
ZARVO_CELL_NO_FACTORY(OldChoice)
static constexpr FieldDesc kOldChoiceFields[] = {
    EnumField<ec_SetSuggest>("SetSuggest", 3),
    StringField("ParentName", "Wall 1"),
};
constinit const FieldTable OldChoice::kFields{nullptr, kOldChoiceFields};

namespace {

// Records which mouse entry was called and answers a distinct result each.
class RecTool : public BTool {
 public:
  e_MouseResult MouseDown(BEvent&, Scene&) override { return Hit(0); }
  e_MouseResult MouseUp(BEvent&, Scene&) override { return Hit(1); }
  e_MouseResult MouseMove(BEvent&, Scene&) override { return Hit(2); }
  e_MouseResult MouseHover(BEvent&) override { return Hit(3); }
  void Reset() override { ++resets; }
  void Draw(Viewport&, bool handles, bool) override {
    ++draws;
    drewHandles = handles;
  }
  bool CalcToolCSys(CSys<double>&) override { return false; }
  bool IsPhased() override { return false; }
  bool CalcVptBoxDefer(BBox2D<double>&, const Viewport&) override { return false; }
  e_MouseResult Hit(int which) {
    called = which;
    ++calls;
    // Results start at 20, so none can be mistaken for the 0 that Choice::Mouse answers when it
    // calls nothing: phase 2 gives 22.
    return static_cast<e_MouseResult>(20 + which);
  }
  int called = -1;
  int calls = 0;
  int resets = 0;
  int draws = 0;
  bool drewHandles = false;
};

class ToolChoice : public Choice {
 public:
  // The tool is borrowed, not owned: the tests pass the address of a local. Null makes a choice
  // without a tool.
  explicit ToolChoice(BTool* t) : tool(t) {}
  bool IsTool() const override { return tool != nullptr; }
  const BTool* Tool() const override { return tool; }
  BTool* ToolM() override { return tool; }
  BTool* tool;
};

TEST(Choice, MouseForwardsPhasesZeroToThreeAndIgnoresTheRest) {
  LwScene scene;
  RecTool tool;
  ToolChoice c(&tool);
  for (int phase = 0; phase < 4; ++phase) {
    SCOPED_TRACE(phase);
    scene.event.phase = phase;
    tool.called = -1;
    EXPECT_EQ(c.Mouse(scene), 20 + phase);
    EXPECT_EQ(tool.called, phase);
  }
  const int before = tool.calls;
  // These values lie on both sides of the range 0 to 3. The result 0 alone would not prove that
  // the tool was left alone, so the call counter is compared as well.
  for (int phase : {4, 7, -1}) {
    scene.event.phase = phase;
    EXPECT_EQ(c.Mouse(scene), 0) << phase;
  }
  EXPECT_EQ(tool.calls, before);
}

TEST(Choice, WithoutToolMouseResetAndDrawDoNothing) {
  LwScene scene;
  RecTool tool;
  ToolChoice none(nullptr);
  scene.event.phase = 0;
  EXPECT_EQ(none.Mouse(scene), 0);
  none.Reset();
  EXPECT_FALSE(none.IsToolCast<CsTool>());

  ToolChoice with(&tool);
  with.Reset();
  EXPECT_EQ(tool.resets, 1);
  // The counter covers the mouse entries only, so a reset must leave it at 0.
  EXPECT_EQ(tool.calls, 0);
  with.Draw(scene.viewport, scene);
  EXPECT_EQ(tool.draws, 1);
  EXPECT_TRUE(tool.drewHandles);
  none.Draw(scene.viewport, scene);
  EXPECT_EQ(tool.draws, 1);
}

TEST(Choice, BaseAnswersOfTheSuggestionProtocol) {
  LwScene scene;
  ToolChoice c(nullptr);
  EXPECT_EQ(c.CalcSuggestSelMethod(), Choice::kSuggestNone);
  EXPECT_FALSE(c.IsSuggestNecessary());
  EXPECT_EQ(c.StartNote(), nullptr);
  EXPECT_STREQ(c.SuggestNoteA(), "Parent Object must be linked!");
  EXPECT_EQ(c.SuggestNoteB(), nullptr);
  EXPECT_EQ(c.PanelM(), nullptr);

  SSlave<Wrap> empty;
  EXPECT_TRUE(c.IsSuggestValid(empty));
  SSlave<Wrap> gone;
  {
    Wrap w(scene);
    gone = &w;
    // Both observers watch the same node. While it lives it is refused; once the block has
    // destroyed it, gone reads null and is accepted like an observer that never had a node.
    SSlave<Wrap> live;
    live = &w;
    EXPECT_FALSE(c.IsSuggestValid(live));
  }
  EXPECT_TRUE(c.IsSuggestValid(gone));
}

TEST(Choice, IsToolCastWalksTheToolsBaseClasses) {
  // The walk over base classes goes through the registry, so the class declared in this test is
  // registered before its key is asked about.
  RegisterCells({ZARVO_CELL_DESC(DerivedCsTool)});
  DerivedCsTool derived;
  CsTool plain;
  EditTool edit;
  ToolChoice a(&derived), b(&plain), e(&edit);
  EXPECT_TRUE(a.IsToolCast<CsTool>());
  EXPECT_FALSE(a.IsToolCast<EditTool>());
  EXPECT_TRUE(b.IsToolCast<CsTool>());
  EXPECT_FALSE(e.IsToolCast<CsTool>());
  EXPECT_TRUE(e.IsToolCast<EditTool>());
}

TEST(Choice, SetSuggestMessageMarksTheRequestAndDefaultsClearIt) {
  ToolChoice c(nullptr);
  ASSERT_EQ(c.TagCount(), 1);
  EXPECT_EQ(c.SetSuggest(), 0);
  // A message of another class must get the same empty reply and leave the field at 0.
  IntCell other;
  EXPECT_EQ(c.Processing(other).Obj(), nullptr);
  EXPECT_EQ(c.SetSuggest(), 0);

  // Refresh leaves the field unmarked, which gives the checks below a known start: the message
  // must keep it so, while DefaultTags must mark it.
  c.Refresh();
  ASSERT_FALSE(c.TagAt(Choice::kSetSuggest)->IsDirty());
  Choice_SetSuggest msg;
  EXPECT_EQ(c.Processing(msg).Obj(), nullptr);
  EXPECT_EQ(c.SetSuggest(), 1);
  // The message sets the value only: the field is not marked changed.
  EXPECT_FALSE(c.TagAt(Choice::kSetSuggest)->IsDirty());

  c.DefaultTags();
  EXPECT_EQ(c.SetSuggest(), 0);
  EXPECT_TRUE(c.TagAt(Choice::kSetSuggest)->IsDirty());

  // The created cell belongs to the caller, hence the unique_ptr. Choice is declared without a
  // factory, so its key makes nothing.
  std::unique_ptr<Cell> made(CreateByKey(Choice_SetSuggest::kCellSKey));
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(CreateByKey(Choice::kCellSKey), nullptr);
  EXPECT_EQ(CreateByKey(Util::kCellSKey), nullptr);
}

TEST(Choice, ParentNameOfOldTreesIsReadAndDropped) {
  OldChoice old;
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(old.Export(w));
  // The same bytes are read as 5.4 and as 5.5, the retire version itself, where the old field must
  // still be recognised. Each turn makes its own reader on the block.
  for (double version : {5.4, 5.5}) {
    SCOPED_TRACE(version);
    MemBlockR r(m);
    ToolChoice c(nullptr);
    ASSERT_TRUE(c.Import(r, version));
    EXPECT_EQ(c.TagCount(), 1);
    // A new choice starts at 0, so the 3 can only have come from the stored OldChoice.
    EXPECT_EQ(c.SetSuggest(), 3);
  }
  ToolChoice c(nullptr);
  // The legacy entry applies up to and including 5.5, so 5.6 finds nothing. The name must match in
  // full, and the keyed lookup also compares the value's class: a string is found, an integer is
  // not.
  EXPECT_EQ(c.LegacyTagFindByVerName(5.4, "ParentName", DBL_MAX), 0);
  EXPECT_EQ(c.LegacyTagFindByVerName(5.5, "ParentName", DBL_MAX), 0);
  EXPECT_EQ(c.LegacyTagFindByVerName(5.6, "ParentName", DBL_MAX), -1);
  EXPECT_EQ(c.LegacyTagFindByVerName(5.4, "Parent", DBL_MAX), -1);
  EXPECT_EQ(c.LegacyTagFindByVerNameKey(5.4, "ParentName", StringCell::kCellSKey, DBL_MAX), 0);
  EXPECT_EQ(c.LegacyTagFindByVerNameKey(5.4, "ParentName", IntCell::kCellSKey, DBL_MAX), -1);

  SObject<LegacyTag> tag;
  c.AllocLegacyTag858(0, tag);
  ASSERT_NE(tag.Obj(), nullptr);
  EXPECT_EQ(tag->retire, 5.5);
  SObject<LegacyTag> none;
  // Index 1 lies just past the single legacy entry.
  c.AllocLegacyTag858(1, none);
  EXPECT_EQ(none.Obj(), nullptr);
}

// A node whose clones are nodes it owns, counting the requests.
class CloningWrap : public Wrap {
 public:
  explicit CloningWrap(Scene& s) : Wrap(s) {}
  // Each request adds a node to made and hands out an observer only, so the clones live as long as
  // this node, whatever the list under test does with its entries.
  SSlave<Wrap> ClonePlatfNode(int n) override {
    lastArg = n;
    made.push_back(std::make_unique<Wrap>(SceneM()));
    SSlave<Wrap> s;
    s = made.back().get();
    return s;
  }
  std::vector<std::unique_ptr<Wrap>> made;
  int lastArg = -1;
};

class TestUtil : public Util {
 public:
  void IniPanel() override {}
};

TEST(Util, RefreshWrapClonesResizesTheListToTheCount) {
  LwScene scene;
  CloningWrap node(scene);
  TestUtil u;
  // The table gets one slot, so 0 is its only valid index; the calls with 1 and -1 further down
  // rely on this.
  u.clones.ReAlloc(1);
  u.RefreshWrapClones(node, 0, 2, scene);
  ASSERT_EQ(u.clones.items[0]->count, 2);
  // The argument is not the list index: the second clone, stored at index 1, was requested with 2.
  EXPECT_EQ(node.lastArg, 2);
  EXPECT_EQ(u.clones.items[0]->items[1]->Obj(), node.made[1].get());

  // The same count keeps the clones.
  u.RefreshWrapClones(node, 0, 2, scene);
  EXPECT_EQ(node.made.size(), 2u);
  EXPECT_EQ(u.clones.items[0]->items[0]->Obj(), node.made[0].get());

  // A negative count empties the list; the clone nodes stay.
  u.RefreshWrapClones(node, 0, -3, scene);
  EXPECT_EQ(u.clones.items[0]->count, 0);
  EXPECT_EQ(node.made.size(), 2u);

  // An index outside the table changes nothing.
  u.RefreshWrapClones(node, 1, 4, scene);
  u.RefreshWrapClones(node, -1, 4, scene);
  EXPECT_EQ(u.clones.count, 1);
  EXPECT_EQ(node.made.size(), 2u);

  u.RefreshWrapClones(node, 0, 1, scene);
  EXPECT_EQ(u.clones.items[0]->count, 1);
  // Reset empties the table itself, not just the list inside its slot.
  u.Reset();
  EXPECT_EQ(u.clones.count, 0);
}

TEST(Util, UtilModeFollowsTheSharedOption) {
  g_opt = new Opt;
  TestUtil a, b;
  EXPECT_EQ(a.UtilMode(), Util::kUtilModeNode);
  *static_cast<Tag*>(g_opt->TagAt(g_opt->FindTag("UtilMode")))->IntM() = 1;
  // The mode is read from the shared options at each call, so a single write shows in both
  // utilities without telling either.
  EXPECT_EQ(a.UtilMode(), Util::kUtilModeMesh);
  EXPECT_EQ(b.UtilMode(), Util::kUtilModeMesh);
  g_opt.ResetObj();
  // Without options the mode falls back to the node mode, the same answer as with fresh options.
  EXPECT_EQ(a.UtilMode(), Util::kUtilModeNode);
}

TEST(Util, ScenesAndTheActiveNode) {
  g_opt = new Opt;
  LwScene scene;
  TestUtil u;
  EXPECT_FALSE(u.IsTool());
  EXPECT_FALSE(u.IsUcsPol());
  EXPECT_EQ(u.ActiveWrap().Obj(), nullptr);
  SSlave<Scene> s;
  s = &scene;
  u.IniScene(s);
  EXPECT_EQ(u.scene.Obj(), &scene);
  // Setting the same scene again must keep it; the empty observer further down detaches it.
  u.IniScene(s);
  EXPECT_EQ(u.scene.Obj(), &scene);
  // A scene in which no node is active answers like having no scene at all: an empty observer.
  EXPECT_EQ(u.ActiveWrap().Obj(), nullptr);
  u.IniScene(SSlave<Scene>());
  EXPECT_EQ(u.scene.Obj(), nullptr);
  g_opt.ResetObj();
}

}  // namespace
