// The point, ray and normal queries of grid surfaces. These answer "nothing
// found" until the cell searches over the surface functors are in place.

#include "geometry/surfaces/GridSurface.h"

template <class T>
bool GridSurface<T>::CalcRayNorm(BRay<T>&, T, T) const {
  return false;
}

template <class T>
bool GridSurface<T>::CalcSurfNorm(Vec3<T>&) const {
  return false;
}

template <class T>
bool GridSurface<T>::CalcSurfRayI(BRay<T>&) const {
  return false;
}

template <class T>
bool GridSurface<T>::CalcIsoNorm(Vec3<T>&, const PntTopo&) const {
  return false;
}

template <class T>
bool GridSurface<T>::CalcEdgIsoNorm(BRay<T>&, const PntTopo&) const {
  return false;
}

template <class T>
bool GridSurface<T>::IteratePnt(Foot&, const Vec3<T>&, Range<T>) const {
  return false;
}

template <class T>
bool GridSurface<T>::IterateRay(Foot&, const BRay<T>&, T) const {
  return false;
}

template <class T>
bool GridSurface<T>::IterateRay(DynamicArray<Foot>& feet, const BRay<T>&, T) const {
  return feet.count > 0;
}

template <class T>
PntUv<T> GridSurface<T>::CalcNewPntUv(const Vec3<T>&, int) const {
  return PntUv<T>();
}

#define ZARVO_GRID_SEARCH(T) \
  template bool GridSurface<T>::CalcRayNorm(BRay<T>&, T, T) const; \
  template bool GridSurface<T>::CalcSurfNorm(Vec3<T>&) const; \
  template bool GridSurface<T>::CalcSurfRayI(BRay<T>&) const; \
  template bool GridSurface<T>::CalcIsoNorm(Vec3<T>&, const PntTopo&) const; \
  template bool GridSurface<T>::CalcEdgIsoNorm(BRay<T>&, const PntTopo&) const; \
  template bool GridSurface<T>::IteratePnt(SurFoot<T, Vec3<T>>&, const Vec3<T>&, Range<T>) const; \
  template bool GridSurface<T>::IterateRay(SurFoot<T, Vec3<T>>&, const BRay<T>&, T) const; \
  template bool GridSurface<T>::IterateRay(DynamicArray<SurFoot<T, Vec3<T>>>&, const BRay<T>&, T) const; \
  template PntUv<T> GridSurface<T>::CalcNewPntUv(const Vec3<T>&, int) const;

ZARVO_GRID_SEARCH(double)
ZARVO_GRID_SEARCH(float)
