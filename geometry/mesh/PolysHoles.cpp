// Polys: hole rings and hole curves handed out to the outline polygons and
// flat surfaces that hold them.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/math/BBox.h"
#include "geometry/cuts/CutCurve.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/CellGrid.h"
#include "geometry/surfaces/FSurf.h"

namespace {

bool Overlap2D(const BBox2D<double>& a, const BBox2D<double>& b, double tol) {
  return a.isSet && b.isSet && a.IsBoxOverlap(b, tol);
}

bool Equal2D(const BBox2D<double>& a, const BBox2D<double>& b) { return a.min == b.min && a.max == b.max; }

// The first corner of a lies inside b (both laid in one frame). A corner
// beyond b's box by more than tol is outside: the ray count is spared, and
// so is its miscount where the ray from such a point grazes a corner of b.
bool FirstInside(const PolPlane& a, const PolPlane& b, double tol) {
  if (a.corners.count == 0) return false;
  const Vec2<double>& p = a.corners.items[0];
  if (p.x < b.box.min.x - tol || p.x > b.box.max.x + tol || p.y < b.box.min.y - tol || p.y > b.box.max.y + tol)
    return false;
  return b.IsPntInsidePolygon2D(p, tol);
}

bool Finite2D(const BBox2D<double>& b) {
  return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) && std::isfinite(b.max.y);
}

// Boxes filed in a grid by the cells they cover (grown by tol), for the
// boxes near a point or a box; boxes that are not finite are always
// listed. The grid is fitted to `fit`; boxes beyond it land in the border
// cells, as the clamped cell mapping puts every point of them there.
class BoxCells {
 public:
  BoxCells(const std::vector<BBox2D<double>>& fit, double tol) : tol_(tol) {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const BBox2D<double>& b : fit) {
      if (!b.isSet || !Finite2D(b)) continue;
      if (!any) x0 = b.min.x, y0 = b.min.y, x1 = b.max.x, y1 = b.max.y;
      any = true;
      x0 = std::fmin(x0, b.min.x);
      y0 = std::fmin(y0, b.min.y);
      x1 = std::fmax(x1, b.max.x);
      y1 = std::fmax(y1, b.max.y);
    }
    if (!std::isfinite(x1 - x0) || !std::isfinite(y1 - y0)) x0 = y0 = x1 = y1 = 0;
    grid_.Fit(x0, y0, x1, y1, static_cast<int>(fit.size()));
    cells_.resize(grid_.Cells());
  }

  void Add(int id, const BBox2D<double>& b) {
    if (!Finite2D(b)) {
      always_.push_back(id);
      return;
    }
    for (int r = grid_.Row(b.min.y - tol_); r <= grid_.Row(b.max.y + tol_); ++r)
      for (int c = grid_.Col(b.min.x - tol_); c <= grid_.Col(b.max.x + tol_); ++c) cells_[Cell(r, c)].push_back(id);
  }

  // Calls f(id) for the boxes filed in p's cell and those always listed
  // (a box may come more than once); stops when f answers true.
  template <class F>
  bool Near(const Vec2<double>& p, F&& f) const {
    for (const int id : always_)
      if (f(id)) return true;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      for (const auto& cell : cells_)
        for (const int id : cell)
          if (f(id)) return true;
      return false;
    }
    for (const int id : cells_[Cell(grid_.Row(p.y), grid_.Col(p.x))])
      if (f(id)) return true;
    return false;
  }

  // Calls f(id) for the boxes filed in the cells that b (grown by tol)
  // covers, every box if b is not finite; a box may come more than once.
  template <class F>
  void Around(const BBox2D<double>& b, F&& f) const {
    for (const int id : always_) f(id);
    if (!Finite2D(b)) {
      for (const auto& cell : cells_)
        for (const int id : cell) f(id);
      return;
    }
    for (int r = grid_.Row(b.min.y - tol_); r <= grid_.Row(b.max.y + tol_); ++r)
      for (int c = grid_.Col(b.min.x - tol_); c <= grid_.Col(b.max.x + tol_); ++c)
        for (const int id : cells_[Cell(r, c)]) f(id);
  }

 private:
  std::size_t Cell(int r, int c) const {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(grid_.nx) + static_cast<std::size_t>(c);
  }
  double tol_;
  CellGrid grid_;
  std::vector<std::vector<int>> cells_;
  std::vector<int> always_;
};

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
  // a hole before the islands inside it. The pass: for each place k, the
  // ring there is weighed against the rings at every later place in turn
  // and swapped with one it lies in, going on from there with the ring it
  // took. Only a ring whose box overlaps can be swapped, so each ring asks
  // a grid of boxes for those and weighs them in the order of their places.
  DynamicArray<int> order(nh);
  for (int k = 0; k < nh; ++k) order.items[k] = k;
  std::vector<BBox2D<double>> boxes(static_cast<std::size_t>(nh));
  for (int k = 0; k < nh; ++k)
    if (usable(k)) boxes[static_cast<std::size_t>(k)] = forms.items[k]->box;
  BoxCells cells(boxes, tol);
  for (int k = 0; k < nh; ++k)
    if (usable(k)) cells.Add(k, forms.items[k]->box);
  std::vector<int> place(static_cast<std::size_t>(nh)), seen(static_cast<std::size_t>(nh), 0), near;
  for (int k = 0; k < nh; ++k) place[static_cast<std::size_t>(k)] = k;
  int stamp = 0;
  // The rings whose boxes may overlap box b, each once, placed after
  // `after`, in the order of their places.
  const auto meeting = [&](const BBox2D<double>& b, int after) {
    near.clear();
    ++stamp;
    cells.Around(b, [&](int k) {
      if (seen[static_cast<std::size_t>(k)] == stamp || place[static_cast<std::size_t>(k)] <= after) return;
      seen[static_cast<std::size_t>(k)] = stamp;
      near.push_back(k);
    });
    std::sort(near.begin(), near.end(),
              [&](int x, int y) { return place[static_cast<std::size_t>(x)] < place[static_cast<std::size_t>(y)]; });
  };
  for (int k = 0; k + 1 < nh; ++k) {
    int a = order.items[k];
    if (!usable(a)) continue;
    for (int from = k, again = 1; again;) {
      again = 0;
      meeting(forms.items[a]->box, from);
      for (const int b : near) {
        if (!Overlap2D(forms.items[a]->box, forms.items[b]->box, tol) || !FirstInside(*forms.items[a], *forms.items[b], tol))
          continue;
        const int l = place[static_cast<std::size_t>(b)];
        order.items[k] = b;
        order.items[l] = a;
        place[static_cast<std::size_t>(b)] = k;
        place[static_cast<std::size_t>(a)] = l;
        a = b;
        from = l;
        again = 1;
        break;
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
      meeting(pf->box, -1);
      for (const int k : near) {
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
      // The holes taken so far by their boxes: a ring is an island when its
      // first corner lies in one of them, and only those whose box holds
      // that corner can hold it.
      std::unique_ptr<BoxCells> taking;
      meeting(pf->box, -1);
      for (const int k : near) {
        if (taken.items[k]) continue;
        const PolPlane& hf = *forms.items[k];
        if (!Overlap2D(hf.box, pf->box, tol) || Equal2D(hf.box, pf->box) || !FirstInside(hf, *pf, tol)) continue;
        if (!taking) taking = std::make_unique<BoxCells>(boxes, tol);
        const bool island = hf.corners.count > 0 && taking->Near(hf.corners.items[0], [&](int c) {
          return FirstInside(hf, *mine.items[c], tol);
        });
        if (island) continue;
        // Laid again, now against the outline's turn: the ring is reversed
        // in place when it runs the outline's way.
        mine.items = MoveItemToCont(mine.items, mine.count, mine.capacity,
                                   new PolPlane(pnts, *holes.items[k], false, true, false, &pf->frame, pf->orient), nh);
        taken.items[k] = true;
        taking->Add(mine.count - 1, mine.items[mine.count - 1]->box);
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
