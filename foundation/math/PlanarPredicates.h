#pragma once
// Planar predicates of points and polygons: normals of three points.

#include "foundation/math/Vec.h"

// n = unit(unit(b - a) x unit(c - a)) by the right-hand formula, the normal of
// the plane through a, b, c. Refused (false, n not written) when the angle g
// between the two legs satisfies tol >= g or g >= pi - tol; a zero-length leg
// has g = -1 and is refused for any tol >= -1. Otherwise n is written and the
// result is whether |n| >= 1e-5 (the single-precision constant, compared in T).
template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c, T tol);
