#include "cells/values/ScalarCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "cells/CellRegistry.h"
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

bool Read(Cell& c, const Bytes& b) {
  MemBlock m;
  m.SetData(b.data(), b.size());
  MemBlockR r(m);
  return c.Import(r, 2020.01);
}

TEST(ScalarCells, Payloads) {
  BoolCell b;
  b.Ini(true);
  EXPECT_EQ(Payload(b), (Bytes{0x01}));
  IdxCell idx;
  EXPECT_EQ(Payload(idx), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  DblCell d;
  d.Ini(1.0);
  EXPECT_EQ(Payload(d), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  IntCell i;
  i.Ini(-2);
  EXPECT_EQ(Payload(i), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  FloatCell f;
  f.Ini(1.0f);
  EXPECT_EQ(Payload(f), (Bytes{0, 0, 0x80, 0x3F}));
  U64Cell u;
  u.Ini(0x0102030405060708ull);
  EXPECT_EQ(Payload(u), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
  StringCell s;
  s.value.SetString("abc");
  EXPECT_EQ(Payload(s), (Bytes{3, 0, 0, 0, 0x61, 0, 0x62, 0, 0x63, 0}));
  s.value.SetString("\xE9");
  EXPECT_EQ(Payload(s), (Bytes{1, 0, 0, 0, 0xE9, 0xFF}));
  s.Reset();
  EXPECT_EQ(Payload(s), (Bytes{0, 0, 0, 0}));
  PathCell p;
  p.value.SetString("a/b");
  EXPECT_EQ(Payload(p), (Bytes{3, 0, 0, 0, 0x61, 0, 0x2F, 0, 0x62, 0}));
}

TEST(ScalarCells, ImportsAndTheirFailures) {
  StringCell s;
  s.value.SetString("abc");
  ASSERT_TRUE(Read(s, Bytes{0, 0, 0, 0}));
  EXPECT_TRUE(s.value.IsEmpty());
  ASSERT_TRUE(Read(s, Bytes{1, 0, 0, 0, 0x41, 0x01}));
  EXPECT_STREQ(s.value.Text(), "A");
  s.value.SetString("keep");
  EXPECT_FALSE(Read(s, Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_FALSE(Read(s, Bytes{10, 0, 0, 0, 1, 0, 2, 0, 3, 0}));
  EXPECT_STREQ(s.value.Text(), "keep");
  // A bool byte other than 0 or 1 reads as true.
  BoolCell b;
  ASSERT_TRUE(Read(b, Bytes{7}));
  EXPECT_TRUE(b.value);
  EXPECT_FALSE(Read(b, Bytes{}));
  DblCell d;
  EXPECT_FALSE(Read(d, Bytes{1, 2, 3, 4, 5, 6, 7}));
  IdxCell idx;
  ASSERT_TRUE(Read(idx, Bytes{5, 0, 0, 0}));
  EXPECT_EQ(idx.index.value, 5);
  idx.Reset();
  EXPECT_EQ(idx.index.value, -1);
}

TEST(ScalarCells, Equality) {
  DblCell a, b;
  a.Ini(0.0);
  b.Ini(-0.0);
  EXPECT_TRUE(a.IsEqual(b));
  a.Ini(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(a.IsEqual(a));
  IntCell i;
  DblCell zero;
  EXPECT_FALSE(i.IsEqual(zero));
  // A class derived from IntCell with a key of its own is not equal.
  struct IntParam : IntCell {
    unsigned long long CellSKey() const override { return Crc64Const("IntParamCell"); }
  } param;
  EXPECT_FALSE(i.IsEqual(param));
  StringCell s1, s2;
  EXPECT_TRUE(s1.IsEqual(s2));
  s2.value.SetString("");
  EXPECT_TRUE(s1.IsEqual(s2));  // unset and "" are both empty
  s2.value.SetString("x");
  EXPECT_FALSE(s1.IsEqual(s2));
  s1.value.SetString("X");
  EXPECT_FALSE(s1 == s2);
  s1 = s2;
  EXPECT_TRUE(s1 == s2);
}

constexpr unsigned long long kBoolMsgKey = Crc64Const("UiEnum_Button_State_Act");
struct BoolMsg : BoolCell {
  unsigned long long CellSKey() const override { return kBoolMsgKey; }
  unsigned long long BaseCellSKey() const override { return BoolCell::kCellSKey; }
  static unsigned long long Base() { return BoolCell::kCellSKey; }
};

TEST(ScalarCells, ProcessingAdoptsItsOwnKind) {
  // A registered class derived from BoolCell, as the widget messages are.
  const CellClassDesc classes[] = {{kBoolMsgKey, &BoolCell::Create, &BoolMsg::Base}};
  RegisterCells(classes);
  BoolCell b;
  BoolMsg m;
  m.value = true;
  EXPECT_EQ(b.Processing(m).Obj(), nullptr);
  EXPECT_TRUE(b.value);
  IntCell i;
  i.value = 0;
  b.Processing(i);
  EXPECT_TRUE(b.value);
  DblCell d;
  DblCell msg;
  msg.value = 2.5;
  d.Processing(msg);
  EXPECT_EQ(d.value, 2.5);
  StringCell s, smsg;
  smsg.value.SetString("hi");
  s.Processing(smsg);
  EXPECT_STREQ(s.value.Text(), "hi");
  // Copy from an unrelated class changes nothing.
  d.Copy(i);
  EXPECT_EQ(d.value, 2.5);
}

}  // namespace
