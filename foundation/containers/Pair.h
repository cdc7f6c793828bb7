#pragma once
// Pair<K, V>: a record of two values, a key and a value: the entries of the
// hash tables (owned by their slots) and the keyed items of sorted arrays.
// Members that own something (handles) are released when the pair goes.

template <class K, class V>
struct Pair {
  K key{};
  V value{};
};

// Sorted arrays of pairs order by the key alone.
template <class K, class V>
bool operator<(const Pair<K, V>& a, const Pair<K, V>& b) {
  return a.key < b.key;
}
template <class K, class V>
bool operator<=(const Pair<K, V>& a, const Pair<K, V>& b) {
  return !(b.key < a.key);
}
