/*
 * Collects the picks of one object in two passes run from the constructor, then trims, exports or
 * expands them. The bounding pass writes element indices to candidates, and the snap pass reads
 * that list and fills picks, so their order is fixed. Both passes are thin views that keep all
 * their state in the SnapNurbs they refer to, with per-worker lists merged in EndTR. NearClipping
 * then cuts picks down in place, and ExportGPick clones what is left. CalcCtrlPicks and
 * CalcAllPicks are static and work from the object and a mask without running a pass.
 */
#include "tools/snap/SnapNurbs.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "foundation/math/BBox.h"
#include "foundation/math/BBubble.h"
#include "foundation/math/PAxis.h"
#include "foundation/threads/TrEvalClass.h"
#include "geometry/EventPick.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

// Element counts above which a pass goes to the workers: the bounding test
// is cheap, an element's snap test is not.
constexpr int kBBSerialMax = 99999;
// The comparison is strict, so 15 candidates stay on the calling thread and 16 go to the workers.
constexpr int kEventSerialMax = 15;

// The union of 0x4000, 0x400 and 0x10, the three bits CalcAllPicks tests one by one for edges.
constexpr f_SnapMask kEdgeBits = 0x4410;
// The union of 0x2000, 0x1000, 0x100 and 0x80, the same bits CtrlElemKinds reads.
constexpr f_SnapMask kFaceBits = 0x3180;

// Appends with doubling growth: the lists can hold an object's worth.
template <class X>
void Append(Container<X>& c, std::type_identity_t<X*> item) {
  // A null result from a pick factory or clone is dropped here, so callers pass theirs straight
  // in. The item's type is not deduced, which lets a derived pick such as CurPick go into a
  // container of GeomPick.
  if (!item) return;
  c.items = MoveItemToCont(c.items, c.count, c.capacity, item, c.count > 16 ? c.count : 16);
}

// Moves every item of src to the end of dst; src ends empty.
template <class X>
void MoveAll(Container<X>& dst, Container<X>& src) {
  if (src.count <= 0) return;
  dst.ReAllocMem(dst.count + src.count);
  std::memcpy(static_cast<void*>(dst.items + dst.count), static_cast<const void*>(src.items),
              sizeof(X*) * static_cast<std::size_t>(src.count));
  dst.count += src.count;
  // Only pointers were copied, so src must forget them or both containers would hold the same
  // items.
  src.count = 0;
}

// Flat index of an edge inside its element (loops before it, then edg);
// -1 when the element has no such loop or edge.
template <class T>
int FlatEdge(const Element<T>& el, int ih, int edg) {
  if (ih < 0 || ih >= el.IhCount() || edg < 0 || edg >= el.EdgCount(ih)) return -1;
  // With loops of 4 and 3 edges, loop 1 edge 2 gives 2 + 4 = 6.
  int k = edg;
  for (int l = 0; l < ih; ++l) k += el.EdgCount(l);
  return k;
}

template <class T>
const Element<T>* ElemAt(const Nurbs<T>& n, int k) {
  return k >= 0 && k < n.elements.count ? n.elements.items[k] : nullptr;
}

}  // namespace

template <class T>
SnapNurbs<T>::SnapNurbs(const Nurbs<T>& n, const Event<T>& ev, f_SnapMask m, int pixels, int workers)
    : nurbs(&n), event(&ev), mask(m), reach(ev.PixSize() * T(pixels)) {
  // The snap pass takes its count from candidates, so the bounding pass must have finished, merge
  // included, before it starts.
  BBSnapNurbs<T> bb{*this};
  TrEvalClass(bb, workers);
  EventSnapNurbs<T> es{*this};
  TrEvalClass(es, workers);
}

// ------------------------------------------------------------ bounding pass

template <class T>
int BBSnapNurbs<T>::CountTR() const {
  return s.nurbs->elements.count;
}

template <class T>
bool BBSnapNurbs<T>::IsParallelTR() const {
  return CountTR() > kBBSerialMax;
}

template <class T>
void BBSnapNurbs<T>::PrepareTR(int workers) {
  s.bbWorkers = workers;
  s.candidates.Reset();
  s.trCandidates.Reset();
  // On one thread the list of lists stays empty, and EvalTR, seeing a negative g_trI, writes to
  // the merged list directly.
  if (workers > 1) s.trCandidates.ReAlloc(workers);
}

template <class T>
void BBSnapNurbs<T>::EvalTR(Interval chunk) {
  DynamicArray<int>& out = g_trI < 0 ? s.candidates : *s.trCandidates.items[g_trI];
  const Event<T>& ev = *s.event;
  const e_PAxis axis = ev.PAxis();
  // The six principal views look along an axis, so the box can be flattened to the two coordinates
  // i and j; other views need a sphere.
  const bool ortho = axis >= 0 && axis <= 5;
  const int i = ortho ? xpaxis[axis] : 0, j = ortho ? ypaxis[axis] : 0;
  const T r = s.reach;
  const int step = chunk.count > 16 ? chunk.count / 4 : 16;
  for (int k = chunk.start; k < chunk.start + chunk.count; ++k) {
    const Element<T>* el = s.nurbs->elements.items[k];
    bool hit = true;
    // An element whose box was never set is left to its own snap test.
    if (el && el->box.isSet) {
      if (ortho) {
        BBox2D<T> flat;
        flat.min = Vec2<T>(el->box.min[i], el->box.min[j]);
        flat.max = Vec2<T>(el->box.max[i], el->box.max[j]);
        hit = ev.IsIntersectBox2D(flat, r);
      } else if (el->bubble.axis == 6) {
        // The sphere test takes the squared reach, the flat box test above the plain one: a reach
        // of 3 is passed as 9 here and as 3 there.
        hit = ev.IsIntersectBubble(el->bubble, r * r);
      } else {
        // A stale or view-plane bubble says nothing about a free view:
        // build the sphere here, leaving the shared element untouched.
        BBubble<T> sphere;
        sphere.SetBoxPersp(el->box);
        hit = ev.IsIntersectBubble(sphere, r * r);
      }
    }
    // Indices rise within a chunk, so the merged list is in element order as long as successive
    // workers hold successive chunks.
    if (hit && el) out.Add(k, step);
  }
}

template <class T>
void BBSnapNurbs<T>::EndTR() {
  if (s.trCandidates.count < 2) return;
  int total = s.candidates.count;
  for (int w = 0; w < s.trCandidates.count; ++w) total += s.trCandidates.items[w]->count;
  // Reserves the full size once, so that adding the workers' lists needs no regrowth.
  s.candidates.ReAllocMem(total);
  for (int w = 0; w < s.trCandidates.count; ++w) s.candidates.AddArray(*s.trCandidates.items[w]);
  s.trCandidates.Reset();
}

// ------------------------------------------------------------- snap pass

template <class T>
int EventSnapNurbs<T>::CountTR() const {
  return s.candidates.count;
}

template <class T>
bool EventSnapNurbs<T>::IsParallelTR() const {
  return CountTR() > kEventSerialMax;
}

template <class T>
void EventSnapNurbs<T>::PrepareTR(int workers) {
  s.eventWorkers = workers;
  s.picks.Reset();
  s.trPicks.Reset();
  if (workers > 1) s.trPicks.ReAlloc(workers);
}

template <class T>
void EventSnapNurbs<T>::EvalTR(Interval chunk) {
  Container<EventPick<T>>& out = g_trI < 0 ? s.picks : *s.trPicks.items[g_trI];
  for (int k = chunk.start; k < chunk.start + chunk.count; ++k) {
    const int e = s.candidates.items[k];
    const Element<T>* el = s.nurbs->elements.items[e];
    // Workers share candidates for reading only and append to their own list. The element is given
    // its index e so that its picks can name it.
    if (el) el->CalcSnap(out, *s.event, s.mask, e, s.reach);
  }
}

template <class T>
void EventSnapNurbs<T>::EndTR() {
  if (s.trPicks.count < 2) return;
  // The picks change hands instead of being copied, and the worker lists are already empty when
  // Reset drops them.
  for (int w = 0; w < s.trPicks.count; ++w) MoveAll(s.picks, *s.trPicks.items[w]);
  s.trPicks.Reset();
}

// ------------------------------------------------------------ the picks

template <class T>
void SnapNurbs<T>::NearClipping(e_SnapClippingMode mode, T dist) {
  const Vec3<T> dir = event->EventRay().dir;
  int front = -1;
  T frontDepth = T(0);
  for (int k = 0; k < picks.count; ++k) {
    const EventPick<T>* p = picks.items[k];
    if (!p) continue;
    const Vec3<T> n = p->Normal();
    // The ray runs away from the viewer, so a facing normal opposes it: ray (0,0,-1) and normal
    // (0,0,1) are pi apart. A zero normal has no angle and is tested first; one exactly edge-on
    // does not face.
    const bool facing = (n.x == T(0) && n.y == T(0) && n.z == T(0)) || n.Angle(dir) > T(1.5707963267948966);
    const T d = p->Depth();
    // A NaN taken as the front would never be replaced, since every comparison with it is false.
    if (!facing || std::isnan(d)) continue;
    if (front < 0 || d < frontDepth) {
      front = k;
      frontDepth = d;
    }
  }
  // This comes before the mode is looked at, so even a mode that otherwise keeps everything
  // empties the list.
  if (front < 0) {
    picks.Reset();
    return;
  }
  if (mode != SnapClipping_Front && mode != SnapClipping_FrontDepth) return;
  // Kept picks move to the front in order; the rest are deleted.
  EventPick<T>* first = picks.items[front];
  // An emptied slot is skipped by the depth search and harmless to delete, so the front pick is
  // neither listed twice nor destroyed.
  picks.items[front] = nullptr;
  int kept = 0;
  auto keep = [&](EventPick<T>* p) { picks.items[kept++] = p; };
  DynamicArray<EventPick<T>*> rest;
  if (mode == SnapClipping_FrontDepth) {
    for (int k = 0; k < picks.count; ++k) {
      EventPick<T>* p = picks.items[k];
      // Facing is not asked again here. With depths 100, 99 and 97, the last facing away, the
      // front is 99: a dist of 1 adds 100, a dist of 2 adds 97 as well. A NaN depth fails the test
      // and is deleted.
      if (p && std::fabs(p->Depth() - frontDepth) <= dist) {
        rest.Add(p, 8);
        picks.items[k] = nullptr;
      }
    }
  }
  // Deleting must come before keep, which overwrites slots from 0 up and would lose pointers still
  // to be freed.
  for (int k = 0; k < picks.count; ++k) delete picks.items[k];
  keep(first);
  for (EventPick<T>* p : rest) keep(p);
  picks.count = kept;
}

template <class T>
void SnapNurbs<T>::ExportGPick(Container<GeomPick<T>>& out) const {
  for (int k = 0; k < picks.count; ++k) {
    const GeomPick<T>* g = picks.items[k] ? picks.items[k]->GPick() : nullptr;
    if (g) Append(out, g->Clone());
  }
}

template <class T>
std::int32_t SnapNurbs<T>::CtrlElemKinds(f_SnapMask m) {
  std::int32_t kinds = 0;
  // Bit 0x80 wins over 0x100, while the polygon bits add to either: 0x1080 gives 0xE0 | 0x1C =
  // 0xFC. A mask of edge bits alone gives 0.
  if (m & 0x80)
    kinds = 0xE0;
  else if (m & 0x100)
    kinds = 0xC0;
  if (m & 0x1000) kinds |= 0x1C;
  if (m & 0x2000) kinds |= 0x8;
  return kinds;
}

template <class T>
void SnapNurbs<T>::CalcCtrlPicks(Container<GeomPick<T>>& out, const Nurbs<T>& n,
                                 const Container<EventPick<T>>& picks, f_SnapMask m) {
  const std::int32_t kinds = CtrlElemKinds(m);
  auto itemOf = [&](int k, const GeomPick<T>*& g) -> const Element<T>* {
    g = picks.items[k] ? picks.items[k]->GPick() : nullptr;
    // ElemAt checks the range, so a pick with index -2 or past the end yields null and is passed
    // over.
    return g ? ElemAt(n, g->ItemI()) : nullptr;
  };
  if (m & kEdgeBits) {
    DynamicArray<int> offsets;
    const int total = n.CalcEtpCount(offsets);
    // One flag per edge of the whole object, at the element's offset plus the flat edge index,
    // shared by all picks so that overlapping ones add an edge once.
    DynamicArray<bool> visited(total);
    for (bool& v : visited) v = false;
    DynamicArray<EdgTopo> loop;
    // Marks the flat edge; answers whether it was still free.
    auto take = [&](int e, int flat) {
      if (flat < 0) return false;
      bool& v = visited.items[offsets.items[e] + flat];
      if (v) return false;
      v = true;
      return true;
    };
    for (int k = 0; k < picks.count; ++k) {
      const GeomPick<T>* g = nullptr;
      const Element<T>* el = itemOf(k, g);
      if (!el) continue;
      const int e = g->ItemI();
      if (g->IsCurPick()) {
        if (!(el->Flag() & 0x3)) continue;  // a curve pick naming a surface is stale
        for (int j = 0; j < el->EdgCount(0); ++j)
          if (take(e, FlatEdge(*el, 0, j))) Append(out, new CurPick<T>(e, j, -1, GeomPick<T>::kUnsetT));
      } else if (g->IsEdgI()) {
        const int flat = FlatEdge(*el, g->Ih(), g->EdgI());
        // The edge is only checked, not marked with take, because visited goes on to
        // CalcSurEtpLoop, which is given this edge as its start.
        if (flat < 0 || visited.items[offsets.items[e] + flat]) continue;
        loop.Reset();
        n.CalcSurEtpLoop(loop, visited, offsets, kinds, EdgTopo{e, g->Ih(), g->EdgI()});
        for (const EdgTopo& t : loop) {
          const Element<T>* le = ElemAt(n, t.elem);
          if (le) Append(out, le->CalcSurfEdgPick(t));
        }
      } else if (g->IsPolPick() || g->IsESurfPick()) {
        // Runs in step with h and j, giving the same numbering as FlatEdge without summing the
        // loops each time.
        int flat = 0;
        for (int h = 0; h < el->IhCount(); ++h)
          for (int j = 0; j < el->EdgCount(h); ++j, ++flat)
            if (take(e, flat)) Append(out, el->CalcSurfEdgPick(EdgTopo{e, h, j}));
      }
    }
  }
  if (m & kFaceBits) {
    DynamicArray<bool> visited(n.elements.count);
    for (bool& v : visited) v = false;
    DynamicArray<int> list;
    for (int k = 0; k < picks.count; ++k) {
      const GeomPick<T>* g = nullptr;
      // itemOf must run first: it sets g and proves the index valid before visited is read. A pick
      // inside a part already gathered is skipped.
      if (!itemOf(k, g) || visited.items[g->ItemI()]) continue;
      n.CalcElemConnected(list, visited, kinds, g->ItemI());
    }
    for (int e : list) {
      const Element<T>* el = ElemAt(n, e);
      if (el) Append(out, el->CalcSurfPick(e));
    }
  }
}

template <class T>
void SnapNurbs<T>::CalcAllPicks(Container<GeomPick<T>>& out, const Nurbs<T>& n, f_SnapMask m) {
  if (m & kFaceBits) {
    for (int k = 0; k < n.elements.count; ++k) {
      const Element<T>* el = n.elements.items[k];
      if (el && (el->SurfSNapMask() & m)) Append(out, el->CalcSurfPick(k));
    }
  }
  if (!(m & kEdgeBits)) return;
  const T unset = GeomPick<T>::kUnsetT;
  for (int k = 0; k < n.elements.count; ++k) {
    const Element<T>* el = n.elements.items[k];
    if (!el) continue;
    const std::int32_t kind = el->Flag();
    // The branches exclude each other, so an element gives edge picks of one sort at most. The
    // unset parameter marks a whole edge rather than a point on it.
    if ((m & 0x10) && (kind & 0x3)) {
      for (int j = 0; j < el->EdgCount(0); ++j) Append(out, new CurPick<T>(k, j, -1, unset));
    } else if ((m & 0x400) && kind >= 0x20) {
      for (int h = 0; h < el->IhCount(); ++h)
        for (int j = 0; j < el->EdgCount(h); ++j)
          if (!el->IsEdgNone(EdgTopo{k, h, j}))
            Append(out, new ESurPick<T>(k, h, j, -1, unset));
    } else if ((m & 0x4000) && (kind & 0x1C)) {
      for (int h = 0; h < el->IhCount(); ++h)
        for (int j = 0; j < el->EdgCount(h); ++j)
          Append(out, new PolPick<T>(k, h, j, 0, unset));
    }
  }
}

// The template bodies live in this source file, so another scalar type needs its own instantiation
// here, matched by an extern declaration in the header.
template class SnapNurbs<double>;
template class BBSnapNurbs<double>;
template class EventSnapNurbs<double>;
