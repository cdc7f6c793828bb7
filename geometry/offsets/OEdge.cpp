/*
 * Builds the edges between neighbouring offset surfaces and makes both sides agree on them. Edges
 * come from the loops' branches and the surfaces' outer element edges, then receive signed offset
 * values along their segment. Cuts are reconciled first on each edge and then along grid rows, so
 * that neighbours meet in the same places. Last, the output surfaces of a row are brought to
 * common knots and their borders welded, and an edge hands out copies of its output segments.
 */
#include "geometry/offsets/OEdge.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/containers/ArraySearch.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/offsets/GOSur.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Loops.h"

// The edge owns seg; leftSur and rightSur merely point at surfaces held in the caller's container.
template <class T>
OEdge<T>::~OEdge() {
  delete seg;
}

// Sets the edge up for one element edge and tells the surfaces on both sides its index, so at must
// be the edge's slot in its container. A repeated call replaces the old segment. seg stays null
// when the element is missing or gives no segment, which the other methods test for.
template <class T>
void OEdge<T>::Alloc(Container<OSur<T>>& surfs, const Container<Element<T>>& elems, const EdgTopo& etp, int at) {
  this->AllocEtp(elems, etp, at);
  delete seg;
  seg = nullptr;
  if (etp.elem >= 0 && etp.elem < elems.count && elems.items[etp.elem]) {
    seg = elems.items[etp.elem]->CalcEdgSeg(etp);
    if (seg) {
      seg->DirtyOldPnt();
      seg->AllocLength(T(1e-10));
    }
  }
  // An unset side or an index past the container gives null, so an edge on the outline simply has
  // no surface on its open side.
  auto surfOf = [&](const SurfEdgTopo& side) -> OSur<T>* {
    if (side.elem < 0 || side.ih < 0 || side.edg < 0 || side.elem >= surfs.count) return nullptr;
    return surfs.items[side.elem];
  };
  OSur<T>* l = surfOf(this->left);
  OSur<T>* r = surfOf(this->right);
  this->leftSur = l;
  this->rightSur = r;
  if (l) l->AllocOEdg(at, this->left);
  if (r) r->AllocOEdg(at, this->right);
}

// Makes the edges in two passes: one for each branch whose element has a surface, then one for
// each outer element edge that has no edge yet. make chooses the concrete type; a null from it
// skips that edge.
template <class T>
void OEdge<T>::CreateOEdgFromLoopsWith(const std::function<OEdge*()>& make, Container<Edge<T>>& edges,
                                       Container<OSur<T>>& surfs, const Loops<T>& loops) {
  if (!loops.elements) return;
  const Container<Element<T>>& elems = *loops.elements;
  int room = edges.count;
  for (int k = 0; k < surfs.count; ++k)
    if (surfs.items[k] && surfs.items[k]->surf) room += surfs.items[k]->surf->CalcElemEdgCount();
  edges.ReAllocMem(room);
  auto add = [&](const EdgTopo& etp) {
    OEdge* e = make();
    if (!e) return;
    // Taken before the append, so it equals the new edge's slot; Alloc runs after the append, when
    // that slot is filled.
    const int at = edges.count;
    edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, static_cast<Edge<T>*>(e), 4);
    e->Alloc(surfs, elems, etp, at);
  };
  auto hasSurf = [&](int elem) { return elem >= 0 && elem < surfs.count && surfs.items[elem]; };
  for (const Branch<T>& b : loops.branches)
    if (hasSurf(b.edge.elem)) add(b.edge);
  for (int k = 0; k < surfs.count; ++k) {
    OSur<T>* s = surfs.items[k];
    if (!s || !s->surf) continue;
    const int n = s->surf->CalcElemEdgCount();
    for (int i = 0; i < n; ++i) {
      EdgTopo etp = s->surf->CalcElemEdgEtp(i);
      if (etp.elem < 0) continue;
      etp.elem = k;  // the slot, whatever index the element keeps for itself
      if (s->surf->IsEdgInner(etp)) continue;
      // A map entry already set means that a branch or the neighbouring surface has brought this
      // edge in; without the test a shared edge would be made twice.
      if (i < s->edgMap.count && s->edgMap.items[i].edge >= 0) continue;
      add(etp);
    }
  }
}

// Hands offset lists to the edges that the loops' pieces run along. offs is indexed by edge, not
// by piece, so two pieces on one edge read the same list and differ only in direction and
// orientation.
template <class T>
void OEdge<T>::AllocOffsets(Container<Edge<T>>& edges, const Loops<T>& loops,
                            const ArrIntrArr<T, DynamicArray<T>, DynamicArray<Interval>>& offs, const ec_OSide& side) {
  // The points of all pieces together, passed on as the room an edge's value list reserves at its
  // first use.
  int capacity = 0;
  for (const Branch<T>& p : loops.pieces) capacity += std::max(0, int(p.pointCount));
  // A piece finds its edge by the element edge it runs along, seen from
  // either side: the edges follow the branches' order only while every
  // branch got an edge, so a branch id is no edge index.
  struct Key {
    EdgTopo etp;
    int edge;
  };
  DynamicArray<Key> keys;
  keys.ReAllocMem(2 * edges.count);
  for (int i = 0; i < edges.count; ++i) {
    if (!dynamic_cast<OEdge<T>*>(edges.items[i])) continue;
    for (const SurfEdgTopo& sd : {edges.items[i]->left, edges.items[i]->right})
      if (sd.elem >= 0) keys.Add(Key{EdgTopo{sd.elem, sd.ih, sd.edg}, i}, edges.count);
  }
  // The first edge made for an element edge wins a tie.
  std::stable_sort(keys.items, keys.items + keys.count, [](const Key& a, const Key& b) { return a.etp < b.etp; });
  auto edgeOf = [&](const EdgTopo& etp) {
    const Key* k = std::lower_bound(keys.items, keys.items + keys.count, etp,
                                    [](const Key& a, const EdgTopo& b) { return a.etp < b; });
    // The search stops at the first key not less than the wanted one, so equality still has to be
    // tested; -1 means no edge runs there.
    return k != keys.items + keys.count && k->etp == etp ? k->edge : -1;
  };
  for (const Loop<T>& l : loops.loops) {
    for (int i = 0; i < l.pieceCount; ++i) {
      // With side 0, a loop without orientation uses only the first half of its pieces: of 6,
      // pieces 0 to 2 pass; of 5, only 0 and 1.
      if (side.Int() == 0 && i >= l.pieceCount / 2 && l.orientation == CwAcw_None) continue;
      const int pi = l.firstPiece + i;
      if (pi < 0 || pi >= loops.pieces.count) break;
      const Branch<T>& p = loops.pieces.items[pi];
      const int ei = edgeOf(p.edge);
      if (ei < 0 || ei >= edges.count || ei >= offs.Count()) continue;
      auto* e = dynamic_cast<OEdge<T>*>(edges.items[ei]);
      if (!e) continue;
      e->AllocOEdgOffsetsFast(offs[ei], static_cast<e_FwdRev>(p.reversed), static_cast<e_CwAcw>(l.orientation), side,
                              capacity);
    }
  }
}

// Carries intervals stored by branch id over to edge indices. A branch goes to the first edge that
// has its element edge on either side, and the first branch to reach an edge wins. Edges that no
// branch reaches keep (-1, 0).
template <class T>
void OEdge<T>::CalcEdgIntrFromBranchIntr(DynamicArray<Interval>& out, const Container<Edge<T>>& edges,
                                         const Loops<T>& loops, const DynamicArray<Interval>& byBranch) {
  out.ReAlloc(edges.count);
  for (Interval& r : out) r = Interval(-1, 0);
  DynamicArray<bool> taken;
  taken.ReAlloc(edges.count);
  for (bool& t : taken) t = false;
  for (const Branch<T>& b : loops.branches) {
    if (b.id < 0 || b.id >= byBranch.count) continue;
    for (int i = 0; i < edges.count; ++i) {
      const Edge<T>* e = edges.items[i];
      if (!e) continue;
      const auto on = [&b](const SurfEdgTopo& s) { return s.elem >= 0 && EdgTopo{s.elem, s.ih, s.edg} == b.edge; };
      if (!on(e->left) && !on(e->right)) continue;
      if (!taken.items[i]) {
        out.items[i] = byBranch.items[b.id];
        taken.items[i] = true;
      }
      // Ends the search even when the edge was already taken, so a later branch does not spill
      // over onto another edge.
      break;
    }
  }
}

// Appends one list of signed offsets to offVals and points fwdOff or revOff at it, depending on
// its sign. The list needs exactly one value for each of the segment's TpCount places; otherwise,
// or when it is all zeros, the edge stays as it was.
template <class T>
void OEdge<T>::AllocOEdgOffsetsFast(const IntrArr<T, DynamicArray<T>>& vals, const e_FwdRev& dir,
                                    const e_CwAcw& orient, const ec_OSide& side, int capacity) {
  const int n = vals.Count();
  if (!seg || n <= 0 || n != seg->TpCount()) return;
  if (vals.intr.start < 0 || vals.intr.start + n > vals.array.count) return;
  // A list starting at 0 may still taper up to a real offset: only a list
  // of zeros offsets nothing.
  bool any = false;
  for (int i = 0; i < n && !any; ++i) any = vals[i] != 0;
  if (!any) return;
  if (offVals.capacity == 0 && capacity > 0) offVals.ReAllocMem(capacity);
  const int s = offVals.count;
  // Copied first: vals may view the shared array itself, which may move.
  DynamicArray<T> take;
  take.ReAlloc(n);
  for (int i = 0; i < n; ++i) take.items[i] = vals[i];
  for (int i = 0; i < n; ++i) offVals.Add(take.items[i], n);
  // Taken only after the last Add, which may move the items and leave an earlier pointer dangling.
  T* v = offVals.items + s;
  // With side 0 the orientation picks the sign that counts, and both cases end without negative
  // values: {-2, 0, 3} becomes {0, 0, 3} for Cw and {2, 0, 0} for Acw.
  if (side.Int() == 0) {
    if (orient == CwAcw_Cw) {
      for (int i = 0; i < n; ++i)
        if (v[i] < 0) v[i] = 0;
    } else if (orient == CwAcw_Acw) {
      for (int i = 0; i < n; ++i) v[i] = v[i] > 0 ? T(0) : -v[i];
    }
  }
  // A piece running against the edge meets the values from the far end and with the sides swapped,
  // so order and sign both turn: {0, 2, 3} becomes {-3, -2, 0} and is filed under revOff.
  if (dir == 1) {
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
      const T t = v[i];
      v[i] = v[j];
      v[j] = t;
    }
    for (int i = 0; i < n; ++i) v[i] = -v[i];
  }
  // The first non-zero value decides, since a taper may begin at 0. If the sign selection above
  // left only zeros, neither interval is set.
  T first = 0;
  for (int i = 0; i < n && first == 0; ++i) first = v[i];
  if (first > 0)
    fwdOff = Interval(s, n);
  else if (first < 0)
    revOff = Interval(s, n);
}

// Files a cut at the start of the edge when its side equals dir, else at the end: with dir 1, side
// 1 goes to startRefs and side 0 to endRefs. The reference keeps the addresses of list and cutSeg,
// so both must outlive it; an index that yields no cut files nothing.
template <class T>
void OEdge<T>::AddCuts_GOSUR(NewPntCnt&, ObjectArray<Cut>& list, int index, const BaseSegment<double>& cutSeg,
                             const e_FwdRev& dir, T) {
  CutRef ref;
  ref.list = &list;
  ref.index = index;
  ref.seg = &cutSeg;
  const Cut* cut = ref.Get();
  if (!cut) return;
  Container<CutRef>& to = cut->side == static_cast<int>(dir) ? startRefs : endRefs;
  to.items = MoveItemToCont(to.items, to.count, to.capacity, new CutRef(ref), 2);
}

namespace {

// Adds a cut at arc length arc from the edge's start. The clamp holds it on the edge: arc 12 on a
// length of 10 lands on the end, and a slightly negative arc on the start.
template <class T>
void AddEdgCut(ObjectArray<SegCut<double, Vec3<double>>>& cuts, const BaseSegment<T>& seg, T arc, int side,
               double dist, int pnt) {
  // A zero-length edge has no arc lengths to look up: it is all its start.
  const T len = seg.CalcLength();
  const T t = len > 0 ? seg.CalcLengthT(std::clamp(arc, T(0), len)) : seg.StartT();
  Vec3<T> p;
  seg.CalcPnt(p, t);
  SegCut<double, Vec3<double>>* c = cuts.AddEmptyM(4);
  c->t = t;
  c->pos = Vec3<double>(p.x, p.y, p.z);
  c->side = side;
  c->dist = dist;
  c->pnt = pnt;
}

// An insertion sort, which suits short and nearly sorted lists; cuts with equal t keep their
// order.
template <class C>
void SortByT(ObjectArray<C>& cuts) {
  for (int i = 1; i < cuts.count; ++i)
    for (int j = i; j > 0 && cuts[j].t < cuts[j - 1].t; --j) std::swap(cuts[j], cuts[j - 1]);
}

}  // namespace

// Brings a referenced point onto the edge. A cut within tol on each axis is reused and its number
// written back into ref; otherwise a cut is added where the segment's point search lands. False
// means that the number is already on a cut, that there is no segment or that the search found no
// place.
template <class T>
bool OEdge<T>::AddCuts_FOSUR(NewPntCnt& cnt, PRef<T>& ref, T tol) {
  const Vec3<T> at = ref.CalcCp();
  for (int i = 0; i < cuts.count; ++i) {
    Cut& c = cuts[i];
    // A reference without a point is never "the same" as a cut without one.
    if (ref.pnt >= 0 && c.pnt == ref.pnt) return false;
    if (std::abs(c.pos.x - at.x) < tol && std::abs(c.pos.y - at.y) < tol && std::abs(c.pos.z - at.z) < tol) {
      // Merged before ref.pnt is overwritten, as the reference's own number is lost after that.
      if (c.pnt != -1) cnt.MergeGroups(c.pnt, ref.pnt);
      ref.pnt = c.pnt;
      ref.state = c.pnt >= 0 ? 3 : -1;
      return true;
    }
  }
  if (!seg) return false;
  SegCut<T, Vec3<T>> near;
  if (!seg->IteratePnt(near, at, tol, T(0))) return false;
  Cut* c = cuts.AddEmptyM(4);
  c->t = near.t;
  c->pos = Vec3<double>(near.pos.x, near.pos.y, near.pos.z);
  c->pnt = ref.pnt;
  // The sort swaps cuts in place, so c may name a different cut from here on.
  SortByT(cuts);
  return true;
}

// Makes the cuts filed at the edge's two ends agree with each other and with the edge's own cuts.
// All cuts at one end move to the largest distance among them. It acts on at most two references
// an end and at least one in all; a reference that no longer resolves ends the call before
// anything has moved.
template <class T>
void OEdge<T>::UnifyGSurCuts(T tol) {
  const int ns = startRefs.count, ne = endRefs.count;
  if (!seg || ns >= 3 || ne >= 3 || ns + ne == 0) return;
  // The cuts as their lists hold them now: the lists may have grown, and
  // moved their items, since the references were filed.
  Cut* sc[2] = {};
  Cut* ec[2] = {};
  for (int i = 0; i < ns; ++i)
    if (!startRefs.items[i] || !startRefs.items[i]->seg || !(sc[i] = startRefs.items[i]->Get())) return;
  for (int i = 0; i < ne; ++i)
    if (!endRefs.items[i] || !endRefs.items[i]->seg || !(ec[i] = endRefs.items[i]->Get())) return;
  const double len = seg->CalcLength();
  double ds = 0, de = 0;
  for (int i = 0; i < ns; ++i) ds = i == 0 ? sc[i]->dist : std::max(ds, sc[i]->dist);
  for (int i = 0; i < ne; ++i) de = i == 0 ? ec[i]->dist : std::max(de, ec[i]->dist);
  if (!std::isfinite(ds) || !std::isfinite(de) || !std::isfinite(len)) return;
  // Distances 6 and 9 on an edge of 10 become 4 and 6, so both ends meet in one place. Adding tol
  // makes ends that nearly touch meet as well.
  if (double(tol) + ds + de > len) {
    // Both offsets do not fit: the edge is shared in their ratio. Two zero
    // offsets share nothing.
    const double sum = ds + de;
    ds = sum > 0 ? ds / sum * len : 0;
    de = len - ds;
  }
  // Every reference is moved on its own segment, also a single one: a cut
  // left at its old distance would lie beyond the other end's.
  auto settle = [](Container<CutRef>& refs, Cut* const* c, double d) {
    // The first cut's number is passed on for every cut at this end, so that they share one point.
    const int pnt = refs.count > 0 ? c[0]->pnt : -1;
    for (int i = 0; i < refs.count; ++i) c[i]->ResizeOffset(*refs.items[i]->seg, d, pnt);
  };
  settle(startRefs, sc, ds);
  settle(endRefs, ec, de);

  const Cut* s0 = ns > 0 ? sc[0] : nullptr;
  Cut* e0 = ne > 0 ? ec[0] : nullptr;
  // An edge without cuts gets its own from the settled ends. If it already has one or two, those
  // stay and the filed cuts move to them. Combinations not listed below stay as settled.
  if (cuts.count == 0) {
    if (s0) AddEdgCut<T>(cuts, *seg, T(s0->dist), 0, s0->dist, s0->pnt);
    if (e0) {
      // Distances at this end count back from the end of the edge: 3 on a length of 10 is arc 7.
      AddEdgCut<T>(cuts, *seg, T(len - e0->dist), 1, e0->dist, e0->pnt);
      Cut& added = cuts[cuts.count - 1];
      // One new point on both ends: one place on the edge.
      if (added.pnt >= 0)
        for (int i = 0; i < cuts.count - 1; ++i)
          if (cuts[i].pnt == added.pnt) {
            added.t = cuts[i].t;
            added.pos = cuts[i].pos;
            break;
          }
    }
    SortByT(cuts);
  } else if (cuts.count == 1) {
    const Cut& c = cuts[0];
    // The edge's own cut rules: at arc 4 on a length of 10, a start cut gets distance 4 and an end
    // cut gets 6.
    const double arc = seg->CalcLength(T(c.t));
    if (ns == 1 && ne == 0)
      sc[0]->ResizeOffset(*startRefs.items[0]->seg, arc, c.pnt);
    else if (ns == 0 && ne == 1)
      ec[0]->ResizeOffset(*endRefs.items[0]->seg, len - arc, c.pnt);
  } else if (cuts.count == 2 && ns == 1 && ne == 1) {
    // The cut with the smaller t serves the start and the other the end, whatever their order in
    // the list.
    const int a = cuts[1].t < cuts[0].t ? 1 : 0;
    const Cut& ca = cuts[a];
    const Cut& cb = cuts[1 - a];
    sc[0]->ResizeOffset(*startRefs.items[0]->seg, seg->CalcLength(T(ca.t)), ca.pnt);
    ec[0]->ResizeOffset(*endRefs.items[0]->seg, len - seg->CalcLength(T(cb.t)), cb.pnt);
  }
}

// One step of a walk along a row, with params carrying cut parameters in the row's direction. An
// edge with fewer cuts than params gains the missing ones; then params is rebuilt from the edge.
// The list therefore does not shrink during a walk.
template <class T>
void OEdge<T>::UnifyCutsFnc(NewPntCnt& cnt, DynamicArray<T>& params, Container<Edge<T>>& edges,
                            DynamicArray<FwdEdgI>& row, int i) {
  if (i < 0 || i >= row.count) return;
  const int ei = row.items[i].edge;
  if (ei < 0 || ei >= edges.count) return;
  // A slot that holds no offset edge passes the list on untouched.
  auto* e = dynamic_cast<OEdge<T>*>(edges.items[ei]);
  if (!e || !e->seg) return;
  const bool r = row.items[i].rev != 0;
  const double t0 = e->seg->StartT(), t1 = e->seg->EndT();
  // Converts between the row's direction and the edge's own. It is its own inverse, so it serves
  // both ways: on a reversed edge from 0 to 10, 3 becomes 7 and 7 becomes 3.
  auto mirror = [&](double p) { return r ? t1 - (p - t0) : p; };
  if (params.count > e->cuts.count) {
    // Each cut already here uses up the nearest parameter, and what remains is missing: 2, 5, 8
    // against a cut at 5.1 leaves 2 and 8 to add.
    for (int k = 0; k < e->cuts.count && params.count > 0; ++k)
      params.Delete(ArrayFindNearest(params, T(mirror(e->cuts[k].t))));
    for (int k = 0; k < params.count; ++k) {
      const T t = T(mirror(double(params.items[k])));
      Vec3<T> p;
      e->seg->CalcPnt(p, t);
      Cut* c = e->cuts.AddEmptyM(4);
      c->t = t;
      c->pos = Vec3<double>(p.x, p.y, p.z);
      c->pnt = cnt.count++;
    }
    SortByT(e->cuts);
  }
  params.count = 0;
  for (int k = 0; k < e->cuts.count; ++k) params.Add(T(mirror(e->cuts[k].t)), e->cuts.count);
  // On a reversed edge the mirrored cuts come out in descending order, so they are sorted again.
  for (int a = 1; a < params.count; ++a)
    for (int b = a; b > 0 && params.items[b] < params.items[b - 1]; --b) std::swap(params.items[b], params.items[b - 1]);
}

// Settles each edge by itself first, because the cuts this adds are among those then spread along
// the rows. Without rows it stops there.
template <class T>
void OEdge<T>::UnifyCuts(NewPntCnt& cnt, Container<Edge<T>>& edges, bool rows, T tol) {
  for (int i = 0; i < edges.count; ++i)
    if (auto* e = dynamic_cast<OEdge<T>*>(edges.items[i])) e->UnifyGSurCuts(tol);
  if (!rows) return;
  thread_local DynamicArray<FwdEdgI> row;
  DynamicArray<T> params;
  for (int i = 0; i < edges.count; ++i) {
    if (!edges.items[i]) continue;
    Edge<T>::CalcEdgGridRow(row, edges, FwdEdgI{i, 0});
    params.count = 0;
    // A forward walk brings extra cuts only to later edges, so a backward one follows: cut counts
    // 1, 3, 1 become 1, 3, 3 and then 3, 3, 3. A row whose counts already agree gains nothing when
    // walked again from another edge.
    for (int k = 0; k < row.count; ++k) UnifyCutsFnc(cnt, params, edges, row, k);
    for (int k = row.count - 1; k >= 0; --k) UnifyCutsFnc(cnt, params, edges, row, k);
  }
}

// Makes the output surfaces along each grid row fit together: their knots are gathered and brought
// to one common vector, and only then are the borders welded and exported to the edges.
// rowsRefined keeps a row from being handled again from another of its edges.
template <class T>
void OEdge<T>::RefineSurfOutRows(NewPntCnt& cnt, Container<Element<T>>& out, Container<Edge<T>>& edges,
                                 const Container<OSur<T>>& surfs, double) {
  thread_local DynamicArray<FwdEdgI> row;
  thread_local Container<BKnot<T>> knots;
  auto oedge = [&](int i) -> OEdge* {
    return i >= 0 && i < edges.count ? dynamic_cast<OEdge*>(edges.items[i]) : nullptr;
  };
  auto grid = [](ESur<T>* s) -> GOSur<T>* { return s && s->IsGridOSur() ? static_cast<GOSur<T>*>(s) : nullptr; };
  // The surface of a row entry that lies towards the rest of the row.
  auto inward = [&](const FwdEdgI& f) -> GOSur<T>* {
    OEdge* r = oedge(f.edge);
    return r ? grid(f.rev == 0 ? r->rightSur : r->leftSur) : nullptr;
  };
  for (int i = 0; i < edges.count; ++i) {
    OEdge* e = oedge(i);
    if (!e || e->rowsRefined) continue;
    const bool closed = Edge<T>::CalcEdgGridRow(row, edges, FwdEdgI{i, 0});
    // Knots are shared segment by segment, so each edge needs the same number of output segments,
    // none counting as one. Counts 2, 2, 3 skip the refinement, but the welding below still runs.
    int k = -1;
    bool same = true;
    for (int j = 0; j < row.count; ++j) {
      const OEdge* r = oedge(row.items[j].edge);
      const int kj = r ? std::max(1, r->segsOut.count) : 1;
      if (k < 0)
        k = kj;
      else if (kj != k)
        same = false;
    }
    // A closed row has as many surfaces as edges; an open one has one fewer, as nothing follows
    // its last edge.
    const int n = closed ? row.count : row.count - 1;
    for (int s = 0; same && n > 0 && s < k; ++s) {
      knots.Reset();
      for (int j = 0; j < n; ++j)
        if (GOSur<T>* g = inward(row.items[j])) g->ExportRowSurfOutKnots(knots, out, row.items[j], s);
      // Later vectors are rounded against earlier ones before any comparison, so that knots a
      // rounding error apart do not enter the common vector as two.
      for (int a = 0; a < knots.count; ++a)
        for (int b = a + 1; b < knots.count; ++b)
          if (knots.items[a] && knots.items[b]) knots.items[b]->RoundNumErr(*knots.items[a], T(1e-10));
      if (knots.count < 2 || !knots.items[0]) continue;
      KnotInsert<T> extra;
      for (int b = 1; b < knots.count; ++b)
        if (knots.items[b]) extra.AddKnot(*knots.items[0], *knots.items[b]);
      // Nothing to add to the first vector still leaves the others to be
      // refined up to it when they lack some of its knots.
      BKnot<T> common(*knots.items[0]);
      for (int q = 0; q < extra.count; ++q) common.Add(extra.items[q], extra.count);
      // The extra knots were appended at the back, so the vector is out of order until this sort.
      std::sort(common.items, common.items + common.count);
      for (int j = 0; j < n; ++j)
        if (GOSur<T>* g = inward(row.items[j])) g->ImportRowSurfOutKnotRefine(out, common, row.items[j], s);
    }
    for (int j = 0; j < row.count; ++j) {
      OEdge* r = oedge(row.items[j].edge);
      if (!r) continue;
      // An edge with a surface on one side only skips this block but is still marked as done.
      if (r->leftSur && r->rightSur) {
        GOSur<T>* gl = grid(r->leftSur);
        GOSur<T>* gr = grid(r->rightSur);
        if (gl && gr)
          gl->WeldSurOutOuterEdg(cnt, out, surfs, r->left, r->right);
        else if (gl)
          gl->RefreshNoPntSurOutOuterEdg(cnt, out, r->left);
        else if (gr)
          gr->RefreshNoPntSurOutOuterEdg(cnt, out, r->right);
        // Exported after the weld, so the segments reflect the welded border; the left surface is
        // asked first when both are grids.
        if (gl)
          gl->ExportSurfOutOuterEdg(r->segsOut, out, r->left);
        else if (gr)
          gr->ExportSurfOutOuterEdg(r->segsOut, out, r->right);
      }
      r->rowsRefined = true;
    }
    // Marks the starting edge even if the walk gave back an empty row.
    e->rowsRefined = true;
  }
  // Waits until all rows are welded, then goes over the output segments of every edge, including
  // those outside the loop above.
  for (int i = 0; i < edges.count; ++i)
    if (OEdge* e = oedge(i))
      for (int q = 0; q < e->segsOut.count; ++q)
        if (e->segsOut.items[q]) e->segsOut.items[q]->RefreshNoPnt(cnt);
}

// Appends copies of the edge's output segments to out and returns the interval they occupy; an
// edge without any gives a copy of seg. For dir 1 the list is walked backwards and each copy
// reversed, so A, B comes out as B reversed, A reversed. The edge's own segments stay unchanged.
template <class T>
Interval OEdge<T>::CalcSegOut(Container<BaseSegment<T>>& out, const e_FwdRev& dir) const {
  const int first = out.count;
  const int n = segsOut.count;
  out.ReAllocMem(out.count + std::max(1, n));
  auto put = [&](const BaseSegment<T>* s) {
    if (!s) return;
    BaseSegment<T>* c = s->Clone();
    if (!c) return;
    if (dir == 1) c->Reverse();
    out.items = MoveItemToCont(out.items, out.count, out.capacity, c, 1);
  };
  if (n == 0)
    put(seg);
  else if (dir == 1)
    for (int i = n - 1; i >= 0; --i) put(segsOut.items[i]);
  else
    for (int i = 0; i < n; ++i) put(segsOut.items[i]);
  // Counted from out itself, because a null segment or a failed clone adds nothing; the length may
  // be 0.
  return Interval(first, out.count - first);
}

template class OEdge<double>;
template class OEdge<float>;
