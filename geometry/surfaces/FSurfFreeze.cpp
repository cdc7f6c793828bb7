// FSurf::Freeze: the flat surface of the mesh model turned into one polygon
// with holes whose boundary points along shared edges are common with the
// surfaces frozen before it.

#include <algorithm>
#include <type_traits>

#include "foundation/containers/ArrayGrowth.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/SurfTopo.h"
#include "geometry/surfaces/FSurf.h"

namespace {

using Topo = SurfTopo<double, Surf<double>, BaseSegment<double>>;

// Builds one ring of point indices per loop and makes a single polygon from them. The surface that
// first reaches a topology edge samples it and stores the indices in edgePts; a later surface on
// that edge reads the same indices, so both boundaries meet without a gap. This holds only while
// the same topo, pts and edgePts are passed for the whole set of surfaces.
void FreezeLoops(const FSurf<double>& fs, Container<Pol>& pols, Points<double>& pts,
                 Container<DynamicArray<int>>& edgePts, const Topo& topo, int density) {
  if (fs.loops.count == 0) return;
  const int m = std::max(density, 2);
  // One empty list per topology edge, made on the first call only, because the edge index e.i
  // addresses this container directly. An empty list means the edge is not sampled yet.
  if (edgePts.count == 0) {
    for (int i = 0; i < topo.edges.count; ++i)
      edgePts.items = MoveItemToCont(edgePts.items, edgePts.count, edgePts.capacity, new DynamicArray<int>(),
                                     topo.edges.count);
  }
  Vec3<double> n;
  const bool hasNorm = fs.CalcNorm(n);
  Container<DynamicArray<int>> lists;
  for (int h = 0; h < fs.loops.count; ++h) {
    const NurbsCurve<double>* c = fs.loops.items[h];
    if (!c) continue;
    auto* list = new DynamicArray<int>();
    lists.items = MoveItemToCont(lists.items, lists.count, lists.capacity, list, fs.loops.count);
    for (int k = 0; k < c->segs.count; ++k) {
      const BaseSegment<double>* seg = c->segs.items[k];
      if (!seg) continue;
      const EdgIdx e = topo.FindEdg(*seg);
      if (e.i < 0 || e.i >= edgePts.count || (e.t != e_Fwd && e.t != e_Rev)) continue;
      DynamicArray<int>& edge = *edgePts.items[e.i];
      if (edge.count == 0) {
        DynamicArray<Vec3<double>> smp;
        seg->CalcIsoDivPoints(smp, 0, m, IsoRangeWithEnd, seg->Count() * m);
        const int cnt = smp.count;
        if (cnt < 2) continue;
        DynamicArray<int> own;
        own.ReAlloc(cnt);
        // A closed segment's last sample falls on its first, so it reuses that index. An open one
        // takes its end indices from the segment itself, which lets adjoining segments meet on the
        // same point; only the inner samples become new points.
        if (seg->closed) {
          for (int i = 0; i < cnt - 1; ++i) own.items[i] = pts.AddNewPoint(smp.items[i], cnt);
          own.items[cnt - 1] = own.items[0];
        } else {
          own.items[0] = seg->Pnt(0);
          own.items[cnt - 1] = seg->Pnt(seg->Count() - 1);
          for (int i = 1; i < cnt - 1; ++i) own.items[i] = pts.AddNewPoint(smp.items[i], cnt);
        }
        edge.ReAlloc(cnt);
        // Stored in the edge's forward direction. A reversed segment with own = {7, 9, 8} is
        // stored as {8, 9, 7}, and the same flip when reading gives it 7, 9, 8 back.
        for (int i = 0; i < cnt; ++i) edge.items[e.t == e_Fwd ? i : cnt - 1 - i] = own.items[i];
      }
      const int cnt = edge.count;
      // Segments reading 4, 9, 5 and 5, 8, 4 leave 4, 9, 5, 8: the shared end is dropped after the
      // last segment too, so the ring does not repeat its start.
      for (int i = 0; i < cnt; ++i) list->Add(edge.items[e.t == e_Fwd ? i : cnt - 1 - i], cnt);
      // The next segment starts where this one ends.
      if (list->count > 0) --list->count;
    }
  }
  if (lists.count == 0 || lists.items[0]->count < 3) return;
  Pol* p = new Pol(pts, lists, 1e-10);
  if (hasNorm) p->AlignPol(n);
  p->SetElemSketchMat(fs.elemI, fs.sketchColor, fs.material, 0);
  pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, p, 1);
}

}  // namespace

template <class T>
void FSurf<T>::Freeze(Container<Pol>& pols, Points<double>& pts, Container<DynamicArray<int>>& edgePts,
                      const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo, int density) const {
  // The helper takes only FSurf<double>, so the float version compiles to an empty body and
  // appends nothing.
  if constexpr (std::is_same_v<T, double>) FreezeLoops(*this, pols, pts, edgePts, topo, density);
}

template void FSurf<double>::Freeze(Container<Pol>&, Points<double>&, Container<DynamicArray<int>>&,
                                    const SurfTopo<double, Surf<double>, BaseSegment<double>>&, int) const;
template void FSurf<float>::Freeze(Container<Pol>&, Points<double>&, Container<DynamicArray<int>>&,
                                   const SurfTopo<double, Surf<double>, BaseSegment<double>>&, int) const;
