// Polys: polygons turned into flat surfaces and back, surfaces tessellated,
// and one polygon split into triangles or convex pieces that keep its UVs
// and identity.

#include <cmath>

#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/PolygonTriangulation.h"

namespace {

// The normal at the first corner; where that corner is straight or
// collapsed, the normal of the first corner that has one.
bool PolNormal(const Points<double>& pts, const DynamicArray<int>& idx, Vec3<double>& n) {
  return CalcSurfNormFnc(pts, idx, n, 0.001) || CalcPolNormShiftFnc(pts, idx, n);
}

// Every map gets empty lists up to n polygons, so the list appended next
// lands at polygon n's index even after polygons were added without UVs.
void PadUv(PolysUVMaps& maps, int n) {
  for (int j = 0; j < maps.count; ++j) {
    auto* m = maps.items[j];
    if (!m) continue;
    while (m->pols.count < n) m->AddEmptyUVPol(0, n - m->pols.count);
  }
}

// Every corner names a point and every point is a number: a corner that is
// not spoils any piece it would be part of, so nothing is made from it.
bool IsPolFinite(const Points<double>& pts, const DynamicArray<int>& idx) {
  for (int k = 0; k < idx.count; ++k) {
    const int i = idx.items[k];
    if (i < 0 || i >= pts.pnt.count) return false;
    const Vec3<double>& q = pts.pnt.items[i].pos;
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return false;
  }
  return true;
}

void RebuildSurfTopo(Polys& set) {
  set.surfTopo.pntSurf.Reset();
  set.surfTopo.pntEdg.Reset();
  set.surfTopo.edges.Reset();
  set.surfTopo.AllocPntSurfI();
  set.surfTopo.AllocEdges();
}

}  // namespace

void Polys::PolysToFSurf(DynamicArray<int>* made) {
  AllocMissing2D();
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[s]->ReAllocEdgSeg();
  RebuildSurfTopo(*this);
  for (int i = 0; i < pols.count; ++i) {
    const Pol* p = pols.items[i];
    if (!p || p->corners.count <= 2 || !IsPolFinite(pnts, p->corners)) continue;
    auto* f = new FSurf<double>(pnts);
    f->SetElemSketchMat(p->elemI, p->sketchColor, p->material);
    f->AllocPolygon(*p, surfTopo);
    // A polygon without a usable planar form yields no loop; a surface
    // without loops would stand for nothing.
    if (f->loops.count == 0) {
      delete f;
      continue;
    }
    Vec3<double> n;
    if (PolNormal(pnts, p->corners, n)) f->AlignSurf(n);
    if (made) made->Add(surfs.count, pols.count);
    surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, static_cast<Surf<double>*>(f),
                                 pols.count);
    surfTopo.AddSurfPntSurfI(surfs.count - 1);
    surfTopo.AddSurfEdges(surfs.count - 1);
  }
}

void Polys::NSurfToFSurf(double tol) {
  bool replaced = false;
  for (int s = 0; s < surfs.count; ++s) {
    Surf<double>* src = surfs.items[s];
    if (!src || src->IsFSurf() || !src->IsNSurf() || !src->IsFlat(tol)) continue;
    const auto* ns = static_cast<const NSurf<double>*>(src);
    if (!ns->surf.Obj() || ns->surf->closedU || ns->surf->closedV) continue;
    auto* f = new FSurf<double>(pnts);
    f->CopyAttributes(*src);
    NurbsCurve<double>* loop = f->AddEmptyCurM(1);
    src->ReAllocEdgSeg();
    const int n = src->EdgCount(0);
    for (int k = 0; k < n; ++k) {
      const BaseSegment<double>* seg = (*src)[0].items[k];
      if (!seg || seg->IsSingularPnt()) continue;
      loop->MoveSegBB(seg->Clone(), 4);
    }
    loop->RefreshClosed();
    Vec3<double> nrm;
    if (src->CalcNorm(nrm)) f->AlignSurf(nrm);
    delete src;
    surfs.items[s] = nullptr;
    surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, static_cast<Surf<double>*>(f),
                                 surfs.count);
    replaced = true;
  }
  int kept = 0;
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[kept++] = surfs.items[s];
  surfs.count = kept;
  if (!replaced) return;
  for (int s = 0; s < surfs.count; ++s) surfs.items[s]->ReAllocEdgSeg();
  surfTopo.pntSurf.Reset();
  surfTopo.pntEdg.Reset();
  surfTopo.edges.Reset();
  surfTopo.AllocPntSurfI();
  surfTopo.AllocEdges();
}

void Polys::FSurfToPolys() {
  bool changed = false;
  for (int s = 0; s < surfs.count; ++s) {
    Surf<double>* src = surfs.items[s];
    if (!src || !src->IsFSurf() || !src->IsLinear()) continue;
    const auto* f = static_cast<const FSurf<double>*>(src);
    Container<DynamicArray<int>> loops;
    for (int h = 0; h < f->loops.count; ++h) {
      if (!f->loops.items[h]) continue;
      auto* list = new DynamicArray<int>();
      f->loops.items[h]->ExportPnt(*list);
      loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, list, f->loops.count);
    }
    if (loops.count == 0) continue;
    auto* p = new Pol(pnts, loops, 1e-10);
    // An outline the polygon refuses (too few points, one naming no point)
    // leaves the surface where it is rather than losing it.
    if (p->corners.count < 3) {
      delete p;
      continue;
    }
    p->SetElemSketchMat(src->elemI, src->sketchColor, src->material, -1);
    Vec3<double> n;
    if (src->CalcNorm(n)) p->AlignPol(n);
    pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, p, surfs.count);
    PadUv(uvMaps, pols.count);
    delete src;
    surfs.items[s] = nullptr;
    changed = true;
  }
  if (changed) {
    polTopo.pntPol.Reset();
    surfTopo.pntSurf.Reset();
    surfTopo.pntEdg.Reset();
    surfTopo.edges.Reset();
  }
  ShrinkNull();
}

void Polys::SurfToPolys(int density) {
  Container<DynamicArray<int>> edgePts;
  for (int e = 0; e < surfTopo.edges.count; ++e)
    edgePts.items = MoveItemToCont(edgePts.items, edgePts.count, edgePts.capacity, new DynamicArray<int>(),
                                   surfTopo.edges.count);
  const int before = pols.count;
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[s]->Freeze(pols, pnts, edgePts, surfTopo, density);
  if (pols.count != before) {
    PadUv(uvMaps, pols.count);
    polTopo.pntPol.Reset();
  }
}

void Polys::TriplePolygonUV(int i, double) {
  Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  if (!p || p->corners.count <= 3 || !IsPolFinite(pnts, p->corners)) return;
  Vec3<double> n;
  const bool hasNorm = PolNormal(pnts, p->corners, n);
  DynamicArray<Vec3<int>> byPoint, byCorner;
  p->CalcTriple(&byPoint, &byCorner);
  // A ring that gives no triangle (every corner on one line) keeps its
  // polygon: deleting it would lose the face for nothing.
  if (byPoint.count == 0) return;
  const int m = byPoint.count;
  for (int t = 0; t < m; ++t) {
    const int tri[3] = {byPoint.items[t].x, byPoint.items[t].y, byPoint.items[t].z};
    if (!AddPol(tri, 3, m)) continue;
    const int j = pols.count - 1;
    if (uvMaps.count > 0) {
      PadUv(uvMaps, j);
      const int pos[3] = {byCorner.items[t].x, byCorner.items[t].y, byCorner.items[t].z};
      uvMaps.AddUVPol_oldpolpnt(i, pos, 3, m);
    }
    pols.items[j]->SetElemSketchMat(*p);
    if (hasNorm) AlignPolygonUV(j, n);
  }
  uvMaps.SetPolNull(i);
  SetNullInCont(pols.items, pols.count, i);
  polTopo.pntPol.Reset();
}

void Polys::ConvertPolygonUV(DynamicArray<int>& made, int i, int maxCorners, double, int mode) {
  Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  if (!p || p->corners.count <= 3 || !IsPolFinite(pnts, p->corners)) return;
  Vec3<double> n;
  const bool hasNorm = PolNormal(pnts, p->corners, n);
  if (!p->Plane()) p->Alloc2d();
  const PolPlane* plane = p->Plane();
  if (!plane || plane->IsEmpty() || plane->corners.count != p->corners.count) return;
  Container<DynamicArray<int>> byPoint, byPos;
  ConvertPolygon2<double>(byPoint, byPos, plane->corners, p->corners, maxCorners, mode, plane->orient);
  // What the split left over: each piece takes its inner corners out of the
  // ring, and a piece as long as the ring uses it up.
  const int nc = p->corners.count;
  DynamicArray<int> rem(nc);
  for (int k = 0; k < nc; ++k) rem.items[k] = k;
  for (int q = 0; q < byPos.count && rem.count > 0; ++q) {
    const DynamicArray<int>& piece = *byPos.items[q];
    if (piece.count >= rem.count) {
      rem.count = 0;
      break;
    }
    for (int c = 1; c + 1 < piece.count; ++c) {
      int w = 0;
      for (int r = 0; r < rem.count; ++r)
        if (rem.items[r] != piece.items[c]) rem.items[w++] = rem.items[r];
      rem.count = w;
    }
  }
  // A polygon that gives no piece at all stays as it is.
  if (byPoint.count == 0) return;
  if (rem.count >= 3) {
    auto* restPts = new DynamicArray<int>(rem.count);
    auto* restPos = new DynamicArray<int>(rem.count);
    for (int r = 0; r < rem.count; ++r) {
      restPos->items[r] = rem.items[r];
      restPts->items[r] = p->corners.items[rem.items[r]];
    }
    byPoint.items = MoveItemToCont(byPoint.items, byPoint.count, byPoint.capacity, restPts, 1);
    byPos.items = MoveItemToCont(byPos.items, byPos.count, byPos.capacity, restPos, 1);
  }
  for (int q = 0; q < byPoint.count; ++q) {
    const DynamicArray<int>& piece = *byPoint.items[q];
    if (!AddPol(piece, nc)) continue;
    const int j = pols.count - 1;
    made.Add(j, byPoint.count);
    if (uvMaps.count > 0) {
      PadUv(uvMaps, j);
      uvMaps.AddUVPol_oldpolpnt(i, byPos.items[q]->items, byPos.items[q]->count, byPoint.count);
    }
    pols.items[j]->SetElemSketchMat(*p);
    if (hasNorm) AlignPolygonUV(j, n);
  }
  uvMaps.SetPolNull(i);
  SetNullInCont(pols.items, pols.count, i);
  polTopo.pntPol.Reset();
}
