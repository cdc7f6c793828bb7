// Library views over library folders in a temporary home: refreshing the
// viewed choice, choosing folders and files by index, the folder and file
// operations on disk with their typed names, and views that have no tree
// or no choice.

#include "options/sets/library/LibView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "options/TestSys_testutil.h"
#include "options/sets/library/LibFolder_testutil.h"
#include "options/sets/library/LibTypeView.h"

namespace {

constexpr int kWindows = 3;

// The least file object: it writes its text to the path it is saved to,
// or fails when told to.
class TextLibFile : public OldLibFile {
 public:
  explicit TextLibFile(const char* text) : OldLibFile(e_LibType(kWindows)), text(text) {}
  bool LoadFile(const char*, const char*, const char*) override { return false; }
  bool SaveFile(const char* path) override {
    saved.push_back(path);
    if (fail) return false;
    std::ofstream(path, std::ios::binary) << text;
    return true;
  }
  bool IsPresetValid() const override { return true; }
  const char* Ext() const override { return ".s3d"; }

  std::string text;
  bool fail = false;
  std::vector<std::string> saved;
};

class LibViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"a.s3d", "b.s3d"}) f.Put(kWindows, "Arch", n);
    f.Put(kWindows, "Bay", "c.s3d");
    f.MakeDir(kWindows, "Empty");
    g_lib = new Lib(f.PresetTag());
  }
  void TearDown() override { g_lib.ResetObj(); }

  // A view of the window library made now, refreshed once.
  std::unique_ptr<LibTypeView> View(const char* dir = "", const char* file = "") {
    auto v = std::make_unique<LibTypeView>();
    v->Ini(kWindows, -1, -1);
    v->Choice()->SetDir(dir);
    v->Choice()->SetFile(file);
    v->Refresh();
    return v;
  }
  static Tag& ChoiceTag(LibTypeView& v) { return *static_cast<Tag*>(v.TagAt(v.FindTag("LOpt"))); }

  LibFolder f;
  SysScope sys;
};

TEST_F(LibViewTest, RefreshSelectsAndIndicesChooseAgain) {
  auto v = View("Bay", "gone.s3d");
  LibOpt& opt = *v->Choice();
  EXPECT_STREQ(opt.Dir().Text(), "Bay");
  EXPECT_STREQ(opt.File().Text(), "c.s3d");
  EXPECT_EQ(opt.dirI, 1);
  EXPECT_FALSE(v->IsDirty());

  // The current folder again: nothing is marked.
  v->ChangeDirI(1);
  EXPECT_FALSE(v->IsDirty());
  EXPECT_FALSE(ChoiceTag(*v).IsDirty());
  EXPECT_FALSE(opt.DirTag()->IsDirty());
  // Indices outside the last lists change nothing.
  for (int i : {-1, 3, 1 << 30}) {
    v->ChangeDirI(i);
    v->ChangeFileI(i);
  }
  EXPECT_FALSE(v->IsDirty());
  EXPECT_STREQ(opt.Dir().Text(), "Bay");

  // Another folder: marked, and the next refresh selects in it.
  v->ChangeDirI(0);
  EXPECT_STREQ(opt.Dir().Text(), "Arch");
  EXPECT_TRUE(opt.DirTag()->IsDirty());
  EXPECT_TRUE(ChoiceTag(*v).IsDirty());
  EXPECT_TRUE(v->IsDirty());
  v->Refresh();
  EXPECT_EQ(opt.dirI, 0);
  EXPECT_STREQ(opt.File().Text(), "a.s3d");
  EXPECT_EQ(opt.fileI, 0);

  v->ChangeFileI(1);
  EXPECT_STREQ(opt.File().Text(), "b.s3d");
  EXPECT_TRUE(v->IsDirty());
  v->Refresh();
  EXPECT_EQ(opt.fileI, 1);
  EXPECT_EQ(opt.curFile.Obj(), opt.curDir->files.items[1]);
  // A clean view refreshes nothing, even when the disk changed.
  LibFolder::Remove(f.File(kWindows, "Arch", "b.s3d"));
  v->Refresh();
  EXPECT_STREQ(opt.File().Text(), "b.s3d");
}

TEST_F(LibViewTest, NewDirMakesAndSelectsAFolder) {
  auto v = View("Arch", "a.s3d");
  LibOpt& opt = *v->Choice();
  ASSERT_TRUE(v->NewDir("Arches 2"));
  EXPECT_TRUE(std::filesystem::is_directory(f.Dir(kWindows, "Arches 2")));
  EXPECT_STREQ(opt.Dir().Text(), "Arches 2");
  EXPECT_TRUE(v->IsDirty());
  v->Refresh();
  EXPECT_EQ(opt.dirI, 1);
  EXPECT_STREQ(opt.File().Text(), "");
  // An existing folder counts as made.
  EXPECT_TRUE(v->NewDir("Bay"));
  v->Refresh();
  EXPECT_STREQ(opt.Dir().Text(), "Bay");
  EXPECT_EQ(opt.dirI, 2);

  // Names that would leave the type's folder, or none: nothing is made.
  for (const char* name : {"", "a/b", "a\\b", "..", "x..y", "../Out", "/abs"}) {
    SCOPED_TRACE(name);
    v->Refresh();
    EXPECT_FALSE(v->NewDir(name));
    EXPECT_STREQ(opt.Dir().Text(), "Bay");
    EXPECT_FALSE(v->IsDirty());
  }
  EXPECT_FALSE(v->NewDir(nullptr));
  EXPECT_FALSE(LibFolder::Exists(f.TypeDir(kWindows) + "/a"));
  EXPECT_FALSE(LibFolder::Exists(f.Preset() + "/Out"));
  EXPECT_FALSE(LibFolder::Exists("/abs"));

  // A choice without a library type makes nothing.
  *static_cast<EnumICell*>(opt.TagAt(LibOpt::kLType)->GetM())->IntM() = -1;
  EXPECT_FALSE(v->NewDir("Typeless"));
  *static_cast<EnumICell*>(opt.TagAt(LibOpt::kLType)->GetM())->IntM() = 11;
  EXPECT_FALSE(v->NewDir("Typeless"));
  EXPECT_FALSE(LibFolder::Exists(f.Preset() + "/Typeless"));
}

TEST_F(LibViewTest, DelDirRemovesOnlyEmptyFolders) {
  f.MakeDir(kWindows, "Empty2");
  // Folders: Arch, Bay, Empty, Empty2.
  auto v = View("Arch", "a.s3d");
  LibOpt& opt = *v->Choice();
  EXPECT_FALSE(v->DelDir());
  EXPECT_STREQ(opt.Dir().Text(), "Arch");
  EXPECT_FALSE(v->IsDirty());
  EXPECT_TRUE(LibFolder::Exists(f.Dir(kWindows, "Arch")));

  // A later folder: the one before it is chosen.
  v->ChangeDirI(3);
  v->Refresh();
  ASSERT_STREQ(opt.Dir().Text(), "Empty2");
  ASSERT_TRUE(v->DelDir());
  EXPECT_FALSE(LibFolder::Exists(f.Dir(kWindows, "Empty2")));
  EXPECT_STREQ(opt.Dir().Text(), "Empty");
  EXPECT_TRUE(opt.DirTag()->IsDirty());
  v->Refresh();
  EXPECT_EQ(opt.dirI, 2);

  // The first folder: "Dir" is emptied, the next refresh takes the first.
  LibFolder::Remove(f.Dir(kWindows, "Arch"));
  LibFolder::Remove(f.Dir(kWindows, "Bay"));
  v->ChangeDirI(0);
  v->Refresh();
  ASSERT_EQ(opt.dirI, 0);
  ASSERT_TRUE(v->DelDir());
  EXPECT_STREQ(opt.Dir().Text(), "");
  EXPECT_TRUE(v->IsDirty());
  // Gone already: nothing to remove.
  opt.SetDir("Empty");
  EXPECT_FALSE(v->DelDir());
}

TEST_F(LibViewTest, StoredNamesLeavingTheLibraryAreNotDeleted) {
  auto v = View();
  LibOpt& opt = *v->Choice();
  // An empty folder and a file beside the type's folder.
  std::filesystem::create_directories(f.Preset() + "/Out");
  const std::string outside = f.Put(kWindows + 1, "Arch", "x.s3d");
  struct {
    const char* dir;
    const char* file;
  } const stored[] = {{"../Out", ""}, {"..", "Out"}, {"../ShapeLibDoor/Arch", "x.s3d"}, {"Arch", "../../ShapeLibDoor/Arch/x.s3d"}};
  for (const auto& s : stored) {
    SCOPED_TRACE(std::string(s.dir) + " " + s.file);
    opt.SetDir(s.dir);
    opt.SetFile(s.file);
    EXPECT_FALSE(v->DelDir());
    EXPECT_FALSE(v->DelFile());
    EXPECT_STREQ(opt.Dir().Text(), s.dir);
  }
  EXPECT_TRUE(std::filesystem::is_directory(f.Preset() + "/Out"));
  EXPECT_TRUE(LibFolder::Exists(outside));
}

TEST_F(LibViewTest, SaveFileTakesTheTypedNameWithTheFileExtension) {
  struct {
    const char* typed;
    const char* saved;
  } const cases[] = {
      {"Arch.s3d", "Arch.s3d"}, {"Arch.v2", "Arch.s3d"}, {"Round", "Round.s3d"},
      {"Arch.v2.s3d", "Arch.v2.s3d"}, {"Tall arch.2", "Tall arch.s3d"},
  };
  auto v = View("Bay", "c.s3d");
  LibOpt& opt = *v->Choice();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    LibFolder::Remove(f.File(kWindows, "Bay", c.saved));
    v->Refresh();
    const std::string prefill = opt.File().Text();
    sys->typedName = c.typed;
    TextLibFile file("new");
    ASSERT_TRUE(v->SaveFile(file));
    EXPECT_EQ(sys->prefills.back(), prefill);
    EXPECT_EQ(LibFolder::Read(f.File(kWindows, "Bay", c.saved)), "new");
    EXPECT_STREQ(opt.File().Text(), c.saved);
    EXPECT_TRUE(opt.FileTag()->IsDirty());
    EXPECT_TRUE(sys->questions.empty());
  }
  // The new file is selected by the next refresh.
  v->Refresh();
  EXPECT_STREQ(opt.File().Text(), "Tall arch.s3d");
  EXPECT_EQ(opt.curFile->name.Text(), std::string("Tall arch.s3d"));

  // Without a folder the file goes into the type's folder itself.
  opt.SetDir("");
  sys->typedName = "Loose";
  TextLibFile loose("loose");
  ASSERT_TRUE(v->SaveFile(loose));
  EXPECT_EQ(LibFolder::Read(f.TypeDir(kWindows) + "/Loose.s3d"), "loose");
}

TEST_F(LibViewTest, SaveFileOverAnExistingFileAsks) {
  auto v = View("Bay", "c.s3d");
  LibOpt& opt = *v->Choice();
  const std::string path = f.File(kWindows, "Bay", "c.s3d");
  sys->typedName = "c.s3d";
  sys->okCancel = 0;
  TextLibFile file("replaced");
  EXPECT_FALSE(v->SaveFile(file));
  EXPECT_EQ(sys->questions, std::vector<std::string>{"File already exists!|Do you want to overwrite?"});
  EXPECT_TRUE(file.saved.empty());
  EXPECT_EQ(LibFolder::Read(path), "x");
  EXPECT_STREQ(opt.File().Text(), "c.s3d");
  EXPECT_FALSE(v->IsDirty());

  sys->okCancel = 1;
  EXPECT_TRUE(v->SaveFile(file));
  EXPECT_EQ(LibFolder::Read(path), "replaced");
  EXPECT_EQ(sys->questions.size(), 2u);
}

TEST_F(LibViewTest, SaveFileRefusals) {
  auto v = View("Bay", "c.s3d");
  LibOpt& opt = *v->Choice();
  TextLibFile file("no");
  // Cancelled, answered empty, nothing before the extension.
  sys->typedName.reset();
  EXPECT_FALSE(v->SaveFile(file));
  for (const char* typed : {"", ".s3d", "."}) {
    sys->typedName = typed;
    EXPECT_FALSE(v->SaveFile(file)) << typed;
  }
  // The save fails: false, "File" kept.
  sys->typedName = "Fails";
  file.fail = true;
  EXPECT_FALSE(v->SaveFile(file));
  ASSERT_EQ(file.saved.size(), 1u);
  EXPECT_STREQ(opt.File().Text(), "c.s3d");
  EXPECT_FALSE(v->IsDirty());
}

// A typed name with a separator or ".." could write anywhere the user may:
// refused before any path is built, and a stored folder holding one too.
TEST_F(LibViewTest, LibViewSaveFileSlash) {
  auto v = View("Bay", "c.s3d");
  LibOpt& opt = *v->Choice();
  TextLibFile file("evil");
  for (const char* typed : {"../../escaped", "sub/name", "a\\b", "..s3d", "/abs"}) {
    SCOPED_TRACE(typed);
    sys->typedName = typed;
    EXPECT_FALSE(v->SaveFile(file));
  }
  opt.SetDir("../../Out");
  sys->typedName = "fine";
  EXPECT_FALSE(v->SaveFile(file));
  EXPECT_TRUE(file.saved.empty());
  EXPECT_STREQ(opt.File().Text(), "c.s3d");
  EXPECT_FALSE(LibFolder::Exists(f.Home() + "/escaped.s3d"));
  EXPECT_FALSE(LibFolder::Exists(f.Dir(kWindows, "Bay/sub")));
}

TEST_F(LibViewTest, DelFileDeletesAndTheRefreshChoosesAnother) {
  auto v = View("Arch", "a.s3d");
  LibOpt& opt = *v->Choice();
  ASSERT_TRUE(v->DelFile());
  EXPECT_FALSE(LibFolder::Exists(f.File(kWindows, "Arch", "a.s3d")));
  EXPECT_STREQ(opt.Dir().Text(), "Arch");
  EXPECT_TRUE(opt.DirTag()->IsDirty());
  v->Refresh();
  EXPECT_STREQ(opt.File().Text(), "b.s3d");
  EXPECT_EQ(opt.fileI, 0);
  // Gone already, or no file chosen: false.
  opt.SetFile("a.s3d");
  EXPECT_FALSE(v->DelFile());
  opt.SetFile("");
  EXPECT_FALSE(v->DelFile());
}

TEST_F(LibViewTest, NoFileChosenGivesNoShape) {
  auto v = View("Empty", "");
  EXPECT_EQ(v->Choice()->fileI, -1);
  EXPECT_EQ(v->ShapeDeferMP(), nullptr);
  EXPECT_EQ(v->ShapeP(), nullptr);
  EXPECT_EQ(v->PresetDeferMP(), nullptr);
  EXPECT_EQ(v->PresetP(), nullptr);
}

// A view made without a tree, or whose tree was replaced, keeps its values
// and only clears the cached indices; it builds no path.
TEST_F(LibViewTest, ViewWithoutItsTree) {
  auto kept = View("Arch", "a.s3d");
  g_lib.ResetObj();
  EXPECT_EQ(kept->Tree(), nullptr);
  LibTypeView none;
  none.Ini(kWindows, -1, -1);
  for (LibTypeView* v : {kept.get(), &none}) {
    LibOpt& opt = *v->Choice();
    opt.SetDir("Arch");
    opt.SetFile("a.s3d");
    opt.dirI = opt.fileI = 2;
    ChoiceTag(*v).Dirty();
    v->Refresh();
    EXPECT_EQ(opt.dirI, -1);
    EXPECT_EQ(opt.fileI, -1);
    EXPECT_STREQ(opt.Dir().Text(), "Arch");
    sys->typedName = "x";
    TextLibFile file("x");
    EXPECT_FALSE(v->NewDir("New"));
    EXPECT_FALSE(v->DelFile());
    EXPECT_FALSE(v->DelDir());
    EXPECT_FALSE(v->SaveFile(file));
    EXPECT_EQ(v->ShapeDeferMP(), nullptr);
  }
  EXPECT_TRUE(LibFolder::Exists(f.File(kWindows, "Arch", "a.s3d")));
  EXPECT_FALSE(LibFolder::Exists(f.Dir(kWindows, "New")));

  // A tree without a path builds none either (it would be the disk's root).
  Tag blank(nullptr, "Blank", new StringCell);
  g_lib = new Lib(blank);
  LibTypeView rootless;
  rootless.Ini(kWindows, -1, -1);
  EXPECT_FALSE(rootless.NewDir("New"));
  EXPECT_FALSE(LibFolder::Exists("/ShapeLibWindow/New"));
}

// Without a choice to view (unbound, or bound to another value) a view does
// nothing and answers false or null.
TEST_F(LibViewTest, ViewWithoutAChoice) {
  LibView unbound;
  Tag number(nullptr, "Number", new IntCell);
  LibView other;
  other.SetPointer(number);
  for (LibView* v : {&unbound, &other}) {
    EXPECT_EQ(v->Choice(), nullptr);
    v->Refresh();
    EXPECT_FALSE(v->IsDirty());
    v->ChangeDirI(0);
    v->ChangeFileI(0);
    sys->typedName = "x";
    TextLibFile file("x");
    EXPECT_FALSE(v->NewDir("New"));
    EXPECT_FALSE(v->DelDir());
    EXPECT_FALSE(v->DelFile());
    EXPECT_FALSE(v->SaveFile(file));
    EXPECT_FALSE(g_lib->RefreshLibView(*v, true, true));
    EXPECT_EQ(v->ShapeP(), nullptr);
    EXPECT_EQ(v->ShapeDeferMP(), nullptr);
    EXPECT_EQ(v->PresetP(), nullptr);
    EXPECT_EQ(v->PresetDeferMP(), nullptr);
  }
  EXPECT_TRUE(sys->prefills.empty());
  EXPECT_FALSE(LibFolder::Exists(f.Dir(kWindows, "New")));

  // Rebinding leaves the earlier field's partner list.
  Tag choice(nullptr, "Choice", new LibOpt);
  other.SetPointer(choice);
  EXPECT_EQ(number.SynapserP()->entries.count, 0);
  EXPECT_EQ(choice.SynapserP()->entries.count, 1);
  EXPECT_NE(other.Choice(), nullptr);
}

}  // namespace
