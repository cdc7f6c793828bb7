/*
 * Builds two indexes over a polygon set and answers neighbourhood queries from them. One lists,
 * per point, the places where surface loops use it; the other is a list of distinct edges with,
 * per point, the edges that begin or end there. Queries look up candidates at an edge's end points
 * and confirm them by comparing control point indices. The group walk alternates between the two:
 * a loop step finds the stored edge, and that edge's uses give the next surface. The two builders
 * therefore have to run before the queries, and again once points or loops have changed.
 */
#include "geometry/mesh/SurfTopo.h"

#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Surf.h"

namespace {

// The control points of a loop edge that enter the point lists: all but the
// last, which is the next edge's first. A periodic segment has no such end
// point: its last Degree() references repeat its first ones, so each of its
// distinct control points enters once (leaving out one more would hide a
// control point of the loop from every query).
template <class B>
int EnteredCount(const B& seg) {
  // A straight edge of 2 points enters 1; a closed cubic with 5 distinct points has Count() 8 and
  // enters 8 - 3 = 5. An empty open segment would give -1, hence the clamp below.
  const int n = seg.closed ? seg.Count() - seg.Degree() : seg.Count() - 1;
  return n > 0 ? n : 0;
}

}  // namespace

// Turns a surface, loop and edge position into the segment, or null when one of them is out of
// range or the surface slot is empty. The queries pass positions on unchecked and rely on testing
// the answer for null.
template <class T, class S, class B>
const B* SurfTopo<T, S, B>::SegAt(int s, int ih, int edg) const {
  const S* f = SurfAt(s);
  if (!f || ih < 0 || ih >= f->IhCount() || edg < 0 || edg >= f->EdgCount(ih)) return nullptr;
  const Container<B>& loop = (*f)[ih];
  return edg < loop.count ? loop.items[edg] : nullptr;
}

// Compares point indices place by place and nothing else, so weights or degree play no part in
// whether two edges count as the same. With reversed, 1 7 4 matches 4 7 1, as place 0 is held
// against place 2.
template <class T, class S, class B>
bool SurfTopo<T, S, B>::Matches(const B& a, const B& b, bool reversed) const {
  const int n = a.Count();
  if (n != b.Count()) return false;
  for (int k = 0; k < n; ++k)
    if (a.Pnt(k) != b.Pnt(reversed ? n - 1 - k : k)) return false;
  return true;
}

template <class T, class S, class B>
void SurfTopo<T, S, B>::AllocPntSurfI() {
  const int n = points->pnt.count;
  if (n == 0) return;
  pntSurf.Build(nullptr, n);
  for (int s = 0; s < surfs->count; ++s)
    if (surfs->items[s]) AddSurfPntSurfI(s);
}

// Nothing here looks for entries the surface already has, so enter a surface once per build. Edges
// that IsEdgOuterNotSing rejects leave no entry, which keeps them out of the queries that start
// from pntSurf.
template <class T, class S, class B>
void SurfTopo<T, S, B>::AddSurfPntSurfI(int surf) {
  const S* f = SurfAt(surf);
  if (!f) return;
  for (int h = 0; h < f->IhCount(); ++h) {
    for (int e = 0; e < f->EdgCount(h); ++e) {
      const B* seg = SegAt(surf, h, e);
      if (!seg || !f->IsEdgOuterNotSing(h, e)) continue;
      const int m = EnteredCount(*seg);
      for (int k = 0; k < m; ++k) {
        const int p = seg->Pnt(k);
        // The place k is what later queries filter on: 0 says the edge starts at this point, a
        // larger value that the point lies further along it.
        if (p >= 0 && p < pntSurf.count) pntSurf.Add(p, SIEP{surf, h, e, k});
      }
    }
  }
}

template <class T, class S, class B>
void SurfTopo<T, S, B>::AllocEdges() {
  const int n = points->pnt.count;
  if (n == 0) return;
  pntEdg.Build(nullptr, n);
  // pntEdg holds positions in edges, so the two are started afresh together; a position kept from
  // an earlier build would name the wrong edge.
  edges.Reset();
  for (int s = 0; s < surfs->count; ++s)
    if (surfs->items[s]) AddSurfEdges(s);
}

template <class T, class S, class B>
void SurfTopo<T, S, B>::AddSurfEdges(int surf) {
  const S* f = SurfAt(surf);
  if (!f) return;
  for (int h = 0; h < f->IhCount(); ++h) {
    for (int e = 0; e < f->EdgCount(h); ++e) {
      const B* seg = SegAt(surf, h, e);
      if (!seg || !f->IsEdgOuterNotSing(h, e) || seg->Count() <= 1 || seg->IsSingularPnt()) continue;
      const int a = seg->Pnt(0);
      const int b = seg->Pnt(seg->Count() - 1);
      // Both ends must have a list, because FindEdg reaches a stored edge only through the lists
      // of its two end points.
      if (a < 0 || a >= pntEdg.count || b < 0 || b >= pntEdg.count) continue;
      // Finds the edge in either direction, so an edge shared by two surfaces is stored once,
      // running the way the first surface entered runs it. This works because each new edge is put
      // into pntEdg before the next one is looked up.
      if (FindEdg(*seg).i >= 0) continue;
      // Stores the loop's own segment, not a clone. The edge list must not delete it, and changing
      // it through this pointer would change the surface.
      edges.Add(const_cast<B*>(seg), points->pnt.count);
      const int idx = edges.count - 1;
      pntEdg.Add(a, idx);
      // A closed edge has one end point and gets one entry there; a second would make PntIncidEdg
      // report it twice.
      if (b != a) pntEdg.Add(b, idx);
    }
  }
}

// A stored edge with the same two ends stands in the lists of both, so the search takes the
// indices common to the two lists and compares full control points only for those. Comparing all
// points matters, since two different curves can join the same ends.
template <class T, class S, class B>
EdgIdx SurfTopo<T, S, B>::FindEdg(const B& seg) const {
  const int n = seg.Count();
  if (n < 1) return NoEdg();
  const int a = seg.Pnt(0);
  const int b = seg.Pnt(n - 1);
  if (a < 0 || a >= pntEdg.count || b < 0 || b >= pntEdg.count) return NoEdg();
  const auto la = pntEdg[a];
  const auto lb = pntEdg[b];
  for (int i = 0; i < la.count; ++i) {
    for (int k = 0; k < lb.count; ++k) {
      if (la.items[i] != lb.items[k]) continue;
      const B& e = *edges.items[la.items[i]];
      if (e.Count() != n) continue;
      // The stored edge's first point decides which reading is tried. With 1 4 stored, the segment
      // 4 1 has a = 4, the stored start 1 differs, and the reversed comparison gives e_Rev. A
      // closed edge starts at a in both readings, so it is compared forwards only, and its reverse
      // is a separate edge.
      if (e.Pnt(0) == a && Matches(e, seg, false)) return EdgIdx{la.items[i], e_Fwd};
      if (e.Pnt(0) != a && Matches(e, seg, true)) return EdgIdx{la.items[i], e_Rev};
    }
  }
  return NoEdg();
}

template <class T, class S, class B>
bool SurfTopo<T, S, B>::PntIncidEdg(DynamicArray<EdgIdx>& out, int pnt, int excluded) const {
  out.Reset();
  if (pnt < 0 || pnt >= pntEdg.count) return false;
  const auto l = pntEdg[pnt];
  for (int i = 0; i < l.count; ++i) {
    const int e = l.items[i];
    if (e == excluded || e < 0 || e >= edges.count) continue;
    const B& seg = *edges.items[e];
    // A closed edge starts and ends at pnt and is reported once, as forward.
    out.Add(EdgIdx{e, seg.Count() > 0 && seg.Pnt(0) == pnt ? e_Fwd : e_Rev}, l.count);
  }
  return out.count > 0;
}

template <class T, class S, class B>
void SurfTopo<T, S, B>::EdgPntIncidNurbs(DynamicArray<SIEO>& out, const B& edge) const {
  if (pntSurf.count != points->pnt.count || out.count != 0) return;
  const int n = edge.Count();
  if (n < 1) return;
  for (const bool reversed : {false, true}) {
    // A closed edge starts and ends at one point: its reversed reading
    // would list the same uses a second time, or other loops' uses as the
    // reverse of one they do not run.
    if (reversed && edge.Pnt(n - 1) == edge.Pnt(0)) break;
    const int p = edge.Pnt(reversed ? n - 1 : 0);
    // Skips just this reading: an unusable first point does not stop the search from the last one.
    if (p < 0 || p >= pntSurf.count) continue;
    const auto l = pntSurf[p];
    for (int i = 0; i < l.count; ++i) {
      const SIEP& u = l.items[i];
      // A use begins where its edge begins, so entries further along an edge cannot match. For
      // edge 1 4 between two squares, the list of point 1 yields the loop running 1 to 4 with
      // direction 0, and the list of point 4 yields the one running 4 to 1 with direction 1.
      if (u.val != 0) continue;
      const B* seg = SegAt(u.item, u.ih, u.edg);
      if (seg && Matches(*seg, edge, reversed)) out.Add(SIEO{u.item, u.ih, u.edg, reversed ? 1 : 0}, 4);
    }
  }
}

template <class T, class S, class B>
void SurfTopo<T, S, B>::SurfEdgIncidNurbs(DynamicArray<SIEO>& out, int surf, int ih, int edg,
                                         bool consistentOnly) const {
  const S* f = SurfAt(surf);
  const B* seg = SegAt(surf, ih, edg);
  if (!f || !seg || !f->IsEdgOuterNotSing(ih, edg)) return;
  const EdgIdx e = FindEdg(*seg);
  if (e.i < 0) return;
  // Asks with the stored edge rather than seg, so the directions in out are relative to the edge
  // list and can be compared with an EdgIdx. Pass an empty out: a filled one gains no uses.
  EdgPntIncidNurbs(out, *edges.items[e.i]);
  // Runs from the end because DeleteFast moves the last use into the gap; that use has then
  // already been tested. A forward loop would skip it. The same holds for the second pass below.
  for (int k = out.count - 1; k >= 0; --k)
    if (out.items[k].surf == surf) out.DeleteFast(k);
  if (!consistentOnly || seg->Count() < 1) return;
  const int own = f->CalcOrient(ih);
  const int start = seg->Pnt(0);
  for (int k = out.count - 1; k >= 0; --k) {
    const SIEO& o = out.items[k];
    const S* g = SurfAt(o.surf);
    const B* other = SegAt(o.surf, o.ih, o.edg);
    if (!g || !other || other->Count() < 1) continue;
    // Equal flags mean the loops turn against each other. If surf runs 1 to 4, a neighbour of
    // equal orientation running 4 to 1 gives false and true and stays; one running 1 to 4 gives
    // true and true and is dropped.
    const bool coDirected = other->Pnt(0) == start;
    const bool sameOrient = g->CalcOrient(o.ih) == own;
    if (coDirected == sameOrient) out.DeleteFast(k);
  }
}

// The part of out from first onwards serves as result and queue at once: the loop expands entry w
// while new surfaces are appended behind it. Entries that were in out before the call are neither
// expanded nor marked, so they can be listed again.
template <class T, class S, class B>
void SurfTopo<T, S, B>::SurfConnectNurbs(DynamicArray<int>& out, const DynamicArray<int>& starts) const {
  DynamicArray<bool> marked;
  marked.ReAlloc(surfs->count);
  for (int s = 0; s < marked.count; ++s) marked.items[s] = false;
  const int first = out.count;
  for (int k = 0; k < starts.count; ++k) {
    const int s = starts.items[k];
    if (s >= 0 && s < marked.count) marked.items[s] = true;
    // Starts are appended even when out of range or repeated; an index without a surface is passed
    // over when its turn comes.
    out.Add(s, starts.count);
  }
  for (int w = first; w < out.count; ++w) {
    const S* f = SurfAt(out.items[w]);
    if (!f) continue;
    for (int h = 0; h < f->IhCount(); ++h) {
      for (int e = 0; e < f->EdgCount(h); ++e) {
        const B* seg = SegAt(out.items[w], h, e);
        if (!seg) continue;
        for (int c = 0; c < seg->Count(); ++c) {
          const int p = seg->Pnt(c);
          if (p < 0 || p >= pntSurf.count) continue;
          const auto l = pntSurf[p];
          for (int i = 0; i < l.count; ++i) {
            const int s = l.items[i].item;
            if (s < 0 || s >= marked.count || marked.items[s]) continue;
            // Marked on being listed, not on being expanded, so a surface reached through several
            // points is still appended once.
            marked.items[s] = true;
            out.Add(s, 8);
          }
        }
      }
    }
  }
}

// For each loop edge starting at pnt, two segments leave the point: that edge, and the one before
// it turned round. At the corner 1 of two squares, the first gives 1-4 and 1-0, the second gives
// 1-2 and a turned 4-1, which is held already and deleted.
template <class T, class S, class B>
void SurfTopo<T, S, B>::PntIncidEdgSeg(int pnt, Container<B>& segs) const {
  if (pnt < 0 || pnt >= pntSurf.count) return;
  auto held = [&](const B& seg) {
    for (int k = 0; k < segs.count; ++k)
      if (segs.items[k] && Matches(*segs.items[k], seg, false)) return true;
    return false;
  };
  const auto l = pntSurf[pnt];
  for (int i = 0; i < l.count; ++i) {
    const SIEP& u = l.items[i];
    // The lists also hold the inner control points of curved edges; only
    // an edge's first point is where it leaves.
    if (u.val != 0) continue;
    const S* f = SurfAt(u.item);
    if (!f) continue;
    const int n = f->EdgCount(u.ih);
    if (n <= 0) continue;
    const B* seg = SegAt(u.item, u.ih, u.edg);
    if (seg && f->IsEdgAlloc(u.edg) && !seg->IsSingularPnt() && !held(*seg))
      segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, seg->Clone(), 4);
    // Adding n before the modulo wraps the first edge to the last: with 4 edges, (0 + 4 - 1) % 4 =
    // 3.
    const int prev = (u.edg + n - 1) % n;
    const B* before = SegAt(u.item, u.ih, prev);
    if (!before || !f->IsEdgAlloc(prev) || before->IsSingularPnt()) continue;
    B* turned = before->Clone();
    turned->Reverse();
    if (held(*turned)) {
      delete turned;
      continue;
    }
    segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, turned, 4);
  }
}

// Counts uses, not surfaces: an edge that one surface uses twice is not open. An edge without any
// use is open, and so is every edge while the point lists have not been built.
template <class T, class S, class B>
bool SurfTopo<T, S, B>::IsOpenEdg(const B& seg) const {
  DynamicArray<SIEO> uses;
  EdgPntIncidNurbs(uses, seg);
  return uses.count < 2;
}

template <class T, class S, class B>
void SurfTopo<T, S, B>::ExportEdgNSeg(SObject<B>& out, const EdgIdx& e) const {
  if (e.i < 0 || e.i >= edges.count) return;
  const B& edge = *edges.items[e.i];
  DynamicArray<SIEO> uses;
  EdgPntIncidNurbs(uses, edge);
  if (uses.count == 0) return;
  const B* seg = SegAt(uses.items[0].surf, uses.items[0].ih, uses.items[0].edg);
  if (!seg) return;
  B* copy = seg->Clone();
  const int start = e.t == e_Rev ? edge.Pnt(edge.Count() - 1) : edge.Pnt(0);
  // The first use may run against the stored edge, so the clone is turned by comparing start
  // points, not by its recorded direction. For stored edge 1 4 and e_Rev, start is 4, and a clone
  // starting at 1 is reversed. A closed edge starts at the same point either way and stays as it
  // is.
  if (copy->Count() > 0 && copy->Pnt(0) != start) copy->Reverse();
  out = copy;
}

template <class T, class S, class B>
void SurfTopo<T, S, B>::ExportEdgSel(DynamicArray<bool>& out, const DynamicArray<int>& surfList) const {
  out.Reset();
  for (int i = 0; i < edges.count; ++i) out.Add(false, edges.count);
  for (int k = 0; k < surfList.count; ++k) {
    const int s = surfList.items[k];
    const S* f = SurfAt(s);
    if (!f) continue;
    for (int h = 0; h < f->IhCount(); ++h)
      for (int e = 0; e < f->EdgCount(h); ++e) {
        const B* seg = SegAt(s, h, e);
        if (!seg || !f->IsEdgOuterNotSing(h, e)) continue;
        // Looked up by control points, so a surface running the edge against its stored direction
        // sets the same flag.
        const EdgIdx found = FindEdg(*seg);
        if (found.i >= 0) out.items[found.i] = true;
      }
  }
}

template <class T, class S, class B>
bool SurfTopo<T, S, B>::IsTopoSurf(int surf) const {
  const S* f = SurfAt(surf);
  if (!f) return false;
  for (int h = 0; h < f->IhCount(); ++h)
    for (int e = 0; e < f->EdgCount(h); ++e) {
      const B* seg = SegAt(surf, h, e);
      if (!seg || !f->IsEdgOuterNotSing(h, e) || seg->Count() <= 1) continue;
      // Leaves out the last point, which the next edge of the loop begins with. One shared corner
      // is enough for true; a whole shared edge is not needed.
      for (int k = 0; k < seg->Count() - 1; ++k) {
        const int p = seg->Pnt(k);
        if (p < 0 || p >= pntSurf.count) continue;
        const auto l = pntSurf[p];
        for (int i = 0; i < l.count; ++i)
          if (l.items[i].item != surf) return true;
      }
    }
  return false;
}

template <class T, class S, class B>
void SurfTopo<T, S, B>::TwoPntIncidNurbs(int a, int b, DynamicArray<SIEO>& out) const {
  if (a < 0 || a >= pntSurf.count || b < 0 || b >= pntSurf.count) return;
  const auto la = pntSurf[a];
  const auto lb = pntSurf[b];
  const int step = la.count > lb.count ? la.count : lb.count;
  if (a == b) {
    for (int i = 0; i < la.count; ++i) {
      const SIEP& u = la.items[i];
      // With a single point there is no direction, so dir says instead whether the edge starts at
      // the point (0) or has it further along (1).
      out.Add(SIEO{u.item, u.ih, u.edg, u.val != 0 ? 1 : 0}, step);
    }
    return;
  }
  for (int i = 0; i < la.count; ++i) {
    const SIEP& ua = la.items[i];
    if (ua.val != 0) continue;
    for (int k = 0; k < lb.count; ++k) {
      const SIEP& ub = lb.items[k];
      // Pairs edge starts at a and at b within one loop; the edge from a must then end at b, or
      // the edge from b at a. For points 1 and 4, square 0 1 4 3 yields its edge 1 with direction
      // 0, and square 1 2 5 4 its edge 3 with direction 1.
      if (ub.val != 0 || ub.item != ua.item || ub.ih != ua.ih) continue;
      const B* sa = SegAt(ua.item, ua.ih, ua.edg);
      const B* sb = SegAt(ub.item, ub.ih, ub.edg);
      if (sa && sa->Count() > 0 && sa->Pnt(sa->Count() - 1) == b)
        out.Add(SIEO{ua.item, ua.ih, ua.edg, 0}, step);
      if (sb && sb->Count() > 0 && sb->Pnt(sb->Count() - 1) == a)
        out.Add(SIEO{ub.item, ub.ih, ub.edg, 1}, step);
    }
  }
}

template <class T, class S, class B>
void SurfTopo<T, S, B>::PntIncidUniqueNurbs(int pnt, DynamicArray<SIEP>& out) const {
  if (pnt < 0 || pnt >= pntSurf.count) return;
  const auto l = pntSurf[pnt];
  for (int i = 0; i < l.count; ++i) {
    bool held = false;
    // Compares with everything in out, earlier contents included, so calls for several points with
    // one out collect each surface once.
    for (int k = 0; k < out.count && !held; ++k) held = out.items[k].item == l.items[i].item;
    if (!held) out.Add(l.items[i], l.count);
  }
}

template <class T, class S, class B>
SIEO SurfTopo<T, S, B>::CalcNextSurfEdgI(EdgIdx& next, EdgIdx cur, const SIEO& use) const {
  const S* f = SurfAt(use.surf);
  const int n = f && use.ih >= 0 && use.ih < f->IhCount() ? f->EdgCount(use.ih) : 0;
  if (n <= 0) return SIEO{use.surf, use.ih, -1, -1};
  // Equal directions mean the walk goes the way the loop runs, so the next edge follows; otherwise
  // the previous one does. With 4 edges, position 3 goes on to 0, and position 0 goes back to 3.
  if (static_cast<int>(cur.t) == use.dir) {
    const int pos = ((use.edg + 1) % n + n) % n;
    const B* seg = SegAt(use.surf, use.ih, pos);
    if (!seg || !f->IsEdgOuterNotSing(use.ih, pos)) return SIEO{use.surf, use.ih, pos, -1};
    next = FindEdg(*seg);
    return SIEO{use.surf, use.ih, pos, static_cast<int>(next.t)};
  }
  const int pos = ((use.edg + n - 1) % n + n) % n;
  const B* seg = SegAt(use.surf, use.ih, pos);
  if (!seg || !f->IsEdgOuterNotSing(use.ih, pos)) return SIEO{use.surf, use.ih, pos, -1};
  // Walking backwards needs two answers: how the loop runs the edge (dir) and how the walk does
  // (next). The second needs the edge turned, which is done on a clone so that the surface's loop
  // stays unchanged.
  SObject<B> copy;
  copy = seg->Clone();
  const int dir = static_cast<int>(FindEdg(*copy).t);
  copy->Reverse();
  next = FindEdg(*copy);
  return SIEO{use.surf, use.ih, pos, dir};
}

template <class T, class S, class B>
EdgIdx SurfTopo<T, S, B>::CalcNextGrEdg(const EdgIdx& start, const Container<SIEO>& uses,
                                       const DynamicArray<int>& group) const {
  auto useOf = [&](int i) -> const SIEO* {
    return i >= 0 && i < uses.count ? uses.items[i] : nullptr;
  };
  const SIEO* first = useOf(start.i);
  if (!first) return NoEdg();
  SIEO use = *first;
  EdgIdx cur = start;
  // Every step passes one edge; a walk longer than the edge list circles
  // through inner edges without reaching the boundary.
  for (int step = 0; step < edges.count; ++step) {
    EdgIdx next = NoEdg();
    const SIEO at = CalcNextSurfEdgI(next, cur, use);
    if (at.dir < 0 || next.i < 0) return NoEdg();
    const SIEO* rec = useOf(next.i);
    // A set record marks a boundary edge and ends the walk; an unset one marks an inner edge to be
    // crossed.
    if (rec && rec->IsSet()) return next;
    if (at.surf < 0 || at.surf >= group.count) return NoEdg();
    DynamicArray<SIEO> others;
    // The list is new in each step because uses are added to an empty one only. Orientation is not
    // filtered here, so a neighbour turning the other way can be stepped onto as well.
    SurfEdgIncidNurbs(others, at.surf, at.ih, at.edg, false);
    int found = -1;
    for (int k = 0; k < others.count && found < 0; ++k) {
      const SIEO& o = others.items[k];
      if (o.surf == at.surf && o.ih == at.ih && o.edg == at.edg) continue;
      if (o.surf >= 0 && o.surf < group.count && group.items[o.surf] == group.items[at.surf]) found = k;
    }
    if (found < 0) return NoEdg();
    // Example with two squares in one group, starting on 0-1: the next edge 1-4 is inner and met
    // forwards. The neighbour uses it with direction 1, and cur is flipped to e_Rev, also 1, so
    // the next step moves along the neighbour's loop from position 3 to 0, the boundary edge 1-2.
    use = others.items[found];
    // The neighbour runs the shared edge the other way round.
    cur = EdgIdx{next.i, next.t == e_Fwd ? e_Rev : e_Fwd};
  }
  return NoEdg();
}

// The definitions above are visible in this source file alone, so another combination of types
// needs its own line here. CalcPntObjNorm is defined and instantiated separately.
template class SurfTopo<double, Surf<double>, BaseSegment<double>>;
