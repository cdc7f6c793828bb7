#pragma once
// SegCut<T, V>: one cut on a segment, over Vec3<T> or Vec2<T>: where a search
// or an intersection meets the segment, and how the piece there is kept.

#include <cstdint>
#include <limits>

// A search that succeeds writes t and pos, and dist unless the distance is
// the largest double. A search that fails writes t = dist = the largest
// double and -1 into side and pnt.
template <class T, class V>
struct SegCut {
  T t = std::numeric_limits<T>::max();     // parameter on the segment
  V pos;                                   // the point at t
  std::int32_t side = -1;                  // 1 keep the piece before, 0 the piece after, -1 undefined
  T dist = std::numeric_limits<T>::max();  // distance measure of the search
  std::int32_t pnt = -1;                   // point index of the new end at the cut
  std::int32_t mult = 0;                   // multiplicity
  std::int32_t index = -1;                 // the caller's index

  // The failure mark of the searches.
  void SetFailed() {
    t = dist = std::numeric_limits<T>::max();
    side = pnt = -1;
  }
};
