#pragma once
// PNTEDGPARAMPARAM: one point where a cut line meets a polygon's boundary,
// as the polygon's edge intersection gives it to the cut engine.

#include <cstdint>

#include "foundation/math/Vec.h"

struct PNTEDGPARAMPARAM {
  std::int32_t pnt = -1;     // the polygon point at a corner meeting; -1 on an edge between corners
  std::int32_t corner = -1;  // that corner's position in the point list; -1 on an edge
  Vec3<double> pos;
  std::int32_t edge = -1;    // edge from corner position edge to edge + 1
  double tEdge = 0;          // parameter along that edge
  double tCut = 0;           // parameter along the cut line
};
