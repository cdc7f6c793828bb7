/*
 * Checks, on a segment of length 10 along x, how cuts offset from its two ends are sorted and
 * limited, and where resizing puts a single cut. The first test runs a table of cases, each
 * filling a fresh list that the call changes in place. The second resizes one cut from side 1,
 * then from side 0.
 */
#include "geometry/cuts/SegCut.h"

#include <gtest/gtest.h>

#include "foundation/math/Vec.h"
#include "geometry/curves/LineSegment.h"

namespace {

using V3 = Vec3<double>;
using Cut = SegCut<double, V3>;

Cut Offset(int side, double d, int pnt) {
  Cut c;
  c.side = side;
  c.dist = d;
  c.pnt = pnt;
  return c;
}

TEST(SegCut, SortLimitOffsetCuts) {
  struct Case {
    const char* name;
    std::vector<Cut> in;
    int count;
    // The meeting parameter is the first offset's share of the sum: 9 and 3 give 9 / 12 = 0.75, so
    // the offsets become 7.5 and 2.5.
    double d0, d1, t;  // expected offsets, and the meeting parameter (-1: unchanged)
  } cases[] = {
      {"fits", {Offset(0, 4, 3), Offset(1, 5, 8)}, 2, 4, 5, -1},
      {"put in order", {Offset(1, 5, 8), Offset(0, 4, 3)}, 2, 4, 5, -1},
      {"overlap meets at the ratio", {Offset(0, 6, 3), Offset(1, 6, 8)}, 2, 5, 5, 0.5},
      {"uneven overlap", {Offset(0, 9, 3), Offset(1, 3, 8)}, 2, 7.5, 2.5, 0.75},
      {"same sides dropped", {Offset(0, 1, 3), Offset(0, 2, 8)}, 0, 0, 0, -1},
      {"three dropped", {Offset(0, 1, 3), Offset(1, 2, 8), Offset(1, 2, 8)}, 0, 0, 0, -1},
      {"one stays", {Offset(1, 2, 8)}, 1, 2, 0, -1},
  };
  LineSegment<double> seg(V3(0, 0, 0), V3(10, 0, 0));
  seg.AllocLength(1e-10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectArray<Cut> cuts;
    for (const Cut& x : c.in) *cuts.AddEmptyM(4) = x;
    Cut::SortLimitOffsetCuts(cuts, seg, 0.001);
    // A failed ASSERT leaves the whole test, which keeps the indexing below within the list.
    ASSERT_EQ(cuts.count, c.count);
    if (c.count == 0) continue;
    EXPECT_DOUBLE_EQ(cuts[0].dist, c.d0);
    if (c.count < 2) continue;
    EXPECT_EQ(cuts[0].side, 0);
    EXPECT_EQ(cuts[1].side, 1);
    EXPECT_DOUBLE_EQ(cuts[1].dist, c.d1);
    if (c.t >= 0) {
      EXPECT_NEAR(cuts[0].t, c.t, 1e-9);
      EXPECT_NEAR(cuts[1].t, c.t, 1e-9);
      EXPECT_NEAR(cuts[0].pos.x, 10 * c.t, 1e-9);
      EXPECT_EQ(cuts[1].pnt, 3);  // both keep the first cut's number
    }
  }
}

TEST(SegCut, ResizeOffsetMeasuresFromItsSide) {
  LineSegment<double> seg(V3(0, 0, 0), V3(10, 0, 0));
  seg.AllocLength(1e-10);
  Cut c = Offset(1, 0, 4);
  // Side 1 measures from the far end: 10 - 3 = 7. The -1 leaves pnt at 4.
  EXPECT_TRUE(c.ResizeOffset(seg, 3, -1));
  EXPECT_NEAR(c.t, 0.7, 1e-9);
  EXPECT_NEAR(c.pos.x, 7, 1e-9);
  EXPECT_EQ(c.dist, 3);
  EXPECT_EQ(c.pnt, 4);
  c.side = 0;
  EXPECT_TRUE(c.ResizeOffset(seg, 3, 9));
  EXPECT_NEAR(c.pos.x, 3, 1e-9);
  EXPECT_EQ(c.pnt, 9);
}

}  // namespace
