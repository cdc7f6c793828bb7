#include "ui/panels/ParamMap.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "cells/Crc64.h"
#include "foundation/streams/MemBlock.h"

// The registry and its counter live for the whole program, so each test
// works with class keys of its own and measures the counter from where it
// finds it.

namespace {

void SetPath(TagPath& p, const char* text) {
  p.AddItem(Crc64Const("SomeObj"), 0, 0, "Field");
  p.text.SetString(text);
}

// A kind of item with a value.
struct TypeOf : ec_ParamMapItemType {
  explicit TypeOf(int v) { *IntM() = v; }
};

}  // namespace

TEST(ParamMapGenerator, KnownItemsKeepTheirBlockAndNewOnesTakeTheNext) {
  const unsigned long long key = Crc64Const("ParamMapTest.Blocks");
  TagPath pa;
  SetPath(pa, "SomeObj->Field(1)");
  TagPath pb;
  SetPath(pb, "SomeObj->Other(1)");
  const TypeOf t(2);
  std::int32_t& counter = ParamMapGenerator::IdGeneratorDefer();
  const int start = counter;

  const int a = ParamMapGenerator::ObtainId(key, 3, t, 7, pa);
  EXPECT_EQ(a, start);
  EXPECT_EQ(counter, start + 3);
  EXPECT_EQ(ParamMapGenerator::ObtainId(key, 3, t, 7, pa), a);
  EXPECT_EQ(counter, start + 3);
  EXPECT_GE(ParamMapGenerator::s_max_id, start + 3);

  // Any difference (path text, count, type, index) is another item: the
  // next block, right after the previous one.
  EXPECT_EQ(ParamMapGenerator::ObtainId(key, 3, t, 7, pb), start + 3);
  EXPECT_EQ(ParamMapGenerator::ObtainId(key, 2, t, 7, pa), start + 6);
  EXPECT_EQ(ParamMapGenerator::ObtainId(key, 2, TypeOf(5), 7, pa), start + 8);
  EXPECT_EQ(ParamMapGenerator::ObtainId(key, 2, TypeOf(5), 8, pa), start + 10);
  EXPECT_EQ(counter, start + 12);
  EXPECT_EQ(ParamMapGenerator::s_max_id, start + 12);

  // The same item under another class is another item too.
  EXPECT_EQ(ParamMapGenerator::ObtainId(Crc64Const("ParamMapTest.Other"), 3, t, 7, pa), start + 12);

  SSlave<ParamMapGenerator> gen = ParamMapGenerator::FindParameterMap(key);
  ASSERT_NE(gen.Obj(), nullptr);
  ASSERT_EQ(gen->records.count, 5);
  const ParamMapItemRecord& r = *gen->records.items[0];
  EXPECT_EQ(r.id, start);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.type.Int(), 2);
  EXPECT_EQ(r.index, 7);
  EXPECT_TRUE(r.used);
  EXPECT_FALSE(r.obsolete);
  EXPECT_DOUBLE_EQ(r.version, 2020.01);
  EXPECT_STREQ(r.path.text.Text(), "SomeObj->Field(1)");
  EXPECT_EQ(r.path.count, 1);
}

TEST(ParamMapGenerator, UnusedRecordsBecomeObsoleteAndGetANewBlock) {
  const unsigned long long key = Crc64Const("ParamMapTest.Obsolete");
  TagPath asked;
  SetPath(asked, "asked");
  TagPath never;
  SetPath(never, "never");
  const TypeOf t(0);
  // A record made earlier (as a loaded map would be) and never asked for.
  ParamMapGenerator::Move(key, new ParamMapItemRecord(900000, 1, t, 0, false, never, false, 2020.01), 64);
  const int kept = ParamMapGenerator::ObtainId(key, 1, t, 0, asked);
  ASSERT_TRUE(ParamMapGenerator::FindParameterMapItem(key, 1, t, 0, never).Obj());

  ParamMapGenerator::FindParameterMap(key)->MarkAllUnusedAsObsolete();

  EXPECT_EQ(ParamMapGenerator::FindParameterMapItem(key, 1, t, 0, never).Obj(), nullptr);
  EXPECT_EQ(ParamMapGenerator::ObtainId(key, 1, t, 0, asked), kept);
  const int start = ParamMapGenerator::IdGeneratorDefer();
  EXPECT_EQ(ParamMapGenerator::ObtainId(key, 1, t, 0, never), start);
  EXPECT_NE(start, 900000);
}

TEST(ParamMapGenerator, UnknownClassesAreNotCreatedByLookups) {
  const unsigned long long key = Crc64Const("ParamMapTest.Unknown");
  TagPath p;
  SetPath(p, "p");
  const int slots = ParamMapGenerator::ParamMapGeneratorsDefer().count;
  EXPECT_EQ(ParamMapGenerator::FindParameterMap(key).Obj(), nullptr);
  EXPECT_EQ(ParamMapGenerator::FindParameterMapItem(key, 1, TypeOf(0), 0, p).Obj(), nullptr);
  EXPECT_EQ(ParamMapGenerator::ParamMapGeneratorsDefer().count, slots);
  EXPECT_EQ(ParamMapGenerator::FindParameterMap(key).Obj(), nullptr);
  EXPECT_GE(ParamMapGenerator::ParamMapGeneratorsDefer().slots.count, 64);
  EXPECT_TRUE(ParamMapGenerator::ImportFromCpp());
  EXPECT_TRUE(ParamMapGenerator::ExportToHAndCpp());
}

TEST(ParamMapGenerator, BlocksThatWouldOverlapAreRefused) {
  const unsigned long long key = Crc64Const("ParamMapTest.Refused");
  TagPath p;
  SetPath(p, "p");
  std::int32_t& counter = ParamMapGenerator::IdGeneratorDefer();
  const std::int32_t saved = counter;
  const std::int32_t savedMax = ParamMapGenerator::s_max_id;
  struct Case {
    std::int32_t counter;
    int count;
  };
  // A block of no numbers, a negative one, and one past the 32-bit range.
  const Case cases[] = {{saved, 0}, {saved, -4}, {2147483647 - 2, 3}, {2147483647 - 2, 2147483647}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    counter = c.counter;
    EXPECT_EQ(ParamMapGenerator::ObtainId(key, c.count, TypeOf(0), 0, p), -1);
    EXPECT_EQ(counter, c.counter);
  }
  EXPECT_EQ(ParamMapGenerator::FindParameterMap(key).Obj(), nullptr);
  // The last numbers of the range still go out.
  counter = 2147483647 - 2;
  EXPECT_EQ(ParamMapGenerator::ObtainId(key, 2, TypeOf(0), 0, p), 2147483647 - 2);
  EXPECT_EQ(counter, 2147483647);
  EXPECT_EQ(ParamMapGenerator::s_max_id, 2147483647);
  // The other tests measure from where they find the counters.
  counter = saved;
  ParamMapGenerator::s_max_id = savedMax;
}

TEST(ec_ParamMapItemType, StoresFourBytes) {
  ec_ParamMapItemType t;
  EXPECT_EQ(t.Int(), -1);
  *t.IntM() = 0x01020304;
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(t.Export(w));
  ASSERT_EQ(m.GetSize(), 4u);
  MemBlockR r(m);
  std::uint8_t bytes[4] = {};
  ASSERT_TRUE(r.ReadNextRaw(bytes, 4));
  EXPECT_EQ(bytes[0], 0x04);
  EXPECT_EQ(bytes[3], 0x01);

  ec_ParamMapItemType back;
  MemBlockR again(m);
  ASSERT_TRUE(back.Import(again, 2020.01));
  EXPECT_EQ(back.Int(), 0x01020304);

  MemBlock three;
  three.SetData(bytes, 3);
  MemBlockR r3(three);
  ec_ParamMapItemType shortRead;
  EXPECT_FALSE(shortRead.Import(r3, 2020.01));
}
