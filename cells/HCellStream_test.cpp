#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cells/FieldTable.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/TestTrees_testutil.h"
#include "cells/values/EnumCells.h"
#include "foundation/streams/MemBlock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Payload(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(c.Export(w));
  Bytes out(m.GetSize());
  MemBlockR r(m);
  r.ReadNextRaw(out.data(), out.size());
  return out;
}

bool Read(Cell& c, const Bytes& b, double version) {
  MemBlock m;
  m.SetData(b.data(), b.size());
  MemBlockR r(m);
  return c.Import(r, version);
}

// Building blocks of hand-made payloads.
struct Writer {
  Bytes b;
  void I32(std::int32_t v) { Raw(&v, 4); }
  void U64(std::uint64_t v) { Raw(&v, 8); }
  void U8(std::uint8_t v) { b.push_back(v); }
  void Raw(const void* p, std::size_t n) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    b.insert(b.end(), c, c + n);
  }
  void Str(const char* s) {
    I32(static_cast<std::int32_t>(std::strlen(s)));
    for (const char* p = s; *p; ++p) {
      const std::int16_t u = static_cast<signed char>(*p);
      Raw(&u, 2);
    }
  }
  // One field: name, key, size, version text, value, end byte.
  void Field(const char* name, std::uint64_t key, const Bytes& value, const char* version = "2020.010000") {
    Str(name);
    U64(key);
    const std::uint64_t size = 4 + 2 * std::strlen(version) + value.size() + 1;
    U64(size);
    Str(version);
    b.insert(b.end(), value.begin(), value.end());
    U8(0);
  }
};

Bytes I32Bytes(std::int32_t v) {
  Writer w;
  w.I32(v);
  return w.b;
}
Bytes DblBytes(double v) {
  Writer w;
  w.Raw(&v, 8);
  return w.b;
}

IntCell& IntOf(HCell& c, const char* name) { return *static_cast<IntCell*>(c.TagAt(c.FindTag(name))->GetM()); }
DblCell& DblOf(HCell& c, const char* name) { return *static_cast<DblCell*>(c.TagAt(c.FindTag(name))->GetM()); }
HCell& SubOf(HCell& c) { return *static_cast<HCell*>(c.TagAt(c.FindTag("Sub"))->GetM()); }

TEST(HCellStream, ActiveFieldIsTheDocumented67Bytes) {
  TestActive a;
  const Bytes expected = {
      0x01, 0x00, 0x00, 0x00,                                                  // count
      0x06, 0x00, 0x00, 0x00, 0x41, 0x00, 0x63, 0x00, 0x74, 0x00, 0x69, 0x00,  // "Active"
      0x76, 0x00, 0x65, 0x00,                                                  //
      0x04, 0x02, 0x07, 0x8D, 0xAA, 0xF7, 0x95, 0xDF,                          // IntCell key
      0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // size 31
      0x0B, 0x00, 0x00, 0x00, 0x32, 0x00, 0x30, 0x00, 0x32, 0x00, 0x30, 0x00,  // "2020.010000"
      0x2E, 0x00, 0x30, 0x00, 0x31, 0x00, 0x30, 0x00, 0x30, 0x00, 0x30, 0x00,  //
      0x30, 0x00,                                                              //
      0x00, 0x00, 0x00, 0x00,                                                  // value 0
      0x00,                                                                    // end
  };
  ASSERT_EQ(expected.size(), 67u);
  EXPECT_EQ(Payload(a), expected);

  TestActive b;
  IntOf(b, "Active").value = 5;
  b.Refresh();
  ASSERT_TRUE(Read(b, expected, 2020.01));
  EXPECT_EQ(IntOf(b, "Active").value, 0);
  EXPECT_TRUE(b.IsDirty());
  EXPECT_TRUE(b.TagAt(0)->IsDirty());
}

TEST(HCellStream, CurrentTreeReadsBackEqual) {
  TestTree a;
  IntOf(a, "Active").value = -17;
  DblOf(a, "Ratio").value = 3.25;
  static_cast<StringCell*>(a.TagAt(a.FindTag("Name"))->GetM())->value.SetString("h\xE9llo");
  *static_cast<EnumICell*>(a.TagAt(a.FindTag("Mode"))->GetM())->IntM() = 3;
  IntOf(SubOf(a), "A").value = 99;
  auto& path = static_cast<TagPathCell*>(a.TagAt(a.FindTag("Path"))->GetM())->path;
  path.AddItem(TestTree::kCellSKey, 8, TestLeaf::kCellSKey, "");
  path.AddItem(TestLeaf::kCellSKey, 0, IntCell::kCellSKey, "");
  const Bytes bytes = Payload(a);
  TestTree b;
  ASSERT_TRUE(Read(b, bytes, 2020.01));
  EXPECT_TRUE(b.IsEqual(a));
  EXPECT_EQ(Payload(b), bytes);
  // The ExTag "Link" is neither counted nor written: 9 stored fields.
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data(), 4);
  EXPECT_EQ(count, 9);
}

TEST(HCellStream, VersionRules) {
  TestActive a;
  const Bytes bytes = Payload(a);
  TestActive b;
  EXPECT_FALSE(Read(b, bytes, 2020.02));
  EXPECT_TRUE(Read(b, bytes, 0.0));
  EXPECT_TRUE(Read(b, bytes, 5.5));
  // Strict reading needs the declared number of fields.
  Writer fewer;
  fewer.I32(0);
  EXPECT_FALSE(Read(b, fewer.b, 2020.01));
  EXPECT_TRUE(Read(b, fewer.b, 0.0));
  Writer negative;
  negative.I32(-1);
  EXPECT_FALSE(Read(b, negative.b, 0.0));
  EXPECT_FALSE(Read(b, Bytes{1, 0}, 0.0));
}

// A tree with fields in another order, unknown fields and a field of the
// wrong class, read at an old version: matched by name and class.
TEST(HCellStream, TolerantReadingMatchesByNameAndClass) {
  Writer w;
  w.I32(4);
  w.Field("Unknown", IntCell::kCellSKey, I32Bytes(1));
  w.Field("Ratio", DblCell::kCellSKey, DblBytes(0.75));
  w.Field("Active", DblCell::kCellSKey, DblBytes(8.0));  // wrong class: skipped
  w.Field("Active", IntCell::kCellSKey, I32Bytes(12));
  TestTree t;
  IntOf(t, "Active").value = 4;
  ASSERT_TRUE(Read(t, w.b, 0.0));
  EXPECT_EQ(IntOf(t, "Active").value, 12);
  EXPECT_EQ(DblOf(t, "Ratio").value, 0.75);

  // The same wrong-class field in strict reading is skipped too.
  Writer s;
  s.I32(1);
  s.Field("Active", DblCell::kCellSKey, DblBytes(8.0));
  TestActive a;
  IntOf(a, "Active").value = 4;
  ASSERT_TRUE(Read(a, s.b, 2020.01));
  EXPECT_EQ(IntOf(a, "Active").value, 4);
}

}  // namespace

// A value cell that records the version its field was read at.
class VersionProbe : public IntCell {
 public:
  static constexpr unsigned long long kCellSKey = IntCell::kCellSKey;
  static inline double seen = -1;
  bool Import(MemBlockR& r, double version) override {
    seen = version;
    return IntCell::Import(r, version);
  }
};

class ProbeHolder : public HCell {
  ZARVO_CELL_CLASS(ProbeHolder, HCell)
  ZARVO_CELL_FIELDS()

 public:
  ProbeHolder() { AllocTagsOf(kFields); }
};
ZARVO_CELL_CREATE(ProbeHolder)
static constexpr FieldDesc kProbeFields[] = {IntField<VersionProbe>("Active", 0)};
constinit const FieldTable ProbeHolder::kFields{nullptr, kProbeFields};

// Only a field that links elsewhere.
class OnlyLinks : public HCell {
  ZARVO_CELL_CLASS(OnlyLinks, HCell)
  ZARVO_CELL_FIELDS()

 public:
  OnlyLinks() { AllocTagsOf(kFields); }
};
ZARVO_CELL_CREATE(OnlyLinks)
static constexpr FieldDesc kOnlyLinksFields[] = {ExField("E")};
constinit const FieldTable OnlyLinks::kFields{nullptr, kOnlyLinksFields};

namespace {

TEST(HCellStream, CellOfOnlyExTagsStoresCountZero) {
  OnlyLinks c;
  ASSERT_EQ(c.TagCount(), 1);
  EXPECT_EQ(Payload(c), (Bytes{0, 0, 0, 0}));
  EXPECT_TRUE(Read(c, Bytes{0, 0, 0, 0}, 2020.01));
  EXPECT_FALSE(Read(c, Payload(TestActive()), 2020.01));
}

TEST(HCellStream, VersionTextOfTheFieldIsTheValuesVersion) {
  struct Case {
    const char* text;
    double version;
  } cases[] = {{"0.5", 5.2036}, {"", 5.2036}, {"2018.100000", 2018.1}, {"abc", 0.0}, {"2020.010000", 2020.01}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Writer w;
    w.I32(1);
    w.Field("Active", IntCell::kCellSKey, I32Bytes(3), c.text);
    ProbeHolder h;
    VersionProbe::seen = -1;
    ASSERT_TRUE(Read(h, w.b, 0.0));
    EXPECT_EQ(VersionProbe::seen, c.version);
    EXPECT_EQ(IntOf(h, "Active").value, 3);
  }
}

TEST(HCellStream, LegacyFieldsDropForwardOrFail) {
  // Dropped: "ParentName" retired 5.5, forward 0.
  {
    Writer w;
    w.I32(2);
    Writer v;
    v.Str("old");
    w.Field("ParentName", StringCell::kCellSKey, v.b, "5.200000");
    w.Field("Active", IntCell::kCellSKey, I32Bytes(6), "5.200000");
    TestTree t;
    ASSERT_TRUE(Read(t, w.b, 5.2));
    EXPECT_EQ(IntOf(t, "Active").value, 6);
  }
  // Forwarded: "OldRatio" (retired 5.2036) carries its value to "Ratio".
  {
    Writer w;
    w.I32(2);
    w.Field("OldRatio", DblCell::kCellSKey, DblBytes(4.5), "5.200000");
    w.Field("Active", IntCell::kCellSKey, I32Bytes(2), "5.200000");
    TestTree t;
    ASSERT_TRUE(Read(t, w.b, 5.2));
    EXPECT_EQ(DblOf(t, "Ratio").value, 4.5);
    EXPECT_EQ(IntOf(t, "Active").value, 2);
  }
  // Forwarded into a sub-object: "OldA" -> "Sub" -> "A".
  {
    Writer w;
    w.I32(1);
    w.Field("OldA", IntCell::kCellSKey, I32Bytes(77), "2018.000000");
    TestTree t;
    ASSERT_TRUE(Read(t, w.b, 2018.0));
    EXPECT_EQ(IntOf(SubOf(t), "A").value, 77);
  }
  // Not a legacy field after its retirement: an unknown field, skipped.
  {
    Writer w;
    w.I32(1);
    w.Field("OldRatio", DblCell::kCellSKey, DblBytes(4.5), "5.600000");
    TestTree t;
    ASSERT_TRUE(Read(t, w.b, 5.6));
    EXPECT_EQ(DblOf(t, "Ratio").value, 1.0);
  }
  // A forward path that resolves to nothing fails the import.
  {
    Writer w;
    w.I32(1);
    w.Field("Lost", IntCell::kCellSKey, I32Bytes(1), "5.200000");
    TestTree t;
    EXPECT_FALSE(Read(t, w.b, 5.2));
  }
}

TEST(HCellStream, NestedCellIsSkippedWhole) {
  TestTree src;
  IntOf(SubOf(src), "A").value = 5;
  // The nested payload under another name is skipped by its size, and the
  // field after it is read.
  MemBlock m;
  MemBlockW mw(m);
  SubOf(src).Export(mw);
  Bytes nested(m.GetSize());
  MemBlockR mr(m);
  mr.ReadNextRaw(nested.data(), nested.size());
  Writer w;
  w.I32(2);
  w.Field("Other", TestLeaf::kCellSKey, nested);
  w.Field("Active", IntCell::kCellSKey, I32Bytes(21));
  TestTree t;
  ASSERT_TRUE(Read(t, w.b, 0.0));
  EXPECT_EQ(IntOf(t, "Active").value, 21);
  EXPECT_EQ(IntOf(SubOf(t), "A").value, 0);
}

TEST(HCellStream, CorruptSizesAndTruncationFail) {
  TestTree a;
  const Bytes good = Payload(a);
  // Every truncation fails, strictly and tolerantly, without crashing.
  for (std::size_t n = 0; n < good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + static_cast<long>(n));
    TestTree t;
    EXPECT_FALSE(Read(t, cut, 2020.01)) << n;
    TestTree u;
    EXPECT_FALSE(Read(u, cut, 0.0)) << n;
  }
  // A field to skip whose size runs past the data fails the import.
  Writer w;
  w.I32(2);
  w.Str("Unknown");
  w.U64(IntCell::kCellSKey);
  w.U64(1000);
  w.Str("2020.010000");
  w.I32(0);
  w.U8(0);
  w.Field("Active", IntCell::kCellSKey, I32Bytes(21));
  TestTree t;
  EXPECT_FALSE(Read(t, w.b, 0.0));
  w.b[4 + 4 + 14 + 8] = 0xFF;  // a size near 2^64 must not wrap around
  for (int i = 1; i < 8; ++i) w.b[4 + 4 + 14 + 8 + i] = 0xFF;
  EXPECT_FALSE(Read(t, w.b, 0.0));
  // A field count far beyond the data fails before reading fields.
  Writer big;
  big.I32(0x7FFFFFFF);
  EXPECT_FALSE(Read(t, big.b, 0.0));
}

TEST(HCellStream, ImportAllocatesFieldsOfAnEmptyList) {
  struct Bare : TestActive {
    Bare() { tags.Reset(); }
  } bare;
  ASSERT_EQ(bare.TagCount(), 0);
  TestActive a;
  ASSERT_TRUE(Read(bare, Payload(a), 2020.01));
  EXPECT_EQ(bare.TagCount(), 1);
}

}  // namespace
