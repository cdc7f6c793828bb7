#pragma once
// The crossing of two chords, as fractions along each, shared by the offsets
// and the cut lists.

#include <cmath>
#include <initializer_list>
#include <limits>

#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"

// Crossing of a0 + t1 (a1 - a0) with b0 + t2 (b1 - b0).
// Views 0..5 solve it in the view plane (components xpaxis/ypaxis); parallel
// or zero-length chords (a zero determinant) and non-finite input answer
// false without writing t1 and t2. Free views (6, 7) take the
// mutually closest points of the two lines and answer false when they lie
// more than tol apart (t1, t2 still written). A fraction within
// tol / chord length of 0 or 1 is made exactly 0 or 1, 0 first, so a chord
// shorter than tol snaps near-0 values on to 1. True when both fractions lie
// in [0, 1].
template <class T>
bool IntersectLines(T& t1, T& t2, const Vec3<T>& a0, const Vec3<T>& a1, const Vec3<T>& b0,
                    const Vec3<T>& b1, T tol, e_PAxis axis);

// Whether the lines of two rays in the XY plane, with unit directions d1
// and d2, cross behind the first ray's origin (t1 < 0) and ahead of the
// second's (t2 > 0), as BRay::IntersectRayRayAxis answered t1 and t2, by
// far more than the rounding of any other working of that crossing: from
// the rays or from chords of the same lines whose ends lie within scale of
// the origin in x and y. A search for the crossing on the other side of
// either origin then surely finds none. False for near-parallel rays (the
// crossing is ill-conditioned there) and for anything not finite.
//
// The bound: each working rounds the crossing's parameter by a few dozen
// units in the last place of (scale + |t1| + |t2|) / |sin|, the angle's
// sine being the unit directions' determinant; the margin is a million
// times that. In float that margin exceeds the parameters themselves, so
// the answer there is always false and a float joint always searches.
//
// Inline: a joint of an offset's loop asks it at nearly every corner.
template <class T>
bool CrossingSurelyBehindAhead(const Vec3<T>& d1, const Vec3<T>& d2, T t1, T t2, T scale) {
  if constexpr (sizeof(T) < sizeof(double)) return false;
  const T sine = std::abs(d2.x * d1.y - d1.x * d2.y);
  // Unit directions give a sine of at most about 1; an infinite one (from
  // directions that are not unit) would make the margin 0.
  if (!(sine > T(1e-6)) || !std::isfinite(sine)) return false;
  const T margin = T(64e6) * std::numeric_limits<T>::epsilon() * (scale + std::abs(t1) + std::abs(t2)) / sine;
  return t1 < -margin && t2 > margin;
}

// The scale of two chords a0-a1 and b0-b1 for CrossingSurelyBehindAhead: a
// sum that bounds their ends' largest coordinate in x and y, and carries a
// NaN through.
template <class T>
T ChordsScale(const Vec3<T>& a0, const Vec3<T>& a1, const Vec3<T>& b0, const Vec3<T>& b1) {
  T scale = T(0);
  for (const Vec3<T>* p : {&a0, &a1, &b0, &b1}) scale += std::abs(p->x) + std::abs(p->y);
  return scale;
}
