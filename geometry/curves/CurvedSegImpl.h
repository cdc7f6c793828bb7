#pragma once
// What the two curved segment kinds (Bezier over PntP, NURBS over PntPw) do
// alike with their control-point arrays and knot vectors. Include it from
// their .cpp files only.

#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/containers/ObjectArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Vec.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/Remap.h"

namespace curvedseg {

// Box of the cached positions, from the empty box (so no control points
// leave it empty with the flag set); the bubble is marked not built.
template <class T, class R>
void BoxOfCps(BaseSegment<T>& s, const ObjectArray<R>& cps) {
  s.bubble.axis = -1;
  s.box.SetEmpty();
  for (const R& r : cps) s.box.AddPnt(r.CalcCp());
}

// Every reference that names a point of pts reloads its position; one that
// does not keeps its cached one (there is nothing to reload it from). A
// weighted reference keeps its weight.
template <class T, class R>
void RefreshOne(R& r, const Points<T>& pts) {
  if (r.pnt >= 0 && r.pnt < PointCount(pts)) r.ChangeCp(PointPosition(pts, r.pnt));
}

template <class T, class R>
void RemapLegacy(ObjectArray<R>& cps, Remap<T>& remap) {
  for (R& r : cps) {
    if (r.pnt < 0 || r.pnt >= remap.table.count) continue;
    remap.dst->RemapP(r, remap.table, *remap.src, cps.count);
  }
}

template <class R>
void ClearPnt(ObjectArray<R>& cps) {
  for (R& r : cps) {
    r.state = -1;
    r.pnt = -1;
  }
}

template <class R>
void ReverseArray(ObjectArray<R>& cps) {
  for (int i = 0, j = cps.count - 1; i < j; ++i, --j) {
    const R t = cps.items[i];
    cps.items[i] = cps.items[j];
    cps.items[j] = t;
  }
}

// The closed rotation shared by both kinds: the knot vector shifted by k,
// the m = count - p distinct points rotated so that point j moves to
// (j - k) mod m, then the p repeats copied whole from the first p. Nothing
// for k <= 0 (the knot shift does nothing then either) or no distinct
// points.
template <class T, class R>
void ShiftClosed(ObjectArray<R>& cps, BKnot<T>& knot, int k) {
  const int p = knot.degree;
  const int m = cps.count - p;
  if (k <= 0 || m <= 0 || p < 0) return;
  knot.ShiftClosed(k);
  ObjectArray<R> old = cps;
  for (int j = 0; j < m; ++j) cps.items[((j - k) % m + m) % m] = old.items[j];
  for (int j = 0; j < p; ++j) cps.items[m + j] = cps.items[j];
}

template <class T, class R>
bool IsNaN(const ObjectArray<R>& cps) {
  for (const R& r : cps) {
    const Vec4<T> v = r.CalcPw4();
    if (std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z) || std::isnan(v.w)) return true;
  }
  return false;
}

template <class R>
bool IsLocked(const ObjectArray<R>& cps) {
  if (cps.count < 1) return false;
  const R& a = cps.items[0];
  const R& b = cps.items[cps.count - 1];
  return a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state;
}

// Accepts k when it describes the same control points: its count less f
// times the degree change (f = 2 closed, 1 open) is the own count.
template <class T>
bool SetKnot(BKnot<T>& own, const BKnot<T>& k, bool closed) {
  const int f = closed ? 2 : 1;
  if (k.count - f * (k.degree - own.degree) != own.count) return false;
  own = k;
  return true;
}

// The record's count: refused when negative or when the rest of the stream
// cannot hold that many entries of the given size.
inline bool ReadCount(MemBlockR& in, std::int32_t& n, int entryBytes) {
  if (!in.ReadNext(n)) return false;
  return n >= 0 && static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(entryBytes) <= in.Remaining();
}

// The knot record after the control points: with control points, the degree
// must lie in 1..3 and the knots number count + degree + 1, or evaluation
// would read outside the arrays.
template <class T>
bool ReadKnot(MemBlockR& in, double version, BKnot<T>& knot, int cpCount) {
  if (!knot.Import(in, version)) return false;
  if (cpCount == 0) return true;
  return knot.degree >= 1 && knot.degree <= 3 && knot.count == cpCount + knot.degree + 1;
}

}  // namespace curvedseg
