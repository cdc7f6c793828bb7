#pragma once
// e_InOut: one of two sides, or neither. The edge code reads it as the way
// a tangent at an edge end points (0 into the edge, 1 away from it); the
// edge mesh of the legacy tools as the side of a loop of picked edges (0 and
// 1 the two sides, -1 while undecided).

#include <cstdint>

enum e_InOut : std::int32_t {
  InOut_None = -1,
  InOut_In = 0,
  InOut_Out = 1,
};
