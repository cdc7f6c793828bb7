/*
 * Checks that a PairObj creates both objects up front and destroys its second one with itself,
 * using a static count of live objects.
 */
#include "foundation/math/PairObj.h"

#include <gtest/gtest.h>

#include "foundation/math/BRay.h"

namespace {

struct Counted {
  static inline int alive = 0;
  int index = -1;
  Counted() { ++alive; }
  ~Counted() { --alive; }
};

TEST(PairObj, CreatesBothAndDeletesBoth) {
  {
    PairObj<BRay<double>, Counted> pair;
    ASSERT_NE(pair.first.Obj(), nullptr);
    ASSERT_NE(pair.second.Obj(), nullptr);
    EXPECT_EQ(pair.second->index, -1);
    EXPECT_EQ(Counted::alive, 1);
    pair.first->dir = Vec3<double>(0, 0, 1);
  }
  // Read after the inner block, once pair is destroyed.
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
