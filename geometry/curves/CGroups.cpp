/*
 * Sorts the curves of a set into groups of outer loops, inner loops and open curves, then offsets,
 * searches or exports those groups. Alloc or AllocOffset has to run first: each numbers the set's
 * segments, fills curveOfSeg and builds the groups that the other methods read. Segment ids tie
 * the parts together, since they index the distance array and lead from a segment in a group back
 * to its curve in the set. The set is held by pointer and must outlive this object.
 */
#include "geometry/curves/CGroups.h"

#include <cmath>

#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Remap.h"

namespace {

// An id outside the array counts as distance 0, so that segment is treated as not offset.
double DistOf(const DynamicArray<double>& dist, int id) { return id >= 0 && id < dist.count ? dist[id] : 0.0; }

// Axis values 6 and 7 are replaced by the axis the set itself reports, which can be -1; other
// values pass through.
e_PAxis FreeViewToAxis(const Curs& set, e_PAxis axis) {
  return axis == 6 || axis == 7 ? set.CheckAxis() : axis;
}

e_CwAcw SideOf(const Cur& c, const CSys<double>& cs) {
  return c.CalculateCurveACWOrient(cs) == 1 ? CwAcw_Cw : CwAcw_Acw;
}

}  // namespace

CGroups::CGroups(Curs& s, e_PAxis axis, double tol) : set(&s) { Alloc(axis, tol); }

// Each new group takes its curves out of remaining, which holds indices into curves. The loop ends
// only when that list is empty, so CurGroup::Alloc must remove at least one index per call.
void CGroups::Build(Container<Cur>& curves, e_PAxis axis, double tol, int step) {
  DynamicArray<int> remaining(curves.count);
  for (int i = 0; i < curves.count; ++i) remaining[i] = i;
  while (remaining.count > 0) {
    auto* g = new CurGroup();
    g->Alloc(remaining, curves, axis, tol);
    groups.items = MoveItemToCont(groups.items, groups.count, groups.capacity, g, step);
  }
}

void CGroups::Alloc(e_PAxis axis, double tol) {
  if (!set || axis == -1) return;
  set->SetUniqueSegID(curveOfSeg);
  axis = FreeViewToAxis(*set, axis);
  // Tested again because the set may have reported no axis; curveOfSeg is filled by then, but no
  // group is made.
  if (axis == -1) return;
  Build(set->curs, axis, tol, set->curs.count);
}

void CGroups::AllocOffset(DynamicArray<double>& dist, e_PAxis axis, double tol) {
  if (!set) return;
  set->SetUniqueSegID(curveOfSeg);
  axis = FreeViewToAxis(*set, axis);
  // The pieces are temporary: the groups keep copies over their own points.
  Container<Cur> pieces;
  // Receives an output of OffsetCurExplode that is not needed here.
  DynamicArray<int> unused;
  for (int i = 0; i < set->curs.count; ++i)
    if (set->curs.items[i]) set->curs.items[i]->OffsetCurExplode(*set->pnts, pieces, dist, unused);
  for (int i = 0; i < pieces.count; ++i)
    if (pieces.items[i]) pieces.items[i]->RefreshBoxRecur();
  Build(pieces, axis, tol, pieces.count);
}

// Offsets the groups into out; modes other than Signed and Both write nothing. Signed splits the
// distances by sign: {2, -1} gives outer {2, 0} and inner {0, -1}. Both uses magnitudes, {2, 1},
// for outer and inner loops alike. Open curves take dist unchanged.
void CGroups::MassOffset(Curs& out, DynamicArray<int>* kept, OffsetMode mode, bool capEnds,
                         DynamicArray<double>& dist, double arcTol, double tol) {
  if (mode != OffsetMode_Signed && mode != OffsetMode_Both) return;
  DynamicArray<double> outer(dist);
  DynamicArray<double> inner(dist);
  for (int i = 0; i < dist.count; ++i) {
    if (mode == OffsetMode_Signed) {
      if (outer[i] < 0) outer[i] = 0;
      if (inner[i] > 0) inner[i] = 0;
    } else {
      outer[i] = std::fabs(outer[i]);
      inner[i] = outer[i];
    }
  }
  for (int g = 0; g < groups.count; ++g) {
    CurGroup* grp = groups.items[g];
    if (!grp) continue;
    CSys<double> cs;
    cs.AllocPAxisLeft(static_cast<e_PAxis>(grp->view));
    // In a group with an open curve only the first one is offset, and the group's loops are passed
    // over.
    if (grp->openCurs.curs.count > 0 && grp->openCurs.curs.items[0]) {
      Cur& c = *grp->openCurs.curs.items[0];
      if (mode == OffsetMode_Signed) {
        c.OffsetCurve(out.curs, *out.pnts, 0, &dist, SideOf(c, cs), cs, arcTol, tol);
      } else {
        // The count before each call is the index of the first curve that call appends, valid only
        // if the call returns non-zero.
        const int first1 = out.curs.count;
        const int n1 = c.OffsetCurve(out.curs, *out.pnts, 0, &dist, CwAcw_Acw, cs, arcTol, tol);
        const int first0 = out.curs.count;
        const int n0 = c.OffsetCurve(out.curs, *out.pnts, 0, &dist, CwAcw_Cw, cs, arcTol, tol);
        if (n1 != 0 && n0 != 0 && capEnds) {
          const Cur* a = out.curs.items[first1];
          const Cur* b = out.curs.items[first0];
          if (a && b && a->segs.count > 0 && b->segs.count > 0) {
            const BaseSegment<double>& as = *a->segs.items[0];
            const BaseSegment<double>& bs = *b->segs.items[0];
            const BaseSegment<double>& ae = *a->segs.items[a->segs.count - 1];
            const BaseSegment<double>& be = *b->segs.items[b->segs.count - 1];
            // The caps join start to start and end to end, using the first curve from each side.
            out.AddLine(as.PC(0).CalcCp(), bs.PC(0).CalcCp(), c.sketchColor, 2);
            out.AddLine(ae.PC(ae.Count() - 1).CalcCp(), be.PC(be.Count() - 1).CalcCp(), c.sketchColor, 2);
          }
        }
      }
      continue;
    }
    for (int i = 0; i < grp->oloops.curs.count; ++i) {
      Cur* c = grp->oloops.curs.items[i];
      if (!c) continue;
      // Signed takes the side from the loop's own orientation. Both uses fixed sides, Cw here and
      // Acw for inner loops.
      const e_CwAcw side = mode == OffsetMode_Signed ? SideOf(*c, cs) : CwAcw_Cw;
      c->OffsetCurve(out.curs, *out.pnts, 0, &outer, side, cs, arcTol, tol);
    }
    for (int i = 0; i < grp->iloops.curs.count; ++i) {
      Cur* c = grp->iloops.curs.items[i];
      if (!c) continue;
      const e_CwAcw side = mode == OffsetMode_Signed ? SideOf(*c, cs) : CwAcw_Acw;
      c->OffsetCurve(out.curs, *out.pnts, 0, &inner, side, cs, arcTol, tol);
    }
  }
  // In Both mode, curves with some non-zero distance are listed in kept, and their segments that
  // did not move are copied to out. For distances {0, 2, 0} the curve is listed and its first and
  // third segments are copied, each as a separate curve. A curve whose distances are all 0 is
  // neither listed nor copied.
  if (mode != OffsetMode_Both || !kept || !set) return;
  Remap<double> remap(*out.pnts, *set->pnts, 0);
  for (int i = 0; i < set->curs.count; ++i) {
    const Cur* c = set->curs.items[i];
    if (!c) continue;
    bool any = false;
    for (int k = 0; k < c->segs.count && !any; ++k)
      any = c->segs.items[k] && DistOf(dist, c->segs.items[k]->id) != 0;
    if (!any) continue;
    kept->Add(i, set->curs.count);
    for (int k = 0; k < c->segs.count; ++k) {
      if (!c->segs.items[k]) continue;
      const double d = DistOf(dist, c->segs.items[k]->id);
      // A distance within tol counts as unmoved here, although any non-zero value was enough to
      // list the curve.
      if (d < -tol || d > tol) continue;
      // A one-segment curve over the set's points, re-indexed into out's
      // through the shared remap so shared points stay shared.
      Cur piece(*set->pnts);
      piece.sketchColor = c->sketchColor;
      if (piece.AddExCurSeg(*c, k, 1) < 0) continue;
      const int n = out.AddCurEx(remap, piece, set->curs.count);
      if (n >= 0) out.curs.items[n]->srcElem = c->srcElem;
    }
  }
}

// Adds a pick for each segment of an inner loop that holds the picked segment. False means the
// pick was unusable; true is also returned when no inner loop matches, so callers must look at
// out.
bool CGroups::CalculateHoleLoop(Container<GeomPick<double>>& out, GeomPick<double>* pick) {
  if (!pick || !pick->IsCurSegI() || !set) return false;
  const int ci = pick->ItemI();
  const int si = pick->EdgI();
  if (ci < 0 || ci >= set->curs.count || !set->curs.items[ci]) return false;
  const Cur& picked = *set->curs.items[ci];
  if (si < 0 || si >= picked.segs.count || !picked.segs.items[si]) return false;
  const int b = picked.segs.items[si]->id;
  for (int g = 0; g < groups.count; ++g) {
    const CurGroup* grp = groups.items[g];
    if (!grp) continue;
    const Container<Cur>& loops = grp->iloops.curs;
    for (int l = 0; l < loops.count; ++l) {
      const Cur* loop = loops.items[l];
      if (!loop) continue;
      bool holds = false;
      for (int k = 0; k < loop->segs.count && !holds; ++k) holds = loop->segs.items[k] && loop->segs.items[k]->id == b;
      if (!holds) continue;
      for (int k = 0; k < loop->segs.count; ++k) {
        if (!loop->segs.items[k]) continue;
        const int id = loop->segs.items[k]->id;
        const int curve = id >= 0 && id < curveOfSeg.count ? curveOfSeg[id] : -1;
        const Cur* src = curve >= 0 && curve < set->curs.count ? set->curs.items[curve] : nullptr;
        // Loop positions differ from positions in the set, so the segment is looked up again by id
        // in its source curve. If no source curve is found, the pick is still added with segment
        // index -1.
        auto* p = new CurPick<double>(curve, src ? src->FindSegI(id) : -1, 0, GeomPick<double>::kUnsetT);
        out.items = MoveItemToCont<GeomPick<double>>(out.items, out.count, out.capacity, p, loops.count);
      }
    }
  }
  return true;
}

// Appends to out, keeping what it already holds; open curves are left out here and in
// ExportIloops.
void CGroups::ExportOloops(Curs& out) {
  for (int g = 0; g < groups.count; ++g)
    if (groups.items[g]) out.AddCurs(*out.pnts, groups.items[g]->oloops);
}

void CGroups::ExportIloops(Curs& out) {
  for (int g = 0; g < groups.count; ++g)
    if (groups.items[g]) out.AddCurs(*out.pnts, groups.items[g]->iloops);
}
