/*
 * Sends a finished or changed mesh back to the host through the edit operation `op`, and removes
 * the input polygons and points it replaces. BuildBegin runs first and seeds the output id lists
 * from the input ones, so one index serves both. WritePolys then writes the faces, whose corners
 * go through WritePnt, and the UV values last, since they need the ids just recorded. A point's
 * `state` and `link` and a face's `elemI` carry the indices between these steps.
 */
#include <cstring>

#include "bridge/LwElements.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "host/ModuleGlobals.h"
#include "host/SketchColors.h"
#include "host/SurfaceQueries.h"
#include "sdk/Globals.h"

namespace {

// The cast is unchecked, so T must be the struct the host publishes under `name`. The answer is
// null until `globalm` is set.
template <class T>
T* FetchGlobal(const char* name) {
  return globalm ? static_cast<T*>(globalm(name, GLOBAL_USE_TRANSIENT)) : nullptr;
}

constexpr int kMaxMapDim = 64;

}  // namespace

void LwElements::ResetOut() {
  outPntIds.Reset();
  outPolIds.Reset();
}

// With 5 input points, links 0 to 4 name the same points in both lists and the first new point
// gets link 5.
void LwElements::BuildBegin(Wrap&) {
  outPntIds = inPntIds;
  outPolIds = inPolIds;
  // Removals are counted per build: a mirror kept for the next edit (its
  // elements still live) must remove them again there, and the host's edit
  // that dropped the last build's result has them all back.
  pntUses.Reset();
  removedElems.Reset();
}

st_GCoreVertex* LwElements::WritePnt(const Vec3<double>& pos) {
  if (!HasState() || !op->addPoint) return nullptr;
  const double p[3] = {pos.x, pos.y, pos.z};
  return op->addPoint(op->state, p);
}

// Writes a point at most once however many corners name it: the first call sets PntStateWritten
// and later ones return the recorded id through `link`.
st_GCoreVertex* LwElements::WritePnt(Points<double>& pts, int i) {
  if (i < 0 || i >= pts.pnt.count) return nullptr;
  Pnt<double>& p = pts.pnt.items[i];
  if (p.state == PntStateInput || p.state == PntStateWritten)
    return p.link >= 0 && p.link < outPntIds.count ? outPntIds.items[p.link] : nullptr;
  if (p.state == PntStateNew) {
    st_GCoreVertex* id = WritePnt(p.pos);
    if (!id) return nullptr;
    outPntIds.Add(id, pts.pnt.count);
    p.state = PntStateWritten;
    p.link = outPntIds.count - 1;
    return id;
  }
  // A moved input point keeps its identifier and index.
  if (p.link < 0 || p.link >= inPntIds.count) return nullptr;
  // `link` is valid for outPntIds too, since BuildBegin copied the input ids to the front of it.
  MovePnt(p.link, p.pos);
  p.state = PntStateWritten;
  return inPntIds.items[p.link];
}

void LwElements::MovePnt(int i, Vec3<double>& pos) {
  if (i < 0 || i >= inPntIds.count || !HasState() || !op->pntMove) return;
  const double p[3] = {pos.x, pos.y, pos.z};
  op->pntMove(op->state, inPntIds.items[i], p);
}

st_GCorePolygon* LwElements::WriteElem(int elem, const DynamicArray<st_GCoreVertex*>& ids) {
  if (!HasState() || !op->addPoly || elem < 0 || elem >= inPolIds.count || ids.count < 2) return nullptr;
  return op->addPoly(op->state, inPolTypes.items[elem], inPolIds.items[elem], nullptr, ids.count, ids.items);
}

bool LwElements::drawPolElemMaterial(st_GCorePolygon* pol, int elem) {
  if (!op || !op->polyInfo || !op->polSurf || elem < 0 || elem >= inPolIds.count) return false;
  const st_EDPolygonInfo* info = op->polyInfo(op->state, inPolIds.items[elem]);
  if (!info) return false;
  op->polSurf(op->state, pol, info->surface);
  return true;
}

void LwElements::drawPolMaterial(st_GCorePolygon* pol, int mat) {
  if (!op || !op->polSurf || mat < 0 || mat >= materials.count || !materials.items[mat]) return;
  op->polSurf(op->state, pol, materials.items[mat]->NameP());
}

void LwElements::drawSketchColor(st_GCorePolygon* pol, int colour) {
  if (colour < 0 || colour >= kSketchColorCount || !op || !op->polTag) return;
  op->polTag(op->state, pol, lwcode::kCOLR, sketchCOLOR[colour]);
}

void LwElements::SetElemSelection(int elem, int value) {
  if (elem < 0 || elem >= inPolIds.count || !op || !op->polSelect) return;
  op->polSelect(op->state, inPolIds.items[elem], value);
}

// An input element wins over a material, and a material over the host's current surface. The
// choice rests on -1 alone: material 7 in a list of one makes no call and does not fall back to
// the current surface.
void LwElements::DrawElemSurface(st_GCorePolygon* pol, int elemI, int material) {
  if (elemI != -1) {
    drawPolElemMaterial(pol, elemI);
  } else if (material != -1) {
    drawPolMaterial(pol, material);
  } else if (op && op->polSurf) {
    if (const char* current = get_active_surface_name()) op->polSurf(op->state, pol, current);
  }
}

void LwElements::WriteFace(Pol& pol, int step) {
  const int n = pol.corners.count;
  if (n < 2 || !pol.points || !HasState() || !op->addFace) return;
  DynamicArray<st_GCoreVertex*> ids(n);
  for (int k = 0; k < n; ++k) {
    ids.items[k] = WritePnt(*pol.points, pol.corners.items[k]);
    // A corner that names no point cannot be written: no face, rather than
    // one the host would refuse or join to a stray point.
    if (!ids.items[k]) return;
  }
  st_GCorePolygon* face = op->addFace(op->state, nullptr, n, ids.items);
  if (!face) return;
  // Must come before `elemI` is reassigned below: here it still is an input index, afterwards the
  // face's place in outPolIds.
  DrawElemSurface(face, pol.elemI, pol.material);
  if (pol.sketchColor != -1) drawSketchColor(face, pol.sketchColor);
  pol.elemI = outPolIds.count;
  outPolIds.Add(face, step > 0 ? step : 1);
}

void LwElements::WritePolys(Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* list) {
  const int n = list ? list->count : pols.count;
  for (int k = 0; k < n; ++k) {
    const int i = list ? list->items[k] : k;
    if (i < 0 || i >= pols.count || !pols.items[i]) continue;
    WriteFace(*pols.items[i], n);
  }
  WriteUv(pols, uv, list);
}

// Values are stored per point and polygon, so a seam survives: one point may be (0, 1) on one face
// and (0.5, 0.5) on the next.
void LwElements::WriteUv(const Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* list) {
  if (!HasState() || !op->pntVPMap) return;
  const int n = list ? list->count : pols.count;
  for (int m = 0; m < uv.count; ++m) {
    const UVMap<Polys, Pol, double>* map = uv.items[m];
    if (!map || map->values.count == 0) continue;
    const char* name = map->name.Count() > 0 ? map->name.Text() : "";
    for (int k = 0; k < n; ++k) {
      const int i = list ? list->items[k] : k;
      if (i < 0 || i >= pols.count || !pols.items[i]) continue;
      const Pol& pol = *pols.items[i];
      const DynamicArray<int>* corners = map->List(i);
      if (pol.elemI < 0 || pol.elemI >= outPolIds.count || !corners || !pol.points) continue;
      if (corners->count != pol.corners.count || corners->count == 0) continue;
      st_GCorePolygon* hostPol = outPolIds.items[pol.elemI];
      for (int c = 0; c < corners->count; ++c) {
        const int v = corners->items[c];
        const int pi = pol.corners.items[c];
        // A corner without a value has index -1 and is left out.
        if (v < 0 || v >= map->values.count || pi < 0 || pi >= pol.points->pnt.count) continue;
        const int out = pol.points->pnt.items[pi].link;
        if (out < 0 || out >= outPntIds.count) continue;
        const float value[2] = {static_cast<float>(map->values.items[v].x),
                                static_cast<float>(map->values.items[v].y)};
        op->pntVPMap(op->state, outPntIds.items[out], hostPol, VMAP_TXUV, name, 2, value);
      }
    }
  }
}

void LwElements::WriteMat(Wrap&) {
  const auto* q = FetchGlobal<st_LWStateQueryFuncs>(GLOBAL_STATE_QUERY);
  const char* object = q && q->object ? q->object() : nullptr;
  const auto* sf = FetchGlobal<st_LWSurfaceFuncs>(GLOBAL_SURFACE_FUNCS);
  if (!sf || !sf->byName || !sf->getFlt) return;
  // The pointer given for no surface in particular is a yardstick: a surface that answers with the
  // same one is skipped, since writing there would change more than that surface.
  const double* shared = sf->getFlt(nullptr, "BaseColor");
  for (int i = 0; i < materials.count; ++i) {
    const CMaterial* m = materials.items[i];
    if (!m) continue;
    st_LWSurface* surf = sf->byName(m->NameP(), object);
    double* base = surf ? sf->getFlt(surf, "BaseColor") : nullptr;
    if (!base || base == shared) continue;
    base[0] = m->color.x;
    base[1] = m->color.y;
    base[2] = m->color.z;
  }
}

// `newPts` and `newPols` hold whole clones one after the other, each in input order. With N = 8
// and M = 6, new point 11 is point 3 of clone 1, and input polygon 0 maps to new polygon 6.
void LwElements::WriteOldPntMaps(const DynamicArray<st_GCoreVertex*>& newPts,
                                 const DynamicArray<st_GCorePolygon*>& newPols) {
  if (newPts.count == 0 || newPols.count == 0 || !HasState()) return;
  if (!op->pointVSet || !op->pointVPGet || !op->pntVMap || !op->pntVPMap) return;
  const int N = inPntIds.count;
  const int M = inPolIds.count;
  if (N == 0) return;
  const auto* objs = FetchGlobal<st_LWObjectFuncs>(GLOBAL_SCENE_OBJECTS);
  if (!objs || !objs->numVMaps || !objs->vmapType || !objs->vmapDim || !objs->vmapName) return;
  const int maps = objs->numVMaps(0);
  float value[kMaxMapDim];
  for (int a = 0; a < maps; ++a) {
    const unsigned int type = objs->vmapType(a);
    const int dim = objs->vmapDim(0, a);
    const char* name = objs->vmapName(0, a);
    if (!name || dim < 1 || dim > kMaxMapDim) continue;
    op->pointVSet(op->state, nullptr, type, name);
    for (int j = 0; j < newPts.count; ++j) {
      const int p = j % N;
      const int g = j / N;
      st_GCoreVertex* src = inPntIds.items[p];
      const IntListView around = pntElems[p];
      const bool plainOnly = around.count == 0;
      // pntElems lists faces; with none around the point there is no pair to ask about, so the
      // plain value is copied.
      if (plainOnly) {
        if (op->pointVPGet(op->state, src, nullptr, value))
          op->pntVMap(op->state, newPts.items[j], type, name, dim, value);
        continue;
      }
      for (int k = 0; k < around.count; ++k) {
        const int e = around.items[k];
        // Computed in 64 bits so that a high clone number cannot overflow; a target past newPols
        // is skipped.
        const long long target = e + static_cast<long long>(g) * M;
        if (e < 0 || e >= M || target >= newPols.count) continue;
        // A value on this polygon is copied to the matching pair; otherwise the point's plain
        // value is copied, perhaps several times with the same result.
        if (op->pointVPGet(op->state, src, inPolIds.items[e], value))
          op->pntVPMap(op->state, newPts.items[j], newPols.items[target], type, name, dim, value);
        else if (op->pointVPGet(op->state, src, nullptr, value))
          op->pntVMap(op->state, newPts.items[j], type, name, dim, value);
      }
    }
  }
}

// A point is removed with the last polygon that uses it: pntUses counts, for each input point, the
// polygons still holding it. Points that no polygon names are not reached.
void LwElements::Remove(int elem) {
  if (elem < 0 || elem >= inPolIds.count || !HasState() || !op->remPoly || !op->remPoint) return;
  // Built on the first removal after BuildBegin, which emptied both arrays, or when the input
  // sizes changed.
  if (pntUses.count != inPntIds.count || removedElems.count != inPolIds.count) {
    pntUses.ReAlloc(inPntIds.count);
    for (int i = 0; i < pntUses.count; ++i) pntUses.items[i] = 0;
    removedElems.ReAlloc(inPolIds.count);
    for (int j = 0; j < removedElems.count; ++j) removedElems.items[j] = false;
    for (int j = 0; j < inElems.count; ++j) {
      const IntListView c = inElems[j];
      for (int k = 0; k < c.count; ++k) {
        bool seen = false;
        // A corner repeated in one polygon counts once, to match the single decrement below.
        for (int l = 0; l < k && !seen; ++l) seen = c.items[l] == c.items[k];
        if (!seen && c.items[k] >= 0 && c.items[k] < pntUses.count) ++pntUses.items[c.items[k]];
      }
    }
  }
  // A second decrement would drop a shared point too early.
  if (removedElems.items[elem]) return;
  removedElems.items[elem] = true;
  // The polygon goes first, so no point is removed while this polygon still uses it.
  op->remPoly(op->state, inPolIds.items[elem]);
  const IntListView c = inElems[elem];
  for (int k = 0; k < c.count; ++k) {
    const int p = c.items[k];
    bool seen = false;
    for (int l = 0; l < k && !seen; ++l) seen = c.items[l] == p;
    if (seen || p < 0 || p >= pntUses.count) continue;
    if (--pntUses.items[p] == 0) op->remPoint(op->state, inPntIds.items[p]);
  }
}

void LwElements::Remove(DynamicArray<int>& elems) {
  for (int i = 0; i < elems.count; ++i) Remove(elems.items[i]);
}

// Takes every input point, used or not, after the polygons. It neither consults nor updates the
// counts kept by Remove.
void LwElements::RemoveAll() {
  if (!HasState() || !op->remPoly || !op->remPoint) return;
  for (int j = 0; j < inPolIds.count; ++j) op->remPoly(op->state, inPolIds.items[j]);
  for (int i = 0; i < inPntIds.count; ++i) op->remPoint(op->state, inPntIds.items[i]);
}

// Each position becomes a new point, and the ids are not recorded in the output lists.
st_GCorePolygon* LwElements::DrawLWCur(VectorArray<Vec3<double>, double>& pts) {
  if (!HasState() || !op->addCurve) return nullptr;
  DynamicArray<st_GCoreVertex*> ids(pts.count);
  for (int i = 0; i < pts.count; ++i)
    if (!(ids.items[i] = WritePnt(pts.items[i]))) return nullptr;
  return op->addCurve(op->state, nullptr, ids.count, ids.items, 0);
}
