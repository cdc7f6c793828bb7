// The library tree over library folders in a temporary home: its roots,
// how it follows the preset folder, how a refresh merges the folder scans
// and selects a folder and a file of a choice, and what it does for choices
// it cannot place. Shape loading is tested with the shapes, in the tools.

#include "options/sets/library/Lib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cells/Synapser.h"
#include "foundation/platform/SysIO.h"
#include "options/sets/library/LibFolder_testutil.h"

namespace {

using Names = std::vector<std::string>;

constexpr int kWindows = 3;

TEST(LibTree, RootsFollowThePresetFolder) {
  LibFolder f;
  Lib lib(f.PresetTag());
  ASSERT_EQ(lib.dirs.count, kLibTypeCount);
  for (int t = 0; t < kLibTypeCount; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(lib.dirs.items[t]->type, t);
    EXPECT_STREQ(lib.dirs.items[t]->name.Text(), libDesc[t].dir);
    EXPECT_TRUE(std::filesystem::is_directory(f.TypeDir(t)));
  }
  EXPECT_EQ(lib.PresetFolder().Text(), f.Preset());
  EXPECT_TRUE(lib.IsPath());

  // An unchanged folder keeps the roots.
  const LibDir* window = lib.Root(kWindows);
  lib.Dirty();
  lib.Refresh();
  EXPECT_EQ(lib.Root(kWindows), window);

  // Another folder text: the roots are made again for it.
  SSlave<LibDir> old;
  old = window;
  f.SetPreset(f.Home() + "/other");
  EXPECT_FALSE(lib.IsPath());
  lib.Refresh();
  EXPECT_EQ(old.Obj(), nullptr);
  ASSERT_EQ(lib.dirs.count, kLibTypeCount);
  EXPECT_EQ(lib.PresetFolder().Text(), f.Home() + "/other");
  EXPECT_TRUE(std::filesystem::is_directory(f.Home() + "/other/ShingleRoof"));
  EXPECT_FALSE(lib.IsDirty());

  // No text: no roots.
  f.SetPreset("");
  lib.Refresh();
  EXPECT_EQ(lib.dirs.count, 0);
  EXPECT_TRUE(lib.PresetFolder().IsEmpty());
  EXPECT_FALSE(lib.IsPath());
}

TEST(LibTree, RegistryTreeAndRebinding) {
  LibFolder f;
  // The registry's tree is bound to nothing and has no roots.
  Lib empty;
  EXPECT_EQ(empty.dirs.count, 0);
  EXPECT_FALSE(empty.IsPath());
  EXPECT_STREQ(empty.PresetPathText(), "");

  // Binding to another tag leaves the first tag's partner list.
  Lib lib(f.PresetTag());
  Tag other(nullptr, "Other", new StringCell);
  static_cast<StringCell*>(other.GetM())->value.SetString(f.Preset().c_str());
  ASSERT_EQ(f.PresetTag().SynapserP()->entries.count, 1);
  lib.SetPresetPath(other);
  EXPECT_EQ(f.PresetTag().SynapserP()->entries.count, 0);
  EXPECT_EQ(other.SynapserP()->entries.count, 1);
  EXPECT_TRUE(lib.IsPath());
  // A tag gone: the path is no longer the bound text.
  {
    Tag gone(nullptr, "Gone", new StringCell);
    lib.SetPresetPath(gone);
  }
  EXPECT_FALSE(lib.IsPath());
}

// Folders and files are listed in byte order; upper case sorts first and
// differs from lower case.
TEST(LibTree, RefreshListsFoldersAndFilesInByteOrder) {
  LibFolder f;
  for (const char* d : {"doors", "b", "Doors", "a"}) f.MakeDir(kWindows, d);
  for (const char* n : {"z.s3d", "B.s3d", "a.s3d", "b.s3d", "skip.s2d", "upper.S3D", "noext"}) f.Put(kWindows, "doors", n);
  f.MakeDir(kWindows, "Doors/nested");
  Lib lib(f.PresetTag());
  LibOpt opt = LibChoiceOf(kWindows, "doors", "b.s3d");
  ASSERT_TRUE(lib.RefreshLibView(opt, -1, -1, true, true));
  const LibDir* root = lib.Root(kWindows);
  EXPECT_EQ(NamesOf(root->dirs), (Names{"Doors", "a", "b", "doors"}));
  EXPECT_EQ(opt.dirI, 3);
  EXPECT_EQ(opt.curDir.Obj(), root->dirs.items[3]);
  EXPECT_EQ(opt.rootDir.Obj(), root);
  EXPECT_EQ(NamesOf(root->dirs.items[3]->files), (Names{"B.s3d", "a.s3d", "b.s3d", "z.s3d"}));
  EXPECT_EQ(opt.fileI, 2);
  EXPECT_EQ(opt.curFile.Obj(), root->dirs.items[3]->files.items[2]);
  EXPECT_STREQ(opt.Dir().Text(), "doors");
  EXPECT_STREQ(opt.File().Text(), "b.s3d");
  // Only the roots hold folders and only the chosen folder was listed.
  EXPECT_EQ(root->files.count, 0);
  EXPECT_EQ(root->dirs.items[0]->dirs.count, 0);
  EXPECT_EQ(root->dirs.items[0]->files.count, 0);
  for (const LibFile* file : {root->dirs.items[3]->files.items[0], root->dirs.items[3]->files.items[3]})
    EXPECT_EQ(file->type, kWindows);
}

// What a refresh selects for choices naming what is there, what is gone, or
// nothing, with and without finding the folder and the file.
TEST(LibTree, RefreshSelectsAFolderAndAFile) {
  struct Case {
    const char* what;
    const char* dir;
    const char* file;
    bool findDir, findFile;
    const char* wantDir;
    const char* wantFile;
    int dirI, fileI;
  } const cases[] = {
      {"both there", "Arch", "b.s3d", true, true, "Arch", "b.s3d", 1, 1},
      {"vanished folder: the first one", "Gone", "b.s3d", true, true, "Alpha", "", 0, -1},
      {"no folder named: the first one", "", "", true, true, "Alpha", "", 0, -1},
      {"vanished file: the first one", "Arch", "gone.s3d", true, true, "Arch", "a.s3d", 1, 0},
      {"without finding the folder", "Arch", "b.s3d", false, true, "", "", -1, -1},
      {"without finding the file", "Arch", "b.s3d", true, false, "Arch", "", 1, -1},
  };
  LibFolder f;
  f.MakeDir(kWindows, "Alpha");  // a folder without files
  for (const char* n : {"b.s3d", "a.s3d"}) f.Put(kWindows, "Arch", n);
  Lib lib(f.PresetTag());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibOpt opt = LibChoiceOf(kWindows, c.dir, c.file);
    opt.fileI = 7;
    opt.Refresh();
    ASSERT_TRUE(lib.RefreshLibView(opt, -1, -1, c.findDir, c.findFile));
    EXPECT_STREQ(opt.Dir().Text(), c.wantDir);
    EXPECT_STREQ(opt.File().Text(), c.wantFile);
    EXPECT_EQ(opt.dirI, c.dirI);
    EXPECT_EQ(opt.fileI, c.fileI);
    EXPECT_EQ(opt.curFile.Obj() != nullptr, c.fileI >= 0);
    // Plain values: nothing is marked.
    EXPECT_FALSE(opt.IsDirty());
  }
}

TEST(LibTree, RootWithoutFoldersSelectsNothing) {
  LibFolder f;
  Lib lib(f.PresetTag());
  LibOpt opt = LibChoiceOf(kWindows, "Arch", "a.s3d");
  opt.Refresh();
  ASSERT_TRUE(lib.RefreshLibView(opt, -1, -1, true, true));
  EXPECT_STREQ(opt.Dir().Text(), "");
  EXPECT_STREQ(opt.File().Text(), "");
  EXPECT_EQ(opt.dirI, -1);
  EXPECT_EQ(opt.fileI, -1);
  EXPECT_EQ(opt.curDir.Obj(), nullptr);
  EXPECT_EQ(opt.curFile.Obj(), nullptr);
  EXPECT_EQ(opt.rootDir.Obj(), lib.Root(kWindows));
  EXPECT_FALSE(opt.IsDirty());
}

TEST(LibTree, UnchangedScansKeepTheirNodesChangesReplaceThem) {
  LibFolder f;
  for (const char* n : {"a.s3d", "c.s3d", "d.s3d"}) f.Put(kWindows, "Arch", n);
  f.MakeDir(kWindows, "Bays");
  Lib lib(f.PresetTag());
  LibOpt opt = LibChoiceOf(kWindows, "Arch", "c.s3d");
  ASSERT_TRUE(lib.RefreshLibView(opt, -1, -1, true, true));
  LibDir* arch = opt.curDir.Obj();
  const LibDir* bays = lib.Root(kWindows)->dirs.items[1];
  const Container<LibFile>& files = arch->files;
  const std::vector<const LibFile*> first(files.items, files.items + files.count);

  ASSERT_TRUE(lib.RefreshLibView(opt, -1, -1, true, true));
  EXPECT_EQ(opt.curDir.Obj(), arch);
  EXPECT_EQ(lib.Root(kWindows)->dirs.items[1], bays);
  EXPECT_EQ(std::vector<const LibFile*>(files.items, files.items + files.count), first);

  // A renamed file: its node goes, a new one comes at its sorted place, the
  // others stay.
  SSlave<LibFile> renamed;
  renamed = first[1];
  LibFolder::Rename(f.File(kWindows, "Arch", "c.s3d"), f.File(kWindows, "Arch", "b.s3d"));
  ASSERT_TRUE(lib.RefreshLibView(opt, -1, -1, true, true));
  EXPECT_EQ(renamed.Obj(), nullptr);
  EXPECT_EQ(NamesOf(files), (Names{"a.s3d", "b.s3d", "d.s3d"}));
  EXPECT_EQ(files.items[0], first[0]);
  EXPECT_EQ(files.items[2], first[2]);
  // The choice named the renamed file: the first file is taken.
  EXPECT_STREQ(opt.File().Text(), "a.s3d");

  // A folder gone from disk: its node and files go with it.
  SSlave<LibFile> inArch;
  inArch = files.items[0];
  LibFolder::Remove(f.Dir(kWindows, "Arch"));
  ASSERT_TRUE(lib.RefreshLibView(opt, -1, -1, true, true));
  EXPECT_EQ(inArch.Obj(), nullptr);
  EXPECT_EQ(NamesOf(lib.Root(kWindows)->dirs), (Names{"Bays"}));
  EXPECT_STREQ(opt.Dir().Text(), "Bays");
  EXPECT_EQ(opt.curFile.Obj(), nullptr);
}

// The merge on its own: kept names keep their nodes, unnamed and vanished
// nodes go, new names come in order, nodes beyond the scan go.
TEST(LibTree, SyncItemsMergesASortedScan) {
  LibDir root(kWindows, "/ShapeLibWindow");
  for (const char* n : {"", "a", "c", "d", "x", "z"})
    root.files.items = MoveItemToCont(root.files.items, root.files.count, root.files.capacity, new LibFile(2, n), 4);
  const LibFile* a = root.files.items[1];
  const LibFile* d = root.files.items[3];
  Container<QFILE> scan;
  for (const char* n : {"a", "b", "d", "e"}) {
    auto* q = new QFILE;
    std::snprintf(q->name, sizeof q->name, "%s", n);
    std::snprintf(q->path, sizeof q->path, "/p/%s", n);
    scan.items = MoveItemToCont(scan.items, scan.count, scan.capacity, q, 4);
  }
  root.SyncItems(root.files, scan);
  EXPECT_EQ(NamesOf(root.files), (Names{"a", "b", "d", "e"}));
  EXPECT_EQ(root.files.items[0], a);
  EXPECT_EQ(root.files.items[2], d);
  // New nodes take the type of the node the merge is made on.
  EXPECT_EQ(root.files.items[1]->type, kWindows);
  EXPECT_EQ(root.files.items[0]->type, 2);

  Container<QFILE> none;
  root.SyncItems(root.files, none);
  EXPECT_EQ(root.files.count, 0);
}

TEST(LibTree, FindFileItemUsesTheTreeOnly) {
  LibFolder f;
  for (const char* n : {"a.s3d", "b.s3d"}) f.Put(kWindows, "Arch", n);
  Lib lib(f.PresetTag());
  LibOpt listed = LibChoiceOf(kWindows, "Arch", "a.s3d");
  ASSERT_TRUE(lib.RefreshLibView(listed, -1, -1, true, true));

  // Gone from disk, still in the tree: found.
  LibFolder::Remove(f.Dir(kWindows, "Arch"));
  LibOpt opt = LibChoiceOf(kWindows, "Arch", "b.s3d");
  EXPECT_TRUE(lib.FindFileItem(opt, 0, 0));
  EXPECT_EQ(opt.dirI, 0);
  EXPECT_EQ(opt.fileI, 1);
  EXPECT_EQ(opt.curFile.Obj(), lib.Root(kWindows)->dirs.items[0]->files.items[1]);

  struct {
    const char* dir;
    const char* file;
    int dirI, fileI;
  } const misses[] = {{"arch", "b.s3d", -1, 5}, {"Arch", "B.s3d", 0, -1}, {"", "", -1, 5}};
  for (const auto& m : misses) {
    SCOPED_TRACE(std::string(m.dir) + "/" + m.file);
    LibOpt miss = LibChoiceOf(kWindows, m.dir, m.file);
    miss.dirI = miss.fileI = 5;
    EXPECT_FALSE(lib.FindFileItem(miss, 0, 0));
    EXPECT_EQ(miss.dirI, m.dirI);
    // A folder not found leaves the file index alone.
    EXPECT_EQ(miss.fileI, m.fileI);
    EXPECT_EQ(miss.rootDir.Obj(), lib.Root(kWindows));
  }
}

// A type outside the table, or a tree without roots, finds nothing and
// changes nothing: the roots are never indexed with an unchecked type.
TEST(LibTree, LibTreeTypeOutOfRange) {
  LibFolder f;
  f.Put(kWindows, "Arch", "a.s3d");
  Lib lib(f.PresetTag());
  Lib none;
  for (int t : {-1, 11, -12, 1 << 30}) {
    SCOPED_TRACE(t);
    LibOpt opt = LibChoiceOf(t, "Arch", "a.s3d");
    opt.dirI = 4;
    opt.fileI = 6;
    for (Lib* tree : {&lib, &none}) {
      EXPECT_FALSE(tree->RefreshLibView(opt, -1, -1, true, true));
      EXPECT_FALSE(tree->FindFileItem(opt, 0, 0));
      EXPECT_FALSE(tree->FindShapeDefer(opt, -1, -1));
    }
    EXPECT_STREQ(opt.Dir().Text(), "Arch");
    EXPECT_STREQ(opt.File().Text(), "a.s3d");
    EXPECT_EQ(opt.dirI, 4);
    EXPECT_EQ(opt.fileI, 6);
    EXPECT_EQ(opt.rootDir.Obj(), nullptr);
  }
  // A valid type in a tree without roots is not found either.
  LibOpt opt = LibChoiceOf(kWindows, "Arch", "a.s3d");
  EXPECT_FALSE(none.FindFileItem(opt, 0, 0));
  EXPECT_FALSE(none.RefreshLibView(opt, -1, -1, true, true));
  EXPECT_EQ(opt.rootDir.Obj(), nullptr);
}

// Names a stored choice holds never reach the disk: the folder and files
// listed are those of the scans.
TEST(LibTree, StoredNamesLeavingTheLibraryAreNotFollowed) {
  LibFolder f;
  f.Put(kWindows, "Arch", "a.s3d");
  // A folder beside the type's folder, with a file the choice names.
  f.Put(kWindows + 1, "Arch", "a.s3d");
  Lib lib(f.PresetTag());
  LibOpt opt = LibChoiceOf(kWindows, "../ShapeLibDoor/Arch", "a.s3d");
  ASSERT_TRUE(lib.RefreshLibView(opt, -1, -1, true, true));
  EXPECT_STREQ(opt.Dir().Text(), "Arch");
  EXPECT_EQ(opt.curDir.Obj(), lib.Root(kWindows)->dirs.items[0]);
}

// Deleting the tree empties every observer of its nodes.
TEST(LibTree, DeletedTreeLeavesObserversEmpty) {
  LibFolder f;
  f.Put(kWindows, "Arch", "a.s3d");
  auto* lib = new Lib(f.PresetTag());
  LibOpt opt = LibChoiceOf(kWindows, "Arch", "a.s3d");
  ASSERT_TRUE(lib->RefreshLibView(opt, -1, -1, true, true));
  ASSERT_NE(opt.curFile.Obj(), nullptr);
  delete lib;
  EXPECT_EQ(opt.rootDir.Obj(), nullptr);
  EXPECT_EQ(opt.curDir.Obj(), nullptr);
  EXPECT_EQ(opt.curFile.Obj(), nullptr);
}

}  // namespace
