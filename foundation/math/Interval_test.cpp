/*
 * Checks the none state, the stored bytes and what a truncated read leaves behind.
 */
#include "foundation/math/Interval.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/streams/MemBlock.h"

TEST(Interval, DefaultIsNone) {
  Interval i;
  EXPECT_TRUE(i.IsNone());
  EXPECT_FALSE(Interval(0, 0).IsNone());
}

TEST(Interval, ExportsEightBytesAndShortImportKeepsStart) {
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(Interval(5, -2).Export(w));
  EXPECT_EQ(m.GetSize(), 8u);
  const unsigned char expected[8] = {5, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(0, std::memcmp(m.Head()->data, expected, 8));

  MemBlock shortStream;
  // Six bytes hold the whole start but half the count, so start is already 5 when Import fails.
  shortStream.SetData(expected, 6);
  MemBlockR r(shortStream);
  Interval back;
  EXPECT_FALSE(back.Import(r, 0));
  EXPECT_EQ(back.start, 5);
}
