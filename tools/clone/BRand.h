#pragma once
// BRand: the random placements of the clone tools: a point of a disc, a
// triangle of a triangulated area picked in proportion to its area, and a
// point of a triangle. Every draw comes from RandInt (0 .. 2147483647 on
// every platform), so one seed gives one placement on every machine.
//
// Bad input is refused: the answer is false (or -1) and out is left as it
// was.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"

template <class T>
class Points;

template <class T>
class BRand {
 public:
  // A point uniform over the disc of the radius around the origin in the XY
  // plane: angle -2 pi r1 / 2^31, radius sqrt(radius^2 r2 / 2^31). False for
  // a radius that is not finite.
  static bool RandCirclePnt(Vec3<T>& out, T radius);
  // A triangle index drawn in proportion to the areas whose running sums
  // cumulative holds (ascending): the index at v = (r / 2147483647) x the
  // last sum. -1 for an empty array.
  static int RandTriIndex(const DynamicArray<T>& cumulative);
  // The index RandTriIndex answers for the value v: the first entry above
  // v (the last index for v at or past the last sum of two or more).
  static int TriIndexAt(const DynamicArray<T>& cumulative, T v);
  // A point uniform over the triangle of the three point indices:
  // u P0 + v P1 + (1 - u - v) P2 with u, v drawn until u + v <= 1. False
  // for an index the points do not have.
  static bool RandTrianglePnt(Vec3<T>& out, const Points<T>& points, const Vec3<int>& triangle);
  // A draw scaled into [0, 1]: r / 2147483647.
  static T Unit();
};

extern template class BRand<double>;
