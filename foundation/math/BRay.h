#pragma once
// The line type: an origin and a direction. It stands for pick rays, tangent
// and normal lines, edge lines and, read as point plus normal, planes.
// A plain value (no virtual table), so rays live in the byte-copied arrays
// and a slot of fresh array memory takes a ray by assignment.
//
// Tolerance contract:
// - Lines count as parallel for the closest-point queries only when the cross
//   product of their directions is exactly zero; the parameter that stands for
//   "no closest point" is then the largest finite T.
// - The 2D view-plane intersections count as parallel when the determinant
//   lies strictly within (-1e-10, 1e-10); the plane crossings when |d . n| is
//   at most 1e-10. Both are compared in double, also by the float instance.
// - The view-plane forms take a principal view 0..5; any other axis value is
//   answered false (they have no plane to work in).

#include "foundation/math/Vec.h"

class MemBlockR;

// Where on an edge a tangent line is taken: 0..2 at the start, 3 in the
// middle, 4..6 at the end; 2 and 5 reverse the direction.
enum e_TanPos : std::int32_t {
  TANPOS_START = 0,
  TANPOS_START1 = 1,
  TANPOS_START_REV = 2,
  TANPOS_MID = 3,
  TANPOS_END = 4,
  TANPOS_END_REV = 5,
  TANPOS_END1 = 6,
};

template <class T>
class BRay {
 public:
  Vec3<T> origin;
  Vec3<T> dir;

  BRay() = default;
  BRay(const Vec3<T>& o, const Vec3<T>& d) : origin(o), dir(d) {}
  BRay(const BRay&) = default;
  BRay& operator=(const BRay&) = default;

  // origin = a, dir = unit(b - a) (zero when a == b).
  void AllocLineNorm(const Vec3<T>& a, const Vec3<T>& b);
  // The tangent line of edge a-b at pos: origin a (0..2), the midpoint (3) or
  // b (4..6); dir = unit(b - a), negated for 2 and 5. Other values change
  // nothing.
  void AlocEdgeTan(const Vec3<T>& a, const Vec3<T>& b, const e_TanPos& pos);
  // Exact equality of all six components.
  bool IsEqual(const BRay& other) const;
  // Origin then direction, each as a Vec3<T>; false at the first vector that
  // cannot be read. Version unused. Nothing in the system writes a ray.
  bool Import(MemBlockR& in, double version);

  // Foot of p on the line: out = origin + t dir; returns t.
  T ProjPntToRayNorm(Vec3<T>& out, const Vec3<T>& p) const;
  // The foot parameter measured in the view plane of a principal axis, or in
  // 3D for any other axis value.
  T ProjPntToRayNorm(const Vec3<T>& p, e_PAxis axis) const;
  // Distance of p from the infinite line.
  T Dist(const Vec3<T>& p) const;
  // Distance of p from the line measured in world components i and j.
  T DistXY(const Vec3<T>& p, int i, int j) const;
  // Distance from the point of segment a-b nearest to this line (by the line
  // parameter, clamped to the segment) to this line; parallel gives Dist(b).
  T DistEdge(const Vec3<T>& a, const Vec3<T>& b) const;

  // Parameter along this ray of its point closest to the other line; the
  // largest finite T for parallel lines.
  T ProjectRayToRay(const BRay& other) const;
  // out = that closest point; true when it lies within tol (strict) of the
  // other line.
  bool ProjectRayToRay(Vec3<T>& out, const BRay& other, T tol) const;
  // Midpoint of the mutually closest points of r1 and r2. Not finite for
  // parallel rays; callers test first.
  static Vec3<T> ProjectRayToRay(const BRay& r1, const BRay& r2);
  // Parameter s on the edge line a + s (b - a) of its point closest to this
  // line; the largest finite T for parallel lines.
  T ProjectRayToEdge(const Vec3<T>& a, const Vec3<T>& b) const;
  // True when the angle between the directions is below angTol and the foot
  // parameter of r2's origin on r1's line is below a (both strict). The second
  // test bounds a signed parameter, not a distance.
  static bool IsParallel(const BRay& r1, const BRay& r2, T a, T angTol);

  // Solves r1.origin + t1 r1.dir = r2.origin + t2 r2.dir in the view plane
  // of axis; false when parallel there (t1, t2 unwritten).
  static bool IntersectRayRayAxis(T& t1, T& t2, const BRay& r1, const BRay& r2, e_PAxis axis);
  // The same in the plane of world components i and j (xpaxis and ypaxis of
  // the axis), which it is made of: inline, so that a caller whose view is
  // fixed pays for neither the tables nor the call.
  static bool IntersectRayRayIJ(T& t1, T& t2, const BRay& r1, const BRay& r2, int i, int j) {
    const Vec3<T>& d1 = r1.dir;
    const Vec3<T>& d2 = r2.dir;
    const T det = d2[i] * d1[j] - d1[i] * d2[j];
    if (IsParallelDet(det)) return false;
    const T wi = r2.origin[i] - r1.origin[i];
    const T wj = r2.origin[j] - r1.origin[j];
    t1 = (d2[i] * wj - d2[j] * wi) / det;
    t2 = (d1[i] * wj - d1[j] * wi) / det;
    return true;
  }
  // Whether a determinant of two directions in a view plane is too small to
  // solve with: |det| < 1e-10, compared in double.
  static bool IsParallelDet(T det) {
    const double d = static_cast<double>(det);
    return d > -1e-10 && d < 1e-10;
  }
  // out = the full 3D point on this ray where it crosses other in the view
  // plane of axis; false when parallel there (out unwritten).
  bool IntersectRayRayAxis(Vec3<T>& out, const BRay& other, e_PAxis axis) const;
  // t1 along this ray, t2 along the edge a-b (0 at a, 1 at b), in the view
  // plane of axis; false when parallel there.
  bool IntersectRayEdgAxis(T& t1, T& t2, const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis) const;

  // Crossing with the plane through q with normal n; false (out untouched)
  // when |dir . n| <= 1e-10.
  bool IntersectRayPlane(Vec3<T>& out, const Vec3<T>& q, const Vec3<T>& n) const;
  // The same without the test: the caller guarantees a crossing.
  void IntersectRayPlaneFast(Vec3<T>& out, const Vec3<T>& q, const Vec3<T>& n) const;
  // The ray parameter of the crossing with plane; 0 when parallel.
  T IntersectRayPlane(const BRay& plane) const;
  // The crossing with plane when there is one, otherwise this ray's point
  // closest to ray.
  void ProjectRayToPlaneOrRay(Vec3<T>& out, const BRay& plane, const BRay& ray) const;
  // Makes this ray the line where planes p1 and p2 meet: dir =
  // unit(n2 x n1); false when the planes are parallel (dir zero, origin
  // untouched) or the crossing cannot be found.
  bool Intersect2Plane(const BRay& p1, const BRay& p2);
  // The common point of three planes; false when their normals are
  // linearly dependent (determinant exactly 0).
  static bool Intersect3Plane(Vec3<T>& out, const BRay& p1, const BRay& p2, const BRay& p3);
};
