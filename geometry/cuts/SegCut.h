#pragma once
// SegCut<T, V>: one cut on a segment, over Vec3<T> or Vec2<T>: where a search
// or an intersection meets the segment, and how the piece there is kept.

#include <cstdint>
#include <limits>

#include "foundation/containers/ObjectArray.h"

template <class T>
class BaseSegment;

// A search that succeeds writes t and pos, and dist unless the distance is
// the largest double. A search that fails writes t = dist = the largest
// double and -1 into side and pnt.
template <class T, class V>
struct SegCut {
  T t = std::numeric_limits<T>::max();     // parameter on the segment
  V pos;                                   // the point at t
  // 1 keep the piece before, 0 the piece after, -1 undefined; for offset
  // cuts 0 measures the offset from the segment's start, 1 from its end.
  std::int32_t side = -1;
  T dist = std::numeric_limits<T>::max();  // distance of the search, or an offset cut's arc length
  // The new point shared by every cut of one crossing (a NewPntCnt number),
  // -1 until one is given.
  std::int32_t pnt = -1;
  std::int32_t mult = 0;                   // multiplicity
  std::int32_t index = -1;                 // the caller's index
  std::int32_t count = 1;                  // how often an edge list received this cut

  // The failure mark of the searches.
  void SetFailed() {
    t = dist = std::numeric_limits<T>::max();
    side = pnt = -1;
  }

  // For the two offset cuts of one segment (side 0 and side 1, dist the
  // arc-length offset): fewer than two stay, more than two or sides other
  // than one of each are dropped; (1, 0) is put in order (0, 1). Offsets
  // that together reach the length less tol meet at the point dividing the
  // length in the ratio of the offsets. Vec3 cuts only.
  static void SortLimitOffsetCuts(ObjectArray<SegCut>& cuts, const BaseSegment<T>& seg, T tol);
  // Moves the cut to the arc length offset from the start (side 0) or from
  // the end (otherwise); pntNo replaces pnt unless -1. Always true.
  bool ResizeOffset(const BaseSegment<T>& seg, T offset, int pntNo);
};
