/*
 * Prepares the corners of a body whose edges are being rounded, with one record per point where an
 * open edge ends. CreateRPnt comes first: it stores for each such point the ring of edges around
 * it, and the later passes walk these rings. AllocBoundAndCornRound then cuts back rails that meet
 * on a flat face and keeps a small round between them in the record. AllocCornPatch reads that
 * round and the edges' strips to fill the corner with a patch, a weld or new face elements, and
 * puts the round into the face's loop. MergeRailSegEndP_ShaEdg joins the rail ends of two rounded
 * edges on either side of an unrounded one.
 */
#include "geometry/offsets/RPnt.h"

#include "foundation/containers/ObjectArray.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/PRef.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/RCorn.h"
#include "geometry/offsets/REdg.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/Loops.h"
#include "options/sets/RoundOpt.h"

#include <limits>
#include <memory>

namespace {

template <class T>
const PRef<T>& FirstP(const BaseSegment<T>& s) {
  return s.PC(0);
}

// Needs at least one control point: a count of 0 would ask for index -1, so callers test the count
// first.
template <class T>
const PRef<T>& LastP(const BaseSegment<T>& s) {
  return s.PC(s.Count() - 1);
}

// r names new point p (buffer slot 3).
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

// The run's edge at a vertex entry as a round edge; null for an index the
// container lacks or an edge of another kind.
template <class T>
REdg<T>* RoundEdgeAt(const Container<Edge<T>>& edges, const FwdEdgI& f) {
  if (f.edge < 0 || f.edge >= edges.count) return nullptr;
  return dynamic_cast<REdg<T>*>(edges.items[f.edge]);
}

// Null counts as not rounded, so the result of RoundEdgeAt can be passed straight in. Being a REdg
// is not enough: the edge must also hold a non-empty cornIntr.
template <class T>
bool IsRounded(const REdg<T>* e) {
  return e && e->cornIntr.start >= 0 && e->cornIntr.count > 0;
}

bool IsEmpty(const Interval& r) { return r.start < 0 || r.count < 1; }

// The rail's segment, null when the rail names none or it has no points.
template <class T>
BaseSegment<T>* RailSeg(REdg<T>& e, const EdgRail<T>& r) {
  if (r.seg < 0 || r.seg >= e.railSegs.count) return nullptr;
  BaseSegment<T>* s = e.railSegs.items[r.seg];
  return s && s->Count() > 0 ? s : nullptr;
}

// The control point of seg at the vertex: the first for end 0, the last
// for end 1.
template <class T>
int EndIdx(const BaseSegment<T>& seg, int end) {
  return end == 0 ? 0 : seg.Count() - 1;
}

template <class T>
const Element<T>* ElemAt(const Container<Element<T>>& out, int i) {
  return i >= 0 && i < out.count ? out.items[i] : nullptr;
}

// Depends on the order of the enum: each type numbered from ElemType_Triangle up to
// ElemType_FlatSurface counts as flat, so a type placed between them would too.
bool IsFlatType(int type) { return type >= ElemType_Triangle && type <= ElemType_FlatSurface; }

// The segment list the boundary rounds are built over; this thread's own.
template <class T>
Container<BaseSegment<T>>& RoundSegBuffM_Reset() {
  // There is one list per thread and per T, and each call empties it. A reference kept from an
  // earlier call sees the same list, so two rounds cannot be built in it at once.
  thread_local Container<BaseSegment<T>> segs;
  segs.Reset();
  return segs;
}

// The round between the line from a to c and the line from c to b, or
// null.
template <class T>
BaseSegment<T>* CalcBoundRound(const Vec3<T>& a, const Vec3<T>& c, const Vec3<T>& b, const RoundOpt& opt) {
  Container<BaseSegment<T>>& segs = RoundSegBuffM_Reset<T>();
  BaseSegment<T>* in = BaseSegment<T>::CreateEmptySeg(SegType_Line);
  BaseSegment<T>* out = BaseSegment<T>::CreateEmptySeg(SegType_Line);
  if (!in || !out) {
    // Either pointer may be null here; deleting null does nothing, so one branch covers both
    // failures.
    delete in;
    delete out;
    return nullptr;
  }
  in->AllocLine(a, c);
  out->AllocLine(c, b);
  // The inner block ends the life of corn before segs is emptied, because corn was built over that
  // list. The round is carried out through the pointer and belongs to the caller.
  BaseSegment<T>* round = nullptr;
  {
    RCorn<T> corn(segs);
    corn.AllocSeg(in, out);
    corn.AllocCuts();
    round = corn.CalcRoundSeg(opt, SegType_Bezier);
  }
  segs.Reset();
  return round;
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

// The result has one slot per point of nurbs, indexed by point number, and stays null where no
// usable edge ends. The passes below therefore test each slot for null.
template <class T>
void RPnt<T>::CreateRPnt(Container<RPnt>& pnts, const Container<Edge<T>>& edges, const Container<OSur<T>>& surfs,
                         const Nurbs<T>& nurbs) {
  pnts.Reset();
  pnts.ReAllocNULL(nurbs.points.pnt.count);
  for (int i = 0; i < edges.count; ++i) {
    const auto* e = dynamic_cast<const OEdge<T>*>(edges.items[i]);
    if (!e || !e->seg) continue;
    const BaseSegment<T>& s = *e->seg;
    // A closed edge has no end vertex, and an edge without control points has no first or last
    // point to read.
    if (s.IsLocked() || s.closed || s.Count() < 1) continue;
    for (int p : {s.Pnt(0), s.Pnt(s.Count() - 1)}) {
      // A new point (or none) has no slot: it cannot be a vertex of the
      // object.
      if (p < 0 || p >= pnts.count || pnts.items[p]) continue;
      // The first edge that reaches a point creates its record. The record gathers its ring from
      // the full edge list, so later edges ending there have nothing to add and are skipped by the
      // test above.
      pnts.items[p] = new RPnt(edges, surfs, nurbs, p);
    }
  }
}

// Fills incid with the edges around the point in the order of the corner links. It first walks
// back to where the chain begins, then forwards, turning each corner into an edge through the
// surface it lies on.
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
    // An open chain stops at a corner without a valid predecessor, a ring when the next step would
    // be corner 0 again. In a ring of four linked 0, 1, 2, 3 the walk goes 0, 3, 2, 1 and leaves
    // start at 1; the forward walk then visits 1, 2, 3, 0.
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
      // Neighbouring corners can give the same edge, so a repeat of the last entry is dropped, and
      // a repeat of the first as well for when the walk closes the ring. Edges 5, 5, 7, 9, 5
      // become 5, 7, 9.
      if (known && (incid.count == 0 || (f.edge != incid.items[incid.count - 1].edge &&
                                         f.edge != incid.items[0].edge)))
        incid.Add(f, n);
    }
    const int next = c.items[k].successor;
    if (!valid(next) || next == start) break;
    k = next;
  }
}

// Looks at three edges in a row, a, b and c, where a and c are round edges and b is not rounded.
// If an element has an edge joining the rail ends of a and c that face b, both ends become one
// point and that edge is noted in edits. The elements themselves are not changed here.
template <class T>
void RPnt<T>::MergeRailSegEndP_ShaEdg(DynamicArray<RemEdgTopo>& edits, Container<Edge<T>>& edges,
                                      const Container<Element<T>>& out, const Container<RPnt>& pnts) {
  for (int v = 0; v < pnts.count; ++v) {
    const RPnt* vx = pnts.items[v];
    // With fewer than three edges the edge two places on is the edge
    // itself: its own two rails must not be joined.
    if (!vx || vx->incid.count < 3) continue;
    const int n = vx->incid.count;
    for (int i = 0; i < n; ++i) {
      const FwdEdgI fa = vx->incid.items[i], fb = vx->incid.items[(i + 1) % n], fc = vx->incid.items[(i + 2) % n];
      REdg<T>* A = RoundEdgeAt(edges, fa);
      REdg<T>* C = RoundEdgeAt(edges, fc);
      if (!A || !C || IsRounded(RoundEdgeAt(edges, fb))) continue;
      // A reversed entry means the edge ends at this vertex, so 1 picks the last control point of
      // its rail and 0 the first.
      const int dA = fa.rev ? 1 : 0, dC = fc.rev ? 1 : 0;
      EdgRail<T>* rA = A->FindAcwEdgRailMP(static_cast<e_FwdRev>(dA), CwAcw_Acw);
      EdgRail<T>* rC = C->FindAcwEdgRailMP(static_cast<e_FwdRev>(dC), CwAcw_Cw);
      if (!rA || !rC) continue;
      BaseSegment<T>* sA = RailSeg(*A, *rA);
      BaseSegment<T>* sC = RailSeg(*C, *rC);
      if (!sA || !sC) continue;
      // These are references into the rail segments, so the Copy below moves the rail's own end.
      PRef<T>& pA = sA->PM(EndIdx(*sA, dA));
      PRef<T>& pC = sC->PM(EndIdx(*sC, dC));
      if (IsSamePnt(pA, pC)) continue;
      EdgTopo e;
      e_FwdRev dir = e_Fwd;
      const int eA = rA->surfEdg.elem, eC = rC->surfEdg.elem;
      // The element under A's rail is tried first, then the one under C's. Both searches pass pA
      // before pC, but here pA is given up and in the other branch pC, so the last field of the
      // edit swaps: a forward edge gives 2 here and 1 there.
      if (const Element<T>* el = ElemAt(out, eA); el && el->FindEdge(e, dir, pA, pC)) {
        pA.Copy(pC);
        edits.Add(RemEdgTopo{eA, e.ih, e.edg, dir == e_Fwd ? 2 : 1}, edges.count);
      } else if (const Element<T>* elc = ElemAt(out, eC); elc && elc->FindEdge(e, dir, pA, pC)) {
        pC.Copy(pA);
        edits.Add(RemEdgTopo{eC, e.ih, e.edg, dir == e_Fwd ? 1 : 2}, edges.count);
      }
    }
  }
}

// Goes through each pair of neighbouring edges at a vertex. If just one is rounded, its rail
// facing the other gets end state 0 and nothing is built. If both are and the vertex has exactly
// three edges, the pair may get a boundary round on the flat face between them; any failed test
// leaves the pair as it was.
template <class T>
void RPnt<T>::AllocBoundAndCornRound(NewPntCnt& cnt, Container<Edge<T>>& edges, Container<RPnt>& pnts,
                                     const RoundOpt& opt) {
  for (int v = 0; v < pnts.count; ++v) {
    RPnt* vx = pnts.items[v];
    if (!vx) continue;
    const int n = vx->incid.count;
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      const FwdEdgI fa = vx->incid.items[i], fb = vx->incid.items[j];
      REdg<T>* A = RoundEdgeAt(edges, fa);
      REdg<T>* B = RoundEdgeAt(edges, fb);
      const int dA = fa.rev ? 1 : 0, dB = fb.rev ? 1 : 0;
      const bool roundA = IsRounded(A), roundB = IsRounded(B);
      if (roundB && !roundA) {
        if (EdgRail<T>* r = B->FindAcwEdgRailMP(static_cast<e_FwdRev>(dB), CwAcw_Cw)) r->endState[dB] = 0;
        continue;
      }
      if (roundA && !roundB) {
        if (EdgRail<T>* r = A->FindAcwEdgRailMP(static_cast<e_FwdRev>(dA), CwAcw_Acw)) r->endState[dA] = 0;
        continue;
      }
      if (!roundA || !roundB || n != 3) continue;
      // A vertex holds one boundary round; shortening the rails of a
      // second pair would leave a gap that no round closes.
      if (vx->boundRound) continue;
      if (IsEmpty(A->rightRange) || IsEmpty(A->leftRange) || IsEmpty(B->rightRange) || IsEmpty(B->leftRange))
        continue;
      EdgRail<T>* rA = A->FindAcwEdgRailMP(static_cast<e_FwdRev>(dA), CwAcw_Acw);
      EdgRail<T>* rB = B->FindAcwEdgRailMP(static_cast<e_FwdRev>(dB), CwAcw_Cw);
      if (!rA || !rB || !IsFlatType(rA->surfType) || !IsFlatType(rB->surfType)) continue;
      // The face between A and the next edge lies left of A when A starts at the vertex, and right
      // of A when it ends there.
      const ESur<T>* S = dA == 0 ? A->leftSur : A->rightSur;
      if (!S || !S->surf || !IsFlatType(S->surf->Type())) continue;
      Vec3<T> N;
      if (!S->surf->CalcSurfNorm(N)) continue;
      BaseSegment<T>* sA = RailSeg(*A, *rA);
      BaseSegment<T>* sB = RailSeg(*B, *rB);
      if (!sA || !sB) continue;
      const int iA = EndIdx(*sA, dA), iB = EndIdx(*sB, dB);
      // Rails that do not meet on one point cannot bound one round; the
      // other pairs and vertices are still worth doing.
      if (!IsSamePnt(sA->PC(iA), sB->PC(iB))) continue;
      constexpr T unset = std::numeric_limits<T>::max();
      // The largest value of T marks a matched parameter that was never set; it must not reach the
      // cropping below.
      if (rA->endKind[dA] != 0 || rB->endKind[dB] != 0 || rA->matchedT[dA] == unset || rB->matchedT[dB] == unset)
        continue;
      const Vec3<T> C = sA->PC(iA).CalcCp();
      const Vec3<T> mA = rA->matched[dA], mB = rB->matched[dB];
      // Everything that can fail comes before the rails change, so a pair
      // that gets no round keeps its rails whole.
      std::unique_ptr<BaseSegment<T>> round(CalcBoundRound(mA, C, mB, opt));
      if (!round || round->Count() < 2 || round->IsNaN()) continue;
      std::unique_ptr<BaseSegment<T>> cropA, cropB;
      // A line needs no crop, since moving its end point is enough. A curve keeps the part away
      // from the vertex: with a range of 0 to 1 and t = 0.2, an edge starting here keeps 0.2 to 1;
      // with t = 0.8, an edge ending here keeps 0 to 0.8.
      if (!sA->IsLSEG()) {
        const T t = rA->matchedT[dA];
        cropA.reset(dA == 0 ? sA->CloneCrop(t, sA->EndT(), -1, -1) : sA->CloneCrop(sA->StartT(), t, -1, -1));
        if (!cropA || cropA->Count() < 1) continue;
      }
      if (!sB->IsLSEG()) {
        const T t = rB->matchedT[dB];
        cropB.reset(dB == 0 ? sB->CloneCrop(t, sB->EndT(), -1, -1) : sB->CloneCrop(sB->StartT(), t, -1, -1));
        if (!cropB || cropB->Count() < 1) continue;
      }

      rA->endState[dA] = 1;
      rB->endState[dB] = 1;
      // Point numbers are drawn after the last test, so a rejected pair uses none up.
      const int nA = cnt.Next(), nB = cnt.Next();
      // Must be read before the rails are shortened, which overwrites or replaces the end that
      // holds it. InsertCornSeg later looks for this number in the face's loop.
      const int meet = sA->PC(iA).pnt;
      PntP<T> q0, q1;
      q0.AllocCpPnt(mA, nA);
      q0.state = 3;
      q1.AllocCpPnt(mB, nB);
      q1.state = 3;
      // Without a crop the segment is changed in place and boxed again. With one, the crop takes
      // the segment's slot in railSegs, so sA and sB are not used after these calls.
      auto shorten = [](REdg<T>& e, EdgRail<T>& r, BaseSegment<T>& s, std::unique_ptr<BaseSegment<T>>& crop,
                        int end, const PntP<T>& q) {
        if (!crop) {
          s.ChangeP(EndIdx(s, end), q);
          s.RefreshBox();
          return;
        }
        crop->PM(EndIdx(*crop, end)).Copy(q);
        e.railSegs.Replace(crop.release(), r.seg);
      };
      shorten(*A, *rA, *sA, cropA, dA, q0);
      shorten(*B, *rB, *sB, cropB, dB, q1);

      // The round's ends take the same point numbers as the shortened rails, which is what ties
      // them together. This comes before RefreshNoPnt so that the ends already have numbers when
      // it runs.
      round->PM(0).Copy(q0);
      round->PM(round->Count() - 1).Copy(q1);
      round->RefreshNoPnt(cnt);
      delete vx->boundRound;
      vx->boundRound = round.release();
      // Holds the second edge of the pair, so the round sits just before that entry in the ring.
      // For the pair of edges 2 and 0 it is 0.
      vx->boundPair = j;
      vx->normal = N;
      vx->flatElem = rA->surfEdg.elem;
      vx->flatIh = rA->surfEdg.ih;
      vx->meetPnt = meet;
    }
  }
}

template <class T>
void RPnt<T>::AllocCornPatch(Container<RPnt>& pnts, NewPntCnt& cnt, DynamicArray<RemEdgTopo>& edits,
                             Container<Element<T>>& out, Points<T>& points, const Container<Edge<T>>& edges,
                             const RoundOpt& opt) {
  for (int v = 0; v < pnts.count; ++v)
    if (pnts.items[v]) pnts.items[v]->AllocCornPatch(cnt, edits, out, points, edges, opt, edges.count);
}

// Chooses the filling by how many edges have a strip here. Four of four give a quad patch. With
// three edges, three strips give a tri patch, or a quad patch if there is a boundary round; two
// give a tri patch with the round or a weld without it; one goes to CalcCornRoundElemOut. Other
// cases add no patch.
template <class T>
void RPnt<T>::AllocCornPatch(NewPntCnt& cnt, DynamicArray<RemEdgTopo>& edits, Container<Element<T>>& out,
                             Points<T>& points, const Container<Edge<T>>& edges, const RoundOpt& opt, int growth) {
  // The buffer is shared between vertices; without this reset the segments of an earlier patch
  // would be collected again below.
  GridSurface<T>::SegUBuffM_Reset();
  const int n = incid.count;
  if (n < 3 || n > 4) return;
  REdg<T>* E[4] = {};
  int d[4] = {};
  bool has[4] = {};
  std::unique_ptr<ElemEdgRef<T>> R[4];
  for (int k = 0; k < n; ++k) {
    E[k] = RoundEdgeAt(edges, incid.items[k]);
    d[k] = incid.items[k].rev ? 1 : 0;
    if (E[k] && !IsEmpty(E[k]->patchRange)) R[k].reset(E[k]->CalcAcwRoundSeg(out, static_cast<e_FwdRev>(d[k])));
    has[k] = R[k] != nullptr;
  }
  const bool bound = HasBoundRound();
  // Built even when there is no boundary round, but handed on just in the branches where bound is
  // true.
  FlatSurEdgRef<T> F(boundRound, 0, normal, CwAcw_Cw);
  // The strip's patch at the vertex: its last when the edge ends here.
  auto endPatch = [&](int k) { return d[k] == 1 ? E[k]->patchRange.start + E[k]->patchRange.count - 1
                                                : E[k]->patchRange.start; };

  GridSurface<T>* patch = nullptr;
  bool insert = false;
  if (n == 4) {
    if (has[0] && has[1] && has[2] && has[3])
      patch = GridSurface<T>::RoundQuadPatch(points, *R[0], *R[1], *R[2], *R[3], opt);
  } else if (has[0] && has[1] && has[2]) {
    if (!bound) {
      patch = GridSurface<T>::RoundTriPatch(points, *R[0], *R[1], *R[2], opt);
    } else if (boundPair >= 0 && boundPair < 3) {
      SegRef<T>* s[4];
      // The flat side goes in at boundPair and the strips fill the other places in ring order. For
      // boundPair 1 the sides are R[0], F, R[1], R[2]; for 0 they are F, R[0], R[1], R[2], which
      // puts F between R[2] and R[0] round the ring.
      for (int k = 0, m = 0; k < 4; ++k) s[k] = k == boundPair ? static_cast<SegRef<T>*>(&F) : R[m++].get();
      patch = GridSurface<T>::RoundQuadPatch(points, *s[0], *s[1], *s[2], *s[3], opt);
      insert = true;
    }
  } else {
    int x = -1, y = -1, only = -1, count = 0;
    for (int k = 0; k < 3; ++k) {
      if (!has[k]) continue;
      ++count;
      only = k;
      // Finds x and y so that y follows x round the ring. With strips at 0 and 2, k = 2 wraps to 0
      // and gives x = 2, y = 0.
      if (has[(k + 1) % 3]) x = k, y = (k + 1) % 3;
    }
    if (count == 2 && x >= 0) {
      if (bound) {
        patch = GridSurface<T>::RoundTriPatch(points, *R[x], F, *R[y], opt);
        insert = true;
      } else {
        // With no round to fill, the end edges of the two strips are joined directly: edge 3 of a
        // strip that starts at the vertex, edge 1 of one that ends there.
        Element<T>::WeldEdg(cnt, out, SurfEdgTopo{endPatch(x), 0, d[x] == 0 ? 3 : 1, 0},
                            SurfEdgTopo{endPatch(y), 0, d[y] == 0 ? 3 : 1, 1});
      }
    } else if (count == 1) {
      const int k1 = (only + 1) % 3, k2 = (only + 2) % 3;
      // S1 is taken on the side of k1 that faces k2, and S2 on the side of k2 that faces k1, so
      // both look into the gap opposite the rounded edge.
      const auto* S1 = E[k1] ? dynamic_cast<const OSur<T>*>(d[k1] == 0 ? E[k1]->leftSur : E[k1]->rightSur)
                             : nullptr;
      const auto* S2 = E[k2] ? dynamic_cast<const OSur<T>*>(d[k2] == 0 ? E[k2]->rightSur : E[k2]->leftSur)
                             : nullptr;
      if (!S1 || !S2) return;
      // The flat face takes a boundary round here instead.
      if (bound) return;
      const int pi = endPatch(only);
      const Element<T>* strip = ElemAt(out, pi);
      if (!strip) return;
      std::unique_ptr<BaseSegment<T>> cornSeg(strip->CalcEdgSeg(EdgTopo{pi, 0, d[only] == 1 ? 1 : 3}));
      if (cornSeg) OSur<T>::CalcCornRoundElemOut(edits, out, points, S1, S2, *cornSeg, point);
    }
  }

  // Does not depend on whether a patch came back: the rails were already cut back, so the face's
  // loop needs the round to close the gap.
  if (insert) {
    const int at = InsertCornSeg(out);
    // Edits gathered so far count the loop's segments as they were.
    for (RemEdgTopo& r : edits)
      if (at >= 0 && r.elem == flatElem && r.ih == flatIh && r.edg >= at) ++r.edg;
  }
  Container<BaseSegment<T>>& segU = GridSurface<T>::SegUBuffM();
  if (segU.count > 2) {
    // The first and last segments stay in the buffer and the ones between move to cornSegs; of
    // five, items 1 to 3 move. Their slots are set to null so that the buffer no longer refers to
    // what cornSegs now holds.
    for (int i = 1; i < segU.count - 1; ++i) {
      cornSegs.items = MoveItemToCont(cornSegs.items, cornSegs.count, cornSegs.capacity, segU.items[i], segU.count);
      segU.items[i] = nullptr;
    }
  }
  if (patch) {
    patch->RefreshNoPnt(cnt);
    out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Element<T>*>(patch), growth);
    // The patch was added at the end of out, so its index is the new count less one.
    cornPatch = out.count - 1;
  }
}

template <class T>
bool RPnt<T>::HasBoundRound() const {
  return boundRound && boundPair >= 0 && flatElem >= 0 && flatIh >= 0 && meetPnt >= 0;
}

// Finds the join in the flat face's loop where the round belongs and puts a copy there. Returns
// the position of the copy, or -1 with the loop unchanged when there is no round, no flat surface
// or no matching join.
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
  // The stored round runs from the first rail of the pair to the second. That suits a CwAcw_Cw
  // loop; for any other orientation the copy is turned round.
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
    // The rail ends in the loop may already carry the new numbers instead of the meeting point.
    // Their order then has to agree with the loop's direction: a CwAcw_Acw loop arrives at the
    // round's last point and leaves from its first.
    const bool fits = (o == CwAcw_Acw && IsNewPnt(a, LastP(round).pnt) && IsNewPnt(b, FirstP(round).pnt)) ||
                      (o == CwAcw_Cw && IsNewPnt(a, FirstP(round).pnt) && IsNewPnt(b, LastP(round).pnt));
    if (!atMeet && !fits) continue;
    // The loop gets its own copy, since boundRound stays with this record and is deleted by its
    // destructor.
    BaseSegment<T>* copy = round.Clone();
    if (!copy) return -1;
    if (rev) copy->Reverse();
    // The loop runs into the round where it ran into the meeting point.
    a.Copy(FirstP(*copy));
    b.Copy(LastP(*copy));
    // When the join lies between the last and the first segment, k1 is 0 and the copy goes to the
    // front, which in a closed loop is the same place. sk and sk1 are pointers to the segments, so
    // shifting the list does not affect them.
    L.items = InsertItemToCont(L.items, L.count, L.capacity, copy, k1, 4);
    // The round may reach outside the loop as it was: the moved ends, the
    // loop and the surface are boxed anew.
    sk->RefreshBox();
    sk1->RefreshBox();
    copy->RefreshBox();
    flat.loops.items[flatIh]->RefreshBox();
    flat.RefreshBox();
    return k1;
  }
  return -1;
}

template <class T>
void RPnt<T>::DrawIso(BaseViewport<T>& vp) const {
  for (int i = 0; i < cornSegs.count; ++i)
    if (cornSegs.items[i]) cornSegs.items[i]->Draw(vp, 1, nullptr);
}

// The template bodies live in this source file, so other code can link against just the types
// instantiated here.
template class RPnt<double>;
template class RPnt<float>;
