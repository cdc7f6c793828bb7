// The header record of a vault case.

#include "geometry/nurbs/VaultObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/RecordBytes_test.h"

namespace {

using geom_test::Rec;
using Bytes = std::vector<std::uint8_t>;

Bytes Exported(const VaultObj& v) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(v.Export(w));
  return geom_test::Bytes(m);
}

// The version passed here is arbitrary, since Import ignores that argument.
bool Imported(const Bytes& b, VaultObj& into) {
  MemBlock m;
  m.SetData(b.data(), b.size());
  MemBlockR r(m);
  return into.Import(r, 2020.01);
}

// The case's header: 44 bytes, each value little-endian, no padding.
TEST(VaultObj, HeaderIsFortyFourLittleEndianBytes) {
  // There is no matching delete because the case takes the cell over.
  auto* sel = new IntCell;
  VaultObj v(0.5, 0x0102030405060708ull, nullptr, sel, nullptr, nullptr, nullptr);
  // With no expected selection passed, the constructor left this key 0. Setting it by hand gives
  // the last eight bytes a value that shows a wrong order or offset.
  v.selOutKey = 0xF0E0D0C0B0A09080ull;
  const Bytes b = Exported(v);
  Rec want;
  want.I(0).D(0.5).Put<std::uint64_t>(0x0102030405060708ull).Put<std::uint64_t>(0);
  want.Put<std::uint64_t>(IntCell::kCellSKey).Put<std::uint64_t>(0xF0E0D0C0B0A09080ull);
  EXPECT_EQ(b, want.bytes);
  // The tolerance follows the 4-byte reserved field, so it fills bytes 4 to 11. As a float64, 0.5
  // is 0x3FE0000000000000, which puts E0 3F at the end.
  EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 12), (Bytes{0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));  // 0.5
  // The operation key starts at 4 + 8 = 12 with its lowest byte, 08.
  EXPECT_EQ(b[12], 0x08);
  ASSERT_EQ(b.size(), static_cast<std::size_t>(VaultObj::kRecordBytes));

  VaultObj back;
  ASSERT_TRUE(Imported(b, back));
  EXPECT_EQ(back.tolerance, 0.5);
  EXPECT_EQ(back.opKey, v.opKey);
  EXPECT_EQ(back.optKey, 0u);
  EXPECT_EQ(back.selKey, IntCell::kCellSKey);
  EXPECT_EQ(back.selOutKey, v.selOutKey);
  EXPECT_EQ(back.selection.Obj(), nullptr);  // the parts are not in the record
}

TEST(VaultObj, ShortOrNotFiniteHeaderDoesNotImport) {
  VaultObj v(1e-5, 77, nullptr, nullptr, nullptr, nullptr, nullptr);
  const Bytes whole = Exported(v);
  VaultObj back;
  // A marker value: if a refused import wrote even part of the header, the 5 would be gone.
  back.opKey = 5;
  // 43 bytes fail the length test before anything is read.
  EXPECT_FALSE(Imported(Bytes(whole.begin(), whole.end() - 1), back));
  EXPECT_EQ(back.opKey, 5u);
  // Export does not check the tolerance, so these records have full length and reach the finite
  // test in Import.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    VaultObj nan(bad, 77, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(Imported(Exported(nan), back));
    EXPECT_EQ(back.opKey, 5u);
  }
  // Bytes after the record are not the header's.
  Bytes longer = whole;
  longer.push_back(9);
  EXPECT_TRUE(Imported(longer, back));
  EXPECT_EQ(back.opKey, 77u);
}

}  // namespace
