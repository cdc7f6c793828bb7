// Library choices: what IsDir and IsFile test, which copies keep the cached
// position, and the list of choices as a value (its names, copies and
// stored form).

#include "options/sets/library/LibOpt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/library/LibFolder_testutil.h"
#include "options/sets/tools/OptionCells_testutil.h"

namespace {

constexpr int kDoors = 4;

TEST(LibOpt, IsDirAndIsFileTestTheFields) {
  struct {
    int type;
    const char* dir;
    const char* file;
    bool isDir, isFile;
  } const cases[] = {
      {kDoors, "Arch", "a.s3d", true, true},  {kDoors, "Arch", "", true, false},
      {kDoors, "", "a.s3d", false, false},    {-1, "Arch", "a.s3d", false, false},
      {-1, "", "", false, false},             {0, "F", "f.s1d", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.dir + " " + c.file);
    LibOpt opt = LibChoiceOf(c.type, c.dir, c.file);
    EXPECT_EQ(opt.IsDir(), c.isDir);
    EXPECT_EQ(opt.IsFile(), c.isFile);
    // They test the fields, not the cache.
    opt.dirI = opt.fileI = 3;
    opt.Reset();
    EXPECT_EQ(opt.dirI, -1);
    EXPECT_EQ(opt.fileI, -1);
    EXPECT_EQ(opt.IsDir(), c.isDir);
    EXPECT_EQ(opt.IsFile(), c.isFile);
  }
  LibOpt fresh;
  EXPECT_EQ(fresh.LType(), -1);
  EXPECT_TRUE(fresh.Dir().IsEmpty());
  EXPECT_TRUE(fresh.File().IsEmpty());
  EXPECT_EQ(fresh.dirI, -1);
}

// Copy and Clone carry the cached position; the generic cell copy, as a
// copied cell tree makes it, carries the fields only.
TEST(LibOpt, CopiesAndTheCachedPosition) {
  optcheck::StartRegistry();
  LibFolder f;
  for (const char* n : {"a.s3d", "b.s3d"}) f.Put(kDoors, "Arch", n);
  Lib lib(f.PresetTag());
  LibOpt opt = LibChoiceOf(kDoors, "Arch", "b.s3d");
  ASSERT_TRUE(lib.RefreshLibView(opt, -1, -1, true, true));
  ASSERT_NE(opt.curFile.Obj(), nullptr);

  std::unique_ptr<LibOpt> clone(opt.Clone());
  LibOpt copy;
  copy.Refresh();
  copy.Copy(opt);
  for (const LibOpt* c : {clone.get(), &copy}) {
    EXPECT_TRUE(c->HCell::IsEqual(opt));
    EXPECT_EQ(c->curFile.Obj(), opt.curFile.Obj());
    EXPECT_EQ(c->curDir.Obj(), opt.curDir.Obj());
    EXPECT_EQ(c->rootDir.Obj(), opt.rootDir.Obj());
    EXPECT_EQ(c->dirI, 0);
    EXPECT_EQ(c->fileI, 1);
  }
  // Copy marks nothing.
  EXPECT_FALSE(copy.IsDirty());
  // Found again without a refresh.
  LibFolder::Remove(f.Dir(kDoors, "Arch"));
  EXPECT_TRUE(lib.FindFileItem(*clone, 0, 0));
  EXPECT_EQ(clone->curFile.Obj(), opt.curFile.Obj());

  LibOpt generic;
  generic.fileI = 9;
  static_cast<Cell&>(generic).Copy(static_cast<const Cell&>(opt));
  EXPECT_STREQ(generic.File().Text(), "b.s3d");
  EXPECT_EQ(generic.LType(), kDoors);
  EXPECT_EQ(generic.fileI, 9);
  EXPECT_EQ(generic.curFile.Obj(), nullptr);
  std::unique_ptr<Cell> registryClone(static_cast<const Cell&>(opt).Clone());
  auto* rc = dynamic_cast<LibOpt*>(registryClone.get());
  ASSERT_NE(rc, nullptr);
  EXPECT_STREQ(rc->Dir().Text(), "Arch");
  EXPECT_EQ(rc->curFile.Obj(), nullptr);
  EXPECT_EQ(rc->fileI, -1);
}

// A list with an empty slot in the middle.
void FillList(LibOptContCell& list) {
  auto add = [&](LibOpt* o) {
    list.value.items = MoveItemToCont(list.value.items, list.value.count, list.value.capacity, o, 2);
  };
  add(new LibOpt(7, "Roofs", "ridge.s3d"));
  add(nullptr);
  add(new LibOpt(7, "Roofs", ""));
}

TEST(LibOptContCell, NamesAreTheFileNames) {
  LibOptContCell list;
  FillList(list);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_STREQ(list.Name(0), "ridge.s3d");
  for (int i : {1, 2, 3, -1, 1 << 30}) EXPECT_STREQ(list.Name(i), "") << i;
}

TEST(LibOptContCell, StoredFormKeepsEmptySlots) {
  optcheck::StartRegistry();
  LibOptContCell list;
  FillList(list);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(list.Export(w));
  LibOptContCell back;
  back.value.items = MoveItemToCont(back.value.items, back.value.count, back.value.capacity, new LibOpt, 1);
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2020.01));
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.value.items[1], nullptr);
  ASSERT_NE(back.value.items[0], nullptr);
  ASSERT_NE(back.value.items[2], nullptr);
  EXPECT_EQ(back.value.items[0]->LType(), 7);
  EXPECT_STREQ(back.value.items[0]->Dir().Text(), "Roofs");
  EXPECT_STREQ(back.value.items[0]->File().Text(), "ridge.s3d");
  EXPECT_TRUE(back.IsEqual(list));
  EXPECT_EQ(r.Remaining(), 0u);

  // The first bytes: the count, then the first slot's presence byte.
  MemBlockR head(m);
  std::int32_t count = 0;
  std::uint8_t present = 0;
  ASSERT_TRUE(head.ReadNext(count));
  ASSERT_TRUE(head.ReadNext(present));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(present, 1);
}

TEST(LibOptContCell, DamagedStoredFormsFail) {
  optcheck::StartRegistry();
  struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } const cases[] = {
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"count beyond the bytes", {0x10, 0, 0, 0, 0}},
      {"a choice cut short", {1, 0, 0, 0, 1, 3, 0}},
      {"no presence byte", {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemBlock m;
    m.SetData(c.bytes.data(), c.bytes.size());
    MemBlockR r(m);
    LibOptContCell list;
    FillList(list);
    EXPECT_FALSE(list.Import(r, 2020.01));
    EXPECT_LE(list.Count(), 1);
  }
}

TEST(LibOptContCell, CopiesAreDeep) {
  optcheck::StartRegistry();
  LibOptContCell list;
  FillList(list);
  list.value.items[0]->fileI = 4;
  LibOptContCell copy;
  copy.Copy(list);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_NE(copy.value.items[0], list.value.items[0]);
  EXPECT_EQ(copy.value.items[1], nullptr);
  EXPECT_EQ(copy.value.items[0]->fileI, 4);
  EXPECT_TRUE(copy.IsEqual(list));

  // Equality by the fields, slot by slot.
  copy.value.items[2]->SetFile("other.s3d");
  EXPECT_FALSE(copy.IsEqual(list));
  copy.value.items[2]->SetFile("");
  EXPECT_TRUE(copy.IsEqual(list));
  ReplaceInCont(copy.value.items, copy.value.count, nullptr, 2);
  EXPECT_FALSE(copy.IsEqual(list));

  // A list message hands its choices over; anything else is ignored.
  LibOptContCell target;
  EXPECT_EQ(target.Processing(list).Obj(), nullptr);
  EXPECT_TRUE(target.IsEqual(list));
  IntCell other;
  target.Processing(other);
  target.Copy(other);
  EXPECT_EQ(target.Count(), 3);
  EXPECT_FALSE(target.IsEqual(other));

  // Ini with its own list keeps it.
  target.Ini(target.value);
  EXPECT_EQ(target.Count(), 3);
}

}  // namespace
