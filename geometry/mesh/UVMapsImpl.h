/*
 * Keeps per-polygon lists of UV value indices in step with edits to a polygon set, and computes
 * UVs from a plane, along an edge or inside a triangle. The set-level methods loop over the maps
 * and change their lists directly or through the map's own methods. Slot i of a map stands for
 * polygon i, so adding a polygon appends a slot to each map, even one without UVs for it. Removal
 * takes two steps: SetPolNull empties a slot, ShrinkNullPolys later closes the gaps.
 */
#pragma once
// Member definitions of UVMap and UVMaps. Included only by the source that
// instantiates them for the mesh model's polygon set and by tests that
// instantiate them over a stand-in set.

#include <cmath>

#include "foundation/containers/ElementPool.h"
#include "geometry/mesh/UVMaps.h"
#include "options/OptLeg.h"

namespace uvmaps_detail {

// Below this a planar mapping scale would blow the values up: 1e-5 as the
// tools store it, in single precision.
inline constexpr double kMinScale = 9.999999747378752e-6;

}  // namespace uvmaps_detail

// ------------------------------------------------------------------ UVMap

template <class P, class PL, class T>
UVMap<P, PL, T>::UVMap(const char* mapName, int n) : name(mapName) {
  for (int k = 0; k < n; ++k) pols.AddEmpty(n);
}

// out is written only on success, so a caller that wants (0, 0) for a missing value must supply
// it, as EvalPnt does.
template <class P, class PL, class T>
bool UVMap<P, PL, T>::CornerUv(Uv& out, int i, int k) const {
  const DynamicArray<int>* l = List(i);
  if (!l || k < 0 || k >= l->count) return false;
  const int v = l->items[k];
  if (v < 0 || v >= values.count) return false;
  out = values.items[v];
  return true;
}

// Works in two passes over the same lists: the first clears the marks of the values they name and
// counts references, the second collects each value whose mark is still unset. Lists {0, 1, 2} and
// {2, 1, 3} give 6 references and used = 0, 1, 2, 3.
template <class P, class PL, class T>
void UVMap<P, PL, T>::CalcObjUv(DynamicArray<int>& used, DynamicArray<bool>& mark,
                                const DynamicArray<int>& polys) const {
  const int nv = values.count;
  if (mark.count < nv) mark.ReAlloc(nv);
  // A list entry naming no value has no mark to keep: it is passed over
  // like -1, so mark is never read past the values.
  int refs = 0;
  for (int k = 0; k < polys.count; ++k) {
    const DynamicArray<int>* l = List(polys.items[k]);
    if (!l) continue;
    for (int c = 0; c < l->count; ++c) {
      const int v = l->items[c];
      if (v < 0 || v >= nv) continue;
      mark.items[v] = false;
      ++refs;
    }
  }
  used.ReAllocMem(refs);
  for (int k = 0; k < polys.count; ++k) {
    const DynamicArray<int>* l = List(polys.items[k]);
    if (!l) continue;
    for (int c = 0; c < l->count; ++c) {
      const int v = l->items[c];
      if (v < 0 || v >= nv || mark.items[v]) continue;
      mark.items[v] = true;
      used.Add(v, refs);
    }
  }
}

// A count of 0 or less leaves the list empty, so the -1 that UvPolCorners gives for an empty slot
// still takes up one slot.
template <class P, class PL, class T>
void UVMap<P, PL, T>::AddEmptyUVPol(int n, int step) {
  DynamicArray<int>* l = pols.AddEmptyM(step);
  if (n > 0) {
    l->ReAlloc(n);
    for (int k = 0; k < n; ++k) l->items[k] = -1;
  }
}

template <class P, class PL, class T>
void UVMap<P, PL, T>::AddEmptyUVPolys(const P& polys) {
  const int n = UvPolCount(polys);
  for (int i = 0; i < n; ++i) AddEmptyUVPol(UvPolCorners(polys, i), n);
}

template <class P, class PL, class T>
void UVMap<P, PL, T>::AddEmptyUVPolys(const P& polys, const DynamicArray<int>& indices) {
  for (int k = 0; k < indices.count; ++k) AddEmptyUVPol(UvPolCorners(polys, indices.items[k]), indices.count);
}

template <class P, class PL, class T>
void UVMap<P, PL, T>::AddUvPolysExt(const UVMap& other) {
  // Appending a map to itself would read its lists and values while they grow, so a copy serves as
  // the source.
  if (&other == this) {
    const UVMap copy(other);
    AddUvPolysExt(copy);
    return;
  }
  // Taken before the values are appended: other's value v ends up at base + v, so with 10 values
  // here entry 3 becomes 13.
  const int base = values.count;
  values.AddArray(other.values);
  const int n = other.pols.count;
  pols.ReAllocMem(pols.count + n);
  for (int i = 0; i < n; ++i) {
    const DynamicArray<int>* src = other.pols.items[i];
    if (!src) {
      pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, nullptr, n);
      continue;
    }
    DynamicArray<int>* l = pols.AddEmptyM(n);
    l->ReAlloc(src->count);
    for (int k = 0; k < src->count; ++k) {
      const int v = src->items[k];
      // An index beyond other's values turns into -1; raised by base, it could come to name a
      // value added later.
      l->items[k] = v >= 0 && v < other.values.count ? v + base : -1;
    }
  }
}

template <class P, class PL, class T>
void UVMap<P, PL, T>::AddUvPolysExt(const UVMap& other, const DynamicArray<int>& indices) {
  if (&other == this) {
    const UVMap copy(other);
    AddUvPolysExt(copy, indices);
    return;
  }
  // Values used by several listed lists stay shared: remember where each
  // of other's values went.
  DynamicArray<int> moved(other.values.count);
  // -1 means not copied yet. With 10 values here, other's lists {5, 6, 7} and {7, 6, 8} become
  // {10, 11, 12} and {12, 11, 13}: four values are copied, not six.
  for (int v = 0; v < moved.count; ++v) moved.items[v] = -1;
  for (int k = 0; k < indices.count; ++k) {
    const DynamicArray<int>* src = other.List(indices.items[k]);
    // Appended before the source is looked at, so that a polygon without a list still takes its
    // slot.
    DynamicArray<int>* l = pols.AddEmptyM(indices.count);
    if (!src) continue;
    l->ReAlloc(src->count);
    for (int c = 0; c < src->count; ++c) {
      const int v = src->items[c];
      if (v < 0 || v >= other.values.count) {
        l->items[c] = -1;
        continue;
      }
      if (moved.items[v] < 0) {
        moved.items[v] = values.count;
        values.Add(other.values.items[v], indices.count);
      }
      l->items[c] = moved.items[v];
    }
  }
}

template <class P, class PL, class T>
void UVMap<P, PL, T>::FlipPolygons() {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->FlipNorm();
}

template <class P, class PL, class T>
void UVMap<P, PL, T>::DeletePolPnt(int i, int k) {
  DynamicArray<int>* l = List(i);
  if (l && k >= 0 && k < l->count) l->Delete(k);
}

// The refusals come before the first write, so a false result leaves lists and values as they
// were. On success the old values stay in the map, since other lists may still use them.
template <class P, class PL, class T>
bool UVMap<P, PL, T>::MapPlanar(const PlanarUVCS<T>& frame, const P& polys, const st_UV_OPTIONS& options) {
  const int i = frame.pol;
  const int n = UvPolCorners(polys, i);
  DynamicArray<int>* l = List(i);
  if (n < 0 || !l || l->count != n) return false;
  Vec3<T> x = frame.pu - frame.origin;
  Vec3<T> y = frame.pv - frame.origin;
  T su, sv;
  if (options.RealWorld) {
    su = T(options.SizeU);
    sv = T(options.SizeV);
  } else {
    // The lengths must be read before the axes are normalized below. With origin (0, 0, 0), pu (2,
    // 0, 0) and pv (0, 4, 0), the corner (1, 1, 0) gets (0.5, 0.25).
    su = x.Len();
    sv = y.Len();
  }
  // A frame point on the origin, or a zero size, has no scale: dividing by
  // it would fill the map with infinities.
  if (!(su >= T(uvmaps_detail::kMinScale)) || !(sv >= T(uvmaps_detail::kMinScale))) return false;
  x.Normalize();
  y.Normalize();
  values.ReAllocMem(values.count + n);
  for (int k = 0; k < n; ++k) {
    const Vec3<double> pd = UvPolCorner(polys, i, k);
    const Vec3<T> d = Vec3<T>(T(pd.x), T(pd.y), T(pd.z)) - frame.origin;
    l->items[k] = values.count;
    values.Add(Uv(d.Dot(x) / su, d.Dot(y) / sv), n);
  }
  return true;
}

template <class P, class PL, class T>
bool UVMap<P, PL, T>::InterpolatePolEdgPnt(Uv& out, int i, int k, T t) const {
  out = Uv();
  const DynamicArray<int>* l = List(i);
  if (!l || l->count == 0 || k < 0 || k >= l->count) return false;
  Uv a, b;
  // The modulo closes the outline: in a list of 4, edge 3 runs from corner 3 back to corner 0.
  if (!CornerUv(a, i, k) || !CornerUv(b, i, (k + 1) % l->count)) return false;
  out = a + (b - a) * t;
  return true;
}

// The sign of d cancels out, so the triangle may turn either way; a point outside it is
// extrapolated with a negative weight. For tri (0, 0), (1, 0), (0, 1) and p (0.25, 0.25), d is 1
// and the weights are 0.5, 0.25 and 0.25.
template <class P, class PL, class T>
bool UVMap<P, PL, T>::InterpolatePolInPnt(Uv& out, int i, const Uv& p, const int* corners, const Uv* tri) const {
  out = Uv();
  Uv v0, v1, v2;
  if (!CornerUv(v0, i, corners[0]) || !CornerUv(v1, i, corners[1]) || !CornerUv(v2, i, corners[2])) return false;
  const Uv &t0 = tri[0], &t1 = tri[1], &t2 = tri[2];
  const T d = (t1.y - t2.y) * (t0.x - t2.x) + (t2.x - t1.x) * (t0.y - t2.y);
  // Three collinear corners span no triangle: there are no weights.
  if (d == T(0) || !std::isfinite(d)) return false;
  const T l0 = ((t1.y - t2.y) * (p.x - t2.x) + (t2.x - t1.x) * (p.y - t2.y)) / d;
  const T l1 = ((t2.y - t0.y) * (p.x - t2.x) + (t0.x - t2.x) * (p.y - t2.y)) / d;
  out = v0 * l0 + v1 * l1 + v2 * (T(1) - l0 - l1);
  return true;
}

// ----------------------------------------------------------------- UVMaps

template <class M, class P, class PL>
int UVMaps<M, P, PL>::AddEmptyMap(const char* name, int n) {
  // The name is not looked up first, so two maps can share one; FindMap then returns the earlier.
  this->items = MoveItemToCont(this->items, this->count, this->capacity, new M(name, n), 4);
  return count - 1;
}

template <class M, class P, class PL>
M& UVMaps<M, P, PL>::AddEmptyMapDefer(const char* name, int /*n*/) {
  const int j = FindMap(name);
  if (j >= 0) return *items[j];
  // The new map has no slots, whatever n is; they must be appended before it lines up with the
  // polygons.
  M* m = new M(name);
  this->items = MoveItemToCont(this->items, this->count, this->capacity, m, 4);
  return *m;
}

template <class M, class P, class PL>
int UVMaps<M, P, PL>::FindMap(const char* name) const {
  // A null name is no name at all, not the empty one.
  if (!name) return -1;
  const DynamicString<char> key(name);
  for (int j = 0; j < count; ++j)
    if (items[j] && items[j]->name.Cmp(key) == 0) return j;
  return -1;
}

// Maps change arrays by pointer, without being copied. This set {b, c, a} against other {a, d, b}
// becomes {a, d, b, c}, with d new.
template <class M, class P, class PL>
bool UVMaps<M, P, PL>::Unify(const UVMaps& other, int n) {
  if (other.count == 0) return false;
  M** old = items;
  const int oldCount = count;
  M** fresh = nullptr;
  int freshCount = 0, freshCap = 0;
  for (int j = 0; j < other.count; ++j) {
    if (!other.items[j]) continue;
    M* found = nullptr;
    for (int q = 0; q < oldCount; ++q) {
      if (old[q] && old[q]->name.Cmp(other.items[j]->name) == 0) {
        found = old[q];
        // Clearing the slot keeps a map from being placed twice when other repeats a name, and
        // from being added again by the closing loop.
        old[q] = nullptr;
        break;
      }
    }
    if (!found) found = new M(other.items[j]->name.Text(), n);
    fresh = MoveItemToCont(fresh, freshCount, freshCap, found, 4);
  }
  for (int q = 0; q < oldCount; ++q)
    if (old[q]) fresh = MoveItemToCont(fresh, freshCount, freshCap, old[q], 4);
  // Every map now lives in the new array; the old one holds only nulls.
  if (this->capacity > 0) ElementPool::ArrayFree(static_cast<void*>(old));
  items = fresh;
  count = freshCount;
  this->capacity = freshCap;
  return true;
}

// Map j here receives map j of polys whatever their names are, so the two sets must be in the same
// order first; Unify arranges that.
template <class M, class P, class PL>
void UVMaps<M, P, PL>::AddUvPolysExt(const P& polys) {
  const UVMaps& src = polys.uvMaps;
  const int n = UvPolCount(polys);
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    if (j < src.count && src.items[j]) {
      items[j]->AddUvPolysExt(*src.items[j]);
    } else {
      // A map with no counterpart still gets one slot per polygon, or its lists would fall behind
      // those of the other maps.
      for (int i = 0; i < n; ++i) items[j]->pols.AddEmpty(n);
    }
  }
}

template <class M, class P, class PL>
void UVMaps<M, P, PL>::AddUvPolysExt(const P& polys, const DynamicArray<int>& indices) {
  const UVMaps& src = polys.uvMaps;
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    if (j < src.count && src.items[j]) {
      items[j]->AddUvPolysExt(*src.items[j], indices);
    } else {
      for (int k = 0; k < indices.count; ++k) items[j]->pols.AddEmpty(indices.count);
    }
  }
}

// Copies indices, not values: the new polygon names the same values as polygon i, so changing one
// of them changes both.
template <class M, class P, class PL>
void UVMaps<M, P, PL>::AddUvPol(int i, int step) {
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    const DynamicArray<int>* src = items[j]->List(i);
    DynamicArray<int>* l = items[j]->pols.AddEmptyM(step);
    // Items never move, only the slot array: src stays valid.
    if (src) *l = *src;
  }
}

// Reuses the old values. From the list {4, 5, 6, 7}, positions {2, -1, 0} give {6, -1, 4}; an
// empty or missing source gives an empty list.
template <class M, class P, class PL>
void UVMaps<M, P, PL>::AddUVPol_oldpolpnt(int i, const int* positions, int n, int step) {
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    M& m = *items[j];
    DynamicArray<int> l;
    const DynamicArray<int>* src = m.List(i);
    if (src && src->count > 0 && n > 0) {
      l.ReAlloc(n);
      for (int k = 0; k < n; ++k) {
        const int p = positions[k];
        l.items[k] = p >= 0 && p < src->count ? src->items[p] : -1;
      }
    }
    *m.pols.AddEmptyM(step) = l;
  }
}

template <class M, class P, class PL>
void UVMaps<M, P, PL>::AddUVPol_pntext(int i, int step, const UVMaps& other) {
  // Length of the first list copied from other, for the maps that have no counterpart there. Those
  // come later in the loop, so it is settled by then; with no list copied they get an empty one.
  int firstLen = -1;
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    M& m = *items[j];
    if (j < other.count) {
      const M* o = other.items[j];
      const DynamicArray<int>* src = o ? o->List(i) : nullptr;
      DynamicArray<int> l;
      if (src) {
        l.ReAlloc(src->count);
        for (int k = 0; k < src->count; ++k) {
          const int v = src->items[k];
          if (v < 0 || v >= o->values.count) {
            l.items[k] = -1;
            continue;
          }
          l.items[k] = m.values.count;
          m.values.Add(o->values.items[v], src->count);
        }
        if (firstLen < 0) firstLen = src->count;
      }
      // A polygon other does not know still gets its slot here: every map
      // must keep one list per polygon.
      *m.pols.AddEmptyM(step) = l;
    } else {
      m.AddEmptyUVPol(firstLen < 0 ? 0 : firstLen, step);
    }
  }
}

// other only decides whether a map gets UVs; the numbers come from values. With 20 values in the
// map, indices {3, -1, 0} give the list {20, -1, 21}.
template <class M, class P, class PL>
void UVMaps<M, P, PL>::AddUVPol_pntUVext(const Container<UvList>& values, const DynamicArray<int>& indices,
                                         int step, int i, const UVMaps& other) {
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    M& m = *items[j];
    if (j >= other.count) {
      m.AddEmptyUVPol(indices.count, step);
      continue;
    }
    const M* o = other.items[j];
    const DynamicArray<int>* src = o ? o->List(i) : nullptr;
    DynamicArray<int> l;
    if (src && src->count > 0) {
      const UvList* vals = j < values.count ? values.items[j] : nullptr;
      l.ReAlloc(indices.count);
      for (int k = 0; k < indices.count; ++k) {
        const int q = indices.items[k];
        if (!vals || q < 0 || q >= vals->count) {
          l.items[k] = -1;
          continue;
        }
        l.items[k] = m.values.count;
        m.values.Add(vals->items[q], indices.count);
      }
    }
    *m.pols.AddEmptyM(step) = l;
  }
}

// The slot itself stays, so the indices of later polygons hold until ShrinkNullPolys.
template <class M, class P, class PL>
void UVMaps<M, P, PL>::SetPolNull(int i) {
  for (int j = 0; j < count; ++j) {
    if (items[j] && i >= 0 && i < items[j]->pols.count) SetNullInCont(items[j]->pols.items, items[j]->pols.count, i);
  }
}

template <class M, class P, class PL>
void UVMaps<M, P, PL>::ShiftPolygonUV(int i, int s) {
  for (int j = 0; j < count; ++j) {
    DynamicArray<int>* l = items[j] ? items[j]->List(i) : nullptr;
    if (!l || l->count < 2) continue;
    const int n = l->count;
    // The remainder of a negative s is negative, so n is added: for n = 4, s = -1 gives 3 and {a,
    // b, c, d} becomes {b, c, d, a}.
    const int shift = ((s % n) + n) % n;
    if (shift == 0) continue;
    DynamicArray<int> old(*l);
    for (int p = 0; p < n; ++p) l->items[(p + shift) % n] = old.items[p];
  }
}

template <class M, class P, class PL>
void UVMaps<M, P, PL>::FlipPolygonUV(int i) {
  for (int j = 0; j < count; ++j) {
    DynamicArray<int>* l = items[j] ? items[j]->List(i) : nullptr;
    if (l) l->FlipNorm();
  }
}

// Each position refers to the list as the earlier deletions left it; passed from highest to
// lowest, they mean the original corners.
template <class M, class P, class PL>
void UVMaps<M, P, PL>::DeletePolPntIUV(int i, const DynamicArray<int>& positions) {
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    for (int k = 0; k < positions.count; ++k) items[j]->DeletePolPnt(i, positions.items[k]);
  }
}

// order may differ in length from the list and may repeat a position: {4, 5, 6} with order {2, 0,
// 2} becomes {6, 4, 6}.
template <class M, class P, class PL>
void UVMaps<M, P, PL>::RepositionUVPolPnt(int i, const DynamicArray<int>& order) {
  for (int j = 0; j < count; ++j) {
    DynamicArray<int>* l = items[j] ? items[j]->List(i) : nullptr;
    if (!l || l->count == 0) continue;
    DynamicArray<int> old(*l);
    l->ReAlloc(order.count);
    for (int k = 0; k < order.count; ++k) {
      const int p = order.items[k];
      l->items[k] = p >= 0 && p < old.count ? old.items[p] : -1;
    }
  }
}

// Compacts in place: kept never passes i, so no unread slot is overwritten. {A, null, B} becomes
// {A, B} and index 2 becomes 1, so the polygon slots must be closed up the same way.
template <class M, class P, class PL>
void UVMaps<M, P, PL>::ShrinkNullPolys() {
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    Container<DynamicArray<int>>& c = items[j]->pols;
    int kept = 0;
    for (int i = 0; i < c.count; ++i)
      if (c.items[i]) c.items[kept++] = c.items[i];
    c.count = kept;
  }
}

// Goes by stored values, not references: a map whose values no list names any more is kept. The
// indices of maps behind a deleted one drop.
template <class M, class P, class PL>
void UVMaps<M, P, PL>::ResetUnused() {
  int kept = 0;
  for (int j = 0; j < count; ++j) {
    M* m = items[j];
    if (m && m->values.count > 0) {
      items[kept++] = m;
    } else {
      delete m;
    }
  }
  count = kept;
}

template <class M, class P, class PL>
typename UVMaps<M, P, PL>::Uv* UVMaps<M, P, PL>::Slot(Container<UvList>& out, int j, int o) {
  if (j >= out.count || !out.items[j] || o < 0 || o >= out.items[j]->count) return nullptr;
  return &out.items[j]->items[o];
}

// A map without a list for the polygon leaves out as it was, while a list whose corner has no
// value writes (0, 0).
template <class M, class P, class PL>
void UVMaps<M, P, PL>::EvalPnt(Container<UvList>& out, int o, int i, int k) const {
  for (int j = 0; j < count; ++j) {
    const DynamicArray<int>* l = items[j] ? items[j]->List(i) : nullptr;
    Uv* dst = Slot(out, j, o);
    if (!l || l->count == 0 || !dst) continue;
    Uv v;
    *dst = items[j]->CornerUv(v, i, k) ? v : Uv();
  }
}

template <class M, class P, class PL>
void UVMaps<M, P, PL>::EvalOnPolEdg(Container<UvList>& out, int o, int i, int k, T t) const {
  const T ts = T(static_cast<float>(t));
  for (int j = 0; j < count; ++j) {
    const DynamicArray<int>* l = items[j] ? items[j]->List(i) : nullptr;
    Uv* dst = Slot(out, j, o);
    if (!l || l->count == 0 || !dst) continue;
    items[j]->InterpolatePolEdgPnt(*dst, i, k, ts);
  }
}

template <class M, class P, class PL>
void UVMaps<M, P, PL>::EvalInsidePol(Container<UvList>& out, int o, int i, const UvList& pts2d, const Uv& p) const {
  static constexpr int kCorners[3] = {0, 1, 2};
  for (int j = 0; j < count; ++j) {
    const DynamicArray<int>* l = items[j] ? items[j]->List(i) : nullptr;
    Uv* dst = Slot(out, j, o);
    if (!l || l->count == 0 || !dst) continue;
    // InterpolatePolInPnt reads three points unchecked, so a shorter list has to be caught here.
    if (pts2d.count < 3) {
      *dst = Uv();
      continue;
    }
    items[j]->InterpolatePolInPnt(*dst, i, p, kCorners, pts2d.items);
  }
}
