// The edge-topology queries of Nurbs<T>: edge counts and lists, edge ends
// and their tangents, open and shared edges, the angle between surfaces
// along a shared edge, connected elements, edge chains and rows of edges
// across grid patches. All read the point-topology table and nothing else
// that changes, so they run on several threads at once.

#include <cmath>
#include <limits>

#include "foundation/math/BRay.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

// Element kinds are flags of 1 << type code, so 0xFC, bits 2 to 7, takes codes 2 to 7. Code 1,
// flag 0x02, falls outside and is never cast to Surface.
constexpr f_Elem kSurfMask = 0xFC;

bool IsGridType(int type) { return type == ElemType_BezierSurface || type == ElemType_NurbsSurface; }

// Orientation is left out on purpose: a walk can come back to the same edge with another dir, and
// the end tests in CalcSurEtpRow must still recognise it.
bool SameEdg(const SurfEdgTopo& a, const SurfEdgTopo& b) {
  return a.elem == b.elem && a.ih == b.ih && a.edg == b.edg;
}

template <class T>
struct Topo {
  const Nurbs<T>& n;

  // Folds three cases into null: an index out of range, an empty slot and an element without
  // control points. Callers therefore need a single pointer test before asking about edges.
  const Element<T>* ElemAt(int k) const {
    if (k < 0 || k >= n.elements.count) return nullptr;
    const Element<T>* e = n.elements.items[k];
    // A grid surface without a net answers no edge question.
    return e && e->CalcPRefCount() > 0 ? e : nullptr;
  }
  // The element of an edge that it really has; null otherwise.
  const Element<T>* EdgElem(const EdgTopo& e) const {
    const Element<T>* el = ElemAt(e.elem);
    // The order of the tests matters: EdgCount is asked about loop e.ih only after that loop is
    // known to exist.
    if (!el || e.ih < 0 || e.ih >= el->IhCount() || e.edg < 0 || e.edg >= el->EdgCount(e.ih)) return nullptr;
    return el->EdgPntCount(e) > 0 ? el : nullptr;
  }
  // The topology entries of point p as a run inside the table ({-1, 0}
  // for a point the container lacks or a run outside the table).
  Interval Run(int p) const {
    if (p < 0 || p >= n.points.pnt.count) return Interval();
    const Interval r = n.points.pnt.items[p].topo;
    // Compares start with topo.count - count rather than adding start and count, so a large start
    // cannot overflow. The empty run returned instead makes every loop from start to start + count
    // do nothing.
    if (r.count <= 0 || r.start < 0 || r.start > n.points.topo.count - r.count) return Interval();
    return r;
  }
  // Places a fresh cursor at position pos of the edge and reads the point index there. The edge
  // must have passed EdgElem, and pos runs from 0 to EdgPntCount - 1.
  int PntAt(const Element<T>& el, const EdgTopo& e, int pos) const {
    PntTopo c = el.FreshPT();
    el.CalcPT(c, e.elem, e.ih, e.edg, pos);
    return el.Pnt(c);
  }
  // The flat index of an edge inside its element.
  static int FlatInElem(const Element<T>& el, const EdgTopo& e) {
    // Edges are numbered loop after loop, in the order AppendElemEdges lists them. With loops of 4
    // and 3 edges, edge 2 of loop 1 gets 2 + 4 = 6.
    int k = e.edg;
    for (int l = 0; l < e.ih; ++l) k += el.EdgCount(l);
    return k;
  }
  const Surface<T>* Surf(int k) const {
    const Element<T>* el = ElemAt(k);
    // The cast is unchecked and rests on Flag() alone, so every kind in kSurfMask must derive from
    // Surface<T>.
    return el && (el->Flag() & kSurfMask) ? static_cast<const Surface<T>*>(el) : nullptr;
  }
  bool IsGrid(int k) const {
    const Element<T>* el = ElemAt(k);
    return el && IsGridType(el->Type());
  }
  // The neighbouring surface's edge sharing e, and the edge across e's
  // patch; false when there is none (or e names no surface edge).
  bool Incid(SurfEdgTopo& out, const SurfEdgTopo& e) const {
    const Surface<T>* s = Surf(e.elem);
    if (!s || !EdgElem(EdgTopo{e.elem, e.ih, e.edg})) return false;
    // The result goes to a local first, so out keeps its value on failure and may be the same
    // object as e.
    SurfEdgTopo x;
    if (!s->CalcIncidSEtp(x, n.elements, e)) return false;
    out = x;
    return true;
  }
  bool Opp(SurfEdgTopo& out, const SurfEdgTopo& e) const {
    const Surface<T>* s = Surf(e.elem);
    if (!s || !EdgElem(EdgTopo{e.elem, e.ih, e.edg})) return false;
    // Starts from the caller's value, so a field the call does not write keeps what out held. As
    // in Incid, out changes only on success.
    SurfEdgTopo y = out;
    if (!s->CalcOpositeSEtp(y, e)) return false;
    out = y;
    return true;
  }
};

}  // namespace

template <class T>
int Nurbs<T>::CalcEtpCount() const {
  int total = 0;
  for (int k = 0; k < elements.count; ++k)
    if (elements.items[k]) total += elements.items[k]->CalcElemEdgCount();
  return total;
}

template <class T>
int Nurbs<T>::CalcEtpCount(DynamicArray<int>& offsets) const {
  // An empty slot adds no edges but still gets an offset, which keeps the table indexable by
  // element. Elements with 4 edges, none (null) and 1 edge give offsets 0, 4, 4 and the total 5.
  offsets.ReAlloc(elements.count);
  int total = 0;
  for (int k = 0; k < elements.count; ++k) {
    offsets.items[k] = total;
    if (elements.items[k]) total += elements.items[k]->CalcElemEdgCount();
  }
  return total;
}

template <class T>
DynamicArray<EdgTopo>* Nurbs<T>::EtpBuffM_Reset() {
  // There is one buffer per thread and per T. A second call on the same thread empties the list an
  // earlier caller may still be reading, so nested uses must not both rely on it.
  thread_local DynamicArray<EdgTopo> buffer;
  buffer.Reset();
  return &buffer;
}

namespace {

template <class T>
void AppendElemEdges(DynamicArray<SurfEdgTopo>& out, const Element<T>& el, int k, int dir, int step) {
  for (int l = 0; l < el.IhCount(); ++l)
    for (int j = 0; j < el.EdgCount(l); ++j) out.Add(SurfEdgTopo{k, l, j, dir}, step);
}

}  // namespace

template <class T>
void EtpNurbs_CalcAllEtpFnc(DynamicArray<SurfEdgTopo>& out, const Nurbs<T>& n) {
  const int total = n.CalcEtpCount();
  out.ReAllocMem(out.count + total);
  for (int k = 0; k < n.elements.count; ++k)
    if (n.elements.items[k]) AppendElemEdges(out, *n.elements.items[k], k, -1, total);
}

template <class T>
void EtpNurbs_CalcAllEtpFnc(DynamicArray<SurfEdgTopo>& out, const Nurbs<T>& n, f_Elem mask) {
  // The first pass only counts, so that memory is reserved once. Both passes must apply the same
  // mask test, or the reserved size no longer matches what is appended.
  int total = 0;
  for (int k = 0; k < n.elements.count; ++k) {
    const Element<T>* el = n.elements.items[k];
    if (el && (el->Flag() & mask)) total += el->CalcElemEdgCount();
  }
  out.ReAllocMem(out.count + total);
  for (int k = 0; k < n.elements.count; ++k) {
    const Element<T>* el = n.elements.items[k];
    if (el && (el->Flag() & mask)) AppendElemEdges(out, *el, k, static_cast<int>(el->Orient()), total);
  }
}

template <class T>
int Nurbs<T>::EdgStartPnt(const EdgTopo& e) const {
  const Topo<T> t{*this};
  const Element<T>* el = t.EdgElem(e);
  return el ? t.PntAt(*el, e, 0) : -1;
}

template <class T>
int Nurbs<T>::EdgEndPnt(const EdgTopo& e) const {
  const Topo<T> t{*this};
  const Element<T>* el = t.EdgElem(e);
  // EdgElem has already required at least one point, so the last position is never negative. For
  // an edge of one point, start and end are the same position.
  return el ? t.PntAt(*el, e, el->EdgPntCount(e) - 1) : -1;
}

template <class T>
int Nurbs<T>::CalcOppEdgPnt(const EdgTopo& e, int p) const {
  const Topo<T> t{*this};
  const Element<T>* el = t.EdgElem(e);
  // A negative p is refused before the ends are compared, so that it cannot match an end whose own
  // point index is negative.
  if (!el || p < 0) return -1;
  const int a = t.PntAt(*el, e, 0);
  const int b = t.PntAt(*el, e, el->EdgPntCount(e) - 1);
  if (p == a) return b;
  if (p == b) return a;
  return -1;
}

template <class T>
bool Nurbs<T>::CalcEdgEndPntTan(BRay<T>& ray, const EdgTopo& e, e_InOut mode, int p) const {
  const Topo<T> t{*this};
  const Element<T>* el = t.EdgElem(e);
  if (!el || p < 0) return false;
  const int a = t.PntAt(*el, e, 0);
  const int b = t.PntAt(*el, e, el->EdgPntCount(e) - 1);
  e_TanPos pos;
  if (p == a) {
    // The plain start tangent already points into the edge, so only InOut_Out reverses it. At the
    // far end the plain tangent points away, so there InOut_In reverses. For an edge from point 3
    // to point 8, InOut_In gives START at 3 and END_REV at 8. Testing the start first is what puts
    // a closed edge at its start.
    pos = mode == InOut_Out ? TANPOS_START_REV : TANPOS_START;
  } else if (p == b) {
    pos = mode == InOut_In ? TANPOS_END_REV : TANPOS_END;
  } else {
    return false;
  }
  el->CalcEdgTan(ray, e, pos);
  return true;
}

template <class T>
bool Nurbs<T>::IsSharedEdg(const GeomPick<T>& a, const GeomPick<T>& b) const {
  return IsSharedEdg(EdgTopo{a.ItemI(), a.Ih(), a.EdgI()}, EdgTopo{b.ItemI(), b.Ih(), b.EdgI()});
}

template <class T>
bool Nurbs<T>::IsOpenEdg(int elem, int ih, int edg) const {
  // Counts the edges that start or end at this edge's first point and visit all of its other
  // points too. The table lists the edge itself as well, so a count of 1 means no partner, and 2
  // means one other edge runs along it.
  const Topo<T> t{*this};
  const EdgTopo e{elem, ih, edg};
  const Element<T>* el = t.EdgElem(e);
  if (!el) return false;
  const int n = el->EdgPntCount(e);
  const int p = t.PntAt(*el, e, 0);
  const Interval run = t.Run(p);
  if (run.count <= 0) return false;
  int counted = 0;
  for (int k = run.start; k < run.start + run.count; ++k) {
    const PntTopo& te = points.topo.items[k];
    // Only entries at an end of their edge can be a match in the same or reversed order. With n =
    // 4, positions 0 and 3 pass, while 1 and 2 belong to edges that merely run through the point.
    if (te.pnt != 0 && te.pnt != n - 1) continue;
    bool whole = true;
    // An edge of a single point has nothing more to compare, so each end entry counts as whole.
    if (n >= 2) {
      PntTopo c = el->FreshPT();
      el->CalcPT(c, elem, ih, edg, 0);
      for (int step = 0; step < n - 1 && whole; ++step) {
        el->IterEdgPnt(c);
        const int q = el->Pnt(c);
        // The index and the run of q are tested before the incidence query. The first point that
        // the other edge does not visit ends the walk.
        whole = q >= 0 && q < points.pnt.count && t.Run(q).count > 0 &&
                points.IsPntElemIhEdgIncid(q, te.elem, te.ih, te.edg);
      }
    }
    if (whole) ++counted;
  }
  return counted == 1;
}

template <class T>
Range<double> Nurbs<T>::CalcShaEdgesAngleRange(const SurfEdgTopo& a, const SurfEdgTopo& b) const {
  constexpr double kBig = std::numeric_limits<double>::max();
  // The range starts inverted, so the first angle taken sets both ends. A caller can recognise an
  // empty result by lo > hi.
  Range<double> out(kBig, -kBig);
  const Topo<T> t{*this};
  const EdgTopo ea{a.elem, a.ih, a.edg};
  const EdgTopo eb{b.elem, b.ih, b.edg};
  const Surface<T>* sa = t.Surf(a.elem);
  const Surface<T>* sb = t.Surf(b.elem);
  if (!sa || !sb || !t.EdgElem(ea) || !t.EdgElem(eb)) return out;
  auto take = [&](const Vec3<T>& na, const Vec3<T>& nb) {
    const double th = std::acos(static_cast<double>(Vec3<T>::AngleCos(na, nb)));
    // Only NaN differs from itself. Such an angle is dropped here, before it can reach the range.
    if (!(th == th)) return;
    if (th < out.lo) out.lo = th;
    if (th > out.hi) out.hi = th;
  };
  // One normal describes a surface only when it is flat. If either side is a grid, both sides go
  // through the position loop below.
  if (!IsGridType(sa->Type()) && !IsGridType(sb->Type())) {
    Vec3<T> na, nb;
    if (sa->CalcSurfNorm(na) && sb->CalcSurfNorm(nb)) take(na, nb);
    return out;
  }
  const int n = sa->EdgPntCount(ea);
  const int m = sa->EdgPntTpCount(ea);
  if (m < 1) return out;
  const int nB = sb->EdgPntCount(eb);
  const int mB = sb->EdgPntTpCount(eb);
  if (mB < 1) return out;
  auto wrap = [](int x, int mod) { return ((x % mod) + mod) % mod; };
  for (int j = 0; j < m; ++j) {
    // An edge is walked forwards when the record's dir equals the element's orientation, else
    // backwards. The wrap folds positions into 0 to m - 1 when n and m differ: with n = 5 and m =
    // 4, the backward walk gives 4, 3, 2, 1, folded to 0, 3, 2, 1, so each position is used once.
    const int pa = wrap(static_cast<int>(sa->Orient()) == a.dir ? j : n - 1 - j, m);
    // The second edge is walked over its own positions, which a shared
    // edge has as many of.
    const int pb = wrap(static_cast<int>(sb->Orient()) == b.dir ? j : nB - 1 - j, mB);
    PntTopo ca = sa->FreshPT();
    PntTopo cb = sb->FreshPT();
    sa->CalcPT(ca, a.elem, a.ih, a.edg, pa);
    sb->CalcPT(cb, b.elem, b.ih, b.edg, pb);
    Vec3<T> na, nb;
    if (sa->CalcIsoNorm(na, ca) && sb->CalcIsoNorm(nb, cb)) take(na, nb);
  }
  return out;
}

template <class T>
void Nurbs<T>::CalcElemConnected(DynamicArray<int>& list, DynamicArray<bool>& visited, f_Elem mask,
                                 int start) const {
  const Topo<T> t{*this};
  list.ReAllocMem(elements.count);
  // Only the new tail is set to false, so marks from earlier calls survive and one table can serve
  // several searches.
  if (visited.count < elements.count) {
    const int old = visited.count;
    visited.ReAlloc(elements.count);
    for (int i = old; i < visited.count; ++i) visited.items[i] = false;
  }
  if (start >= 0 && start < elements.count && !visited.items[start]) {
    visited.items[start] = true;
    list.Add(start, elements.count);
  }
  // The list is also the queue: elements added in the body raise list.count and are expanded later
  // in the same loop. Entries present on entry are expanded again. Marking an element as it is
  // added keeps it from being queued twice, which is what ends the search.
  for (int i = 0; i < list.count; ++i) {
    const Element<T>* el = t.ElemAt(list.items[i]);
    if (!el || el->EdgCount(0) <= 0) continue;
    PntTopo c = el->FreshPT();
    c.elem = list.items[i];
    do {
      const Interval run = t.Run(el->Pnt(c));
      for (int k = run.start; k < run.start + run.count; ++k) {
        const int o = points.topo.items[k].elem;
        if (o < 0 || o >= elements.count || visited.items[o] || !elements.items[o]) continue;
        // An element refused by the mask stays unmarked, so a later call with another mask can
        // still reach it.
        if (!(elements.items[o]->Flag() & mask)) continue;
        visited.items[o] = true;
        list.Add(o, elements.count);
      }
    } while (el->IterElemPnt(c));
  }
}

template <class T>
void Nurbs<T>::CalcSurEtpLoop(DynamicArray<EdgTopo>& out, DynamicArray<bool>& visited,
                              const DynamicArray<int>& offsets, f_Elem, const EdgTopo& start) const {
  const Topo<T> t{*this};
  // The visited slot of an edge; -1 when the tables do not reach it.
  auto slot = [&](const EdgTopo& e) {
    // Flat index of the edge over the whole object: the element's offset plus the edge's place
    // inside it. Both table lengths are checked, since the caller supplies them.
    const Element<T>* el = t.EdgElem(e);
    if (!el || e.elem >= offsets.count) return -1;
    const int k = offsets.items[e.elem] + Topo<T>::FlatInElem(*el, e);
    return k >= 0 && k < visited.count ? k : -1;
  };
  const Element<T>* el = t.EdgElem(start);
  if (!el) return;
  out.Add(start, 16);
  if (slot(start) >= 0) visited.items[slot(start)] = true;
  // A closed edge is a complete chain by itself. It has been added and marked by now, so the
  // caller still gets it.
  if (el->IsEdgClosed(start)) return;
  const int a = EdgStartPnt(start);
  const int b = EdgEndPnt(start);
  const bool open = IsOpenEdg(start);
  if (b == -1 || a == b) return;
  int prev = a;
  const int first = a;
  int c = b;
  EdgTopo cur = start;
  // Each step marks a new edge, so the walk ends within the edge count; the
  // bound only guards tables too short to mark in.
  const int maxSteps = CalcEtpCount();
  for (int step = 0; step < maxSteps; ++step) {
    BRay<T> r1;
    // The tangent leaving the current edge at c is compared with each candidate's tangent entering
    // it from c. A straight continuation gives an angle of 0, so the smallest angle wins: 10
    // degrees beats 80.
    CalcEdgEndPntTan(r1, cur, InOut_Out, c);
    const Interval run = t.Run(c);
    if (run.count <= 0) return;
    bool found = false;
    EdgTopo best;
    double bestTh = 0;
    int bestOpp = -1;
    for (int k = run.start; k < run.start + run.count; ++k) {
      const PntTopo& te = points.topo.items[k];
      const EdgTopo cand{te.elem, te.ih, te.edg};
      const int d = CalcOppEdgPnt(cand, c);
      // Drops edges that do not end at c and edges that lead back to prev. The second test removes
      // the current edge and any edge sharing its two ends, so the chain cannot turn round on the
      // spot.
      if (d == -1 || d == prev) continue;
      if (IsOpenEdg(cand) != open) continue;
      BRay<T> r2;
      CalcEdgEndPntTan(r2, cand, InOut_In, c);
      const double th = std::acos(static_cast<double>(Vec3<T>::AngleCos(r1.dir, r2.dir)));
      // The strict comparison keeps the earliest entry in table order when two angles are equal.
      if (!found || th < bestTh) {
        found = true;
        best = cand;
        bestTh = th;
        bestOpp = d;
      }
    }
    if (!found) return;
    const int s = slot(best);
    // A visited best candidate ends the chain; the second best is not tried.
    if (s < 0 || visited.items[s]) return;
    out.Add(best, 16);
    visited.items[s] = true;
    prev = c;
    // The closing edge is appended before this test. On a square of points 0, 1, 2, 3 started with
    // edge 0-1, the walk adds 1-2, 2-3 and 3-0, then stops because the opposite end is 0 again.
    if (bestOpp == first) return;
    c = bestOpp;
    cur = best;
  }
}

template <class T>
int Nurbs<T>::CalcSurEtpRow(DynamicArray<SurfEdgTopo>& out, const SurfEdgTopo& s) const {
  const Topo<T> t{*this};
  // A row of a non-manifold strip can cycle without returning to its
  // start; no walk takes more steps than there are edges.
  const int maxSteps = CalcEtpCount() + 1;
  SurfEdgTopo x, y;
  // 1. Walk to one end of the row.
  SurfEdgTopo w = s;
  // Each step crosses to the neighbour's edge and then to the far side of that patch, so the walk
  // leaves s away from its own patch. Meeting s again means a ring, and w stays at the last edge
  // before it. An edge without a neighbour, or one on a surface that is not a grid, is an end.
  for (int step = 0; step < maxSteps && t.Incid(x, w); ++step) {
    if (SameEdg(x, s)) break;
    w = x;
    if (!t.IsGrid(x.elem)) break;
    if (!t.Opp(y, w)) break;
    if (SameEdg(y, s)) break;
    w = y;
  }
  // 2. Count the row from there.
  SurfEdgTopo v = w;
  // Counts with the same two moves, so that step 3 can reserve once. Take grid patches A and B,
  // where A2 is shared with B0, and s = A2. Step 1 goes to B0, then B2, and ends there. The count
  // then runs B2, B0, A2, A0 and gives 4.
  int k = 1;
  if (t.Incid(x, v)) {
    v = x;
    k = 2;
  }
  if (t.IsGrid(v.elem)) {
    for (int step = 0; step < maxSteps; ++step) {
      if (!t.Opp(y, v) || SameEdg(y, w)) break;
      v = y;
      // A full step adds two edges, the far side of this patch and its twin on the next. At a
      // border only the far side counts, hence 1.
      if (t.Incid(x, v) && !SameEdg(x, w)) {
        v = x;
        k += 2;
        if (!t.IsGrid(x.elem)) break;
      } else {
        k += 1;
        break;
      }
    }
  }
  // 3. Collect it.
  out.Reset();
  // The start edge s is not read after step 1, so it may be an entry of out.
  out.ReAllocMem(k);
  out.Add(w, k);
  for (int step = 0; out.count < k && step < maxSteps; ++step) {
    const int before = out.count;
    // Taken as a copy, because Add may move the array's memory.
    const SurfEdgTopo u = out.items[out.count - 1];
    if (t.IsGrid(u.elem) && t.Opp(y, u)) {
      if (SameEdg(y, w)) break;
      out.Add(y, k);
    }
    if (out.count >= k) break;
    // Uses the last entry, which is the far edge just added or, on a surface that is not a grid,
    // the edge the step began with. Reaching w again closes a ring without listing its first edge
    // twice.
    if (t.Incid(x, out.items[out.count - 1])) {
      if (SameEdg(x, w)) break;
      out.Add(x, k);
    }
    // Nothing further: the row ends here whatever the count said.
    if (out.count == before) break;
  }
  return out.count;
}

// The bodies live in this source file and not in the header, so each one has to be instantiated
// here for other sources to link against it. A new query defined above needs its own line in this
// list.
#define ZARVO_NURBS_EDG_TOPO(T)                                                                   \
  template int Nurbs<T>::CalcEtpCount() const;                                                    \
  template int Nurbs<T>::CalcEtpCount(DynamicArray<int>&) const;                                  \
  template DynamicArray<EdgTopo>* Nurbs<T>::EtpBuffM_Reset();                                     \
  template int Nurbs<T>::EdgStartPnt(const EdgTopo&) const;                                       \
  template int Nurbs<T>::EdgEndPnt(const EdgTopo&) const;                                         \
  template int Nurbs<T>::CalcOppEdgPnt(const EdgTopo&, int) const;                                \
  template bool Nurbs<T>::CalcEdgEndPntTan(BRay<T>&, const EdgTopo&, e_InOut, int) const;         \
  template bool Nurbs<T>::IsSharedEdg(const GeomPick<T>&, const GeomPick<T>&) const;              \
  template bool Nurbs<T>::IsOpenEdg(int, int, int) const;                                         \
  template Range<double> Nurbs<T>::CalcShaEdgesAngleRange(const SurfEdgTopo&, const SurfEdgTopo&) \
      const;                                                                                      \
  template void Nurbs<T>::CalcElemConnected(DynamicArray<int>&, DynamicArray<bool>&, f_Elem, int) \
      const;                                                                                      \
  template void Nurbs<T>::CalcSurEtpLoop(DynamicArray<EdgTopo>&, DynamicArray<bool>&,             \
                                         const DynamicArray<int>&, f_Elem, const EdgTopo&) const; \
  template int Nurbs<T>::CalcSurEtpRow(DynamicArray<SurfEdgTopo>&, const SurfEdgTopo&) const;     \
  template void EtpNurbs_CalcAllEtpFnc<T>(DynamicArray<SurfEdgTopo>&, const Nurbs<T>&);           \
  template void EtpNurbs_CalcAllEtpFnc<T>(DynamicArray<SurfEdgTopo>&, const Nurbs<T>&, f_Elem);

ZARVO_NURBS_EDG_TOPO(double)
ZARVO_NURBS_EDG_TOPO(float)
