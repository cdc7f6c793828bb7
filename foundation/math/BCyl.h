#pragma once
// BCyl: the collision tests of a cylinder, taken as its axis segment from
// the bottom centre c along the unit axis u for the height h, grown by its
// radius r (a capsule). Two volumes collide when the least distance between
// their cores is at most the sum of what they are grown by; touching counts.
//
// Every test measures the exact least distance: point to segment, segment
// to segment (closest points of the two segments, each parameter kept on
// its segment with the other one's projected again, after Ericson, Real-Time
// Collision Detection 5.1.9) and segment to box (the least of the convex,
// piecewise quadratic distance along the segment, found between the
// parameters where the segment enters or leaves a slab of the box). A height
// of 0 is the bottom centre alone; a negative height runs along -u. Radii
// whose sum is negative never collide; input that is not a number collides
// with nothing.

#include "foundation/math/Vec.h"

template <class T>
class BCyl {
 public:
  // The cylinder (c, u, h, r) against the sphere of centre b and radius rb.
  static bool IsBubColl(const Vec3<T>& c, const Vec3<T>& u, T h, T r, const Vec3<T>& b, T rb);
  // Two cylinders.
  static bool IsCylColl(const Vec3<T>& c1, const Vec3<T>& u1, T h1, T r1, const Vec3<T>& c2, const Vec3<T>& u2,
                        T h2, T r2);
  // The cylinder against the axis-aligned box [m, mx], both in the box's
  // frame. A box with min above max on an axis is empty.
  static bool IsBoxColl(const Vec3<T>& c, const Vec3<T>& u, T h, T r, const Vec3<T>& m, const Vec3<T>& mx);

  // The squared least distances the tests compare.
  // Point p to the segment a + t d, t in [0, 1].
  static T DistSqPntSeg(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& d);
  // Segment a1 + s d1 to segment a2 + t d2.
  static T DistSqSegSeg(const Vec3<T>& a1, const Vec3<T>& d1, const Vec3<T>& a2, const Vec3<T>& d2);
  // Segment a + t d to the box [m, mx].
  static T DistSqSegBox(const Vec3<T>& a, const Vec3<T>& d, const Vec3<T>& m, const Vec3<T>& mx);
};
