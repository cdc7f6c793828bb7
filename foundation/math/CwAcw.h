#pragma once
// The winding of a loop or the side of an offset, as the kernel passes it.

#include <cstdint>

// 0 clockwise (offset to the right), 1 anticlockwise (to the left), -1 none.
enum e_CwAcw : std::int32_t {
  CwAcw_None = -1,
  CwAcw_Cw = 0,
  CwAcw_Acw = 1,
};
