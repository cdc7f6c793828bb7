/*
 * Carries points and their UV runs from one container to another and rewrites the references that
 * elements hold. The table is the shared state: a counting walk marks the points in use, and a
 * later copy replaces each mark with the destination index, which further references then look up.
 * The order of the steps matters: slots for indices handed out in advance are appended first,
 * moved points are copied next, and only then are the references rewritten.
 */
#include "geometry/surfaces/Remap.h"

#include <algorithm>

#include "geometry/mesh/Points.h"
#include "geometry/surfaces/Element.h"

namespace {

// The state the destination slots reserved for new points carry until they
// are filled.
constexpr std::int32_t kReserved = -1;

}  // namespace

// The UV entries a run will append: none for a run outside the source's
// entries, which RemapUvFast does not copy (a stored reference may carry
// any run).
template <class T>
int Remap<T>::UvNeed(const Interval& run) const {
  // Compared without forming start + count, which a stored run can make
  // overflow.
  if (run.count <= 0 || run.start < 0 || run.count > src->uv.count - run.start) return 0;
  // Here start and count lie wholly inside the entries, so the copy can index without further
  // checks. With two entries the run {1, 0x7FFFFFFF} was refused above, its count being more than
  // 2 - 1.
  return run.count;
}

template <class T>
void Remap<T>::FillTable(int value) {
  const int n = PointCount(*src);
  table.ReAlloc(n);
  for (int i = 0; i < n; ++i) table[i] = value;
}

template <class T>
Remap<T>::Remap(Points<T>& d, const Points<T>& s, int mode) : dst(&d), src(&s) {
  const int n = PointCount(s);
  if (mode == 0 || mode == 1) d.pnt.ReAllocMem(d.pnt.count + n);
  // Mode 1 leaves the marking to the caller: entries it never marks must
  // read as unused, not as whatever the memory held.
  FillTable(mode == 0 ? -1 : kUnused);
}

template <class T>
Remap<T>::Remap(Points<T>& d, const Points<T>& s, const Container<Element<T>>& elems,
                const DynamicArray<int>& selection)
    : dst(&d), src(&s) {
  AllocRemapMem(elems, selection, nullptr);
}

template <class T>
void Remap<T>::AllocRemapMem(const Container<Element<T>>& elems, const DynamicArray<int>& selection,
                             const DynamicArray<int>* weights) {
  FillTable(kUnused);
  int nPnt = 0;
  int nUv = 0;
  // An empty selection stands for all elements, so a caller cannot use it to select none.
  const int nSel = selection.count > 0 ? selection.count : elems.count;
  for (int k = 0; k < nSel; ++k) {
    const int ei = selection.count > 0 ? selection[k] : k;
    if (ei < 0 || ei >= elems.count || !elems.items[ei]) continue;
    const Element<T>& e = *elems.items[ei];
    // The walk below visits a place before it asks for the next one, so an element without
    // references must be left out here.
    if (e.CalcPRefCount() <= 0) continue;
    PntTopo pt = e.FreshPT();
    do {
      const int p = e.PC(pt).pnt;
      // In a do-while loop, continue goes on to the condition, so the walk still advances. The
      // table test makes a point shared by several elements count once.
      if (p < 0 || p >= table.count || table[p] != kUnused) continue;
      table[p] = -1;
      int w = 1;
      if (weights && p < weights->count) w = std::max(1, (*weights)[p]);
      nPnt += w;
      nUv += UvNeed(src->pnt.items[p].uv);
    } while (e.IterElemP(pt));
  }
  dst->EnlargeMem(nPnt, nUv);
}

template <class T>
Interval Remap<T>::RemapUvFast(const Interval& run) {
  if (run.count <= 0) return Interval();
  if (UvNeed(run) == 0) return Interval();
  // Taken before the first append, since that is where the new run will start.
  const int first = dst->uv.count;
  for (int i = 0; i < run.count; ++i) dst->uv.Add(src->uv.items[run.start + i], run.count);
  return Interval(first, run.count);
}

template <class T>
int Remap<T>::AppendNew(const Vec3<T>& pos) {
  ::Pnt<T> np;
  np.pos = pos;
  np.state = PntStateNew;
  return dst->AddPoint(np, 1);
}

template <class T>
int Remap<T>::RemapOldPntFast(int index, const Vec3<T>* pos) {
  if (index < 0 || index >= table.count || index >= src->pnt.count) return -1;
  // A point left unmarked is copied on first use too: its marker is no index.
  if (table[index] != -1 && table[index] != kUnused) return table[index];
  const ::Pnt<T>& s = src->pnt.items[index];
  ::Pnt<T> np;
  if (pos) {
    np.pos = *pos;
    np.state = PntStateMoved;
    np.host = s.host;
  } else {
    np.pos = s.pos;
    // Only a point in the host state keeps its host when copied unmoved; any other becomes a plain
    // new point without one.
    if (s.state == PntStateHost) {
      np.state = PntStateHost;
      np.host = s.host;
    } else {
      np.state = PntStateNew;
      np.host = nullptr;
    }
  }
  // A grouped point is copied without its UV run: RemapPFast appends that run itself, directly
  // before the reference's own, so that one interval can cover both.
  const bool grouped = overlap && index < overlap->count && (*overlap)[index] >= 0;
  if (!grouped) np.uv = RemapUvFast(s.uv);
  table[index] = dst->AddPoint(np, 1);
  return table[index];
}

template <class T>
void Remap<T>::RemapPntLegacy(DynamicArray<int>& idx) {
  for (int& e : idx) dst->RemapPntLegacy(e, table, *src, idx.count);
}

template <class T>
void Remap<T>::RemapPFast(Element<T>& e, const PntTopo& pt) {
  PRef<T>& r = e.PM(pt);
  int state = r.state;
  // The overlap state needs the group map; without one the point is an
  // ordinary old point.
  if (state == 1 && !overlap) state = 0;
  if (state == 0 || state == 1 || state == 2) {
    if (r.pnt < 0 || r.pnt >= table.count) {
      // No source point to copy: the reference keeps its own position as a
      // new point of the destination.
      r.pnt = AppendNew(r.CalcCp());
      r.uv = Interval();
      r.state = -1;
      return;
    }
  }
  if (state == 0 || state == 2) {
    const int d = RemapOldPntFast(r.pnt, nullptr);
    // Another reference has moved this shared point, so this one is handed the new position and
    // does not keep the old one.
    if (d >= 0 && dst->pnt.items[d].state == PntStateMoved && state == 0)
      r.ChangeCpOldModif(dst->pnt.items[d].pos);
    r.uv = RemapUvFast(r.uv);
    r.pnt = d;
    r.state = -1;
    return;
  }
  if (state == 1) {
    int p = r.pnt < overlap->count ? (*overlap)[r.pnt] : r.pnt;
    if (p < 0 || p >= table.count) p = r.pnt;
    // Read before the copy, which replaces the -1 with an index.
    const bool fresh = table[p] == -1;
    const int d = RemapOldPntFast(p, nullptr);
    Interval pointCopy;
    if (fresh) pointCopy = RemapUvFast(src->pnt.items[p].uv);
    const Interval refCopy = RemapUvFast(r.uv);
    Interval out;
    if (pointCopy.count > 0) {
      out.start = pointCopy.start;
    } else if (refCopy.count > 0) {
      out.start = refCopy.start;
    }
    // Both runs were appended back to back, so their counts add up: one point entry at 4 and two
    // reference entries at 5 give {4, 3}.
    out.count = std::max(0, pointCopy.count) + std::max(0, refCopy.count);
    if (out.count == 0) out = Interval();
    r.pnt = d;
    r.uv = out;
    r.state = -1;
    return;
  }
  if (state == 3) {
    // The index already names a destination slot. The first reference fills it and changes its
    // state, so later ones find it taken and only settle their own state.
    if (r.pnt >= 0 && r.pnt < dst->pnt.count && dst->pnt.items[r.pnt].state == kReserved) {
      ::Pnt<T>& slot = dst->pnt.items[r.pnt];
      slot = ::Pnt<T>();
      slot.pos = r.CalcCp();
      slot.state = PntStateNew;
    }
    r.state = -1;
    return;
  }
  if (r.pnt == -1) r.pnt = AppendNew(r.CalcCp());
}

template <class T>
void Remap<T>::AllocRemapFast(Container<Element<T>>& elems, int first, const Container<Element<T>>&,
                              int uvCount) {
  FillTable(kUnused);
  int nPnt = 0;
  int nUv = 0;
  int maxNew = -1;
  struct Pending {
    int elem;
    PntTopo pt;
  };
  // References that move their point, kept so that those points can be copied ahead of the rest.
  DynamicArray<Pending> pending;
  for (int j = std::max(0, first); j < elems.count; ++j) {
    Element<T>* e = elems.items[j];
    if (!e || e->CalcPRefCount() <= 0) continue;
    PntTopo pt = e->FreshPT();
    do {
      // An overlapping place takes its counterpart's point later and needs no room of its own.
      if (e->IsPtOverlap(pt)) continue;
      const PRef<T>& r = e->PC(pt);
      if (r.pnt < 0) {
        ++nPnt;
        if (e->elemI >= 0) nUv += uvCount;
      }
      int idx = r.pnt;
      int state = r.state;
      if (state == 1 && !overlap) state = 0;
      switch (state) {
        case 0:
          nUv += UvNeed(r.uv);
          break;
        case 1:
          nUv += UvNeed(r.uv);
          if (idx >= 0 && idx < overlap->count) idx = (*overlap)[idx];
          break;
        case 2:
          pending.Add(Pending{j, pt}, 8);
          nUv += UvNeed(r.uv);
          break;
        case 3:
          maxNew = std::max(maxNew, r.pnt);
          if (e->elemI >= 0) nUv += uvCount;
          continue;
        default:
          continue;
      }
      if (idx >= 0 && idx < table.count && table[idx] == kUnused) {
        table[idx] = -1;
        ++nPnt;
        nUv += UvNeed(src->pnt.items[idx].uv);
      }
    } while (e->IterElemP(pt));
  }
  // One more than the highest index handed out: 12 needs the 13 slots 0 to 12, and with none found
  // -1 gives 0.
  const int reserved = maxNew + 1;
  dst->EnlargeMem(nPnt + reserved, nUv);
  // In an empty dst the slots get exactly the numbers the state 3 references carry; a point copied
  // earlier would take one of them.
  for (int i = 0; i < reserved; ++i) {
    ::Pnt<T> slot;
    slot.state = kReserved;
    dst->AddPoint(slot, reserved);
  }
  // The first copy fixes a point's position in dst. If an unmoved reference came first, the table
  // would answer with the old place and the move would be lost.
  for (int i = 0; i < pending.count; ++i) {
    const PRef<T>& r = elems.items[pending[i].elem]->PC(pending[i].pt);
    const Vec3<T> pos = r.CalcCp();
    RemapOldPntFast(r.pnt, &pos);
  }
  for (int j = std::max(0, first); j < elems.count; ++j) {
    Element<T>* e = elems.items[j];
    if (!e) continue;
    if (e->CalcPRefCount() > 0) {
      PntTopo pt = e->FreshPT();
      do {
        if (e->IsPtOverlap(pt)) {
          PntTopo o;
          e->CalcOverlapPT(o, pt);
          // Here src is the counterpart reference, not the source container. It must have been
          // remapped already, or its old index would be passed on.
          const PRef<T>& src = e->PC(o);
          const int p = src.pnt;
          const Interval uv = src.uv;
          e->PM(pt).AllocPntUv(p, uv);
        } else {
          RemapPFast(*e, pt);
        }
      } while (e->IterElemP(pt));
    }
    e->RefreshClosed();
    // Set last, because the counting walk reads the former elemI to decide on UV room.
    e->elemI = j;
  }
}

// The member definitions are in this source file, so other element types would not link.
template class Remap<double>;
template class Remap<float>;
