#pragma once
// A parameter record of the geometry kernel (selected element parameters),
// sorted before use. The order is fixed by its first three indices; the
// kernel's own fields follow them and take no part in the order.

#include <cstdint>

template <class T>
struct PtParam {
  std::int32_t element = -1;
  std::int32_t island = -1;  // island or edge
  std::int32_t point = -1;

  // Lexicographic on (element, island, point); equal records give true.
  bool operator<=(const PtParam& o) const {
    if (element != o.element) return element < o.element;
    if (island != o.island) return island < o.island;
    return point <= o.point;
  }
  // The matching strict order.
  bool operator<(const PtParam& o) const {
    if (element != o.element) return element < o.element;
    if (island != o.island) return island < o.island;
    return point < o.point;
  }
};
