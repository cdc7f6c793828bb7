// Offset copies of a polygon set, and shells extruded from its polygons and
// surfaces.

#include <cmath>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/GridStorage.h"
#include "foundation/containers/Pair.h"
#include "foundation/math/BRay.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/Remap.h"
#include "options/OptLeg.h"
#include "geometry/surfaces/SIEP.h"

void Polys::OffsetPolysUV(DynamicArray<int>& made, const DynamicArray<int>* sel, double dist,
                          const VectorArray<Vec3<double>, double>& dirs) {
  const int n = pnts.pnt.count;
  if (dirs.count < n) return;
  const bool topo = IsPolTopoCurrent();
  for (int j = 0; j < n; ++j) pnts.AddNewPoint(pnts.pnt.items[j].pos + dirs.items[j] * dist, n);
  // The table grows with the points so that it stays current.
  if (topo) polTopo.pntPol.Resize(pnts.pnt.count);
  const int count = sel ? sel->count : pols.count;
  DynamicArray<int> idx;
  for (int k = 0; k < count; ++k) {
    const int b = sel ? sel->items[k] : k;
    const Pol* p = b >= 0 && b < pols.count ? pols.items[b] : nullptr;
    if (!p) {
      // An empty slot of the whole set stays out of made; a bad listed index
      // keeps made parallel to the list.
      if (sel) made.Add(-1, count);
      continue;
    }
    idx.count = 0;
    for (int c = 0; c < p->corners.count; ++c) idx.Add(p->corners.items[c] + n, p->corners.count);
    if (!AddPol(idx, count)) {
      if (sel) made.Add(-1, count);
      continue;
    }
    const int o = pols.count - 1;
    Pol* q = pols.items[o];
    q->elemI = p->elemI;
    q->sketchColor = p->sketchColor;
    q->material = p->material;
    q->freezeMark = p->freezeMark;
    uvMaps.AddUvPol(b, count);
    if (topo) polTopo.AddPolPntPolI(o);
    made.Add(o, count);
  }
}

void Polys::ExtrudePolysUV(DynamicArray<int>* tops, DynamicArray<int>* sides, double dist, const DynamicArray<int>* sel,
                           const VectorArray<Vec3<double>, double>* dirs, bool removeBase, st_UV_OPTIONS* uv,
                           int rowsAlong) {
  DynamicArray<int> list;
  if (sel) {
    list = *sel;
  } else {
    for (int i = 0; i < pols.count; ++i)
      if (pols.items[i]) list.Add(i, pols.count);
  }
  VectorArray<Vec3<double>, double> way;
  if (dirs)
    way = *dirs;
  else
    CalculatePointsNormals(way);
  if (way.count < pnts.pnt.count) return;

  DynamicArray<int> ownTops, ownSides;
  DynamicArray<int>& top = tops ? *tops : ownTops;
  DynamicArray<int>& side = sides ? *sides : ownSides;
  const int top0 = top.count, side0 = side.count;
  // The open-edge test reads the topology; the offset keeps it current.
  if (!IsPolTopoCurrent()) {
    polTopo.pntPol.Reset();
    polTopo.AllocPntPolI();
  }
  OffsetPolysUV(top, &list, dist, way);

  DynamicArray<int> quad(RoomFor{4});
  Container<DynamicGrid<int>> grids;
  for (int k = 0; k < list.count; ++k) {
    const int b = list.items[k];
    const int t = top.items[top0 + k];
    const Pol* pb = b >= 0 && b < pols.count ? pols.items[b] : nullptr;
    const Pol* pt = t >= 0 && t < pols.count ? pols.items[t] : nullptr;
    if (!pb || !pt || pb->corners.count < 3 || pt->corners.count != pb->corners.count) continue;
    const int n = pb->corners.count;
    // The band of nodes around the polygon, base and top, closed by
    // repeating the first pair: 2 rows of n + 1 with rowsAlong, else n + 1
    // rows of 2. Its cells are the side quads where they were built.
    DynamicGrid<int>* g = grids.AddEmptyM(list.count);
    const bool along = rowsAlong != 0;
    AllocGridFnc(g->rows, g->nU, g->nV, g->capU, g->capV, along ? 2 : n + 1, along ? n + 1 : 2);
    for (int l = 0; l <= n; ++l) {
      const int bl = pb->corners.items[l % n], tl = pt->corners.items[l % n];
      (along ? g->rows[0][l] : g->rows[l][0]) = bl;
      (along ? g->rows[1][l] : g->rows[l][1]) = tl;
    }
    for (int l = 0; l < n; ++l) {
      const int a = pb->corners.items[l], c = pb->corners.items[(l + 1) % n];
      // The first and last corner may name one point: no wall on nothing.
      if (a == c || !IsPolEdgOpen(b, l, false)) continue;
      // The quad runs the base edge against the base polygon, so it joins
      // it (and the copy, run the other way along the copy's edge)
      // consistently.
      quad.count = 0;
      quad.Add(c, 4);
      quad.Add(a, 4);
      quad.Add(pt->corners.items[l], 4);
      quad.Add(pt->corners.items[(l + 1) % n], 4);
      if (!AddPol(quad, pnts.pnt.count)) continue;
      const int q = pols.count - 1;
      pols.items[q]->SetElemSketchMat(*pb);
      for (int j = 0; j < uvMaps.count; ++j)
        if (uvMaps.items[j]) uvMaps.items[j]->AddEmptyUVPol(4, pnts.pnt.count);
      polTopo.AddPolPntPolI(q);
      side.Add(q, pnts.pnt.count);
    }
  }

  // The sides' UVs step along the bands (before the flips, which carry
  // them along).
  if (uv && uv->Active && uvMaps.count > 0) {
    for (int j = 0; j < uvMaps.count; ++j) {
      if (!uvMaps.items[j]) continue;
      uv->StretchMode = 1;
      for (int k = 0; k < grids.count; ++k) {
        DynamicGrid<Vec2<double>> d;
        CalculateDistancesFromPntGrid(d, pnts, *grids.items[k]);
        uvMaps.items[j]->MapQuadGrid(*grids.items[k], d, nullptr, *this, *uv);
      }
    }
  }

  DynamicArray<int> newSides, newTops;
  for (int k = side0; k < side.count; ++k) newSides.Add(side.items[k], side.count);
  for (int k = top0; k < top.count; ++k) newTops.Add(top.items[k], top.count);
  if (removeBase) {
    for (int k = 0; k < list.count; ++k) {
      const int b = list.items[k];
      if (b >= 0 && b < pols.count && pols.items[b]) polTopo.RemovePol(b);
    }
    SetPolNull(list);
    FlipPolysUV(newSides);
  } else if (dist > 0) {
    FlipPolysUV(list);
    FlipPolysUV(newSides);
  } else {
    FlipPolysUV(newTops);
  }
}

void Polys::ExtrudeNurbs(Polys& out, Remap<double>& remap, DynamicArray<int>& sel, e_ThicknessMode mode,
                         double thickness) const {
  if (!(std::fabs(thickness) >= 1e-10) || &out == this) return;
  if (remap.src != &pnts || remap.dst != &out.pnts) return;
  if (sel.count == 0)
    for (int i = 0; i < surfs.count; ++i)
      if (surfs.items[i]) sel.Add(i, surfs.count);

  // A topology of its own: the set's may be stale, and an empty one would
  // take every edge for open.
  auto& ownSurfs = const_cast<Container<Surf<double>>&>(surfs);
  auto& ownPnts = const_cast<Points<double>&>(pnts);
  SurfTopo<double, Surf<double>, BaseSegment<double>> topo(ownSurfs, ownPnts);
  topo.AllocPntSurfI();
  topo.AllocEdges();

  const int n = pnts.pnt.count;
  DynamicArray<bool> listed;
  listed.ReAlloc(surfs.count);
  for (int i = 0; i < surfs.count; ++i) listed.items[i] = false;
  Container<Container<Pair<SIEP, BRay<double>>>> perPoint;
  perPoint.ReAllocNULL(n);
  for (int k = 0; k < sel.count; ++k) {
    const int s = sel.items[k];
    if (s < 0 || s >= surfs.count || !surfs.items[s] || listed.items[s]) continue;
    listed.items[s] = true;
    surfs.items[s]->CalcIsoPntNorm(perPoint, s);
  }
  DynamicArray<BRay<double>> rays;
  rays.ReAlloc(n);
  for (int j = 0; j < n; ++j) {
    rays.items[j] = BRay<double>();
    if (perPoint.items[j]) topo.CalcPntObjNorm(rays.items[j], *perPoint.items[j], j);
  }

  // One slot per topology edge, filled by the extrusions as they go.
  Container<BaseSegment<double>> shared;
  // A surface listed twice is extruded once, and gets one base copy.
  DynamicArray<bool> done;
  const auto firstTime = [&](int s) {
    if (s < 0 || s >= surfs.count || !surfs.items[s] || done.items[s]) return false;
    done.items[s] = true;
    return true;
  };
  done.ReAlloc(surfs.count);
  for (int i = 0; i < surfs.count; ++i) done.items[i] = false;
  const int first = out.surfs.count;
  bool ok = true;
  for (int k = 0; k < sel.count; ++k) {
    const int s = sel.items[k];
    if (!firstTime(s)) continue;
    ok = surfs.items[s]->Extrude(out.surfs, remap, shared, topo, listed, rays, thickness, sel.count) && ok;
  }
  if (mode == ThicknessMode_No || (mode != ThicknessMode_Yes && !ok)) return;

  if (thickness < 0)
    for (int i = first; i < out.surfs.count; ++i)
      if (out.surfs.items[i]) out.surfs.items[i]->FlipSurf();
  for (int i = 0; i < surfs.count; ++i) done.items[i] = false;
  for (int k = 0; k < sel.count; ++k) {
    const int s = sel.items[k];
    if (!firstTime(s)) continue;
    Surf<double>* c = surfs.items[s]->Clone(out.pnts);
    if (!c) continue;
    // Remapped before it turns, so that nothing reads this set's indices in
    // out's points.
    c->DirtyOldPnt();
    c->RemapPntLegacy(remap);
    if (thickness > 0) c->FlipSurf();
    out.surfs.items = MoveItemToCont(out.surfs.items, out.surfs.count, out.surfs.capacity, c, sel.count);
  }
}
