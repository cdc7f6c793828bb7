/*
 * Sorts keyed pairs and compares equal keys, showing that values play no part in the order.
 */
#include "foundation/containers/Pair.h"

#include <gtest/gtest.h>

#include "foundation/sorting/SortArray.h"

namespace {

TEST(Pair, SortedArraysOrderByTheKeyAlone) {
  Pair<double, int> a[4] = {{2.5, 0}, {-1.0, 1}, {2.0, 2}, {0.5, 3}};
  SortArray(a, 0, 3);
  const int order[4] = {1, 3, 2, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i].value, order[i]);

  // Unequal values 9 and -9 would break the tie if compared.
  const Pair<double, int> lo{1.0, 9}, hi{1.0, -9};
  EXPECT_FALSE(lo < hi);
  EXPECT_FALSE(hi < lo);
  EXPECT_TRUE(lo <= hi);
  EXPECT_TRUE(hi <= lo);
}

}  // namespace
