// FSurf: the flat surface built from a polygon of the mesh model, and the
// repairs the polygon set's join runs on it (collapsed segments, a start
// without a normal), with its box and straightness.

#include <type_traits>

#include "foundation/math/BBox.h"
#include "foundation/ownership/SObject.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/SurfTopo.h"
#include "geometry/surfaces/FSurf.h"

namespace {

using Topo = SurfTopo<double, Surf<double>, BaseSegment<double>>;

// Turns each index list that pol separates into a new loop appended to fs, behind any loops
// already there. Neighbouring edges are looked up in topo so that a curved edge is taken over
// instead of being cut straight.
void LoopsFromPolygon(FSurf<double>& fs, const Pol& pol, const Topo& topo) {
  Container<DynamicArray<int>> lists;
  pol.SeparateIh(lists, true, false);
  for (int l = 0; l < lists.count; ++l) {
    const DynamicArray<int>* list = lists.items[l];
    if (!list || list->count < 2) continue;
    const int n = list->count;
    NurbsCurve<double>* loop = fs.AddEmptyCurM(lists.count);
    // A list of n entries gives n - 1 edges: {4, 7, 9, 4} yields 4-7, 7-9 and 9-4.
    for (int j = 0; j + 1 < n; ++j) {
      const int a = list->items[j];
      // The lists come back closed: the edge into the last entry ends on
      // the first one.
      const int b = j + 1 == n - 1 ? list->items[0] : list->items[j + 1];
      // Checked before the line is built on these indices; an edge with an index outside the point
      // array is left out.
      if (a < 0 || b < 0 || a >= fs.points->pnt.count || b >= fs.points->pnt.count) continue;
      // This line serves only as the search key for the topology.
      const LineSegment<double> line(*fs.points, a, b);
      const EdgIdx e = topo.FindEdg(line);
      BaseSegment<double>* seg = nullptr;
      if (e.i >= 0) {
        SObject<BaseSegment<double>> shared;
        topo.ExportEdgNSeg(shared, e);
        // Cloned because the loop owns its segments. When the export yields no segment, the plain
        // line below is used.
        if (shared.Obj()) seg = shared->Clone();
      }
      if (!seg) seg = new LineSegment<double>(*fs.points, a, b);
      loop->MoveSegBB(seg, n - 1);
    }
    loop->RefreshClosed();
  }
}

}  // namespace

template <class T>
void FSurf<T>::AllocPolygon(const Pol& pol, const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo) {
  if constexpr (std::is_same_v<T, double>) {
    // The polygon's indices are used directly on this surface's points, so both must refer to the
    // same Points object; otherwise no loop is added.
    if (this->points && pol.points == this->points) LoopsFromPolygon(*this, pol, topo);
  }
}

template <class T>
bool FSurf<T>::FixSingular(bool& remove) {
  remove = false;
  bool changed = false;
  bool outerGone = false;
  int kept = 0;
  // Compacts the loops in place: kept never runs ahead of h, so no unread entry is overwritten.
  // With loops 0, 1, 2 and loop 1 emptied, loop 2 moves to place 1.
  for (int h = 0; h < loops.count; ++h) {
    NurbsCurve<T>* c = loops.items[h];
    if (!c) continue;
    if (c->DeleteSingularSeg()) changed = true;
    if (c->segs.count == 0) {
      if (h == 0) outerGone = true;
      delete c;
      changed = true;
      continue;
    }
    loops.items[kept++] = c;
  }
  loops.count = kept;
  // Once the outer loop is gone, a hole would have slid into place 0 and passed for the outline,
  // so the whole surface is given up. A surface that had no loops to begin with also ends here and
  // returns true.
  if (kept == 0 || outerGone) {
    remove = true;
    return true;
  }
  if (changed) {
    for (int h = 0; h < loops.count; ++h) {
      loops.items[h]->RefreshClosed();
      loops.items[h]->RefreshBox();
    }
  }
  return changed;
}

// Returns true both for a repaired surface and for a hopeless one, so the caller has to read
// remove to tell them apart.
template <class T>
bool FSurf<T>::FixDegeneratedNorm(bool& remove) {
  remove = false;
  Vec3<T> n;
  if (CalcNorm(n)) return false;
  if (loops.count == 0 || !loops.items[0]) {
    remove = true;
    return true;
  }
  Container<BaseSegment<T>>& segs = loops.items[0]->segs;
  // Each pass moves the first segment pointer to the end and tries again. Segments a, b, c are
  // tried as b, c, a and then c, a, b; the cyclic order, and with it the outline and its
  // direction, stays the same.
  for (int k = 1; k < segs.count; ++k) {
    BaseSegment<T>* first = segs.items[0];
    for (int j = 1; j < segs.count; ++j) segs.items[j - 1] = segs.items[j];
    segs.items[segs.count - 1] = first;
    if (CalcNorm(n)) return true;
  }
  // One more turn brings the loop back to the order it came in.
  if (segs.count > 1) {
    BaseSegment<T>* first = segs.items[0];
    for (int j = 1; j < segs.count; ++j) segs.items[j - 1] = segs.items[j];
    segs.items[segs.count - 1] = first;
  }
  remove = true;
  return true;
}

#define FSURF_REPAIR_INSTANTIATE(T)                                                                       \
  template void FSurf<T>::AllocPolygon(const Pol&, const SurfTopo<double, Surf<double>, BaseSegment<double>>&); \
  template bool FSurf<T>::FixSingular(bool&);                                                             \
  template bool FSurf<T>::FixDegeneratedNorm(bool&);

FSURF_REPAIR_INSTANTIATE(double)
FSURF_REPAIR_INSTANTIATE(float)
