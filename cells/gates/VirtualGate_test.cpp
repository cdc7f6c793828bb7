/*
 * Tests the chunk stream that VirtualGate writes and reads, using MemGate, a gate over bytes in
 * memory that records opens, closes and read sizes and can be told to refuse opening or to limit
 * writing. Expected streams are built field by field with StreamWriter and then compared with the
 * gate's bytes or fed to a gate. Many cases damage a stream or hinder the gate, and check both the
 * answer and the state the gate is left in.
 */
#include "cells/gates/VirtualGate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Crc64.h"
#include "cells/gates/GateTests_testutil.h"
#include "cells/values/ScalarCells.h"

namespace {

Bytes DataOf(const Chunk& c) {
  Bytes out(c.data.GetSize());
  MemBlockR r(c.data);
  r.ReadNextRaw(out.data(), out.size());
  return out;
}

Bytes Le32(std::int32_t v) {
  StreamWriter w;
  w.I32(v);
  return w.b;
}

TEST(ChunkStream, EmptyListIsFourZeroBytesAndLoadsAsNothing) {
  MemGate g;
  Container<Chunk> none;
  EXPECT_TRUE(g.SaveChunks(none));
  EXPECT_EQ(g.bytes, (Bytes{0, 0, 0, 0}));
  EXPECT_FALSE(g.IsOpen());

  Container<Chunk> read;
  EXPECT_TRUE(g.LoadChunks(read));
  EXPECT_EQ(read.count, 0);
  EXPECT_FALSE(g.IsOpen());
  // One close comes from the save and one from the load: a count of 0 still goes through Close().
  EXPECT_EQ(g.closes, 2);
}

TEST(ChunkStream, OneCellIsWrittenByteForByte) {
  IntCell c;
  c.value = 5;
  MemGate g;
  ASSERT_TRUE(g.SaveCell(c));

  StreamWriter w;
  w.I32(1);
  w.Chunk(IntCell::kCellSKey, 0, Le32(5));
  EXPECT_EQ(g.bytes, w.b);
  // The version field of a current chunk: size 22, count 9, "2020.0100".
  const std::size_t at = 4 + 40;
  // Offset 44 is the count of 4 bytes plus the fixed header of 40. The version size fills bytes 44
  // to 51, the text length 52 to 55, and the first character starts at 56 with its zero high byte
  // at 57.
  std::uint64_t versionSize = 0;
  std::memcpy(&versionSize, g.bytes.data() + at, 8);
  EXPECT_EQ(versionSize, 22u);
  EXPECT_EQ(g.bytes[at + 8], 9);
  EXPECT_EQ(g.bytes[at + 12], '2');
  EXPECT_EQ(g.bytes[at + 13], 0);

  Container<Chunk> read;
  ASSERT_TRUE(g.LoadChunks(read));
  ASSERT_EQ(read.count, 1);
  EXPECT_EQ(read.items[0]->key, IntCell::kCellSKey);
  EXPECT_STREQ(read.items[0]->version.Text(), "2020.0100");
  EXPECT_DOUBLE_EQ(read.items[0]->Version(), 2020.01);
  EXPECT_EQ(read.items[0]->childCount, 0u);
  EXPECT_EQ(DataOf(*read.items[0]), Le32(5));
}

TEST(ChunkStream, ACellThatExportsNothingHasSizeZeroAndCrcZero) {
  Cell plain;
  MemGate g;
  ASSERT_TRUE(g.SaveCell(plain));
  StreamWriter w;
  w.I32(1);
  w.Chunk(Cell::kCellSKey, 0, {}, "2020.0100", -2, 0);
  EXPECT_EQ(g.bytes, w.b);
  Container<Chunk> read;
  ASSERT_TRUE(g.LoadChunks(read));
  ASSERT_EQ(read.count, 1);
  EXPECT_EQ(read.items[0]->data.GetSize(), 0u);
}

TEST(ChunkStream, ChunkVersionTextsFromNumbers) {
  EXPECT_STREQ(Chunk(0, 2020.01, 0, 0).version.Text(), "2020.0100");
  EXPECT_STREQ(Chunk(0, 0.0, 0, 0).version.Text(), "0.0000");
}

TEST(ChunkStream, MarkersChooseTheLayoutAndVersion) {
  struct Case {
    std::int32_t marker;
    const char* stored;
    const char* read;
  };
  const Case cases[] = {
      {-2, "2020.0100", "2020.0100"},
      {-2, "2019.5", "2019.5"},
      {-2, "", "5.2036"},  // an empty text stands for the oldest version
      {-1, "2020.0100", "5.2036"},
      {7, "", "5.2036"},  // older layout: no version fields at all
      {0, "", "5.2036"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    SCOPED_TRACE(c.stored);
    StreamWriter w;
    w.I32(2);
    w.Chunk(IntCell::kCellSKey, 0, Le32(42), c.stored, c.marker);
    // A second chunk follows to prove that the reader took exactly the fields the marker calls
    // for; one field too many or too few would shift this key.
    w.Chunk(DblCell::kCellSKey, 0, {}, c.stored, c.marker);
    MemGate g(w.b);
    Container<Chunk> read;
    ASSERT_TRUE(g.LoadChunks(read));
    ASSERT_EQ(read.count, 2);
    EXPECT_STREQ(read.items[0]->version.Text(), c.read);
    EXPECT_EQ(DataOf(*read.items[0]), Le32(42));
    EXPECT_EQ(read.items[1]->key, DblCell::kCellSKey);
  }
}

TEST(ChunkStream, LargeDataIsReadInMebibytePiecesAndCheckedByCrc) {
  const std::size_t size = 3 * 1048576 + 1;
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 131 + (i >> 12));
  StreamWriter w;
  w.I32(1);
  w.Chunk(U64Cell::kCellSKey, 0, data);

  MemGate g(w.b);
  Container<Chunk> read;
  ASSERT_TRUE(g.LoadChunks(read));
  ASSERT_EQ(read.count, 1);
  EXPECT_EQ(DataOf(*read.items[0]), data);
  EXPECT_EQ(read.items[0]->data.BlockSize(), 1048576u);
  ASSERT_GE(g.reads.size(), 4u);
  const std::vector<unsigned long long> last(g.reads.end() - 4, g.reads.end());
  EXPECT_EQ(last, (std::vector<unsigned long long>{1048576, 1048576, 1048576, 1}));
  // The reads before the data are the count of 4 bytes, the header of 40, the version size of 8
  // and the version of 22, so a limit of 64 sets them apart.
  for (std::size_t i = 0; i + 4 < g.reads.size(); ++i) EXPECT_LT(g.reads[i], 64u);

  // One flipped data byte: the chunk is appended, then its CRC fails.
  Bytes bad = w.b;
  // The data is the last 3145729 bytes, so this hits data byte 1145729, in the second piece.
  bad[bad.size() - 2000000] ^= 0x10;
  MemGate h(bad);
  Container<Chunk> again;
  EXPECT_FALSE(h.LoadChunks(again));
  EXPECT_EQ(again.count, 1);
  EXPECT_FALSE(h.IsOpen());
}

TEST(ChunkStream, StoredCrcZeroSkipsTheCheck) {
  StreamWriter w;
  w.I32(1);
  w.Chunk(IntCell::kCellSKey, 0, Le32(1), "2020.0100", -2, 0);
  // The data is the last 4 bytes; changing their lowest turns the stored 1 into 9.
  w.b[w.b.size() - 4] = 9;  // data no longer matches any CRC
  MemGate g(w.b);
  Container<Chunk> read;
  EXPECT_TRUE(g.LoadChunks(read));
  EXPECT_EQ(DataOf(*read.items[0]), Le32(9));
}

TEST(ChunkStream, UnregisteredKeyInSecondChunkFailsAfterTheFirst) {
  StreamWriter w;
  w.I32(2);
  w.Chunk(IntCell::kCellSKey, 0, Le32(1));
  // The registry lookup stops the load here. It runs before a Chunk is made for the key, hence the
  // count of 1.
  w.Chunk(0x1234567890ABCDEFull, 0, Le32(2));
  MemGate g(w.b);
  Container<Chunk> read;
  EXPECT_FALSE(g.LoadChunks(read));
  ASSERT_EQ(read.count, 1);
  EXPECT_EQ(read.items[0]->key, IntCell::kCellSKey);
  EXPECT_FALSE(g.IsOpen());
}

TEST(ChunkStream, LoadAppendsToWhatTheContainerHolds) {
  StreamWriter w;
  w.I32(1);
  w.Chunk(IntCell::kCellSKey, 0, Le32(1));
  Container<Chunk> read;
  // Key 7 sits in the container before the load and is not looked up: LoadChunks checks the keys
  // it reads from the stream.
  read.items = MoveItemToCont(read.items, read.count, read.capacity, new Chunk(7, 1.0, 0, 0), 1);
  MemGate g(w.b);
  ASSERT_TRUE(g.LoadChunks(read));
  ASSERT_EQ(read.count, 2);
  EXPECT_EQ(read.items[0]->key, 7u);
  EXPECT_EQ(read.items[1]->key, IntCell::kCellSKey);
}

// A stored cell file loads into a cell only when it holds exactly one chunk
// of that cell's class whose data imports; a refused chunk changes nothing.
TEST(ChunkStream, LoadCellTakesOnlyOneChunkOfItsOwnClass) {
  auto stream = [](std::vector<std::pair<std::uint64_t, Bytes>> chunks) {
    StreamWriter w;
    w.I32(static_cast<std::int32_t>(chunks.size()));
    for (const auto& c : chunks) w.Chunk(c.first, 0, c.second);
    return w.b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    bool loads;
  } cases[] = {
      {"one chunk of the class", stream({{IntCell::kCellSKey, Le32(42)}}), true},
      {"no chunk", stream({}), false},
      {"two chunks", stream({{IntCell::kCellSKey, Le32(42)}, {IntCell::kCellSKey, Le32(43)}}), false},
      {"a chunk of another class", stream({{StringCell::kCellSKey, Le32(0)}}), false},
      {"data one byte short", stream({{IntCell::kCellSKey, Bytes{42, 0, 0}}}), false},
      {"no stream", Bytes{1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemGate g(c.bytes);
    IntCell into;
    into.value = 7;
    EXPECT_EQ(g.LoadCell(into), c.loads);
    EXPECT_FALSE(g.IsOpen());
    // The short-data case has no check of the value: its stream loads and Import runs, so into is
    // left as Import leaves it. The other refusals come before Import, and the 7 survives.
    if (c.loads) {
      EXPECT_EQ(into.value, 42);
    } else if (std::string(c.what) != "data one byte short") {
      EXPECT_EQ(into.value, 7);
    }
  }
}

// Every stream cut short fails, whatever field the cut falls in, and
// leaves the gate closed.
TEST(ChunkStream, EveryTruncationFails) {
  StreamWriter w;
  w.I32(2);
  w.Chunk(StringCell::kCellSKey, 0, Le32(0));
  // Marker 5 selects the layout without version fields, so the cuts fall in both layouts. A cut
  // right between the chunks fails as well, because the count promises 2. The 3 children are
  // stored as a number and not looked for.
  w.Chunk(IntCell::kCellSKey, 3, Le32(8), "2020.0100", 5);
  for (std::size_t cut = 0; cut < w.b.size(); ++cut) {
    SCOPED_TRACE(cut);
    MemGate g(Bytes(w.b.begin(), w.b.begin() + static_cast<std::ptrdiff_t>(cut)));
    Container<Chunk> read;
    EXPECT_FALSE(g.LoadChunks(read));
    EXPECT_FALSE(g.IsOpen());
  }
  MemGate whole(w.b);
  Container<Chunk> read;
  EXPECT_TRUE(whole.LoadChunks(read));
  EXPECT_EQ(read.items[1]->childCount, 3u);
}

// Sizes are checked against the bytes that are there before any piece is
// allocated or read.
TEST(ChunkStream, ClaimedSizesBeyondTheStreamFailWithoutReadingThem) {
  struct Case {
    const char* name;
    std::uint64_t dataSize;
    std::uint64_t versionSize;
  };
  // The true sizes are 4 for the data and 22 for the version. Sizes larger than the bytes left are
  // stopped by Remaining(). The version sizes 0 and 21 get past that test, but the string in them
  // is incomplete, so its import fails.
  const Case cases[] = {
      {"huge data", 1ull << 62, 22},
      {"one byte too many", 5, 22},
      {"huge version", 4, ~0ull >> 1},
      {"version size zero", 4, 0},
      {"version size one short of its string", 4, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamWriter w;
    w.I32(1);
    w.U64(IntCell::kCellSKey);
    w.I32(-2);
    w.U64(0);
    w.U32(0);
    w.U64(c.dataSize);
    // With a CRC of 0 the checksum test is skipped, so the sizes alone decide.
    w.U64(0);
    w.U64(c.versionSize);
    w.Str("2020.0100");
    w.I32(1);
    MemGate g(w.b);
    Container<Chunk> read;
    EXPECT_FALSE(g.LoadChunks(read));
    for (unsigned long long n : g.reads) EXPECT_LE(n, w.b.size());
  }
}

TEST(ChunkStream, ACountBeyondTheChunksThereFails) {
  StreamWriter w;
  w.I32(-1);  // read as 4294967295 chunks
  w.Chunk(IntCell::kCellSKey, 0, Le32(1));
  MemGate g(w.b);
  Container<Chunk> read;
  EXPECT_FALSE(g.LoadChunks(read));
  // The first chunk is complete and stays; the header of the second is not there.
  EXPECT_EQ(read.count, 1);
}

TEST(ChunkStream, AGateThatCannotOpenIsNeitherWrittenNorClosed) {
  MemGate g;
  g.refuseOpen = true;
  Container<Chunk> chunks;
  IntCell c;
  EXPECT_FALSE(g.SaveChunks(chunks));
  EXPECT_FALSE(g.SaveCell(c));
  EXPECT_FALSE(g.LoadChunks(chunks));
  // Save and load return before their first Close() when Open() fails.
  EXPECT_EQ(g.closes, 0);
}

TEST(ChunkStream, AGateOpenedByTheCallerIsUsedInItsModeAndClosed) {
  IntCell c;
  c.value = 3;
  MemGate g;
  ASSERT_TRUE(g.Open(RW_WRITE));
  EXPECT_TRUE(g.SaveCell(c));
  EXPECT_FALSE(g.IsOpen());
  // SaveChunks finds the gate open and skips its own Open(), so the one counted is the test's.
  EXPECT_EQ(g.opens, 1);

  // Opened for reading: the save cannot write, fails and closes.
  MemGate r(g.bytes);
  ASSERT_TRUE(r.Open(RW_READ));
  EXPECT_FALSE(r.SaveCell(c));
  EXPECT_FALSE(r.IsOpen());
  // And the other way round.
  MemGate w(g.bytes);
  ASSERT_TRUE(w.Open(RW_WRITE));
  Container<Chunk> read;
  EXPECT_FALSE(w.LoadChunks(read));
  EXPECT_FALSE(w.IsOpen());
}

TEST(ChunkStream, AFailedWriteEndsTheSaveAndClosesTheGate) {
  StringCell s;
  s.value.SetString("a text long enough to pass the limit");
  // The count ends at byte 4, the header at 44, the version size at 52 and the version at 74, so
  // the limits fall inside or right before a field, the last one in the data.
  for (long long limit : {0, 3, 4, 44, 52, 66, 80}) {
    SCOPED_TRACE(limit);
    MemGate g;
    g.writeLimit = limit;
    EXPECT_FALSE(g.SaveCell(s));
    EXPECT_FALSE(g.IsOpen());
  }
}

TEST(ChunkStream, AFailedExportTouchesNoGate) {
  TestNoExport c;
  MemGate g;
  EXPECT_FALSE(g.SaveCell(c));
  // The export goes to memory first and fails there, before SaveChunks could open the gate.
  EXPECT_EQ(g.opens, 0);
}

TEST(ChunkStream, GateModeMessageIsItsFourBytes) {
  VirtualGate_Get_GateMode_Msg m;
  MemBlock block;
  MemBlockW w(block);
  ASSERT_TRUE(m.Export(w));
  ASSERT_EQ(block.GetSize(), 4u);
  MemBlockR r(block);
  std::int32_t v = 0;
  r.ReadNext(v);
  EXPECT_EQ(v, -1);

  MemBlock other;
  other.SetData(Le32(1).data(), 4);
  MemBlockR r2(other);
  EXPECT_TRUE(m.Import(r2, 0.0));
  EXPECT_EQ(m.mode, 1);
  MemBlockR r3(other);
  // Two of the four bytes are left, too few for the mode.
  r3.SetPos(2);
  EXPECT_FALSE(m.Import(r3, 0.0));
}

TEST(ChunkStream, AbstractGateClassesAreRegisteredWithoutFactory) {
  EXPECT_TRUE(IsInheritedKey(HddGate::kCellSKey, VirtualGate::kCellSKey));
  EXPECT_TRUE(IsInheritedKey(HddGateKey::kCellSKey, GateKey::kCellSKey));
  EXPECT_NE(FindCellDesc(VirtualGate::kCellSKey), nullptr);
  // LoadChunks accepts this key all the same, since it asks for a descriptor and not for a
  // factory.
  EXPECT_EQ(CreateByKey(VirtualGate::kCellSKey), nullptr);
  EXPECT_EQ(CreateByKey(GateKey::kCellSKey), nullptr);
}

}  // namespace
