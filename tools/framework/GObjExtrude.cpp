// GObj's extrusions: polygons and surfaces into solids with caps, walls and
// UV strips; curves into walls with caps; curves into ruled NURBS strips;
// and the extrusion through the whole height of a set of volumes. Results
// go into the object's own polygon set, new points as new points.

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ElementPool.h"
#include "foundation/containers/GridStorage.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PlanarPredicates.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/cuts/CurGroup.h"
#include "geometry/mesh/Elements.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "options/OptLeg.h"
#include "tools/framework/GObj.h"

namespace {

template <class C, class T>
void Append(Container<C>& c, T* item, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, static_cast<C*>(item), step);
}

// Polygon over idx appended with the identity given, and an empty UV record
// of its size in every map, so the maps stay aligned with the polygons.
// False when the polygon was refused.
bool AddPolUV(Polys& p, const DynamicArray<int>& idx, int elem, int sketch, int mat, int step) {
  if (!p.AddPol(idx, step)) return false;
  Pol* q = p.pols.items[p.pols.count - 1];
  q->elemI = elem;
  q->sketchColor = sketch;
  q->material = mat;
  for (int j = 0; j < p.uvMaps.count; ++j)
    if (p.uvMaps.items[j]) p.uvMaps.items[j]->AddEmptyUVPol(idx.count, step);
  return true;
}

// A ruled NURBS wall between two edge segments with the attributes of from.
void AddRuledWall(Polys& p, const Surf<double>& from, const BaseSegment<double>& a, const BaseSegment<double>& b) {
  auto* ns = new NurbsSurface<double>(p.pnts);
  ns->Alloc2SegU(a, b);
  auto* wall = new NSurf<double>(p.pnts, ns);
  wall->CopyAttributes(from);
  wall->ReAllocEdgSeg();
  wall->RefreshBoxRecur();
  Append(p.surfs, wall, 8);
}

// The grid of a closed band of n corners: row i holds base point i and its
// copy, the last row repeats the first.
void BandGrid(DynamicGrid<int>& g, const Pol& base, int shift) {
  const int n = base.corners.count;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, n + 1, 2);
  for (int i = 0; i <= n; ++i) {
    g.rows[i][0] = base.corners.items[i % n];
    g.rows[i][1] = base.corners.items[i % n] + shift;
  }
}

}  // namespace

void GObj::ExtrudeUV(Polys* src, const Vec3<double>& v, int removeBase, double tol, st_UV_OPTIONS* uv) {
  Polys* set = polys.Obj();
  if (!set || !v.IsFinite()) return;
  const double len = v.Len();
  if (tol > len) return;
  const Vec3<double> n = len > 0 ? v * (1.0 / len) : Vec3<double>{0, 0, 0};
  const Vec3<double> back = -n;
  Polys& p = *set;
  // The copies, caps and walls with their corner lists come from the
  // pools, whose blocks stay mapped between runs.
  ElementPool::ArrayScope pooled;
  // The points and polygons (but walls) double: their room is made once,
  // so that neither the source's items nor their copies move the whole
  // arrays again.
  p.pnts.pnt.ReAllocMem(2 * (p.pnts.pnt.count + (src ? src->pnts.pnt.count : 0)));
  p.pols.ReAllocMem(2 * (p.pols.count + (src ? src->pols.count : 0)));
  if (src) p.AddPolysNurbsUV(*src, true, true, false);
  const int nP = p.pols.count, nS = p.surfs.count, nV = p.pnts.pnt.count;

  for (int s = 0; s < nS; ++s)
    if (p.surfs.items[s]) p.surfs.items[s]->AlignSurf(back);

  // Each copy a new point (AddNewPoint's defaults).
  p.pnts.pnt.ReAllocMem(2 * nV);
  for (int i = 0; i < nV; ++i) {
    Pnt<double> q;
    q.pos = p.pnts.pnt.items[i].pos + v;
    p.pnts.pnt.AddFast(q);
  }
  for (int s = 0; s < nS; ++s)
    if (p.surfs.items[s]) p.surfs.items[s]->ReAllocEdgSeg();
  p.ResetTopo();
  // Only the surface walls ask the surface topology.
  if (nS > 0) {
    p.surfTopo.AllocPntSurfI();
    p.surfTopo.AllocEdges();
  }

  // Each base turned against the vector, its ring kept for the edge table,
  // and its top cap made at once, while the base is at hand: slot nP + j is
  // the copy of slot j (empty for an empty one). Without repairs to come (a
  // source given) a cap is turned to face along the vector at once too;
  // nothing else reads or writes it or its UVs in between.
  const bool alignTopsNow = src != nullptr;
  // A map with fewer lists than there are bases takes the caps' lists where
  // later bases would look for theirs: then every base is turned first.
  bool alignBasesNow = true;
  for (int m = 0; m < p.uvMaps.count; ++m)
    if (p.uvMaps.items[m] && p.uvMaps.items[m]->pols.count < nP) alignBasesNow = false;
  if (!alignBasesNow)
    for (int j = 0; j < nP; ++j)
      if (p.pols.items[j]) p.AlignPolygonUV(j, back);
  DynamicArray<int> ringAt(nP + 1), rings(RoomFor{nP < std::numeric_limits<int>::max() / 4 ? 4 * nP : nP});
  ringAt.items[0] = 0;
  DynamicArray<int> idx;
  for (int j = 0; j < nP; ++j) {
    Pol* b = Pol::FetchAhead(p.pols.items, j, nP);
    if (!b) {
      ringAt.items[j + 1] = rings.count;
      Append(p.pols, static_cast<Pol*>(nullptr), nP);
      p.uvMaps.AddUvPol(j, nP);
      continue;
    }
    if (alignBasesNow) p.AlignPolygonUV(j, back);
    const int m = b->corners.count;
    int* kept = PolEdgeRuns::RoomAtEnd(rings, m);
    const int* ring = b->corners.items;
    idx.ReAllocMem(m);
    int* up = idx.items;
    for (int k = 0; k < m; ++k) {
      kept[k] = ring[k];
      up[k] = ring[k] + nV;
    }
    rings.count += m;
    idx.count = m;
    ringAt.items[j + 1] = rings.count;
    auto* t = new Pol(p.pnts, idx);
    t->SetElemSketchMat(b->elemI, b->sketchColor, b->material, b->freezeMark);
    Append(p.pols, t, nP);
    if (p.uvMaps.count > 0) p.uvMaps.AddUvPol(j, nP);
    if (alignTopsNow) p.AlignPolygonUV(nP + j, n);
  }
  // The open edges of the bases, counted once from their rings (over the
  // base points: no base names a copy).
  const PolEdgeRuns baseEdges(ringAt, rings, nV);
  // The walls in room made once.
  p.pols.ReAllocMem(2 * nP + baseEdges.OpenCount());
  for (int s = 0; s < nS; ++s) {
    const Surf<double>* b = p.surfs.items[s];
    Surf<double>* t = b ? b->Clone(p.pnts) : nullptr;
    if (t) {
      t->PntAddLegacy(nV);
      t->RefreshP();
      t->RefreshBoxRecur();
    }
    Append(p.surfs, t, nS);
  }

  // Walls along the open edges of the bases, wound as their base so that
  // they face out of the solid.
  // The open edges come in ring order, base by base. The planar form only
  // for a base that gets a wall: inside a mesh most bases get none.
  int acw = -1;
  for (int o = 0, last = -1; o < baseEdges.OpenCount(); ++o) {
    int j = 0, k = 0;
    baseEdges.OpenEdge(o, j, k);
    if (j != last) acw = -1;
    last = j;
    const int m = baseEdges.RingCount(j);
    const int* ring = baseEdges.Ring(j);
    Pol* b = p.pols.items[j];
    if (acw < 0) {
      if (!b->Plane()) b->Alloc2d();
      acw = b->Plane() && b->Plane()->orient;
    }
    const int a = ring[k], c = ring[k + 1 < m ? k + 1 : 0];
    idx.count = 0;
    if (acw == 1) {
      for (const int q : {a, c, c + nV, a + nV}) idx.Add(q, 4);
    } else {
      for (const int q : {c, a, a + nV, c + nV}) idx.Add(q, 4);
    }
    AddPolUV(p, idx, b->elemI, b->sketchColor, b->material, m);
  }
  for (int s = 0; s < nS; ++s) {
    const Surf<double>* b = p.surfs.items[s];
    Surf<double>* t = p.surfs.items[nS + s];
    if (!b || !t) continue;
    t->ReAllocEdgSeg();
    bool acw = true;
    if (b->IsFSurf()) {
      CSys<double> cs;
      DynamicArray<int> loop;
      b->ExportPnt(loop, 0);
      VectorArray<Vec2<double>, double> flat;
      if (b->CalcCSys(cs)) cs.CalcPntsWorldToCs(flat, p.pnts, loop);
      acw = CalcAcwOrient2dFnc(flat);
    }
    for (int ih = 0; ih < b->IhCount(); ++ih) {
      const Container<BaseSegment<double>>& be = (*b)[ih];
      const Container<BaseSegment<double>>& te = (*t)[ih];
      for (int e = 0; e < be.count && e < te.count; ++e) {
        if (!be.items[e] || !te.items[e]) continue;
        if (!p.IsSurfEdgOpen(s, ih, e, false) || !b->IsEdgOuterNotSing(ih, e)) continue;
        if (acw)
          AddRuledWall(p, *b, *te.items[e], *be.items[e]);
        else
          AddRuledWall(p, *b, *be.items[e], *te.items[e]);
      }
    }
  }

  // Nothing below asks the topology (the UVs build their own), and the
  // set ends without one: kept, every turned cap would be filed again.
  p.ResetTopo();
  if (removeBase) {
    DynamicArray<int> bases;
    for (int j = 0; j < nP; ++j)
      if (p.pols.items[j]) bases.Add(j, nP);
    p.SetPolNull(bases);
    for (int s = 0; s < nS; ++s) {
      delete p.surfs.items[s];
      p.surfs.items[s] = nullptr;
    }
  }
  if (!src) {
    for (int i = 0; i < 2 * nP; ++i) {
      if (!p.pols.items[i]) continue;
      p.MergePolyPointsUV(i, 1e-10);
      p.FixPolygonCracksUV(i);
      bool beyondRepair = false;
      p.FixDegeneratePolyUV(i, beyondRepair);
    }
  }
  if (!alignTopsNow)
    for (int j = nP; j < 2 * nP; ++j)
      if (p.pols.items[j]) p.AlignPolygonUV(j, n);
  for (int s = nS; s < 2 * nS; ++s)
    if (p.surfs.items[s]) p.surfs.items[s]->AlignSurf(n);

  if (uv && uv->Active) {
    p.polTopo.pntPol.Reset();
    p.polTopo.AllocPntPolI();
    for (int m = 0; m < p.uvMaps.count; ++m) {
      if (!p.uvMaps.items[m]) continue;
      uv->StretchMode = 1;
      for (int j = 0; j < nP; ++j) {
        const Pol* b = p.pols.items[j];
        if (!b || b->corners.count == 0) continue;
        DynamicGrid<int> g;
        BandGrid(g, *b, nV);
        DynamicGrid<Vec2<double>> d;
        CalculateDistancesFromPntGrid(d, p.pnts, g);
        p.uvMaps.items[m]->MapQuadGrid(g, d, nullptr, p, *uv);
      }
    }
  }
  p.ResetTopo();
}

void GObj::extrudeCurs_Polys(Curs& curs, double freezeErr, const Vec3<double>& v) {
  Polys* set = polys.Obj();
  if (!set) return;
  Polys& p = *set;
  Curs frozen(curs);
  frozen.FreezeCurs(freezeErr);
  DynamicArray<int> bIdx, tIdx, idx;
  VectorArray<Vec3<double>, double> ring;
  for (int c = 0; c < frozen.curs.count; ++c) {
    const Cur* cur = frozen.curs.items[c];
    if (!cur || cur->SegCount() == 0) continue;
    const Container<BaseSegment<double>>& segs = cur->segs;
    const int n = segs.count;
    const int colour = cur->SketchColor();
    bIdx.count = tIdx.count = 0;
    ring.count = 0;
    Vec3<double> q;
    for (int k = 0; k < n; ++k) {
      segs.items[k]->CalcCp(q, 0);
      bIdx.Add(p.pnts.AddNewPoint(q, 2 * n + 2), n + 1);
      tIdx.Add(p.pnts.AddNewPoint(q + v, 2 * n + 2), n + 1);
      ring.Add(q, n + 1);
    }
    const bool closed = cur->closed;
    if (closed) {
      bIdx.Add(bIdx.items[0], 1);
      tIdx.Add(tIdx.items[0], 1);
      ring.Add(ring.items[0], 1);
    } else {
      const BaseSegment<double>& last = *segs.items[n - 1];
      last.CalcCp(q, last.Count() - 1);
      bIdx.Add(p.pnts.AddNewPoint(q, 2), 1);
      tIdx.Add(p.pnts.AddNewPoint(q + v, 2), 1);
      ring.Add(q, 1);
    }
    bool acw = false;
    if (closed) {
      idx.count = 0;
      for (int k = 0; k < n; ++k) idx.Add(bIdx.items[k], n);
      const bool base = AddPolUV(p, idx, -1, colour, -1, 4);
      const int bi = p.pols.count - 1;
      idx.count = 0;
      for (int k = 0; k < n; ++k) idx.Add(tIdx.items[k], n);
      if (AddPolUV(p, idx, -1, colour, -1, 4)) p.AlignPolygonUV(p.pols.count - 1, v);
      if (base) {
        p.AlignPolygonUV(bi, -v);
        Pol& b = *p.pols.items[bi];
        b.Alloc2d();
        acw = b.Plane() && b.Plane()->frame.CalcAcwWorld(ring) == 1;
      }
    }
    for (int k = 0; k < n; ++k) {
      const int b0 = bIdx.items[k], b1 = bIdx.items[k + 1], t0 = tIdx.items[k], t1 = tIdx.items[k + 1];
      idx.count = 0;
      if (acw) {
        for (const int i : {b0, b1, t1, t0}) idx.Add(i, 4);
      } else {
        for (const int i : {b1, b0, t0, t1}) idx.Add(i, 4);
      }
      AddPolUV(p, idx, -1, colour, -1, n);
    }
  }
}

void GObj::ExtrudeOpenCurs_Nurbs(Curs& curs, const Vec3<double>& v) {
  Polys* set = polys.Obj();
  if (!set) return;
  Polys& p = *set;
  VectorArray<Vec3<double>, double> chain;
  for (int c = 0; c < curs.curs.count; ++c) {
    const Cur* cur = curs.curs.items[c];
    if (!cur || cur->SegCount() == 0) continue;
    chain.count = 0;
    BaseSegment<double>::ExportChainCp(chain, cur->segs, cur->closed);
    const int nc = chain.count;
    if (nc == 0) continue;
    const int b0 = p.pnts.pnt.count;
    for (const Vec3<double>& q : chain) p.pnts.AddNewPoint(q, 2 * nc);
    const int t0 = p.pnts.pnt.count;
    for (const Vec3<double>& q : chain) p.pnts.AddNewPoint(q + v, nc);
    int s = 0;
    for (int k = 0; k < cur->segs.count; ++k) {
      const BaseSegment<double>* seg = cur->segs.items[k];
      if (!seg) continue;
      const int m = seg->Count();
      DynamicGrid<int> g;
      DynamicGrid<double> w;
      AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, m, 2);
      AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, m, 2);
      for (int i = 0; i < m; ++i) {
        // A closed chain leaves out its closing point: the last segment of
        // a closed curve ends on chain point 0.
        const int at = (s + i) % nc;
        g.rows[i][0] = b0 + at;
        g.rows[i][1] = t0 + at;
        w.rows[i][0] = w.rows[i][1] = seg->Weight(i);
      }
      auto* ns = new NurbsSurface<double>(p.pnts);
      ns->AllocGrid(g, &w);
      auto* f = new NSurf<double>(p.pnts, ns);
      f->sketchColor = cur->SketchColor();
      f->ReAllocEdgSeg();
      f->RefreshBoxRecur();
      Append(p.surfs, f, cur->segs.count);
      s += m - 1;
    }
  }
}

void GObj::extrudeCursPolysOnUCStoFitVolumes(Polys* src, Curs* curves, double freezeErr, const CSys<double>& plane,
                                             GObj& vols, double tol, st_UV_OPTIONS* uv) {
  const CVolumes& vs = vols.volumes;
  if (vs.objects.count == 0) return;
  const Vec3<double>& K = plane.K;
  const double kk = K.Dot(K);
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (int i = 0; i < vs.trees.count; ++i) {
    const BBtree<Pol>* t = vs.trees.items[i];
    if (!t) continue;
    const Vec3<double> c = (t->box.min + t->box.max) * 0.5;
    const double r = (t->box.max - t->box.min).Len() * 0.5;
    const double d = (kk != 0 ? std::fabs(K.Dot(c - plane.origin)) / kk : 0.0) * plane.CheckPlaneSide(c);
    lo = std::min(lo, d - r);
    hi = std::max(hi, d + r);
  }
  if (!(lo <= hi)) return;
  const Vec3<double> m = K * lo, v = K * (hi - lo);
  if (src) {
    src->Move(m);
    if (!uv) src->uvMaps.Reset();
    ExtrudeUV(src, v, 0, tol, uv);
  }
  if (curves) {
    curves->TranfsAddCursPoints(m);
    extrudeCurs_Polys(*curves, freezeErr, v);
  }
}

namespace {

// The polygons and surfaces of p written as new geometry of e.
void WriteAll(Elements& e, Polys& p) {
  e.WritePolys(p.pols, p.uvMaps, nullptr);
  e.WriteSurfaces(p.surfs, p.pnts);
}

}  // namespace

void GObj::Extrude(int type, const Vec3<double>& v, double freezeErr, double tol, int extendMode,
                   st_UV_OPTIONS* uv) {
  Polys* own = polys.Obj();
  if (!elements || !own || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
  if (tol > v.Len()) return;
  const bool nurbs = type == 1;

  // Every curve, surface and polygon of the object goes: the extrusion
  // replaces them. They leave after the writes, which stand on their points.
  DynamicArray<int> gone;
  for (int i = 0; i < curs.curs.count; ++i)
    if (const Cur* c = curs.curs.items[i]) gone.Add(c->srcElem, curs.curs.count);
  for (int i = 0; i < own->pols.count; ++i)
    if (const Pol* p = own->pols.items[i]) gone.Add(p->elemI, own->pols.count);
  for (int i = 0; i < own->surfs.count; ++i)
    if (const Surf<double>* s = own->surfs.items[i]) gone.Add(s->elemI, own->surfs.count);

  // Open chains become side walls; the closed groups become faces whose
  // extrusion brings their own walls (walls of both would stand twice).
  Curs open;
  for (int g = 0; g < groups.groups.count; ++g)
    if (CurGroup* grp = groups.groups.items[g]) open.AddCurs(*open.pnts, grp->openCurs);
  GObj walls(*elements);
  if (nurbs)
    walls.ExtrudeOpenCurs_Nurbs(open, v);
  else
    walls.extrudeCurs_Polys(open, freezeErr, v);
  WriteAll(*elements, *walls.polys);

  Polys faces(*elements);
  if (nurbs) {
    Curs loops;
    for (int g = 0; g < groups.groups.count; ++g)
      if (CurGroup* grp = groups.groups.items[g]) loops.AddCurs(*loops.pnts, grp->iloops);
    CONVERT_Curs_Nurbs(faces, loops, tol);
  } else {
    CONVERT_Groups_Polys(faces, groups, freezeErr, true, v, tol, nullptr);
  }
  GObj caps(*elements);
  caps.ExtrudeUV(&faces, v, extendMode, tol, uv);
  WriteAll(*elements, *caps.polys);

  GObj solid(*elements);
  solid.ExtrudeUV(own, v, extendMode, tol, uv);
  WriteAll(*elements, *solid.polys);
  elements->Remove(gone);
}
