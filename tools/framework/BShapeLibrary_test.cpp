// The library store on a library folder made in a temporary home: library
// choice, built-in primitives, folder and file listings, the lazy loads and
// the index folds, saving, deleting and the names the user types.

#include "tools/framework/BShapeLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "geometry/mesh/Curs.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/framework/ShapeLibrary_testutil.h"
#include "tools/library/LibraryStore_testutil.h"

namespace {

using store_test::PutBox3D;
using store_test::PutProfile1D;
using store_test::PutSquare2D;
using store_test::StoreFixture;
using V3 = Vec3<double>;
namespace fs = std::filesystem;

// The records are locals of each test and the store keeps only their addresses, while the store
// itself is a member that lives until the fixture is torn down. Nothing may therefore reach
// through a record once the test body has ended.
class Store : public StoreFixture {
 protected:
  // A store over the test's root with the given records, on library 0.
  void Make(std::initializer_list<st_LIB_OPTIONS*> recs) {
    // A second Make in the same test builds the new store first and then frees the old one, so
    // pointers taken from the old store's slots end here.
    store = std::make_unique<BShapeLibrary>();
    // This has to come before the library choice: it clears the current library, and the refresh
    // below needs the root to find folders and the element model to make shapes. The empty target
    // means nobody is told about loads.
    store->IniElemRootPathNotify(&elements, lib.Root().c_str(), SSlave<Cell>());
    for (st_LIB_OPTIONS* r : recs) store->records.Add(r, 16);
    store->ChangeLibIndex_LOCK(0, true);
  }
  // The names are copied into strings, so a result stays usable after a later refresh or deletion
  // has freed the file records.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int i = 0; i < store->FileCount(); ++i) out.push_back(store->FileName(i));
    return out;
  }
  // The type indexes libDesc directly, so only types of the table may be passed, not the -1 of a
  // primitive library. With type 1 the result is root/ShapeLib2D/F.
  std::string F(int type) const { return lib.Root() + libDesc[type].dir + "/F"; }

  std::unique_ptr<BShapeLibrary> store;
};

TEST_F(Store, ChangeLibIndexFoldsNegativeAndLargeIndices) {
  st_LIB_OPTIONS a = Record(-1), b = Record(-1), c = Record(-1);
  Make({&a, &b, &c});
  struct Case {
    // Negative indices are raised to 0 before the remainder by 3 is taken: -5 and -1 both give 0,
    // while 4 gives 1 and 3 gives 0. The file index folds differently, where -1 means the last
    // file.
    int asked, chosen;
  } cases[] = {{-5, 0}, {4, 1}, {2, 2}, {3, 0}, {-1, 0}};
  const st_LIB_OPTIONS* recs[] = {&a, &b, &c};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.asked);
    store->ChangeLibIndex_LOCK(k.asked, true);
    EXPECT_EQ(store->recordIndex, k.chosen);
    EXPECT_EQ(store->CurRecord(), recs[k.chosen]);
  }
  // Without records nothing changes.
  BShapeLibrary empty;
  // The record count is the divisor of the fold, so a store without records has to return before
  // it gets that far.
  empty.ChangeLibIndex_LOCK(2, true);
  EXPECT_EQ(empty.CurRecord(), nullptr);
}

TEST_F(Store, PrimitiveLibrariesHoldTheirOneShape) {
  // Type -1 marks a primitive library and the second argument picks its kind. Kind 7 has no shape
  // and serves for the last check.
  st_LIB_OPTIONS square = Record(-1, 1), box = Record(-1, 2), pyramid = Record(-1, 3), other = Record(-1, 7);
  Make({&square, &box, &pyramid, &other});
  // The shape is there right after the library choice, without a request for its slot, and no file
  // stands beside it. For primitives the shapes are thus not parallel to the file list.
  ASSERT_EQ(store->shapes.count, 1);
  EXPECT_EQ(store->FileCount(), 0);
  auto* profile = dynamic_cast<Shape2D*>(store->shapes.items[0]);
  ASSERT_NE(profile, nullptr);
  ASSERT_EQ(profile->curs.curs.count, 1);
  BBox<double> bb;
  bb.SetEmpty();
  for (int i = 0; i < profile->curs.pnts->pnt.count; ++i) bb.AddPnt(profile->curs.pnts->pnt[i].pos);
  EXPECT_EQ(bb.min, V3(0.1, 0.1, 0));
  EXPECT_EQ(bb.max, V3(0.9, 0.9, 0));
  // The size is that of the whole unit square and not the extent of the points, which span only
  // 0.8 (0.1 to 0.9) each way.
  EXPECT_EQ(profile->size, V3(1, 1, 0));
  // No file: the tools' current shape is none.
  EXPECT_EQ(store->ShapeMP(), nullptr);
  // Slot 0 does hold a shape here, yet the answer is false, because validity is about files that
  // can be loaded and a primitive library has none.
  EXPECT_FALSE(store->IsPresetValid(0));

  struct Case {
    // Both solids fill the same unit cube, so the bounds below cannot tell them apart; the polygon
    // count does.
    int record, polygons;
  } cases[] = {{1, 6}, {2, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    store->ChangeLibIndex_LOCK(c.record, true);
    ASSERT_EQ(store->shapes.count, 1);
    auto* s = dynamic_cast<Shape3D*>(store->shapes.items[0]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->polys.pols.count, c.polygons);
    // The unit box stands on the XY plane inside the unit cube.
    BBox<double> b;
    b.SetEmpty();
    for (int i = 0; i < s->polys.pnts.pnt.count; ++i) b.AddPnt(s->polys.pnts.pnt[i].pos);
    EXPECT_NEAR(b.min.x, 0, 1e-12);
    EXPECT_NEAR(b.min.y, 0, 1e-12);
    EXPECT_NEAR(b.min.z, 0, 1e-12);
    EXPECT_NEAR(b.max.x, 1, 1e-12);
    EXPECT_NEAR(b.max.y, 1, 1e-12);
    EXPECT_NEAR(b.max.z, 1, 1e-12);
  }
  // The slots are emptied before the kind is looked at, so an unknown kind leaves no shape at all
  // instead of the solid of the record before.
  store->ChangeLibIndex_LOCK(3, true);
  EXPECT_EQ(store->shapes.count, 0);
}

TEST_F(Store, FilesAreListedKindByKindWhateverTheType) {
  PutBox3D(lib, "a.s3d");
  // The last argument puts the profile and the square into the folder of type 2, next to the box,
  // so one folder holds all three kinds.
  PutProfile1D(lib, "b.s1d", 2);
  PutSquare2D(lib, "c.s2d", 2);
  // A nested folder's files follow its parent's; they load from there.
  fs::create_directories(F(2) + "/sub");
  PutBox3D(lib, "sub/d.s3d");
  std::ofstream(F(2) + "/notes.txt") << "not a library file\n";
  st_LIB_OPTIONS rec = Record(2);
  Make({&rec});
  ASSERT_EQ(store->DirCount(), 2);
  EXPECT_STREQ(store->DirName(0), "F");
  EXPECT_STREQ(store->DirName(1), "sub");
  EXPECT_EQ(store->DirName(2), nullptr);
  // The order comes from one pass per extension, .s1d, .s2d, then .s3d, and not from the alphabet:
  // b and c precede a. The nested d.s3d comes last within its pass, and notes.txt matches no
  // extension.
  EXPECT_EQ(Names(), (std::vector<std::string>{"b.s1d", "c.s2d", "a.s3d", "d.s3d"}));
  EXPECT_EQ(store->shapes.count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(store->shapes.items[i], nullptr) << "nothing loads before it is asked for";
  // The store's answer says only that slot 3 now has an object; the object's own IsPresetValid on
  // the next line says that its file was really read.
  ASSERT_TRUE(store->IsPresetValid(3));
  EXPECT_TRUE(store->shapes.items[3]->IsPresetValid()) << "the nested file loads from its own folder";
  EXPECT_EQ(store->shapes.items[2], nullptr);

  // The folder choice: an index outside the folders changes nothing.
  store->ChangeDirIndex_LOCK(5);
  EXPECT_EQ(rec.DirI, 0);
  store->ChangeDirIndex_LOCK(1);
  EXPECT_EQ(rec.DirI, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"d.s3d"}));
  // A stored folder index outside the folders comes back to 0.
  rec.DirI = 9;
  // The index was written straight into the record, past the range check of ChangeDirIndex_LOCK,
  // so the refresh is what has to bring it back into the list.
  store->RefreshLibDirFile_LOCK();
  EXPECT_EQ(rec.DirI, 0);
}

TEST_F(Store, EmptyFolderAnswersNoneAndLeavesTheIndex) {
  fs::create_directories(F(1));
  st_LIB_OPTIONS rec = Record(1);
  // A value other than 0 shows that the index is left alone: with no files there is no count to
  // divide by, so the fold must not run.
  rec.FileI = 5;
  Make({&rec});
  ASSERT_EQ(store->DirCount(), 1);
  EXPECT_EQ(store->ShapeM(), nullptr);
  EXPECT_EQ(store->ShapeMP(), nullptr);
  EXPECT_EQ(store->GetPresetMP(), nullptr);
  EXPECT_EQ(store->ShapeCurs(), nullptr);
  EXPECT_EQ(store->ShapeSize(), V3());
  EXPECT_EQ(rec.FileI, 5);
  EXPECT_FALSE(store->WrapCurrentIndex());
}

TEST_F(Store, FileIndexTakesTheNonNegativeRemainder) {
  for (const char* n : {"a.s2d", "b.s2d", "c.s2d", "d.s2d"}) PutSquare2D(lib, n, 1, V3(4, 2, 0));
  st_LIB_OPTIONS rec = Record(1);
  Make({&rec});
  struct Case {
    // With four files 6 gives 2. C++ keeps the sign in a remainder, so -9 % 4 is -1 and the count
    // is added to reach 3; -1 gives 3 the same way.
    int stored, folded;
  } cases[] = {{6, 2}, {-1, 3}, {-9, 3}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    rec.FileI = c.stored;
    OldLibFile* f = store->GetPresetMP();
    EXPECT_EQ(rec.FileI, c.folded);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f, store->shapes.items[c.folded]);
    // GetPresetMP has already written the folded index back, so the raw one is stored again to
    // make ShapeMP do its own fold. Getting the same pointer shows that the slot was not loaded
    // twice.
    rec.FileI = c.stored;
    EXPECT_EQ(store->ShapeMP(), f);
    EXPECT_EQ(rec.FileI, c.folded);
  }
  // The thin names read the current shape.
  ASSERT_NE(store->ShapeCurs(), nullptr);
  EXPECT_EQ(store->ShapeCurs()->curs.count, 1);
  EXPECT_EQ(store->ShapeSize(), V3(4, 2, 0));
}

TEST_F(Store, AFileThatIsNoShapeIsValidAndReadOnce) {
  const std::string path = lib.Path(1, "junk.s2d");
  std::ofstream(path) << "not a shape\n";
  st_LIB_OPTIONS rec = Record(1);
  Make({&rec});
  ASSERT_EQ(store->FileCount(), 1);
  EXPECT_TRUE(store->IsPresetValid(0));
  OldLibFile* first = store->shapes.items[0];
  // A failed load still fills the slot. That object is what marks the file as tried, so a null
  // slot means "not asked for yet" and not "unreadable".
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsPresetValid());
  // Made good on disk afterwards: the store does not read it again.
  PutSquare2D(lib, "junk.s2d");
  EXPECT_TRUE(store->IsPresetValid(0));
  EXPECT_EQ(store->shapes.items[0], first);
  EXPECT_FALSE(first->IsPresetValid());
  // The tools' shape is the object all the same; GetPresetMP too.
  EXPECT_EQ(store->ShapeMP(), first);
  EXPECT_EQ(store->GetPresetMP(), first);
  // Outside the slots, or below 0: false.
  EXPECT_FALSE(store->IsPresetValid(1));
  EXPECT_FALSE(store->IsPresetValid(-1));
}

TEST_F(Store, DelPresetOnTheFirstAndTheLastOfThree) {
  struct Case {
    int chosen, after;
    std::vector<std::string> left;
  } cases[] = {{0, 0, {"b.s2d", "c.s2d"}}, {2, 1, {"a.s2d", "b.s2d"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // The files are written anew in each pass because the pass before deleted one of them from
    // disk.
    for (const char* n : {"a.s2d", "b.s2d", "c.s2d"}) PutSquare2D(lib, n);
    st_LIB_OPTIONS rec = Record(1);
    Make({&rec});
    ASSERT_EQ(store->FileCount(), 3);
    // Only b is loaded, the file that survives both cases, so its pointer shows whether files and
    // slots are shortened at the same position.
    ASSERT_TRUE(store->IsPresetValid(1));
    OldLibFile* middle = store->shapes.items[1];
    rec.FileI = c.chosen;
    // The path is copied first, since the deletion drops the record that holds it.
    const std::string gone = store->files.items[c.chosen]->path;
    EXPECT_TRUE(store->delPreset_LOCK());
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(rec.FileI, c.after);
    EXPECT_EQ(Names(), c.left);
    ASSERT_EQ(store->shapes.count, 2);
    // Removing slot 0 moves b from 1 down to 0; removing slot 2 leaves it at 1.
    EXPECT_EQ(store->shapes.items[c.chosen == 0 ? 0 : 1], middle) << "the slots stay with their files";
  }
  // No chosen file: the index becomes 0 and nothing is deleted.
  st_LIB_OPTIONS rec = Record(1);
  Make({&rec});
  // Two files are left from the last pass. Deletion does not fold the index: 7 would otherwise
  // become 1 and b.s2d would be deleted without having been chosen.
  rec.FileI = 7;
  EXPECT_FALSE(store->delPreset_LOCK());
  EXPECT_EQ(rec.FileI, 0);
  EXPECT_EQ(store->FileCount(), 2);
}

TEST_F(Store, AddFileNamesAndReplacements) {
  Container<QFILE> list;
  // The starting value is neither -1 nor a valid position, so the later check for -1 proves that
  // AddFile wrote it.
  int replaced = 7;
  const std::string folder = "/lib/F";
  struct Refused {
    const char* name;
    const char* error;
  } refused[] = {
      {nullptr, "File name missing!"}, {"", "File name missing!"}, {"a", "File name too short!"},
      {"../up", "Invalid name!"},      {"a/b", "Invalid name!"},    {"a\\b", "Invalid name!"},
  };
  for (const Refused& r : refused) {
    // The trace shows the message and not the name, because the first name is null.
    SCOPED_TRACE(r.error);
    sysScope->errors.clear();
    EXPECT_FALSE(BShapeLibrary::AddFile(list, replaced, folder.c_str(), r.name, ".s2d"));
    ASSERT_EQ(sysScope->errors.size(), 1u);
    EXPECT_EQ(sysScope->errors[0], r.error);
    EXPECT_EQ(list.count, 0);
  }

  ASSERT_TRUE(BShapeLibrary::AddFile(list, replaced, folder.c_str(), "one", ".s2d"));
  ASSERT_TRUE(BShapeLibrary::AddFile(list, replaced, folder.c_str(), "two", ".s2d"));
  EXPECT_EQ(replaced, -1);
  EXPECT_STREQ(list.items[0]->path, "/lib/F/one.s2d");
  EXPECT_STREQ(list.items[0]->name, "one.s2d");

  // The same name again: Cancel keeps the list, OK replaces the record and
  // puts the new one last.
  sysScope->okCancel = 0;
  EXPECT_FALSE(BShapeLibrary::AddFile(list, replaced, folder.c_str(), "one", ".s2d"));
  ASSERT_EQ(list.count, 2);
  EXPECT_STREQ(list.items[0]->name, "one.s2d");
  EXPECT_EQ(sysScope->questions.back(), "Save Preset.|Overwrite existing file?");
  sysScope->okCancel = 1;
  QFILE dropped;
  EXPECT_TRUE(BShapeLibrary::AddFile(list, replaced, folder.c_str(), "one", ".s2d", &dropped));
  // The answer is the position the old record had before it left the list. The caller needs it to
  // find the matching shape slot, since afterwards "two" has moved down to 0 and the new "one"
  // stands at 1.
  EXPECT_EQ(replaced, 0);
  EXPECT_STREQ(dropped.name, "one.s2d");
  ASSERT_EQ(list.count, 2);
  EXPECT_STREQ(list.items[0]->name, "two.s2d");
  EXPECT_STREQ(list.items[1]->name, "one.s2d");

  // A name that takes the path past 260 characters is cut to fit.
  sysScope->infos.clear();
  const std::string longName(300, 'n');
  ASSERT_TRUE(BShapeLibrary::AddFile(list, replaced, folder.c_str(), longName.c_str(), ".s2d"));
  // The folder takes 6 characters, the separator 1 and the extension 4, which leaves 249 of the
  // 300 for the name. The name is cut, never the extension.
  EXPECT_EQ(std::string(list.items[2]->path).size(), 260u);
  EXPECT_EQ(std::string(list.items[2]->path).substr(255), "n.s2d");
  EXPECT_EQ(sysScope->infos.back(), "Name was too long!|It has been reduced.");
}

// Regression: a folder path that leaves no room for a name refused the
// file only after making a record of a negative length.
TEST_F(Store, AddFileFolderLeavesNoRoom) {
  Container<QFILE> list;
  int replaced = -1;
  // 256 characters plus the separator and ".s2d" make 261, already one past the limit before the
  // name has a single character.
  const std::string folder(256, 'f');
  EXPECT_FALSE(BShapeLibrary::AddFile(list, replaced, folder.c_str(), "name", ".s2d"));
  EXPECT_EQ(list.count, 0);
  ASSERT_FALSE(sysScope->errors.empty());
  EXPECT_EQ(sysScope->errors.back(), "Name was too long!");
}

TEST_F(Store, MovePresetSavesIntoTheChosenFolder) {
  PutSquare2D(lib, "a.s2d");
  st_LIB_OPTIONS rec = Record(1);
  Make({&rec});
  // Allocated with new because a successful save hands the object to the store, which then frees
  // it.
  auto* shape = new Shape2D(elements);
  store_test::AddLoop(shape->curs, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  sysScope->typedName = "Tri";
  ASSERT_TRUE(store->movePreset_LOCK("/elsewhere/Hint.s2d", shape));
  // Only the extension is taken off the hint; its folder part stays in the offered text. The name
  // typed by the user replaces the whole of it, so the file lands in the chosen folder.
  EXPECT_EQ(sysScope->prefills.back(), "/elsewhere/Hint");
  EXPECT_TRUE(fs::is_regular_file(F(1) + "/Tri.s2d"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.s2d", "Tri.s2d"}));
  EXPECT_EQ(rec.FileI, 1);
  EXPECT_EQ(store->shapes.items[1], shape);
  EXPECT_EQ(store->ShapeMP(), shape);

  // Without a folder the library says so and keeps nothing.
  fs::remove_all(F(1));
  store->ChangeLibIndex_LOCK(0, true);
  ASSERT_EQ(store->DirCount(), 0);
  // An object on the stack fits here because a refused save leaves ownership with the caller.
  Shape2D kept(elements);
  sysScope->errors.clear();
  EXPECT_FALSE(store->movePreset_LOCK("x", &kept));
  ASSERT_EQ(sysScope->errors.size(), 1u);
  EXPECT_EQ(sysScope->errors[0], "Library is empty!|Create a new lib folder.");
}

// Regression: a save that failed still listed its file and had already
// dropped the record it replaced.
TEST_F(Store, MovePresetFailedSave) {
  PutSquare2D(lib, "a.s2d");
  PutSquare2D(lib, "b.s2d");
  st_LIB_OPTIONS rec = Record(1);
  Make({&rec});
  ASSERT_TRUE(store->IsPresetValid(0));
  OldLibFile* old = store->shapes.items[0];
  StandInLibFile failing;  // its save always fails
  // The name collides with a.s2d and the user agrees to overwrite, so the old record has already
  // left the list when the save fails. It must return to position 0, in front of b, or files and
  // slots would no longer match.
  sysScope->typedName = "a";
  sysScope->okCancel = 1;
  EXPECT_FALSE(store->movePreset_LOCK(nullptr, &failing));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.s2d", "b.s2d"}));
  EXPECT_STREQ(store->files.items[0]->path, (F(1) + "/a.s2d").c_str());
  ASSERT_EQ(store->shapes.count, 2);
  EXPECT_EQ(store->shapes.items[0], old);
  // A new name that fails to save leaves no record either.
  sysScope->typedName = "c";
  EXPECT_FALSE(store->movePreset_LOCK(nullptr, &failing));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.s2d", "b.s2d"}));
}

// Regression: a typed name holding a separator or ".." was joined into the
// path and could write outside the library.
TEST_F(Store, AddFileSlashName) {
  fs::create_directories(F(1));
  st_LIB_OPTIONS rec = Record(1);
  Make({&rec});
  for (const char* typed : {"../../escaped", "sub/name", "..\\up"}) {
    SCOPED_TRACE(typed);
    Shape2D shape(elements);
    store_test::AddLoop(shape.curs, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
    sysScope->typedName = typed;
    sysScope->errors.clear();
    // The file name and the folder name go through separate checks, and each reports once, which
    // makes the two errors counted below.
    EXPECT_FALSE(store->movePreset_LOCK(nullptr, &shape));
    EXPECT_FALSE(store->AddLibDir_LOCK());
    ASSERT_EQ(sysScope->errors.size(), 2u);
    EXPECT_EQ(sysScope->errors[0], "Invalid name!");
    EXPECT_EQ(sysScope->errors[1], "Invalid name!");
  }
  // From root/ShapeLib2D/F the first typed name would climb two levels and end here.
  EXPECT_FALSE(fs::exists(lib.Root() + "/escaped.s2d"));
  EXPECT_EQ(store->FileCount(), 0);
  EXPECT_EQ(store->DirCount(), 1);
}

TEST_F(Store, FoldersAreMadeAndOnlyEmptyOnesRemoved) {
  PutSquare2D(lib, "a.s2d");
  st_LIB_OPTIONS rec = Record(1);
  Make({&rec});
  // Cancelled: nothing.
  sysScope->typedName.reset();
  EXPECT_FALSE(store->AddLibDir_LOCK());
  sysScope->typedName = "New";
  ASSERT_TRUE(store->AddLibDir_LOCK());
  EXPECT_TRUE(fs::is_directory(lib.Root() + "/ShapeLib2D/New"));
  EXPECT_EQ(rec.DirI, 1);
  EXPECT_EQ(store->FileCount(), 0);

  // Writing the record alone does not change the file list; the refresh makes the list follow the
  // folder again.
  rec.DirI = 0;
  store->RefreshLibDirFile_LOCK();
  sysScope->errors.clear();
  EXPECT_FALSE(store->DelLibDir_LOCK());
  ASSERT_EQ(sysScope->errors.size(), 1u);
  EXPECT_EQ(sysScope->errors[0], "Current library in not empty!");
  EXPECT_TRUE(fs::exists(F(1) + "/a.s2d"));
  EXPECT_EQ(store->DirCount(), 2);

  rec.DirI = 1;
  EXPECT_TRUE(store->DelLibDir_LOCK());
  EXPECT_FALSE(fs::exists(lib.Root() + "/ShapeLib2D/New"));
  EXPECT_EQ(store->DirCount(), 1);
  // Folder 1 was the last one, so the choice falls to the new last folder, 0, and its files are
  // listed again without a separate refresh.
  EXPECT_EQ(rec.DirI, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.s2d"}));

  // A primitive library has no folders to make or remove.
  st_LIB_OPTIONS prim = Record(-1, 1);
  Make({&prim});
  EXPECT_FALSE(store->AddLibDir_LOCK());
  EXPECT_FALSE(store->DelLibDir_LOCK());
}

TEST_F(Store, WithoutAPresetPathTheUserIsAskedForOne) {
  g_opt = new Opt;
  const std::string chosen = lib.Root() + "/Chosen";
  sysScope->chosenFolder = chosen;
  st_LIB_OPTIONS rec = Record(1);
  // This store is built by hand because Make always passes the test's root, and the dialog appears
  // only when no type folder can be formed.
  BShapeLibrary s;
  s.IniElemRootPathNotify(&elements, "", SSlave<Cell>());
  s.records.Add(&rec, 16);
  s.ChangeLibIndex_LOCK(0, true);
  ASSERT_FALSE(sysScope->errors.empty());
  EXPECT_EQ(sysScope->errors[0], "Shape Library fails to initialize!|Please set the Preset path!");
  EXPECT_EQ(sysScope->folderDialogs, 1);
  EXPECT_STREQ(g_opt->Global().PresetPathText(), chosen.c_str());
  EXPECT_EQ(sysScope->infos.back(), "Preset path updated!|Restart the tool to take effect!");
  EXPECT_EQ(s.DirCount(), 0);
  // The options object is global, so it is dropped here to keep the chosen path out of later
  // tests.
  g_opt.ResetObj();
}

TEST_F(Store, ChangeFileIndexFindsAFileByItsNames) {
  PutBox3D(lib, "door.s3d", 4);
  fs::create_directories(lib.Root() + "/ShapeLibDoor/G");
  fs::copy_file(F(4) + "/door.s3d", lib.Root() + "/ShapeLibDoor/G/other.s3d");
  st_LIB_OPTIONS win = Record(3), door = Record(4);
  Make({&win, &door});
  // The answer is the position in the record list, not the type: type 4 sits at index 1. The
  // search also switches away from the window library that was current.
  EXPECT_EQ(store->ChangeFileIndex_LOCK(4, "G", "other.s3d"), 1);
  EXPECT_EQ(store->CurRecord(), &door);
  EXPECT_EQ(door.DirI, 1);
  EXPECT_EQ(door.FileI, 0);
  EXPECT_EQ(store->ChangeFileIndex_LOCK(4, "G", "missing.s3d"), -1);

  // The failed search above leaves the store wherever it stopped, so the folder is set again to
  // give the next search a known start in G.
  door.DirI = 1;
  store->RefreshLibDirFile_LOCK();
  const std::string full = F(4) + "/door.s3d";
  EXPECT_TRUE(store->ChangeFileIndex_LOCK(full.c_str()));
  EXPECT_EQ(door.DirI, 0);
  // An index beyond the list shows that a failed search puts back the exact stored value and does
  // not fold it.
  door.FileI = 3;
  EXPECT_FALSE(store->ChangeFileIndex_LOCK("/no/such.s3d"));
  EXPECT_EQ(door.DirI, 0);
  EXPECT_EQ(door.FileI, 3);
}

TEST_F(Store, SubTypeFilterDropsOtherFiles) {
  PutBox3D(lib, "front.s3d", 3, 0);
  PutBox3D(lib, "both.s3d", 3, 1);
  st_LIB_OPTIONS rec = Record(3);
  Make({&rec});
  EXPECT_EQ(store->LoadShapeSubtype(3, "F", "both.s3d"), 1);
  EXPECT_EQ(store->LoadShapeSubtype(3, "F", "none.s3d"), -1);
  store->subTypeFilter.Add(1, 4);
  EXPECT_TRUE(store->CalcShapeValid(3, "F", "both.s3d"));
  EXPECT_FALSE(store->CalcShapeValid(3, "F", "front.s3d"));
  // Adding to the filter does not touch the current list; it takes effect at the next reading of
  // the folder. Each file has to be loaded then, as its sub type is known only from its object.
  store->RefreshLibDirFile_LOCK();
  EXPECT_EQ(Names(), (std::vector<std::string>{"both.s3d"}));
  EXPECT_EQ(store->shapes.count, 1);
}

// Counts the loader's messages.
class Listener : public HCell {
 public:
  SSlave<Cell> Processing(const Cell& message) override {
    if (const auto* m = dynamic_cast<const BShapeLibrary_ShapeLoaded*>(&message)) loaded.push_back(m->index.value);
    return SSlave<Cell>();
  }
  std::vector<int> loaded;
};

TEST_F(Store, LoaderBodyLoadsEveryFileOnceAndTells) {
  PutSquare2D(lib, "a.s2d");
  PutSquare2D(lib, "b.s2d");
  Listener listener;
  st_LIB_OPTIONS rec = Record(1);
  // Built by hand because Make passes an empty notify target, and here the messages are what is
  // checked.
  store = std::make_unique<BShapeLibrary>();
  SSlave<Cell> target;
  target = &listener;
  store->IniElemRootPathNotify(&elements, lib.Root().c_str(), target);
  store->records.Add(&rec, 16);
  store->ChangeLibIndex_LOCK(0, true);
  // One slot is filled beforehand, so the loader has to skip it: its object stays the same and no
  // message for index 1 arrives.
  ASSERT_TRUE(store->IsPresetValid(1));
  OldLibFile* second = store->shapes.items[1];
  BShapeLibrary::LoadingPresetsThread job(*store);
  // The checks below read the slots without waiting, so they rely on the body having finished when
  // this call returns.
  EXPECT_TRUE(job.StartDebug());
  ASSERT_NE(store->shapes.items[0], nullptr);
  EXPECT_TRUE(store->shapes.items[0]->IsPresetValid());
  EXPECT_EQ(store->shapes.items[1], second);
  EXPECT_EQ(listener.loaded, (std::vector<int>{0}));
  // A stopped job loads nothing.
  store->ChangeLibIndex_LOCK(0, true);
  BShapeLibrary::LoadingPresetsThread stopped(*store);
  // Set before the body runs, the flag stands for a stop request that arrives before the first
  // file.
  stopped.finished = true;
  stopped.Main();
  EXPECT_EQ(store->shapes.items[0], nullptr);
}

TEST_F(Store, FieldsAndTheRegistryFactory) {
  BShapeLibrary s;
  EXPECT_EQ(s.FindTag("DirIndex"), BShapeLibrary::kDirIndex);
  EXPECT_EQ(s.FindTag("FileIndex"), BShapeLibrary::kFileIndex);
  EXPECT_EQ(s.FindTag("FileNames"), BShapeLibrary::kFileNames);
  EXPECT_EQ(s.FindTag("DirNames"), BShapeLibrary::kDirNames);
  EXPECT_EQ(s.FindTag("ExLibType"), BShapeLibrary::kExLibType);
  EXPECT_STREQ(s.CellName(), "BShapeLibrary");
  // The file choice sets the record and the field; the field alone leaves
  // the record.
  st_LIB_OPTIONS rec = Record(-1, 1);
  s.records.Add(&rec, 4);
  // Without refresh the record becomes current but no shape is built, which suits this point
  // because the store has no element model yet.
  s.ChangeLibIndex_LOCK(0, false);
  s.SetCurrentIndex(3);
  EXPECT_EQ(rec.FileI, 3);
  EXPECT_EQ(TagIntOf(s.TagAt(BShapeLibrary::kFileIndex)), 3);
  s.SetFileField(5);
  EXPECT_EQ(rec.FileI, 3);
  s.SetDirIndex(2);
  EXPECT_EQ(s.DirIndex(), 2);
  // "ExLibType" bound to a value: the refresh chooses that library.
  st_LIB_OPTIONS other = Record(-1, 2);
  s.records.Add(&other, 4);
  Tag type(nullptr, "LibType", new IntCell);
  *type.IntM() = 1;
  // The bound value is used as a position in the record list, so 1 selects the second record
  // although the tag speaks of a type.
  static_cast<ExTag*>(s.TagAt(BShapeLibrary::kExLibType))->SetTag(type);
  // Needed before the next call, which refreshes and so builds the solid over this model.
  s.elements = &elements;
  s.RefreshFromTags();
  EXPECT_EQ(s.CurRecord(), &other);
  EXPECT_EQ(s.shapes.count, 1);

  BShapeLibrary_ShapeLoaded msg;
  EXPECT_EQ(msg.index.value, -1);
  std::unique_ptr<BShapeLibrary> plain(BShapeLibrary::New());
  EXPECT_STREQ(plain->CellName(), "BShapeLibrary");
  class Counted : public BShapeLibrary {
   public:
    int FileCount() const override { return 4; }
  };
  BShapeLibrary::InstallFactory([]() -> BShapeLibrary* { return new Counted; });
  std::unique_ptr<BShapeLibrary> made(BShapeLibrary::New());
  EXPECT_EQ(made->FileCount(), 4);
  // A factory that answers null must not make New do so, since callers use the result unchecked; a
  // plain store takes its place.
  BShapeLibrary::InstallFactory([]() -> BShapeLibrary* { return nullptr; });
  std::unique_ptr<BShapeLibrary> fallback(BShapeLibrary::New());
  EXPECT_EQ(fallback->FileCount(), 0);
  // The installed factory is shared by the whole process, so it is taken out again before other
  // tests ask for a store.
  BShapeLibrary::InstallFactory(nullptr);
}

}  // namespace
