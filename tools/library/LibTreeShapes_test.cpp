// The library tree with the shapes and presets its files load, made by the
// factory and the element model start-up installs: loaded shapes survive
// refreshes of an unchanged disk, the sub-type filter loads a whole folder
// to choose by the shapes' sub types, a file that does not load keeps its
// empty object, and finding a choice's shape rescans only when it must.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/mesh/FakeElements_testutil.h"
#include "options/TestSys_testutil.h"
#include "options/sets/library/Lib.h"
#include "options/sets/library/LibFolder_testutil.h"
#include "options/sets/library/LibTypeView.h"
#include "tools/library/LibFileFactory.h"
#include "tools/library/Shape3D.h"
#include "tools/library/TestPreset_testutil.h"

namespace {

constexpr int kShingles = 7;
constexpr int kPresets = 10;

ParamPreset* MakeTestPreset() { return new TestPreset; }

// The makers start-up installs, put back as they were after the test.
class LibTreeShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    maker = OldLibFile::InstalledMaker();
    elementsMaker = OldLibFile::InstalledElementsMaker();
    OldLibFile::InstallMaker(&MakeLibFile);
    OldLibFile::InstallElementsMaker(&kLibElementsMaker);
    InstallPresetMaker(&MakeTestPreset);
  }
  void TearDown() override {
    g_lib.ResetObj();
    OldLibFile::InstallMaker(maker);
    OldLibFile::InstallElementsMaker(elementsMaker);
    InstallPresetMaker(nullptr);
  }

  // A shingle shape of the sub type saved as file of folder dir: one
  // triangle.
  void PutShape(const std::string& dir, const std::string& file, int subType) {
    mesh_test::FakeElements el;
    Shape3D s(el, e_LibType(kShingles));
    s.subType = subType;
    for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0)})
      s.polys.pnts.AddNewPoint(p, 4);
    int corners[] = {0, 1, 2};
    s.polys.pols.items =
        MoveItemToCont(s.polys.pols.items, s.polys.pols.count, s.polys.pols.capacity, new Pol(s.polys.pnts, corners, 3), 1);
    f.MakeDir(kShingles, dir);
    ASSERT_TRUE(s.SaveFile(f.File(kShingles, dir, file).c_str()));
  }
  // The shape of each file of the choice's folder, in list order.
  static std::vector<const OldLibFile*> Shapes(const LibOpt& opt) {
    std::vector<const OldLibFile*> shapes;
    const LibDir* dir = opt.curDir.Obj();
    for (int i = 0; dir && i < dir->files.count; ++i) shapes.push_back(dir->files.items[i]->ShapeP());
    return shapes;
  }

  LibFolder f;
  OldLibFile::Maker maker = nullptr;
  const OldLibFile::ElementsMaker* elementsMaker = nullptr;
};

TEST_F(LibTreeShapes, LoadedShapesSurviveUnchangedRefreshes) {
  PutShape("Roofs", "a.s3d", 0);
  PutShape("Roofs", "b.s3d", 1);
  Lib lib(f.PresetTag());
  LibOpt opt = LibChoiceOf(kShingles, "Roofs", "b.s3d");
  ASSERT_TRUE(lib.FindShapeDefer(opt, -1, -1));
  const OldLibFile* b = opt.curFile->ShapeP();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->isLoaded);
  EXPECT_EQ(b->SubType(), 1);
  // Only the file asked for is loaded.
  EXPECT_EQ(Shapes(opt), (std::vector<const OldLibFile*>{nullptr, b}));

  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(lib.RefreshLibView(opt, -1, -1, true, true));
    EXPECT_EQ(opt.curFile->ShapeP(), b);
  }
  // Renaming the file replaces its node and its shape.
  LibFolder::Rename(f.File(kShingles, "Roofs", "b.s3d"), f.File(kShingles, "Roofs", "c.s3d"));
  ASSERT_TRUE(lib.RefreshLibView(opt, -1, -1, true, true));
  EXPECT_EQ(NamesOf(opt.curDir->files), (std::vector<std::string>{"a.s3d", "c.s3d"}));
  EXPECT_EQ(opt.curDir->files.items[1]->ShapeP(), nullptr);
}

TEST_F(LibTreeShapes, SubTypeFilterChoosesByTheLoadedShapes) {
  PutShape("Roofs", "a plain.s3d", 0);
  PutShape("Roofs", "b left.s3d", 1);
  PutShape("Roofs", "c barge.s3d", 8);
  f.Put(kShingles, "Roofs", "d broken.s3d", "not a shape\n");
  struct {
    const char* what;
    const char* file;
    int sub, sub2;
    const char* chosen;
    int fileI;
  } const cases[] = {
      {"named and qualifying", "c barge.s3d", 1, 8, "c barge.s3d", 2},
      {"named, not qualifying: the first that does", "a plain.s3d", 1, 8, "b left.s3d", 1},
      {"one sub type", "", 8, -1, "c barge.s3d", 2},
      {"a broken file, sub type -1, never qualifies", "d broken.s3d", 8, -1, "c barge.s3d", 2},
      {"the plain shingle", "c barge.s3d", 0, -1, "a plain.s3d", 0},
      {"none qualifies", "a plain.s3d", 5, 6, "", -1},
      {"no filter takes the name", "d broken.s3d", -1, -1, "d broken.s3d", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lib lib(f.PresetTag());
    LibOpt opt = LibChoiceOf(kShingles, "Roofs", c.file);
    ASSERT_TRUE(lib.RefreshLibView(opt, c.sub, c.sub2, true, true));
    EXPECT_STREQ(opt.File().Text(), c.chosen);
    EXPECT_EQ(opt.fileI, c.fileI);
    EXPECT_EQ(opt.curFile.Obj() != nullptr, c.fileI >= 0);
    const std::vector<const OldLibFile*> shapes = Shapes(opt);
    ASSERT_EQ(shapes.size(), 4u);
    if ((c.sub & c.sub2) == -1) {
      // Without a filter nothing is loaded.
      for (const OldLibFile* s : shapes) EXPECT_EQ(s, nullptr);
      continue;
    }
    // The filter loads the whole folder; the broken file keeps its empty
    // object and is never chosen.
    for (const OldLibFile* s : shapes) ASSERT_NE(s, nullptr);
    EXPECT_FALSE(shapes[3]->isLoaded);
    EXPECT_EQ(shapes[3]->SubType(), -1);
  }
}

TEST_F(LibTreeShapes, FileThatDoesNotLoadIsNotReadAgain) {
  f.Put(kShingles, "Roofs", "bad.s3d", "version 99\n");
  Lib lib(f.PresetTag());
  LibOpt opt = LibChoiceOf(kShingles, "Roofs", "bad.s3d");
  ASSERT_TRUE(lib.RefreshLibView(opt, -1, -1, true, true));
  LibFile* file = opt.curFile.Obj();
  ASSERT_NE(file, nullptr);
  OldLibFile* empty = file->ShapeDeferMP(lib.path.Text(), "Roofs", "bad.s3d");
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->isLoaded);
  EXPECT_EQ(dynamic_cast<Shape3D*>(empty)->polys.pols.count, 0);
  // Mended on disk: the node keeps what it has.
  PutShape("Roofs", "bad.s3d", 0);
  EXPECT_EQ(file->ShapeDeferMP(lib.path.Text(), "Roofs", "bad.s3d"), empty);
  EXPECT_FALSE(empty->isLoaded);
  // FindShapeDefer answers the empty object all the same.
  EXPECT_TRUE(lib.FindShapeDefer(opt, -1, -1));
}

TEST_F(LibTreeShapes, FindShapeDeferRescansOnlyWhenItMust) {
  PutShape("Roofs", "a.s3d", 0);
  Lib lib(f.PresetTag());
  LibOpt opt = LibChoiceOf(kShingles, "Roofs", "a.s3d");
  // Not in the tree yet: one rescan finds and loads it.
  ASSERT_TRUE(lib.FindShapeDefer(opt, -1, -1));
  const LibFile* node = opt.curFile.Obj();
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->ShapeP(), nullptr);

  // In the tree and loaded: the disk is not looked at, so a folder gone
  // meanwhile still answers from the tree.
  LibFolder::Remove(f.Dir(kShingles, "Roofs"));
  LibOpt again = LibChoiceOf(kShingles, "Roofs", "a.s3d");
  EXPECT_TRUE(lib.FindShapeDefer(again, -1, -1));
  EXPECT_EQ(again.curFile.Obj(), node);
  EXPECT_EQ(lib.Root(kShingles)->dirs.count, 1);

  // Not found in the tree: the rescan sees the folder gone.
  LibOpt other = LibChoiceOf(kShingles, "Roofs", "b.s3d");
  EXPECT_FALSE(lib.FindShapeDefer(other, -1, -1));
  EXPECT_EQ(lib.Root(kShingles)->dirs.count, 0);
  EXPECT_EQ(opt.curFile.Obj(), nullptr);
}

// A view loads the chosen file's shape or preset on first use and keeps it.
TEST_F(LibTreeShapes, ViewsLoadTheChosenFile) {
  PutShape("Roofs", "a.s3d", 0);
  f.Put(kPresets, "Standard", "slate.psr", "version 2\n");
  g_lib = new Lib(f.PresetTag());
  LibTypeView shapes;
  shapes.Ini(kShingles, -1, -1);
  shapes.Refresh();
  EXPECT_EQ(shapes.ShapeP(), nullptr);
  OldLibFile* shape = shapes.ShapeDeferMP();
  ASSERT_NE(shape, nullptr);
  EXPECT_TRUE(shape->isLoaded);
  EXPECT_EQ(shapes.ShapeP(), shape);
  EXPECT_EQ(shapes.ShapeDeferMP(), shape);
  EXPECT_STREQ(shape->id.file.Text(), "a.s3d");

  LibTypeView presets;
  presets.Ini(kPresets, -1, -1);
  presets.Refresh();
  EXPECT_STREQ(presets.Choice()->File().Text(), "slate.psr");
  EXPECT_EQ(presets.PresetP(), nullptr);
  OldLibFile* preset = presets.PresetDeferMP();
  ASSERT_NE(dynamic_cast<TestPreset*>(preset), nullptr);
  EXPECT_EQ(presets.PresetP(), preset);
  EXPECT_EQ(presets.PresetDeferMP(), preset);

  // Before the preset maker is installed a preset file gives none.
  InstallPresetMaker(nullptr);
  f.Put(kPresets, "Standard", "tile.psr", "version 2\n");
  static_cast<Tag*>(presets.TagAt(presets.FindTag("LOpt")))->Dirty();
  presets.Refresh();
  presets.ChangeFileI(1);
  presets.Refresh();
  EXPECT_STREQ(presets.Choice()->File().Text(), "tile.psr");
  EXPECT_EQ(presets.PresetDeferMP(), nullptr);
}

// Without an element maker nothing loads; a file frees its element model
// through the maker it was made with, even once that maker is taken away.
TEST_F(LibTreeShapes, ElementModelFromTheInstalledMaker) {
  PutShape("Roofs", "a.s3d", 0);
  auto lib = std::make_unique<Lib>(f.PresetTag());
  LibOpt opt = LibChoiceOf(kShingles, "Roofs", "a.s3d");
  OldLibFile::InstallElementsMaker(nullptr);
  EXPECT_FALSE(lib->FindShapeDefer(opt, -1, -1));
  EXPECT_EQ(opt.curFile->ShapeP(), nullptr);
  OldLibFile::InstallElementsMaker(&kLibElementsMaker);
  ASSERT_TRUE(lib->FindShapeDefer(opt, -1, -1));
  auto* shape = dynamic_cast<Shape3D*>(opt.curFile->ShapeP());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->polys.pols.count, 1);
  OldLibFile::InstallElementsMaker(nullptr);
  lib.reset();
  EXPECT_EQ(opt.curFile.Obj(), nullptr);
}

}  // namespace
