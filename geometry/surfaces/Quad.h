#pragma once
// Quad<T>: the four-corner planar surface element (type 3), made from host
// quads and by Element::CreateQuadTri. Its normal comes from corners 0, 1
// and 3; seen as a 2 x 2 grid from any of its edges it answers the grid
// queries of the surface interface.

#include "geometry/surfaces/CornerSurface.h"

template <class T>
class Quad : public CornerSurface<T, 4> {
 public:
  // Every corner unset (no point, no UV, state -1).
  explicit Quad(const Points<T>& pts);
  // Each corner a copy of its reference (state, point, UV, position); box set.
  Quad(const Points<T>& pts, st_GCorePolygon* pol, const PRef<T>& r0, const PRef<T>& r1, const PRef<T>& r2,
       const PRef<T>& r3);
  // Corner k on point idx[k] with its position from pts (the origin for an
  // index outside pts), state -1, no UV; box set, bubble for the free view.
  Quad(const Points<T>& pts, st_GCorePolygon* pol, const Vec4<int>& idx);

  Element<T>* Clone(const Points<T>& pts) const override;
  int Type() const override { return ElemType_Quad; }
  f_Elem Flag() const override { return 0x8; }
  f_SnapMask SurfSNapMask() const override { return 0x3000; }
  // Strictly inside: IsPntInPolygonFnc answers inside (a point within tol
  // of an edge is not).
  bool IsPntInSurface(const DynamicArray<Vec2<T>>& pts, const Vec2<T>& p, T tol) const override;

  // One anticlockwise step: e - 1 for this clockwise quad (e + 1 were it
  // anticlockwise), modulo 4.
  bool IterEdgAcw(EdgTopo& e) const override;
  // The edge from point p0 to point p1 (direction Orient()) or from p1 to p0
  // (the other direction); {-1, 0, 0, -1} when no edge joins them.
  SurfEdgTopo CalcEdg(const Container<Element<T>>& elems, int elem, int p0, int p1) const override;
  GridUV CalcGridCountUV(const EdgTopo&) const override { return GridUV{2, 2}; }
  // The corner at grid place (i, j) seen from edge e: {e.elem, 0, corner,
  // 0, 0, 0, -1}. An edge outside 0..3 or a place outside 0..1 gives the
  // fresh record of the base.
  PntTopo CalcGridPT(const EdgTopo& e, int i, int j) const override;
  // The normal at corner b of the point: CalcSurfNormFnc(c_b, c_b+1, c_b-1),
  // or the surface normal where that fails; false without a surface normal.
  bool CalcIsoNorm(Vec3<T>& n, const PntTopo& pt) const override;
  bool CalcEdgIsoNorm(BRay<T>& ray, const PntTopo& pt) const override;

 protected:
  bool IsVptInFace(const Vec2<T>& p, const Vec2<T> (&c)[4], T thresh) const override;
};
