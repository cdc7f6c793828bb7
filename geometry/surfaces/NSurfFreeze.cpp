// NSurf::Freeze: the NURBS surface of the mesh model turned into quads (and
// triangles along collapsed edges) that share their boundary points with the
// surfaces frozen before them.

#include <algorithm>
#include <type_traits>
#include <vector>

#include "foundation/containers/ArrayGrowth.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/SurfTopo.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using Topo = SurfTopo<double, Surf<double>, BaseSegment<double>>;

void FreezeNet(const NSurf<double>& ns, Container<Pol>& pols, Points<double>& pts,
               Container<DynamicArray<int>>& edgePts, const Topo& topo, int density) {
  const NurbsSurface<double>* s = ns.surf.Obj();
  if (!s) return;
  if (edgePts.count == 0) {
    for (int i = 0; i < topo.edges.count; ++i)
      edgePts.items = MoveItemToCont(edgePts.items, edgePts.count, edgePts.capacity, new DynamicArray<int>(),
                                     topo.edges.count);
  }
  VectorArray<Vec3<double>, double> pos;
  // A closed direction leaves its repeat of the first iso line out; the
  // quads wrap onto it instead.
  const Vec2<int> cnt = s->EvalIsoPntsNorms(pos, nullptr, density, IsoRangeEndIfOpen);
  const int nU = cnt.x, nV = cnt.y;
  if (nU < 1 || nV < 1 || pos.count < nU * nV) return;
  std::vector<int> G(static_cast<size_t>(nU) * nV, -1);
  auto at = [&](int a, int b) -> int& { return G[static_cast<size_t>(a) * nV + b]; };
  auto edgAt = [&](int e, int i) -> int& {
    const GridUV uv = EdgUVIndex(static_cast<e_Edg4>(e), i, 0, nU, nV);
    return at(uv.u, uv.v);
  };

  EdgIdx found[4] = {NoEdg(), NoEdg(), NoEdg(), NoEdg()};
  const Container<BaseSegment<double>>& segs = s->edgSegs;
  for (int k = 0; k < 4; ++k) {
    if (!s->IsEdgOuterNotSing(k) || k >= segs.count || !segs.items[k] || segs.items[k]->IsSingularPnt()) continue;
    const EdgIdx e = topo.FindEdg(*segs.items[k]);
    if (e.i < 0 || e.i >= edgePts.count || (e.t != e_Fwd && e.t != e_Rev)) continue;
    found[k] = e;
    const DynamicArray<int>& list = *edgePts.items[e.i];
    const int len = EdgLength(static_cast<e_Edg4>(k), nU, nV);
    // A neighbour with another knot structure along the edge froze it with
    // another count: the grid then keeps its own points there.
    if (list.count == 0 || list.count != len) continue;
    for (int i = 0; i < len; ++i) edgAt(k, i) = list.items[e.t == e_Fwd ? i : len - 1 - i];
  }

  if (!s->closedU && !s->closedV && ns.points == &pts) {
    const ObjectGrid<PntPw<double>>& net = s->net;
    const int cu = net.nU - 1, cv = net.nV - 1;
    if (at(0, 0) < 0) at(0, 0) = net.rows[0][0].pnt;
    if (at(0, nV - 1) < 0) at(0, nV - 1) = net.rows[0][cv].pnt;
    if (at(nU - 1, 0) < 0) at(nU - 1, 0) = net.rows[cu][0].pnt;
    if (at(nU - 1, nV - 1) < 0) at(nU - 1, nV - 1) = net.rows[cu][cv].pnt;
    for (int k = 0; k < 4; ++k) {
      if (!s->IsPGridEdgSingularFnc(k)) continue;
      const int len = EdgLength(static_cast<e_Edg4>(k), nU, nV);
      const int first = edgAt(k, 0);
      for (int i = 1; i < len; ++i) edgAt(k, i) = first;
    }
  }

  // One freeze runs over every surface of the set, each adding its grid's
  // points and quads: growing the containers by one grid at a time would
  // copy them once per surface (quadratic in the set's size), so they
  // grow at least twofold.
  int need = 0;
  for (int v : G) need += v < 0;
  if (pts.pnt.count + need > pts.pnt.capacity) pts.EnlargeMem(std::max(need, pts.pnt.count), 0);
  const int quads = nU * nV;
  if (pols.count + quads > pols.capacity) pols.ReAllocMem(pols.count + std::max(quads, pols.count));
  for (int a = 0; a < nU; ++a) {
    for (int b = 0; b < nV; ++b) {
      if (at(a, b) < 0) at(a, b) = pts.AddNewPoint(pos.items[a + b * nU], nU * nV);
    }
  }

  for (int k = 0; k < 4; ++k) {
    const EdgIdx e = found[k];
    if (e.i < 0 || edgePts.items[e.i]->count != 0) continue;
    const int len = EdgLength(static_cast<e_Edg4>(k), nU, nV);
    DynamicArray<int>& list = *edgePts.items[e.i];
    list.ReAlloc(len);
    for (int i = 0; i < len; ++i) list.items[e.t == e_Fwd ? i : len - 1 - i] = edgAt(k, i);
  }

  const int aEnd = s->closedU ? nU : nU - 1;
  const int bEnd = s->closedV ? nV : nV - 1;
  for (int a = 0; a < aEnd; ++a) {
    for (int b = 0; b < bEnd; ++b) {
      const int a1 = (a + 1) % nU, b1 = (b + 1) % nV;
      int q[4] = {at(a, b), at(a, b1), at(a1, b1), at(a1, b)};
      int n = 4;
      ShrinkArray(q, n);
      if (n > 1 && q[n - 1] == q[0]) --n;
      if (n < 3) continue;
      Pol* p = new Pol(pts, q, n);
      p->SetElemSketchMat(ns.elemI, ns.sketchColor, ns.material, 0);
      pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, p, nU * nV);
    }
  }
}

}  // namespace

template <class T>
void NSurf<T>::Freeze(Container<Pol>& pols, Points<double>& pts, Container<DynamicArray<int>>& edgePts,
                      const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo, int density) const {
  if constexpr (std::is_same_v<T, double>) FreezeNet(*this, pols, pts, edgePts, topo, density);
}

template void NSurf<double>::Freeze(Container<Pol>&, Points<double>&, Container<DynamicArray<int>>&,
                                    const SurfTopo<double, Surf<double>, BaseSegment<double>>&, int) const;
template void NSurf<float>::Freeze(Container<Pol>&, Points<double>&, Container<DynamicArray<int>>&,
                                   const SurfTopo<double, Surf<double>, BaseSegment<double>>&, int) const;
