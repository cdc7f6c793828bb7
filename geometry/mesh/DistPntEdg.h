#pragma once
// Distance from a point to a closed segment.

#include "foundation/math/Vec.h"

// t = ((p - a) . (b - a)) / |b - a|^2 (1 for a zero-length segment); t <= 0
// measures to a, t >= 1 to b, otherwise to a + t (b - a).
template <class T>
T DistPntEdg(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& b);
