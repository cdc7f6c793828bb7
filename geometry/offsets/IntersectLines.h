#pragma once
// The crossing of two chords, as fractions along each, shared by the offsets
// and the cut lists.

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
