// What the five utilities share: registration, fields and the tool's mode,
// the in-viewport buttons and the clone buttons' refresh, the panel roots
// and the panel declarations with their paths, the message for wraps that
// cannot be edited, and the wraps, tools and meshes they leave alone.

#include "tools/modify/UtilFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "options/sets/tools/modify/ModifyOpt.h"
#include "tools/framework/Buttons.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/ToolBase_testutil.h"
#include "tools/modify/ExplodeUtil.h"
#include "tools/modify/MirrorUtil.h"
#include "tools/modify/MoveUtil.h"
#include "tools/modify/RotateUtil.h"
#include "tools/modify/ScaleUtil.h"
#include "tools/modify/UtilTest_testutil.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

using namespace util_test;

// What one utility must look like once created. toolMode is the value expected in the tool's field
// 15, and buttons holds strings in the form that Buttons() produces, in the order of adding.
struct Kind {
  const char* name;
  unsigned long long key;
  const char* toolField;
  unsigned long long toolKey;
  int toolMode;
  bool cloneEnabled;
  const char* note;  // null: none
  std::vector<std::string> buttons;
};

// The mode pair comes first wherever it exists. "Clone" and "+" may both sit at 2,2 because they
// are not shown together. The explode row has neither note nor buttons.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"MoveUtil", MoveUtil::kCellSKey, "VecT", VectorTool::kCellSKey, 1, true, "Move Snap",
       {"Node 1,1", "Mesh 2,1", "Clone 2,2", "- 1,2", "+ 2,2"}},
      {"RotateUtil", RotateUtil::kCellSKey, "AngT", AngleTool::kCellSKey, 0, true, "Rotate Snap",
       {"Node 1,1", "Mesh 2,1", "Clone 2,2", "- 1,2", "+ 2,2"}},
      {"ScaleUtil", ScaleUtil::kCellSKey, "VecT", VectorTool::kCellSKey, 3, false, "Scale Snap",
       {"Node 1,1", "Mesh 2,1", "1D 1,2", "2D 2,2", "3D 3,2"}},
      {"MirrorUtil", MirrorUtil::kCellSKey, "VecT", VectorTool::kCellSKey, 4, false, "Mirror Snap",
       {"Node 1,1", "Mesh 2,1"}},
      {"ExplodeUtil", ExplodeUtil::kCellSKey, "VecT", VectorTool::kCellSKey, 1, false, nullptr, {}},
  };
  return kinds;
}

// The downcast is unchecked, so the key must belong to a class derived from Util. The caller owns
// the result.
std::unique_ptr<Util> Make(const Kind& k) { return std::unique_ptr<Util>(static_cast<Util*>(CreateByKey(k.key))); }

// The utilities that change nodes, each with its tool set up to change
// something: a vector from (0, 0, 0) to (2, 1, 0) on the horizontal plane,
// an angle of 1, a factor of 2.
std::vector<std::unique_ptr<Util>> Changers() {
  std::vector<std::unique_ptr<Util>> out;
  for (unsigned long long key : {MoveUtil::kCellSKey, RotateUtil::kCellSKey, ScaleUtil::kCellSKey,
                                 MirrorUtil::kCellSKey}) {
    out.emplace_back(static_cast<Util*>(CreateByKey(key)));
    Util& u = *out.back();
    // The class of the tool decides the set-up: move, scale and mirror carry a vector tool, rotate
    // an angle tool. The factor is therefore set on all three vector tools.
    if (auto* v = dynamic_cast<VectorTool*>(UtilTool(u))) {
      PlaceVector(*v, Vec3<double>(0, 0, 0), Vec3<double>(2, 1, 0));
      SetDbl(*v, VectorTool::kScale, 2);
    }
    if (auto* a = dynamic_cast<AngleTool*>(UtilTool(u))) {
      PlaceFrame(*a, Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0));
      SetDbl(*a, AngleTool::kAngle, 1);
    }
  }
  return out;
}

// Gives name, column and row, such as "Mesh 2,1". A tool without a default group gives an empty
// list, just like one with an empty group.
std::vector<std::string> Buttons(const BTool& tool) {
  std::vector<std::string> out;
  const ButGroup* g = tool.buttons.DefaultGrp();
  for (int i = 0; g && i < g->count; ++i)
    out.push_back(std::string(g->items[i]->Name()) + " " + std::to_string(g->items[i]->cell.min.x) + "," +
                  std::to_string(g->items[i]->cell.min.y));
  return out;
}

using UtilFrameTest = UtilTest;

TEST_F(UtilFrameTest, RegisteredWithTheirFieldsToolModeAndButtons) {
  // A key is the CRC-64 of the class name, as the loop checks. The literals pin the values
  // themselves, so a change of the hash function would show here even though both sides of the
  // loop's comparison would follow it.
  EXPECT_EQ(Util::kCellSKey, 0xd1edf351e03028f6ull);
  EXPECT_EQ(MirrorUtil::kCellSKey, 0x4c087007481eee28ull);
  EXPECT_EQ(ExplodeUtil::kCellSKey, 0x74f68345fb5b226bull);
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<Util> u = Make(k);
    ASSERT_NE(u, nullptr);
    EXPECT_STREQ(u->CellName(), k.name);
    EXPECT_EQ(u->CellSKey(), Crc64Const(k.name));
    // UtilFrame stands between these classes and Util but is not a cell class, so the registered
    // base is Util.
    EXPECT_EQ(u->BaseCellSKey(), Util::kCellSKey);
    // Asserted, not just expected, because fields 0 to 2 are dereferenced next. Their order must
    // match kUtilTool and kUtilPan.
    ASSERT_EQ(u->TagCount(), 3);
    EXPECT_STREQ(u->TagAt(0)->Name().Text(), "SetSuggest");
    EXPECT_STREQ(u->TagAt(1)->Name().Text(), k.toolField);
    EXPECT_STREQ(u->TagAt(2)->Name().Text(), "Pan");
    EXPECT_TRUE(u->IsTool());
    EXPECT_TRUE(u->IsToolCast<CsTool>());
    ASSERT_NE(u->ToolM(), nullptr);
    EXPECT_EQ(u->ToolM(), UtilTool(*u));
    EXPECT_EQ(u->ToolM()->CellSKey(), k.toolKey);
    EXPECT_EQ(u->PanelM(), UtilPanel(*u));
    ASSERT_NE(u->PanelM(), nullptr);
    if (k.note) {
      EXPECT_STREQ(u->StartNote(), k.note);
    } else {
      EXPECT_EQ(u->StartNote(), nullptr);
    }
    auto* tool = static_cast<CsTool*>(u->ToolM());
    // Field 15 holds the mode in the vector tool and in the angle tool alike, so one index serves
    // all rows.
    EXPECT_EQ(tool->TagInt(15), k.toolMode);
    EXPECT_EQ(TagIntOf(tool->Clone()->TagAt(CsCloned::kEnabled)), k.cloneEnabled ? 1 : 0);
    EXPECT_EQ(Buttons(*tool), k.buttons);
    // A reset gives every field its default and the tool its mode again.
    tool->SetTagInt(15, 2);
    // Mode 2, set just before, is in none of the rows, so the next check passes only if the reset
    // really brings the row's mode back.
    u->DefaultTags();
    EXPECT_EQ(tool->TagInt(15), k.toolMode);
    EXPECT_EQ(TagIntOf(tool->Clone()->TagAt(CsCloned::kEnabled)), k.cloneEnabled ? 1 : 0);
    // The panel resolves from the utility, its tool, the tool's work plane
    // and the options.
    const NumPanel& panel = *u->PanelM();
    // The order is the one in which UtilIniPanelOf adds the roots. The count is asserted because
    // the items are indexed next.
    ASSERT_EQ(panel.roots.count, 4);
    EXPECT_EQ(panel.roots.items[0]->root.Obj(), u.get());
    EXPECT_EQ(panel.roots.items[1]->root.Obj(), tool);
    EXPECT_EQ(panel.roots.items[2]->root.Obj(), tool->WorkUcs());
    EXPECT_EQ(panel.roots.items[3]->root.Obj(), g_opt.Obj());
    EXPECT_EQ(panel.roots.items[3]->mode, e_RootPathMode_Shared);
  }
}

TEST_F(UtilFrameTest, WithoutOptionsNoOptionButtonsAndNoSharedRoot) {
  // Dropped before any utility is made, because the buttons and roots are looked at right after
  // creation.
  g_opt.ResetObj();
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<Util> u = Make(k);
    const auto* tool = static_cast<const CsTool*>(u->Tool());
    // The first letter is enough: "Clone", "-" and "+" work on the tool's own fields, while
    // "Node", "Mesh", "1D", "2D" and "3D" need an option and must be absent. Mirror and explode
    // have no buttons left, so the loop does nothing for them.
    for (const std::string& b : Buttons(*tool)) EXPECT_TRUE(b[0] == 'C' || b[0] == '-' || b[0] == '+') << b;
    // The utility, the tool and its work plane remain.
    EXPECT_EQ(u->PanelM()->roots.count, 3);
  }
}

TEST_F(UtilFrameTest, CloneButtonsFollowTheCloneSwitch) {
  for (unsigned long long key : {MoveUtil::kCellSKey, RotateUtil::kCellSKey}) {
    SCOPED_TRACE(key);
    std::unique_ptr<Util> u(static_cast<Util*>(CreateByKey(key)));
    auto& tool = *static_cast<CsTool*>(u->ToolM());
    // The buttons are a member of each of the two classes and not of a common base, so the key
    // selects the cast.
    const UtilCloneButs& buts = key == MoveUtil::kCellSKey ? static_cast<MoveUtil&>(*u).cloneButs
                                                           : static_cast<RotateUtil&>(*u).cloneButs;
    // Reads the flags afresh at every call, in the order "Clone", "-", "+".
    const auto shown = [&] {
      return std::vector<bool>{buts.clone->shown, buts.minus->shown, buts.plus->shown};
    };
    // No refresh has been asked for yet: Add itself leaves the buttons in the state for cloning
    // switched off.
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    const auto cloned = [&] { return TagIntOf(tool.Clone()->TagAt(CsCloned::kCloned)); };
    const auto count = [&] { return TagIntOf(tool.Clone()->TagAt(CsCloned::kCount)); };

    Press(tool, *buts.clone.Obj());
    EXPECT_EQ(cloned(), 1);
    // The press changes the field; Refresh carries its new value over to the buttons' shown flags.
    u->Refresh();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
    // The count goes from 1 to 2, then "-" brings it back to 1, which sets up the press at the
    // minimum.
    Press(tool, *buts.plus.Obj());
    EXPECT_EQ(count(), 2);
    Press(tool, *buts.minus.Obj());
    EXPECT_EQ(count(), 1);
    // At the minimum "-" switches cloning off.
    Press(tool, *buts.minus.Obj());
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(cloned(), 0);
    u->Refresh();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  }
}

TEST_F(UtilFrameTest, EditModeButtonsSetTheSharedMode) {
  std::unique_ptr<Util> u = std::make_unique<MirrorUtil>();
  BTool& tool = *u->ToolM();
  ButGroup& g = *tool.buttons.DefaultGrp();
  // Mesh is pressed before Node, so the second press has to change the mode from 1 back to 0 and
  // cannot pass on an untouched value.
  Press(tool, *g.items[1]);
  EXPECT_EQ(u->UtilMode(), Util::kUtilModeMesh);
  Press(tool, *g.items[0]);
  EXPECT_EQ(u->UtilMode(), Util::kUtilModeNode);
  std::unique_ptr<ScaleUtil> s = std::make_unique<ScaleUtil>();
  // Item 4 is "3D": the mode pair takes items 0 and 1, and "1D" and "2D" take 2 and 3.
  Press(*s->ToolM(), *s->ToolM()->buttons.DefaultGrp()->items[4]);
  EXPECT_EQ(UtilModifyInt("ScaleType"), ScaleUtil::kScale3D);
}

TEST_F(UtilFrameTest, PanelDeclarationsAndWhereTheirPathsLead) {
  // These helpers fetch the cells directly from their owners, without any panel path, so they can
  // serve as the expected end points of the paths.
  const auto opt = [](const char* n) -> const Cell* { return UtilOptTag(n)->Get(); };
  const auto modify = [](const char* n) -> const Cell* { return UtilModifyTag(n)->Get(); };
  const auto field = [](Util& u, int i) -> const Cell* { return UtilTool(u)->TagAt(i)->Get(); };
  const auto clone = [](Util& u, int i) -> const Cell* { return UtilTool(u)->Clone()->TagAt(i)->Get(); };
  // A recorded call reads as control kind, last name of the path, label and arguments. A group has
  // no path, hence the two spaces, and ends in its two flags: "Group  Modify 11" was declared with
  // first set, "Group  Move 01" without. In "k0 n2" the last number counts the items of the
  // choice.
  struct Case {
    unsigned long long key;
    void (*declare)(NumPanel&);
    std::vector<std::string> calls;  // after the work-plane and snapping section
    // A function, because the cells belong to a utility that is created only inside the loop.
    std::function<std::vector<std::pair<std::string, const Cell*>>(Util&)> targets;
  } cases[] = {
      {MoveUtil::kCellSKey, MoveUtil_DeclarePanel,
       {"Group  Modify 11", "Enum UtilMode Edit Mode k0 n2", "Group  Move 01", "Dbl Dist Distance u1", "Separator",
        "Bool MoveShowDist Show Distance", "Group  Clone 01", "Bool Cloned Clone <ShiftKey>",
        "Int Count Clone Count 1..2147483647", "Enum ModifySegFull Clone Mode k0 n2"},
       [&](Util& u) -> std::vector<std::pair<std::string, const Cell*>> {
         return {{"Edit Mode", opt("UtilMode")},
                 {"Distance", field(u, VectorTool::kDist)},
                 {"Show Distance", modify("MoveShowDist")},
                 {"Clone <ShiftKey>", clone(u, CsCloned::kCloned)},
                 {"Clone Count", clone(u, CsCloned::kCount)},
                 {"Clone Mode", opt("ModifySegFull")}};
       }},
      {RotateUtil::kCellSKey, RotateUtil_DeclarePanel,
       {"Group  Modify 11", "Enum UtilMode Edit Mode k0 n2", "Group  Rotate 01", "Dbl Angle Angle u2",
        "Group  Clone 01", "Bool Cloned Clone <ShiftKey>", "Int Count Clone Count 1..2147483647",
        "Enum ModifySegFull Clone Mode k0 n2", "Separator", "Bool RotShowAng Show Angle"},
       [&](Util& u) -> std::vector<std::pair<std::string, const Cell*>> {
         return {{"Angle", field(u, AngleTool::kAngle)},
                 {"Clone <ShiftKey>", clone(u, CsCloned::kCloned)},
                 {"Clone Count", clone(u, CsCloned::kCount)},
                 {"Show Angle", modify("RotShowAng")}};
       }},
      {ScaleUtil::kCellSKey, ScaleUtil_DeclarePanel,
       {"Group  Modify 11", "Enum UtilMode Edit Mode k0 n2", "Group  Scale 01", "Enum ScaleType Scale Mode k0 n3",
        "Dbl Scale Factor u3", "Dbl ScaleDist Scale Distance u1", "Dbl Dist Full Distance u1", "Separator",
        "Bool ScaleShowDist Show Distance"},
       [&](Util& u) -> std::vector<std::pair<std::string, const Cell*>> {
         return {{"Scale Mode", modify("ScaleType")},
                 {"Factor", field(u, VectorTool::kScale)},
                 {"Scale Distance", field(u, VectorTool::kScaleDist)},
                 {"Full Distance", field(u, VectorTool::kDist)},
                 {"Show Distance", modify("ScaleShowDist")}};
       }},
      {MirrorUtil::kCellSKey, MirrorUtil_DeclarePanel,
       {"Group  Modify 11", "Enum UtilMode Edit Mode k0 n2", "Group  Mirror 01", "Bool MirrorClone Cloned"},
       [&](Util&) -> std::vector<std::pair<std::string, const Cell*>> {
         return {{"Edit Mode", opt("UtilMode")}, {"Cloned", modify("MirrorClone")}};
       }},
      {ExplodeUtil::kCellSKey, ExplodeUtil_DeclarePanel, {"Group  Explode 01"},
       [](Util&) -> std::vector<std::pair<std::string, const Cell*>> { return {}; }},
  };
  for (const Case& c : cases) {
    // The cases have no name, so the last expected call identifies the failing one.
    SCOPED_TRACE(c.calls.back());
    PathPanel panel;
    c.declare(panel);
    ASSERT_FALSE(panel.calls.empty());
    EXPECT_EQ(panel.calls.front(), "Group  Ucs 11");  // the section comes first
    // Guards the subtraction from end() below, which would leave the vector if fewer calls had
    // been recorded.
    ASSERT_GE(panel.calls.size(), c.calls.size());
    // Compares the tail alone, so the length of the snapping section in front does not matter
    // here.
    EXPECT_EQ(std::vector<std::string>(panel.calls.end() - c.calls.size(), panel.calls.end()), c.calls);
    std::unique_ptr<Util> u(static_cast<Util*>(CreateByKey(c.key)));
    for (const auto& [label, cell] : c.targets(*u)) {
      SCOPED_TRACE(label);
      ASSERT_NE(cell, nullptr);
      // Compares addresses, not values: the path must lead through the roots of this utility's
      // panel to the very same cell. A wrong index that reached a field of equal value would still
      // fail.
      EXPECT_EQ(panel.Resolve(label, *u->PanelM()), cell);
    }
  }
  int serial = 0;
  // The result is the field's index and serial an output beside it. Both hits differ by the same
  // amount: 789 - 9 and 780 - 0 are both 780.
  EXPECT_EQ(ModifyOpt::StatTagFind789("MirrorClone", serial), 9);
  EXPECT_EQ(serial, 789);
  EXPECT_EQ(ModifyOpt::StatTagFind789("DragMode", serial), 0);
  EXPECT_EQ(serial, 780);
  // "Mode" is the tail of "DragMode", so this also shows that a partial name does not match.
  EXPECT_EQ(ModifyOpt::StatTagFind789("Mode", serial), -1);
}

TEST_F(UtilFrameTest, AWrapThatCannotBeEditedIsToldOncePerChoiceAndStillPlaced) {
  MeshMode(true);
  // Made once and used for both kinds of wrap, so the second kind meets utilities that have
  // already run.
  std::vector<std::unique_ptr<Util>> utils = Changers();
  for (int kind : {Wrap::kKindNone, Wrap::kKindGObj}) {
    for (std::unique_ptr<Util>& u : utils) {
      SCOPED_TRACE(testing::Message() << kind << " " << u->CellName());
      const size_t before = Errors().size();
      // A new choice allows the message again. Without it the flag set in the round before would
      // keep the count from reaching before + 1.
      scene.BeginChoice(0, SSlave<Choice>());
      MeshNode mesh(scene, SquareAndTriangle(), true, kind);
      mesh.wrap.Buff().SetDownCSys(Turned(0.5, Vec3<double>(1, 0, 0)));
      u->Modify(mesh.wrap, 0, scene);
      // The second wrap index of the same choice: it must be placed again but add no second
      // message.
      u->Modify(mesh.wrap, 1, scene);
      ASSERT_EQ(Errors().size(), before + 1);
      EXPECT_EQ(Errors().back(), "Mesh is not editable!");
      EXPECT_EQ(host.journal.messages.back().line2, "Mesh mode works only with Editable Mesh or ZARVO Objects!");
      EXPECT_TRUE(mesh.Calls().empty());
      // One placement per call. In mesh mode the wrap is put at its down frame after the mesh
      // part, whether or not that part could run.
      EXPECT_EQ(mesh.wrap.placements.size(), 2u);
    }
  }
}

TEST_F(UtilFrameTest, AnEmptyMeshIsToldAndLeftAlone) {
  MeshMode(true);
  for (std::unique_ptr<Util>& u : Changers()) {
    SCOPED_TRACE(u->CellName());
    // No new choice begins between the utilities here, so the flag is cleared by hand to let each
    // of them show its message.
    sys->messageShown = false;
    // No faces, so IsEmpty is true and UtilMeshPart returns before any removal or write is made.
    MeshNode mesh(scene, {}, false);
    mesh.wrap.Buff().SetDownCSys(CSys<double>());
    u->Modify(mesh.wrap, 0, scene);
    EXPECT_TRUE(mesh.Calls().empty());
    // The refusal concerns the mesh alone; the node is still set to its down frame.
    EXPECT_EQ(mesh.wrap.placements.size(), 1u);
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors().back(), "No polygons in scene!");
  }
}

TEST_F(UtilFrameTest, NothingHappensWithoutADownFrameAToolFrameOrADirection) {
  struct Case {
    const char* name;
    std::function<void(Util&, Wrap&)> spoil;
    bool moveToo;  // the move utility needs only the down frame
  } cases[] = {
      {"no down frame", [](Util&, Wrap& w) { w.Buff().ResetWrapBuff(); }, true},
      {"no tool frame", [](Util& u, Wrap&) { UtilTool(u)->WorkUcs()->valid = false; }, false},
      {"no direction handle",
       [](Util& u, Wrap&) {
         // Removing the direction handle applies to vector tools. The angle tool has its work
         // plane made invalid instead, so for rotate this case equals the one before.
         if (auto* v = dynamic_cast<VectorTool*>(UtilTool(u))) v->dirHnd.ResetObj();
         if (auto* a = dynamic_cast<AngleTool*>(UtilTool(u))) a->WorkUcs()->valid = false;
       },
       false},
  };
  for (const Case& c : cases) {
    for (bool meshMode : {false, true}) {
      MeshMode(meshMode);
      for (std::unique_ptr<Util>& u : Changers()) {
        SCOPED_TRACE(testing::Message() << c.name << " " << meshMode << " " << u->CellName());
        // Move is left out where just the tool's frame or direction is spoiled, since it would
        // rightly still change the wrap.
        if (!c.moveToo && u->CellSKey() == MoveUtil::kCellSKey) continue;
        // Two copies are asked for, so the empty list of made clones below proves that the refusal
        // also comes before any cloning.
        SetClones(*UtilTool(*u), true, 2);
        MeshNode mesh(scene, SquareAndTriangle(), true);
        mesh.wrap.Buff().SetDownCSys(CSys<double>());
        // Comes after the down frame is set, because setting it later would undo the first case.
        c.spoil(*u, mesh.wrap);
        UtilTool(*u)->DirtyToolCsys();
        u->Modify(mesh.wrap, 0, scene);
        EXPECT_TRUE(mesh.Calls().empty());
        EXPECT_TRUE(mesh.wrap.placements.empty());
        EXPECT_TRUE(mesh.wrap.made.empty());
      }
    }
  }
  // Checked once for all cases: a missing frame is passed over in silence, unlike a mesh that is
  // empty or not editable.
  EXPECT_TRUE(Errors().empty());
}

TEST_F(UtilFrameTest, TheShowSwitchesBringTheToolsDimensions) {
  struct Case {
    unsigned long long key;
    const char* option;  // null: the utility shows none
  } cases[] = {{MoveUtil::kCellSKey, "MoveShowDist"},
               {ScaleUtil::kCellSKey, "ScaleShowDist"},
               {MirrorUtil::kCellSKey, nullptr},
               {ExplodeUtil::kCellSKey, nullptr}};
  for (const Case& c : cases) {
    for (int on : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.key << " " << on);
      // Both switches get the same value in each round, so nothing is left over from the case
      // before, and mirror and explode are tried with both on.
      for (const char* o : {"MoveShowDist", "ScaleShowDist"}) SetModify(o, on);
      std::unique_ptr<Util> u(static_cast<Util*>(CreateByKey(c.key)));
      auto& tool = *static_cast<VectorTool*>(UtilTool(*u));
      PlaceVector(tool, Vec3<double>(0, 0, 0), Vec3<double>(2, 1, 0));
      // Halfway along the vector from (0, 0, 0) to (2, 1, 0).
      tool.scaleHnd = new Hnd(Vec3<double>(1, 0.5, 0), 3);
      ViewOf vp(PAXIS_NZ);
      u->Draw(vp, scene);
      EXPECT_FALSE(vp.lines.empty());  // the guides
      // Text is expected exactly when the utility has a switch and it is on: scale with 1 gives
      // text, scale with 0 none, mirror with 1 none because its option is null.
      EXPECT_EQ(!vp.texts.empty(), c.option && on);
    }
  }
}

TEST_F(UtilFrameTest, ExplodeChangesNothing) {
  // One utility serves both modes, so the last checks also cover anything the first mode might
  // have left behind.
  ExplodeUtil u;
  for (bool meshMode : {false, true}) {
    SCOPED_TRACE(meshMode);
    MeshMode(meshMode);
    // A vector of length 2 and a turned down frame: any change applied by mistake would be
    // visible.
    PlaceVector(*u.VecT(), Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0));
    MeshNode mesh(scene, SquareAndTriangle(), true);
    mesh.wrap.Buff().SetDownCSys(Turned(1, Vec3<double>(1, 1, 1)));
    u.Modify(mesh.wrap, 0, scene);
    EXPECT_TRUE(mesh.Calls().empty());
    EXPECT_TRUE(mesh.wrap.placements.empty());
    // Stricter than having no clones: even an empty list for index 0, as UtilCloneList would make,
    // counts as a change.
    EXPECT_TRUE(u.clones.count == 0);
  }
  // Looks at the whole journal, not just at the errors, so no kind of message may appear.
  EXPECT_TRUE(host.journal.messages.empty());
}

}  // namespace
