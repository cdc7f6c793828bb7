// GObj's trimming of a polygon group by the polygons around it, and the
// rescale that keeps given intervals of each axis at a fixed scale.

#include <cmath>

#include "foundation/containers/DynamicArray2D.h"
#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Range.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/GObj.h"

namespace {

// Whether one of the piece's faces holds p: on its plane within tol, and
// inside its outline or on an edge.
bool PieceHolds(Polys& piece, const Vec3<double>& p, double tol) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  for (int i = 0; i < piece.pols.count; ++i) {
    Pol* f = piece.pols.items[i];
    if (!f || f->corners.count < 3) continue;
    f->Alloc2d();
    if (f->IsPntOnPolygonCS(p, tol) && (f->IsPntInsidePolygon(p, tol) || f->IsPntOnEdgePolygon(p, tol)))
      return true;
  }
  return false;
}

// The partition of [lo, hi] by the intervals (each clipped to what is left
// of the span after the previous one): fixed parts where an interval lies,
// stretch parts in the gaps. fixed[k] tells the kind of part k.
void Partition(DynamicArray<Range<double>>& parts, DynamicArray<bool>& fixed, double lo, double hi,
               const DynamicArray<Range<double>>* intervals) {
  double at = lo;
  if (intervals) {
    for (const Range<double>& r : *intervals) {
      if (!(r.hi >= lo && r.lo <= hi)) continue;  // misses the span (or is not a number)
      const double a = std::fmax(std::fmax(r.lo, lo), at), b = std::fmin(r.hi, hi);
      if (b < a) continue;
      if (a > at) {
        parts.Add(Range<double>(at, a), 4);
        fixed.Add(false, 4);
      }
      parts.Add(Range<double>(a, b), 4);
      fixed.Add(true, 4);
      at = b;
    }
  }
  if (at < hi || parts.count == 0) {
    parts.Add(Range<double>(at, hi), 4);
    fixed.Add(false, 4);
  }
}

}  // namespace

void GObj::TrimPolygon(Wrap& wrap, PolPick<double> pick, double tol) {
  Polys* set = polys.Obj();
  if (!set || !elements) return;
  const int picked = pick.item;
  if (picked < 0 || picked >= set->pols.count || !set->pols.items[picked]) return;
  const int host = set->pols.items[picked]->elemI;
  // Without a host polygon the region cannot be told in the mesh: nothing
  // is removed that would not be written back.
  if (host == -1) return;

  if (!set->IsPolTopoCurrent()) {
    set->polTopo.pntPol.Reset();
    set->polTopo.AllocPntPolI();
  }
  DynamicArray<int> connected, rest;
  set->CalculateConnected_slow(connected, &rest, picked);
  Polys group(*elements), others(*elements);
  set->ExportPolysUVslow(group, connected);
  set->ExportPolysUVslow(others, rest);
  CutEdgLeg cutGroup(group, false, nullptr), cutOthers(others, false, nullptr);
  BBtree<Pol> othersTree(cutOthers.pols);
  cutGroup.ReAllocEdgesMem();
  cutOthers.ReAllocEdgesMem();
  cutGroup.CUT_A_B(cutOthers, othersTree, tol);

  Polys faces(*elements);
  DynamicArray<int> split;
  cutGroup.splitPolysUV(split, faces, true, tol);
  if (split.count == 0) return;
  for (const int j : split)
    if (cutGroup.pols.items[j]) elements->Remove(cutGroup.pols.items[j]->elemI);

  faces.ResetTopo();
  faces.polTopo.AllocPntPolI();
  faces.surfTopo.AllocPntSurfI();
  faces.surfTopo.AllocEdges();
  Container<Polys> pieces;
  DynamicArray2D<int, 1, 1> piecePoints;
  Container<DynamicArray<int>> pieceEdges;
  cutGroup.explodeSplitPolys(pieces, piecePoints, pieceEdges, faces);

  // Every removal goes before the first write, as in every write-back.
  DynamicArray<int> kept;
  for (int k = 0; k < pieces.count; ++k) {
    Polys* piece = pieces.items[k];
    if (!piece) continue;
    // The group's polygons this piece reaches without crossing a cut: they
    // were not cut and are still in the mesh as they were.
    DynamicArray<int> whole;
    if (k < piecePoints.rowCount)
      cutGroup.ExportConnectedPolys_cumulative(whole, piecePoints.rows[k], piecePoints.itemCounts[k]);
    bool isPicked = false;
    for (const int j : whole)
      if (cutGroup.pols.items[j] && cutGroup.pols.items[j]->elemI == host) isPicked = true;
    if (!isPicked) isPicked = PieceHolds(*piece, pick.foot, tol);
    if (!isPicked) {
      kept.Add(k, pieces.count);
      continue;
    }
    // The picked region goes whole: its uncut polygons leave the mesh too.
    for (const int j : whole)
      if (cutGroup.pols.items[j]) elements->Remove(cutGroup.pols.items[j]->elemI);
  }
  if (kept.count > 0) elements->WriteMat(wrap);
  for (const int k : kept) elements->WritePolys(pieces.items[k]->pols, pieces.items[k]->uvMaps, nullptr);
}

double GObj::TransfShape3D_DimIntervals_Evaluate(const DynamicArray<Range<double>>& in,
                                                 const DynamicArray<Range<double>>& out, double x) {
  for (int j = 0; j < in.count && j < out.count; ++j) {
    const Range<double>& r = in[j];
    if (!(r.lo <= x && x <= r.hi)) continue;
    const double len = r.hi - r.lo;
    // A part of no length has no inside to scale: it maps to its start.
    if (len == 0) return out[j].lo;
    return out[j].lo + (out[j].hi - out[j].lo) * (x - r.lo) / len;
  }
  return 0;
}

void GObj::TransfShape3D_DimIntervals(CSys<double>& placement, Vec3<double>& fixedScale,
                                      DynamicArray<Range<double>>* intervals, BBox<double>& box) {
  if (!box.isSet) return;
  Polys* set = polys.Obj();
  const Vec3<double> axes[3] = {placement.I, placement.J, placement.K};
  for (int i = 0; i < 3; ++i) {
    const double lo = box.min[i], hi = box.max[i];
    DynamicArray<Range<double>> in, out;
    DynamicArray<bool> fixed;
    Partition(in, fixed, lo, hi, intervals ? &intervals[i] : nullptr);
    double fixedLen = 0, stretchLen = 0;
    for (int k = 0; k < in.count; ++k) (fixed[k] ? fixedLen : stretchLen) += in[k].hi - in[k].lo;
    const double total = hi - lo, w = axes[i].Len(), f = fixedScale[i];
    const double s = stretchLen != 0 ? (total * w - fixedLen * f) / stretchLen : 0;
    double at = lo * w;
    for (int k = 0; k < in.count; ++k) {
      const double len = (in[k].hi - in[k].lo) * (fixed[k] ? f : s);
      out.Add(Range<double>(at, at + len), in.count);
      at += len;
    }
    const double offset = stretchLen != 0 ? 0 : TransfShape3D_DimIntervals_Evaluate(in, out, 0);
    if (set)
      for (int p = 0; p < set->pnts.pnt.count; ++p) {
        double& c = set->pnts.pnt.items[p].pos[i];
        c = TransfShape3D_DimIntervals_Evaluate(in, out, c) - offset;
      }
    for (int p = 0; p < curs.pnts->pnt.count; ++p) {
      double& c = curs.pnts->pnt.items[p].pos[i];
      c = TransfShape3D_DimIntervals_Evaluate(in, out, c) - offset;
    }
  }
  curs.RefreshP();
  CSys<double> unit = placement;
  unit.I = placement.I.Unit();
  unit.J = placement.J.Unit();
  unit.K = placement.K.Unit();
  if (set) {
    set->Reset2D();
    set->TransfRightCStoPlatfCS(unit);
    set->RefreshBB();
  }
  curs.TransfPointsCsToWorld(unit);
}
