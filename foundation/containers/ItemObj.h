#pragma once
// ItemObj<K, V>: a value carried with a key, as the pick lists that sort
// picks by edge hold them (an edge index with a point index and its pick).

template <class K, class V>
struct ItemObj {
  K key{};
  V obj{};

  ItemObj() = default;
  ItemObj(const K& k, const V& v) : key(k), obj(v) {}
  ItemObj(const ItemObj&) = default;
  ItemObj& operator=(const ItemObj&) = default;
  virtual ~ItemObj() = default;
};
