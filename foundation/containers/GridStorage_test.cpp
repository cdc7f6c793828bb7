#include "foundation/containers/GridStorage.h"

#include <gtest/gtest.h>

#include <utility>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/containers/StandIns_test.h"

namespace {

template <class G>
void Alloc(G& g, int u, int v) {
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, u, v);
}

TEST(GridStorage, AllocGivesEveryRowItsBuffer) {
  DynamicGrid<int> g;
  Alloc(g, 3, 4);
  EXPECT_EQ(g.nU, 3);
  EXPECT_EQ(g.capU, 3);
  EXPECT_EQ(g.nV, 4);
  EXPECT_EQ(g.capV, 4);
  for (int u = 0; u < 3; ++u) {
    ASSERT_NE(g.rows[u], nullptr);
    for (int v = 0; v < 4; ++v) g(u, v) = u * 10 + v;
  }
  // Allocating again over held storage releases it first.
  Alloc(g, 1, 1);
  EXPECT_EQ(g.nU, 1);
}

TEST(GridStorage, GrowingUThenV) {
  DynamicGrid<int> g;
  Alloc(g, 3, 4);
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 4; ++v) g(u, v) = u * 10 + v;

  ReAllocGridMemU(g.rows, g.nU, g.nV, g.capU, g.capV, 5);
  EXPECT_EQ(g.capU, 5);
  EXPECT_EQ(g.nU, 3);
  EXPECT_NE(g.rows[3], nullptr);
  EXPECT_NE(g.rows[4], nullptr);
  g(4, 3) = 43;  // rows 3 and 4 hold four items

  ReAllocGridMemV(g.rows, g.nU, g.nV, g.capU, g.capV, 6);
  EXPECT_EQ(g.capV, 6);
  EXPECT_EQ(g.nV, 4);
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 4; ++v) EXPECT_EQ(g(u, v), u * 10 + v);
  EXPECT_EQ(g(4, 3), 43);
  g(4, 5) = 45;  // every row of the table now holds six items

  ReAllocGridMemU(g.rows, g.nU, g.nV, g.capU, g.capV, 2);  // never shrinks
  EXPECT_EQ(g.capU, 5);
}

// A grid made in one go keeps its rows in the table's block: rows exchanged
// within the table, then either dimension grown, keep every value, and each
// buffer is released once (the sanitizer build checks the frees).
TEST(GridStorage, RowsOfOneBlockSurviveExchangesAndGrowth) {
  for (const bool growUFirst : {true, false}) {
    DynamicGrid<double> g;
    Alloc(g, 4, 3);
    for (int u = 0; u < 4; ++u)
      for (int v = 0; v < 3; ++v) g(u, v) = u * 10 + v;
    // Neighbouring rows lie one row apart, in one block.
    EXPECT_EQ(g.rows[1], g.rows[0] + 3);
    std::swap(g.rows[0], g.rows[3]);
    double* gone = g.rows[1];  // a row moved to the end, as GridDeleteU does
    g.rows[1] = g.rows[2];
    g.rows[2] = gone;
    const double want[4] = {30, 20, 10, 0};
    if (growUFirst) {
      ReAllocGridMemU(g.rows, g.nU, g.nV, g.capU, g.capV, 6);
      ReAllocGridMemV(g.rows, g.nU, g.nV, g.capU, g.capV, 5);
    } else {
      ReAllocGridMemV(g.rows, g.nU, g.nV, g.capU, g.capV, 5);
      ReAllocGridMemU(g.rows, g.nU, g.nV, g.capU, g.capV, 6);
    }
    for (int u = 0; u < 4; ++u)
      for (int v = 0; v < 3; ++v) EXPECT_EQ(g(u, v), want[u] + v) << growUFirst << " " << u << "," << v;
    for (int u = 0; u < 6; ++u) g(u, 4) = -u;  // every row holds five items now
    EXPECT_EQ(g(5, 4), -5);
  }
  // A one-block grid freed with its rows exchanged, and one made again over it.
  DynamicGrid<int> h;
  Alloc(h, 3, 2);
  std::swap(h.rows[0], h.rows[2]);
  Alloc(h, 2, 2);
  h(1, 1) = 7;
  EXPECT_EQ(h(1, 1), 7);
}

// Rows added while the V capacity is 0 have no buffer until V grows; freeing
// must release each allocated row once and never a row that has none.
TEST(GridStorage, RowsMadeWithoutVCapacityStartNull) {
  DynamicGrid<double> g;
  ReAllocGridMemU(g.rows, g.nU, g.nV, g.capU, g.capV, 3);
  EXPECT_EQ(g.capU, 3);
  for (int u = 0; u < 3; ++u) EXPECT_EQ(g.rows[u], nullptr);
  ReAllocGridMemV(g.rows, g.nU, g.nV, g.capU, g.capV, 2);
  for (int u = 0; u < 3; ++u) {
    ASSERT_NE(g.rows[u], nullptr);
    g.rows[u][1] = 1.0;
  }

  ObjectGrid<TCtrlPnt> o;
  Alloc(o, 2, 0);
  EXPECT_EQ(o.rows[0], nullptr);
  ReAllocObjGridV(o.rows, o.nU, o.nV, o.capU, o.capV, 2);
  EXPECT_EQ(o(1, 1).marker, TCtrlPnt::kMarker);
}

TEST(GridStorage, ObjectGrowthConstructsNewItems) {
  ObjectGrid<TCtrlPnt> o;
  AllocObjGridFnc(o.rows, o.nU, o.nV, o.capU, o.capV, 3, 4);
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(o(u, v).Kind(), 1);
      o(u, v).pnt = u * 10 + v;
    }

  ReAllocObjGridU(o.rows, o.nU, o.nV, o.capU, o.capV, 5);
  EXPECT_EQ(o.nU, 5);
  EXPECT_EQ(o.capU, 5);
  for (int u = 3; u < 5; ++u)
    for (int v = 0; v < 4; ++v) EXPECT_EQ(o(u, v).pnt, -1);
  EXPECT_EQ(o(2, 3).pnt, 23);

  ReAllocObjGridV(o.rows, o.nU, o.nV, o.capU, o.capV, 6);
  EXPECT_EQ(o.nV, 6);
  EXPECT_EQ(o(4, 5).marker, TCtrlPnt::kMarker);
  EXPECT_EQ(o(1, 2).pnt, 12);

  ReAllocObjGridU(o.rows, o.nU, o.nV, o.capU, o.capV, 2);
  EXPECT_EQ(o.nU, 2);
  EXPECT_EQ(o.capU, 5);
  ReAllocObjGridV(o.rows, o.nU, o.nV, o.capU, o.capV, 1);
  EXPECT_EQ(o.nV, 1);
  EXPECT_EQ(o.capV, 6);
}

TEST(GridStorage, FreeEmptiesEveryField) {
  DynamicGrid<int> g;
  Alloc(g, 2, 2);
  FreeGridMem(g.rows, g.nU, g.nV, g.capU, g.capV);
  EXPECT_EQ(g.rows, nullptr);
  EXPECT_EQ(g.nU + g.nV + g.capU + g.capV, 0);
  DynamicGrid<int> empty;  // destroying an empty grid frees nothing
}

TEST(GridStorage, DynamicGridAssignment) {
  DynamicGrid<int> src;
  Alloc(src, 2, 3);
  for (int u = 0; u < 2; ++u)
    for (int v = 0; v < 3; ++v) src(u, v) = u * 10 + v;

  DynamicGrid<int> g;
  g = src;
  EXPECT_EQ(g.nU, 2);
  EXPECT_EQ(g.nV, 3);
  EXPECT_EQ(g.capU, 2);
  EXPECT_EQ(g.capV, 3);
  EXPECT_EQ(g(1, 2), 12);
  EXPECT_NE(g.rows[1], src.rows[1]);

  // An empty source keeps the storage; the rows left between count and
  // capacity are still released with the grid.
  int** rows = g.rows;
  g = DynamicGrid<int>();
  EXPECT_EQ(g.nU, 0);
  EXPECT_EQ(g.nV, 0);
  EXPECT_EQ(g.capU, 2);
  EXPECT_EQ(g.rows, rows);

  DynamicGrid<int> copy(src);
  EXPECT_EQ(copy(0, 1), 1);
  DynamicGrid<int>& alias = copy;
  copy = alias;
  EXPECT_EQ(copy(1, 1), 11);
}

TEST(GridStorage, ObjectGridAssignmentHasNoEmptyShortcut) {
  ObjectGrid<TCtrlPnt> src;
  AllocObjGridFnc(src.rows, src.nU, src.nV, src.capU, src.capV, 2, 3);
  src(1, 2).pnt = 12;
  ObjectGrid<TCtrlPnt> o;
  o = src;
  EXPECT_EQ(o.nU, 2);
  EXPECT_EQ(o.nV, 3);
  EXPECT_EQ(o(1, 2).pnt, 12);
  EXPECT_EQ(o(1, 2).Kind(), 1);

  // A source with rows but no items: the counts follow it.
  ObjectGrid<TCtrlPnt> thin;
  ReAllocObjGridU(thin.rows, thin.nU, thin.nV, thin.capU, thin.capV, 4);
  ObjectGrid<TCtrlPnt> fresh;
  fresh = thin;
  EXPECT_EQ(fresh.nU, 4);
  EXPECT_EQ(fresh.nV, 0);
  o = thin;
  EXPECT_EQ(o.nU, 4);
  EXPECT_EQ(o.nV, 0);
  EXPECT_EQ(o.capV, 3);

  ObjectGrid<TCtrlPnt> copy(src);
  EXPECT_EQ(copy(1, 2).pnt, 12);
}

}  // namespace
