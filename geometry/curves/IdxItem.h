#pragma once
// IdxItem<T>: an index paired with a value, as the knot and topology code
// hands them out: a control-point index with the parameter at which that
// point dominates, or an edge index with its direction. Both are -1 / T()
// while unset.

#include <cstdint>

template <class T>
struct IdxItem {
  std::int32_t i = -1;  // the index
  T t{};                // the value belonging to it

  bool operator==(const IdxItem&) const = default;
};
