/*
 * Gives the neutral answers and shared algorithms that element kinds build on: first for elements
 * that refer to a table of points, then for surfaces, then for surfaces with straight edges. Many
 * bodies do nothing or answer false, null or zero; the others combine calls such as Clone, PC, PM,
 * CalcPT and the Iter functions. Walks over an element's references start at FreshPT and go on
 * until the step returns false. Box and bubble are shared state: code that changes the box also
 * sets bubble.axis to -1.
 */
#include "geometry/surfaces/Element.h"

#include <cmath>

#include "foundation/math/CSys.h"
#include "foundation/math/ProjectionPntToPlane.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/BaseSegment.h"

// ================================================================ Element

template <class T>
Element<T>::Element(const Points<T>& pts, st_GCorePolygon* hostPol) : points(&pts), pol(hostPol) {}

template <class T>
void Element<T>::AllocIso(int) {}
template <class T>
void Element<T>::AllocEdg() {}

template <class T>
void Element<T>::Reset() {
  // Only the flag is dropped. The old min and max stay behind it, which is why AddBox overwrites
  // them for the first box instead of merging.
  box.isSet = false;
  bubble.axis = -1;
}

template <class T>
void Element<T>::RefreshClosed() {}
template <class T>
void Element<T>::RefreshOverlapP() {}

template <class T>
void Element<T>::RefreshBubble(const e_PAxis& axis) {
  bubble.SetBox(box, axis);
}

template <class T>
void Element<T>::QuantizeIso() {}

template <class T>
void Element<T>::CalcPT(PntTopo& out, int elem, int ih, int edg, int pnt) const {
  out.elem = elem;
  out.ih = ih;
  out.edg = edg;
  out.pnt = pnt;
}

template <class T>
void Element<T>::CalcOverlapPT(PntTopo&, const PntTopo&) const {}

template <class T>
bool Element<T>::IterTpEdgPntOrder(PntTopo& pt, const e_FwdRev& dir) const {
  return dir == e_Fwd ? IterTpEdgPnt(pt) : IterTpEdgPntRev(pt);
}

template <class T>
bool Element<T>::IterEdgPntOrder(PntTopo& pt, const e_FwdRev& dir) const {
  return dir == e_Fwd ? IterEdgPnt(pt) : IterEdgPntRev(pt);
}

// A mismatch of any kind walks in reverse, so an element whose Orient() is CwAcw_None goes
// backwards for either rotation asked for.
template <class T>
bool Element<T>::IterElemEdgPnt(PntTopo& pt, const e_CwAcw& rot) const {
  return Orient() == rot ? IterElemEdgPnt(pt) : IterElemEdgPntRev(pt);
}

template <class T>
bool Element<T>::IterIhEdgFwd(EdgTopo& e) const {
  return IterElemEdgFwd(e);
}
template <class T>
bool Element<T>::IterIhEdgRev(EdgTopo& e) const {
  return IterElemEdgRev(e);
}

template <class T>
void Element<T>::CalcEdgTan(BRay<T>&, const SurfEdgTopo&, T) const {}

template <class T>
bool Element<T>::CalcEdgIsoPerpOut(BRay<T>&, const PntTopo&) const {
  return false;
}

template <class T>
T Element<T>::CalcEdgLengthRaw(const EdgTopo& e) const {
  // An edge without a segment measures zero, and the EdgSeg of this class returns null. Kinds that
  // keep no segments need their own measure, as LinearSurface has.
  const BaseSegment<T>* s = EdgSeg(e);
  return s ? s->CalcLengthRaw() : T(0);
}

template <class T>
PntUv<T> Element<T>::CalcNewPntUv(const Vec3<T>&, int) const {
  return PntUv<T>();
}

template <class T>
bool Element<T>::IsSketchColor() const {
  // Zero is a colour; negative values mean that none is set.
  return SketchColor() >= 0;
}

template <class T>
bool Element<T>::IsPtOverlap(const PntTopo&) const {
  return false;
}
template <class T>
bool Element<T>::IsEdgSeg(const EdgTopo&) const {
  return false;
}
template <class T>
bool Element<T>::IsEdgKnot(const EdgTopo&) const {
  return false;
}
template <class T>
bool Element<T>::IsEdgNone(const EdgTopo&) const {
  return false;
}
template <class T>
bool Element<T>::IsEdgInner(const EdgTopo&) const {
  return false;
}
template <class T>
bool Element<T>::IsIhClosedLocked() const {
  return true;
}

// The fields are read in the order in which Export writes them. Success with an old version leaves
// sketchColor as it was, and a failed second read leaves attr already changed.
template <class T>
bool Element<T>::Import(MemBlockR& in, double version) {
  std::int32_t a = 0;
  if (!in.ReadNext(a)) return false;
  attr = a;
  // Files before this version end the header after the attribute; the
  // comparison is made in double for every scalar type.
  if (version < kElemSketchColorVersion) return true;
  std::int32_t c = 0;
  if (!in.ReadNext(c)) return false;
  sketchColor = c;
  return true;
}

template <class T>
bool Element<T>::Export(MemBlockW& out) const {
  // The 32-bit copies fix the width of both fields in the stream. Both are written
  // unconditionally, so data from here must be read back with a version of at least
  // kElemSketchColorVersion, or the colour stays unread and shifts what follows.
  const std::int32_t a = attr;
  const std::int32_t c = sketchColor;
  return out.WriteNext(a) && out.WriteNext(c);
}

template <class T>
void Element<T>::DrawIso(BaseViewport<T>&, e_BrushSize, e_Col) const {}
template <class T>
void Element<T>::DrawCp(BaseViewport<T>&, e_BrushSize, e_Col) const {}
template <class T>
void Element<T>::DrawEdgCp(BaseViewport<T>&, const EdgTopo&, e_BrushSize, e_Col) const {}
template <class T>
void Element<T>::DrawEdgKnots(BaseViewport<T>&, const EdgTopo&, int, e_Col) const {}
template <class T>
void Element<T>::DrawEdgKnotsVal(BaseViewport<T>&, const EdgTopo&, int, e_Col) const {}
template <class T>
void Element<T>::DrawNorm(BaseViewport<T>&, int, e_Col) const {}

template <class T>
e_CwAcw Element<T>::Orient() const {
  return CwAcw_None;
}
template <class T>
int Element<T>::SketchColor() const {
  return sketchColor;
}
template <class T>
const PRef<T>& Element<T>::TpPC(const PntTopo& pt) const {
  return PC(pt);
}
template <class T>
PRef<T>& Element<T>::TpPM(const PntTopo& pt) {
  return PM(pt);
}
template <class T>
const BaseSegment<T>* Element<T>::EdgSeg(const PntTopo&) const {
  return nullptr;
}
template <class T>
const BaseSegment<T>* Element<T>::EdgSeg(const EdgTopo&) const {
  return nullptr;
}
template <class T>
int Element<T>::IhCount() const {
  return 1;
}

// ------------------------------------------------------ members of the base

template <class T>
void Element<T>::CopyElem(const Element& src) {
  // The points table is not taken over: the element keeps the one it was constructed with. The
  // host polygon is shared by pointer, and the bubble is invalidated rather than copied.
  pol = src.pol;
  attr = src.attr;
  sketchColor = src.SketchColor();
  elemI = src.elemI;
  box.min = src.box.min;
  box.max = src.box.max;
  box.isSet = src.box.isSet;
  bubble.axis = -1;
}

template <class T>
PntTopo Element<T>::FreshPT() const {
  PntTopo pt;
  // Only the element index is filled in; the walks rely on the default values of PntTopo for their
  // first position.
  pt.elem = elemI;
  return pt;
}

template <class T>
void Element<T>::DirtyOldPnt() {
  // An element without references has nothing to walk (the walk would name
  // a reference that is not there).
  if (CalcPRefCount() <= 0) return;
  PntTopo pt = FreshPT();
  do {
    PRef<T>& r = PM(pt);
    // References without a point (-1) keep their state, so those reset by ClearPnt remain at -1
    // here.
    if (r.pnt >= 0) r.state = 0;
  } while (IterElemP(pt));
}

template <class T>
void Element<T>::DrawWght(BaseViewport<T>& vp, e_Col col) const {
  if (CalcPRefCount() <= 0) return;
  PntTopo pt = FreshPT();
  do {
    const PRef<T>& r = PC(pt);
    const Vec3<T> p = r.CalcCp();
    vp.DRAW_PNT(p, 1, col);
    vp.DrawWghtRight(p, col, r.Weight());
  } while (IterElemP(pt));
}

template <class T>
void Element<T>::ClearPnt() {
  if (CalcPRefCount() <= 0) return;
  PntTopo pt = FreshPT();
  do {
    PRef<T>& r = PM(pt);
    r.pnt = -1;
    r.state = -1;
  } while (IterElemP(pt));
}

template <class T>
Element<T>* Element<T>::CloneNoPnt(const Points<T>& pts) const {
  // A null result of Clone is passed on to the caller. The changes to the references are made on
  // the copy, never on this element.
  Element* e = Clone(pts);
  if (e) e->ClearPnt();
  return e;
}

template <class T>
Element<T>* Element<T>::CloneDirtyPnt(const Points<T>& pts) const {
  Element* e = Clone(pts);
  if (e) e->DirtyOldPnt();
  return e;
}

template <class T>
bool Element<T>::IsConnected(int elem) const {
  if (CalcPRefCount() <= 0 || !points) return false;
  const int n = PointCount(*points);
  PntTopo pt = FreshPT();
  do {
    const int p = Pnt(pt);
    // The index is checked against the table before the query, since a reference may be unassigned
    // (-1). The first shared point ends the walk.
    if (p >= 0 && p < n && points->IsPntElemIncid(p, elem)) return true;
  } while (IterElemLpEdgPnt(pt));
  return false;
}

template <class T>
void Element<T>::AddBox(const BBox<T>& b) {
  if (box.isSet) {
    box.AddBox(b);
  } else {
    box.min = b.min;
    box.max = b.max;
    box.isSet = true;
  }
  bubble.axis = -1;
}

// ================================================================ Surface

template <class T>
bool Surface<T>::EditEdg(const RemEdgTopo&) {
  return false;
}

template <class T>
void Surface<T>::ShrinkEdg() {}

template <class T>
bool Surface<T>::CalcSurfCSys(CSys<T>& cs) const {
  // The system is written only after every check has passed, so a failure leaves cs untouched. A
  // ray direction parallel to the normal gives a zero J and fails at the second Normalize.
  BRay<T> ray;
  Vec3<T> n;
  if (!CalcSurfRayI(ray) || !CalcSurfNorm(n)) return false;
  Vec3<T> i = ray.dir;
  if (!i.Normalize()) return false;
  // J = I x K (Cross(a, b) yields b x a): the 2-D system of planar pieces
  // takes y = x x normal.
  Vec3<T> j;
  // With I = (1, 0, 0) and n = (0, 0, 1) this gives J = (0, -1, 0). Swapping the arguments would
  // mirror the 2-D coordinates.
  j.Cross(n, i);
  if (!j.Normalize()) return false;
  cs.origin = ray.origin;
  cs.I = i;
  cs.J = j;
  cs.K = n;
  return true;
}

template <class T>
void Surface<T>::CalcMid(Vec3<T>& out) const {
  CSys<T> cs;
  if (!CalcSurfCSys(cs)) return;
  // The box must be filled beforehand, as isSet is not consulted. Its centre may lie off the
  // surface's plane, hence the projection. Without a coordinate system out keeps its old value,
  // and the caller gets no sign of it.
  const Vec3<T> centre = (this->box.min + this->box.max) * T(0.5);
  ProjectionPntToPlane(out, centre, cs.origin, cs.K);
}

// The side of an edge the interior lies on: n x tangent for the kinds whose
// orientation is not anticlockwise (triangles and quads, whose normal comes
// from their first corners, so that their corners turn left about it),
// tangent x n for the anticlockwise grid kinds, whose normal is Sv x Su.
template <class T>
bool Surface<T>::CalcEdgMidPerpIn(BRay<T>& out, const EdgTopo& e) const {
  Vec3<T> n;
  if (!CalcSurfNorm(n)) return false;
  BRay<T> tan;
  this->CalcEdgTan(tan, e, TANPOS_MID);
  Vec3<T> d;
  // For a tangent (1, 0, 0) and a normal (0, 0, 1) this is (0, 1, 0), to the left of the edge; an
  // anticlockwise kind turns it into (0, -1, 0).
  d.Cross(tan.dir, n);  // n x tangent
  if (!d.Normalize()) return false;
  if (this->Orient() == CwAcw_Acw) d = -d;
  out.origin = tan.origin;
  out.dir = d;
  return true;
}

template <class T>
bool Surface<T>::CalcEdgIsoPerpOut(BRay<T>& out, const PntTopo& pt) const {
  Vec3<T> n;
  if (!CalcSurfNorm(n)) return false;
  BRay<T> tan;
  // The tangent is taken at the given point, not at the middle of the edge, and may be missing
  // there.
  if (!this->CalcEdgIsoTan(tan, pt)) return false;
  Vec3<T> d;
  d.Cross(n, tan.dir);  // tangent x n: the opposite side of CalcEdgMidPerpIn
  if (!d.Normalize()) return false;
  if (this->Orient() == CwAcw_Acw) d = -d;
  out.origin = tan.origin;
  out.dir = d;
  return true;
}

template <class T>
void Surface<T>::FlipNorm() {}

template <class T>
bool Surface<T>::StepEdgFwd(int& ih, int& edg) const {
  // Steps like an odometer. With 4 edges in ih 0 and 3 in ih 1, (0, 3) goes to (1, 0) and returns
  // true, while (1, 2) wraps to (0, 0) and returns false.
  if (++edg < this->EdgCount(ih)) return true;
  edg = 0;
  if (++ih < this->IhCount()) return true;
  ih = 0;
  return false;
}

template <class T>
bool Surface<T>::StepEdgRev(int& ih, int& edg) const {
  if (edg > 0) {
    --edg;
    return true;
  }
  // Noted before ih changes, because the result tells whether the step stayed within the surface.
  // With 4 and 3 edges, (1, 0) goes to (0, 3) and returns true; (0, 0) wraps to (1, 2) and returns
  // false.
  const bool more = ih > 0;
  ih = more ? ih - 1 : this->IhCount() - 1;
  // With no ih at all the wrap would yield -1; the position is kept at zero, as it is for an ih
  // without edges.
  if (ih < 0) ih = 0;
  edg = this->EdgCount(ih) > 0 ? this->EdgCount(ih) - 1 : 0;
  return more;
}

template <class T>
bool Surface<T>::StepIhEdgFwd(int ih, int& edg) const {
  // The step never leaves its ih: past the last edge it returns false with edg back at 0.
  if (++edg < this->EdgCount(ih)) return true;
  edg = 0;
  return false;
}

template <class T>
bool Surface<T>::StepIhEdgRev(int ih, int& edg) const {
  if (edg > 0) {
    --edg;
    return true;
  }
  edg = this->EdgCount(ih) > 0 ? this->EdgCount(ih) - 1 : 0;
  return false;
}

template <class T>
bool Surface<T>::IterEdgAcw(EdgTopo&) const {
  return false;
}

template <class T>
SurfEdgTopo Surface<T>::CalcEdg(const Container<Element<T>>&, int, int, int) const {
  return SurfEdgTopo();
}

template <class T>
bool Surface<T>::CalcIncidSEtp(SurfEdgTopo& out, const Container<Element<T>>& elems,
                               const SurfEdgTopo& edge) const {
  // Finds the one other surface whose edge runs through the same points. Candidates come from the
  // elements listed at our first point, and each is then compared point by point. The result is
  // cleared first, so a failure always leaves the default value in out.
  out = SurfEdgTopo();
  const EdgTopo et{edge.elem, edge.ih, edge.edg};
  if (this->IsEdgNone(et)) return false;
  const int n = this->EdgPntCount(et);
  if (n <= 0 || !this->points) return false;
  // A direction of CwAcw_None counts as the element's own. Only a set direction that differs from
  // Orient() reverses the walk, which then starts at point n - 1.
  const e_FwdRev ourDir = (edge.dir != CwAcw_None && edge.dir != this->Orient()) ? e_Rev : e_Fwd;
  PntTopo start = this->FreshPT();
  this->CalcPT(start, edge.elem, edge.ih, edge.edg, ourDir == e_Rev ? n - 1 : 0);
  const Points<T>& pts = *this->points;
  const int p = this->Pnt(start);
  if (p < 0 || p >= PointCount(pts)) return false;
  const Interval run = pts.pnt.items[p].topo;
  // The run of a point is a slice of the shared topo list; the bounds stop a slice that reaches
  // beyond the list.
  for (int k = run.start; k >= 0 && k < run.start + run.count && k < pts.topo.count; ++k) {
    const PntTopo& r = pts.topo.items[k];
    // The element itself is skipped, so a surface that meets its own edge is not reported as its
    // neighbour.
    if (r.elem == edge.elem) continue;
    if (r.elem < 0 || r.elem >= elems.count || !elems.items[r.elem]) continue;
    const Element<T>& other = *elems.items[r.elem];
    const int type = other.Type();
    if (type < ElemType_Triangle || type > ElemType_NurbsSurface) continue;
    if (other.EdgPntCount(EdgTopo{r.elem, r.ih, r.edg}) != n) continue;
    e_FwdRev otherDir;
    // Our start point must be an end of the other edge. At its point 0 the two edges are compared
    // forwards, at point n - 1 backwards; an inner point cannot begin a match.
    if (r.pnt == 0) {
      otherDir = e_Fwd;
    } else if (r.pnt == n - 1) {
      otherDir = e_Rev;
    } else {
      continue;
    }
    PntTopo a = start;
    PntTopo b = r;
    for (int step = 0; step < n; ++step) {
      // Both walks move before the first comparison, since they start on the same point. With n =
      // 4, three moves compare the remaining points, and the fourth, where both walks end
      // together, records the match.
      const bool moreA = this->IterEdgPntOrder(a, ourDir);
      const bool moreB = other.IterEdgPntOrder(b, otherDir);
      if (!moreA && !moreB) {
        if (out.elem != -1) {
          // A third surface on the same edge: no unique neighbour.
          out = SurfEdgTopo();
          return false;
        }
        const int o = other.Orient();
        // A backward match turns the other element's orientation over: 0 becomes 1, and anything
        // else becomes 0. A forward match keeps it.
        out = SurfEdgTopo{r.elem, r.ih, r.edg, otherDir == e_Rev ? (o == 0 ? 1 : 0) : o};
      }
      if (this->Pnt(a) != other.Pnt(b)) break;
      if (!moreA || !moreB) break;
    }
  }
  return out.elem != -1;
}

template <class T>
bool Surface<T>::CalcOpositeSEtp(SurfEdgTopo& out, const SurfEdgTopo& edge) const {
  if (this->IhCount() != 1 || this->EdgCount(0) != 4) return false;
  EdgTopo e{edge.elem, edge.ih, edge.edg};
  // Two steps round a four-sided loop reach the facing side, from edge 1 to edge 3. The results
  // are ignored because running past the last edge is expected: edge 3 should arrive at edge 1.
  // Facing sides run in opposing senses round the loop, so the direction is turned over as well.
  this->IterElemEdgFwd(e);
  this->IterElemEdgFwd(e);
  out = SurfEdgTopo{e.elem, e.ih, e.edg, edge.dir == 0 ? 1 : 0};
  return true;
}

template <class T>
GridUV Surface<T>::CalcGridCountUV(const EdgTopo&) const {
  return GridUV{0, 0};
}

template <class T>
PntTopo Surface<T>::CalcGridPT(const EdgTopo&, int, int) const {
  PntTopo pt;
  // An element index of -1 marks that there is no grid point.
  pt.elem = -1;
  return pt;
}

template <class T>
bool Surface<T>::CalcIsoNorm(Vec3<T>& n, const PntTopo&) const {
  // The position is ignored: one normal stands for the whole surface, which holds only where it is
  // flat.
  return CalcSurfNorm(n);
}

template <class T>
bool Surface<T>::CalcEdgIsoNorm(BRay<T>& ray, const PntTopo& pt) const {
  // The origin is set even when the normal then fails, so the ray is usable only if the result is
  // true.
  this->CalcIsoPnt(ray.origin, pt);
  return CalcSurfNorm(ray.dir);
}

template <class T>
bool Surface<T>::IteratePnt(SurFoot<T, Vec3<T>>&, const Vec3<T>&, Range<T>) const {
  return false;
}

template <class T>
bool Surface<T>::IterateRay(SurFoot<T, Vec3<T>>&, const BRay<T>&, T) const {
  return false;
}

// ========================================================== LinearSurface

template <class T>
T LinearSurface<T>::CalcEdgLengthRaw(const EdgTopo& e) const {
  // A straight edge is as long as the distance between its points 0 and 1: (0, 0, 0) and (3, 4, 0)
  // give 5. No segment is asked for.
  PntTopo a = this->FreshPT();
  PntTopo b = a;
  this->CalcPT(a, e.elem, e.ih, e.edg, 0);
  this->CalcPT(b, e.elem, e.ih, e.edg, 1);
  return (this->PC(b).CalcCp() - this->PC(a).CalcCp()).Len();
}

// The member bodies are in a source file, so other files can link only to the instances named
// here; a further scalar type needs its own lines.
template class Element<double>;
template class Element<float>;
template class Surface<double>;
template class Surface<float>;
template class LinearSurface<double>;
template class LinearSurface<float>;
