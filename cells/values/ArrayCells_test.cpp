#include "cells/values/ArrayCells.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/CellRegistry.h"
#include "cells/values/Payload_testutil.h"

namespace {

PntTopo Pt(int elem, int pnt) {
  PntTopo t;
  t.elem = elem;
  t.edg = elem + 1;
  t.point = pnt;
  return t;
}

TEST(ArrayCells, EmptyListsExportACountOfZero) {
  const unsigned long long keys[] = {DArPtCell::kCellSKey,     DArEtpCell::kCellSKey,    DAV3DCell::kCellSKey,
                                     ContVec2FCell::kCellSKey, ContVec2DCell::kCellSKey, ContVec3DCell::kCellSKey,
                                     ContVec4DCell::kCellSKey, StringContCell::kCellSKey};
  for (unsigned long long key : keys) {
    std::unique_ptr<Cell> c(CreateByKey(key));
    ASSERT_TRUE(c);
    SCOPED_TRACE(c->CellName());
    EXPECT_EQ(PayloadOf(*c), (Bytes{0, 0, 0, 0}));
    std::unique_ptr<Cell> d(CreateByKey(key));
    ASSERT_TRUE(ReadPayload(*d, Bytes{0, 0, 0, 0}));
    EXPECT_TRUE(d->IsEqual(*c));
    // A negative count, and one the bytes left cannot hold, fail.
    ByteWriter neg;
    neg.Put(std::int32_t{-1});
    EXPECT_FALSE(ReadPayload(*d, neg.b));
    ByteWriter big;
    big.Put(std::int32_t{1000}).Put(std::uint8_t{1}).Put(std::uint64_t{0}).Put(std::uint8_t{0});
    EXPECT_FALSE(ReadPayload(*d, big.b));
    EXPECT_FALSE(ReadPayload(*d, Bytes{1, 0}));
  }
  EXPECT_EQ(CreateByKey(ClassContCell::kCellSKey), nullptr);
}

TEST(ArrayCells, PointTopologyRecordsCompareByPointIndex) {
  DArPtCell a, b;
  a.value.Add(Pt(1, 5), 4);
  a.value.Add(Pt(2, 6), 4);
  b.value.Add(Pt(7, 5), 4);
  b.value.Add(Pt(8, 6), 4);
  EXPECT_TRUE(a.IsEqual(b));
  b.value.items[1].point = 9;
  EXPECT_FALSE(a.IsEqual(b));

  const Bytes p = PayloadOf(a);
  ASSERT_EQ(p.size(), 4u + 2 * 28);
  DArPtCell c;
  ASSERT_TRUE(ReadPayload(c, p));
  ASSERT_EQ(c.value.count, 2);
  EXPECT_EQ(c.value.items[1].elem, 2);
  EXPECT_EQ(c.value.items[1].edg, 3);
  EXPECT_EQ(c.value.items[1].point, 6);
  // A stream that ends inside the records fails.
  EXPECT_FALSE(ReadPayload(c, Bytes(p.begin(), p.end() - 1)));
}

TEST(ArrayCells, EdgeTopologyOrderMatters) {
  DArEtpCell a, b;
  a.value.Add(EdgTopo{1, 0, 2}, 2);
  a.value.Add(EdgTopo{3, 1, 0}, 2);
  b.value.Add(EdgTopo{3, 1, 0}, 2);
  b.value.Add(EdgTopo{1, 0, 2}, 2);
  EXPECT_FALSE(a.IsEqual(b));
  b.Copy(a);
  EXPECT_TRUE(a.IsEqual(b));
  ByteWriter w;
  w.Put(std::int32_t{2}).Put(std::int32_t{1}).Put(std::int32_t{0}).Put(std::int32_t{2});
  w.Put(std::int32_t{3}).Put(std::int32_t{1}).Put(std::int32_t{0});
  EXPECT_EQ(PayloadOf(a), w.b);
  DArEtpCell other;
  EXPECT_FALSE(other.IsEqual(DArPtCell()));
}

TEST(ArrayCells, PointArraysIniCopyProcessingAndReset) {
  VectorArray<Vec3<double>, double> pts;
  pts.Add({1, 2, 3}, 2);
  pts.Add({4, 5, 6}, 2);
  DAV3DCell a;
  a.value.Add({9, 9, 9}, 1);
  a.Ini(pts);
  ASSERT_EQ(a.value.count, 2);
  EXPECT_EQ(a.value.items[1], (Vec3<double>{4, 5, 6}));
  a.Ini(a.value);  // its own list: unchanged
  EXPECT_EQ(a.value.count, 2);
  EXPECT_EQ(PayloadOf(a).size(), 4u + 2 * 24);
  DAV3DCell b;
  b.Processing(a);
  EXPECT_TRUE(b.IsEqual(a));
  DArEtpCell unrelated;
  b.Processing(unrelated);
  EXPECT_EQ(b.value.count, 2);
  b.Reset();
  EXPECT_EQ(b.value.count, 0);
  EXPECT_GE(b.value.capacity, 2);
}

TEST(ContainerCells, EmptySlotsAreKeptInThePayload) {
  ContVec3DCell c;
  auto* item = new Vec3DCell;
  item->Ini({1, 2, 3});
  c.value.items = MoveItemToCont(c.value.items, c.value.count, c.value.capacity, item, 2);
  c.value.items = MoveItemToCont<Vec3DCell>(c.value.items, c.value.count, c.value.capacity, nullptr, 2);
  ByteWriter w;
  w.Put(std::int32_t{2}).Put(std::uint8_t{1}).Put(1.0).Put(2.0).Put(3.0).Put(std::uint8_t{0});
  EXPECT_EQ(PayloadOf(c), w.b);
  ContVec3DCell back;
  ASSERT_TRUE(ReadPayload(back, w.b));
  ASSERT_EQ(back.value.count, 2);
  ASSERT_NE(back.value.items[0], nullptr);
  EXPECT_EQ(back.value.items[1], nullptr);
  EXPECT_TRUE(back.IsEqual(c));
  // An item and an empty slot differ.
  ContVec3DCell swapped;
  swapped.value.items =
      MoveItemToCont<Vec3DCell>(swapped.value.items, swapped.value.count, swapped.value.capacity, nullptr, 2);
  auto* again = new Vec3DCell;
  again->Ini({1, 2, 3});
  swapped.value.items = MoveItemToCont(swapped.value.items, swapped.value.count, swapped.value.capacity, again, 2);
  EXPECT_FALSE(swapped.IsEqual(c));
  // The stream ends inside an item.
  EXPECT_FALSE(ReadPayload(back, Bytes(w.b.begin(), w.b.begin() + 10)));
}

TEST(ContainerCells, CopiesOwnNewItems) {
  ContVec2DCell src;
  for (int i = 0; i < 3; ++i) {
    auto* v = new Vec2DCell;
    v->Ini({double(i), -double(i)});
    src.value.items = MoveItemToCont(src.value.items, src.value.count, src.value.capacity, v, 3);
  }
  ContVec2DCell copy;
  copy.Copy(src);
  ASSERT_EQ(copy.value.count, 3);
  EXPECT_TRUE(copy.IsEqual(src));
  EXPECT_NE(copy.value.items[0], src.value.items[0]);
  copy.value.items[2]->value.x = 42;
  EXPECT_EQ(src.value.items[2]->value.x, 2);
  EXPECT_FALSE(copy.IsEqual(src));
  ContVec2DCell msg;
  msg.Processing(src);
  EXPECT_TRUE(msg.IsEqual(src));
  ContVec2FCell otherKind;
  msg.Processing(otherKind);
  EXPECT_EQ(msg.value.count, 3);
  msg.Ini(msg.value);
  EXPECT_EQ(msg.value.count, 3);
  msg.Reset();
  EXPECT_EQ(msg.value.count, 0);

  ContVec4DCell four;
  four.value.items = MoveItemToCont(four.value.items, four.value.count, four.value.capacity, new Vec4DCell, 1);
  ContVec4DCell fourCopy;
  fourCopy.Copy(four);
  ASSERT_EQ(fourCopy.value.count, 1);
  EXPECT_EQ(fourCopy.value.items[0]->value.w, 1.0);
}

TEST(StringContCell, NamesCountsAndEquality) {
  Container<DynamicString<char>> texts;
  texts.items = MoveItemToCont(texts.items, texts.count, texts.capacity, new DynamicString<char>("ab"), 3);
  texts.items = MoveItemToCont(texts.items, texts.count, texts.capacity, new DynamicString<char>(), 3);
  texts.items = MoveItemToCont<DynamicString<char>>(texts.items, texts.count, texts.capacity, nullptr, 3);
  StringContCell s;
  s.Ini(texts);
  EXPECT_EQ(s.Count(), 3);
  EXPECT_STREQ(s.Name(0), "ab");
  EXPECT_STREQ(s.Name(1), "");
  EXPECT_STREQ(s.Name(2), "");
  EXPECT_STREQ(s.Name(3), "");
  EXPECT_STREQ(s.Name(-1), "");

  const Bytes p = PayloadOf(s);
  ByteWriter w;
  w.Put(std::int32_t{3}).Put(std::uint8_t{1}).Put(std::int32_t{2}).Put(std::int16_t{'a'}).Put(std::int16_t{'b'});
  w.Put(std::uint8_t{1}).Put(std::int32_t{0}).Put(std::uint8_t{0});
  EXPECT_EQ(p, w.b);
  StringContCell back;
  ASSERT_TRUE(ReadPayload(back, p));
  EXPECT_TRUE(back.IsEqual(s));
  EXPECT_STREQ(back.Name(0), "ab");

  // An empty slot and an empty text compare alike.
  StringContCell t;
  t.Copy(s);
  delete t.value.items[2];
  t.value.items[2] = new DynamicString<char>("");
  EXPECT_TRUE(t.IsEqual(s));
  t.value.items[0]->SetString("aB");
  EXPECT_FALSE(t.IsEqual(s));
  t.Processing(s);
  EXPECT_TRUE(t.IsEqual(s));
  EXPECT_TRUE(IsInheritedKey(StringContCell::kCellSKey, ClassContCell::kCellSKey));
}

}  // namespace
