/*
 * Reworks the selected polygons, surfaces and curves of one layer: each Activate function hands a
 * layer body to RunElemCmd, which calls it with the geometry already read into a GObj. A body
 * changes that copy in memory, writes the result through LwElements as new elements, then removes
 * the elements it came from. The source indices are gathered before the copy is changed, since
 * splitting and repairing alter the polygon list. Fix Polygons differs in replacing only what it
 * repaired, and it and Connect Curves also fill the report.
 */
#include "tools/measure/MeshCommands.h"

#include <cstdio>

#include "bridge/LwElements.h"
#include "foundation/containers/ArrayReorder.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "tools/framework/GObj.h"
#include "tools/nurbs/ElemCmd.h"
#include "tools/sketch/SketchServer.h"

namespace {

constexpr double kTol = 1.5873015873015873e-06;

// Writes every polygon of the set back and removes the polygons read.
void RewritePolys(LwElements& elems, Polys& polys, const DynamicArray<int>& sources) {
  // The null last argument writes the whole set; Fix Polygons passes a list there to write only
  // some.
  elems.WritePolys(polys.pols, polys.uvMaps, nullptr);
  ElemCmdRemove(elems, sources);
}

// The repairs Make Triple and Make Convex run on polygon k before it is
// split, so that a repeated point or a crack does not give a sliver.
// Returns true when the polygon's corner count changed.
bool RepairPolygon(Polys& polys, int k) {
  const Pol* p = polys.pols.items[k];
  const int before = p ? p->corners.count : 0;
  polys.MergePolyPointsUV(k, kTol);
  polys.FixPolygonCracksUV(k);
  bool beyondRepair = false;
  polys.FixDegeneratePolyUV(k, beyondRepair);
  // Fetched again because the repairs may have replaced or emptied the slot. An empty slot counts
  // as 0 corners, so losing the polygon also reads as a change.
  p = polys.pols.items[k];
  return (p ? p->corners.count : 0) != before;
}

// Splits every polygon read into parts of at most `limit` corners.
void ConvertLayer(LwElements& elems, GObj& obj, int limit, bool repair) {
  Polys* polys = obj.polys.Obj();
  if (!polys) return;
  DynamicArray<int> curves, sources, surfaces;
  ElemCmdSources(obj, curves, sources, surfaces);
  // Fixed before the loops, so parts added to the set while splitting are not visited in turn.
  const int n = polys->pols.count;
  if (repair) {
    for (int k = 0; k < n; ++k)
      if (polys->pols.items[k]) RepairPolygon(*polys, k);
    // One rebuild after all the repairs is enough here, as no split has started yet; Make Triple
    // mixes the two and rebuilds as it goes.
    polys->polTopo.AllocPntPolI();
  }
  for (int k = 0; k < n; ++k) {
    if (!polys->pols.items[k]) continue;
    DynamicArray<int> made;
    polys->ConvertPolygonUV(made, k, limit, kTol, 0);
  }
  polys->ShrinkNull();
  RewritePolys(elems, *polys, sources);
}

}  // namespace

void FlipLayer(LwElements& elems, GObj& obj, ElemCmdReport&) {
  DynamicArray<int> curves, polygons, surfaces;
  ElemCmdSources(obj, curves, polygons, surfaces);
  if (Polys* polys = obj.polys.Obj()) {
    polys->FlipPolysUV();
    for (int i = 0; i < polys->surfs.count; ++i)
      if (polys->surfs.items[i]) polys->surfs.items[i]->FlipSurf();
    elems.WritePolys(polys->pols, polys->uvMaps, nullptr);
    elems.WriteSurfaces(polys->surfs, polys->pnts);
  }
  // With curves (3,0)-(4,0) and (4,0)-(4,1), the result is (4,1)-(4,0) and then (4,0)-(3,0), still
  // a connected chain.
  Curs& curs = obj.curs;
  // The chain runs backwards: the last curve comes first, each one reversed.
  ReverseArrayRecur(curs.curs.items, curs.curs.count);
  if (curs.pnts) elems.WriteCurs(curs.curs, *curs.pnts, nullptr);
  ElemCmdRemove(elems, curves);
  ElemCmdRemove(elems, polygons);
  ElemCmdRemove(elems, surfaces);
}

// Repairs and splits one polygon at a time: a quad gives two triangles, an L of six corners gives
// four, and a triangle stays one.
void MakeTripleLayer(LwElements& elems, GObj& obj, ElemCmdReport&) {
  Polys* polys = obj.polys.Obj();
  if (!polys) return;
  DynamicArray<int> curves, sources, surfaces;
  ElemCmdSources(obj, curves, sources, surfaces);
  const int n = polys->pols.count;
  for (int k = 0; k < n; ++k) {
    if (!polys->pols.items[k]) continue;
    // A repair that drops corners leaves the point-to-polygon lists behind.
    if (RepairPolygon(*polys, k)) polys->polTopo.AllocPntPolI();
    polys->TriplePolygonUV(k, kTol);
  }
  RewritePolys(elems, *polys, sources);
}

// No repair runs first, so repeated corners reach the split as they were read.
void MakeQuadLayer(LwElements& elems, GObj& obj, ElemCmdReport&) { ConvertLayer(elems, obj, 4, false); }

// With the largest int as limit, corner count never forces a split, only concavity does: a convex
// hexagon stays whole, an L becomes two parts.
void MakeConvexLayer(LwElements& elems, GObj& obj, ElemCmdReport&) {
  ConvertLayer(elems, obj, 2147483647, true);
}

void FixPolygonsReport(const st_FIXPOLYS& c, char (&out)[512]) {
  // Sums all seven counters, so a single spur, counted under cracks, gives a total of 1.
  const int total = c.noPoint + c.onePoint + c.twoPoints + c.merged + c.cracks + c.degenerate + c.beyondRepair;
  std::snprintf(out, sizeof out,
                "%s %d %s\n.............................................\n"
                "%s %d \n%s %d \n%s %d \n%s %d \n%s %d \n%s %d \n"
                "%s %d \n.............................................",
                "Total result:", total, "problem(s) fixed", "Remove 0 point polygon:", c.noPoint,
                "Remove 1 point polygon:", c.onePoint, "Remove 2 point polygon:", c.twoPoints,
                "Delete redundant points:", c.merged, "Fix scratch polygon:", c.cracks,
                "Fix degenerate polygon:", c.degenerate, "Delete degenerate polygon:", c.beyondRepair);
}

void FixPolygonsLayer(LwElements& elems, GObj& obj, ElemCmdReport& report) {
  st_FIXPOLYS counts;
  Polys* polys = obj.polys.Obj();
  if (polys) {
    DynamicArray<int> bad, fixed;
    polys->FixPolysUV(bad, fixed, counts, kTol);
    // Only the repaired polygons are written again; the ones beyond repair
    // go with the sources, and every other polygon keeps its host identity.
    DynamicArray<int> gone;
    // Both lists hold positions in pols, while removal needs the host's element index, so each is
    // translated through elemI. This must happen while the polygons are still in their slots.
    for (const DynamicArray<int>* list : {&bad, &fixed})
      for (int i = 0; i < list->count; ++i)
        if (const int k = list->items[i]; k >= 0 && k < polys->pols.count && polys->pols.items[k])
          gone.Add(polys->pols.items[k]->elemI, list->count);
    // On a clean mesh both lists are empty, so nothing is written or removed and the scene stays
    // as it was.
    elems.WritePolys(polys->pols, polys->uvMaps, &fixed);
    ElemCmdRemove(elems, gone);
  }
  // Runs without polygons too, so the user gets a report either way.
  FixPolygonsReport(counts, report.text);
}

// Selected curves are gathered but not removed, so they stay beside the new edges. Two adjacent
// squares give eight curves, two of them on the shared side.
void SurfaceToEdgesLayer(LwElements& elems, GObj& obj, ElemCmdReport&) {
  Polys* polys = obj.polys.Obj();
  if (!polys) return;
  DynamicArray<int> curves, polygons, surfaces;
  ElemCmdSources(obj, curves, polygons, surfaces);
  // Each face exports its own edges: an edge two selected faces share gives
  // one curve per face.
  Curs edges;
  GObj::CONVERT_Polys_Curs(edges, *polys, false);
  if (edges.pnts) elems.WriteCurs(edges.curs, *edges.pnts, nullptr);
  ElemCmdRemove(elems, polygons);
  ElemCmdRemove(elems, surfaces);
}

void ConnectCurvesLayer(LwElements& elems, GObj& obj, ElemCmdReport& report) {
  DynamicArray<int> curves, polygons, surfaces;
  ElemCmdSources(obj, curves, polygons, surfaces);
  Curs& curs = obj.curs;
  DynamicArray<int> lines;
  // Adds the joining lines to curs itself and lists them in lines. The write below therefore
  // covers old and new curves together, which is why the originals can be removed: a chain of two
  // with free ends comes back as three.
  curs.ConnectCurs(lines, SketchColorOpt(), kTol);
  if (curs.pnts) elems.WriteCurs(curs.curs, *curs.pnts, nullptr);
  ElemCmdRemove(elems, curves);
  std::snprintf(report.line1, sizeof report.line1, "%d %s", lines.count, "connection(s)");
}

// The frame's refusals decide the result: a wrong version returns ACTIVATE_BAD_VERSION, while two
// foreground layers show an error, open no edit and still return ACTIVATE_OK.
int Activate_q_Flip(int version, GlobalFunc* global, void* local, void*) {
  return RunElemCmd(version, global, local, &FlipLayer);
}
int Activate_q_MakeTriple(int version, GlobalFunc* global, void* local, void*) {
  return RunElemCmd(version, global, local, &MakeTripleLayer);
}
int Activate_q_MakeQuad(int version, GlobalFunc* global, void* local, void*) {
  return RunElemCmd(version, global, local, &MakeQuadLayer);
}
int Activate_q_MakeConvex(int version, GlobalFunc* global, void* local, void*) {
  return RunElemCmd(version, global, local, &MakeConvexLayer);
}
int Activate_q_FixPolygons(int version, GlobalFunc* global, void* local, void*) {
  return RunElemCmd(version, global, local, &FixPolygonsLayer);
}
int Activate_q_SurfaceToEdges(int version, GlobalFunc* global, void* local, void*) {
  return RunElemCmd(version, global, local, &SurfaceToEdgesLayer);
}
int Activate_q_ConectCurve(int version, GlobalFunc* global, void* local, void*) {
  return RunElemCmd(version, global, local, &ConnectCurvesLayer);
}
