#include "geometry/offsets/RPnt.h"

#include "foundation/containers/ObjectArray.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/PRef.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/Loops.h"

namespace {

template <class T>
const PRef<T>& FirstP(const BaseSegment<T>& s) {
  return s.PC(0);
}

template <class T>
const PRef<T>& LastP(const BaseSegment<T>& s) {
  return s.PC(s.Count() - 1);
}

// The same new point: both references in buffer slot 3 with index p.
template <class T>
bool IsNewPnt(const PRef<T>& r, int p) {
  return r.state == 3 && r.pnt == p;
}

// Both references name one point: equal slot and an equal index of 0 or
// more.
template <class T>
bool IsSamePnt(const PRef<T>& a, const PRef<T>& b) {
  return a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state;
}

}  // namespace

template <class T>
RPnt<T>::RPnt(const Container<Edge<T>>& edges, const Container<OSur<T>>& surfs, const Nurbs<T>& nurbs, int p)
    : point(p) {
  AllocIncidREdg(edges, surfs, nurbs);
}

template <class T>
RPnt<T>::~RPnt() {
  delete boundRound;
}

template <class T>
void RPnt<T>::CreateRPnt(Container<RPnt>& pnts, const Container<Edge<T>>& edges, const Container<OSur<T>>& surfs,
                         const Nurbs<T>& nurbs) {
  pnts.Reset();
  pnts.ReAllocNULL(nurbs.points.pnt.count);
  for (int i = 0; i < edges.count; ++i) {
    const auto* e = dynamic_cast<const OEdge<T>*>(edges.items[i]);
    if (!e || !e->seg) continue;
    const BaseSegment<T>& s = *e->seg;
    if (s.IsLocked() || s.closed || s.Count() < 1) continue;
    for (int p : {s.Pnt(0), s.Pnt(s.Count() - 1)}) {
      // A new point (or none) has no slot: it cannot be a vertex of the
      // object.
      if (p < 0 || p >= pnts.count || pnts.items[p]) continue;
      pnts.items[p] = new RPnt(edges, surfs, nurbs, p);
    }
  }
}

template <class T>
void RPnt<T>::AllocIncidREdg(const Container<Edge<T>>& edges, const Container<OSur<T>>& surfs,
                             const Nurbs<T>& nurbs) {
  incid.Reset();
  ObjectArray<SurfPntTopo>& c = Pnt<T>::SurfPtM_Reset();
  SurfPntTopo::CalcPntPtConnectedAcw(c, nurbs.points, nurbs.elements, point);
  const int n = c.count;
  if (n <= 0) return;
  auto valid = [n](int k) { return k >= 0 && k < n; };
  // Back to the start of the chain (or once round a ring); the links come
  // from the elements, so no walk takes more steps than there are corners.
  int start = 0;
  for (int steps = 0; steps < n; ++steps) {
    const int prev = c.items[start].predecessor;
    if (!valid(prev) || prev == 0) break;
    start = prev;
  }
  int k = start;
  for (int steps = 0; steps < n; ++steps) {
    const PntTopo& pt = c.items[k].pt;
    if (pt.elem >= 0 && pt.elem < surfs.count && surfs.items[pt.elem]) {
      const FwdEdgI f = surfs.items[pt.elem]->CalcOEdgI(pt);
      // A corner whose edge the run does not know adds nothing.
      const bool known = f.edge >= 0 && f.edge < edges.count && edges.items[f.edge];
      if (known && (incid.count == 0 || (f.edge != incid.items[incid.count - 1].edge &&
                                         f.edge != incid.items[0].edge)))
        incid.Add(f, n);
    }
    const int next = c.items[k].successor;
    if (!valid(next) || next == start) break;
    k = next;
  }
}

template <class T>
bool RPnt<T>::HasBoundRound() const {
  return boundRound && boundPair >= 0 && flatElem >= 0 && flatIh >= 0 && meetPnt >= 0;
}

template <class T>
int RPnt<T>::InsertCornSeg(Container<Element<T>>& out) const {
  if (!HasBoundRound() || flatElem >= out.count || !out.items[flatElem]) return -1;
  if (out.items[flatElem]->Type() != ElemType_FlatSurface) return -1;
  auto& flat = static_cast<FlatSurface<T>&>(*out.items[flatElem]);
  if (flatIh >= flat.loops.count || !flat.loops.items[flatIh]) return -1;
  Container<BaseSegment<T>>& L = flat.loops.items[flatIh]->SegM();
  const BaseSegment<T>& round = *boundRound;
  if (round.Count() < 2) return -1;
  const int o = flat.Orient();
  const bool rev = o != CwAcw_Cw;
  const int n = L.count;
  for (int k = 0; k < n; ++k) {
    const int k1 = (k + 1) % n;
    BaseSegment<T>* sk = L.items[k];
    BaseSegment<T>* sk1 = L.items[k1];
    if (!sk || !sk1 || sk->Count() < 1 || sk1->Count() < 1) continue;
    PRef<T>& a = sk->PM(sk->Count() - 1);
    PRef<T>& b = sk1->PM(0);
    if (a.state != 3 || b.state != 3) continue;
    const bool atMeet = a.pnt == meetPnt && b.pnt == meetPnt;
    const bool fits = (o == CwAcw_Acw && IsNewPnt(a, LastP(round).pnt) && IsNewPnt(b, FirstP(round).pnt)) ||
                      (o == CwAcw_Cw && IsNewPnt(a, FirstP(round).pnt) && IsNewPnt(b, LastP(round).pnt));
    if (!atMeet && !fits) continue;
    BaseSegment<T>* copy = round.Clone();
    if (!copy) return -1;
    if (rev) copy->Reverse();
    // The loop runs into the round where it ran into the meeting point.
    a.Copy(FirstP(*copy));
    b.Copy(LastP(*copy));
    L.items = InsertItemToCont(L.items, L.count, L.capacity, copy, k1, 4);
    return k1;
  }
  return -1;
}

template <class T>
void RPnt<T>::DrawIso(BaseViewport<T>& vp) const {
  for (int i = 0; i < cornSegs.count; ++i)
    if (cornSegs.items[i]) cornSegs.items[i]->Draw(vp, 1, nullptr);
}

template class RPnt<double>;
template class RPnt<float>;
