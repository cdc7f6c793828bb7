/*
 * Checks the table functions and Container2D on small grids of TItem, whose ids show where each
 * item ends up and whose static live count and deletion log show what was freed. Numbered builds a
 * table with a distinct id per cell, a test edits it, and Ids turns the result into nested vectors
 * that compare in one step. The tables are raw pointers, so a test stores back the table a call
 * returns and frees it itself, except where a Container2D owns it.
 */
#include "foundation/containers/Container2D.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/containers/StandIns_test.h"

namespace {

using Grid = std::vector<std::vector<int>>;  // [u][v] ids, -1 for an empty cell
constexpr int kEmpty = -1;

// A countU x countV table whose cell (u, v) holds the item 10*u + v.
TItem*** Numbered(int& countU, int& countV, int nU, int nV) {
  // The cells come back uninitialised, so the loops must fill each one before anything reads or
  // frees the table. Cell (1, 2) gets id 12; ids stay distinct while nV is at most 10.
  TItem*** t = AllocRAWContainer2D<TItem>(countU, countV, nU, nV);
  for (int u = 0; u < nU; ++u)
    for (int v = 0; v < nV; ++v) t[u][v] = new TItem(10 * u + v);
  return t;
}

Grid Ids(TItem*** t, int countU, int countV) {
  Grid g(countU, std::vector<int>(countV));
  for (int u = 0; u < countU; ++u)
    for (int v = 0; v < countV; ++v) g[u][v] = t[u][v] ? t[u][v]->id : kEmpty;
  return g;
}

class Container2DTest : public ::testing::Test {
 protected:
  void SetUp() override { TItem::ResetLog(); }
  // Runs after the test body and its locals are gone, so an item leaked by any test fails here.
  void TearDown() override { EXPECT_EQ(TItem::live, 0); }
};

TEST_F(Container2DTest, AllocationFormsAndFreeing) {
  // Starting at -1 proves that the call itself writes both counts.
  int u = -1, v = -1;
  TItem*** filled = AllocContainer2D<TItem>(u, v, 2, 3);
  EXPECT_EQ(u, 2);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(Ids(filled, u, v), (Grid{{0, 0, 0}, {0, 0, 0}}));
  FreeContainer2D(filled, u, v);
  EXPECT_EQ(TItem::live, 0);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);

  // With no rows, each of the three columns still gets an array, so the table is not null and
  // there are columns to free.
  TItem*** columns = AllocNULLContainer2D<TItem>(u, v, 3, 0);
  EXPECT_EQ(u, 3);
  EXPECT_EQ(v, 0);
  ASSERT_NE(columns, nullptr);
  FreeContainer2D(columns, u, v);  // the sanitizer build reports a leaked column
  EXPECT_EQ(u, 0);

  TItem*** none = AllocNULLContainer2D<TItem>(u, v, 0, 4);
  EXPECT_EQ(none, nullptr);
  FreeContainer2D(none, u, v);
}

TEST_F(Container2DTest, FreeDeletesOnlyPresentItemsColumnByColumn) {
  int u, v;
  TItem*** t = Numbered(u, v, 2, 2);
  delete t[0][1];
  // The slot must be emptied by hand, or FreeContainer2D would delete the same item again.
  t[0][1] = nullptr;
  // Drops the entry for id 1, leaving only the deletions made by the free.
  TItem::ResetLog();
  FreeContainer2D(t, u, v);
  EXPECT_EQ(TItem::deleted, (std::vector<int>{0, 10, 11}));
}

TEST_F(Container2DTest, RawFreeLeavesTheItems) {
  int u, v;
  TItem*** t = Numbered(u, v, 1, 2);
  // The items must be saved first: the raw free releases the columns that hold their pointers.
  TItem* a = t[0][0];
  TItem* b = t[0][1];
  FreeRAWContainer2D(t, u);
  EXPECT_EQ(TItem::live, 2);
  delete a;
  delete b;
}

TEST_F(Container2DTest, InsertUColumn) {
  struct Case {
    int index;
    Grid after;
  } cases[] = {
      {0, {{7, 8, 9}, {0, 1, 2}, {10, 11, 12}}},
      {1, {{0, 1, 2}, {7, 8, 9}, {10, 11, 12}}},
      {2, {{0, 1, 2}, {10, 11, 12}, {7, 8, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    int u, v;
    TItem*** t = Numbered(u, v, 2, 3);
    TItem* line[3] = {new TItem(7), new TItem(8), new TItem(9)};
    // Index 2 equals countU and so appends. The length argument 0 is ignored; the line must hold
    // countV slots, here 3.
    t = InsertContainer2D_U_column(t, u, v, line, 0, c.index);
    EXPECT_EQ(u, 3);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(Ids(t, u, v), c.after);
    for (TItem* slot : line) EXPECT_EQ(slot, nullptr);
    FreeContainer2D(t, u, v);
  }
}

TEST_F(Container2DTest, InsertVRow) {
  struct Case {
    int index;
    Grid after;
  } cases[] = {
      {0, {{7, 0, 1}, {8, 10, 11}}},
      {1, {{0, 7, 1}, {10, 8, 11}}},
      {2, {{0, 1, 7}, {10, 11, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    int u, v;
    TItem*** t = Numbered(u, v, 2, 2);
    // A row takes one item per column, hence two slots.
    TItem* line[2] = {new TItem(7), new TItem(8)};
    t = InsertContainer2D_V_row(t, u, v, line, 99, c.index);
    EXPECT_EQ(u, 2);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(Ids(t, u, v), c.after);
    EXPECT_EQ(line[0], nullptr);
    EXPECT_EQ(line[1], nullptr);
    FreeContainer2D(t, u, v);
  }
}

TEST_F(Container2DTest, QuarterTurns) {
  int u, v;
  TItem*** t = Numbered(u, v, 2, 3);  // ids u*10 + v
  const Grid start = Ids(t, u, v);

  t = rotateContainer2D_90(t, u, v, true);
  ASSERT_EQ(u, 3);
  ASSERT_EQ(v, 2);
  EXPECT_EQ(t[0][1]->id, 0);   // old (0, 0)
  EXPECT_EQ(t[2][0]->id, 12);  // old (1, 2)
  EXPECT_EQ(Ids(t, u, v), (Grid{{10, 0}, {11, 1}, {12, 2}}));

  // Together with the first turn this makes four, which restores both the cells and the counts.
  for (int k = 0; k < 3; ++k) t = rotateContainer2D_90(t, u, v, true);
  EXPECT_EQ(Ids(t, u, v), start);

  t = rotateContainer2D_90(t, u, v, false);
  EXPECT_EQ(t[2][0]->id, 0);  // old (0, 0)
  EXPECT_EQ(Ids(t, u, v), (Grid{{2, 12}, {1, 11}, {0, 10}}));
  // The opposite turn undoes the last one: id 0 at (2, 0) of the 3 by 2 table goes to (0, 3-1-2) =
  // (0, 0).
  t = rotateContainer2D_90(t, u, v, true);
  EXPECT_EQ(Ids(t, u, v), start);
  FreeContainer2D(t, u, v);
}

TEST_F(Container2DTest, ReverseSlaveArray2DMirrorsEveryColumn) {
  // An odd length leaves the middle cell alone: 5 / 2 = 2 swaps, so 2 and 7 stay put.
  int a[5] = {0, 1, 2, 3, 4};
  int b[5] = {5, 6, 7, 8, 9};
  int* cols[2] = {a, b};
  ReverseSlaveArray2D(cols, 2, 5);
  EXPECT_EQ(std::vector<int>(a, a + 5), (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_EQ(std::vector<int>(b, b + 5), (std::vector<int>{9, 8, 7, 6, 5}));
  int one[1] = {3};
  int* single[1] = {one};
  ReverseSlaveArray2D(single, 1, 1);
  EXPECT_EQ(one[0], 3);
  ReverseSlaveArray2D(single, 0, 1);
}

TEST_F(Container2DTest, CopyClonesAndDestructionDeletesPresentItems) {
  Container2D<TItem> grid;
  // The grid owns the table from here, and its destructor frees it.
  grid.items = Numbered(grid.countU, grid.countV, 2, 2);
  delete grid.items[1][0];
  grid.items[1][0] = nullptr;
  {
    Container2D<TItem> copy(grid);
    EXPECT_EQ(Ids(copy.items, copy.countU, copy.countV), (Grid{{0, 1}, {kEmpty, 11}}));
    EXPECT_TRUE(copy.items[0][1]->cloned);
    EXPECT_NE(copy.items[0][1], grid.items[0][1]);
  }
  // The three clones went with the copy; the grid's three originals remain.
  EXPECT_EQ(TItem::live, 3);
}

}  // namespace
