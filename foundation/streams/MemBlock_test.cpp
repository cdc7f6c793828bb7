#include "foundation/streams/MemBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <numeric>
#include <vector>

namespace {

std::vector<std::uint8_t> Iota(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return v;
}

void Fill(MemBlock& m, std::size_t n) {
  auto bytes = Iota(n);
  MemBlockW w(m);
  w.WriteNextRaw(bytes.data(), bytes.size());
}

TEST(MemBlock, NewStreamIsEmptyAndZeroWriteMakesFirstBlock) {
  MemBlock m;
  EXPECT_EQ(m.GetSize(), 0u);
  EXPECT_EQ(m.Head(), nullptr);
  MemBlockW w(m);
  EXPECT_EQ(w.GetPos(), 0u);
  EXPECT_TRUE(w.WriteNextRaw(nullptr, 0));
  EXPECT_NE(m.Head(), nullptr);
  EXPECT_EQ(m.GetSize(), 0u);
  EXPECT_EQ(m.BlockCount(), 1u);
}

TEST(MemBlock, FullBlockStaysLastUntilNextByte) {
  MemBlock m;
  Fill(m, 1024);
  EXPECT_EQ(m.BlockCount(), 1u);
  EXPECT_EQ(m.BytesIn(m.Head()), 1024u);
  MemBlockW w(m);
  std::uint8_t b = 9;
  w.WriteNextRaw(&b, 1);
  EXPECT_EQ(m.BlockCount(), 2u);
  EXPECT_EQ(m.BytesIn(m.Head()->next), 1u);
  EXPECT_EQ(m.GetSize(), 1025u);
}

TEST(MemBlock, ValueSplitAcrossBlocksReadsBack) {
  MemBlock m;
  MemBlockW w(m);
  auto pad = Iota(1020);
  w.WriteNextRaw(pad.data(), pad.size());
  const std::uint64_t v = 0x1122334455667788ull;
  w.WriteNext(v);
  EXPECT_EQ(m.BlockCount(), 2u);
  EXPECT_EQ(m.Head()->data[1020], 0x88);  // little-endian, first 4 bytes in block 0
  EXPECT_EQ(m.Head()->next->data[0], 0x44);
  MemBlockR r(m);
  ASSERT_TRUE(r.SetPos(1020));
  std::uint64_t back = 0;
  ASSERT_TRUE(r.ReadNext(back));
  EXPECT_EQ(back, v);
  EXPECT_EQ(r.GetPos(), 1028u);
}

TEST(MemBlock, WriteToPosPatchesAcrossBoundaryAndRefusesMissingBlock) {
  MemBlock m;
  Fill(m, 1030);
  MemBlockW w(m);
  const std::uint64_t v = 0xA1A2A3A4A5A6A7A8ull;
  EXPECT_TRUE(w.WriteToPos(v, 1020));
  EXPECT_EQ(m.GetSize(), 1030u);
  MemBlockR r(m);
  ASSERT_TRUE(r.SetPos(1020));
  std::uint64_t back = 0;
  ASSERT_TRUE(r.ReadNext(back));
  EXPECT_EQ(back, v);
  EXPECT_FALSE(w.WriteToPos(v, 2048));

  MemBlock empty;
  MemBlockW we(empty);
  EXPECT_FALSE(we.WriteToPos(v, 0));
}

TEST(MemBlock, WriteToPosPastLastBlockKeepsWhatFitted) {
  MemBlock m;
  Fill(m, 1024);
  MemBlockW w(m);
  const std::uint64_t v = 0xFFFFFFFFFFFFFFFFull;
  EXPECT_FALSE(w.WriteToPos(v, 1020));
  EXPECT_EQ(m.Head()->data[1023], 0xFF);
}

TEST(MemBlock, ShortReadCopiesWhatRemainsThenFails) {
  MemBlock m;
  Fill(m, 2);
  MemBlockR r(m);
  std::uint8_t out[4] = {0, 0, 0, 0};
  EXPECT_FALSE(r.ReadNextRaw(out, 4));
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 10);
  EXPECT_EQ(r.GetPos(), 2u);
  EXPECT_FALSE(r.ReadNextRaw(out, 1));
}

// Typed reads: values that straddle block ends come back whole, and a short
// last read fills the bytes there are and leaves the rest of the value.
TEST(MemBlock, TypedReadsAcrossBlocksAndAShortLastRead) {
  const auto bytes = Iota(21);
  for (std::uint64_t bs : {3ull, 7ull, 1024ull}) {
    SCOPED_TRACE(testing::Message() << "block " << bs);
    MemBlock m;
    ASSERT_TRUE(m.SetBlockSize(bs));
    m.SetData(bytes.data(), bytes.size());
    MemBlockR r(m);
    for (std::size_t at = 0; at + 8 <= 16; at += 8) {
      std::uint64_t v = 0, want = 0;
      ASSERT_TRUE(r.ReadNext(v));
      std::memcpy(&want, bytes.data() + at, 8);
      EXPECT_EQ(v, want);
    }
    std::uint64_t last = ~std::uint64_t{0};
    EXPECT_FALSE(r.ReadNext(last));  // 5 of 8 bytes left
    std::uint64_t want = ~std::uint64_t{0};
    std::memcpy(&want, bytes.data() + 16, 5);
    EXPECT_EQ(last, want);
    EXPECT_EQ(r.GetPos(), bytes.size());
  }
}

TEST(MemBlock, EmptyStreamReads) {
  MemBlock m;
  MemBlockR r(m);
  std::uint8_t b;
  EXPECT_FALSE(r.ReadNextRaw(&b, 1));
  EXPECT_TRUE(r.ReadNextRaw(&b, 0));
  EXPECT_FALSE(r.SetPos(0));
}

TEST(MemBlock, SetPosTable) {
  struct Case {
    std::size_t size;
    std::uint64_t pos;
    bool ok;
  } cases[] = {
      {2000, 1024, true},  {2000, 2000, true}, {2000, 2047, true},  // inside the last buffer
      {2000, 2048, false}, {2048, 2048, true},                       // end of a full last block
      {2048, 2049, false}, {1024, 1024, true}, {1024, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " pos " << c.pos);
    MemBlock m;
    Fill(m, c.size);
    MemBlockR r(m);
    EXPECT_EQ(r.SetPos(c.pos), c.ok);
    if (c.ok) {
      EXPECT_EQ(r.GetPos(), c.pos);
    }
  }
}

TEST(MemBlock, SetPosToEndOfFullStreamThenReadFails) {
  MemBlock m;
  Fill(m, 2048);
  MemBlockR r(m);
  ASSERT_TRUE(r.SetPos(2048));
  EXPECT_EQ(r.Remaining(), 0u);
  std::uint8_t b;
  EXPECT_FALSE(r.ReadNextRaw(&b, 1));
  ASSERT_TRUE(r.SetPos(1024));
  EXPECT_TRUE(r.ReadNextRaw(&b, 1));
  EXPECT_EQ(b, static_cast<std::uint8_t>(1024 * 7 + 3));
}

TEST(MemBlock, SetDataMatchesWriterAndReadsBackAtAnyBlockSize) {
  for (std::uint64_t bs : {1ull, 7ull, 1024ull, 5000ull}) {
    for (std::size_t n : {0u, 1u, 1024u, 4999u, 5000u, 12345u}) {
      SCOPED_TRACE(testing::Message() << "block " << bs << " bytes " << n);
      auto bytes = Iota(n);
      MemBlock a, b;
      ASSERT_TRUE(a.SetBlockSize(bs));
      ASSERT_TRUE(b.SetBlockSize(bs));
      a.SetData(bytes.data(), n);
      MemBlockW(b).WriteNextRaw(bytes.data(), n);
      EXPECT_EQ(a.GetSize(), n);
      EXPECT_EQ(a.BlockCount(), b.BlockCount());
      std::vector<std::uint8_t> back(n);
      MemBlockR r(a);
      EXPECT_TRUE(r.ReadNextRaw(back.data(), n));
      EXPECT_EQ(back, bytes);
    }
  }
}

TEST(MemBlock, BlockSizeOnlyWhileEmpty) {
  MemBlock m;
  EXPECT_FALSE(m.SetBlockSize(0));
  EXPECT_TRUE(m.SetBlockSize(16));
  Fill(m, 3);
  EXPECT_FALSE(m.SetBlockSize(32));
  EXPECT_EQ(m.BlockSize(), 16u);
}

TEST(MemBlock, ReadersAreIndependent) {
  MemBlock m;
  Fill(m, 3000);
  MemBlockR a(m), b(m);
  std::uint8_t x[1500], y[10];
  ASSERT_TRUE(a.ReadNextRaw(x, sizeof x));
  ASSERT_TRUE(b.ReadNextRaw(y, sizeof y));
  EXPECT_EQ(a.GetPos(), 1500u);
  EXPECT_EQ(b.GetPos(), 10u);
  ASSERT_TRUE(a.SetPos(5));  // backwards seek walks from the head
  ASSERT_TRUE(a.ReadNextRaw(y, 1));
  EXPECT_EQ(y[0], static_cast<std::uint8_t>(5 * 7 + 3));
}

// Reads of mixed widths walk the whole stream, inside blocks and across their
// ends, at several block sizes: every value equals the bytes at its place, and
// the last, short read copies what is left and fails.
TEST(MemBlock, MixedWidthReadsMatchTheBytes) {
  const std::size_t widths[] = {1, 8, 4, 2, 12, 8, 3, 20, 5, 33, 16, 17};
  for (std::uint64_t bs : {1ull, 7ull, 16ull, 40ull, 1024ull}) {
    SCOPED_TRACE(testing::Message() << "block " << bs);
    const auto bytes = Iota(3001);
    MemBlock m;
    ASSERT_TRUE(m.SetBlockSize(bs));
    m.SetData(bytes.data(), bytes.size());
    MemBlockR r(m);
    std::size_t at = 0;
    for (std::size_t i = 0;; ++i) {
      const std::size_t w = widths[i % std::size(widths)];
      std::uint8_t out[40] = {};
      const bool ok = r.ReadNextRaw(out, w);
      const std::size_t got = std::min(w, bytes.size() - at);
      ASSERT_EQ(ok, got == w) << "at " << at;
      for (std::size_t k = 0; k < got; ++k) ASSERT_EQ(out[k], bytes[at + k]) << "at " << at;
      at += got;
      ASSERT_EQ(r.GetPos(), at);
      ASSERT_EQ(r.Remaining(), bytes.size() - at);
      if (!ok) break;
    }
    EXPECT_EQ(at, bytes.size());
  }
}

// A reader that stands at the end of the data sees what a writer adds later,
// in the same block and in new ones.
TEST(MemBlock, ReaderSeesBytesWrittenAfterIt) {
  MemBlock m;
  MemBlockW w(m);
  MemBlockR r(m);
  std::uint64_t v = 0;
  for (std::uint64_t i = 0; i < 200; ++i) {  // 1600 bytes: the second block starts at 128
    ASSERT_TRUE(w.WriteNext(i));
    std::uint8_t nine[9];
    EXPECT_FALSE(r.ReadNextRaw(nine, 9)) << i;  // one byte more than there is
    ASSERT_TRUE(r.SetPos(i * 8));
    ASSERT_TRUE(r.ReadNext(v)) << i;
    EXPECT_EQ(v, i);
  }
}

// A place inside the last buffer but past the data is accepted, yet nothing
// can be read from it.
TEST(MemBlock, NoReadPastTheDataInsideTheLastBuffer) {
  MemBlock m;
  Fill(m, 2000);
  MemBlockR r(m);
  ASSERT_TRUE(r.SetPos(2040));
  std::uint64_t v = 0;
  EXPECT_FALSE(r.ReadNext(v));
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(r.GetPos(), 2040u);
  EXPECT_EQ(r.Remaining(), 0u);
}

}  // namespace
