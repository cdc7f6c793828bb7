#include "foundation/math/Bubble2Pnt.h"

#include <algorithm>

template <class T>
Bubble2Pnt<T>* Bubble2Pnt<T>::Divide(const Vec3<T>& p, T t, T& minRadius) {
  Bubble2Pnt* n = new Bubble2Pnt;
  n->Divide(*this, p, t, minRadius);
  return n;
}

template <class T>
void Bubble2Pnt<T>::Divide(Bubble2Pnt& src, const Vec3<T>& p, T t, T& minRadius) {
  const e_PAxis axis = static_cast<e_PAxis>(src.axis);
  t0 = t;
  t1 = src.t1;
  p0 = p;
  p1 = src.p1;
  this->Set2Pnt(p, src.p1, axis);
  src.p1 = p;
  src.t1 = t;
  src.Set2Pnt(src.p0, p, axis);
  minRadius = std::min({minRadius, src.radius, this->radius});
}

template class Bubble2Pnt<double>;
template class Bubble2Pnt<float>;
