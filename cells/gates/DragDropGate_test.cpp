/*
 * Exercises the drag-and-drop gate through the one real file it uses, under the test program's own
 * home folder. The fixture makes the folder and deletes the file before each test, because gate
 * objects share that file and its data would otherwise leak from one test into the next. Tests
 * write with WriteCell, inspect the file through an HddGate on the same path or as raw bytes, and
 * read back with ReadCell. Streams built by hand reach the cases in which ReadCell must refuse.
 */
#include "cells/gates/DragDropGate.h"

#include <gtest/gtest.h>

#include "cells/CellRegistry.h"
#include "cells/GCell.h"
#include "cells/Tag.h"
#include "cells/TestTrees_testutil.h"
#include "cells/gates/GateTests_testutil.h"
#include "cells/gates/HddGate.h"
#include "cells/values/ScalarCells.h"

namespace {

class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Path<char> folder;
    // The gate does not create its folder, so it has to exist before any write. Making it per test
    // also repairs the removal done by the missing-folder test.
    ASSERT_TRUE(TestServices().PathToUsersQuenmarkPlatfVerDir(folder, true));
    ASSERT_TRUE(DragDropGate().GetPath(file));
    SysIO::DelFile(file.Text());
  }
  // The chunks the drag-and-drop file holds.
  void Chunks(Container<Chunk>& chunks) {
    // An HddGate on the same path shows the stored chunks themselves, apart from ReadCell's own
    // rules about what it accepts.
    HddGate g{DynamicString<char>(file.Text())};
    ASSERT_TRUE(g.LoadChunks(chunks));
  }
  Path<char> file;
};

TEST_F(DragDropTest, TheFileLivesInThePerVersionUserFolder) {
  const std::string expected = TestHome() + "/Library/Preferences/Quenmark/LightWave/" +
                               SysIO::ZarvoVersionDirName().Text() + "/drag_drop.zarvo";
  EXPECT_EQ(std::string(file.Text()), expected);
  EXPECT_EQ(DragDropGate().Key().CellSKey(), DragDropGateKey::kCellSKey);
  EXPECT_EQ(DragDropGate::s_key.GateNameShortKey(), DragDropGate::kCellSKey);
}

TEST_F(DragDropTest, OpeningForWritingAndClosingLeavesAnEmptyFile) {
  DragDropGate g;
  EXPECT_FALSE(g.IsData());
  ASSERT_TRUE(g.Open(RW_WRITE));
  EXPECT_FALSE(g.Open(RW_WRITE));
  EXPECT_TRUE(g.Close());
  EXPECT_TRUE(SysIO::IsFile(file.Text()));
  // The file exists but holds zero bytes, and IsData asks for at least one.
  EXPECT_FALSE(g.IsData());
}

TEST_F(DragDropTest, AValueCellComesBackEqual) {
  DblCell d;
  d.value = 2.5;
  DragDropGate g;
  g.WriteCell(d);
  EXPECT_FALSE(g.IsOpen());
  EXPECT_TRUE(g.IsData());
  Container<Chunk> chunks;
  Chunks(chunks);
  ASSERT_EQ(chunks.count, 1);
  EXPECT_STREQ(chunks.items[0]->version.Text(), "0.0000");

  SMaster<Cell> m;
  ASSERT_TRUE(g.ReadCell(m));
  ASSERT_NE(m.Obj(), nullptr);
  EXPECT_TRUE(m->IsEqual(d));
  EXPECT_FALSE(g.IsOpen());
}

TEST_F(DragDropTest, AHierarchicalCellIsWrittenUnderATemporaryRootAndRefusedOnReading) {
  SObject<GCell> tree;
  tree = new GCell;
  auto* leaf = new TestLeaf;
  static_cast<IntCell*>(leaf->TagAt(0)->GetM())->value = 4;
  tree->ConnectAdd(leaf);
  DragDropGate g;
  g.WriteCell(*leaf);
  Container<Chunk> chunks;
  Chunks(chunks);
  // Only the leaf was passed, yet two chunks appear: the temporary root with one child, then the
  // leaf.
  ASSERT_EQ(chunks.count, 2);
  EXPECT_EQ(chunks.items[0]->key, GCell::kCellSKey);
  EXPECT_EQ(chunks.items[0]->childCount, 1u);
  EXPECT_EQ(chunks.items[1]->key, TestLeaf::kCellSKey);
  // The source is untouched: still the tree's child.
  EXPECT_EQ(tree->ChildAt(0), leaf);

  SMaster<Cell> m;
  // ReadCell accepts exactly one chunk, so a hierarchical cell's file, which has at least two,
  // gives false and a plain Cell.
  EXPECT_FALSE(g.ReadCell(m));
  ASSERT_NE(m.Obj(), nullptr);
  EXPECT_EQ(m->CellSKey(), Cell::kCellSKey);

  // The tree rebuild reads such a file.
  SObject<GCell> rebuilt;
  rebuilt = new GCell;
  ASSERT_TRUE(GCell::Create(rebuilt, chunks));
  ASSERT_EQ(rebuilt->ChildCount(), 1);
  EXPECT_TRUE(rebuilt->ChildAt(0)->IsEqual(*leaf));
}

TEST_F(DragDropTest, IsDataIsFalseWhileTheGateIsOpen) {
  IntCell c;
  DragDropGate writer;
  writer.WriteCell(c);
  DragDropGate g;
  ASSERT_TRUE(g.IsData());
  ASSERT_TRUE(g.Open(RW_READ));
  // The bytes are still in the file; the answer is false only because this gate is open.
  EXPECT_FALSE(g.IsData());
  EXPECT_GT(g.Remaining(), 0u);
  g.Close();
  EXPECT_TRUE(g.IsData());
}

TEST_F(DragDropTest, AMissingFolderMakesOpeningFailAndTheGateStaysClosed) {
  Path<char> folder;
  ASSERT_TRUE(TestServices().PathToUsersQuenmarkPlatfVerDir(folder, false));
  ASSERT_TRUE(SysIO::DelDirRecursive(folder.Text(), nullptr));
  DragDropGate g;
  EXPECT_FALSE(g.Open(RW_WRITE));
  EXPECT_FALSE(g.IsOpen());
  EXPECT_TRUE(g.Close());
  IntCell c;
  g.WriteCell(c);
  // Neither the failed Open nor WriteCell may bring the folder back.
  EXPECT_FALSE(SysIO::IsDir(folder.Text()));
  SMaster<Cell> m;
  EXPECT_FALSE(g.ReadCell(m));
  EXPECT_EQ(m->CellSKey(), Cell::kCellSKey);
}

TEST_F(DragDropTest, ReadsThatCannotDeliverACellLeaveAPlainCell) {
  struct Case {
    const char* name;
    std::uint64_t key;
    Bytes data;
    int chunks;
  };
  // Each row breaks one condition. The single byte {1} is too short for an IntCell, which stores
  // four, while {1, 0, 0, 0} is a valid value, so that row fails on its count of two alone.
  const Case cases[] = {
      {"class without factory", GateKey::kCellSKey, {}, 1},
      {"import fails", IntCell::kCellSKey, {1}, 1},
      {"two chunks", IntCell::kCellSKey, {1, 0, 0, 0}, 2},
      {"no chunk", IntCell::kCellSKey, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamWriter w;
    w.I32(c.chunks);
    for (int i = 0; i < c.chunks; ++i) w.Chunk(c.key, 0, c.data);
    WriteFileBytes(file.Text(), w.b);
    DragDropGate g;
    SMaster<Cell> m;
    // Starting with an IntCell proves that a failed read replaces the old content with a plain
    // Cell instead of leaving it.
    m = new IntCell;
    EXPECT_FALSE(g.ReadCell(m));
    ASSERT_NE(m.Obj(), nullptr);
    EXPECT_EQ(m->CellSKey(), Cell::kCellSKey);
  }
}

TEST_F(DragDropTest, AFailedCopyOrExportWritesNothing) {
  IntCell c;
  c.value = 1;
  DragDropGate g;
  g.WriteCell(c);
  const Bytes before = FileBytes(file.Text());
  TestNoExport bad;
  g.WriteCell(bad);
  HCell withoutFactory;
  // The child's class has a factory that makes nothing, so copying the tree fails, whereas `bad`
  // above fails in its export.
  withoutFactory.ConnectAdd(new TestNoFactory);
  g.WriteCell(withoutFactory);
  EXPECT_EQ(FileBytes(file.Text()), before);
}

// The toolkit's drag-and-drop root writes through its own gate; the writer's
// temporary root is never registered, so it cannot replace (delete) that
// root while its gate runs.
TEST_F(DragDropTest, WritingThroughTheRegisteredRootsGateKeepsTheRoot) {
  auto* root = new GCell(DragDropGate::s_key);
  SSlave<HCell> watch;
  watch = root;
  auto* gate = dynamic_cast<DragDropGate*>(root->GateP());
  ASSERT_NE(gate, nullptr);
  TestLeaf leaf;
  gate->WriteCell(leaf);
  EXPECT_EQ(watch.Obj(), root);
  EXPECT_EQ(GCell::FindRoot(DragDropGate::s_key)->Obj(), root);
  Container<Chunk> chunks;
  Chunks(chunks);
  EXPECT_EQ(chunks.count, 2);
}

}  // namespace
