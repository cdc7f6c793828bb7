// GObj::AddPoint: a clicked point inserted into the curves, polygons and
// surfaces under it, written straight into the object's elements.

#include <cmath>
#include <limits>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/PRef.h"
#include "geometry/mesh/Points.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/cuts/CutCurve.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Remap.h"
#include "tools/framework/GObj.h"

namespace {

// A pick that can cut curve `count` curves hold: a curve pick with a curve,
// a segment and a finite parameter (-1 and the unset value mean none).
bool IsCurveCut(const GeomPick<double>* p, const Curs& curs) {
  if (!p || !p->IsCurPick() || !p->IsCurSegT() || p->EdgI() < 0) return false;
  const int c = p->ItemI();
  if (c < 0 || c >= curs.curs.count || !curs.curs.items[c]) return false;
  const double t = p->EdgT();
  return std::isfinite(t) && t != -1.0 && p->EdgI() < curs.curs.items[c]->SegCount();
}

// The pieces of a division each end on a point of their own at a cut, yet
// the cut is one point of the mesh: every reference of a new point at `at`
// (within tol on each axis) is made to name one point, an existing point
// there when there is one. Existing points are never merged.
void ShareCutPoint(Curs& pieces, const Vec3<double>& at, double tol) {
  Points<double>& pts = *pieces.pnts;
  auto near = [&](int i) {
    if (i < 0 || i >= pts.pnt.count) return false;
    const Vec3<double>& p = pts.pnt.items[i].pos;
    return std::fabs(p.x - at.x) < tol && std::fabs(p.y - at.y) < tol && std::fabs(p.z - at.z) < tol;
  };
  auto isNew = [&](int i) { return pts.pnt.items[i].state == PntStateNew; };
  int keep = -1;
  for (int c = 0; c < pieces.curs.count; ++c) {
    const Cur* cur = pieces.curs.items[c];
    for (int s = 0; cur && s < cur->segs.count; ++s) {
      const BaseSegment<double>* seg = cur->segs.items[s];
      for (int j = 0; seg && j < seg->Count(); ++j) {
        const int i = seg->PC(j).pnt;
        if (near(i) && (keep < 0 || (isNew(keep) && !isNew(i)))) keep = i;
      }
    }
  }
  if (keep < 0) return;
  const Vec3<double> pos = pts.pnt.items[keep].pos;
  for (int c = 0; c < pieces.curs.count; ++c) {
    Cur* cur = pieces.curs.items[c];
    for (int s = 0; cur && s < cur->segs.count; ++s) {
      BaseSegment<double>* seg = cur->segs.items[s];
      for (int j = 0; seg && j < seg->Count(); ++j) {
        const int i = seg->PC(j).pnt;
        if (i != keep && near(i) && isNew(i)) seg->PM(j).ChangeCpPnt(pos, keep);
      }
    }
  }
}

}  // namespace

void GObj::AddPoint(const Vec3<double>& position, const Container<GeomPick<double>>& picks, double tol) {
  if (!elements || !position.IsFinite()) return;

  // Curves. Several picks may name one curve (both sides of a closed
  // curve's seam, a vertex two segments share): the curve is cut at all of
  // them and rewritten once, never once per pick.
  DynamicArray<bool> cut(curs.curs.count);
  for (int i = 0; i < cut.count; ++i) cut.items[i] = false;
  for (int i = 0; i < picks.count; ++i) {
    const GeomPick<double>* p = picks.items[i];
    if (!IsCurveCut(p, curs) || cut.items[p->ItemI()]) continue;
    const int c = p->ItemI();
    cut.items[c] = true;
    const Cur& src = *curs.curs.items[c];

    Curs copy;
    Remap<double> remap(*copy.pnts, *curs.pnts, 0);
    const int k = copy.AddCurEx(remap, src, 1);
    if (k < 0) continue;
    Cur* cur = copy.curs.items[k];
    cur->IniCutCur();
    for (int j = i; j < picks.count; ++j) {
      const GeomPick<double>* q = picks.items[j];
      if (!IsCurveCut(q, curs) || q->ItemI() != c) continue;
      SegCutLeg<double> at(position, q->EdgT());
      at.dist = std::numeric_limits<double>::max();
      cur->cut->AddCutThreshold(at, q->EdgI(), tol);
    }

    // Each piece between two cuts becomes a curve of its own: the curve is
    // split at the point, not merely given a vertex there.
    Curs pieces;
    copy.DivideCutCurs(pieces, false, CutCurFlag_Pieces, tol);
    ShareCutPoint(pieces, position, tol);
    // The pieces go in before the old curve goes out: the host keeps a
    // removed point only while a polygon still uses it.
    elements->WriteCurs(pieces.curs, *pieces.pnts, nullptr);
    elements->Remove(src.srcElem);
  }

  // Polygons and surfaces: copies with the picked points inserted replace
  // the picked ones.
  if (Polys* own = polys.Obj()) {
    Polys changed(*elements);
    DynamicArray<int> polOut, surfOut;
    own->IncludePicks(changed, polOut, surfOut, picks, tol);
    // Written first, for the same reason as the curves.
    if (changed.pols.count) elements->WritePolys(changed.pols, changed.uvMaps, nullptr);
    if (changed.surfs.count) elements->WriteSurfaces(changed.surfs, changed.pnts);
    for (int i = 0; i < polOut.count; ++i) {
      const int k = polOut.items[i];
      if (k >= 0 && k < own->pols.count && own->pols.items[k]) elements->Remove(own->pols.items[k]->elemI);
    }
    for (int i = 0; i < surfOut.count; ++i) {
      const int k = surfOut.items[i];
      if (k >= 0 && k < own->surfs.count && own->surfs.items[k]) elements->Remove(own->surfs.items[k]->elemI);
    }
  }

  if (picks.count == 0) elements->WritePnt(position);
}
