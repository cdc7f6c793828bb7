#include "geometry/mesh/HoleOutlineClear.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "foundation/math/WindingEdge.h"
#include "geometry/mesh/Pol.h"
#include "geometry/surfaces/CellGrid.h"

// An edge that no hole's widened box comes near, and whose heights no
// hole's first corner reaches within tol (or that lies left of them all),
// is judged for all of them by one test. Each hole's own tests are those
// of LeavesWhenClear in PolHoles.cpp (ClearOfOutline, then OutsideOutline's
// walk), in the same order per hole; the winding is a sum, so interleaving
// the holes does not change it.
namespace {

// The outline's size, where LeavesWhenClearAll judges holes with this
// outline and tol; else NaN.
double JudgedSize(const PolPlane& outline, double tol) {
  if (outline.corners.count < kTogetherFrom || !(tol >= 0 && tol <= 1e150)) return std::nan("");
  const BBox2D<double>& o = outline.box;
  const double s = CellGrid::Max(CellGrid::Max(std::fabs(o.min.x), std::fabs(o.max.x)),
                                 CellGrid::Max(std::fabs(o.min.y), std::fabs(o.max.y)));
  return s <= 1e150 ? s : std::nan("");
}

bool JudgedTogether(const PolPlane& outline, double tol) { return !std::isnan(JudgedSize(outline, tol)); }

}  // namespace

bool LeavesWhenClearAll(const PolPlane& outline, PolPlane* const* holes, int count, double tol, signed char* leaves) {
  const int n = outline.corners.count;
  const int nh = count;
  if (nh <= 0 || nh > kMostHoles) return false;
  const double s = JudgedSize(outline, tol);
  if (std::isnan(s)) return false;
  const double m = tol + 1e-9 * (s + tol) + 1e-290;
  const double reach = 2 * (s + 2 * m);
  struct Probe {
    double x0, x1, y0, y1;         // the widened box (ClearOfOutline)
    double above, below, left;     // the first corner's reach (OutsideOutline)
    Vec2<double> p;
    int winding;
    bool live, onEdge;
  };
  Probe probe[kMostHoles];
  double ux0 = 0, ux1 = 0, uy0 = 0, uy1 = 0, wa = 0, wb = 0, wl = 0;
  for (int h = 0; h < nh; ++h) {
    const PolPlane& f = *holes[h];
    const BBox2D<double>& b = f.box;
    Probe& q = probe[h];
    q.x0 = b.min.x - m;
    q.x1 = b.max.x + m;
    q.y0 = b.min.y - m;
    q.y1 = b.max.y + m;
    q.p = f.corners.items[0];
    q.above = q.p.y + tol;
    q.below = q.p.y - tol;
    q.left = q.p.x - tol;
    q.winding = 0;
    q.live = true;
    q.onEdge = false;
    if (h == 0 || q.x0 < ux0) ux0 = q.x0;
    if (h == 0 || q.x1 > ux1) ux1 = q.x1;
    if (h == 0 || q.y0 < uy0) uy0 = q.y0;
    if (h == 0 || q.y1 > uy1) uy1 = q.y1;
    if (h == 0 || q.above > wa) wa = q.above;
    if (h == 0 || q.below < wb) wb = q.below;
    if (h == 0 || q.left < wl) wl = q.left;
  }
  // The holes by the height of their first corner. The heights of a
  // hole's walk, below to above, are that height less and plus tol, which
  // rounding keeps in its order: the holes whose walk an edge's heights
  // reach are a run of this order, so an edge that no widened box comes
  // near visits only that run (each hole still meets its edges in order).
  int order[kMostHoles];
  for (int h = 0; h < nh; ++h) {
    int k = h;
    for (; k > 0 && probe[order[k - 1]].p.y > probe[h].p.y; --k) order[k] = order[k - 1];
    order[k] = h;
  }
  const BBox2D<double>* e = outline.edgeBoxes.items;
  const Vec2<double>* c = outline.corners.items;
  int live = nh;
  int first = 0;  // the first hole in order whose walk reaches the edge's lowest height
  for (int j = 0; j < n && live > 0; ++j) {
    const BBox2D<double>& ej = e[j];
    const bool nearNone = ej.max.x < ux0 || ej.min.x > ux1 || ej.max.y < uy0 || ej.min.y > uy1;
    if (nearNone && (ej.min.y > wa || ej.max.y < wb || ej.max.x < wl)) continue;
    const Vec2<double>& a = c[j];
    const Vec2<double>& a1 = c[j + 1 < n ? j + 1 : 0];
    if (nearNone) {
      // The run's start moves with the edge's heights, which change little
      // from one edge to the next.
      while (first > 0 && !(ej.min.y > probe[order[first - 1]].above)) --first;
      while (first < nh && ej.min.y > probe[order[first]].above) ++first;
      for (int k = first; k < nh; ++k) {
        Probe& q = probe[order[k]];
        if (ej.max.y < q.below) break;
        if (!q.live || q.onEdge || ej.max.x < q.left) continue;
        const int st = WindingEdgeStep(q.p, a, a1, tol);
        if (st == kWindingOnEdge)
          q.onEdge = true;
        else
          q.winding += st;
      }
      continue;
    }
    for (int h = 0; h < nh; ++h) {
      Probe& q = probe[h];
      if (!q.live) continue;
      if (!nearNone && !(ej.max.x < q.x0 || ej.min.x > q.x1 || ej.max.y < q.y0 || ej.min.y > q.y1)) {
        const Vec2<double> d = a1 - a;
        const double bound = 1e-15 * (std::fabs(d.x) + std::fabs(d.y)) * reach + 1e-290;
        const double f00 = d.x * (q.y0 - a.y) - d.y * (q.x0 - a.x), f10 = d.x * (q.y0 - a.y) - d.y * (q.x1 - a.x);
        const double f01 = d.x * (q.y1 - a.y) - d.y * (q.x0 - a.x), f11 = d.x * (q.y1 - a.y) - d.y * (q.x1 - a.x);
        const bool up = f00 > bound && f10 > bound && f01 > bound && f11 > bound;
        const bool down = f00 < -bound && f10 < -bound && f01 < -bound && f11 < -bound;
        if (!up && !down) {
          q.live = false;
          --live;
          continue;
        }
      }
      if (q.onEdge || ej.min.y > q.above || ej.max.y < q.below || ej.max.x < q.left) continue;
      const int st = WindingEdgeStep(q.p, a, a1, tol);
      if (st == kWindingOnEdge)
        q.onEdge = true;
      else
        q.winding += st;
    }
  }
  for (int h = 0; h < nh; ++h) {
    const Probe& q = probe[h];
    leaves[h] = static_cast<signed char>(!q.live ? -1 : (!q.onEdge && q.winding == 0 ? 1 : 0));
  }
  return true;
}


int TakeHolesTogether(const Points<double>& points, Container<DynamicArray<int>>& loops, const PolPlane& outline,
                      Container<PolPlane>& holes, char* next, double tol) {
  if (!JudgedTogether(outline, tol)) return -1;
  // Making a hole's form may turn its loop round (to run against the
  // outline): the loops as they came, for the caller to make the forms
  // again from them.
  thread_local std::vector<int> saved;
  saved.clear();
  for (int l = 1; l < loops.count; ++l)
    if (loops.items[l]) saved.insert(saved.end(), loops.items[l]->items, loops.items[l]->items + loops.items[l]->count);
  bool ok = true;
  const BBox2D<double>& o = outline.box;
  for (int l = 1; l < loops.count; ++l) {
    if (!loops.items[l]) continue;
    PolPlane* f = PolPlane::MakeAt(next, points, *loops.items[l], false, true, false, &outline.frame, outline.orient);
    const bool keep = [&] {
      if (!UsableHoleForm(*f, tol, ok)) return false;
      // LeavesOutline's first test.
      const BBox2D<double>& b = f->box;
      if (b.min.x < o.min.x - tol || b.min.y < o.min.y - tol || b.max.x > o.max.x + tol || b.max.y > o.max.y + tol) {
        ok = false;
        return false;
      }
      return true;
    }();
    if (!keep) {
      f->~PolPlane();
      continue;
    }
    next += PolPlane::BlockBytes(loops.items[l]->count);
    holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity, f, 4);
  }
  signed char leaves[kMostHoles];
  bool judged = holes.count <= kMostHoles && LeavesWhenClearAll(outline, holes.items, holes.count, tol, leaves);
  for (int h = 0; h < holes.count && judged; ++h) judged = leaves[h] >= 0;
  if (!judged) {
    for (int h = 0; h < holes.count; ++h) holes.items[h]->~PolPlane();
    holes.count = 0;
    std::size_t at = 0;
    for (int l = 1; l < loops.count; ++l) {
      if (!loops.items[l]) continue;
      std::copy(saved.begin() + static_cast<std::ptrdiff_t>(at),
                saved.begin() + static_cast<std::ptrdiff_t>(at) + loops.items[l]->count, loops.items[l]->items);
      at += static_cast<std::size_t>(loops.items[l]->count);
    }
    if (saved.capacity() > (std::size_t{1} << 16)) std::vector<int>().swap(saved);
    return -1;
  }
  if (saved.capacity() > (std::size_t{1} << 16)) std::vector<int>().swap(saved);
  int kept = 0;
  for (int h = 0; h < holes.count; ++h) {
    PolPlane* f = holes.items[h];
    if (leaves[h] > 0) {
      f->~PolPlane();
      ok = false;
      continue;
    }
    holes.items[kept++] = f;
  }
  holes.count = kept;
  return ok ? 1 : 0;
}

