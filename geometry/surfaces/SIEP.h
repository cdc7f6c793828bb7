#pragma once
// SIEP: one incidence record of four ints. item: polygon or surface; ih:
// loop (0 for polygons); edg: edge, for a polygon the position in its corner
// list of the edge's first point, -1 for a position inside a surface; val:
// for polygon edges 1 when the polygon runs the edge from the second asked
// point to the first, for surface points the control point's place along
// its edge segment (-1 inside the surface).

#include <cstdint>

struct SIEP {
  std::int32_t item = -1;
  std::int32_t ih = -1;
  std::int32_t edg = -1;
  std::int32_t val = -1;

  bool operator==(const SIEP&) const = default;
};
static_assert(sizeof(SIEP) == 16);
