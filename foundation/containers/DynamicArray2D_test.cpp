/*
 * Fills jagged arrays of int by each route the class offers and compares the public counts,
 * capacities and buffers with exact numbers. The numbers pin the growth rules: rows gain spare
 * room from the row step, while a row's own capacity follows either the item step or the exact
 * item count. Every test builds its own arrays, so none depends on another having run.
 */
#include "foundation/containers/DynamicArray2D.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Jagged = DynamicArray2D<int, 1, 16>;
using V = std::vector<int>;

V Row(const Jagged& a, int r) { return V(a.rows[r], a.rows[r] + a.itemCounts[r]); }

TEST(DynamicArray2D, AddMakesRoomForTheRowAndItsStep) {
  Jagged a;
  a.Add(5, 42, Jagged::kItemStep, Jagged::kRowStep);
  // Row 5 does not fit in capacity 0, so room is made for 5 + 1 + 1 = 7 rows.
  EXPECT_EQ(a.rowCapacity, 7);
  EXPECT_EQ(a.rowCount, 6);
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(a.itemCounts[r], 0);
    EXPECT_EQ(a.itemCapacities[r], 0);
  }
  EXPECT_EQ(Row(a, 5), (V{42}));
  EXPECT_EQ(a.itemCapacities[5], 16);

  a.Add(2, 7, 2, 1);
  a.Add(2, 8, 2, 1);
  a.Add(2, 9, 2, 1);
  EXPECT_EQ(Row(a, 2), (V{7, 8, 9}));
  EXPECT_EQ(a.itemCapacities[2], 4);
  EXPECT_EQ(a.rowCount, 6);  // an earlier row does not lower the count
  EXPECT_EQ(a.rowCapacity, 7);
}

TEST(DynamicArray2D, AddArrayGrowsTheRowExactly) {
  Jagged a;
  const int two[2] = {1, 2};
  const int three[3] = {3, 4, 5};
  a.AddArray(0, two, 2, 16, 1);
  EXPECT_EQ(a.itemCapacities[0], 2);
  a.AddArray(0, three, 3, 16, 1);
  EXPECT_EQ(a.itemCounts[0], 5);
  // The item step of 16 is ignored here: the capacity goes from 2 to exactly 2 + 3 = 5.
  EXPECT_EQ(a.itemCapacities[0], 5);
  EXPECT_EQ(Row(a, 0), (V{1, 2, 3, 4, 5}));
  EXPECT_EQ(a.rowCount, 1);
  EXPECT_EQ(a.rowCapacity, 2);
}

TEST(DynamicArray2D, SetArrayAddsARowOfCopies) {
  Jagged a;
  a.ReAllocMem(3);
  for (int r = 0; r < 3; ++r) a.Add(r, r, 1, 1);
  EXPECT_EQ(a.rowCount, 3);
  EXPECT_EQ(a.rowCapacity, 3);
  a.SetArray(0, 4, 2, 1);
  // All 3 rows are in use, so the capacity becomes 3 + 1 + 1 = 5.
  EXPECT_EQ(a.rowCapacity, 5);
  EXPECT_EQ(a.rowCount, 4);
  EXPECT_EQ(Row(a, 3), (V{0, 0, 0, 0}));
  EXPECT_EQ(Row(a, 1), (V{1}));  // earlier rows survive the growth
}

TEST(DynamicArray2D, AllocSlaveReplacesTheRowBuffer) {
  Jagged a;
  a.Add(1, 5, 4, 1);
  a.AllocSlave(1, 3);  // the old buffer is released, not leaked
  EXPECT_EQ(a.itemCounts[1], 3);
  EXPECT_EQ(a.itemCapacities[1], 3);
  a.AllocSlave(4, 2);
  EXPECT_EQ(a.rowCount, 5);
  EXPECT_EQ(a.rowCapacity, 5);
  // A size of 0 drops the buffer but leaves row 4 in use.
  a.AllocSlave(4, 0);
  EXPECT_EQ(a.itemCapacities[4], 0);
}

TEST(DynamicArray2D, CopyIsDeepAndFreeEmpties) {
  Jagged a;
  a.Add(0, 1, 4, 2);
  a.Add(0, 2, 4, 2);
  a.Add(3, 9, 1, 2);
  Jagged b(a);
  EXPECT_EQ(b.rowCapacity, a.rowCapacity);
  EXPECT_EQ(b.rowCount, 4);
  EXPECT_NE(b.rows[0], a.rows[0]);
  EXPECT_EQ(b.itemCapacities[0], 4);
  EXPECT_EQ(Row(b, 0), (V{1, 2}));
  EXPECT_EQ(Row(b, 3), (V{9}));
  EXPECT_EQ(b.itemCapacities[1], 0);
  a(0, 0) = 100;
  EXPECT_EQ(b(0, 0), 1);

  // b already owns buffers; CopyToNew frees them through AllocMem before copying.
  b = a;
  EXPECT_EQ(b(0, 0), 100);

  a.Free();
  EXPECT_EQ(a.rowCount, 0);
  EXPECT_EQ(a.rowCapacity, 0);
  EXPECT_EQ(a.rows, nullptr);
  Jagged empty;
  empty.Free();
  EXPECT_EQ(empty.rowCount, 0);
  a.Add(0, 1, 1, 1);  // usable again after Free
  EXPECT_EQ(a.Count(0), 1);
}

}  // namespace
