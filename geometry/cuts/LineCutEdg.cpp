/*
 * Cuts a straight edge with a plane: the ends are read from the references, the crossing fraction
 * is tested, and an accepted cut goes into the inherited list.
 */
#include "geometry/cuts/LineCutEdg.h"

#include <cmath>
#include <limits>

#include "geometry/curves/PRef.h"

namespace {

// Distance of p from the line through o along d.
template <class T>
T LineDist(const Vec3<T>& p, const Vec3<T>& o, const Vec3<T>& d) {
  const T len2 = d.LenSq();
  // Without a usable direction the line shrinks to the point o.
  if (!(len2 > T(0))) return (p - o).Len();
  const Vec3<T> foot = o + d * ((p - o).Dot(d) / len2);
  return (p - foot).Len();
}

}  // namespace

template <class T>
Vec3<T> LineCutEdg<T>::StartPos() const {
  return startRef ? startRef->CalcCp() : Vec3<T>();
}

template <class T>
Vec3<T> LineCutEdg<T>::EndPos() const {
  return endRef ? endRef->CalcCp() : Vec3<T>();
}

template <class T>
typename LineCutEdg<T>::Cut* LineCutEdg<T>::CutWithPlane(NewPntCnt& cnt, const BRay<T>& plane, T tol) {
  const Vec3<T> p0 = StartPos(), p1 = EndPos();
  const Vec3<T>& o = plane.origin;
  const Vec3<T>& n = plane.dir;
  const T den = n.Dot(p1 - p0);
  // A nearly parallel edge gets 0, which the open interval test below turns away together with a
  // NaN.
  const T lambda = std::abs(den) <= T(1e-10) ? T(0) : n.Dot(o - p0) / den;
  if (!(lambda > T(0) && lambda < T(1))) return nullptr;
  if (!(LineDist(p0, o, n) > tol && LineDist(p1, o, n) > tol)) return nullptr;
  const Vec3<T> h = p0 + (p1 - p0) * lambda;
  int at = 0;
  // Also sets at to the place that keeps the list sorted, used by the insertion below.
  if (this->CheckDuplicated(at, h, lambda, tol) >= 0) return nullptr;
  auto* c = new Cut;
  c->t = lambda;
  c->pos = h;
  c->side = -1;
  c->dist = std::numeric_limits<T>::max();
  // Numbered after every rejection, so a refused cut uses up no number.
  c->pnt = cnt.count++;
  c->count = 1;
  this->cuts.items = InsertItemToCont(this->cuts.items, this->cuts.count, this->cuts.capacity, c, at, 4);
  return c;
}

template class LineCutEdg<double>;
template class LineCutEdg<float>;
