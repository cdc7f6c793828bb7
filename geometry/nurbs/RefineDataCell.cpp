#include "geometry/nurbs/RefineDataCell.h"

#include <algorithm>
#include <cstring>

#include "foundation/containers/ArrayGrowth.h"
#include "foundation/containers/Container.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GridSurface.h"

namespace {

bool IsGridType(int type) { return type == ElemType_BezierSurface || type == ElemType_NurbsSurface; }

// The element item e names, when it has the loop and edge too; null
// otherwise.
template <class T>
const Element<T>* ItemElem(const Nurbs<T>& n, const SurfEdgTopo& e) {
  if (e.elem < 0 || e.elem >= n.elements.count) return nullptr;
  const Element<T>* el = n.elements.items[e.elem];
  if (!el || el->CalcPRefCount() <= 0) return nullptr;
  if (e.ih < 0 || e.ih >= el->IhCount() || e.edg < 0 || e.edg >= el->EdgCount(e.ih)) return nullptr;
  return el;
}

// The calling thread's scratch lists of the adaptive search, emptied.
template <class T>
DynamicArray<T>& ParamBuffM_Reset() {
  thread_local DynamicArray<T> buffer;
  buffer.Reset();
  return buffer;
}
template <class T>
DynamicArray<T>& FoundBuffM_Reset() {
  thread_local DynamicArray<T> buffer;
  buffer.Reset();
  return buffer;
}
template <class T>
DynamicArray<T>& SurTBuffM_Reset() {
  thread_local DynamicArray<T> buffer;
  buffer.Reset();
  return buffer;
}
DynamicArray<int>& CpIBuffM_Reset() {
  thread_local DynamicArray<int> buffer;
  buffer.Reset();
  return buffer;
}
DynamicArray<SurfEdgTopo>& RowBuffM_Reset() {
  thread_local DynamicArray<SurfEdgTopo> buffer;
  buffer.Reset();
  return buffer;
}

// Passes of one run's adaptive search. Each pass clones the run's edges with
// every parameter collected so far, and a corner that no insertion can
// straighten (a control polygon doubling back on itself, a kink) is found
// again in every pass, adding a parameter or two each time: without a bound
// on the passes such a run would clone its way to the parameter bound one
// parameter at a time, thousands of clones of ever longer knot vectors.
// Runs that do straighten end long before: even at an angle of 0.01 and
// with an even spread (the slowest to converge) they took at most about 120
// passes.
constexpr int kMaxAdaptivePasses = 256;

// p sorted and spread within the knot spans of seg by ratio (nothing to
// spread without a knot vector).
template <class T>
void SortSpread(DynamicArray<T>& p, const BaseSegment<T>& seg, T ratio) {
  if (p.count > 1) std::sort(p.begin(), p.end());
  if (const BKnot<T>* k = seg.Knot()) k->CalcUniformRangeRefineT(p, ratio);
}

}  // namespace

template <class T>
Cell* RefineDataCell<T>::Create() {
  return new RefineDataCell<T>;
}

template <class T>
RefineDataCell<T>::~RefineDataCell() = default;

template <class T>
void RefineDataCell<T>::Copy(const Cell& other) {
  const auto* src = dynamic_cast<const RefineDataCell<T>*>(&other);
  if (!src || src == this) return;
  runs = src->runs;
  edges = src->edges;
  knots = src->knots;
  knotI = src->knotI;
}

template <class T>
bool RefineDataCell<T>::IsEqual(const Cell& other) const {
  if (other.CellSKey() != CellSKey()) return false;
  const auto* o = dynamic_cast<const RefineDataCell<T>*>(&other);
  if (!o || o->runs.count != runs.count || o->edges.count != edges.count || o->knots.count != knots.count ||
      o->knotI.count != knotI.count)
    return false;
  for (int i = 0; i < runs.count; ++i)
    if (std::memcmp(&runs.items[i], &o->runs.items[i], sizeof(RefineEdg)) != 0) return false;
  for (int i = 0; i < edges.count; ++i)
    if (!(edges.items[i] == o->edges.items[i])) return false;
  for (int i = 0; i < knots.count; ++i)
    if (!(knots.items[i] == o->knots.items[i])) return false;
  for (int i = 0; i < knotI.count; ++i)
    if (knotI.items[i] != o->knotI.items[i]) return false;
  return true;
}

template <class T>
bool RefineDataCell<T>::Export(MemBlockW& w) const {
  return runs.Export(w) && edges.Export(w) && knots.Export(w) && knotI.Export(w);
}

template <class T>
bool RefineDataCell<T>::IsBlockIn(const Interval& b, int count) {
  if (b.IsNone()) return true;
  return b.count >= 0 && b.start >= 0 && b.start <= count && b.count <= count - b.start;
}

template <class T>
bool RefineDataCell<T>::Import(MemBlockR& r, double version) {
  if (!runs.Import(r, version) || !edges.Import(r, version) || !knots.Import(r, version) ||
      !knotI.Import(r, version))
    return false;
  for (const RefineEdg& run : runs) {
    if (!IsBlockIn(Interval(run.first, run.count), edges.count) || !IsBlockIn(run.knots, knots.count) ||
        !IsBlockIn(run.knotI, knotI.count))
      return false;
  }
  return true;
}

template <class T>
IntrArr<T, DynamicArray<T>> RefineDataCell<T>::RunKnots(const RefineEdg& run) const {
  const bool in = IsBlockIn(run.knots, knots.count) && run.knots.count > 0;
  return IntrArr<T, DynamicArray<T>>(in ? run.knots : Interval(0, 0), knots);
}

template <class T>
IntrArr<int, DynamicArray<int>> RefineDataCell<T>::RunKnotI(const RefineEdg& run) const {
  const bool in = IsBlockIn(run.knotI, knotI.count) && run.knotI.count > 0;
  return IntrArr<int, DynamicArray<int>>(in ? run.knotI : Interval(0, 0), knotI);
}

template <class T>
void RefineDataCell<T>::AllocMem(int runCap, int edgeCap, int knotCap, int indexCap) {
  runs = DynamicArray<RefineEdg>();
  edges = DynamicArray<SurfEdgTopo>();
  knots = DynamicArray<T>();
  knotI = DynamicArray<int>();
  if (runCap > 0) runs.ReAllocMem(runCap);
  if (edgeCap > 0) edges.ReAllocMem(edgeCap);
  if (knotCap > 0) knots.ReAllocMem(knotCap);
  if (indexCap > 0) knotI.ReAllocMem(indexCap);
}

// ------------------------------------------------------------- all edges

template <class T>
void RefineDataCell<T>::AllocAllEtp(const Nurbs<T>& n) {
  const Container<Element<T>>& elems = n.elements;
  // Each refinable element's first running edge number; -1 for the others.
  DynamicArray<int> first;
  first.ReAlloc(elems.count);
  int total = 0;
  for (int i = 0; i < elems.count; ++i) {
    first.items[i] = -1;
    const Element<T>* el = elems.items[i];
    if (!el || el->CalcPRefCount() <= 0) continue;
    const int type = el->Type();
    if (type >= ElemType_Triangle && type <= ElemType_PolygonIsland) continue;
    if (type == ElemType_Curve && static_cast<const NurbsCurve<T>*>(el)->IsPolyLine()) continue;
    first.items[i] = total;
    total += el->CalcElemEdgCount();
  }
  DynamicArray<bool> visited;
  visited.ReAlloc(total);
  for (bool& v : visited) v = false;
  // The running number of an edge item, -1 when n has no such edge.
  const auto number = [&](const SurfEdgTopo& e) {
    const Element<T>* el = ItemElem(n, e);
    if (!el || first.items[e.elem] < 0) return -1;
    int k = first.items[e.elem] + e.edg;
    for (int l = 0; l < e.ih; ++l) k += el->EdgCount(l);
    return k < total ? k : -1;
  };
  for (int i = 0; i < elems.count; ++i) {
    if (first.items[i] < 0) continue;
    const Element<T>* el = elems.items[i];
    if (el->CalcElemEdgCount() <= 0) continue;
    const int type = el->Type();
    EdgTopo e{i, 0, 0};
    do {
      if (e.ih >= el->IhCount() || e.edg >= el->EdgCount(e.ih)) continue;
      const SurfEdgTopo item{i, e.ih, e.edg, -1};
      const int k = number(item);
      if (k < 0 || visited.items[k]) continue;
      visited.items[k] = true;
      if (type == ElemType_Curve) {
        runs.Add(RefineEdg{edges.count, 1, Interval(-1, 0), Interval(-1, 0)}, 16);
        edges.Add(item, 16);
        continue;
      }
      DynamicArray<SurfEdgTopo>& row = RowBuffM_Reset();
      n.CalcSurEtpRow(row, SurfEdgTopo{i, e.ih, e.edg, CwAcw_Acw});
      if (row.count == 0) row.Add(SurfEdgTopo{i, e.ih, e.edg, CwAcw_Acw}, 1);
      for (const SurfEdgTopo& r : row) {
        const int m = number(r);
        if (m >= 0) visited.items[m] = true;
      }
      runs.Add(RefineEdg{edges.count, row.count, Interval(-1, 0), Interval(-1, 0)}, 16);
      for (const SurfEdgTopo& r : row) edges.Add(r, row.count > 16 ? row.count : 16);
    } while (el->IterElemEdgFwd(e));
  }
}

// -------------------------------------------------------- adaptive knots

template <class T>
void RefineDataCell<T>::AllocAdaptiveKnotT(const Nurbs<T>& n, T maxAngle, T ratio, T tol) {
  knots.Reset();
  knotI.Reset();
  for (RefineEdg& run : runs) {
    run.knots = Interval(-1, 0);
    run.knotI = Interval(-1, 0);
  }
  for (int ri = 0; ri < runs.count; ++ri) {
    const RefineEdg run = runs.items[ri];
    if (run.count <= 0 || !IsBlockIn(Interval(run.first, run.count), edges.count)) continue;
    const SurfEdgTopo e0 = edges.items[run.first];
    const Element<T>* E0 = ItemElem(n, e0);
    if (!E0) continue;
    const EdgTopo et0{e0.elem, e0.ih, e0.edg};
    if (E0->EdgPntCount(et0) == 2) continue;
    const bool grid0 = IsGridType(E0->Type());
    bool single = false;
    if (run.count == 1) {
      if (grid0) continue;
      single = true;
    } else if (run.count == 2) {
      const Element<T>* E1 = ItemElem(n, edges.items[run.first + 1]);
      single = !grid0 && E1 && !IsGridType(E1->Type());
    }
    DynamicArray<T>& P = ParamBuffM_Reset<T>();
    if (single) {
      const BaseSegment<T>* S = E0->EdgSeg(et0);
      if (!S) continue;
      const long long limit = 512LL * S->TpCount();
      BaseSegment<T>* C = nullptr;
      for (int pass = 0; pass < kMaxAdaptivePasses && P.count <= limit; ++pass) {
        DynamicArray<T>& found = FoundBuffM_Reset<T>();
        if (!(C ? C : S)->CalcCpMaxAngleIsoT(found, maxAngle, tol)) break;
        for (const T t : found) P.Add(t, found.count);
        SortSpread(P, *S, ratio);
        BaseSegment<T>* next = S->CloneInsertKnot(P);
        delete C;
        C = next;
      }
      delete C;
      if (P.count > 0 && e0.dir != -1 && e0.dir != static_cast<int>(E0->Orient())) {
        // Stored in the edge item's sense, ascending there.
        const T a = S->StartT(), b = S->EndT();
        for (T& t : P) t = b - (t - a);
        std::reverse(P.begin(), P.end());
      }
    } else {
      BaseSegment<T>* K = E0->CalcSEdgSeg(e0);
      if (!K) continue;
      // The same bounds as a single edge: a row whose surfaces keep turning
      // (a control row that no insertion straightens) must still end.
      const long long limit = 512LL * K->TpCount();
      BaseSegment<T>* C = nullptr;
      for (int pass = 0; pass < kMaxAdaptivePasses && P.count <= limit; ++pass) {
        DynamicArray<int>& I = CpIBuffM_Reset();
        int prev = -2;
        for (int k = run.first; k < run.first + run.count; ++k) {
          const SurfEdgTopo item = edges.items[k];
          if (item.elem == prev) continue;
          prev = item.elem;
          const Element<T>* el = ItemElem(n, item);
          if (!el || !IsGridType(el->Type())) continue;
          const auto* g = static_cast<const GridSurface<T>*>(el);
          GridSurface<T>* copy = nullptr;
          if (P.count > 0) {
            DynamicArray<T>& st = SurTBuffM_Reset<T>();
            const e_UV uv = g->ConvertEtpToSurT(st, item, P);
            copy = g->CloneInsertKnot(uv == UV_U ? &st : nullptr, uv == UV_V ? &st : nullptr);
            // Indices of the unrefined net would name other control points.
            if (!copy) continue;
          }
          (copy ? copy : g)->CalcCpMaxAngleIsoI(I, item, maxAngle);
          delete copy;
        }
        if (I.count == 0) break;
        const BaseSegment<T>* base = C ? C : K;
        const int before = P.count;
        for (const int i : I)
          if (i >= 0 && i < base->Count()) P.Add(base->CalcIsoT(i), I.count);
        if (P.count == before) break;
        SortSpread(P, *K, ratio);
        BaseSegment<T>* next = K->CloneInsertKnot(P);
        delete C;
        C = next;
      }
      delete C;
      delete K;
    }
    if (P.count == 0) continue;
    EnlargeArrayIntrMem(knots, ri, P.count, P.count, runs.count);
    const int at = knots.count;
    for (const T t : P) knots.Add(t, P.count);
    runs.items[ri].knots = Interval(at, P.count);
  }
}

template class RefineDataCell<double>;
template class RefineDataCell<float>;
