#pragma once
// SurFoot<T, V>: the foot record of the surface point and ray searches: the
// surface parameters, the distance the search measures and the surface point
// it found.

#include <limits>

#include "foundation/math/Vec.h"

// A search starts from a fresh record; dist left at the largest finite T
// means nothing was found. V is the point type (Vec3<T>).
template <class T, class V>
struct SurFoot {
  Vec2<T> uv;                              // surface parameters (u, v)
  T dist = std::numeric_limits<T>::max();  // distance measure of the search
  V pos;                                   // the surface point
};
