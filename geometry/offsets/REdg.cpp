#include "geometry/offsets/REdg.h"

namespace {

// a x b as written in mathematics (Vec3::Cross answers b x a).
template <class T>
Vec3<T> CrossAB(const Vec3<T>& a, const Vec3<T>& b) {
  Vec3<T> out;
  out.Cross(b, a);
  return out;
}

// Unit running tangent of seg at its start (atEnd false) or end.
template <class T>
Vec3<T> EndTangent(const BaseSegment<T>& seg, bool atEnd) {
  BRay<T> ray;
  seg.CalcTan(ray, atEnd ? TANPOS_END : TANPOS_START);
  Vec3<T> d = ray.dir;
  d.Normalize();  // a zero tangent stays zero
  return d;
}

}  // namespace

template <class T>
SegRef<T>* SegRef<T>::Clone() const {
  return new SegRef(*this);
}

template <class T>
SegRef<T>* SegRef<T>::CloneRev() const {
  auto* c = new SegRef(*this);
  c->reversed = reversed ? 0 : 1;
  return c;
}

template <class T>
BRay<T> SegRef<T>::CalcPerpOut(int) const {
  return BRay<T>();
}

template <class T>
Vec3<T> SegRef<T>::StartPnt() const {
  Vec3<T> p;
  if (!segment || segment->Count() <= 0) return p;
  segment->CalcCp(p, reversed ? segment->Count() - 1 : 0);
  return p;
}

template <class T>
Vec3<T> SegRef<T>::StartInNorm() const {
  if (!segment) return Vec3<T>();
  return reversed ? -EndTangent(*segment, true) : EndTangent(*segment, false);
}

template <class T>
Vec3<T> SegRef<T>::EndInNorm() const {
  if (!segment) return Vec3<T>();
  return reversed ? EndTangent(*segment, false) : -EndTangent(*segment, true);
}

template <class T>
SegRef<T>* FlatSurEdgRef<T>::Clone() const {
  return new FlatSurEdgRef(*this);
}

template <class T>
SegRef<T>* FlatSurEdgRef<T>::CloneRev() const {
  auto* c = new FlatSurEdgRef(*this);
  c->reversed = this->reversed ? 0 : 1;
  return c;
}

template <class T>
BRay<T> FlatSurEdgRef<T>::CalcPerpOut(int i) const {
  BRay<T> ray;
  const BaseSegment<T>* seg = this->segment;
  if (!seg) return ray;
  const int n = seg->TpCount();
  if (i < 0 || i >= n) return ray;
  const T t = seg->CalcIsoT(this->reversed ? n - 1 - i : i);
  seg->CalcTan(ray, t);
  Vec3<T> d = ray.dir;
  if (this->reversed) d = -d;
  ray.dir = orientation == CwAcw_Cw ? CrossAB(d, normal) : CrossAB(normal, d);
  ray.dir.Normalize();
  return ray;
}

template class SegRef<double>;
template class SegRef<float>;
template class FlatSurEdgRef<double>;
template class FlatSurEdgRef<float>;
