#include "geometry/curves/IterChamValF.h"

#include <limits>

#include "foundation/math/BRay.h"
#include "geometry/curves/BaseSegment.h"

template <class T>
void IterChamValF<T>::Alloc(T x) {
  this->x = x;
  const BRay<T> plane(path->origin + path->dir * x, path->dir);
  const T tol = T(1e-10);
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
