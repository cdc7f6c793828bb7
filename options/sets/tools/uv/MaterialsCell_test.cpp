/*
 * Checks that a material list survives export, import, copying and messages with its null slots in
 * place. Several tests start from Fill, which appends three slots with the middle one null, then
 * write through a MemBlockW into a MemBlock and read it back with a new MemBlockR. Byte-for-byte
 * checks go through Record, which exports a cell into a vector.
 */
#include "options/sets/tools/uv/MaterialsCell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cells/CellRegistry.h"
#include "foundation/streams/MemBlock.h"

namespace {

CMaterial* Mat(const char* name, double r) {
  auto* m = new CMaterial;
  m->value.SetString(name);
  m->color = {r, 0.5, 1.0};
  return m;
}

void Fill(MaterialsCell& c) {
  c.value.items = MoveItemToCont(c.value.items, c.value.count, c.value.capacity, Mat("Brick", 0.25), 1);
  c.value.items = MoveItemToCont(c.value.items, c.value.count, c.value.capacity, nullptr, 1);
  c.value.items = MoveItemToCont(c.value.items, c.value.count, c.value.capacity, Mat("Glass", 0.75), 1);
}

TEST(MaterialsCell, ExportThenImportGivesAnEqualListWithItsEmptySlot) {
  MaterialsCell a;
  Fill(a);
  MemBlock block;
  MemBlockW w(block);
  ASSERT_TRUE(a.Export(w));

  MaterialsCell b;
  // A leftover material shows that Import replaces the list: the count must be 3 afterwards, not
  // 4.
  b.value.items = MoveItemToCont(b.value.items, b.value.count, b.value.capacity, Mat("Old", 0), 1);
  MemBlockR r(block);
  ASSERT_TRUE(b.Import(r, 2020.01));
  // Import must consume exactly the bytes that Export wrote.
  EXPECT_EQ(r.Remaining(), 0u);
  ASSERT_EQ(b.Count(), 3);
  EXPECT_STREQ(b.Name(0), "Brick");
  EXPECT_STREQ(b.Name(1), "");
  EXPECT_EQ(b.value.items[1], nullptr);
  EXPECT_STREQ(b.Name(2), "Glass");
  EXPECT_STREQ(b.Name(3), "");
  EXPECT_TRUE(a.IsEqual(b));

  // Only b changes, its first colour component going from 0.75 to 0.5, so equality has to look at
  // colours and not just at names.
  b.value.items[2]->color.x = 0.5;
  EXPECT_FALSE(a.IsEqual(b));
}

TEST(MaterialsCell, OneEmptySlotIsCountOneAndAZeroByte) {
  MaterialsCell a;
  a.value.items = MoveItemToCont(a.value.items, a.value.count, a.value.capacity, nullptr, 1);
  MemBlock block;
  MemBlockW w(block);
  ASSERT_TRUE(a.Export(w));
  // Four bytes for the int32 count and one for the presence byte.
  ASSERT_EQ(block.GetSize(), 5u);
  MemBlockR r(block);
  std::int32_t n = 0;
  // Starting at 9 keeps a read that stores nothing from passing for the expected 0.
  std::uint8_t present = 9;
  ASSERT_TRUE(r.ReadNext(n));
  ASSERT_TRUE(r.ReadNext(present));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(present, 0);

  // Read back, the slot stays an empty slot.
  MaterialsCell b;
  MemBlockR again(block);
  ASSERT_TRUE(b.Import(again, 2020.01));
  ASSERT_EQ(b.Count(), 1);
  EXPECT_EQ(b.value.items[0], nullptr);
  EXPECT_STREQ(b.Name(0), "");
  EXPECT_TRUE(a.IsEqual(b));
}

// A count the stream cannot hold fails the read before anything is sized
// for it, and leaves the list empty.
TEST(MaterialsCell, ImpossibleCountsFailBeforeAllocating) {
  // One byte follows the count in the block. A count of 5 needs at least five presence bytes, so
  // it must fail with one left; -1 fails as negative, and 0x7fffffff is the largest int32.
  const std::int32_t counts[] = {-1, 5, 0x7fffffff};
  for (std::int32_t n : counts) {
    SCOPED_TRACE(n);
    MemBlock block;
    MemBlockW w(block);
    w.WriteNext(n);
    w.WriteNext(std::uint8_t{0});
    MaterialsCell c;
    Fill(c);
    MemBlockR r(block);
    EXPECT_FALSE(c.Import(r, 2020.01));
    EXPECT_EQ(c.Count(), 0);
    // Fill appended three slots, so a capacity of at most 3 shows that no room was made for the
    // claimed count.
    EXPECT_LE(c.value.capacity, 3);
  }
}

TEST(MaterialsCell, CopyAndMessageReplaceTheListWithClones) {
  MaterialsCell src;
  Fill(src);
  MaterialsCell dst;
  dst.Copy(src);
  ASSERT_TRUE(dst.IsEqual(src));
  // Equal contents at different addresses: the material was cloned, not shared.
  EXPECT_NE(dst.value.items[0], src.value.items[0]);

  MaterialsCell viaMessage;
  EXPECT_EQ(viaMessage.Processing(src).Obj(), nullptr);
  EXPECT_TRUE(viaMessage.IsEqual(src));

  // A message of another class is ignored, so the three slots taken from src must still be there.
  StringCell notAList;
  viaMessage.Processing(notAList);
  EXPECT_EQ(viaMessage.Count(), 3);
  EXPECT_FALSE(viaMessage.IsEqual(notAList));
}

TEST(MaterialsCell, RegisteredUnderItsName) {
  Cell* c = CreateByKey(MaterialsCell::kCellSKey);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->CellName(), "MaterialsCell");
  // The created cell belongs to the caller, so the test deletes it.
  delete c;
}

}  // namespace

namespace {

// Exports c into a new block and returns its bytes. Comparing two such vectors is stricter than
// comparing fields, as the length and each byte must agree.
std::vector<std::uint8_t> Record(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(c.Export(w));
  std::vector<std::uint8_t> out(m.GetSize());
  MemBlockR r(m);
  // For an empty vector data() may be null, so a read of zero bytes is skipped.
  if (!out.empty()) r.ReadNextRaw(out.data(), out.size());
  return out;
}

// A copy writes the very bytes of what it copied, empty names included.
TEST(MaterialsCell, CopyOfAReadListWritesTheSameRecord) {
  MaterialsCell a;
  Fill(a);
  // A default-built material is still a present slot with presence byte 1, unlike the null slot
  // from Fill, which is written as 0.
  a.value.items = MoveItemToCont(a.value.items, a.value.count, a.value.capacity, new CMaterial, 1);
  // A stored name may hold a NUL with text after it.
  auto* odd = new CMaterial;
  // The explicit length 3 keeps the letter after the NUL; measured as a C string, the literal
  // would end after one character.
  odd->value.SetString("a\0b", 3);
  a.value.items = MoveItemToCont(a.value.items, a.value.count, a.value.capacity, odd, 1);
  MemBlock block;
  MemBlockW w(block);
  ASSERT_TRUE(a.Export(w));
  MaterialsCell read;
  MemBlockR r(block);
  ASSERT_TRUE(read.Import(r, 2020.01));
  MaterialsCell copy;
  copy.Copy(read);
  EXPECT_EQ(Record(copy), Record(read));
  // With the check before it, this ties all three lists together: the original, the one read back
  // and its copy give the same bytes.
  EXPECT_EQ(Record(read), Record(a));
}

}  // namespace
