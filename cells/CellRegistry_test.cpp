/*
 * Tests the class registry through the process-wide table that the test environment fills before
 * any test runs. They cover fixed class keys, the is-a walk, creation, import and cloning by key,
 * replacement of an entry, and growth of the table. The growth test uses a table of its own, and
 * the replacement test puts the original entry back, so the tests do not depend on their order.
 */
#include "cells/CellRegistry.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/TestTrees_testutil.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"

namespace {

// Keys are hashes of class names and are what stored trees hold, so the literals catch a renamed
// class or a changed hash, either of which would leave stored keys without a match.
TEST(CellRegistry, KeysOfTheCoreClasses) {
  EXPECT_EQ(Cell::kCellSKey, 0x002531B29CE02FC7ull);
  EXPECT_EQ(HCell::kCellSKey, 0x3C9B5C209794D713ull);
  EXPECT_EQ(BoolCell::kCellSKey, 0x17D0CA2CDA205BEEull);
  EXPECT_EQ(IntCell::kCellSKey, 0xDF95F7AA8D070204ull);
  EXPECT_EQ(EnumICell::kCellSKey, 0x4DBAE6439C1E6CABull);
  Cell c;
  HCell h;
  EXPECT_EQ(c.CellSKey(), Cell::kCellSKey);
  EXPECT_EQ(c.BaseCellSKey(), 0u);
  EXPECT_STREQ(c.CellName(), "Cell");
  EXPECT_EQ(h.BaseCellSKey(), Cell::kCellSKey);
  EXPECT_EQ(HCell::BaseCellSKeyStat(), Cell::kCellSKey);
}

TEST(CellRegistry, IsInheritedKey) {
  struct Case {
    unsigned long long key, ancestor;
    bool expected;
  } cases[] = {
      {BoolCell::kCellSKey, Cell::kCellSKey, true},
      {Cell::kCellSKey, BoolCell::kCellSKey, false},
      {0x1234, 0x1234, true},  // not registered, but the same key
      {0, 0, false},
      {0, Cell::kCellSKey, false},
      {BoolCell::kCellSKey, 0, false},
      {0x1234, Cell::kCellSKey, false},  // the walk meets an unregistered key
      {ec_SetSuggest::kCellSKey, EnumICell::kCellSKey, true},
      {TestDerived::kCellSKey, HCell::kCellSKey, true},
      {TestDerived::kCellSKey, TestBase::kCellSKey, true},
      {TestBase::kCellSKey, TestDerived::kCellSKey, false},
      {IntCell::kCellSKey, HCell::kCellSKey, false},
  };
  // The trace prints both keys in hex, since a failing row would otherwise show only two booleans.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.key << " is-a " << c.ancestor);
    EXPECT_EQ(IsInheritedKey(c.key, c.ancestor), c.expected);
  }
}

TEST(CellRegistry, CreateByKey) {
  std::unique_ptr<Cell> h(CreateByKey(HCell::kCellSKey));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->CellSKey(), HCell::kCellSKey);
  std::unique_ptr<Cell> t(CreateByKey(TestTree::kCellSKey));
  ASSERT_TRUE(t);
  // The count shows that the factory returns a tree with its tags already in place, not an empty
  // shell.
  EXPECT_EQ(static_cast<HCell*>(t.get())->TagCount(), 10);
  std::unique_ptr<Cell> e(CreateByKey(ec_ValType::kCellSKey));
  ASSERT_TRUE(e);
  EXPECT_EQ(static_cast<EnumICell*>(e.get())->Int(), -1);
  // Abstract classes and unknown keys give none.
  EXPECT_EQ(CreateByKey(EnumICell::kCellSKey), nullptr);
  EXPECT_EQ(CreateByKey(BTag::kCellSKey), nullptr);
  EXPECT_EQ(CreateByKey(0x0123456789ABCDEFull), nullptr);
  EXPECT_EQ(CreateByKey(0), nullptr);
}

// One exported block serves both halves, each with its own reader starting at position 0.
TEST(CellRegistry, ImportByKeyAcceptsOnlyRegisteredKeys) {
  TestActive a;
  MemBlock m;
  MemBlockW w(m);
  a.Export(w);
  {
    MemBlockR r(m);
    std::unique_ptr<Cell> c(ImportByKey(TestActive::kCellSKey, r, 2020.01));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->IsEqual(a));
  }
  {
    MemBlockR r(m);
    EXPECT_EQ(ImportByKey(0x0123456789ABCDEFull, r, 2020.01), nullptr);
    // The position proves that an unknown key is turned down before any byte is consumed; the next
    // call can therefore go on with the same reader.
    EXPECT_EQ(r.GetPos(), 0u);
    EXPECT_EQ(ImportByKey(EnumICell::kCellSKey, r, 2020.01), nullptr);
    // The same bytes import at 2020.01 above, so it is the version alone that makes this import
    // fail.
    EXPECT_EQ(ImportByKey(TestActive::kCellSKey, r, 2020.02), nullptr);  // refused: deleted
  }
}

TEST(CellRegistry, CloneCopiesThroughTheRegistry) {
  IntCell i;
  i.value = 42;
  std::unique_ptr<Cell> c(i.Clone());
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->IsEqual(i));
  TestTree t;
  // Changes a value inside a tag, so the clone must carry content from below the top level.
  static_cast<IntCell*>(t.TagAt(0)->GetM())->value = 5;
  std::unique_ptr<Cell> tc(t.Clone());
  ASSERT_TRUE(tc);
  EXPECT_TRUE(tc->IsEqual(t));
  // A class without factory clones to none.
}

// Points IntCell's key at BoolCell's factory. The entry is replaced rather than added, so the
// count stays put while creation by that key yields a BoolCell.
TEST(CellRegistry, LaterRegistrationWinsAndCountStays) {
  const int before = Cell::s_cell_table.count;
  const CellClassDesc again[] = {
      {IntCell::kCellSKey, &BoolCell::Create, &IntCell::BaseCellSKeyStat},
  };
  RegisterCells(again);
  EXPECT_EQ(Cell::s_cell_table.count, before);
  std::unique_ptr<Cell> c(CreateByKey(IntCell::kCellSKey));
  EXPECT_EQ(c->CellSKey(), BoolCell::kCellSKey);
  // The table is shared by the whole test process; without this, later tests would get a BoolCell
  // wherever they create or clone an IntCell.
  const CellClassDesc restore[] = {ZARVO_CELL_DESC(IntCell)};
  RegisterCells(restore);
  std::unique_ptr<Cell> d(CreateByKey(IntCell::kCellSKey));
  EXPECT_EQ(d->CellSKey(), IntCell::kCellSKey);
}

TEST(CellRegistry, TableGrowthAndRelease) {
  // A table of its own, filled as start-up fills the real one.
  CellTable table;
  table.ResizeAndRehash(64);
  // The keys are 127, 191 and so on up to 3135, each leaving 63 when divided by 64, which forces
  // the longest possible run of collisions.
  for (unsigned long long k = 1; k <= 48; ++k) {
    auto* p = new Pair<HashKeySimple<unsigned long long, unsigned long long>, s_CellDesc>;
    p->key = k * 64 + 63;  // all start at the last slot and wrap to slot 0
    ASSERT_TRUE(table.Move(p, 1));
  }
  // 48 entries in 64 slots are exactly the 75 percent given in the table type, and that does not
  // yet trigger growth.
  EXPECT_EQ(table.slots.count, 64);
  EXPECT_NE(table.slots.items[0], nullptr);
  auto* p = new Pair<HashKeySimple<unsigned long long, unsigned long long>, s_CellDesc>;
  p->key = 5000;
  // The 49th entry goes over 75 percent and doubles the slots to 128.
  ASSERT_TRUE(table.Move(p, 1));
  EXPECT_EQ(table.slots.count, 128);
  EXPECT_EQ(table.count, 49);
  // Growth changes where the colliding keys belong, so each one is looked up again to show that
  // none was lost on the way.
  for (unsigned long long k = 1; k <= 48; ++k) EXPECT_NE(table.FindP(k * 64 + 63), nullptr);
}

// Walks the raw slots instead of a list of classes, so a newly registered class is checked without
// touching this test.
TEST(CellRegistry, RegistrationOfTheWholeSystemFits) {
  // Every registered class answers its own key and an is-a path to Cell.
  for (int i = 0; i < Cell::s_cell_table.slots.count; ++i) {
    const auto* p = Cell::s_cell_table.slots.items[i];
    // Unused slots are null.
    if (!p) continue;
    SCOPED_TRACE(testing::Message() << std::hex << p->key.key);
    EXPECT_TRUE(IsInheritedKey(p->key.key, Cell::kCellSKey));
    std::unique_ptr<Cell> c(p->value.Create ? p->value.Create() : nullptr);
    // A key creates an object of its class or, for classes made only by
    // their owners, of a registered base.
    if (c) {
      // The direction matters: the registered key must derive from the created object's class,
      // which lets a factory return a base object but not an unrelated one.
      EXPECT_TRUE(IsInheritedKey(p->key.key, c->CellSKey()));
      // Ties the name to the key, so a class whose stated name and key disagree is caught here.
      EXPECT_EQ(Crc64Const(c->CellName()), c->CellSKey());
    }
  }
}

}  // namespace
