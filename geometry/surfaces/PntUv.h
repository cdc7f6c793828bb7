#pragma once
// PntUv: one UV coordinate of a point in one UV map, and its 20-byte record
// (for double: float64 u, float64 v, int32 map) inside stored point tables
// and element records.

#include <cstdint>

#include "foundation/math/Vec.h"

class MemBlockW;
class MemBlockR;

template <class T>
struct PntUv {
  std::int32_t map = -1;  // the UV map's index; -1 = no UV
  Vec2<T> uv;

  // u and v as raw T values, then map; false when a write fails.
  bool Export(MemBlockW& out) const;
  // The same three values; false when the stream ends before them (the
  // record is then partly read). The version does not change the record.
  bool Import(MemBlockR& in, double version);
};
