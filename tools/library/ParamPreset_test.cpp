// Presets' tool lists: the block in both versions, its limits, and the
// list operations the shingle panel uses; the list cell.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cells/CellRegistry.h"
#include "foundation/platform/SysIO.h"
#include "foundation/streams/MemBlock.h"
#include "foundation/text/BFile.h"
#include "tools/library/ParamPreset.h"
#include "tools/library/TestPreset_testutil.h"

namespace {

// A scratch text file holding text, positioned at its start.
class TextFile {
 public:
  // The rewind puts the position back at the start, where the code under test begins to read; it
  // is also what C requires between writing and reading one stream.
  explicit TextFile(const std::string& text = "") : f(std::tmpfile()) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
  }
  ~TextFile() { std::fclose(f); }
  // Flushes first so that text written through a BFile is included, and rewinds at the end so the
  // same file can be read by a following load.
  std::string All() {
    std::fflush(f);
    std::rewind(f);
    std::string out;
    // c is an int so that EOF stays distinct from the character values.
    for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
    std::rewind(f);
    return out;
  }
  // Shares the stream and therefore its position: two BFiles made from one TextFile do not read
  // independently.
  BFile B() { return BFile{f}; }
  std::FILE* f;
};

// Goes round AddListFile_unsafe, so the selection stays as it was and the names need no path.
void Add(ParamPreset& p, const char* dir, const char* file, int type) {
  p.toolList.items =
      MoveItemToCont(p.toolList.items, p.toolList.count, p.toolList.capacity, new PFile(dir, file, e_LibType(type)), 4);
}

QFILE Rec(const char* path) {
  QFILE q;
  std::strncpy(q.path, path, sizeof q.path - 1);
  return q;
}

TEST(ToolList, VersionTwoRoundTrip) {
  TestPreset p;
  Add(p, "Roofs Old", "a b.s3d", 7);
  Add(p, "", "c.s3d", 3);  // read back as type 7, as every entry is
  p.SetSelIndex(1);
  TextFile t;
  BFile b = t.B();
  p.SaveToolList(b);
  // The number before a name is its length, 9 for "Roofs Old" and 7 for "a b.s3d", which is how
  // names with spaces survive. An empty name is written as 0 and a space.
  EXPECT_EQ(t.All(), "2\n9 Roofs Old\n7 a b.s3d\n7\n0.000000\n0 \n5 c.s3d\n3\n0.000000\n1\n");

  TestPreset q;
  // An entry already present shows that loading appends: the two entries read land at 1 and 2, and
  // the count is 3. The index 1 from the file is taken unchanged.
  Add(q, "kept", "k.s3d", 7);
  BFile r = t.B();
  ASSERT_TRUE(q.LoadToolList(r, 2));
  ASSERT_EQ(q.toolList.count, 3);
  EXPECT_STREQ(q.toolList.items[1]->dir.Text(), "Roofs Old");
  EXPECT_STREQ(q.toolList.items[1]->file.Text(), "a b.s3d");
  EXPECT_TRUE(q.toolList.items[2]->dir.IsEmpty());
  EXPECT_EQ(q.toolList.items[2]->type, 7);
  EXPECT_EQ(q.SelIndex(), 1);
  EXPECT_EQ(q.resets, 0);
}

// The resets column separates the two kinds of failure: a bad count or name returns false at once,
// while a bad type, number or selected-index line calls Reset first. An entry is appended only
// after its own lines are read, so a missing type line leaves 0 entries and a missing selected
// index leaves 1.
TEST(ToolList, BlocksOfEachVersion) {
  struct Case {
    const char* name;
    int version;
    const char* text;
    bool ok;
    int entries;
    int sel;     // the selected index after reading (5 before)
    int resets;
  } cases[] = {
      {"version 2, no entries", 2, "0\n3\n", true, 0, 3, 0},
      {"version 1 leaves the selection", 1, "2\n1 a\n2 b1\n1 c\n2 d2\n", true, 2, 5, 0},
      {"another version reads nothing", 3, "garbage", true, 0, 5, 0},
      {"no count", 2, "x", false, 0, 5, 0},
      {"a name cut short", 2, "1\n9 abc\n", false, 0, 5, 0},
      {"a type line missing", 2, "1\n1 a\n1 b\nx\n", false, 0, 5, 1},
      {"a number line missing", 2, "1\n1 a\n1 b\n7\n\n", false, 0, 5, 1},
      {"the selected index missing", 2, "1\n1 a\n1 b\n7\n0.0\n", false, 1, 5, 1},
      {"version 1 cut short", 1, "2\n1 a\n1 b\n1 c\n", false, 1, 5, 0},
      // A count no file of this size can hold fails before anything is
      // sized by it.
      {"a huge count", 2, "2147483647\n", false, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPreset p;
    // 5 is a value none of the blocks contains as an index, so finding it afterwards proves the
    // selection was not written.
    p.SetSelIndex(5);
    TextFile t(c.text);
    BFile b = t.B();
    EXPECT_EQ(p.LoadToolList(b, c.version), c.ok);
    EXPECT_EQ(p.toolList.count, c.entries);
    EXPECT_EQ(p.SelIndex(), c.sel);
    EXPECT_EQ(p.resets, c.resets);
  }
}

// Tests both sides of each limit: 259 and 260 characters for the folder, 255 and 256 for the file
// name.
TEST(ToolList, NameLengthLimits) {
  const std::string d259(259, 'd'), d260(260, 'd'), f255(255, 'f'), f256(256, 'f');
  struct Case {
    std::string dir, file;
    bool ok;
  } cases[] = {{d259, "a", true}, {d260, "a", false}, {"a", f255, true}, {"a", f256, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dir.size()) + " " + std::to_string(c.file.size()));
    // A short valid entry comes first, so the long name is in the second entry and a refusal shows
    // what happens to entries read before it.
    const std::string text = "2\n1 x\n1 y\n7\n0\n" + std::to_string(c.dir.size()) + " " + c.dir + "\n" +
                             std::to_string(c.file.size()) + " " + c.file + "\n7\n0\n0\n";
    TestPreset p;
    TextFile t(text);
    BFile b = t.B();
    EXPECT_EQ(p.LoadToolList(b, 2), c.ok);
    // The entry read before a refused name stays.
    EXPECT_EQ(p.toolList.count, c.ok ? 2 : 1);
  }
}

TEST(ToolList, AddAndReplaceFromFileRecords) {
  TestPreset p;
  QFILE a = Rec("/p/ShapeLibShingle/Roofs/a.s3d");
  ASSERT_TRUE(p.AddListFile_unsafe(a, e_LibType(7), true));
  ASSERT_EQ(p.toolList.count, 1);
  EXPECT_STREQ(p.toolList.items[0]->dir.Text(), "Roofs");
  EXPECT_STREQ(p.toolList.items[0]->file.Text(), "a.s3d");
  EXPECT_EQ(p.SelIndex(), 0);
  // Once with unique, as often as asked without.
  EXPECT_FALSE(p.AddListFile_unsafe(a, e_LibType(7), true));
  EXPECT_EQ(p.toolList.count, 1);
  // Leaves two equal entries with the second selected, so the replacement below must change entry
  // 1 and leave entry 0 alone.
  ASSERT_TRUE(p.AddListFile_unsafe(a, e_LibType(7), false));
  EXPECT_EQ(p.toolList.count, 2);
  EXPECT_EQ(p.SelIndex(), 1);
  // Two components are not enough for either.
  QFILE shortPath = Rec("a/b.s3d");
  EXPECT_FALSE(p.AddListFile_unsafe(shortPath, e_LibType(7), false));
  EXPECT_FALSE(p.ReplaceListFile_unsafe(shortPath, e_LibType(7), false));

  QFILE b = Rec("/p/ShapeLibShingle/Tops/b.s3d");
  ASSERT_TRUE(p.ReplaceListFile_unsafe(b, e_LibType(7), true));
  EXPECT_STREQ(p.toolList.items[1]->dir.Text(), "Tops");
  EXPECT_STREQ(p.toolList.items[0]->dir.Text(), "Roofs");
  // With unique, not onto an entry the list holds already.
  p.SetSelIndex(0);
  // The selected entry 0 differs from b, but entry 1 already equals it, and the search covers the
  // whole list.
  EXPECT_FALSE(p.ReplaceListFile_unsafe(b, e_LibType(7), true));
  EXPECT_STREQ(p.toolList.items[0]->dir.Text(), "Roofs");
  // Without a selected entry nothing is replaced.
  for (int sel : {-1, 2}) {
    p.SetSelIndex(sel);
    // The indices -1 and 2 lie just outside a list of two. With unique off, the missing selection
    // is the only ground for refusal.
    EXPECT_FALSE(p.ReplaceListFile_unsafe(b, e_LibType(7), false)) << sel;
  }
  EXPECT_EQ(p.FindListFile(PFile("Tops", "b.s3d", e_LibType(7))), 1);
  // Same names with another type: the type is part of an entry's identity.
  EXPECT_EQ(p.FindListFile(PFile("Tops", "b.s3d", e_LibType(6))), -1);
}

TEST(ToolList, IndexFixResetAndCopy) {
  TestPreset p;
  p.SetSelIndex(3);
  // The list is still empty here, so even index 3 becomes -1 rather than 0.
  p.FixListIndex();
  EXPECT_EQ(p.SelIndex(), -1);
  Add(p, "a", "1", 7);
  Add(p, "b", "2", 7);
  for (auto [before, after] : {std::pair{5, 0}, std::pair{-1, 0}, std::pair{1, 1}}) {
    p.SetSelIndex(before);
    p.FixListIndex();
    EXPECT_EQ(p.SelIndex(), after) << before;
  }
  TestPreset big;
  for (int i = 0; i < 4; ++i) Add(big, "x", "y", 2);
  // Copies onto a longer list, from four entries down to two; the copy into small below covers
  // growth from none.
  big.CopyToolList(p);
  ASSERT_EQ(big.toolList.count, 2);
  EXPECT_TRUE(big.isLoaded);
  EXPECT_STREQ(big.toolList.items[1]->dir.Text(), "b");
  EXPECT_EQ(big.toolList.items[1]->type, 7);
  EXPECT_EQ(big.SelIndex(), 1);
  TestPreset small;
  small.CopyToolList(big);
  EXPECT_EQ(small.toolList.count, 2);
  EXPECT_STREQ(small.toolList.items[0]->file.Text(), "1");
  big.ResetToolList();
  EXPECT_EQ(big.toolList.count, 0);
  EXPECT_EQ(big.SelIndex(), -1);
  EXPECT_TRUE(p.IsPresetValid());
  EXPECT_STREQ(p.Ext(), ".psr");
  EXPECT_EQ(p.id.type, -1);
}

TEST(PFileContCellTest, CopiesThroughTheCellModelKeepBareEntries) {
  PFileContCell cell;
  Container<PFile> list;
  list.items = MoveItemToCont(list.items, list.count, list.capacity, new PFile("d", "f.s3d", e_LibType(7)), 2);
  // A null slot is put in on purpose, to check that copying, comparing and the stored record all
  // keep it.
  list.items = MoveItemToCont(list.items, list.count, list.capacity, nullptr, 2);
  cell.Ini(list);
  ASSERT_EQ(cell.value.count, 2);
  EXPECT_EQ(cell.value.items[1], nullptr);
  // The copy of an entry holds none of its three values.
  EXPECT_TRUE(cell.value.items[0]->dir.IsEmpty());
  EXPECT_EQ(cell.value.items[0]->type, -1);
  EXPECT_FALSE(cell.value.items[0]->IsEqual(*list.items[0]));

  Cell* made = CreateByKey(PFileContCell::kCellSKey);
  ASSERT_NE(made, nullptr);
  // The test owns the created cell from here on, so it is freed even if a later check fails.
  std::unique_ptr<Cell> owner(made);
  // The new cell is empty, so the counts 0 and 2 already differ.
  EXPECT_FALSE(made->IsEqual(cell));
  made->Copy(cell);
  EXPECT_TRUE(made->IsEqual(cell));

  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(cell.Export(w));
  PFileContCell back;
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2020.0));
  // Equality holds because cell's entries are already bare copies: the record has no names to
  // lose.
  EXPECT_TRUE(back.IsEqual(cell));
  back.Reset();
  EXPECT_EQ(back.value.count, 0);
  // A truncated record fails.
  MemBlock cut;
  MemBlockW cw(cut);
  const std::int32_t two = 2;
  // The record announces two entries and ends there, so the import has to fail on the missing
  // data.
  cw.WriteNext(two);
  MemBlockR cr(cut);
  EXPECT_FALSE(back.Import(cr, 2020.0));
}

}  // namespace
