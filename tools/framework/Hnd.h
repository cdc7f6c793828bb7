#pragma once
// Handles: the grips a tool shows and the user drags, and the line geometry
// their drags need.

#include "foundation/math/Vec.h"

// The parameters s, t of the mutually nearest points p1 + s*d1 and p2 + t*d2
// of two lines. False, with s and t untouched, for parallel lines, a zero
// direction or a non-finite result. Perpendicular lines are a regular case
// (a depth drag seen straight on must not jump to 0).
template <class T>
bool MinDistLineLine(T& s, T& t, const Vec3<T>& p1, const Vec3<T>& d1, const Vec3<T>& p2, const Vec3<T>& d2);
