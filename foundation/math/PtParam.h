#pragma once
// A parameter record of the geometry kernel (selected element parameters),
// sorted before use. The order is fixed by its first three indices; the
// kernel's own fields follow them and take no part in the order. Stored
// records are its memory image: 40 bytes for double, 32 for float.

#include <cstdint>

#include "foundation/math/PntTopo.h"

template <class T>
struct PtParam {
  std::int32_t element = -1;
  std::int32_t island = -1;  // island or edge
  std::int32_t point = -1;   // for a corner: the edge it starts
  std::int32_t aux = 0;      // place on that edge, 0 = its first point
  // The corner's value (the round-corner tool's radius, chamfer length or
  // blend reach) and the bytes the kernel keeps after it; stored records
  // carry them as they lie here.
  T value = T(0);
  std::int32_t rest[sizeof(T) == 8 ? 4 : 3] = {};

  // The selected point as a point topology: element, loop, edge and place.
  PntTopo Topo() const {
    PntTopo t;
    t.elem = element;
    t.ih = island;
    t.edg = point;
    t.pnt = aux;
    return t;
  }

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
static_assert(sizeof(PtParam<double>) == 40);
static_assert(sizeof(PtParam<float>) == 32);
