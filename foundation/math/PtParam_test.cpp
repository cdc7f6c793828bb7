#include "foundation/math/PtParam.h"

#include <gtest/gtest.h>

namespace {

TEST(PtParam, LexicographicOnTheThreeIndices) {
  struct Case {
    PtParam<double> a, b;
    bool le, lt;
  } cases[] = {
      {{1, 2, 3}, {1, 2, 3}, true, false},
      {{1, 3, 0}, {1, 2, 9}, false, false},
      {{0, 9, 9}, {1, 0, 0}, true, true},
      {{1, 2, 2}, {1, 2, 3}, true, true},
      {{1, 2, 4}, {1, 2, 3}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.element << c.a.island << c.a.point);
    EXPECT_EQ(c.a <= c.b, c.le);
    EXPECT_EQ(c.a < c.b, c.lt);
  }
}

}  // namespace
