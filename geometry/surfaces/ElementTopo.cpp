// The element operations that work through the virtual slots alone: edge
// lookup, welding, edge edits, quad or triangle creation, edge tangents,
// points and counts; and the surface frames, alignment and grid rows.

#include <cmath>
#include <numbers>

#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Triangle.h"

namespace {

// Two references name the same point: the first has one, and index and
// state agree.
template <class T>
bool SameP(const PRef<T>& a, const PRef<T>& b) {
  // A negative index means the reference has no point yet, so two such references never match,
  // even with each other. Positions play no part in the test.
  return a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state;
}

// Gives null for an index outside the container, so callers can pass topology records whose
// element is -1 or no longer there and need a single null test.
template <class T>
const Element<T>* At(const Container<Element<T>>& elems, int i) {
  return i >= 0 && i < elems.count ? elems.items[i] : nullptr;
}

}  // namespace

// The end is the last place on the edge, not place 1: an edge carrying four points is read at
// place 3.
template <class T>
int Element<T>::EdgEndPnt(const EdgTopo& e) const {
  PntTopo pt = FreshPT();
  CalcPT(pt, e.elem, e.ih, e.edg, EdgPntCount(e) - 1);
  return Pnt(pt);
}

template <class T>
const PRef<T>& Element<T>::EdgEndP(const EdgTopo& e) const {
  PntTopo pt = FreshPT();
  CalcPT(pt, e.elem, e.ih, e.edg, EdgPntCount(e) - 1);
  return PC(pt);
}

// Walks the edges from loop 0, edge 0 and compares both end references, so inner points of a
// curved edge don't count. out doubles as the loop's cursor: it names the matching edge only when
// the result is true, and dir is written only then.
template <class T>
bool Element<T>::FindEdge(EdgTopo& out, e_FwdRev& dir, const PRef<T>& a, const PRef<T>& b) const {
  out = EdgTopo{elemI, 0, 0};
  if (IhCount() <= 0 || EdgCount(0) <= 0) return false;
  do {
    PntTopo first = FreshPT();
    CalcPT(first, out.elem, out.ih, out.edg, 0);
    const PRef<T>& s = PC(first);
    const PRef<T>& e = EdgEndP(out);
    if (SameP(s, a) && SameP(e, b)) {
      dir = e_Fwd;
      return true;
    }
    if (SameP(s, b) && SameP(e, a)) {
      dir = e_Rev;
      return true;
    }
  } while (IterElemEdgFwd(out));
  return false;
}

// Joins two edges point by point and returns how many pairs were newly joined, so welding the same
// pair again gives 0. Edges with different point counts are left untouched, since their points
// have no one-to-one pairing.
template <class T>
int Element<T>::WeldEdg(NewPntCnt& cnt, Container<Element<T>>& elems, const SurfEdgTopo& e1,
                        const SurfEdgTopo& e2) {
  if (!At(elems, e1.elem) || !At(elems, e2.elem)) return 0;
  Element& A = *elems.items[e1.elem];
  Element& B = *elems.items[e2.elem];
  const int n = A.EdgPntCount(EdgTopo{e1.elem, e1.ih, e1.edg});
  if (B.EdgPntCount(EdgTopo{e2.elem, e2.ih, e2.edg}) != n) return 0;
  // Each comparison tells whether a record runs against its own element. Two reversals cancel, so
  // the walk is turned only when exactly one side is against. With both orientations 0 and senses
  // 0 and 1, a two-point edge pairs place 0 with 1 and place 1 with 0.
  const bool reversed = (B.Orient() != e2.dir) != (A.Orient() != e1.dir);
  int joined = 0;
  for (int i = 0; i < n; ++i) {
    PntTopo pa = A.FreshPT();
    PntTopo pb = B.FreshPT();
    A.CalcPT(pa, e1.elem, e1.ih, e1.edg, i);
    B.CalcPT(pb, e2.elem, e2.ih, e2.edg, reversed ? n - 1 - i : i);
    if (PRef<T>::WeldNew(cnt, A.TpPM(pa), B.TpPM(pb))) ++joined;
  }
  return joined;
}

// Expects the edits grouped by ascending element index. Edits on elements 0, 0, 1 shrink element 0
// after its second edit and element 1 after its only one.
template <class T>
void Element<T>::EditEdg(Container<Element<T>>& elems, const DynamicArray<RemEdgTopo>& edits) {
  for (int j = 0; j < edits.count; ++j) {
    const RemEdgTopo& r = edits.items[j];
    if (!At(elems, r.elem)) continue;
    Element& el = *elems.items[r.elem];
    el.EditEdg(r);
    // Looks ahead to the next record so that an element is compacted once, after its last edit.
    // The next record's index counts even if it names no element, because that record is skipped
    // only on its own turn.
    if (j + 1 == edits.count || edits.items[j + 1].elem > r.elem) el.ShrinkEdg();
  }
}

// Compares neighbouring corners only, around the ring r0, r1, r2, r3. One collapsed edge leaves a
// triangle in the same corner order; two or more leave too few corners and give null, which
// callers must expect. The caller owns the new element.
template <class T>
Element<T>* Element<T>::CreateQuadTri(const Points<T>& pts, st_GCorePolygon* pol, const PRef<T>& r0,
                                      const PRef<T>& r1, const PRef<T>& r2, const PRef<T>& r3) {
  const bool c01 = SameP(r0, r1);
  const bool c12 = SameP(r1, r2);
  const bool c23 = SameP(r2, r3);
  const bool c30 = SameP(r3, r0);
  const int n = c01 + c12 + c23 + c30;
  if (n == 0) return new Quad<T>(pts, pol, r0, r1, r2, r3);
  if (n > 1) return nullptr;
  // Each case drops one of the two coinciding references. Corners 0, 1, 1, 3 have r1 = r2, so r1
  // is dropped and the triangle is 0, 1, 3.
  if (c30) return new Triangle<T>(pts, pol, r0, r1, r2);
  if (c23) return new Triangle<T>(pts, pol, r0, r1, r3);
  if (c12) return new Triangle<T>(pts, pol, r0, r2, r3);
  return new Triangle<T>(pts, pol, r1, r2, r3);
}

// Takes the chord over level + 1 steps from the chosen end, cut to the edge's length. With five
// points and level 1, the start uses places 0 and 2, the end places 2 and 4. The chord runs in the
// edge's own direction at both ends, so the end tangent points out of the edge, not back into it.
template <class T>
bool Element<T>::CalcEdgLevTan(Vec3<T>& out, const EdgTopo& e, const e_StartEnd& end, int level) const {
  out = Vec3<T>();
  const int n = EdgPntCount(e);
  if (n <= 0 || !points) return false;
  int from = 0;
  int to = n - 1;
  if (end == StartEnd_Start) {
    to = level + 1 < n - 1 ? level + 1 : n - 1;
  } else {
    from = n - level - 2 > 0 ? n - level - 2 : 0;
  }
  PntTopo a = FreshPT();
  PntTopo b = a;
  CalcPT(a, e.elem, e.ih, e.edg, from);
  CalcPT(b, e.elem, e.ih, e.edg, to);
  const int pa = Pnt(a);
  const int pb = Pnt(b);
  const int count = points->pnt.count;
  // A corner may hold no point, or an index beyond the list, so both are checked before positions
  // are read.
  if (pa < 0 || pa >= count || pb < 0 || pb >= count) return false;
  out = points->pnt.items[pb].pos - points->pnt.items[pa].pos;
  return out.Normalize();
}

// Parameters that cut the edge into n parts. A stored segment divides itself; a straight edge gets
// even steps from 0 to 1. For n = 4 that is 0, 0.25, 0.5, 0.75, 1, and omitLast leaves out the 1.
template <class T>
void Element<T>::CalcIsoDivT(DynamicArray<T>& out, const EdgTopo& e, int n, bool omitLast) const {
  const BaseSegment<T>* seg = IsEdgSeg(e) ? EdgSeg(e) : nullptr;
  if (seg) {
    seg->CalcIsoDivT(out, n, omitLast);
    return;
  }
  // A division into no parts is taken as one part.
  if (n < 1) n = 1;
  out.Reset();
  const int m = omitLast ? n : n + 1;
  out.ReAllocMem(m);
  for (int j = 0; j < m; ++j) out.Add(static_cast<T>(j) / static_cast<T>(n), m);
}

// A sense of -1 ("none") takes the edge as it is, on stored segments and
// straight edges alike.
template <class T>
void Element<T>::CalcEdgPnt(Vec3<T>& out, const SurfEdgTopo& se, T t) const {
  const EdgTopo e{se.elem, se.ih, se.edg};
  const bool reversed = se.dir != CwAcw_None && se.dir != Orient();
  const BaseSegment<T>* seg = IsEdgSeg(e) ? EdgSeg(e) : nullptr;
  if (seg) {
    // Mirrors t within the segment's own range, which need not start at 0: on a range from 2 to 5,
    // t = 3 becomes 4.
    seg->CalcPnt(out, reversed ? seg->EndT() - (t - seg->StartT()) : t);
    return;
  }
  PntTopo a = FreshPT();
  PntTopo b = a;
  // A straight edge is reversed by swapping its ends, so t stays a fraction from 0 to 1. On an
  // edge from x = 0 to x = 1, t = 0.25 then gives x = 0.75.
  CalcPT(a, se.elem, se.ih, se.edg, reversed ? 1 : 0);
  CalcPT(b, se.elem, se.ih, se.edg, reversed ? 0 : 1);
  const Vec3<T> p = PC(a).CalcCp();
  const Vec3<T> q = PC(b).CalcCp();
  out = p + (q - p) * t;
}

// Lists the point indices along the edge in its stored direction. The loop body runs before the
// iterator is asked for more, so the early return on a zero count is needed.
template <class T>
void Element<T>::CalcEdgPnt(DynamicArray<int>& out, const EdgTopo& e) const {
  const int n = EdgPntTpCount(e);
  out.Reset();
  if (n <= 0) return;
  out.ReAllocMem(n);
  PntTopo pt = FreshPT();
  CalcPT(pt, e.elem, e.ih, e.edg, 0);
  do {
    out.Add(Pnt(pt), n);
  } while (IterTpEdgPnt(pt));
}

template <class T>
int Element<T>::CalcElemEdgCount() const {
  int n = 0;
  for (int ih = 0; ih < IhCount(); ++ih) n += EdgCount(ih);
  return n;
}

// Sums per edge, so a corner shared by two edges counts twice: a quad of straight edges gives 8,
// not 4.
template <class T>
int Element<T>::CalcElemEdgTpCount() const {
  int n = 0;
  for (int ih = 0; ih < IhCount(); ++ih)
    for (int j = 0; j < EdgCount(ih); ++j) n += EdgPntTpCount(EdgTopo{elemI, ih, j});
  return n;
}

// Turns a running edge number over all loops into a loop and an edge within it. With loops of 4
// and 3 edges, number 5 becomes loop 1, edge 1. A number out of range leaves io as it was, and
// io.elem is never written.
template <class T>
void Element<T>::CalcElemEdgPt(PntTopo& io, int n) const {
  if (n < 0) return;
  for (int ih = 0; ih < IhCount(); ++ih) {
    const int c = EdgCount(ih);
    if (n < c) {
      io.ih = ih;
      io.edg = n;
      io.pnt = 0;
      return;
    }
    n -= c;
  }
}

// Same numbering as CalcElemEdgPt, but a number out of range is reported by an element of -1.
template <class T>
EdgTopo Element<T>::CalcElemEdgEtp(int n) const {
  if (n >= 0) {
    for (int ih = 0; ih < IhCount(); ++ih) {
      const int c = EdgCount(ih);
      if (n < c) return EdgTopo{elemI, ih, n};
      n -= c;
    }
  }
  return EdgTopo{-1, 0, 0};
}

// True when a single step from a lands exactly on b. The whole location must agree, not just the
// point index.
template <class T>
bool Element<T>::IsPtCornAcw(const Container<Element<T>>& elems, const PntTopo& a, const PntTopo& b) {
  if (a.elem != b.elem) return false;
  const Element* el = At(elems, a.elem);
  if (!el) return false;
  PntTopo c = a;
  el->IterElemEdgPnt(c, CwAcw_Cw);
  return c.elem == b.elem && c.ih == b.ih && c.edg == b.edg && c.pnt == b.pnt;
}

// Steps from a and from b in opposite senses and asks whether both reach the same point, as two
// neighbours do along a common edge. That a and b themselves lie on one point is not tested.
template <class T>
bool Element<T>::IsPtCornShaEdgAcw(const Container<Element<T>>& elems, const PntTopo& a, const PntTopo& b) {
  const Element* ea = At(elems, a.elem);
  const Element* eb = At(elems, b.elem);
  if (!ea || !eb) return false;
  PntTopo a1 = a;
  PntTopo b1 = b;
  ea->IterElemEdgPnt(a1, CwAcw_Cw);
  eb->IterElemEdgPnt(b1, CwAcw_Acw);
  // The last condition rejects a step that stays on a's own point, where there is no edge to
  // share.
  return ea->Pnt(a1) == eb->Pnt(b1) && ea->Pnt(a1) != ea->Pnt(a);
}

// One buffer per thread and scalar type, shared by all elements. The next call on the thread
// empties it, so a caller must be done with the contents before calling anything that may reset it
// too.
template <class T>
DynamicArray<int>& Element<T>::PntBuffM_Reset() {
  thread_local DynamicArray<int> buffer;
  buffer.Reset();
  return buffer;
}

// Hands the buffer back with whatever the last user on this thread left in it; Pnt2dBuffM_Reset
// gives the same buffer emptied.
template <class T>
DynamicArray<Vec2<T>>& Element<T>::Pnt2dBuffM() {
  thread_local DynamicArray<Vec2<T>> buffer;
  return buffer;
}

template <class T>
DynamicArray<Vec2<T>>& Element<T>::Pnt2dBuffM_Reset() {
  DynamicArray<Vec2<T>>& buffer = Pnt2dBuffM();
  buffer.Reset();
  return buffer;
}

// ================================================================ Surface

template <class T>
bool Surface<T>::CalcProjCSys(CSys<T>& cs, const BRay<T>& view) const {
  BRay<T> ref;
  if (!CalcSurfRayI(ref)) return false;
  Vec3<T> z = -view.dir;
  if (!z.Normalize()) return false;
  Vec3<T> y;
  y.Cross(z, ref.dir);  // ref x z
  // Fails when the reference direction is parallel to the view, as its projection then has no
  // direction.
  if (!y.Normalize()) return false;
  Vec3<T> x;
  x.Cross(y, z);  // z x y
  // Needs no check: y and z are perpendicular unit vectors here, so x can't vanish.
  x.Normalize();
  const Vec3<T> centre =
      this->bubble.axis != -1 ? this->bubble.centre : (this->box.min + this->box.max) * T(0.5);
  view.ProjPntToRayNorm(cs.origin, centre);
  cs.I = x;
  cs.J = y;
  cs.K = z;
  return true;
}

// Tries the surface as it is, then flipped, then shifts its edges and starts over, at most once
// per edge of loop 0. Flips and shifts from earlier passes are kept, also when the result is
// false. A normal at a right angle to v is accepted without a flip.
template <class T>
bool Surface<T>::AlignNorm(const Vec3<T>& v) {
  const T right = std::numbers::pi_v<T> / T(2);
  const int passes = this->EdgCount(0);
  for (int pass = 0; pass < passes; ++pass) {
    Vec3<T> n;
    if (CalcSurfNorm(n)) {
      if (n.Angle(v) <= right) return true;
      FlipNorm();
      if (CalcSurfNorm(n) && n.Angle(v) < right) return true;
    }
    ShiftEdg(0);
  }
  return false;
}

namespace {

bool IsGridType(int type) { return type == ElemType_BezierSurface || type == ElemType_NurbsSurface; }
// Relies on the surface kinds standing next to each other in the enum. WalkRow casts to Surface
// only after this test.
bool IsSurfaceType(int type) { return type >= ElemType_Triangle && type <= ElemType_NurbsSurface; }

// One walk of the row from the edge `start` of elem. Appends what it meets;
// true when it came back to elem (a ring).
template <class T>
bool WalkRow(DynamicArray<int>& out, const Container<Element<T>>& elems, int elem, int start) {
  // e is the edge the walk leaves through and f the same border seen from the neighbour; the edge
  // opposite f becomes the next e.
  SurfEdgTopo e{elem, 0, start, -1};
  for (;;) {
    const Element<T>* cur = At(elems, e.elem);
    if (!cur || !IsSurfaceType(cur->Type())) return false;
    SurfEdgTopo f;
    if (!static_cast<const Surface<T>*>(cur)->CalcIncidSEtp(f, elems, e)) return false;
    if (f.elem == elem) return true;
    const Element<T>* next = At(elems, f.elem);
    if (!next || !IsSurfaceType(next->Type())) return false;
    // Also bounds the walk: each round either adds a new element or stops.
    for (int i = 0; i < out.count; ++i)
      if (out.items[i] == f.elem) return false;  // the strip re-enters itself
    out.Add(f.elem, elems.count);
    // A neighbour that isn't a grid surface has been added already, so it closes the row as its
    // last member.
    if (!IsGridType(next->Type())) return false;
    if (!static_cast<const Surface<T>*>(next)->CalcOpositeSEtp(e, f)) return false;
  }
}

}  // namespace

// The row through elem across edges 3 and 1 for a nonzero dir, 0 and 2 otherwise. A closed ring
// lists the others in walk order without elem; an open row includes elem.
template <class T>
void Surface<T>::CalcIncidGridSurfRow(DynamicArray<int>& out, const Container<Element<T>>& elems, int elem,
                                      e_UV dir) {
  out.Reset();
  const Element<T>* start = At(elems, elem);
  if (!start || !IsGridType(start->Type())) return;
  out.ReAllocMem(elems.count);
  // The first walk collects outwards from elem, so it is reversed before elem and the second walk
  // follow. Walking 0, 3 from element 1 and then 2 the other way gives 3, 0, 1, 2.
  if (WalkRow(out, elems, elem, dir ? 3 : 0)) return;
  out.Reverse();
  out.Add(elem, elems.count);
  WalkRow(out, elems, elem, dir ? 1 : 2);
}

// The bodies are in this source file, so a member template defined here needs a line in this list
// to be linkable from elsewhere. The instantiations must come after the definitions.
#define ZARVO_ELEMENT_TOPO(T)                                                                        \
  template int Element<T>::EdgEndPnt(const EdgTopo&) const;                                          \
  template const PRef<T>& Element<T>::EdgEndP(const EdgTopo&) const;                                 \
  template bool Element<T>::FindEdge(EdgTopo&, e_FwdRev&, const PRef<T>&, const PRef<T>&) const;     \
  template int Element<T>::WeldEdg(NewPntCnt&, Container<Element<T>>&, const SurfEdgTopo&,           \
                                   const SurfEdgTopo&);                                              \
  template void Element<T>::EditEdg(Container<Element<T>>&, const DynamicArray<RemEdgTopo>&);        \
  template Element<T>* Element<T>::CreateQuadTri(const Points<T>&, st_GCorePolygon*, const PRef<T>&, \
                                                 const PRef<T>&, const PRef<T>&, const PRef<T>&);    \
  template bool Element<T>::CalcEdgLevTan(Vec3<T>&, const EdgTopo&, const e_StartEnd&, int) const;   \
  template void Element<T>::CalcIsoDivT(DynamicArray<T>&, const EdgTopo&, int, bool) const;          \
  template void Element<T>::CalcEdgPnt(Vec3<T>&, const SurfEdgTopo&, T) const;                       \
  template void Element<T>::CalcEdgPnt(DynamicArray<int>&, const EdgTopo&) const;                    \
  template int Element<T>::CalcElemEdgCount() const;                                                 \
  template int Element<T>::CalcElemEdgTpCount() const;                                               \
  template void Element<T>::CalcElemEdgPt(PntTopo&, int) const;                                      \
  template EdgTopo Element<T>::CalcElemEdgEtp(int) const;                                            \
  template bool Element<T>::IsPtCornAcw(const Container<Element<T>>&, const PntTopo&,                \
                                        const PntTopo&);                                             \
  template bool Element<T>::IsPtCornShaEdgAcw(const Container<Element<T>>&, const PntTopo&,          \
                                              const PntTopo&);                                       \
  template DynamicArray<int>& Element<T>::PntBuffM_Reset();                                          \
  template DynamicArray<Vec2<T>>& Element<T>::Pnt2dBuffM();                                          \
  template DynamicArray<Vec2<T>>& Element<T>::Pnt2dBuffM_Reset();                                    \
  template bool Surface<T>::CalcProjCSys(CSys<T>&, const BRay<T>&) const;                            \
  template bool Surface<T>::AlignNorm(const Vec3<T>&);                                               \
  template void Surface<T>::CalcIncidGridSurfRow(DynamicArray<int>&, const Container<Element<T>>&,   \
                                                 int, e_UV);

ZARVO_ELEMENT_TOPO(double)
ZARVO_ELEMENT_TOPO(float)
