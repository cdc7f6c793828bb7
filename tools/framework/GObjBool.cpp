// GObj's curve booleans and slicing: the object's curves combined with new
// curves in the work plane's principal projection, and the volumes' polygons
// imprinted with poly-lines or cut by polygons, the cut host polygons
// replaced by their pieces.

#include <cmath>

#include "foundation/containers/DynamicArray2D.h"
#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "tools/framework/GObj.h"

namespace {

bool HasPolygon(const Polys& p) {
  for (int i = 0; i < p.pols.count; ++i)
    if (p.pols.items[i]) return true;
  return false;
}

}  // namespace

void GObj::RT_CURS_bool(Curs& result, DynamicArray<int>* cutList, Curs& regions, Curs& newCurs, e_RTBOOL mode,
                        double tol, const CSys<double>& plane, VectorArray<Vec3<double>, double>* cutPoints) {
  const e_PAxis axis = CrossingAxis(plane);
  if (cutPoints) cutPoints->count = 0;
  if (mode < RTBOOL_Union || mode > RTBOOL_CutOnly) return;
  Curs& E = curs;
  Container<Index> marks;
  E.CutCursCurs(marks, newCurs, tol, axis);

  if (mode == RTBOOL_Intersect || mode == RTBOOL_CutOnly) {
    if (cutPoints) newCurs.ExportCutPoints(*cutPoints, nullptr);
    if (mode == RTBOOL_Intersect)
      newCurs.DivideCutCurs(result, false, CutCurFlag_Pieces, tol);
    else
      newCurs.ResetCuts();  // the new curves are not part of a cut's result
    if (cutList) E.ExportCutsCurI(*cutList);
    E.DivideCutCurs(result, true, CutCurFlag_Pieces, tol);
    return;
  }

  // add and sub
  DynamicArray<int> uncut;
  if (cutList) E.ExportCutsCurI(*cutList);
  E.ExportUnCutsCurI(uncut);
  Curs own;  // the pieces of the existing curves, apart from what result held
  E.DivideCutCurs(own, true, CutCurFlag_Pieces, tol);
  Curs B;
  newCurs.DivideCutCurs(B, false, CutCurFlag_Pieces, tol);
  Curs A;
  own.ExludeEqualCurs(A, B, tol);

  // One closed new curve is a region of its own: what it encloses of the
  // existing curves goes.
  int closedNew = 0, curvesNew = 0;
  for (int i = 0; i < newCurs.curs.count; ++i) {
    const Cur* c = newCurs.curs.items[i];
    if (!c) continue;
    ++curvesNew;
    if (c->closed) ++closedNew;
  }
  if (curvesNew == 1 && closedNew == 1) {
    DynamicArray<int> inside;
    own.CalculateInsideLoopCurs(inside, newCurs, tol, axis);
    for (int i = own.curs.count - 1; i >= 0; --i)
      if (own.curs.items[i] && inside[i] > 0) DeleteItemInCont(own.curs.items, own.curs.count, i);
    if (cutList) {
      DynamicArray<int> in;
      E.CalculateInsideLoopCurs(in, uncut, newCurs, tol, axis);
      for (const int i : uncut)
        if (in[i] > 0) cutList->Add(i, 8);
    }
  }

  // add drops the new pieces inside the regions, sub those outside.
  DynamicArray<int> depth;
  B.CalculateInsideLoopCurs(depth, regions, tol, axis);
  for (int i = B.curs.count - 1; i >= 0; --i) {
    if (!B.curs.items[i]) continue;
    const int v = (depth[i] + (mode == RTBOOL_Subtract ? 1 : 0)) % 2;
    if (v == 1) DeleteItemInCont(B.curs.items, B.curs.count, i);
  }

  // A shared piece both of whose ends join what is left is inside the
  // union's outline.
  DynamicArray<bool> drop;
  for (int i = 0; i < A.curs.count; ++i) {
    const Cur* a = A.curs.items[i];
    int ends = 0;
    if (a) {
      for (int k = 0; k < B.curs.count; ++k)
        if (B.curs.items[k]) ends |= a->IsCurEndsConnectBB(*B.curs.items[k], tol);
      for (int k = i + 1; k < A.curs.count; ++k)
        if (A.curs.items[k]) ends |= a->IsCurEndsConnectBB(*A.curs.items[k], tol);
    }
    drop.Add(a != nullptr && (ends & 3) == 3, A.curs.count);
  }
  for (int i = A.curs.count - 1; i >= 0; --i)
    if (drop[i]) DeleteItemInCont(A.curs.items, A.curs.count, i);

  result.AddCurs(*result.pnts, own);
  result.AddCurs(*result.pnts, A);
  result.AddCurs(*result.pnts, B);
}

void GObj::AddCurs(Curs& regions, Curs& newCurs, e_RTBOOL mode, const CSys<double>& plane, double, double tol,
                   VectorArray<Vec3<double>, double>* cutPoints) {
  if (!elements) return;
  if (mode == RTBOOL_None) {
    elements->WriteCurs(newCurs.curs, *newCurs.pnts, nullptr);
    return;
  }
  Curs out;
  DynamicArray<int> cut;
  RT_CURS_bool(out, &cut, regions, newCurs, mode, tol, plane, cutPoints);
  // The pieces of one outline meet end to end: written as one curve each.
  // A cut's pieces are its result: joined, they would be the cut curve
  // again.
  if (mode != RTBOOL_CutOnly) out.Join(tol);
  // The pieces of a replaced curve stand on its host points: they go in
  // first, so that the removal, which takes the points of the curve along,
  // leaves the points a live piece still uses.
  elements->WriteCurs(out.curs, *out.pnts, nullptr);
  for (const int i : cut)
    if (i >= 0 && i < curs.curs.count && curs.curs.items[i]) elements->Remove(curs.curs.items[i]->srcElem);
}

void GObj::CUT_Polys_PolyLines(CutEdgLeg& engine, BBtree<Pol>& tree, Curs& lines, double tol) {
  DynamicArray<int> near;
  for (int c = 0; c < lines.curs.count; ++c) {
    const Cur* cur = lines.curs.items[c];
    if (!cur || !cur->box.isSet) continue;
    near.count = 0;
    tree.CalculateOverlapedBBox(near, cur->box, tol);
    if (near.count == 0) continue;
    for (int s = 0; s < cur->segs.count; ++s) {
      const BaseSegment<double>* seg = cur->segs.items[s];
      if (!seg || seg->Count() < 2) continue;
      Vec3<double> P, Q;
      seg->CalcCp(P, 0);
      seg->CalcCp(Q, seg->Count() - 1);
      BBox<double> pq;
      pq.Set2Pnt(P, Q);
      for (const int j : near) {
        if (j < 0 || j >= engine.pols.count || !engine.pols.items[j]) continue;
        const Pol& pol = *engine.pols.items[j];
        if (!pol.box.IsBoxOverlap(pq, tol)) continue;
        double da = 0, db = 0;
        pol.CalculatePnt2PolDist(da, db, P, Q);
        if (!(std::fabs(da) < tol && std::fabs(db) < tol)) continue;
        PNTEDGPARAMPARAM a, b;
        a.pos = P;
        b.pos = Q;
        a.tEdge = b.tEdge = -1;
        a.tCut = b.tCut = -1;
        engine.cutPolygonWithEdge(j, engine, -1, a, b, tol);
      }
    }
  }
}

void GObj::SlicePolyLine(Curs& curves, int sliceMode, double freezeErr, double tol) {
  Curs lines(curves);
  BBox<double> box;
  lines.CalcBox(box);
  lines.FreezeCurs(freezeErr);
  if (sliceMode == 0 || volumes.objects.count == 0 || !elements || !box.isSet) return;
  for (int v = 0; v < volumes.objects.count; ++v) {
    CutEdgLeg* engine = volumes.objects.items[v];
    BBtree<Pol>* tree = v < volumes.trees.count ? volumes.trees.items[v] : nullptr;
    if (!engine || !tree) continue;
    engine->ReAllocEdgesMem();
    if (!tree->box.isSet || !tree->box.IsBoxOverlap(box, tol)) continue;
    CUT_Polys_PolyLines(*engine, *tree, lines, tol);
    Polys pieces(*elements);
    DynamicArray<int> split;
    engine->splitPolysUV(split, pieces, false, tol);
    if (split.count == 0) continue;
    for (const int j : split)
      if (engine->pols.items[j]) elements->Remove(engine->pols.items[j]->elemI);
    if (sliceMode == 1) {
      elements->WritePolys(pieces.pols, pieces.uvMaps, nullptr);
      continue;
    }
    Container<Polys> parts;
    DynamicArray2D<int, 1, 1> partPoints;
    partPoints.AllocMem(128);
    Container<DynamicArray<int>> partEdges;
    engine->explodeSplitPolys(parts, partPoints, partEdges, pieces);
    for (int k = 0; k < parts.count; ++k)
      if (Polys* part = parts.items[k]) elements->WritePolys(part->pols, part->uvMaps, nullptr);
  }
}

void GObj::SliceWithPolygons(Polys& cutters, double tol) {
  if (!HasPolygon(cutters) || !elements) return;
  CutEdgLeg knife(cutters, false, nullptr);
  BBox<double> box;
  for (int i = 0; i < cutters.pols.count; ++i)
    if (const Pol* p = cutters.pols.items[i]; p && p->box.isSet) {
      if (box.isSet)
        box.AddBox(p->box);
      else
        box = p->box;
    }
  for (int v = 0; v < volumes.objects.count; ++v) {
    CutEdgLeg* vol = volumes.objects.items[v];
    BBtree<Pol>* tree = v < volumes.trees.count ? volumes.trees.items[v] : nullptr;
    if (!vol || !tree || !HasPolygon(*vol)) continue;
    if (!box.isSet || !tree->box.isSet || !tree->box.IsBoxOverlap(box, tol)) {
      // Missed: only what is not in the mesh yet is written, so the faces
      // already there are not doubled.
      DynamicArray<int> fresh;
      for (int i = 0; i < vol->pols.count; ++i)
        if (vol->pols.items[i] && vol->pols.items[i]->elemI == -1) fresh.Add(i, vol->pols.count);
      if (fresh.count > 0) elements->WritePolys(vol->pols, vol->uvMaps, &fresh);
      continue;
    }
    Polys pieces(*elements);
    DynamicArray<int> split;
    CutVolumeWith(*vol, *tree, knife, pieces, split, tol);
    for (const int j : split)
      if (vol->pols.items[j]) elements->Remove(vol->pols.items[j]->elemI);
    elements->WritePolys(pieces.pols, pieces.uvMaps, nullptr);
  }
}

bool GObj::CutVolumeWith(CutEdgLeg& vol, BBtree<Pol>& tree, CutEdgLeg& knife, Polys& pieces,
                         DynamicArray<int>& split, double tol) {
  knife.ReAllocEdgesMem();
  vol.ReAllocEdgesMem();
  knife.CUT_A_B(vol, tree, tol);
  vol.splitPolysUV(split, pieces, false, tol);
  return split.count > 0;
}
