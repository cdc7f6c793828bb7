/*
 * Reads a small grid by corner, edge and line; its point numbers spell out their own positions, so
 * a wrong index shows up as a wrong number. Whole lines are also copied out and written back, and
 * the last test covers nets collapsed to one point.
 */
#include "foundation/containers/ObjectGrid.h"

#include <gtest/gtest.h>

#include "foundation/containers/StandIns_test.h"

namespace {

// A 3 x 4 net whose item (u, v) references point u * 10 + v.
ObjectGrid<TCtrlPnt> Net34() {
  ObjectGrid<TCtrlPnt> g;
  AllocObjGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 3, 4);
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 4; ++v) g(u, v).pnt = u * 10 + v;
  return g;
}

TEST(ObjectGrid, CornersAndOrientedReads) {
  ObjectGrid<TCtrlPnt> g = Net34();
  struct Case {
    int c, want;
  } corners[] = {{0, 0}, {1, 20}, {2, 23}, {3, 3}};
  for (const Case& c : corners) {
    ASSERT_NE(g.Corn(static_cast<e_Corn4>(c.c)), nullptr);
    EXPECT_EQ(g.Corn(static_cast<e_Corn4>(c.c))->pnt, c.want);
    EXPECT_EQ(g.CornM(static_cast<e_Corn4>(c.c))->pnt, c.want);
    // Corner k is where edge k starts.
    EXPECT_EQ(g.EdgPnt(static_cast<e_Edg4>(c.c), 0)->pnt, c.want);
  }
  EXPECT_EQ(g.Corn(static_cast<e_Corn4>(4)), nullptr);
  EXPECT_EQ(g.CornM(static_cast<e_Corn4>(-1)), nullptr);

  // Edge UEnd starts at corner 1 and runs along V: 2 steps along and 1 inwards is item (1, 2),
  // hence 12. Edge U0 runs back from (0, 3), so 3 steps reach (0, 0).
  EXPECT_EQ(g.EdgUVPnt(e_Edg4UEnd, 2, 1)->pnt, 12);
  EXPECT_EQ(g.EdgPntM(e_Edg4U0, 3)->pnt, 0);

  // Local (0, 0) is item (0, 3) for corner 1 and (2, 0) for corner 3, the reverse of Corn; corner
  // 5 reads from item (0, 0).
  struct Ex {
    int c, a, b, want;
  } ex[] = {{0, 2, 1, 21}, {1, 2, 1, 11}, {2, 2, 1, 2}, {3, 2, 1, 12}, {1, 0, 0, 3}, {3, 0, 0, 20}, {5, 2, 1, 0}};
  for (const Ex& c : ex) {
    SCOPED_TRACE(testing::Message() << "ExGridIndexed " << c.c << " " << c.a << " " << c.b);
    EXPECT_EQ(g.ExGridIndexed(static_cast<e_Corn4>(c.c), c.a, c.b)->pnt, c.want);
  }
}

TEST(ObjectGrid, LinesOutAndBack) {
  ObjectGrid<TCtrlPnt> g = Net34();
  DynamicArray<TCtrlPnt> line;
  g.CalcMajorArr(line, 1);
  ASSERT_EQ(line.count, 3);
  EXPECT_EQ(line[2].pnt, 21);
  EXPECT_EQ(line[2].Kind(), 1);  // a whole object, type marker included
  g.CalcMinorArr(line, 2);
  ASSERT_EQ(line.count, 4);
  EXPECT_EQ(line[3].pnt, 23);
  EXPECT_EQ(line[3].marker, TCtrlPnt::kMarker);

  ObjectArray<TCtrlPnt> in;
  for (int i = 0; i < 4; ++i) in.AddEmptyM(4)->pnt = 100 + i;
  // Only nU = 3 of the four values are used here; SetSlave below takes all four, so (0, 3) changes
  // from 100 to 103.
  g.SetMaster(in, 3);
  EXPECT_EQ(g(0, 3).pnt, 100);
  EXPECT_EQ(g(2, 3).pnt, 102);
  g.SetSlave(in, 0);
  EXPECT_EQ(g(0, 0).pnt, 100);
  EXPECT_EQ(g(0, 3).pnt, 103);
  EXPECT_EQ(g(1, 0).pnt, 10);
}

TEST(ObjectGrid, SingularWhenEveryPointIsOne) {
  ObjectGrid<TCtrlPnt> g;
  AllocObjGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 2, 2);
  for (int u = 0; u < 2; ++u)
    for (int v = 0; v < 2; ++v) g(u, v).pnt = 7;
  EXPECT_TRUE(g.IsSingular());
  g(1, 1).pnt = 8;
  EXPECT_FALSE(g.IsSingular());

  ObjectGrid<TCtrlPnt> empty;
  EXPECT_TRUE(empty.IsSingular());
  // Two rows without columns: IsSingular must answer before reading item (0, 0), which does not
  // exist.
  ObjectGrid<TCtrlPnt> noItems;
  ReAllocObjGridU(noItems.rows, noItems.nU, noItems.nV, noItems.capU, noItems.capV, 2);
  EXPECT_TRUE(noItems.IsSingular());
}

}  // namespace
