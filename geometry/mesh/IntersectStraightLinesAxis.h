#pragma once
// Intersection of two straight lines seen in a principal view, used where
// arcs find the corner between their end tangents.

#include "foundation/math/Vec.h"

// Intersects the line a0 -> a1 with the line b0 -> b1 in the plane of the
// two world components that view axis 0..5 shows (axis 2: x and y) and
// writes out = a0 + s (a1 - a0) in all three coordinates. False, out
// unchanged, when the 2-D cross product of the two (not normalised)
// directions lies within +-1e-5 in single precision (parallel or degenerate
// lines), or for an axis outside 0..5.
template <class T>
bool intersectStraightLinesAxis(Vec3<T>& out, const Vec3<T>& a0, const Vec3<T>& a1, const Vec3<T>& b0,
                                const Vec3<T>& b1, int axis);

// The same intersection for the line through p1 along d1 and the line
// through p2 along d2 (directions need not be unit): out = p1 + s d1, the
// third component following the first line. False, out unchanged, for
// parallel or zero directions (same threshold), an axis outside 0..5 or a
// crossing that is not finite. The two-point form is this one with
// d = a1 - a0. The snap refinement's constraint crossings use it too.
template <class T>
bool intersectStraightLinesNormAxis(Vec3<T>& out, const Vec3<T>& p1, const Vec3<T>& d1, const Vec3<T>& p2,
                                    const Vec3<T>& d2, int axis);
