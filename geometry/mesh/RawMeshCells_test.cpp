/*
 * Checks the raw mesh cells from outside: the exact bytes of a polygon record, round trips,
 * refusal of bad counts, deep copies and message handling. Ints, Append and Map build the input,
 * with empty slots included on purpose. The suite setup starts the cell table and then registers
 * the geometry cells, once before the first test.
 */
#include "geometry/mesh/RawMeshCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "cells/CellRegistry.h"
#include "cells/values/ScalarCells.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/curves/RecordBytes_test.h"

namespace {

using geom_test::Bytes;
using geom_test::Rec;

DynamicArray<int> Ints(std::initializer_list<int> v) {
  DynamicArray<int> a;
  for (int i : v) a.Add(i, 4);
  return a;
}

// Takes over item, which the callers create with new and don't delete afterwards.
template <class R>
void Append(Container<R>& c, R* item) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, item, 4);
}

// Builds a map with two UV values and two slots, one list and one empty, so that a single record
// covers both presence bytes. The caller owns the result until Append takes it.
UVMapRawData* Map(const char* name) {
  VectorArray<Vec2<double>, double> uvs;
  uvs.Add(Vec2<double>(0, 1), 2);
  uvs.Add(Vec2<double>(0.5, 0.25), 2);
  Container<DynamicArray<int>> lists;
  Append(lists, new DynamicArray<int>(Ints({0, 1, 1})));
  // The cast is needed because R can't be deduced from a bare nullptr.
  Append(lists, static_cast<DynamicArray<int>*>(nullptr));
  return new UVMapRawData(DynamicString<char>(name), uvs, lists);
}

struct RawCells : testing::Test {
  static void SetUpTestSuite() {
    CellTableStart();
    RegisterCellsOfGeometry();
  }
};

TEST_F(RawCells, PolysRecordIsCountPresenceAndRecords) {
  PolysCell c;
  Append(c.value, new PolygonRawData(Ints({4, 5, 6}), 2, -1));
  Append(c.value, static_cast<PolygonRawData*>(nullptr));
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(c.Export(w));
  Rec want;
  // In order: two items, presence 1, three indices 4 5 6, material 2, attribute -1, then presence
  // 0 for the empty slot. That makes 4 + 1 + 4 + 12 + 4 + 4 + 1 = 30 bytes.
  want.I(2).Put<std::uint8_t>(1).I(3).I(4).I(5).I(6).I(2).I(-1).Put<std::uint8_t>(0);
  EXPECT_EQ(Bytes(m), want.bytes);

  MemBlockR r(m);
  PolysCell back;
  ASSERT_TRUE(back.Import(r, 2020.0));
  EXPECT_TRUE(back.IsEqual(c));
  EXPECT_EQ(back.value.items[1], nullptr);
}

TEST_F(RawCells, UVMapsRoundTripAndEquality) {
  UVMapsCell c;
  Append(c.value, Map("Texture"));
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(c.Export(w));
  MemBlockR r(m);
  UVMapsCell back;
  ASSERT_TRUE(back.Import(r, 2020.0));
  ASSERT_EQ(back.value.count, 1);
  EXPECT_STREQ(back.value.items[0]->name.Text(), "Texture");
  EXPECT_EQ(back.value.items[0]->polys.items[1], nullptr);
  EXPECT_TRUE(back.IsEqual(c));
  // One coordinate of one UV value is enough to break equality, since the rest still matches.
  back.value.items[0]->uvs.items[1].y = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(back.IsEqual(c));
  EXPECT_FALSE(back.value.items[0]->operator==(*back.value.items[0]));  // NaN never equal
  PolysCell other;
  EXPECT_FALSE(c.IsEqual(other));
}

TEST_F(RawCells, RefusedRecordsFailWithoutSizingForTheirCounts) {
  struct Case {
    const char* what;
    bool uv;
    Rec rec;
  };
  // Each record is well formed up to the field its label names, so the import has to get that far
  // before it fails. The sizes also probe overflow: 0x10000000 UV pairs of 16 bytes are 2^32
  // bytes, which 32-bit arithmetic would turn into 0. The record cut before the attribute holds
  // one index and a material, then ends.
  const Case cases[] = {
      {"negative polygon count", false, Rec().I(-1)},
      {"polygon count beyond the bytes", false, Rec().I(0x7FFFFFFF).Put<std::uint8_t>(1)},
      {"index count beyond the bytes", false, Rec().I(1).Put<std::uint8_t>(1).I(0x7FFFFFFF).I(0)},
      {"negative index count", false, Rec().I(1).Put<std::uint8_t>(1).I(-2).I(0).I(0)},
      {"cut before the attribute", false, Rec().I(1).Put<std::uint8_t>(1).I(1).I(0).I(0)},
      {"map count beyond the bytes", true, Rec().I(1000)},
      {"name beyond the bytes", true, Rec().I(1).Put<std::uint8_t>(1).I(0x7FFFFFFF)},
      {"UV count beyond the bytes", true, Rec().I(1).Put<std::uint8_t>(1).I(0).I(0x10000000).D(0)},
      {"list count beyond the bytes", true, Rec().I(1).Put<std::uint8_t>(1).I(0).I(0).I(50)},
      {"inner list beyond the bytes", true,
       Rec().I(1).Put<std::uint8_t>(1).I(0).I(0).I(1).Put<std::uint8_t>(1).I(0x7FFFFFFF)},
  };
  for (const Case& c : cases) {
    // Names the failing case in the output, as all cases share the same two expectations.
    SCOPED_TRACE(c.what);
    MemBlock m;
    c.rec.Fill(m);
    MemBlockR r(m);
    if (c.uv) {
      UVMapsCell cell;
      EXPECT_FALSE(cell.Import(r, 2020.0));
    } else {
      PolysCell cell;
      EXPECT_FALSE(cell.Import(r, 2020.0));
    }
  }
}

// Copying a raw cell used to leave one empty slot per polygon: the records
// cloned to nothing. The copy now holds equal records of its own.
TEST_F(RawCells, CopiesHoldTheRecordsThemselves) {
  PolysCell c;
  Append(c.value, new PolygonRawData(Ints({1, 2, 3}), 0, 7));
  std::unique_ptr<Cell> clone(c.Clone());
  ASSERT_NE(clone, nullptr);
  auto* p = dynamic_cast<PolysCell*>(clone.get());
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->value.items[0], nullptr);
  // Different addresses with equal contents show a deep copy; either check alone would also pass
  // for a shared or a wrong record.
  EXPECT_NE(p->value.items[0], c.value.items[0]);
  EXPECT_TRUE(p->IsEqual(c));

  UVMapsCell u;
  Append(u.value, Map("A"));
  UVMapsCell v;
  v.Copy(u);
  ASSERT_NE(v.value.items[0], nullptr);
  // The index lists inside a map must be separate objects too, not just the map record around
  // them.
  EXPECT_NE(v.value.items[0]->polys.items[0], u.value.items[0]->polys.items[0]);
  EXPECT_TRUE(v.IsEqual(u));
}

TEST_F(RawCells, ProcessingAdoptsOnlyItsOwnKind) {
  PolysCell msg;
  Append(msg.value, new PolygonRawData(Ints({0, 1}), -1, -1));
  PolysCell c;
  Append(c.value, new PolygonRawData(Ints({9}), 1, 1));
  EXPECT_EQ(c.Processing(msg).Obj(), nullptr);
  // The polygon {9} is gone: adoption replaces the list, as appending would leave two records and
  // fail this comparison.
  EXPECT_TRUE(c.IsEqual(msg));
  IntCell other;
  // A message of another kind must leave the adopted list alone, so the same comparison is
  // repeated.
  c.Processing(other);
  EXPECT_TRUE(c.IsEqual(msg));
  c.Reset();
  EXPECT_EQ(c.value.count, 0);
  EXPECT_STREQ(c.CellName(), "PolysCell");
  EXPECT_EQ(c.BaseCellSKey(), Cell::kCellSKey);
  // The class key is the CRC-64 of the class name, so renaming the class would change it.
  EXPECT_EQ(UVMapsCell::kCellSKey, Crc64Const("UVMapsCell"));
}

}  // namespace
