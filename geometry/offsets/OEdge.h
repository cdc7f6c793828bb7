#pragma once
// An edge of an edge offset that carries the offset: the edge's curve and
// the offset distances along it for the side that sees it forward and the
// side that sees it reversed. All edges of one run append their distances
// to one array the operation owns.

#include "cells/values/EnumCells.h"
#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/Interval.h"
#include "geometry/offsets/OSur.h"

template <class T>
class BaseSegment;

template <class T>
class OEdge : public Edge<T> {
 public:
  explicit OEdge(DynamicArray<T>& offsets) : offVals(offsets) {}
  ~OEdge() override;

  // Takes the distances of one loop piece along this edge, one per point of
  // the edge's curve. A single-sided offset keeps the values on the loop's
  // inner side; a piece that runs the edge reversed stores them reversed
  // and negated. Positive values offset the forward side, negative ones
  // the reverse side; a list of zeros offsets nothing. capacity is the room
  // the shared array is given when it has none yet.
  void AllocOEdgOffsetsFast(const IntrArr<T, DynamicArray<T>>& vals, const e_FwdRev& dir, const e_CwAcw& orient,
                            const ec_OSide& side, int capacity);

  BaseSegment<T>* seg = nullptr;  // owned
  DynamicArray<T>& offVals;       // the operation's, shared by all edges
  Interval fwdOff{-1, 0};
  Interval revOff{-1, 0};
  bool rowsRefined = false;
};

extern template class OEdge<double>;
extern template class OEdge<float>;
