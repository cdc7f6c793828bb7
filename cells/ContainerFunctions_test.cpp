/*
 * Tests the list comparisons, the offset append, and the streaming and copying of containers with
 * empty slots. Lists are built with MoveItemToCont, whose returned array has to be stored back
 * into the container.
 */
#include "cells/ContainerFunctions.h"

#include <gtest/gtest.h>

#include "cells/TagPath.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/Container.h"
#include "foundation/streams/ContStream.h"
#include "foundation/streams/MemBlock.h"

namespace {

TEST(ContainerFunctions, IsEqualOpArray) {
  Container<IntCell> a, b;
  EXPECT_TRUE(IsEqualOpArray(a.items, a.count, b.items, b.count));
  // From here the counts differ, 1 against 0, so the lists are unequal before any item is
  // compared.
  a.items = MoveItemToCont(a.items, a.count, a.capacity, new IntCell, 1);
  EXPECT_FALSE(IsEqualOpArray(a.items, a.count, b.items, b.count));
  b.items = MoveItemToCont(b.items, b.count, b.capacity, new IntCell, 1);
  EXPECT_TRUE(IsEqualOpArray(a.items, a.count, b.items, b.count));
  // Counts match again and only the content differs, which reaches the item comparison.
  b.items[0]->value = 3;
  EXPECT_FALSE(IsEqualOpArray(a.items, a.count, b.items, b.count));
  DynamicArray<int> x, y;
  x.Add(1, 1);
  y.Add(1, 1);
  EXPECT_TRUE(IsEqualOpArray(x, y));
  y.Add(2, 1);
  EXPECT_FALSE(IsEqualOpArray(x, y));
}

TEST(ContainerFunctions, IsEqualArrayOfTexts) {
  Container<DynamicString<char>> a, b;
  a.items = MoveItemToCont(a.items, a.count, a.capacity, new DynamicString<char>("x"), 1);
  b.items = MoveItemToCont(b.items, b.count, b.capacity, new DynamicString<char>("x"), 1);
  EXPECT_TRUE(IsEqualArray(a.items, a.count, b.items, b.count));
  // The two texts were equal but separate objects, so the comparison above went by content and not
  // by pointer.
  b.items[0]->SetString("y");
  EXPECT_FALSE(IsEqualArray(a.items, a.count, b.items, b.count));
}

TEST(ContainerFunctions, AddArrayAritmeticAdd) {
  DynamicArray<int> dst, src;
  dst.Add(5, 1);
  src.Add(1, 1);
  src.Add(2, 1);
  AddArrayAritmeticAdd(dst, src, 10);
  ASSERT_EQ(dst.count, 3);
  EXPECT_EQ(dst.items[0], 5);
  EXPECT_EQ(dst.items[1], 11);
  EXPECT_EQ(dst.items[2], 12);
  // The source grows while it is read; the length of 3 taken at the start ends the loop. 5, 11, 12
  // gain 6, 12, 13, so the last item is 13.
  AddArrayAritmeticAdd(dst, dst, 1);  // onto itself
  ASSERT_EQ(dst.count, 6);
  EXPECT_EQ(dst.items[5], 13);
}

// Path steps through the container payload: an empty slot in the middle
// stays in place; a count beyond the data fails before any item is made.
TEST(ContainerFunctions, StepContainersStream) {
  TagPath p;
  p.AddItem(1, 2, 3, "a");
  // Puts an empty slot between the two steps.
  p.items = MoveItemToCont(p.items, p.count, p.capacity, nullptr, 1);
  p.AddItem(4, 5, 6, "b");
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(ContExport(p, w));
  // A 4-byte count, 21 bytes for each present step and a single byte for the empty slot make 47.
  EXPECT_EQ(m.GetSize(), 4u + 21u + 1u + 21u);
  TagPath q;
  MemBlockR r(m);
  ASSERT_TRUE(ContImport(q, r, 2020.01));
  ASSERT_EQ(q.count, 3);
  EXPECT_EQ(q.items[1], nullptr);
  EXPECT_EQ(q.items[2]->cellKey, 4u);
  EXPECT_EQ(q.items[2]->index.value, 5);
  // The name "b" does not come back: tag names are not part of the stream.
  EXPECT_STREQ(q.items[2]->tagName, "");
  MemBlock bad;
  MemBlockW bw(bad);
  // Claims five items, but only three bytes follow, fewer than even five empty slots would take.
  const std::int32_t five = 5;
  bw.WriteNext(five);
  const std::uint8_t three[3] = {1, 0, 0};
  bw.WriteNextRaw(three, 3);
  MemBlockR br(bad);
  EXPECT_FALSE(ContImport(q, br, 2020.01));
  // q still held three steps from the import above; a failed import leaves it empty rather than
  // with its old content.
  EXPECT_EQ(q.count, 0);
  // Copying appends after what is there.
  TagPath c;
  c.AddItem(9, 9, 9, "");
  c.items = CopyContToCont(c.items, c.count, c.capacity, p.items, p.count);
  EXPECT_EQ(c.count, 4);
  // The empty slot was at index 1 in p and lands at 2, behind the one step c already had.
  EXPECT_EQ(c.items[2], nullptr);
}

}  // namespace
