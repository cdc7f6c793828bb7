#pragma once
// SIEP: where a surface point sits on the element's boundary: element,
// island, edge and point along that edge; edge and point -1 for a point
// inside the surface.

#include <cstdint>

struct SIEP {
  std::int32_t elem = -1;
  std::int32_t ih = 0;
  std::int32_t edg = -1;
  std::int32_t pnt = -1;

  bool operator==(const SIEP&) const = default;
};
static_assert(sizeof(SIEP) == 16);
