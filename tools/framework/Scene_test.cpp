/*
 * Checks the scene's stored work plane, wrap lists, undo flag, focus and choice, cursor search and
 * statistics, then the host wrap and the scene commands. Most tests build a local LwScene and read
 * its public lists and counters after each call. The command tests share a fixture that swaps the
 * global host function and option roots for fresh ones and puts the function back afterwards.
 * Several tests walk a table of steps on one scene, where each row starts from the state the row
 * before it left, so the rows cannot be reordered freely.
 */
#include "tools/framework/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/CellRegistry.h"
#include "cells/GCell.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BUndo.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/SceneCmd.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/Util.h"
#include "tools/framework/WrapBuff.h"
#include "tools/framework/WrapPick.h"

namespace {

// A work plane marked valid with its origin z along the third axis, so that planes stored in turn
// can be told apart by one number: PlaneAt(2) has the origin (0, 0, 2).
Ucs PlaneAt(double z) {
  Ucs u;
  u.valid = true;
  u.csys.origin = Vec3<double>(0, 0, z);
  return u;
}

// The pointer comparisons matter as much as the values: a caller may keep the pointer from
// PrevUcsDefer, so StoreUcs has to write into the existing object instead of replacing it.
TEST(Scene, StoredWorkPlane) {
  LwScene scene;
  EXPECT_EQ(scene.prevUcs.Obj(), nullptr);
  Ucs* first = scene.PrevUcsDefer();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->valid);
  EXPECT_EQ(scene.PrevUcsDefer(), first);
  scene.StoreUcs(PlaneAt(2));
  // Stored into the same object, which the next tool starts from.
  EXPECT_EQ(scene.PrevUcsDefer(), first);
  EXPECT_EQ(first->csys.origin, Vec3<double>(0, 0, 2));

  LwScene fresh;
  const Ucs a = PlaneAt(3);
  fresh.StoreUcs(a);
  Ucs* kept = fresh.prevUcs.Obj();
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, &a);  // a copy, not the caller's plane
  fresh.StoreUcs(PlaneAt(4));
  EXPECT_EQ(fresh.prevUcs.Obj(), kept);
  EXPECT_EQ(kept->csys.origin, Vec3<double>(0, 0, 4));
  fresh.StoreUcs(*kept);  // storing the stored plane itself changes nothing
  EXPECT_EQ(kept->csys.origin, Vec3<double>(0, 0, 4));
}

TEST(Scene, WrapListsAndSyncs) {
  LwScene scene;
  auto obj = std::make_unique<GObj>();
  SSlave<GObj> seen;
  seen = obj.get();
  // The scene takes over the new wrap, while the wrap merely observes obj, which the test keeps. A
  // wrap with an object lands in gobjWraps and one without in platfWraps; both are also listed in
  // allWraps, hence the counts 1, 1 and 2.
  const SSlave<Wrap> objWrap = scene.MoveWrap(new Wrap(scene, seen), 4);
  const SSlave<Wrap> plain = scene.MoveWrap(new Wrap(scene), 4);
  EXPECT_EQ(scene.MoveWrap(nullptr, 4).Obj(), nullptr);
  ASSERT_NE(objWrap.Obj(), nullptr);
  EXPECT_EQ(scene.gobjWraps.count, 1);
  EXPECT_EQ(scene.platfWraps.count, 1);
  EXPECT_EQ(scene.allWraps.count, 2);

  // The selection: a dead and an invalid observer go, the live one answers.
  auto* dead = new SSlave<Wrap>();
  {
    // This wrap dies at the end of the block, which leaves dead as an observer of nothing that
    // still takes up a slot in the selection.
    Wrap gone(scene);
    *dead = &gone;
  }
  // The live wrap is put last on purpose: it can become the first answer only once the two
  // observers ahead of it have been dropped. The heap-made observers are handed over to the list.
  for (SSlave<Wrap>* s : {dead, new SSlave<Wrap>(plain), new SSlave<Wrap>(objWrap)})
    scene.selWraps.items = MoveItemToCont(scene.selWraps.items, scene.selWraps.count, scene.selWraps.capacity, s, 4);
  EXPECT_EQ(scene.CalcSelObj().Obj(), objWrap.Obj());  // the plain wrap is not valid
  EXPECT_EQ(scene.selWraps.count, 1);

  scene.SyncSel();
  EXPECT_EQ(scene.selWraps.count, 0);
  EXPECT_EQ(scene.stats.selSyncs, 1);
  EXPECT_EQ(scene.stats.allSyncs, 0);
  EXPECT_EQ(scene.CalcSelObj().Obj(), nullptr);

  // Once the object is gone its wrap leaves the scene; plain wraps are
  // dropped by every sync.
  obj.reset();
  // The object wrap is deleted because its object is gone and the plain one because every sync
  // drops those. Their observers in allWraps are then dead and leave too, and the test's own
  // objWrap turns empty since the scene owned the wrap.
  scene.SyncAll();
  EXPECT_EQ(scene.gobjWraps.count, 0);
  EXPECT_EQ(scene.platfWraps.count, 0);
  EXPECT_EQ(scene.allWraps.count, 0);
  EXPECT_EQ(objWrap.Obj(), nullptr);
  EXPECT_EQ(scene.stats.allSyncs, 1);
  EXPECT_EQ(scene.stats.selSyncs, 1);
}

TEST(Scene, HostSceneIdentityAndUndo) {
  LwScene scene;
  EXPECT_STREQ(scene.CellName(), "LwScene");
  // A class key is the CRC-64 of the class name, so renaming a class changes its key.
  EXPECT_EQ(scene.CellSKey(), Crc64Const("LwScene"));
  EXPECT_EQ(scene.BaseCellSKey(), Scene::kCellSKey);
  EXPECT_EQ(Scene::kCellSKey, Crc64Const("Scene"));
  EXPECT_EQ(Scene::BaseCellSKeyStat(), GCell::kCellSKey);
  EXPECT_EQ(scene.Processing(scene).Obj(), nullptr);
  EXPECT_EQ(scene.snap.Obj(), nullptr);
  EXPECT_EQ(&scene.UndoM(), &scene.UndoM());
  EXPECT_EQ(&scene.UndoC(), &scene.UndoM());

  // The rows run in order on the scene's one undo object, and after is the flag expected once the
  // row has run. Two Begins followed by a single End leave the flag clear, so it is a plain flag
  // and not a nesting count.
  struct Step {
    const char* name;
    void (*op)(BUndo&, Scene&);
    bool after;
  } steps[] = {
      {"Cancel on a clear flag", [](BUndo& u, Scene& s) { u.Cancel(s); }, false},
      {"Begin", [](BUndo& u, Scene& s) { u.Begin(s, "Move", "here"); }, true},
      {"Begin again", [](BUndo& u, Scene& s) { u.Begin(s, "Move", "here"); }, true},
      {"End", [](BUndo& u, Scene& s) { u.End(s, "Move", "here"); }, false},
      {"UndoStarted", [](BUndo& u, Scene& s) { u.UndoStarted(s); }, true},
      {"mesh notice", [](BUndo& u, Scene&) { u.WrapMeshWillBeModified(*lw_wrap); }, true},
      {"UndoEnded", [](BUndo& u, Scene&) { u.UndoEnded(); }, false},
      {"Begin", [](BUndo& u, Scene& s) { u.Begin(s, nullptr, nullptr); }, true},
      {"Cancel", [](BUndo& u, Scene& s) { u.Cancel(s); }, false},
  };
  // Has to exist before the loop, because the mesh notice row dereferences the global lw_wrap.
  lw_wrap = new LwWrap(scene);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.op(scene.UndoM(), scene);
    EXPECT_EQ(scene.UndoC().IsInStep(), s.after);
  }
  // The wrap was built on the local scene, so the global must let go of it before that scene ends.
  lw_wrap.ResetObj();
}

// A plain node with a world box, valid for the scene's lists.
class BoxWrap : public Wrap {
 public:
  BoxWrap(Scene& s, int kind, const BBox<double>& b) : Wrap(s, kind), box(b) {}
  bool IsValid() const override { return true; }
  // The coordinate system asked for is ignored: the box is given in world space and comes back
  // unchanged.
  BBox<double> BoxWorld(const CSys<double>*) const override { return box; }
  const char* Name() const override { return "box"; }
  BBox<double> box;
};

// An object that reports itself as a tool and has no parent object, which is the case where
// BeginChoice sets the suggestion to 2.
class TestTool : public GObj {
 public:
  bool IsTool() const override { return true; }
};

// Counts the calls that reach a utility, so a test can tell whether a choice was ended or merely
// replaced.
class TestUtil : public Util {
 public:
  void IniPanel() override {}
  void ResetObj() override { ++resets; }
  void Modify(Scene&) override { ++modified; }
  int resets = 0, modified = 0;
};

// Appends an observer of w to the selection directly, without a sync. The list takes the observer
// but not w, which stays with its owner.
void Select(Scene& scene, Wrap& w) {
  auto* s = new SSlave<Wrap>();
  *s = &w;
  scene.selWraps.items = MoveItemToCont(scene.selWraps.items, scene.selWraps.count, scene.selWraps.capacity, s, 1);
}

TEST(Scene, FocusRefreshesTheListsByClass) {
  LwScene scene;
  // The counters add up over the rows. The second row must run within 0.1 s of the first, since
  // that short gap is what holds the all-sync at 1; the utility row raises both counters however
  // little time has passed.
  struct Step {
    const char* name;
    unsigned long long key;
    int allSyncs, selSyncs;  // after the step
  } steps[] = {
      {"an object class syncs both lists", GObj::kCellSKey, 1, 1},
      {"again at once: the selection only", GObj::kCellSKey, 1, 2},
      {"a utility syncs both", Util::kCellSKey, 2, 3},
      {"any other class syncs nothing", Cmd::kCellSKey, 2, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    scene.ReAllocFocus(s.key);
    ASSERT_NE(scene.focus.Obj(), nullptr);
    EXPECT_EQ(scene.focus->key, s.key);
    EXPECT_TRUE(scene.IsFocusInherited(s.key));
    EXPECT_EQ(scene.stats.allSyncs, s.allSyncs);
    EXPECT_EQ(scene.stats.selSyncs, s.selSyncs);
  }
  // The focus is now on Cmd, which does not derive from GObj, so the earlier object focus has left
  // no trace.
  EXPECT_FALSE(scene.IsFocusInherited(GObj::kCellSKey));
  scene.ResetFocus();
  EXPECT_EQ(scene.focus.Obj(), nullptr);
  EXPECT_FALSE(scene.IsFocusInherited(Cmd::kCellSKey));
  EXPECT_GT(scene.focusResetTime, 0.0);
}

TEST(Scene, ChoicesOfToolsAndUtilities) {
  LwScene scene;
  // A tool without parent object is started without a suggestion.
  scene.ReAllocFocus(GObj::kCellSKey);
  TestTool tool;
  SSlave<Choice> c;
  c = &tool;
  scene.BeginChoice(1, c);
  EXPECT_EQ(scene.focusChoiceCount, 1);
  EXPECT_EQ(tool.SetSuggest(), 2);
  EXPECT_EQ(scene.focus->choice.Obj(), &tool);
  scene.EndChoice();
  EXPECT_EQ(scene.focus->choice.Obj(), nullptr);

  // A utility: every valid selected wrap's buffer holds the wrap's system
  // while the choice runs, and is reset when it ends.
  scene.ReAllocFocus(Util::kCellSKey);
  TestUtil util;
  c = &util;
  BoxWrap a(scene, 5, BBox<double>());
  scene.BeginChoice(0, c);  // the sync empties the selection first
  EXPECT_EQ(a.Buff().DownCSys(), nullptr);
  // The count runs on across focuses: one choice of the tool and one of the utility make 2,
  // although the focus was made anew in between.
  EXPECT_EQ(scene.focusChoiceCount, 2);
  EXPECT_EQ(util.SetSuggest(), 0);  // not a tool
  Select(scene, a);
  scene.focus->choice = c;
  // The buffer is filled by hand because the selection was empty when the choice began; what is
  // tested here is that EndChoice clears it again.
  a.Buff().SetDownCSys(CSys<double>());
  scene.Modify();
  EXPECT_EQ(util.modified, 1);
  scene.EndChoice();
  EXPECT_EQ(util.resets, 1);
  EXPECT_EQ(a.Buff().DownCSys(), nullptr);
  // Resetting the focus ends a running choice.
  scene.focus->choice = c;
  // EndChoice has dropped the utility once already, so the choice is set again by hand and the
  // second reset can only come from ResetFocus.
  scene.ResetFocus();
  EXPECT_EQ(util.resets, 2);
}

TEST(Scene, BeginningAChoiceLetsTheUtilitiesTellTheirErrorsAgain) {
  LwScene scene;
  TestUtil util;
  SSlave<Choice> c;
  c = &util;
  // The pass without a focus has to come first, as the scene keeps its focus once ReAllocFocus has
  // run. The flag is raised anew in each pass, so each one proves its own clearing.
  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused);
    if (focused) scene.ReAllocFocus(Util::kCellSKey);
    sys.ObjDefer()->messageShown = true;
    scene.BeginChoice(0, c);
    EXPECT_FALSE(sys->messageShown);
  }
}

TEST(Scene, WrapsUnderTheCursorAndStatistics) {
  LwScene scene;
  RecordingViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 0.01;
  scene.event.vpt = &vp;
  scene.event.ray = BRay<double>(Vec3<double>(0, 0, 10), Vec3<double>(0, 0, -1));
  // The host event before any mouse-down counts as a free view: spheres
  // around the boxes, seen from the camera.
  vp.camRay = scene.event.ray;
  BBox<double> under, beside;
  under.Set2Pnt(Vec3<double>(-1, -1, 0), Vec3<double>(1, 1, 0));
  beside.Set2Pnt(Vec3<double>(2, 2, 0), Vec3<double>(3, 3, 0));
  const SSlave<Wrap> hit = scene.MoveWrap(new BoxWrap(scene, 5, under), 1);
  scene.MoveWrap(new BoxWrap(scene, 5, beside), 1);
  scene.MoveWrap(new BoxWrap(scene, Wrap::kKindNone, under), 1);  // kind 0 is never offered
  Container<SSlave<Wrap>> found;
  scene.CalcBB(found, 0.01);
  // Two wraps share the box under the cursor, so a count of 1 shows that the kind, not the
  // position, kept the other one out.
  ASSERT_EQ(found.count, 1);
  EXPECT_EQ(found.items[0]->Obj(), hit.Obj());
  // A sphere seen within the distance of the cursor counts: the nearest
  // point of the second one shows at (2, 2).
  found.Reset();
  scene.CalcBB(found, 2.8);
  EXPECT_EQ(found.count, 1);
  found.Reset();
  // The second sphere has its centre at (2.5, 2.5) and a radius of about 0.707. Its centre lies
  // about 3.536 from the ray, which leaves a gap of about 2.828: a distance of 2.8 misses it and
  // 2.9 reaches it.
  scene.CalcBB(found, 2.9);
  EXPECT_EQ(found.count, 2);

  // No object offers snap points: the pass falls back on the work plane
  // and keeps the tool's snap output.
  scene.event.snapOut = Vec3<double>(1, 2, 3);
  scene.CalcSceneSnap(Ucs(), SSlave<Hnd>());
  ASSERT_EQ(scene.event.snapPnts.count, 1);
  ASSERT_NE(scene.event.bestPick.Obj(), nullptr);
  const auto* best = static_cast<const WrapEventPick*>(scene.event.bestPick.Obj());
  EXPECT_EQ(best->mask, 2);
  // The event ray runs straight down the third axis, so it meets the default work plane at the
  // origin.
  EXPECT_EQ(best->point, Vec3<double>(0, 0, 0));
  EXPECT_EQ(scene.event.snapOut, Vec3<double>(1, 2, 3));

  Select(scene, *hit.Obj());
  scene.selWraps.items =
      MoveItemToCont(scene.selWraps.items, scene.selWraps.count, scene.selWraps.capacity, new SSlave<Wrap>(), 1);
  Container<DynamicString<char>> texts;
  scene.CalcStatsTexts(texts);
  std::vector<std::string> lines;
  for (int i = 0; i < texts.count; ++i) lines.push_back(texts.items[i]->Text());
  // No wrap has an object, so gobjWraps adds no line. The three plain wraps appear once in
  // platfWraps and once in allWraps, and the selection adds the hit and the empty observer: 3 + 3
  // + 1 boxes, then "empty SL".
  EXPECT_EQ(lines, (std::vector<std::string>{"box", "box", "box", "box", "box", "box", "box", "empty SL"}));
  scene.Draw(vp);
  EXPECT_TRUE(vp.texts.empty());
}

TEST(LwWrap, StartupWrapAndObjectWrap) {
  LwScene scene;
  LwWrap start(scene);
  EXPECT_EQ(start.GObjP(), nullptr);
  EXPECT_EQ(start.GObjC(), nullptr);
  EXPECT_FALSE(start.IsValid());
  EXPECT_STREQ(start.Name(), "");
  EXPECT_EQ(start.ParentSL().Obj(), nullptr);
  EXPECT_EQ(start.ChildrenSL().count, 0);
  EXPECT_FALSE(start.BoxWorld(nullptr).isSet);
  EXPECT_FALSE(start.AttachChild(start));
  // Without an object there is nothing to compare, so the wrap does not even equal itself.
  EXPECT_FALSE(start.IsEqual(start));

  // The placement stays the host's fixed frame (second and third axes
  // exchanged) whatever the tools ask for; the tree's frame is the identity.
  CSys<double> host;
  host.J = Vec3<double>(0, 0, 1);
  host.K = Vec3<double>(0, 1, 0);
  CSys<double> moved;
  moved.origin = Vec3<double>(5, 6, 7);
  moved.I = Vec3<double>(0, 1, 0);
  start.SetPlatfObjCSys(moved, true);
  EXPECT_EQ(start.GetPlatfObjCSys(), host);
  EXPECT_EQ(start.CalcWrapCSys(), CSys<double>());

  auto obj = std::make_unique<GObj>();
  // This wrap observes the object it is given and never owns it: once obj is reset the wrap still
  // exists, but it turns invalid and answers null.
  LwWrap made(scene, *obj);
  EXPECT_TRUE(made.IsValid());
  EXPECT_EQ(made.GObjP(), obj.get());
  EXPECT_EQ(made.GObjM(), obj.get());
  EXPECT_EQ(made.Buff().SnapGObjSrc().Obj(), obj.get());
  obj.reset();
  EXPECT_FALSE(made.IsValid());
  EXPECT_EQ(made.GObjP(), nullptr);
  EXPECT_EQ(made.GObjC(), nullptr);
}

// The scene commands over a fresh options root, with the headless host
// answering the question of the reset.
class SceneCmdTest : public ::testing::Test {
 protected:
  // Fresh roots give each test the default options, and the old global function is kept so that
  // TearDown can put it back.
  void SetUp() override {
    savedGlobal = globalm;
    globalm = &modeler::Host::Global;
    options = new OptLeg;
    g_opt = new Opt;
  }
  // The option roots go first, while globalm still points at the headless host; only then is the
  // saved function restored.
  void TearDown() override {
    options.ResetObj();
    g_opt.ResetObj();
    globalm = savedGlobal;
  }
  // Dereferences without a check, so it may be called only between SetUp and TearDown, while the
  // options root exists.
  static SnapOpt& Snap() {
    return *dynamic_cast<SnapOpt*>(g_opt->TagAt(g_opt->FindTag("SnapData"))->GetM());
  }

  modeler::Host host;
  LwScene scene;
  GlobalFunc* savedGlobal = nullptr;
};

TEST_F(SceneCmdTest, WorkPlaneAndGridSwitches) {
  AutoUcsCmd autoUcs;
  FixUcsCmd fixUcs;
  GridCmd grid;
  Snap().SetModeDirt(2);
  EXPECT_FALSE(autoUcs.IsActive());
  EXPECT_TRUE(fixUcs.IsActive());
  autoUcs.Execute(scene);
  EXPECT_EQ(Snap().Mode(), 1);
  EXPECT_TRUE(autoUcs.IsActive());
  EXPECT_FALSE(fixUcs.IsActive());
  autoUcs.Execute(scene);
  EXPECT_EQ(Snap().Mode(), 0);
  EXPECT_FALSE(autoUcs.IsActive());

  // Without a work plane the grid switch is disabled, yet runs.
  EXPECT_FALSE(grid.IsEnabled());
  EXPECT_FALSE(grid.IsActive());
  grid.Execute(scene);
  EXPECT_TRUE(Snap().Grid());
  EXPECT_TRUE(grid.IsActive());
  fixUcs.Execute(scene);
  EXPECT_EQ(Snap().Mode(), 2);
  EXPECT_TRUE(grid.IsEnabled());
  fixUcs.Execute(scene);
  EXPECT_EQ(Snap().Mode(), 0);
  // From off, the automatic plane gives mode 1 and the fixed plane then goes straight to 2,
  // without passing through 0.
  autoUcs.Execute(scene);
  fixUcs.Execute(scene);
  EXPECT_EQ(Snap().Mode(), 2);
  EXPECT_FALSE(autoUcs.IsActive());
  grid.Execute(scene);
  EXPECT_FALSE(Snap().Grid());
  EXPECT_TRUE(autoUcs.IsEnabled());
  EXPECT_TRUE(fixUcs.IsEnabled());
}

TEST_F(SceneCmdTest, ResetAsksAndCancelKeepsEveryOption) {
  ResetOptCmd reset;
  EXPECT_TRUE(reset.IsEnabled());
  EXPECT_FALSE(reset.IsActive());
  // Both values differ from the defaults, mode 1 and no grid, so a reset cannot go unnoticed in
  // either of them.
  Snap().SetModeDirt(0);
  Snap().SetGridDirt(true);
  // The answer has to be scripted before Execute, which asks its question at once.
  host.script.AnswerOkCancel(false);
  reset.Execute(scene);
  ASSERT_EQ(host.journal.messages.size(), 1u);
  EXPECT_EQ(host.journal.messages[0].kind, "okcancel");
  EXPECT_EQ(host.journal.messages[0].line1, "Reset ZARVO options to default?");
  EXPECT_EQ(host.journal.messages[0].line2, "");
  EXPECT_EQ(Snap().Mode(), 0);
  EXPECT_TRUE(Snap().Grid());

  host.script.AnswerOkCancel(true);
  reset.Execute(scene);
  EXPECT_EQ(Snap().Mode(), 1);
  EXPECT_FALSE(Snap().Grid());
  EXPECT_EQ(host.journal.messages.back().line1, "Default options loaded!");
}

TEST_F(SceneCmdTest, ClassesAndSceneEdits) {
  // One row for each registered command class. ScnCmd is abstract and registered without a
  // factory: its description is found by key, but CreateByKey gives nothing, hence made is false.
  struct Case {
    const char* name;
    unsigned long long key, base;
    bool made;
    const char* label;  // of a scene edit, or null
  } cases[] = {
      {"AutoUcsCmd", AutoUcsCmd::kCellSKey, Cmd::kCellSKey, true, nullptr},
      {"FixUcsCmd", FixUcsCmd::kCellSKey, Cmd::kCellSKey, true, nullptr},
      {"GridCmd", GridCmd::kCellSKey, Cmd::kCellSKey, true, nullptr},
      {"ResetOptCmd", ResetOptCmd::kCellSKey, Cmd::kCellSKey, true, nullptr},
      {"ScnCmd", ScnCmd::kCellSKey, Cmd::kCellSKey, false, nullptr},
      {"CleanupCmd", CleanupCmd::kCellSKey, ScnCmd::kCellSKey, true, "Cleanup"},
      {"CollapseCmd", CollapseCmd::kCellSKey, ScnCmd::kCellSKey, true, "Collapse"},
      {"ConvertCmd", ConvertCmd::kCellSKey, ScnCmd::kCellSKey, true, "Convert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.key, Crc64Const(c.name));
    ASSERT_NE(FindCellDesc(c.key), nullptr);
    EXPECT_EQ(FindCellDesc(c.key)->BaseCellSKeyStat(), c.base);
    SObject<Cell> cell;
    cell = CreateByKey(c.key);
    EXPECT_EQ(cell.Obj() != nullptr, c.made);
    if (!c.label) continue;
    auto* cmd = dynamic_cast<ScnCmd*>(cell.Obj());
    ASSERT_NE(cmd, nullptr);
    EXPECT_STREQ(cmd->CellName(), c.name);
    EXPECT_TRUE(cmd->IsEnabled());
    EXPECT_FALSE(cmd->IsActive());
    // The selection stays as it was: the edits come with the object base.
    scene.selWraps.items = MoveItemToCont(scene.selWraps.items, scene.selWraps.count, scene.selWraps.capacity,
                                          new SSlave<Wrap>(), 1);
    EXPECT_STREQ(cmd->ModifyScene(scene), c.label);
    cmd->Execute(scene);
    EXPECT_EQ(scene.selWraps.count, 1);
    // Emptied so that the next edit starts from no selection and the count of 1 holds in every
    // row.
    scene.selWraps.Reset();
  }
  EXPECT_TRUE(host.journal.messages.empty());
}

}  // namespace
