#include "foundation/containers/HashContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/containers/StandIns_test.h"

namespace {

using Key = HashKeySimple<unsigned long long, unsigned long long>;
using Table = HashContainer<Key, int, 75>;

Pair<Key, int>* NewPair(unsigned long long k, int v) {
  auto* p = new Pair<Key, int>;
  p->key = k;
  p->value = v;
  return p;
}

TEST(HashContainer, FirstSlotsComeFromTheOwner) {
  Table t;
  EXPECT_EQ(t.FindP(5), nullptr);
  EXPECT_EQ(t.FindInternal(5), -1);
  Pair<Key, int>* p = NewPair(5, 1);
  EXPECT_FALSE(t.Move(p, 1));  // no slots: refused, still the caller's
  EXPECT_EQ(t.count, 0);
  delete p;

  t.ResizeAndRehash(64);
  EXPECT_EQ(t.slots.count, 64);
  EXPECT_EQ(t.slots.capacity, 64);
  EXPECT_TRUE(t.Move(NewPair(5, 1), 1));
  EXPECT_EQ(t.FindP(5)->value, 1);
}

TEST(HashContainer, DoublesAtTheLoadLimitAndFindsEveryKey) {
  Table t;
  t.ResizeAndRehash(64);
  std::vector<int> growsAt;
  int size = t.slots.count;
  for (int i = 1; i <= 550; ++i) {
    // Spread keys, some sharing home slots.
    ASSERT_TRUE(t.Move(NewPair(static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ull, i), 1));
    if (t.slots.count != size) {
      growsAt.push_back(i);
      EXPECT_EQ(t.slots.count, 2 * size);
      size = t.slots.count;
    }
    ASSERT_LE(t.count * 100, t.slots.count * 75);
  }
  EXPECT_EQ(growsAt, (std::vector<int>{49, 97, 193, 385}));
  EXPECT_EQ(t.slots.count, 1024);
  EXPECT_EQ(t.count, 550);
  for (int i = 1; i <= 550; ++i) {
    const Pair<Key, int>* p = t.FindP(static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ull);
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p->value, i);
  }
  EXPECT_EQ(t.FindP(12345), nullptr);
}

TEST(HashContainer, GrowthRule) {
  struct Case {
    int slots;
    int stored;
    int extra;
    int after;
  } cases[] = {
      {64, 0, 48, 64},   // 48 = 64*75/100 still fits
      {64, 48, 1, 128},  // the 49th doubles
      {64, 0, 100, 256},  // 96 < 100, 128*150/100 = 192 >= 100, so 2*128
      {64, 0, 0, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    Table t;
    t.ResizeAndRehash(c.slots);
    for (int i = 0; i < c.stored; ++i) ASSERT_TRUE(t.Move(NewPair(1000 + i, i), 1));
    ASSERT_EQ(t.slots.count, c.slots);
    EXPECT_TRUE(t.Move(NewPair(7, 7), c.extra));
    EXPECT_EQ(t.slots.count, c.after);
    EXPECT_EQ(t.count, c.stored + 1);
  }
}

TEST(HashContainer, EqualKeyReplacesThePairInItsSlot) {
  Table t;
  t.ResizeAndRehash(64);
  ASSERT_TRUE(t.Move(NewPair(2, 1), 1));
  ASSERT_TRUE(t.Move(NewPair(66, 2), 1));
  Pair<Key, int>* fresh = NewPair(2, 3);
  ASSERT_TRUE(t.Move(fresh, 1));  // the old pair is deleted (the sanitizer build sees a leak otherwise)
  EXPECT_EQ(t.count, 2);
  EXPECT_EQ(t.FindInternal(2), 2);
  EXPECT_EQ(t.FindP(2), fresh);
  EXPECT_TRUE(t.Move(fresh, 1));  // the very pair again: kept
  EXPECT_EQ(t.FindP(2)->value, 3);
}

TEST(HashContainer, LinearProbingFromTheHomeSlot) {
  Table t;
  t.ResizeAndRehash(64);
  for (unsigned long long k : {2ull, 66ull, 130ull}) ASSERT_TRUE(t.Move(NewPair(k, static_cast<int>(k)), 1));
  EXPECT_EQ(t.FindInternal(2), 2);
  EXPECT_EQ(t.FindInternal(66), 3);
  EXPECT_EQ(t.FindInternal(130), 4);
  EXPECT_EQ(t.FindP(130)->value, 130);
  EXPECT_EQ(t.FindP(194), nullptr);  // stops at free slot 5

  ASSERT_TRUE(t.Move(NewPair(63, 63), 1));
  ASSERT_TRUE(t.Move(NewPair(127, 127), 1));  // home 63 is taken: wraps to 0
  EXPECT_EQ(t.FindInternal(127), 0);
  EXPECT_EQ(t.FindP(127)->value, 127);

  Table odd;  // a size that is not a power of two: plain remainders
  odd.ResizeAndRehash(100);
  for (unsigned long long k : {250ull, 350ull, 99ull, 0xFFFFFFFFFFFFFFFFull})
    ASSERT_TRUE(odd.Move(NewPair(k, 1), 1));
  EXPECT_EQ(odd.FindInternal(250), 50);
  EXPECT_EQ(odd.FindInternal(350), 51);
  EXPECT_EQ(odd.FindInternal(99), 99);
  EXPECT_EQ(odd.FindInternal(0xFFFFFFFFFFFFFFFFull), 15);  // 2^64 - 1 = 15 mod 100
}

TEST(HashContainer, RehashKeepsPairsAndEmptying) {
  Table t;
  t.ResizeAndRehash(8);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(t.Move(NewPair(i * 8, i), 1));  // one home slot
  t.ResizeAndRehash(4);  // smaller than the pairs need: grows again while refilling
  EXPECT_EQ(t.count, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t.FindP(i * 8)->value, i);

  t.ResizeAndRehash(0);  // no slots: the pairs are deleted, not leaked
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.slots.count, 0);
  EXPECT_EQ(t.FindP(0), nullptr);

  t.ResizeAndRehash(64);
  ASSERT_TRUE(t.Move(NewPair(1, 1), 1));
  t.count = 0;  // how the owner empties a table
  t.slots.ResetMem();
  EXPECT_EQ(t.FindP(1), nullptr);
}

TEST(HashContainer, PointerKeysHashByAddress) {
  int polys[3];
  HashContainer<HashKeySimple<int*, unsigned long long>, int, 75> t;
  t.ResizeAndRehash(1024);
  for (int i = 0; i < 3; ++i) {
    auto* p = new Pair<HashKeySimple<int*, unsigned long long>, int>;
    p->key = &polys[i];
    p->value = i;
    ASSERT_TRUE(t.Move(p, 1));
  }
  EXPECT_EQ(t.FindP(&polys[1])->value, 1);
  EXPECT_EQ(t.FindInternal(&polys[2]),
            static_cast<int>(reinterpret_cast<std::uintptr_t>(&polys[2]) % 1024u));
}

// A gate-key stand-in: hashed by its virtual ShortHashKey (gate name key
// XOR class key, the path kind also XORs its path), compared by the stored
// key's virtual IsEqual (same class; the path kind also the same path).
int g_keysGone = 0;
struct TGateKey {
  virtual ~TGateKey() { ++g_keysGone; }
  virtual std::uint64_t CellSKey() const { return 0x100; }
  virtual std::uint64_t ShortHashKey() const { return 0x105 ^ CellSKey(); }
  virtual bool IsEqual(const TGateKey& o) const { return CellSKey() == o.CellSKey(); }
};
struct TPathKey : TGateKey {
  explicit TPathKey(int p) : path(p) {}
  std::uint64_t CellSKey() const override { return 0x200; }
  std::uint64_t ShortHashKey() const override { return (0x205 ^ CellSKey()) ^ static_cast<std::uint64_t>(path); }
  bool IsEqual(const TGateKey& o) const override {
    const auto* other = dynamic_cast<const TPathKey*>(&o);
    return other && path == other->path;
  }
  int path;
};

TEST(HashContainer, OwnedKeyObjects) {
  g_keysGone = 0;
  {
    using Roots = HashContainer<SObject<const TGateKey>, SObject<TItem>, 75>;
    Roots t;
    t.ResizeAndRehash(64);
    auto add = [&t](const TGateKey* key, int id) {
      auto* p = new Pair<SObject<const TGateKey>, SObject<TItem>>;
      p->key = key;
      p->value = new TItem(id);
      return t.Move(p, 1);
    };
    ASSERT_TRUE(add(new TGateKey, 1));
    ASSERT_TRUE(add(new TPathKey(0), 2));  // same hash (5), different key
    ASSERT_TRUE(add(new TPathKey(3), 3));
    ASSERT_EQ(t.FindInternal(SObject<const TGateKey>()), -1);
    EXPECT_EQ(t.count, 3);

    SObject<const TGateKey> probe;
    probe = new TPathKey(0);
    ASSERT_NE(t.FindP(probe), nullptr);
    EXPECT_EQ(t.FindP(probe)->value->id, 2);

    EXPECT_EQ(t.FindInternal(probe), 6);  // probed on from home slot 5

    ASSERT_TRUE(add(new TPathKey(3), 4));  // replaces key copy and root
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(g_keysGone, 1);
    probe = new TPathKey(3);
    EXPECT_EQ(t.FindP(probe)->value->id, 4);
    probe = new TPathKey(4);
    EXPECT_EQ(t.FindP(probe), nullptr);
    SObject<const TGateKey> none;
    EXPECT_EQ(t.FindP(none), nullptr);
  }
  EXPECT_EQ(g_keysGone, 1 + 3 + 3);  // replaced, probes, stored
  EXPECT_EQ(TItem::live, 0);
}

}  // namespace
