#pragma once
// HashContainer<K, V, L>: the system's hash table (class registry, table of
// gate-bound roots, clone maps, per-polygon caches): open addressing with
// linear probing over a table of owned pairs, grown by doubling before the
// load would pass L percent. Insert-or-replace and lookup; no removal of
// single pairs.
//
// Keys are hashed and compared through two free functions found by
// argument-dependent lookup, HashKeyHash(key) -> 64-bit hash and
// HashKeyEqual(stored, probed) -> bool. Two key kinds are provided here:
// - HashKeySimple<K, H>: a plain value (a class key, a polygon address)
//   whose hash is the value converted to H; equal when the values are equal.
// - SObject<X>: an owned key object. X is any class that answers
//   `ShortHashKey() const` (64-bit) and `IsEqual(const X&) const`; the gate
//   keys of the cell model implement this. The stored key's IsEqual is
//   called with the probed key. An empty handle hashes to 0 and equals only
//   an empty handle.
//
// The owner gives a new table its first slots (ResizeAndRehash) and empties
// it by setting count to 0 and calling slots.ResetMem(). Nothing is locked.

#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "foundation/containers/Container.h"
#include "foundation/containers/Pair.h"
#include "foundation/ownership/SObject.h"

template <class K, class H>
struct HashKeySimple {
  K key{};

  HashKeySimple() = default;
  // Implicit, so lookups read FindP(classKey).
  HashKeySimple(K k) : key(k) {}
};

template <class K, class H>
std::uint64_t HashKeyHash(const HashKeySimple<K, H>& k) {
  if constexpr (std::is_pointer_v<K>) {
    return static_cast<std::uint64_t>(static_cast<H>(reinterpret_cast<std::uintptr_t>(k.key)));
  } else {
    return static_cast<std::uint64_t>(static_cast<H>(k.key));
  }
}

template <class K, class H>
bool HashKeyEqual(const HashKeySimple<K, H>& stored, const HashKeySimple<K, H>& probed) {
  return stored.key == probed.key;
}

template <class X>
std::uint64_t HashKeyHash(const SObject<X>& k) {
  return k.Obj() ? static_cast<std::uint64_t>(k.Obj()->ShortHashKey()) : 0;
}

template <class X>
bool HashKeyEqual(const SObject<X>& stored, const SObject<X>& probed) {
  if (!stored.Obj() || !probed.Obj()) return stored.Obj() == probed.Obj();
  return stored.Obj()->IsEqual(*probed.Obj());
}

template <class K, class V, int L>
class HashContainer {
  static_assert(L > 0 && L < 100, "the load limit is a percentage below 100");

 public:
  // Number of pairs stored.
  int count = 0;
  // The table: slots.count is the table size S (its capacity equals it);
  // each slot is free (null) or owns one pair.
  Container<Pair<K, V>> slots;

  HashContainer() = default;
  HashContainer(const HashContainer&) = delete;
  HashContainer& operator=(const HashContainer&) = delete;

  // Inserts pair and takes ownership when the answer is true. extra is the
  // number of pairs about to be added (usually 1). When count + extra would
  // pass S*L/100 the table first doubles from S until the load fits. A pair
  // with an equal key is deleted and the new one takes its slot (count
  // unchanged). False, with pair still the caller's, when the table has no
  // slots, pair is null, the grown size would not fit an int, or no slot
  // was found.
  bool Move(Pair<K, V>* pair, int extra) {
    const int s = slots.count;
    if (!pair || s < 1) return false;
    if (extra < 0) extra = 0;
    const std::int64_t need = static_cast<std::int64_t>(count) + extra;
    if (need > static_cast<std::int64_t>(s) * L / 100) {
      std::int64_t b = s;
      while (b * 2 * L / 100 < need) {
        b *= 2;
        if (b > kMaxSize / 2) return false;
      }
      if (2 * b > kMaxSize) return false;
      ResizeAndRehash(static_cast<int>(2 * b));
    }
    return Probe(pair);
  }

  // Replaces the table by n free slots (none when n <= 0), sets count to 0
  // and inserts every old pair again in old slot order. Pairs that no
  // longer find a slot (n <= 0) are deleted, so the table is then empty.
  void ResizeAndRehash(int n) {
    Pair<K, V>** old = slots.items;
    const int oldCount = slots.count;
    const int oldCapacity = slots.capacity;
    slots.items = nullptr;
    slots.count = 0;
    slots.capacity = 0;
    count = 0;
    if (n > 0) slots.ReAllocNULL(n);
    // The old keys are distinct, so while the load stays within the limit a
    // pair can only land in the first free slot of its probe: the same slot
    // Move would give it, found without comparing keys.
    const std::int64_t room = static_cast<std::int64_t>(n > 0 ? n : 0) * L / 100;
    for (int i = 0; i < oldCount; ++i) {
      Pair<K, V>* p = old[i];
      if (!p) continue;
      if (count + 1 <= room) {
        Place(p);
      } else if (!Move(p, 1)) {
        delete p;
      }
    }
    if (oldCapacity > 0) ElementPool::ArrayFree(static_cast<void*>(old));
  }

  // The slot holding a pair with a key equal to key, or -1: at once when
  // there are no slots, else at the first free slot or after S probes.
  int FindInternal(const K& key) const {
    const int s = slots.count;
    if (s <= 0) return -1;
    int i = Home(HashKeyHash(key), s);
    for (int k = 0; k < s; ++k) {
      const Pair<K, V>* p = slots.items[i];
      if (!p) return -1;
      if (HashKeyEqual(p->key, key)) return i;
      if (++i == s) i = 0;
    }
    return -1;
  }

  // The pair with a key equal to key, or null. The table keeps owning it.
  Pair<K, V>* FindP(const K& key) const {
    const int i = FindInternal(key);
    return i < 0 ? nullptr : slots.items[i];
  }

 private:
  static constexpr std::int64_t kMaxSize = 0x7fffffff;

  // The home slot h mod s (s > 0); a power-of-two size, the usual case,
  // takes the same remainder with a mask.
  static int Home(std::uint64_t h, int s) {
    const auto u = static_cast<std::uint64_t>(s);
    return static_cast<int>((u & (u - 1)) == 0 ? h & (u - 1) : h % u);
  }

  // Stores pair in the first free slot of its probe; the table has one.
  void Place(Pair<K, V>* pair) {
    const int s = slots.count;
    int i = Home(HashKeyHash(pair->key), s);
    while (slots.items[i]) {
      if (++i == s) i = 0;
    }
    slots.items[i] = pair;
    ++count;
  }

  bool Probe(Pair<K, V>* pair) {
    const int s = slots.count;
    if (s < 1) return false;
    int i = Home(HashKeyHash(pair->key), s);
    for (int k = 0; k < s; ++k) {
      Pair<K, V>* p = slots.items[i];
      if (!p) {
        slots.items[i] = pair;
        ++count;
        return true;
      }
      if (HashKeyEqual(p->key, pair->key)) {
        ReplaceInCont(slots.items, slots.count, pair, i);
        return true;
      }
      if (++i == s) i = 0;
    }
    return false;
  }
};
