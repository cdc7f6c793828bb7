/*
 * Tests how the preset folder, its marks and the library tree follow each other, and what defaults
 * and option flags the fields get. A faked system supplies the plug-in folder, the dialog's answer
 * and the list of messages shown. Most tests set a starting state without marks, take one step,
 * then look at the text, the marks and g_lib together, since a change of folder has to show in all
 * three.
 */
#include "options/GlobalOpt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "foundation/platform/TempHome_testutil.h"
#include "options/TestSys_testutil.h"
#include "options/sets/library/Lib.h"

namespace {

class GlobalOptTest : public ::testing::Test {
 protected:
  // g_lib outlives the fixture, while a tree made by a test is bound to a field of g. It is
  // dropped here, before g is destroyed.
  void TearDown() override { g_lib.ResetObj(); }

  Tag& Field(int i) { return *static_cast<Tag*>(g.TagAt(i)); }
  std::string Preset() { return g.PresetPathText(); }
  // Written through GetM, so that preparing a test leaves no mark. SetType does the same with
  // IntM.
  void SetPreset(const char* text) { static_cast<StringCell*>(Field(GlobalOpt::kPresetPath).GetM())->value.SetString(text); }
  void SetType(int t) { *Field(GlobalOpt::kPresetPathType).IntM() = t; }
  // Refreshes the cell so that its marks are clear before the step tested.
  void Clean() {
    sys->pluginFolder.reset();
    const std::string keep = Preset();
    const int type = Field(GlobalOpt::kPresetPathType).Int();
    // Type 1 keeps the refresh from touching the folder; with type 0 and no plug-in folder it
    // would empty the text. Type and text are put back afterwards without marking.
    SetType(1);
    g.Refresh();
    SetType(type);
    SetPreset(keep.c_str());
    ASSERT_FALSE(g.IsDirty());
  }

  // A folder below the temporary one: a new library tree makes its folders
  // in the preset folder, so no test folder may lie outside it.
  std::string At(const std::string& p) const { return tmp.Root() + p; }

  // The order matters: members are destroyed in reverse, so g goes first, while the faked system
  // and the temporary folder still exist.
  TempHome tmp{"globalopt"};
  SysScope sys;
  GlobalOpt g;
};

TEST_F(GlobalOptTest, UserFolderIsNeverReplacedByARefresh) {
  SetType(1);
  SetPreset("/data/presets");
  sys->pluginFolder = "/opt/plugin";
  g.Refresh();
  EXPECT_EQ(Preset(), "/data/presets");
  sys->pluginFolder.reset();
  g.RefreshPluginPresetPath();
  EXPECT_EQ(Preset(), "/data/presets");
  // No tree was built, so the made-up path outside the temporary folder was never used to create
  // folders.
  EXPECT_EQ(g_lib.Obj(), nullptr);
}

TEST_F(GlobalOptTest, PluginFolderGivesPresetsBesideIt) {
  // The relative folder "Presets" lies in the temporary folder too.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(tmp.Root());
  struct {
    std::string folder;
    std::string preset;
  } const cases[] = {{At("/opt/plugin"), At("/opt/plugin/Presets")},
                     {At("/opt/plugin/"), At("/opt/plugin/Presets")},
                     {"", "Presets"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    // The first two cases give the same text. Without emptying it in between, the second would
    // find nothing to change and leave no mark.
    SetPreset("");
    Clean();
    sys->pluginFolder = c.folder;
    g.RefreshPluginPresetPath();
    EXPECT_EQ(Preset(), c.preset);
    EXPECT_TRUE(Field(GlobalOpt::kPresetPath).IsDirty());
    EXPECT_TRUE(g.IsDirty());
    // The library tree follows the new folder and makes its library folders.
    ASSERT_NE(g_lib.Obj(), nullptr);
    EXPECT_EQ(g_lib->PresetFolder().Text(), c.preset);
    EXPECT_TRUE(std::filesystem::is_directory(c.preset + "/ShapeLibWindow"));
    // Nothing changes the second time: no mark, no new tree.
    const Lib* lib = g_lib.Obj();
    // Clears the marks of the first change, so that a mark found after the next call could only
    // come from that call.
    g.Refresh();
    ASSERT_FALSE(g.IsDirty());
    g.RefreshPluginPresetPath();
    EXPECT_EQ(Preset(), c.preset);
    EXPECT_FALSE(g.IsDirty());
    EXPECT_EQ(g_lib.Obj(), lib);
  }
  std::filesystem::current_path(cwd);
}

TEST_F(GlobalOptTest, UnknownPluginFolderEmptiesThePathWithoutMarking) {
  SetPreset("/old/Presets");
  Clean();
  sys->pluginFolder.reset();
  g.RefreshPluginPresetPath();
  EXPECT_EQ(Preset(), "");
  EXPECT_FALSE(g.IsDirty());
  // The text did change, but by way of GetM, so neither the field nor the whole cell is marked.
  EXPECT_FALSE(Field(GlobalOpt::kPresetPath).IsDirty());
  EXPECT_EQ(g_lib.Obj(), nullptr);
}

TEST_F(GlobalOptTest, UserChoosesTheFolder) {
  SetPreset(At("/data/a").c_str());
  Clean();
  // Cancelled: nothing changes, nothing is shown.
  g.SetUserPresetPath();
  EXPECT_EQ(sys->folderDialogs, 1);
  EXPECT_EQ(Field(GlobalOpt::kPresetPathType).Int(), 0);
  EXPECT_FALSE(g.IsDirty());
  EXPECT_TRUE(sys->infos.empty());

  // The same folder again: type 1, the tree kept, the message all the same.
  sys->chosenFolder = At("/data/a");
  g.SetUserPresetPath();
  EXPECT_EQ(Field(GlobalOpt::kPresetPathType).Int(), 1);
  EXPECT_TRUE(Field(GlobalOpt::kPresetPathType).IsDirty());
  EXPECT_FALSE(Field(GlobalOpt::kPresetPath).IsDirty());
  // Still null, because the chosen folder equals the stored text and only the type has changed.
  EXPECT_EQ(g_lib.Obj(), nullptr);
  ASSERT_EQ(sys->infos.size(), 1u);
  EXPECT_EQ(sys->infos[0], "Shape Library Directory updated!\nRestart the tool to take effect!");

  // Another folder replaces the text and the tree.
  sys->chosenFolder = At("/data/b");
  g.SetUserPresetPath();
  EXPECT_EQ(Preset(), At("/data/b"));
  EXPECT_TRUE(Field(GlobalOpt::kPresetPath).IsDirty());
  ASSERT_NE(g_lib.Obj(), nullptr);
  EXPECT_EQ(g_lib->PresetFolder().Text(), At("/data/b"));
  // The message counts confirmed dialogs, not changed folders: one for the same folder, one for
  // the new one.
  EXPECT_EQ(sys->infos.size(), 2u);
  // A refresh now keeps the user's folder.
  sys->pluginFolder = At("/opt/plugin");
  g.Refresh();
  EXPECT_EQ(Preset(), At("/data/b"));
}

TEST_F(GlobalOptTest, DefaultsKeepTheFolderText) {
  SetType(1);
  SetPreset("/data/presets");
  // None of these fields has 9 as its default, so one that is not reset would be noticed. The loop
  // starts behind the units and the axis choice, which are sets and not integers.
  for (int i = GlobalOpt::kButtonsEnabled; i < GlobalOpt::kFieldCount; ++i) *Field(i).IntM() = 9;
  Clean();
  g.DefaultTags();
  EXPECT_EQ(Preset(), "/data/presets");
  // Only the text is exempt from the defaults. The type falls back from 1 to 0, so a later refresh
  // may replace the folder again.
  EXPECT_EQ(Field(GlobalOpt::kPresetPathType).Int(), 0);
  EXPECT_TRUE(Field(GlobalOpt::kPresetPathType).IsDirty());
  EXPECT_EQ(Field(GlobalOpt::kButtonSizePix).Int(), 40);
  EXPECT_EQ(Field(GlobalOpt::kButtonGapPix).Int(), 2);
  for (int i : {GlobalOpt::kButtonsEnabled, GlobalOpt::kStatGObj, GlobalOpt::kStatPan, GlobalOpt::kStatMaterials,
                GlobalOpt::kStatSceneWraps, GlobalOpt::kMouseRay, GlobalOpt::kWrapSnapBuff}) {
    EXPECT_EQ(Field(i).Int(), 1) << i;
  }
  for (int i : {GlobalOpt::kLogBuild, GlobalOpt::kLogUndo, GlobalOpt::kLogWrapHierarchy}) EXPECT_EQ(Field(i).Int(), 0);
}

TEST_F(GlobalOptTest, SharedAxisIsAnOptionField) {
  EXPECT_TRUE(Field(GlobalOpt::kPickPortAxis).flags & Tag::kOptFlag);
  const auto* axis = dynamic_cast<const HCell*>(Field(GlobalOpt::kPickPortAxis).Get());
  ASSERT_NE(axis, nullptr);
  // The flag has to reach the field inside the axis set too, not just the member that holds it.
  EXPECT_TRUE(static_cast<const Tag*>(axis->TagAt(0))->flags & Tag::kOptFlag);
  EXPECT_FALSE(Field(GlobalOpt::kUnits).flags & Tag::kOptFlag);
  // The last of sixteen fields, counted from 0. "Global" is the name of this set within the root
  // and no field of its own, hence -1.
  EXPECT_EQ(GlobalOpt::StatTagFind("LogWrapHierarchy"), 15);
  EXPECT_EQ(GlobalOpt::StatTagFind("PresetPathType"), 0);
  EXPECT_EQ(GlobalOpt::StatTagFind("Global"), -1);
}

}  // namespace
