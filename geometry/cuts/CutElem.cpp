#include "geometry/cuts/CutElem.h"

#include <algorithm>
#include <cmath>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/math/Range.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/cuts/LineCutEdg.h"
#include "geometry/cuts/SegCutEdg.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Triangle.h"

namespace {

// The calling thread's scratch of CalcQuadTriElem, emptied on each use.
template <class T>
struct SliceScratch {
  DynamicArray<Vec2<T>> buff2d;  // the element's points in the frame
  DynamicArray<Range<T>> rangeU;  // grid lines
  DynamicArray<Range<T>> rangeV;
  DynamicString<char> material;  // the name being formed
};

template <class T>
SliceScratch<T>& SliceScratchM_Reset() {
  thread_local SliceScratch<T> s;
  s.buff2d.Reset();
  s.rangeU.Reset();
  s.rangeV.Reset();
  return s;
}

// The first range within tol of x, or -1.
template <class T>
int FindRange(const DynamicArray<Range<T>>& ranges, T x, T tol) {
  for (int i = 0; i < ranges.count; ++i) {
    if (ranges.items[i].lo <= x + tol && x - tol <= ranges.items[i].hi) return i;
  }
  return -1;
}

// x joins the first range within tol, which widens to include it, or
// starts a range of its own.
template <class T>
void JoinRange(DynamicArray<Range<T>>& ranges, T x, T tol) {
  const int i = FindRange(ranges, x, tol);
  if (i < 0) {
    ranges.Add(Range<T>(x, x), 16);
    return;
  }
  Range<T>& r = ranges.items[i];
  r.lo = std::min(r.lo, x);
  r.hi = std::max(r.hi, x);
}

template <class T>
void SortRanges(DynamicArray<Range<T>>& ranges) {
  std::stable_sort(ranges.items, ranges.items + ranges.count,
                   [](const Range<T>& a, const Range<T>& b) { return a.lo < b.lo; });
}

bool IsSlicedKind(int type) {
  return type == ElemType_Triangle || type == ElemType_Quad || type == ElemType_PolygonIsland;
}

// A strip cell by its rows: left-bottom, right-bottom, right-top, left-top.
struct StripCell {
  int lb, rb, rt, lt;
};

}  // namespace

template <class T, class E>
CutElem<T, E>::CutElem(const E& e) : elem(&e) {
  const int n = e.CalcElemEdgCount();
  if (n <= 0 || e.CalcPRefCount() <= 0) return;
  EdgTopo et{e.elemI, 0, 0};
  do {
    CutEdg<T>* list = nullptr;
    if (e.IsEdgSeg(et)) {
      // The lists only read the segment and its references.
      list = new SegCutEdg<T>(const_cast<BaseSegment<T>*>(e.EdgSeg(et)));
    } else {
      PntTopo start;
      e.CalcPT(start, et.elem, et.ih, et.edg, 0);
      auto* a = const_cast<PRef<T>*>(&e.PC(start));
      auto* b = const_cast<PRef<T>*>(&e.EdgEndP(et));
      list = new LineCutEdg<T>(a, b, et);
    }
    edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, list, n);
  } while (e.IterElemEdgFwd(et));
}

template <class T, class E>
void CutElem<T, E>::AllocCSys(const CSys<T>& c) {
  csys = new CSys<T>(c);
}

template <class T, class E>
int CutElem<T, E>::CutCount() const {
  int n = 0;
  for (int i = 0; i < edges.count; ++i)
    if (edges.items[i]) n += edges.items[i]->cuts.count;
  return n;
}

template <class T, class E>
void CutElem<T, E>::CalcQuadTriElem(const Points<T>& points, NewPntCnt& cnt, Container<Element<T>>& out,
                                    Container<DynamicString<char>>& names, bool cutAcross, T tol) const {
  if (!elem || edges.count < 1 || !csys.Obj() || !IsSlicedKind(elem->Type())) return;
  const int refs = elem->CalcPRefCount();
  if (refs <= 0) return;
  const CSys<T>& cs = *csys.Obj();
  const auto& face = static_cast<const LinearSurface<T>&>(static_cast<const Element<T>&>(*elem));
  SliceScratch<T>& s = SliceScratchM_Reset<T>();

  // 1. The element's points in the frame.
  s.buff2d.ReAllocMem(refs);
  PntTopo pt = elem->FreshPT();
  do {
    Vec2<T> p;
    cs.CalcPntWorldToCs(p, elem->PC(pt).CalcCp());
    if (!p.IsFinite()) return;
    s.buff2d.Add(p, refs);
  } while (elem->IterElemPnt(pt));

  // 2. Grid lines through the points and the cut points. The cuts take
  // lines of their own: a cut made on a sloped edge, or one whose point
  // lies on no line of a corner, would otherwise have no place in the grid.
  for (const Vec2<T>& p : s.buff2d) {
    JoinRange(s.rangeU, p.x, tol);
    JoinRange(s.rangeV, p.y, tol);
  }
  for (int i = 0; i < edges.count; ++i) {
    const CutEdg<T>* list = edges.items[i];
    if (!list) continue;
    for (int c = 0; c < list->cuts.count; ++c) {
      if (!list->cuts.items[c]) continue;
      Vec2<T> p;
      cs.CalcPntWorldToCs(p, list->cuts.items[c]->pos);
      if (!p.IsFinite()) return;
      JoinRange(s.rangeU, p.x, tol);
      JoinRange(s.rangeV, p.y, tol);
    }
  }
  SortRanges(s.rangeU);
  SortRanges(s.rangeV);
  const int nU = s.rangeU.count, nV = s.rangeV.count;
  if (nU < 2 || nV < 1) return;

  // 3. The grid of references, with a flag per cell that holds a point (a
  // reference without a point index may still be a corner).
  ObjectGrid<PntP<T>> grid;
  AllocObjGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, nU, nV);
  DynamicArray<char> held;
  held.ReAlloc(nU * nV);
  for (char& h : held) h = 0;
  auto isSet = [&](int u, int v) { return held.items[u * nV + v] != 0; };

  // 4. Corners.
  int k = 0;
  pt = elem->FreshPT();
  do {
    const Vec2<T>& p = s.buff2d.items[k++];
    const int u = FindRange(s.rangeU, p.x, tol), v = FindRange(s.rangeV, p.y, tol);
    if (u < 0 || v < 0) continue;
    PntP<T>& cell = grid(u, v);
    cell.Copy(elem->PC(pt));
    if (cell.pnt >= 0) cell.state = 0;
    held.items[u * nV + v] = 1;
  } while (elem->IterElemPnt(pt));

  // 5. Cut points.
  for (int i = 0; i < edges.count; ++i) {
    const CutEdg<T>* list = edges.items[i];
    if (!list) continue;
    for (int c = 0; c < list->cuts.count; ++c) {
      const typename CutEdg<T>::Cut* cut = list->cuts.items[c];
      if (!cut) continue;
      Vec2<T> p;
      cs.CalcPntWorldToCs(p, cut->pos);
      const int u = FindRange(s.rangeU, p.x, tol), v = FindRange(s.rangeV, p.y, tol);
      if (u < 0 || v < 0) continue;
      PntP<T>& cell = grid(u, v);
      cell.AllocCp(cut->pos);
      cell.pnt = cut->pnt;
      if (cut->pnt >= 0) cell.state = 3;
      held.items[u * nV + v] = 1;
    }
  }

  // 6. Free grid points inside the element.
  if (cutAcross) {
    for (int u = 0; u < nU; ++u) {
      for (int v = 0; v < nV; ++v) {
        if (isSet(u, v)) continue;
        const Vec2<T> p(s.rangeU.items[u].lo, s.rangeV.items[v].lo);
        if (!face.IsPntInSurface(s.buff2d, p, tol)) continue;
        Vec3<T> w;
        cs.CalcPntCsToWorld(w, p.x, p.y, T(0));
        PntP<T>& cell = grid(u, v);
        cell.AllocCp(w);
        cell.pnt = cnt.Next();
        cell.state = 3;
        held.items[u * nV + v] = 1;
      }
    }
  }

  // 7 - 9. Strips between neighbouring U lines, their cells, the pieces.
  DynamicArray<StripCell> cells;
  for (int strip = 0; strip + 1 < nU; ++strip) {
    const int L = strip, R = strip + 1;
    cells.Reset();
    int lb = -1, rb = -1, lt = -1, rt = -1;
    for (int l = 0; l < nV; ++l) {
      if (isSet(L, l)) {
        if (lb < 0) lb = l;
        lt = l;
      }
      if (isSet(R, l)) {
        if (rb < 0) rb = l;
        rt = l;
      }
      if (lb < 0 || rb < 0 || lt < 0 || rt < 0 || !(lt > lb || rt > rb)) continue;
      const Vec3<T> sum =
          grid(L, lb).CalcCp() + grid(R, rb).CalcCp() + grid(R, rt).CalcCp() + grid(L, lt).CalcCp();
      Vec2<T> centre;
      cs.CalcPntWorldToCs(centre, sum * T(0.25));
      if (face.IsPntInSurface(s.buff2d, centre, tol)) {
        StripCell* last = cells.count > 0 ? &cells.items[cells.count - 1] : nullptr;
        if (!cutAcross && last && last->lt == lb && last->rt == rb) {
          last->lt = lt;
          last->rt = rt;
        } else {
          cells.Add(StripCell{lb, rb, rt, lt}, 8);
        }
      }
      const int next = std::min(lt, rt);
      lb = lt;
      rb = rt;
      l = next;  // the loop's step continues at next + 1
    }

    for (const StripCell& c : cells) {
      Container<PRef<T>> corners;
      for (int l = c.lb; l <= c.lt; ++l)
        if (isSet(L, l)) corners.items = MoveItemToCont(corners.items, corners.count, corners.capacity,
                                                        static_cast<PRef<T>*>(new PntP<T>(grid(L, l))), 8);
      for (int l = c.rt; l >= c.rb; --l)
        if (isSet(R, l)) corners.items = MoveItemToCont(corners.items, corners.count, corners.capacity,
                                                        static_cast<PRef<T>*>(new PntP<T>(grid(R, l))), 8);
      const int n = corners.count;
      if (n < 3) continue;
      Element<T>* piece = nullptr;
      PRef<T>* const* r = corners.items;
      if (n == 3)
        piece = new Triangle<T>(points, nullptr, *r[0], *r[1], *r[2]);
      else if (n == 4)
        piece = new Quad<T>(points, nullptr, *r[0], *r[1], *r[2], *r[3]);
      else
        piece = new PolygonIsland<T>(points, nullptr, corners, CwAcw_Acw);
      s.material.Printf(128, "$vert_pol%d_slc%d", static_cast<int>(elem->elemI), strip);
      int name = -1;
      for (int i = 0; i < names.count && name < 0; ++i)
        if (names.items[i] && names.items[i]->IsEqual(s.material)) name = i;
      if (name < 0) {
        names.items = MoveItemToCont(names.items, names.count, names.capacity, s.material.Clone(), 64);
        name = names.count - 1;
      }
      piece->attr = name;
      out.items = MoveItemToCont(out.items, out.count, out.capacity, piece, refs);
    }
  }
  // The grid's references own nothing; its rows go with the grid.
}

template class CutElem<double, Element<double>>;
template class CutElem<float, Element<float>>;
