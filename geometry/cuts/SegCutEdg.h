#pragma once
// SegCutEdg<T>: the cuts found on one edge (segment), as a container of
// SegCut<T, Vec3<T>> in ascending parameter order.

#include "foundation/containers/Container.h"
#include "foundation/math/Vec.h"
#include "geometry/cuts/SegCut.h"

template <class T>
class SegCutEdg {
 public:
  Container<SegCut<T, Vec3<T>>> cuts;

  int Count() const { return cuts.count; }
};
