/*
 * Uses two enumeration cells, ec_ValType and ec_SetSuggest, as samples of the shared EnumICell
 * behaviour. Identity and defaults come first, then the 4-byte stored form and reads that end
 * early or cross a block. The last test sets Copy, which takes a value from another class, against
 * Processing, which does not.
 */
#include "cells/values/EnumICell.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/CellRegistry.h"
#include "cells/values/EnumCells.h"
#include "foundation/streams/MemBlock.h"

namespace {

TEST(EnumICell, MembersOfThisIssue) {
  struct Case {
    std::unique_ptr<EnumICell> cell;
    const char* name;
    unsigned long long key;
    int count;
  } cases[] = {
      {std::make_unique<ec_ValType>(), "ec_ValType", 0x945CB686D01C1B26ull, 3},
      {std::make_unique<ec_SetSuggest>(), "ec_SetSuggest", 0xFF2D53F85C342A6Eull, 4},
  };
  // By reference, since a Case owns its cell through a unique_ptr and cannot be copied.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.cell->CellName(), c.name);
    EXPECT_EQ(c.cell->CellSKey(), c.key);
    EXPECT_EQ(Crc64Const(c.name), c.key);
    EXPECT_EQ(c.cell->BaseCellSKey(), 0x4DBAE6439C1E6CABull);
    EXPECT_EQ(c.cell->Count(), c.count);
    EXPECT_EQ(c.cell->Int(), -1);
    EXPECT_EQ(c.cell->ChoiceName(), nullptr);
    EXPECT_FALSE(c.cell->IsThisSM());
    std::unique_ptr<Cell> made(CreateByKey(c.key));
    ASSERT_TRUE(made);
    EXPECT_EQ(static_cast<EnumICell*>(made.get())->Int(), -1);
  }
  EXPECT_EQ(ec_ValType::BaseCellSKeyStat(), EnumICell::kCellSKey);
  EXPECT_EQ(EnumICell::BaseCellSKeyStat(), Cell::kCellSKey);
}

TEST(EnumICell, StoredFormKeepsAnyValue) {
  // ec_SetSuggest has four choices, so 3 is the last of them and 4 the first value outside.
  for (int v : {-1, 0, 3, 4, 12, -100000}) {
    SCOPED_TRACE(v);
    ec_SetSuggest a;
    *a.IntM() = v;
    MemBlock m;
    MemBlockW w(m);
    ASSERT_TRUE(a.Export(w));
    ASSERT_EQ(m.GetSize(), 4u);
    for (double version : {0.0, 5.2036, 2020.01}) {
      ec_SetSuggest b;
      // A new reader for each version starts again at the first byte of the same data.
      MemBlockR r(m);
      ASSERT_TRUE(b.Import(r, version));
      EXPECT_EQ(b.Int(), v);
      EXPECT_EQ(r.Remaining(), 0u);
    }
  }
  ec_ValType fresh;
  MemBlock m;
  MemBlockW w(m);
  fresh.Export(w);
  MemBlockR r(m);
  std::uint8_t bytes[4];
  r.ReadNextRaw(bytes, 4);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[3], 0xFF);
}

TEST(EnumICell, ShortStreamsAndBlockBoundaries) {
  MemBlock three;
  const std::uint8_t b3[] = {1, 2, 3};
  three.SetData(b3, 3);
  MemBlockR r3(three);
  ec_ValType e;
  EXPECT_FALSE(e.Import(r3, 0.0));
  // A value straddling two blocks of 1,024 bytes.
  MemBlock m;
  MemBlockW w(m);
  std::uint8_t pad[1022] = {};
  w.WriteNextRaw(pad, sizeof pad);
  const std::int32_t v = 0x12345678;
  // Two bytes of the first block remain, so 78 56 land there and 34 12 in the next.
  w.WriteNext(v);
  MemBlockR r(m);
  r.ReadNextRaw(pad, sizeof pad);
  ASSERT_TRUE(e.Import(r, 0.0));
  EXPECT_EQ(e.Int(), 0x12345678);
}

TEST(EnumICell, CopyTakesTheValueUnchecked) {
  ec_ValType small;
  ec_SetSuggest other;
  *other.IntM() = 12;
  small.Copy(other);
  EXPECT_EQ(small.Int(), 12);
  EXPECT_EQ(*small.IntP(), 12);
  EXPECT_EQ(small.IntMP(), small.IntM());
  // Enumeration cells compare class and value.
  ec_ValType a, b;
  *a.IntM() = 1;
  EXPECT_FALSE(a.IsEqual(b));
  *b.IntM() = 1;
  EXPECT_TRUE(a.IsEqual(b));
  EXPECT_FALSE(a.IsEqual(other));
  // Only a message of its own class is adopted.
  a.Processing(other);
  // Processing refuses the 12 that Copy accepted from the same cell above.
  EXPECT_EQ(a.Int(), 1);
  *b.IntM() = 2;
  a.Processing(b);
  EXPECT_EQ(a.Int(), 2);
}

}  // namespace
