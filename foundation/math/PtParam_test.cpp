#include "foundation/math/PtParam.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

PtParam<double> At(int elem, int ih, int edg, int pnt = 0, double size = 0) {
  PtParam<double> p;
  p.element = elem;
  p.island = ih;
  p.point = edg;
  p.aux = pnt;
  p.value = size;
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
    SCOPED_TRACE(testing::Message() << c.a.element << c.a.island << c.a.point);
    EXPECT_EQ(c.a <= c.b, c.le);
    EXPECT_EQ(c.a < c.b, c.lt);
  }
}

TEST(PtParam, RecordLeadsWithItsThreeIndicesAndHasTheStoredSize) {
  // Stored selections are read back as these bytes: the three ordering
  // indices first, a fourth int, then the corner's value.
  EXPECT_EQ(offsetof(PtParam<double>, element), 0u);
  EXPECT_EQ(offsetof(PtParam<double>, island), 4u);
  EXPECT_EQ(offsetof(PtParam<double>, point), 8u);
  EXPECT_EQ(offsetof(PtParam<double>, value), 16u);
  EXPECT_EQ(offsetof(PtParam<float>, value), 16u);
  EXPECT_EQ(sizeof(PtParam<double>), 40u);
  EXPECT_EQ(sizeof(PtParam<float>), 32u);
  const PntTopo t = At(2, 1, 3, 4).Topo();
  EXPECT_EQ(t.elem, 2);
  EXPECT_EQ(t.ih, 1);
  EXPECT_EQ(t.edg, 3);
  EXPECT_EQ(t.pnt, 4);
}

}  // namespace
