#pragma once
// Triangle<T>: the three-corner planar surface element (type 2), made from
// host triangles and by Element::CreateQuadTri. Its normal comes from
// corners 0, 1, 2.

#include "geometry/surfaces/CornerSurface.h"

template <class T>
class Triangle : public CornerSurface<T, 3> {
 public:
  // Every corner unset (no point, no UV, state -1).
  explicit Triangle(const Points<T>& pts);
  // Each corner a copy of its reference (state, point, UV, position); box set.
  Triangle(const Points<T>& pts, st_GCorePolygon* pol, const PRef<T>& r0, const PRef<T>& r1,
           const PRef<T>& r2);
  // Corner k on point idx[k] with its position from pts (the origin for an
  // index outside pts), state -1, no UV; box set, bubble for the free view.
  Triangle(const Points<T>& pts, st_GCorePolygon* pol, const Vec3<int>& idx);

  Element<T>* Clone(const Points<T>& pts) const override;
  int Type() const override { return ElemType_Triangle; }
  f_Elem Flag() const override { return 0x4; }
  f_SnapMask SurfSNapMask() const override { return 0x1000; }
  // The UV in map of a point at pos: the corners' UVs weighted by the
  // barycentric weights of pos; map -1 and (0, 0) when a corner has none.
  PntUv<T> CalcNewPntUv(const Vec3<T>& pos, int map) const override;
  // Inside the clockwise triangle pts[0..2] and not within tol of an edge;
  // false when fewer than three points are given.
  bool IsPntInSurface(const DynamicArray<Vec2<T>>& pts, const Vec2<T>& p, T tol) const override;

 protected:
  bool IsVptInFace(const Vec2<T>& p, const Vec2<T> (&c)[3], T thresh) const override;
};
