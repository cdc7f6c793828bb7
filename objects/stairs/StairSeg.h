#pragma once
// Small segment helpers the stair builder's sources share: appending to a
// chain and reading a segment's end control points.

#include "foundation/containers/Container.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BaseSegment.h"

namespace stair_seg {

// Appends s (owned from now on; may be null) to c, growing by step.
inline void Append(Container<BaseSegment<double>>& c, BaseSegment<double>* s, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, s, step);
}

// The first and the last control point of s (which has some).
inline Vec3<double> FirstCp(const BaseSegment<double>& s) {
  Vec3<double> p;
  s.CalcCp(p, 0);
  return p;
}
inline Vec3<double> LastCp(const BaseSegment<double>& s) {
  Vec3<double> p;
  s.CalcCp(p, s.Count() - 1);
  return p;
}

}  // namespace stair_seg
