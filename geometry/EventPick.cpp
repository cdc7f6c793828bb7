/*
 * Creates and copies the picks that record where an event met the geometry, and scales a threshold
 * with the distance from the camera. The distances are measured once, when the pick is made, and a
 * copy carries them over without asking the event again.
 */
#include "geometry/EventPick.h"

// The destructor deletes pick, so sharing the pointer would delete it twice; Clone() relies on
// this copy as well.
template <class T>
GeomEventPick<T>::GeomEventPick(const GeomEventPick& src)
    : mask(src.mask),
      point(src.point),
      normal(src.normal),
      vptDist(src.vptDist),
      camDist(src.camDist),
      pick(src.pick ? src.pick->Clone() : nullptr) {}

template <class T>
GeomEventPick<T>* Event<T>::CalcGeomEventPick(GeomPick<T>* pick, std::int32_t mask, const Vec3<T>& point,
                                              const Vec3<T>& vpt, const Vec3<T>& normal) const {
  auto* e = new GeomEventPick<T>();
  // Taken over without cloning, so the caller must not delete pick afterwards.
  e->pick = pick;
  e->mask = mask;
  e->point = point;
  e->normal = normal;
  e->vptDist = (vpt - EventVpt()).Len();
  e->camDist = (point - CamPnt()).Len();
  return e;
}

template <class T>
T Event<T>::CalcScenePointThresh(T thresh, const Vec3<T>& point) const {
  const T d = (CamPnt() - EventRay().origin).Len();
  // Written as a negation so that a NaN distance also returns thresh instead of spreading through
  // the division.
  if (!(d > T(0))) return thresh;
  return thresh * (CamPnt() - point).Len() / d;
}

template class GeomEventPick<double>;
template class GeomEventPick<float>;
template GeomEventPick<double>* Event<double>::CalcGeomEventPick(GeomPick<double>*, std::int32_t,
                                                                 const Vec3<double>&, const Vec3<double>&,
                                                                 const Vec3<double>&) const;
template GeomEventPick<float>* Event<float>::CalcGeomEventPick(GeomPick<float>*, std::int32_t, const Vec3<float>&,
                                                               const Vec3<float>&, const Vec3<float>&) const;
template double Event<double>::CalcScenePointThresh(double, const Vec3<double>&) const;
template float Event<float>::CalcScenePointThresh(float, const Vec3<float>&) const;
