#pragma once
// The counter of the new points one operation creates. New control-point
// references take its next number as their point index; the operation turns
// the numbers into points of its object at the end.

#include <cstdint>

struct NewPntCnt {
  // The number the next new point takes (read, then incremented).
  std::int32_t count = 0;
};
