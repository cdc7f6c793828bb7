/*
 * Checks the 20-byte record against bytes built by hand, then that a default value survives a
 * round trip and that cut records are refused.
 */
#include "geometry/surfaces/PntUv.h"

#include <gtest/gtest.h>

#include "foundation/streams/MemBlock.h"
#include "geometry/curves/RecordBytes_test.h"

namespace {

using geom_test::Bytes;
using geom_test::Rec;

TEST(PntUv, RecordIsUThenVThenMap) {
  PntUv<double> e;
  e.map = 3;
  e.uv = Vec2<double>(0.25, -1.5);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(e.Export(w));
  EXPECT_EQ(Bytes(m), Rec().D(0.25).D(-1.5).I(3).bytes);
  EXPECT_EQ(Bytes(m).size(), 20u);

  PntUv<double> back;
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 0));
  EXPECT_EQ(back.map, 3);
  EXPECT_EQ(back.uv, e.uv);
}

TEST(PntUv, FreshValueRoundTripsAndAShortRecordFails) {
  const PntUv<double> none;
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(none.Export(w));
  PntUv<double> back;
  // Preset to other values, so that the defaults expected below can only have come from the
  // stream.
  back.map = 9;
  back.uv = Vec2<double>(1, 1);
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2018.4947));
  EXPECT_EQ(back.map, -1);
  EXPECT_EQ(back.uv, Vec2<double>(0, 0));

  // Cuts before u, before v and before map, and one byte short of the end.
  for (int cut : {0, 8, 16, 19}) {
    SCOPED_TRACE(cut);
    Rec rec = Rec().D(0.5).D(0.5).I(1);
    rec.bytes.resize(cut);
    MemBlock s;
    rec.Fill(s);
    MemBlockR rs(s);
    PntUv<double> x;
    EXPECT_FALSE(x.Import(rs, 0));
  }
}

}  // namespace
