#pragma once
// The sides of a crossing of two lines inside both, for the sources that
// inline them: SegCutEdg.cpp and the crossing pass of an offset's loops,
// which sets them at every crossing. Include only from .cpp files.

#include <cmath>
#include <limits>

#include "geometry/curves/LineSegment.h"
#include "geometry/cuts/SegCutEdg.h"

namespace segcutedg_detail {

// The sides of the cuts c0 (of line a, its list oriented o0) and c1 (of b,
// o1) at a crossing inside both lines: each cosine of SetCutsOrientPair is,
// to the rounding, the cross product of their directions over the product
// of their lengths in the plane, up to sign; where that is clear of the
// test's 1e-6 its sign decides both sides, without the roots of the unit
// vectors. False (nothing set) where it is not clear, or the lines lie out
// of the range below.
template <class T>
[[gnu::always_inline]] inline bool CrossingLineSides(const LineSegment<T>& a, const LineSegment<T>& b, int o0, int o1,
                                                     typename SegCutEdg<T>::Cut& c0,
                                                     typename SegCutEdg<T>::Cut& c1) {
  // Squared lengths between lo and hi keep every product below in the
  // normal range, for doubles as for floats.
  static const T hi = std::sqrt(std::sqrt(std::numeric_limits<T>::max())) * T(1e-3);
  static const T lo = T(1) / hi;
  const Vec3<T> d0 = a.cp.items[1].cp - a.cp.items[0].cp;
  const Vec3<T> d1 = b.cp.items[1].cp - b.cp.items[0].cp;
  const T s0 = d0.x * d0.x + d0.y * d0.y;
  const T s1 = d1.x * d1.x + d1.y * d1.y;
  // In range for the products below, and well inside the plane (a
  // direction nearly along z has no tangent in the plane). Each test holds
  // only for finite directions: a square in range has finite x and y, and
  // a z infinite or not a number fails the last one.
  const bool plain = s0 >= lo && s0 <= hi && s0 >= T(1e-16) * (s0 + d0.z * d0.z) && s1 >= lo && s1 <= hi &&
                     s1 >= T(1e-16) * (s1 + d1.z * d1.z);
  if (!plain) return false;
  const T k = d0.x * d1.y - d0.y * d1.x;
  const T margin = T(1.001e-6);
  if (!(k * k > margin * margin * s0 * s1)) return false;
  // tan0 . nrm1 is -k (orient 1) or k over the lengths; tan1 . nrm0 is k
  // (orient 1) or -k.
  const bool negative0 = o1 == 1 ? k > 0 : k < 0;
  const bool negative1 = o0 == 1 ? k < 0 : k > 0;
  c0.side = negative0 ? 1 : 0;
  c1.side = negative1 ? 1 : 0;
  return true;
}

}  // namespace segcutedg_detail

template <class T>
inline bool SegCutEdg<T>::SetCutsOrientPairInline(SegCutEdg& l0, Cut& c0, bool line0, SegCutEdg& l1, Cut& c1,
                                                  bool line1) {
  // Two lines crossing inside both (the rule at an outline's crossings):
  // the sides from their directions alone, as the general rule comes to
  // them by the same steps.
  // A parameter lies at neither end (0 or 1) exactly where t (t - 1) is not
  // zero: the product is zero at 0 and 1 only (t - 1 rounds to -1 for a
  // tiny t and is exact near 1, so it never underflows), and NaN stays
  // away from both ends as in the two tests.
  if (line0 && line1 && c0.t * (c0.t - T(1)) != T(0) && c1.t * (c1.t - T(1)) != T(0)) {
    int o0 = l0.orient, o1 = l1.orient;
    if (o0 == -1 && o1 == -1) return false;
    if (o0 == -1) o0 = o1;
    if (o1 == -1) o1 = o0;
    if (segcutedg_detail::CrossingLineSides(static_cast<const LineSegment<T>&>(*l0.seg),
                                            static_cast<const LineSegment<T>&>(*l1.seg), o0, o1, c0, c1))
      return false;
  }
  return SetCutsOrientPair(l0, c0, line0, l1, c1, line1);
}
