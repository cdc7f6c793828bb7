#pragma once
// The plain crossing of a line with a plane given by a point and a normal,
// used by tool handles and by the centre of an arc segment.

#include "foundation/math/Vec.h"

// With s = n . (q - a) / (n . d): out = a + s d, and the result is s, measured
// in multiples of d (d need not be unit). A line parallel to the plane
// (n . d exactly 0) leaves out unchanged and answers the lowest finite T,
// which no crossing can give.
template <class T>
T intersectLinePlaneNorm(Vec3<T>& out, const Vec3<T>& a, const Vec3<T>& d, const Vec3<T>& q,
                         const Vec3<T>& n);
