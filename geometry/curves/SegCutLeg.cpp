/*
 * Gives a search result value semantics: each copy owns its own position but shares the link, and
 * a result built without a distance starts at the largest finite value.
 */
#include "geometry/curves/SegCutLeg.h"

#include <limits>

template <class T>
SegCutLeg<T>::SegCutLeg() : dist(std::numeric_limits<T>::max()) {}

template <class T>
SegCutLeg<T>::SegCutLeg(const Vec3<T>& p, T tt) : t(tt), dist(std::numeric_limits<T>::max()) {
  pos = new Vec3<T>(p);
}

template <class T>
SegCutLeg<T>::SegCutLeg(const SegCutLeg& src) : t(src.t), dist(src.dist), link(src.link) {
  pos.CopyObj(src.pos);
}

template <class T>
SegCutLeg<T>& SegCutLeg<T>::operator=(const SegCutLeg& src) {
  if (&src == this) return *this;
  t = src.t;
  dist = src.dist;
  pos.CopyObj(src.pos);
  link = src.link;
  return *this;
}

template <class T>
void SegCutLeg<T>::Set(const Vec3<T>& p, T tt) {
  pos = new Vec3<T>(p);
  t = tt;
}

template <class T>
void SegCutLeg<T>::Set(const Vec3<T>& p, T tt, T d) {
  // The shorter Set leaves dist alone, so it is stored separately here.
  Set(p, tt);
  dist = d;
}

// The member bodies are visible only here, so other scalar types would not link.
template class SegCutLeg<double>;
template class SegCutLeg<float>;
