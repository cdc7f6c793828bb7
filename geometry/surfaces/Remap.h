#pragma once
// Remap<T>: moves the points that elements use from one Points<T> into
// another, each point copied once, and re-points the references.

#include "foundation/containers/DynamicArray.h"

template <class T>
class Points;

template <class T>
class Remap {
 public:
  Points<T>* dst = nullptr;        // receives the copied points; not owned
  const Points<T>* src = nullptr;  // where the old indices point; not owned
  // Map from a point to the representative of its overlap group; null in
  // every present use.
  const DynamicArray<int>* overlap = nullptr;
  // One entry per source point: 0x7FFFFFFF not used, -1 used and not yet
  // copied, 0 or more its index in dst.
  DynamicArray<int> table;

  // One table entry per source point. Mode 0: room in dst for all source
  // points and every entry -1 (every point may be copied); mode 1: the same
  // room, entries left for the caller to mark; other modes: the table alone.
  Remap(Points<T>& dst, const Points<T>& src, int mode);
  Remap(const Remap&) = delete;
  Remap& operator=(const Remap&) = delete;
  virtual ~Remap() = default;
};
