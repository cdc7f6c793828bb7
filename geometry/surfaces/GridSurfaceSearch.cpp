// The point, ray and normal queries of grid surfaces: the bodies live with
// the surface searches, written once for every grid-surface kind.

#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/SurfaceSearch.h"

template <class T>
bool GridSurface<T>::CalcRayNorm(BRay<T>& out, T u, T v) const {
  return GridCalcRayNorm(*this, out, u, v);
}

template <class T>
bool GridSurface<T>::CalcSurfNorm(Vec3<T>& n) const {
  return GridCalcSurfNorm(*this, n);
}

template <class T>
bool GridSurface<T>::CalcSurfRayI(BRay<T>& ray) const {
  return GridCalcSurfRayI(*this, ray);
}

template <class T>
bool GridSurface<T>::CalcIsoNorm(Vec3<T>& n, const PntTopo& pt) const {
  return GridCalcIsoNorm(*this, n, pt.u, pt.v);
}

template <class T>
bool GridSurface<T>::CalcEdgIsoNorm(BRay<T>& ray, const PntTopo& pt) const {
  return GridCalcEdgIsoNorm(*this, ray, pt.u, pt.v);
}

template <class T>
bool GridSurface<T>::IteratePnt(Foot& foot, const Vec3<T>& p, Range<T> range) const {
  return GridIteratePnt(*this, foot, p, range);
}

template <class T>
bool GridSurface<T>::IterateRay(Foot& foot, const BRay<T>& ray, T maxDist) const {
  return GridIterateRay(*this, foot, ray, maxDist);
}

// Snapping wants every place the ray passes the surface, not the first
// one: each cell's foot, its dist the distance to the ray's line. Cells of
// an empty knot span have no width and would repeat their neighbours' feet.
template <class T>
bool GridSurface<T>::IterateRay(DynamicArray<Foot>& feet, const BRay<T>& ray, T tol) const {
  DynamicArray<T>& du = KnotTUBuffM_Reset();
  DynamicArray<T>& dv = KnotTVBuffM_Reset();
  this->knotU.CalcSpanDivT(du, this->knotU.degree, false);
  this->knotV.CalcSpanDivT(dv, this->knotV.degree, false);
  for (int j = 1; j < du.count; ++j) {
    if (!(du.items[j - 1] < du.items[j])) continue;
    for (int k = 1; k < dv.count; ++k) {
      if (!(dv.items[k - 1] < dv.items[k])) continue;
      Foot foot;
      if (IterateSurfRayFnc(foot, ray, *this, Vec2<T>(du.items[j - 1], dv.items[k - 1]),
                            Vec2<T>(du.items[j], dv.items[k]), tol))
        feet.Add(foot, 4);
    }
  }
  return feet.count > 0;
}

template <class T>
PntUv<T> GridSurface<T>::CalcNewPntUv(const Vec3<T>& pos, int map) const {
  return GridCalcNewPntUv(*this, pos, map);
}

#define ZARVO_GRID_SEARCH(T)                                                                                 \
  template bool GridSurface<T>::CalcRayNorm(BRay<T>&, T, T) const;                                           \
  template bool GridSurface<T>::CalcSurfNorm(Vec3<T>&) const;                                                \
  template bool GridSurface<T>::CalcSurfRayI(BRay<T>&) const;                                                \
  template bool GridSurface<T>::CalcIsoNorm(Vec3<T>&, const PntTopo&) const;                                 \
  template bool GridSurface<T>::CalcEdgIsoNorm(BRay<T>&, const PntTopo&) const;                              \
  template bool GridSurface<T>::IteratePnt(SurFoot<T, Vec3<T>>&, const Vec3<T>&, Range<T>) const;            \
  template bool GridSurface<T>::IterateRay(SurFoot<T, Vec3<T>>&, const BRay<T>&, T) const;                   \
  template bool GridSurface<T>::IterateRay(DynamicArray<SurFoot<T, Vec3<T>>>&, const BRay<T>&, T) const;     \
  template PntUv<T> GridSurface<T>::CalcNewPntUv(const Vec3<T>&, int) const;

ZARVO_GRID_SEARCH(double)
ZARVO_GRID_SEARCH(float)
