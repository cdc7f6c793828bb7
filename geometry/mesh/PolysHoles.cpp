// Polys: hole rings and hole curves handed out to the outline polygons and
// flat surfaces that hold them.

#include "foundation/math/BBox.h"
#include "geometry/cuts/CutCurve.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"

namespace {

bool Overlap2D(const BBox2D<double>& a, const BBox2D<double>& b, double tol) {
  return a.isSet && b.isSet && a.IsBoxOverlap(b, tol);
}

bool Equal2D(const BBox2D<double>& a, const BBox2D<double>& b) { return a.min == b.min && a.max == b.max; }

// The first corner of a lies inside b (both laid in one frame).
bool FirstInside(const PolPlane& a, const PolPlane& b, double tol) {
  return a.corners.count > 0 && b.IsPntInsidePolygon2D(a.corners.items[0], tol);
}

// Overlap within tol on x and y only: the curves lie in one plane, so z
// carries nothing but rounding.
bool OverlapXY(const BBox<double>& a, const BBox<double>& b, double tol) {
  for (int k = 0; k < 2; ++k)
    if (a.min[k] - tol > b.max[k] || b.min[k] - tol > a.max[k]) return false;
  return true;
}

// Curve c lies inside the closed curve around (a fresh cut state per test:
// the state keeps its probe's cuts).
bool CurveInside(const NurbsCurve<double>& around, const NurbsCurve<double>& c, e_PAxis axis, double tol) {
  CutCurve<double> cut(around);
  return cut.IsCurveInsideBB(c, axis, tol);
}

// After polygon i's corners were turned, flipped or bridged: each UV list
// follows its points, a corner taking the value its point had before (the
// first corner of that point), a corner on a new point (a hole) none.
void KeepUvByPoint(PolysUVMaps& maps, int i, const DynamicArray<int>& before, const DynamicArray<int>& after) {
  for (int j = 0; j < maps.count; ++j) {
    DynamicArray<int>* l = maps.items[j] ? maps.items[j]->List(i) : nullptr;
    if (!l || l->count == 0) continue;
    DynamicArray<int> fresh(after.count);
    for (int c = 0; c < after.count; ++c) {
      fresh.items[c] = -1;
      for (int k = 0; k < before.count && k < l->count; ++k) {
        if (before.items[k] == after.items[c]) {
          fresh.items[c] = l->items[k];
          break;
        }
      }
    }
    *l = fresh;
  }
}

}  // namespace

void Polys::AddPolysHoles(DynamicArray<int>& list, Container<DynamicArray<int>>& holes, bool nesting,
                          const CSys<double>& cs, double tol) {
  auto at = [&](int j) -> Pol* {
    const int i = list.items[j];
    return i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  };
  // The corners as they came, for the UV lists to follow.
  Container<DynamicArray<int>> before;
  for (int j = 0; j < list.count; ++j) {
    Pol* p = at(j);
    before.items = MoveItemToCont(before.items, before.count, before.capacity,
                                  p ? new DynamicArray<int>(p->corners) : nullptr, list.count);
    if (p) p->Alloc2d(cs);
  }
  // Plain forms in cs: every ring in one set of 2-D coordinates with the
  // outlines, so boxes and inside tests compare directly.
  const int nh = holes.count;
  Container<PolPlane> forms;
  for (int k = 0; k < nh; ++k) {
    DynamicArray<int>* ring = holes.items[k];
    PolPlane* f = ring ? new PolPlane(pnts, *ring, false, false, false, &cs, false) : nullptr;
    forms.items = MoveItemToCont(forms.items, forms.count, forms.capacity, f, nh);
  }
  auto usable = [&](int k) { return forms.items[k] && !forms.items[k]->IsEmpty(); };
  // Enclosing holes move ahead of the holes they enclose: an outline meets
  // a hole before the islands inside it.
  DynamicArray<int> order(nh);
  for (int k = 0; k < nh; ++k) order.items[k] = k;
  for (int k = 0; k + 1 < nh; ++k) {
    for (int l = k + 1; l < nh; ++l) {
      const int a = order.items[k], b = order.items[l];
      if (!usable(a) || !usable(b)) continue;
      if (Overlap2D(forms.items[a]->box, forms.items[b]->box, tol) &&
          FirstInside(*forms.items[a], *forms.items[b], tol)) {
        order.items[k] = b;
        order.items[l] = a;
      }
    }
  }
  DynamicArray<int> depth(list.count);
  for (int j = 0; j < list.count; ++j) depth.items[j] = 0;
  if (nesting) {
    for (int j = 0; j < list.count; ++j) {
      const Pol* p = at(j);
      const PolPlane* pf = p ? p->Plane() : nullptr;
      if (!pf || pf->IsEmpty()) continue;
      for (int k = 0; k < nh; ++k) {
        if (!usable(k)) continue;
        const PolPlane& hf = *forms.items[k];
        if (Overlap2D(pf->box, hf.box, tol) && !Equal2D(pf->box, hf.box) && FirstInside(*pf, hf, tol))
          ++depth.items[j];
      }
    }
  }
  DynamicArray<bool> taken(nh);
  for (int k = 0; k < nh; ++k) taken.items[k] = false;
  bool edited = false;
  for (int j = 0; j < list.count; ++j) {
    Pol* p = at(j);
    if (!p) continue;
    const int i = list.items[j];
    edited = true;
    if (nesting && depth.items[j] % 2 == 1) {
      uvMaps.SetPolNull(i);
      SetNullInCont(pols.items, pols.count, i);
      continue;
    }
    Container<PolPlane> mine;
    const PolPlane* pf = p->Plane();
    if (pf && !pf->IsEmpty()) {
      for (int o = 0; o < nh; ++o) {
        const int k = order.items[o];
        if (taken.items[k] || !usable(k)) continue;
        const PolPlane& hf = *forms.items[k];
        if (!Overlap2D(hf.box, pf->box, tol) || Equal2D(hf.box, pf->box) || !FirstInside(hf, *pf, tol)) continue;
        bool island = false;
        for (int c = 0; c < mine.count && !island; ++c) island = FirstInside(hf, *mine.items[c], tol);
        if (island) continue;
        // Laid again, now against the outline's turn: the ring is reversed
        // in place when it runs the outline's way.
        mine.items = MoveItemToCont(mine.items, mine.count, mine.capacity,
                                   new PolPlane(pnts, *holes.items[k], false, true, false, &pf->frame, pf->orient), nh);
        taken.items[k] = true;
      }
    }
    p->AddPolHolesLegacy(mine, tol);
    p->plane.ResetObj();
    KeepUvByPoint(uvMaps, i, *before.items[j], p->corners);
  }
  // The corners changed or polygons went: a current table is stale now.
  if (edited) polTopo.pntPol.Reset();
}

void Polys::AddFSurfsHoles(DynamicArray<int>& list, Container<NurbsCurve<double>>& holes, bool nesting,
                           e_PAxis axis, double tol) {
  auto outer = [&](int j) -> FSurf<double>* {
    const int i = list.items[j];
    Surf<double>* s = i >= 0 && i < surfs.count ? surfs.items[i] : nullptr;
    if (!s || !s->IsFSurf()) return nullptr;
    auto* f = static_cast<FSurf<double>*>(s);
    return f->loops.count > 0 && f->loops.items[0] ? f : nullptr;
  };
  const int nh = holes.count;
  for (int k = 0; k + 1 < nh; ++k) {
    for (int l = k + 1; l < nh; ++l) {
      NurbsCurve<double>* a = holes.items[k];
      NurbsCurve<double>* b = holes.items[l];
      if (a && b && CurveInside(*b, *a, axis, tol)) {
        holes.items[k] = b;
        holes.items[l] = a;
      }
    }
  }
  DynamicArray<int> depth(list.count);
  for (int j = 0; j < list.count; ++j) depth.items[j] = 0;
  if (nesting) {
    for (int j = 0; j < list.count; ++j) {
      const FSurf<double>* f = outer(j);
      if (!f) continue;
      const NurbsCurve<double>& o = *f->loops.items[0];
      for (int k = 0; k < nh; ++k) {
        const NurbsCurve<double>* h = holes.items[k];
        if (h && OverlapXY(o.box, h->box, tol) && !o.box.IsBoxEqual(h->box) && CurveInside(*h, o, axis, tol))
          ++depth.items[j];
      }
    }
  }
  bool changed = false;
  for (int j = 0; j < list.count; ++j) {
    FSurf<double>* f = outer(j);
    if (!f) continue;
    if (nesting && depth.items[j] % 2 == 1) {
      SetNullInCont(surfs.items, surfs.count, list.items[j]);
      changed = true;
      continue;
    }
    const NurbsCurve<double>& o = *f->loops.items[0];
    Container<NurbsCurve<double>> mine;
    for (int k = 0; k < nh; ++k) {
      NurbsCurve<double>* h = holes.items[k];
      if (!h || !OverlapXY(o.box, h->box, tol) || o.box.IsBoxEqual(h->box) || !CurveInside(o, *h, axis, tol))
        continue;
      bool island = false;
      for (int c = 0; c < mine.count && !island; ++c) island = CurveInside(*mine.items[c], *h, axis, tol);
      if (island) continue;
      holes.items[k] = nullptr;
      mine.items = MoveItemToCont(mine.items, mine.count, mine.capacity, h, nh);
    }
    for (int c = 0; c < mine.count; ++c) {
      f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity, mine.items[c], mine.count);
      mine.items[c] = nullptr;
      changed = true;
    }
    mine.count = 0;
  }
  if (nesting) {
    int kept = 0;
    for (int i = 0; i < surfs.count; ++i)
      if (surfs.items[i]) surfs.items[kept++] = surfs.items[i];
    surfs.count = kept;
  }
  // The surface table names surfaces and loops by index.
  if (changed) {
    surfTopo.pntSurf.Reset();
    surfTopo.pntEdg.Reset();
    surfTopo.edges.Reset();
  }
}
