#include "foundation/math/PtParam.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

PtParam<double> At(int elem, int ih, int edg, int pnt = 0, double size = 0) {
  PtParam<double> p;
  p.topo.elem = elem;
  p.topo.ih = ih;
  p.topo.edg = edg;
  p.topo.pnt = pnt;
  p.size = size;
  return p;
}

TEST(PtParam, LexicographicOnTheThreeIndices) {
  struct Case {
    PtParam<double> a, b;
    bool le, lt;
  } cases[] = {
      {At(1, 2, 3), At(1, 2, 3), true, false},
      {At(1, 3, 0), At(1, 2, 9), false, false},
      {At(0, 9, 9), At(1, 0, 0), true, true},
      {At(1, 2, 2), At(1, 2, 3), true, true},
      {At(1, 2, 4), At(1, 2, 3), false, false},
      // The place on the edge and the value follow the three indices and
      // take no part in the order.
      {At(1, 2, 3, 7, 5.0), At(1, 2, 3, 0, 1.0), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.topo.elem << c.a.topo.ih << c.a.topo.edg);
    EXPECT_EQ(c.a <= c.b, c.le);
    EXPECT_EQ(c.a < c.b, c.lt);
  }
}

TEST(PtParam, RecordLeadsWithItsThreeIndicesAndHasTheStoredSize) {
  // Stored selections are read back as these bytes: the three ordering
  // indices first, the value after the point record.
  EXPECT_EQ(offsetof(PtParam<double>, topo), 0u);
  EXPECT_EQ(offsetof(PntTopo, elem), 0u);
  EXPECT_EQ(offsetof(PntTopo, ih), 4u);
  EXPECT_EQ(offsetof(PntTopo, edg), 8u);
  EXPECT_EQ(offsetof(PtParam<double>, size), 32u);
  EXPECT_EQ(offsetof(PtParam<float>, size), 28u);
}

}  // namespace
