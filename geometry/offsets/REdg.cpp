/*
 * Picks the corner between two rails at one end of an edge, and implements the references that
 * walk a segment forwards or backwards. A reference holds a borrowed segment and a reversed flag,
 * and every call derives the start point, tangent sign and point index from that flag, so
 * reversing a side never touches the segment itself. The flat and element sides replace the
 * default outward ray: the first builds it from the face normal, the second asks its element.
 */
#include "geometry/offsets/REdg.h"

#include "geometry/curves/BaseSegment.h"
#include "geometry/offsets/RCorn.h"
#include "geometry/surfaces/Element.h"

template <class T>
bool EdgRail<T>::CalcCorn(Vec3<T>& a, Vec3<T>& corner, Vec3<T>& b, const EdgRail& r1, const EdgRail& r2,
                          const BaseSegment<T>& seg, const e_FwdRev& end) {
  if (end != e_Fwd && end != e_Rev) return false;
  const int n = seg.Count();
  if (n < 1) return false;
  const int e = end;
  a = r1.endState[e] == 1 ? r1.matched[e] : r1.endPnt[e];
  b = r2.endState[e] == 1 ? r2.matched[e] : r2.endPnt[e];
  // State 0 on either rail wins over endKind: the corner is then the edge's own first or last
  // control point.
  if (r1.endState[e] == 0 || r2.endState[e] == 0) {
    seg.CalcCp(corner, e == 0 ? 0 : n - 1);
  } else if (r1.endKind[e] == 3) {
    corner = (r1.edgFoot[e] + r2.edgFoot[e]) * T(0.5);
  } else if (r1.endKind[e] == 0) {
    // A rail that answers its matched point no longer ends at its own foot, so the choice passes
    // to the other rail's foot.
    corner = r1.endState[e] != 1 ? r1.edgFoot[e] : r2.edgFoot[e];
  } else {
    corner = r2.endState[e] == 1 ? r1.edgFoot[e] : r2.edgFoot[e];
  }
  return true;
}

template struct EdgRail<double>;
template struct EdgRail<float>;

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
  // Walking backwards starts at the segment's end, where its tangent points out of the side and
  // has to be negated.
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
  // Index i counts along the walk: with 5 distinct points, a reversed reference reads point 4 for
  // i = 0.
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

template <class T>
ElemEdgRef<T>::ElemEdgRef(const Element<T>* elem, const SurfEdgTopo& e) : element(elem), surfEdg(e) {
  if (!elem) return;
  this->segment = elem->EdgSeg(EdgTopo{e.elem, e.ih, e.edg});
  // A dir of -1 counts as unset and walks forwards; dir 0 on an element whose Orient is 1 gives
  // reversed = 1.
  this->reversed = e.dir != -1 && e.dir != static_cast<int>(elem->Orient()) ? 1 : 0;
}

template <class T>
SegRef<T>* ElemEdgRef<T>::Clone() const {
  return new ElemEdgRef(*this);
}

template <class T>
SegRef<T>* ElemEdgRef<T>::CloneRev() const {
  SurfEdgTopo e = surfEdg;
  e.dir = e.dir == 0 ? 1 : 0;
  return new ElemEdgRef(element, e);
}

template <class T>
BRay<T> ElemEdgRef<T>::CalcPerpOut(int i) const {
  BRay<T> ray;
  if (!element) return ray;
  const EdgTopo e{surfEdg.elem, surfEdg.ih, surfEdg.edg};
  const int n = element->EdgPntTpCount(e);
  if (i < 0 || i >= n) return ray;
  PntTopo pt = element->FreshPT();
  element->CalcPT(pt, surfEdg.elem, surfEdg.ih, surfEdg.edg, this->reversed ? n - 1 - i : i);
  // On failure a fresh default ray is answered, whatever the call left in ray.
  if (!element->CalcEdgIsoPerpOut(ray, pt)) return BRay<T>();
  return ray;
}

template class ElemEdgRef<double>;
template class ElemEdgRef<float>;

