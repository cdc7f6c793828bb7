#include "geometry/curves/IterChamValF.h"

#include <cmath>
#include <limits>

#include "foundation/math/BRay.h"
#include "geometry/curves/BaseSegment.h"

template <class T>
void IterChamValF<T>::Alloc(T x) {
  this->x = x;
  const BRay<T> plane(path->origin + path->dir * x, path->dir);
  // 1e-10, or what the type can resolve at the plane's place: a float
  // search never comes that close and would cut nothing.
  const Vec3<T>& o = plane.origin;
  const T size = std::fmax(std::fmax(T(1), std::fabs(o.x)), std::fmax(std::fabs(o.y), std::fabs(o.z)));
  const T fine = T(16) * std::numeric_limits<T>::epsilon() * size;
  const T tol = std::isfinite(fine) ? std::fmax(T(1e-10), fine) : T(1e-10);
  segA->IteratePlane(cutA, plane, tol, tol);
  segB->IteratePlane(cutB, plane, tol, tol);
  const T none = std::numeric_limits<T>::max();
  this->valid = cutA.t != none && cutB.t != none;
  if (this->valid) this->value = (cutA.pos - cutB.pos).Len();
}

template <class T>
void IterChamValF<T>::Copy(const IterValF<T>& other) {
  IterValF<T>::Copy(other);
  const auto& o = static_cast<const IterChamValF&>(other);
  cutA = o.cutA;
  cutB = o.cutB;
}

template class IterChamValF<double>;
template class IterChamValF<float>;
