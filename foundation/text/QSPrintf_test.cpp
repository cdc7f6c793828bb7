#include "foundation/text/QSPrintf.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(QSPrintf, CutsToTheBufferAndReturnsTheFullLength) {
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(QSPrintf(buf, 5, "%s-%d", "ab", 1234), 7);
  EXPECT_STREQ(buf, "ab-1");
  EXPECT_EQ(buf[5], 'x');  // nothing past the given size
  EXPECT_EQ(QSPrintf(buf, sizeof buf, "%.2f", 2.5), 4);
  EXPECT_STREQ(buf, "2.50");
}

TEST(QSPrintf, NoRoomWritesNothing) {
  char buf[4] = {'a', 'b', 'c', 0};
  EXPECT_EQ(QSPrintf(buf, 0, "%d", 12345), 5);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(QSPrintf(buf, -1, "%d", 12345), 5);  // a negative size is no size
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(QSPrintf(nullptr, 0, "%s", "four"), 4);
}
