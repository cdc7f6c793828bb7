#include "foundation/streams/ContStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "foundation/containers/StandIns_test.h"
#include "foundation/streams/ArrayStream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kEmpty = -1;

Bytes All(const MemBlock& m) {
  Bytes out(m.GetSize());
  MemBlockR r(m);
  r.ReadNextRaw(out.data(), out.size());
  return out;
}

void Fill(MemBlock& m, const Bytes& b) {
  MemBlockW w(m);
  w.WriteNextRaw(b.data(), b.size());
}

Container<TItem> Of(std::initializer_list<int> ids) {
  Container<TItem> c;
  for (int id : ids) c.items = MoveItemToCont(c.items, c.count, c.capacity, id == kEmpty ? nullptr : new TItem(id), 4);
  return c;
}

std::vector<int> Ids(const Container<TItem>& c) {
  std::vector<int> out;
  for (int i = 0; i < c.count; ++i) out.push_back(c.items[i] ? c.items[i]->id : kEmpty);
  return out;
}

class ContStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { TItem::ResetLog(); }
  void TearDown() override { EXPECT_EQ(TItem::live, 0); }
};

TEST_F(ContStreamTest, SlotsWritePresenceBytesAndReadBack) {
  Container<TItem> c = Of({0x11, kEmpty, 0x22});
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(ContExport(c, w));
  EXPECT_EQ(All(m), (Bytes{3, 0, 0, 0, 1, 0x11, 0, 0, 0, 0, 1, 0x22, 0, 0, 0}));

  Container<TItem> back;
  MemBlockR r(m);
  ASSERT_TRUE(ContImport(back, r, 2020.5));
  EXPECT_EQ(Ids(back), (std::vector<int>{0x11, kEmpty, 0x22}));
  EXPECT_EQ(back.items[2]->lastVersion, 2020.5);
  EXPECT_EQ(back.capacity, 3);  // sized once before the appends
  EXPECT_EQ(r.Remaining(), 0u);

  Container<TItem> none;
  MemBlock e;
  MemBlockW we(e);
  ASSERT_TRUE(ContExport(none, we));
  EXPECT_EQ(All(e), (Bytes{0, 0, 0, 0}));
  MemBlockR re(e);
  ASSERT_TRUE(ContImport(back, re, 0));
  EXPECT_EQ(back.count, 0);
}

TEST_F(ContStreamTest, AnyNonZeroPresenceByteIsAnItem) {
  MemBlock m;
  Fill(m, {1, 0, 0, 0, 2, 9, 0, 0, 0});
  Container<TItem> c;
  MemBlockR r(m);
  ASSERT_TRUE(ContImport(c, r, 0));
  EXPECT_EQ(Ids(c), (std::vector<int>{9}));
}

TEST_F(ContStreamTest, ImpossibleCountsFailBeforeAllocating) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"truncated count", {3, 0}},
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
      {"more slots than bytes", {6, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"huge", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 0}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    TItem::ResetLog();
    MemBlock m;
    Fill(m, t.bytes);
    Container<TItem> held = Of({1, 2});
    const int cap = held.capacity;
    MemBlockR r(m);
    EXPECT_FALSE(ContImport(held, r, 0));
    EXPECT_EQ(held.count, 0);
    EXPECT_EQ(held.capacity, cap);
    EXPECT_EQ(TItem::deleted, (std::vector<int>{1, 2}));  // emptied first, also on failure

    Container<TItem> fresh;
    MemBlockR r2(m);
    EXPECT_FALSE(ContImport(fresh, r2, 0));
    EXPECT_EQ(fresh.items, nullptr);
  }
}

TEST_F(ContStreamTest, ExactlyOneByteLeftPerSlotPassesTheBound) {
  MemBlock m;
  Fill(m, {3, 0, 0, 0, 0, 0, 0});
  Container<TItem> c;
  MemBlockR r(m);
  ASSERT_TRUE(ContImport(c, r, 0));
  EXPECT_EQ(Ids(c), (std::vector<int>{kEmpty, kEmpty, kEmpty}));
}

TEST_F(ContStreamTest, PartialReadsKeepWhatWasRead) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<int> kept;
  } cases[] = {
      // Ends at the third flag (the bound allows it: 3 slots, 6 bytes left).
      {"ends at a flag", {3, 0, 0, 0, 1, 5, 0, 0, 0, 0}, {5, kEmpty}},
      // The second item's Import fails: it stays, partly read, as the last slot.
      {"item fails", {3, 0, 0, 0, 1, 5, 0, 0, 0, 1, 0x9A, 2, 0, 0, 0}, {5, 0x29A}},
      {"item ends early", {3, 0, 0, 0, 1, 5, 0, 0, 0, 1, 7}, {5, 0}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    MemBlock m;
    Fill(m, t.bytes);
    Container<TItem> c;
    MemBlockR r(m);
    EXPECT_FALSE(ContImport(c, r, 0));
    EXPECT_EQ(Ids(c), t.kept);
  }
}

TEST_F(ContStreamTest, ExportStopsAtAFailingItem) {
  Container<TItem> c = Of({1, 666, 3});
  MemBlock m;
  MemBlockW w(m);
  EXPECT_FALSE(ContExport(c, w));
  EXPECT_EQ(All(m), (Bytes{3, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0x9A, 2, 0, 0}));
}

TEST_F(ContStreamTest, ContainersOfIndexListsNestTheArrayRecord) {
  Container<DynamicArray<int>> lists;
  DynamicArray<int>* a = lists.AddEmptyM(4);
  a->Add(7, 2);
  a->Add(-1, 2);
  lists.items = MoveItemToCont(lists.items, lists.count, lists.capacity, nullptr, 4);
  lists.AddEmptyM(4);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(ContExport(lists, w));
  EXPECT_EQ(All(m), (Bytes{3, 0, 0, 0, 1, 2, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0}));

  Container<DynamicArray<int>> back;
  MemBlockR r(m);
  ASSERT_TRUE(ContImport(back, r, 0));
  ASSERT_EQ(back.count, 3);
  EXPECT_TRUE(ContainerIsEqual(*back.items[0], *lists.items[0]));
  EXPECT_EQ(back.items[1], nullptr);
  EXPECT_EQ(back.items[2]->count, 0);
}

// The array record through the free functions, on an array type with its
// own Reset, as the knot vectors have.
struct TKnots : DynamicArray<double> {
  int degree = 3;
  void Reset() override {
    count = 0;
    degree = 0;
  }
};

TEST_F(ContStreamTest, ArrayRecordThroughTheFreeFunctions) {
  TKnots k;
  for (double v : {1.0, 2.0, 3.0}) k.Add(v, 4);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(ArrayExport(k, w));
  ASSERT_EQ(m.GetSize(), 28u);
  EXPECT_EQ(All(m)[0], 3);

  TKnots back;
  MemBlockR r(m);
  ASSERT_TRUE(ArrayImport(back, back.items, r));
  EXPECT_EQ(back.degree, 0);  // emptied through the derived Reset
  ASSERT_EQ(back.count, 3);
  EXPECT_EQ(back.items[2], 3.0);

  // A count of 90 doubles in a 100-byte stream needs 720 bytes: refused
  // before the array is sized.
  MemBlock big;
  Bytes b(100, 0);
  b[0] = 90;
  Fill(big, b);
  DynamicArray<double> d;
  MemBlockR rb(big);
  EXPECT_FALSE(ArrayImport(d, d.items, rb));
  EXPECT_EQ(d.count, 0);
  EXPECT_EQ(d.items, nullptr);
}

}  // namespace
