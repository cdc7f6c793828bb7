/*
 * Checks the periodic comparison with the larger value on either side, and the round trip of a
 * scalar through a memory block.
 */
#include "foundation/math/Val.h"

#include <gtest/gtest.h>

#include <numbers>

#include "foundation/streams/MemBlock.h"

namespace {

TEST(Val, PeriodicComparison) {
  const double period = 2 * std::numbers::pi;
  struct Case {
    double v, w, tol;
    bool want;
  } cases[] = {
      {6.28, 0.0, 0.01, true},   {0.0, 6.28, 0.01, true},  {0.5, 0.52, 0.01, false},
      {0.5, 0.505, 0.01, true},  {0.0, 12.566, 0.01, false},  // two periods apart
      {1.0, 1.0, 0.0, true},
  };
  // 0.5 against 0.52 fails directly, and adding 2 pi to 0.5 only takes it further away.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " vs " << c.w);
    EXPECT_EQ(Val<double>(c.v).IsEqualThreshLoop(Val<double>(c.w), period, c.tol), c.want);
  }
}

TEST(Val, StreamAndVirtualSetters) {
  Val<double> v;
  v.SetVal(2.5);
  Val<double> c;
  c.Copy(v);
  EXPECT_EQ(c.val, 2.5);

  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(v.Export(w));
  EXPECT_EQ(m.GetSize(), 8u);
  MemBlockR r(m);
  Val<double> back;
  EXPECT_TRUE(back.Import(r, 2018.0));
  EXPECT_EQ(back.val, 2.5);
  // The first read used up all eight bytes, so a second one must fail.
  EXPECT_FALSE(back.Import(r, 2018.0));
}

}  // namespace
