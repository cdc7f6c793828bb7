#pragma once
// Point lists: VectorArray<V, S> is a DynamicArray of vectors with scalar S
// that answers the geometric questions of a polyline or a list of normals.
// Each query exists for the vector sizes named with it and is compiled for
// double and float.
//
// Point sets of the mesh model are reached through three functions that the
// point-set type answers (found by argument-dependent lookup), shared with
// the frame and box code: PointCount(points) -> int, PointPosition(points, i)
// -> the position of point i (a modifiable reference on a non-const set).

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/Vec.h"

template <class V, class S>
class VectorArray : public DynamicArray<V> {
 public:
  using DynamicArray<V>::DynamicArray;
  VectorArray() = default;
  VectorArray(const VectorArray&) = default;
  VectorArray& operator=(const VectorArray&) = default;
  ~VectorArray() override = default;

  // (Vec3) At least three points and the last exactly equal to the first.
  bool IsClosed() const;
  // (Vec3) True when no point leaves the direction p0 -> p1 by more than
  // tol, measured from p0 (so a point behind p0 fails, and a point equal to
  // p0 never fails). True for fewer than three points.
  bool IsCollinear(S tol) const;
  // (Vec3) -1 when the points span no plane within tol, 1 when some point
  // lies farther than tol from the plane through p0 they span, 0 when all
  // lie within tol of it.
  int IsFlatness(S tol) const;
  // (Vec3) Removes spikes: each middle point whose corner angle is below
  // angle, in one forward pass (a point that moves into place after a
  // removal is not tested as a middle point).
  void FixScratch(S angle);
  // (Vec2, Vec3) Index of the point nearest to p, the lowest of equally near
  // ones; -1 for an empty list.
  int FindNearestPnt(const V& p) const;
  // (Vec2) Index of the point nearest to corner c of the bounding rectangle
  // (another value: to the first point); -1 for an empty list.
  int FindCornerPoint2D(e_Corn4 c) const;
  // (Vec3, a list of normals) Up to three normals that differ pairwise by
  // more than 0.001 rad, first found first; out gets their indexes and its
  // count is the result (1, 2 or 3). A zero normal never counts as different.
  int Find3DifferentNormals(DynamicArray<int>& out) const;
  // (Vec2) Rotates the listed points anticlockwise about the origin by angle,
  // in list order (an index listed twice turns twice).
  void AritmeticRotAcw(S angle, const DynamicArray<int>& indexes);
};

// With more than two indices: the three-point normal (tolerance tol) of the
// first, second and last listed points of the point set; with two or fewer:
// normal = (0, 0, 0) and false.
template <class T, class Points>
bool CalcSurfNormFnc(const Points& points, const DynamicArray<int>& indices, Vec3<T>& normal,
                     T tol) {
  const int n = indices.count;
  if (n <= 2) {
    normal = Vec3<T>();
    return false;
  }
  return CalcSurfNormFnc<T>(normal, PointPosition(points, indices[0]),
                            PointPosition(points, indices[1]), PointPosition(points, indices[n - 1]),
                            tol);
}
