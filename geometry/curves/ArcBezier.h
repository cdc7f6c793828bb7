#pragma once
// Circular arcs as the kernel builds them from corners: ArcBezier<T> is the
// cubic Bezier approximation of the arc that is tangent to two lines meeting
// at a corner, ArcAnglePnt<T> sample points of an arc about the origin.

#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"

template <class T>
class ArcBezier {
 public:
  Vec3<T> P0, P1, P2, P3;  // control points in curve order

  // The arc from a to c tangent to a-b at a and to c-b at c, where b is the
  // corner the two tangent lines meet in. With phi = half the swept angle
  // (pi minus the interior angle at b), radius R = |b - a| / tan(phi) and
  // handle h = 4/3 tan(phi / 2) R (written (1 - cos phi) 4/3 / sin phi R):
  // P0 = a, P1 = a + h unit(b - a), P2 = c + h unit(b - c), P3 = c. The
  // radius is taken from the leg a-b alone, so the arc is circular when the
  // legs are equally long. Exact to the arc at its ends and middle; the
  // radial error of a quarter turn is about 2.7e-4 R.
  //
  // A straight corner (b on the line a-c, or a leg of zero length) sweeps
  // nothing and has no handle: the result is then the straight cubic through
  // the chord's thirds, P1 = a + (c - a) / 3, P2 = a + 2 (c - a) / 3.
  ArcBezier(const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c);
};

template <class T>
class ArcAnglePnt : public VectorArray<Vec3<T>, T> {
 public:
  // Sample points of the arc of the given radius about the origin in the
  // plane z = 0, from (radius, 0, 0) through angle radians (negative:
  // clockwise): m + 1 points at equal steps, m = |trunc(n angle / (pi/2))|
  // but at least n, so n segments per quarter turn and never fewer than n.
  // n < 1 is taken as 1 (a step needs at least one segment). An angle or
  // radius that is not finite, or more than 2^24 steps, gives no points.
  ArcAnglePnt(T angle, T radius, int n);
};
