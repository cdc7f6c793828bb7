// The parts of the round-edge run that work on the offset surfaces as a
// whole: the cross-section rounds between two rails, the filling of the
// corners where rounds meet, and the removal of the grid cells a round
// replaces.

#include "foundation/math/BRay.h"
#include "foundation/math/Interval.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/PRef.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/FOSur.h"
#include "geometry/offsets/GOSur.h"
#include "geometry/offsets/OSur.h"
#include "geometry/offsets/RCorn.h"
#include "geometry/offsets/REdg.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/GridSurface.h"
#include "options/sets/RoundOpt.h"

namespace {

// This is a range test, so any kind whose enum value lies between ElemType_Triangle and
// ElemType_FlatSurface counts as flat. Reordering that enum changes the answer here.
template <class T>
bool IsFlatType(const Element<T>& e) {
  const int t = e.Type();
  return t >= ElemType_Triangle && t <= ElemType_FlatSurface;
}

// A true answer is what permits the static_casts to GridSurface further down, so a kind added here
// must derive from GridSurface.
template <class T>
bool IsGridType(const Element<T>& e) {
  const int t = e.Type();
  return t == ElemType_BezierSurface || t == ElemType_NurbsSurface;
}

// Two references name the same point: the same stored point (an index, not
// none) reached through the same buffer.
template <class T>
bool SamePnt(const PRef<T>& a, const PRef<T>& b) {
  return a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state;
}

template <class T>
const PRef<T>& FirstRef(const BaseSegment<T>& s) {
  return s.PC(0);
}

// The segment must have at least one point, because an empty one would ask for index -1. The
// callers test Count() first.
template <class T>
const PRef<T>& LastRef(const BaseSegment<T>& s) {
  return s.PC(s.Count() - 1);
}

// Index -1, an index past the end and an emptied slot all come back as null, so callers need one
// test for the three.
template <class T>
Element<T>* At(Container<Element<T>>& out, int i) {
  return i >= 0 && i < out.count ? out.items[i] : nullptr;
}

// The source stays as it is; the caller owns the copy.
template <class T>
BaseSegment<T>* ReversedClone(const BaseSegment<T>& s) {
  BaseSegment<T>* c = s.Clone();
  if (c) c->Reverse();
  return c;
}

// The station of a rail's output edge: point i counted along the rail, the
// edge's own points counted the other way when the surface sees the rail
// reversed; distinct points only (a closed edge repeats its first).
template <class T>
PntTopo Station(const Element<T>& e, const SurfEdgTopo& se, int i, int n, int m) {
  // n counts the points with the repeated one, m only the distinct ones. On a closed edge with n =
  // 5 and m = 4 seen reversed, i = 0 gives 4 % 4 = 0 and i = 1 gives 3; on an open edge with n = m
  // = 4, i = 0 gives 3.
  const int k = (static_cast<std::int32_t>(e.Orient()) == se.dir ? i : n - 1 - i) % m;
  PntTopo pt;
  e.CalcPT(pt, se.elem, se.ih, se.edg, k < 0 ? k + m : k);
  return pt;
}

}  // namespace

// Each station builds two legs that meet at the sharp corner, one coming in from railL's side and
// one going out to railR's, and lets RCorn round the corner between them. How the legs are made
// depends on which sides are flat and which are grids.
template <class T>
Interval OSur<T>::CalcREdgRoundSegRefFSurEdg(Container<BaseSegment<T>>& rounds, Container<Element<T>>& out,
                                             const Container<BaseSegment<T>>& railSegs, const EdgRail<T>& railL,
                                             const EdgRail<T>& railR, const BaseSegment<T>& edgeSeg,
                                             const RoundOpt& opt) {
  const int first = rounds.count;
  Element<T>* L = At(out, railL.surfEdg.elem);
  Element<T>* R = At(out, railR.surfEdg.elem);
  if (!L || !R) return Interval(first, 0);
  const EdgTopo eL{railL.surfEdg.elem, railL.surfEdg.ih, railL.surfEdg.edg};
  const EdgTopo eR{railR.surfEdg.elem, railR.surfEdg.ih, railR.surfEdg.edg};
  const int n = L->EdgPntCount(eL);
  const int m = L->EdgPntTpCount(eL);
  // Both counts have to match because one i addresses both edges. Comparing m alone would pair a
  // closed edge (n = 5, m = 4) with an open one (n = 4, m = 4).
  if (m <= 0 || n <= 0 || R->EdgPntTpCount(eR) != m || R->EdgPntCount(eR) != n) return Interval(first, 0);
  const auto railSeg = [&](const EdgRail<T>& r) -> const BaseSegment<T>* {
    return r.seg >= 0 && r.seg < railSegs.count ? railSegs.items[r.seg] : nullptr;
  };
  const BaseSegment<T>* segL = railSeg(railL);
  const BaseSegment<T>* segR = railSeg(railR);
  // A surface that is neither flat nor grid matches no branch below, so its stations get no legs
  // and are skipped.
  const bool flatL = IsFlatType(*L), flatR = IsFlatType(*R);
  const bool gridL = IsGridType(*L), gridR = IsGridType(*R);

  for (int i = 0; i < m; ++i) {
    const PntTopo pL = Station(*L, railL.surfEdg, i, n, m);
    const PntTopo pR = Station(*R, railR.surfEdg, i, n, m);
    // The first leg must end and the second must start at the corner, and both must run from L
    // towards R; each branch below keeps to this.
    BaseSegment<T>* in = nullptr;
    BaseSegment<T>* outSeg = nullptr;
    if (flatL && flatR) {
      // Both output edges take the rail's points, so the round ends where
      // the rails do.
      if (segL && i < segL->Count() && segL->PC(i).pnt >= 0) L->PM(pL).Copy(segL->PC(i));
      // The rail is read at i itself, since Station has already turned the index for a reversed
      // side. With two points and R seen reversed, rail point 0 goes to R's point 1. Stations
      // beyond the rail's last point keep their own reference.
      if (segR && i < segR->Count() && segR->PC(i).pnt >= 0) R->PM(pR).Copy(segR->PC(i));
      Vec3<T> a, c, b;
      // On an edge with two stations i % 2 equals i, so the first station asks for one end of the
      // edge and the second for the other. When no corner is found both legs stay null.
      if (EdgRail<T>::CalcCorn(a, c, b, railL, railR, edgeSeg, static_cast<e_FwdRev>(i % 2))) {
        in = new LineSegment<T>(a, c);
        outSeg = new LineSegment<T>(c, b);
      }
    } else if (gridL && gridR) {
      in = static_cast<const GridSurface<T>*>(L)->CalcIsoSeg(eL.edg, pL.pnt, e_Fwd);
      // L's iso line is read forward and R's in reverse, so that together they run from L's rail
      // over the shared line to R's rail.
      outSeg = static_cast<const GridSurface<T>*>(R)->CalcIsoSeg(eR.edg, pR.pnt, e_Rev);
    } else if (gridL && flatR) {
      // The edge is replaced before the ray is taken, so the ray is computed on the edge as the
      // rail shapes it. A clone is passed because railSegs keeps its own segment.
      if (auto* fr = dynamic_cast<FlatSurface<T>*>(R); fr && segR) fr->ReplaceEdg(segR->Clone(), railR.surfEdg);
      BRay<T> ray;
      if (R->CalcEdgIsoPerpOut(ray, pR)) {
        in = static_cast<const GridSurface<T>*>(L)->CalcIsoSeg(eL.edg, pL.pnt, e_Fwd);
        // The last control point of the iso line serves as the corner, and a straight leg joins it
        // to the ray's origin on the flat side. An iso line without points leaves outSeg null.
        if (in && in->Count() > 0) {
          Vec3<T> end;
          in->CalcCp(end, in->Count() - 1);
          outSeg = new LineSegment<T>(end, ray.origin);
        }
      }
    } else if (flatL && gridR) {
      if (auto* fl = dynamic_cast<FlatSurface<T>*>(L); fl && segL) fl->ReplaceEdg(segL->Clone(), railL.surfEdg);
      BRay<T> ray;
      if (L->CalcEdgIsoPerpOut(ray, pL)) {
        outSeg = static_cast<const GridSurface<T>*>(R)->CalcIsoSeg(eR.edg, pR.pnt, e_Rev);
        if (outSeg && outSeg->Count() > 0) {
          Vec3<T> start;
          // This mirrors the case above: the corner is now the first control point of R's iso
          // line, and the straight leg leads into it.
          outSeg->CalcCp(start, 0);
          in = new LineSegment<T>(ray.origin, start);
        }
      }
    }
    // A leg without its partner is not yet in any container and has to be deleted here. Only this
    // station is dropped; the loop goes on with the next.
    if (!in || !outSeg) {
      delete in;
      delete outSeg;
      continue;
    }
    // The container is declared before the corner that refers to it, so it is destroyed after it.
    // Both last for one station only.
    Container<BaseSegment<T>> legs;  // owns both legs
    RCorn<T> corner(legs);
    corner.AllocSeg(in, outSeg);
    corner.AllocCuts();
    if (!corner.IsValid()) continue;
    if (BaseSegment<T>* r = corner.CalcRoundSeg(opt, SegType_Bezier))
      rounds.items = MoveItemToCont(rounds.items, rounds.count, rounds.capacity, r, m);
  }
  // The number is taken from the container, as skipped stations append nothing: four stations with
  // one skipped give {first, 3}.
  return Interval(first, rounds.count - first);
}

// Looks in every NurbsCurve loop for two successive segments that meet at p and whose outer ends
// are the ends of cornSeg. The first pair that fits is used, and nothing is changed before one is
// found.
template <class T>
bool OSur<T>::CalcCornRoundFSUR(RemEdgTopo& edit, FlatSurface<T>& s, int idx, const BaseSegment<T>& cornSeg,
                                int p) {
  if (cornSeg.Count() <= 0) return false;
  for (int j = 0; j < s.loops.count; ++j) {
    auto* cur = dynamic_cast<NurbsCurve<T>*>(s.loops.items[j]);
    if (!cur) continue;
    Container<BaseSegment<T>>& segs = cur->segs;
    const int n = segs.count;
    for (int k = 0; k < n; ++k) {
      // The successor of the last segment is the first one: with n = 4, k = 3 gives q = 0.
      const int q = (k + 1) % n;
      BaseSegment<T>* sk = segs.items[k];
      const BaseSegment<T>* sq = segs.items[q];
      if (!sk || !sq || sk->Count() <= 0 || sq->Count() <= 0) continue;
      const PRef<T>& end = LastRef(*sk);
      // State 0 marks an input point. The same index under another state refers to a different
      // buffer and is no match.
      if (end.state != 0 || end.pnt != p) continue;
      BaseSegment<T>* put = nullptr;
      // On the loop 0, 1, 2, 3 with p = 1, the pair is 0-1 and 1-2. A round from 0 to 2 is cloned
      // as it is, one from 2 to 0 is cloned and reversed, so the loop keeps its direction.
      if (SamePnt(FirstRef(*sk), FirstRef(cornSeg)) && SamePnt(LastRef(*sq), LastRef(cornSeg)))
        put = cornSeg.Clone();
      else if (SamePnt(FirstRef(*sk), LastRef(cornSeg)) && SamePnt(LastRef(*sq), FirstRef(cornSeg)))
        put = ReversedClone(cornSeg);
      if (!put) continue;
      // The old segment goes only once its replacement exists. The reference end points into it
      // and must not be used after this.
      delete sk;
      segs.items[k] = put;
      // The successor stays in its slot, so segment numbers hold, but the loop does not chain
      // until the edit is applied: 0-2, 1-2, 2-3, 3-0 in the example above.
      edit = RemEdgTopo{idx, j, q, 0};
      return true;
    }
  }
  return false;
}

template <class T>
FlatSurface<T>* OSur<T>::CalcCornRoundGSUR(const GridSurface<T>& g, int, const BaseSegment<T>& cornSeg, int p) {
  if (cornSeg.Count() <= 0) return nullptr;
  int c = -1;
  for (int k = 0; k < 4 && c < 0; ++k) {
    const PRef<T>& r = g.CornPC(static_cast<e_Corn4>(k));
    if (r.state == 0 && r.pnt == p) c = k;
  }
  if (c < 0) return nullptr;
  // The two grid edges that do not touch corner c; A ends where B starts.
  BaseSegment<T>* A = g.CalcGridEdg(static_cast<e_Edg4>((c + 1) % 4));
  // For c = 0 these are edges 1 and 2, for c = 3 edges 0 and 1. A runs from corner c + 1 to c + 2
  // and B from c + 2 to c + 3, modulo 4.
  BaseSegment<T>* B = g.CalcGridEdg(static_cast<e_Edg4>((c + 2) % 4));
  BaseSegment<T>* round = nullptr;
  if (A && B && A->Count() > 0 && B->Count() > 0) {
    // The round has to run from the end of B to the start of A, corner c + 3 to c + 1, or the
    // other way; whichever it is, the copy is turned to lead from A's start to B's end.
    if (SamePnt(FirstRef(*A), LastRef(cornSeg)) && SamePnt(LastRef(*B), FirstRef(cornSeg)))
      round = ReversedClone(cornSeg);
    else if (SamePnt(FirstRef(*A), FirstRef(cornSeg)) && SamePnt(LastRef(*B), LastRef(cornSeg)))
      round = cornSeg.Clone();
  }
  // The edges were made for this call and nothing has taken them yet, so they are freed here;
  // either may be null.
  if (!round) {
    delete A;
    delete B;
    return nullptr;
  }
  // Reversed, B leads from corner c + 3 to c + 2 and A from c + 2 to c + 1. Placed after the round
  // in the order round, B, A they close the loop.
  A->Reverse();
  B->Reverse();
  Container<BaseSegment<T>> chain;
  for (BaseSegment<T>* s : {round, B, A}) chain.items = MoveItemToCont(chain.items, chain.count, chain.capacity, s, 2);
  auto* curve = new NurbsCurve<T>(*g.points, chain, true);
  curve->RefreshClosed();
  // The loop passes the corners as c + 1, c + 3, c + 2, against the grid's own corner order, and
  // is marked CwAcw_Cw accordingly.
  return new FlatSurface<T>(*g.points, curve, CwAcw_Cw);
}

// Tries the places in order and stops at the first that takes the round: existing flat outputs,
// then grid cells, then a new surface.
template <class T>
void OSur<T>::CalcCornRoundElemOut(DynamicArray<RemEdgTopo>& edits, Container<Element<T>>& out, Points<T>& pnts,
                                   const OSur* a, const OSur* b, const BaseSegment<T>& cornSeg, int p) {
  if (!a || a != b) return;
  // The fill below reads point p; a corner point outside the object (or a
  // round without ends) has nowhere to go.
  if (p < 0 || p >= pnts.pnt.count || cornSeg.Count() <= 0) return;
  if (a->IsFlatOSur()) {
    const auto* f = static_cast<const FOSur<T>*>(a);
    for (const EIH& rec : f->oloopsSurOut) {
      auto* s = dynamic_cast<FlatSurface<T>*>(At(out, rec.elem));
      RemEdgTopo edit;
      if (s && CalcCornRoundFSUR(edit, *s, rec.elem, cornSeg, p)) {
        edits.Add(edit, out.count > 0 ? out.count : 1);
        return;
      }
    }
  } else if (a->IsGridOSur()) {
    const auto* g = static_cast<const GOSur<T>*>(a);
    for (int r = 0; r < g->surfOut.nU; ++r) {
      for (int c = 0; c < g->surfOut.nV; ++c) {
        const int idx = g->surfOut(r, c);
        Element<T>* e = At(out, idx);
        // A cell already replaced by its flat rest is no longer of a grid type, so it is passed
        // over when a later corner comes to the same slot.
        if (!e || !IsGridType(*e)) continue;
        if (FlatSurface<T>* s = CalcCornRoundGSUR(*static_cast<const GridSurface<T>*>(e), idx, cornSeg, p)) {
          // The rest is built from the cell, so the cell is deleted only afterwards. Reusing its
          // slot keeps the indices held in surfOut and elsewhere valid.
          delete e;
          out.items[idx] = s;
          return;
        }
      }
    }
  }
  // Neither output surface could take the round: the gap between the round
  // and the corner point becomes a surface of its own.
  PntP<T> corner;
  // The corner carries the index p and state 0 as well as the position, so it refers to the input
  // point and is not a loose copy.
  corner.AllocCpPnt(pnts.pnt.items[p].pos, p);
  corner.state = 0;
  Container<BaseSegment<T>> chain;
  // The three sides follow each other: the round, its last point to the corner, the corner to its
  // first point. A round from 0 to 2 at corner 1 gives 0-2, 2-1, 1-0.
  chain.items = MoveItemToCont(chain.items, chain.count, chain.capacity, cornSeg.Clone(), 2);
  chain.items = MoveItemToCont(chain.items, chain.count, chain.capacity,
                               static_cast<BaseSegment<T>*>(new LineSegment<T>(LastRef(cornSeg), corner)), 2);
  chain.items = MoveItemToCont(chain.items, chain.count, chain.capacity,
                               static_cast<BaseSegment<T>*>(new LineSegment<T>(corner, FirstRef(cornSeg))), 2);
  auto* curve = new NurbsCurve<T>(pnts, chain, true);
  curve->RefreshClosed();
  auto* fill = new FlatSurface<T>(pnts, curve, CwAcw_Acw);
  out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Element<T>*>(fill), out.count);
}

// Passes the call on to the member of the same name on each grid surface; empty slots and other
// kinds are skipped. IsGridOSur must be asked before the cast, which does no check of its own.
template <class T>
void GOSur<T>::RemoveSideSurf(Container<Element<T>>& out, Container<OSur<T>>& surfs,
                              const Container<Edge<T>>& edges) {
  for (int i = 0; i < surfs.count; ++i) {
    OSur<T>* s = surfs.items[i];
    if (s && s->IsGridOSur()) static_cast<GOSur*>(s)->RemoveSideSurf(out, edges);
  }
}

// These member templates are defined in a source file, so other files can link to them only
// through the instantiations listed here. A member added above for use elsewhere needs its line in
// this list.
#define ZARVO_OSUR_ROUND(T)                                                                                 \
  template Interval OSur<T>::CalcREdgRoundSegRefFSurEdg(Container<BaseSegment<T>>&, Container<Element<T>>&, \
                                                        const Container<BaseSegment<T>>&, const EdgRail<T>&,  \
                                                        const EdgRail<T>&, const BaseSegment<T>&,             \
                                                        const RoundOpt&);                                     \
  template bool OSur<T>::CalcCornRoundFSUR(RemEdgTopo&, FlatSurface<T>&, int, const BaseSegment<T>&, int);  \
  template FlatSurface<T>* OSur<T>::CalcCornRoundGSUR(const GridSurface<T>&, int, const BaseSegment<T>&, int); \
  template void OSur<T>::CalcCornRoundElemOut(DynamicArray<RemEdgTopo>&, Container<Element<T>>&, Points<T>&, \
                                              const OSur<T>*, const OSur<T>*, const BaseSegment<T>&, int);   \
  template void GOSur<T>::RemoveSideSurf(Container<Element<T>>&, Container<OSur<T>>&,                         \
                                         const Container<Edge<T>>&);

// The two scalar types match the extern template declarations in the header.
ZARVO_OSUR_ROUND(double)
ZARVO_OSUR_ROUND(float)
