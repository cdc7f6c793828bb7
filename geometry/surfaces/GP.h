#pragma once
// Grid positions in a control net: GP is the position {u, v} (u the row,
// the first index; v the column); GPR is the same position read with the two
// directions exchanged. As template arguments they select the direction of
// the surface knot operations: GP the U direction, GPR the V direction.

#include <cstdint>

struct GP {
  std::int32_t u = 0;
  std::int32_t v = 0;
};

struct GPR {
  std::int32_t u = 0;
  std::int32_t v = 0;
};
