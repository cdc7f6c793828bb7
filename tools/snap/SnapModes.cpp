// The snap of one tool event: the work-plane projection, the snap modes in
// their order of precedence, and the final position written back into the
// event. Every mode works on the candidate lists collected once per event
// (AllocBH) and offers its points through SnapRes::AddSnapPoint, which
// keeps those within reach.

#include <cmath>
#include <initializer_list>
#include <limits>

#include "foundation/math/PAxis.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/ShpInst.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/Remap.h"
#include "options/OptLeg.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Constr.h"
#include "geometry/mesh/IntersectStraightLinesAxis.h"
#include "tools/snap/SnapRefine.h"
#include "tools/snap/Ucs.h"

namespace {

constexpr int kGridHost = 1;  // GRID mode "LW": the host's grid
constexpr int kGridUcs = 2;   // GRID mode "UCS": the work-plane grid
constexpr double kNoViewportTol = 1.5873015873015873e-6;

// The tolerance of the cut and on-plane tests: a hundredth of a pixel.
double PixTol(const BEvent& ev) { return ev.Vpt() ? 0.01 * ev.Vpt()->PixSize() : kNoViewportTol; }

// The foot of p on the line o + s axis, s = ((p - o) . axis) / (axis . axis)
// (o itself for an axis of no length).
Vec3<double> AxisFoot(const Vec3<double>& p, const Vec3<double>& o, const Vec3<double>& axis) {
  // The axis need not have unit length, because s divides by its square: with p = (3, 4, 0), o at
  // zero and axis (2, 0, 0), aa is 4 and s is 6 / 4 = 1.5, which gives the foot (3, 0, 0).
  const double aa = axis.Dot(axis);
  const double s = aa == 0 ? 0.0 : (p - o).Dot(axis) / aa;
  return o + axis * s;
}

bool SamePoint(const Vec3<double>& a, const Vec3<double>& b) {
  // Each coordinate is compared on its own, limit included. SnapToINT uses this to drop lines of
  // no length before they reach the cut.
  return std::fabs(a.x - b.x) <= 1e-10 && std::fabs(a.y - b.y) <= 1e-10 && std::fabs(a.z - b.z) <= 1e-10;
}

// The boundary segment of edge e of loop l that a mode may use: an outer
// edge that is not collapsed to a point; null otherwise.
const BaseSegment<double>* OuterEdge(const Surf<double>& f, int l, int e) {
  if (l < 0 || l >= f.IhCount() || !f.IsEdgOuterNotSing(l, e)) return nullptr;
  const Container<BaseSegment<double>>& segs = f[l];
  if (e < 0 || e >= segs.count || !segs.items[e]) return nullptr;
  const BaseSegment<double>* s = segs.items[e];
  return s->IsSingularPnt() ? nullptr : s;
}

bool HasCorners(const Pol& p, const Points<double>& pts) {
  // One index out of range rejects the whole polygon. An empty polygon passes, so the callers test
  // the corner count themselves.
  for (int k = 0; k < p.corners.count; ++k) {
    const int c = p.corners.items[k];
    if (c < 0 || c >= PointCount(pts)) return false;
  }
  return true;
}

}  // namespace

// best is an index into snapPnts, so it means something only while the list holds points; a
// negative value stands for no best point.
bool CSnap::HasBestPnt() const { return snapRes.snapPnts.count > 0 && snapRes.best.value >= 0; }

// ================================================================ the event

bool CSnap::SnapPoint(BEvent& ev, SSlave<Hnd>& hnd, Ucs* ucs) {
  // The last event's findings must go first: HasBestPnt decides below whether a mode has succeeded
  // and whether a fallback runs, and an old best point would answer for the new event.
  snapRes.Reset();
  SNAP_OPTIONS& o = snapRes.options;
  if (SnapOpt* so = SnapOpt::CurrentM()) so->SetAngleDirt(o.SnapOnLeg && o.SnapAngleOn, o.SnapAngle);
  if (ev.snap.Obj() != this) ev.snap = this;

  Hnd* h = hnd.Obj();
  // A plane passed by the caller wins; the handle's own is asked for only when none was passed.
  // ucs can still be null afterwards, and the steps below allow for that.
  if (!ucs && h && h->IsCsHnd()) ucs = h->WorkUcs();
  const Constr* constr = h ? h->constraint.Obj() : nullptr;
  const bool ctrl = (ev.flags & BEvent::kFlagConstrain) != 0;

  if (ucs) {
    // The ray is built from the cursor before the projection moves it, with the eye direction.
    // Everything after this block measures from the projected cursor.
    const BRay<double> ray(ev.ray.origin, ev.EventRay().dir);
    ucs->ProjectEventToCSys(ev.ray.origin, ray, ev.PAxis());
  }
  SSlave<Ucs> link;
  link = ucs;
  // The order matters: CalculateProjRays reads the work plane from snapRes, so the plane must be
  // set first, and both need the cursor already projected. The modes then read the rays and the
  // candidate lists.
  snapRes.InitializeWorkplane(ev, link, ucs != nullptr, constr);
  snapRes.CalculateProjRays(ev, *this);
  AllocBH(ev, true, true, true);

  // The first mode that returns true ends the chain, so a crossing beats an end point even when
  // the end is nearer to the cursor. Perpendicular and tangent need a pivot to start from. The
  // branch of SnapToPROJ is empty because that mode sets its own comment, "rul" or "proj", as
  // SnapToNEAR does.
  if (o.SnapOnLeg) {
    const bool pivot = snapRes.pivot.Obj() != nullptr;
    if (o.SnapInst && SnapToINST(ev)) snapRes.SetSnapComment("inst");
    else if (o.SnapInt && SnapToINT(ev)) snapRes.SetSnapComment("int");
    else if (o.SnapEnd && SnapToENDS(ev)) snapRes.SetSnapComment("end");
    else if (o.SnapPerp && pivot && SnapToPERP(ev)) snapRes.SetSnapComment("perp");
    else if (o.SnapTan && pivot && SnapToTAN(ev)) snapRes.SetSnapComment("tan");
    else if (o.SnapCent && SnapToCENT(ev)) snapRes.SetSnapComment("cent");
    else if (o.SnapPnt && SnapToPOINTS(ev)) snapRes.SetSnapComment("pnt");
    else if (o.SnapProj && SnapToPROJ(ev)) {
    } else if (o.SnapAxis && SnapToAXIS(ev)) snapRes.SetSnapComment("axis");
    else if (o.SnapNear) SnapToNEAR(ev);
  }

  // The fallbacks below run only when no mode left a best point. They exclude one another: the
  // constraint ray comes first, then the angle constraint, the work-plane grid and the host's
  // grid.
  if (HasBestPnt()) {
    ev.ray.origin = snapRes.BestPnt()->pos;
  } else if (snapRes.constrRay.Obj()) {
    snapRes.CalculateConstraintEvent(ev);
    // Offering the point as a snap point lets the final HasBestPnt see it, so a constrained event
    // can return true. The work-plane grid branch does the same.
    snapRes.AddSnapPoint(ev, ev.ray.origin, SnapKeep);
  } else if (constr && ucs && (ctrl || (o.SnapOnLeg && o.SnapAngleOn))) {
    // The angle point moves the event but is no snap point.
    if (const Vec3<double>* p = constr->CalcPoint(ev.EventRay(), ctrl, &ucs->csys)) ev.ray.origin = *p;
  } else if (snapRes.IsUcsInUse() && o.SnapGridMode == kGridUcs) {
    snapRes.CalculateGridEvent(ev.ray.origin);
    snapRes.AddSnapPoint(ev, ev.ray.origin, SnapKeep);
  } else if (Vec3<double> g; o.SnapGridMode == kGridHost && ev.HostGridPnt(g)) {
    // The host's grid ("LW"): its grid point of the cursor, taken onto the
    // work plane along the eye ray as the cursor itself was. Like the
    // angle point it moves the event without being a snap point.
    if (ucs) ucs->ProjectEventToCSys(g, BRay<double>(g, ev.EventRay().dir), ev.PAxis());
    // A projection without a finite result is dropped, and the event keeps the cursor it had
    // before the grid was asked.
    if (g.IsFinite()) ev.ray.origin = g;
  }
  // Written on every path, so snapOut holds the plain cursor, projected if there is a plane, when
  // nothing snapped.
  ev.snapOut = ev.ray.origin;
  return HasBestPnt();
}

// ================================================================ the modes

bool CSnap::SnapToINST(BEvent& ev) {
  // A free geometry point would generally lie off the constraint ray. This mode and the crossing,
  // end, perpendicular, tangent, centre and point modes therefore give way when there is one;
  // SnapToPROJ, SnapToAXIS and SnapToNEAR still run under it.
  if (snapRes.constrRay.Obj()) return false;
  Polys* set = polys.Obj();
  if (!set) return false;
  VectorArray<Vec3<double>, double> pnts;
  for (int i = 0; i < set->insts.count; ++i)
    if (const ShpInst* s = set->insts.items[i]) s->CalcSnapPnt(pnts);
  // These points carry no pick, so they name no curve, polygon or surface for later steps to look
  // up.
  for (int k = 0; k < pnts.count; ++k) snapRes.AddSnapPoint(ev, pnts[k], SnapKeep);
  return HasBestPnt();
}

bool CSnap::SnapToINT(BEvent& ev) {
  if (snapRes.constrRay.Obj()) return false;
  SNAP_OPTIONS& o = snapRes.options;
  const Ucs* plane = snapRes.ucs.Obj();

  // The cut plane: the view plane, or in a free view the work plane's.
  const e_PAxis view = ev.PAxis();
  // Curves in space seldom meet exactly, so crossings are sought in a projection along one axis.
  // An orthographic view supplies that axis; a free view has to borrow it from the work plane, and
  // without a plane the mode gives up.
  e_PAxis axis;
  if (!IsFreeAxis(view)) axis = view;
  else if (plane) axis = static_cast<e_PAxis>(DominantNormalAxis(plane->csys.K));
  else return false;

  // Everything that may cross is gathered in this scratch set, so one cut finds curve, polygon,
  // surface, ray and axis crossings together and the mirror's own curves are not cut.
  Curs tmp;
  Remap<double> curRemap(*tmp.pnts, *curs.pnts, 0);
  for (int i = 0; i < candCur.count; ++i) {
    const int ci = candCur.items[i];
    if (ci < 0 || ci >= curs.curs.count || !curs.curs.items[ci]) continue;
    // SnapTest asks whether the curve is within reach without keeping a point. Keeping one here
    // would put a mere near point among the crossings.
    if (IsCurveNear(ev, i, kSkip, SnapTest)) tmp.AddCurEx(curRemap, *curs.curs.items[ci], 8);
  }
  if (Polys* set = polys.Obj()) {
    const Points<double>& pts = set->pnts;
    for (int i = 0; i < candPol.count; ++i) {
      const int pi = candPol.items[i];
      if (pi < 0 || pi >= set->pols.count || !set->pols.items[pi]) continue;
      const Pol& pol = *set->pols.items[pi];
      if (pol.corners.count < 2 || !HasCorners(pol, pts)) continue;
      if (!IsPolNear(ev, i, kSkip, SnapTest, kSkip)) continue;
      VectorArray<Vec3<double>, double> outline;
      for (int k = 0; k < pol.corners.count; ++k) outline.Add(PointPosition(pts, pol.corners.items[k]), 8);
      tmp.AddPolyLine(outline, true, -1, 8);
    }
    Remap<double> surfRemap(*tmp.pnts, pts, 0);
    for (int i = 0; i < candSurf.count; ++i) {
      const int si = candSurf.items[i];
      if (si < 0 || si >= set->surfs.count || !set->surfs.items[si]) continue;
      if (!IsSurfNear(ev, i, kSkip, SnapTest, kSkip, kSkip)) continue;
      const Surf<double>& f = *set->surfs.items[si];
      for (int l = 0; l < f.IhCount(); ++l) {
        // Each boundary loop becomes a curve of its own. The segments are cloned because the
        // container that receives them owns its items, while the surface must keep its originals.
        Cur loop(pts);
        const Container<BaseSegment<double>>& segs = f[l];
        for (int e = 0; e < segs.count; ++e)
          if (segs.items[e])
            loop.segs.items = MoveItemToCont(loop.segs.items, loop.segs.count, loop.segs.capacity,
                                             segs.items[e]->Clone(), 8);
        if (loop.segs.count == 0) continue;
        // Called once the segments are in place, since whether the loop closes depends on them.
        loop.RefreshClosed();
        tmp.AddCurEx(surfRemap, loop, 8);
      }
    }
  }

  // Ray lines: the index of each line in tmp and the ray it stands for.
  DynamicArray<int> rayLine, rayOf;
  const Vec3<double> at = ev.ray.origin;
  for (int r = 0; r < snapRes.projRays.count; ++r) {
    const ProjRay<double>& ray = *snapRes.projRays.items[r];
    // The line runs from the ray's origin to twice the cursor's distance along it, so the cursor's
    // foot falls in the middle and crossings on both sides of it are found. With s = 3 the line
    // spans 0 to 6; with s = -3 it spans 0 to -6.
    const double s = ProjPntToLineNorm<double>(at, ray.origin, ray.dir);
    const Vec3<double> end = ray.origin + ray.dir * (2 * s);
    // A cursor level with the origin gives s = 0 and a line of no length, so that ray takes no
    // part in the cut.
    if (SamePoint(ray.origin, end)) continue;
    // rayLine and rayOf grow together: entry k pairs a curve index in tmp with a ray index. The
    // two differ because other curves come first and some rays are skipped.
    rayLine.Add(tmp.AddLine(ray.origin, end, -1, 8), 4);
    rayOf.Add(r, 4);
  }
  if (o.SnapOnLeg && o.SnapAxis && plane) {
    const CSys<double>& cs = plane->csys;
    // The axes are doubled about the cursor's foot like the rays. Their curve indices are not
    // entered in rayLine, so a crossing on an axis alone names no ray.
    for (const Vec3<double>* a : {&cs.I, &cs.J}) {
      const Vec3<double> f = AxisFoot(at, cs.origin, *a);
      const Vec3<double> end = cs.origin + (f - cs.origin) * 2.0;
      if (!SamePoint(cs.origin, end)) tmp.AddLine(cs.origin, end, -1, 8);
    }
  }
  if (tmp.curs.count == 0) return false;

  Container<Index> cuts;
  // The cut must come before ExportCutPoints, which reads its crossings from tmp. The pixel
  // tolerance makes the precision follow the zoom.
  tmp.CutCurs(cuts, PixTol(ev), axis);
  VectorArray<Vec3<double>, double> pnts;
  Container<CurPick<double>> picks;
  tmp.ExportCutPoints(pnts, &picks);

  // Crossing number -> the rays of the ray lines meeting there.
  auto rayOfCurve = [&](int cur) {
    for (int k = 0; k < rayLine.count; ++k)
      if (rayLine.items[k] == cur) return rayOf.items[k];
    return -1;
  };
  for (int k = 0; k < pnts.count && k < picks.count; ++k) {
    const CurPick<double>& pk = *picks.items[k];
    DynamicArray<int> rays;
    // Picks with the same number belong to one crossing. A negative number groups nothing, so such
    // a pick is matched with itself alone.
    const int cross = pk.EdgPntI();
    bool onRay = false;
    for (int m = 0; m < picks.count; ++m) {
      const CurPick<double>& q = *picks.items[m];
      if (m != k && (cross < 0 || q.EdgPntI() != cross)) continue;
      if (rayOfCurve(q.ItemI()) >= 0) onRay = true;
    }
    if (onRay) {
      // Collects each ray of the crossing once. If the picks of crossing 5 lie on the lines of
      // rays 0 and 2 and on a curve, rays becomes {0, 2}; the curve yields -1 and is left out.
      for (int m = 0; m < picks.count; ++m) {
        const CurPick<double>& q = *picks.items[m];
        if (m != k && (cross < 0 || q.EdgPntI() != cross)) continue;
        const int r = rayOfCurve(q.ItemI());
        bool seen = false;
        for (int j = 0; j < rays.count; ++j) seen = seen || rays.items[j] == r;
        if (r >= 0 && !seen) rays.Add(r, 4);
      }
    }
    // The ray list goes with the point so that Draw can show the rays that led to it.
    const Index idx = snapRes.AddSnapPoint(ev, pnts[k], SnapKeep, &rays);
    // A negative index names no stored point, so there is nothing to flag.
    if (idx.value >= 0) snapRes.snapPnts.items[idx.value]->flags |= SnapPnt::kProjAny;
  }
  snapRes.StoreBestSnapAsProjPnt();
  return HasBestPnt();
}

bool CSnap::SnapToENDS(BEvent& ev) {
  if (snapRes.constrRay.Obj()) return false;
  for (int i = 0; i < candCur.count && i < candSeg.count; ++i) {
    const int ci = candCur.items[i];
    if (ci < 0 || ci >= curs.curs.count || !curs.curs.items[ci] || !candSeg.items[i]) continue;
    const Cur& cur = *curs.curs.items[ci];
    // A closed curve has no ends. On an open one, both ends of every candidate segment are
    // offered, inner joints included.
    if (cur.closed) continue;
    const DynamicArray<int>& segs = *candSeg.items[i];
    for (int k = 0; k < segs.count; ++k) {
      const int s = segs.items[k];
      if (s < 0 || s >= cur.segs.count || !cur.segs.items[s]) continue;
      const BaseSegment<double>& seg = *cur.segs.items[s];
      const int n = seg.Count();
      if (n < 1) continue;
      Index idx = snapRes.AddSnapPoint(ev, seg.PC(0).CalcCp(), SnapKeep);
      snapRes.SetGeomSnapCur(idx, ci, s, 0, seg.StartT());
      idx = snapRes.AddSnapPoint(ev, seg.PC(n - 1).CalcCp(), SnapKeep);
      // The parameter is the segment's exact EndT, not a computed value: CurveDirections compares
      // with == to recognise a joint and then adds the neighbour's tangent as well.
      snapRes.SetGeomSnapCur(idx, ci, s, n - 1, seg.EndT());
    }
  }
  Polys* set = polys.Obj();
  // Polygon corners are tried only while no curve end was found. The surface edges further down
  // are offered in either case and compete with what is there.
  if (set && !HasBestPnt()) {
    const Points<double>& pts = set->pnts;
    for (int i = 0; i < candPol.count; ++i) {
      const int pi = candPol.items[i];
      if (pi < 0 || pi >= set->pols.count || !set->pols.items[pi]) continue;
      const Pol& pol = *set->pols.items[pi];
      if (pol.corners.count < 2 || !HasCorners(pol, pts)) continue;
      for (int k = 0; k < pol.corners.count; ++k) {
        const Index idx = snapRes.AddSnapPoint(ev, PointPosition(pts, pol.corners.items[k]), SnapKeep);
        snapRes.SetGeomSnapPol(idx, pi, k, std::numeric_limits<double>::max());
      }
    }
  }
  if (set) {
    for (int i = 0; i < candSurf.count && i < candEdg.count; ++i) {
      const int si = candSurf.items[i];
      if (si < 0 || si >= set->surfs.count || !set->surfs.items[si] || !candEdg.items[i]) continue;
      const Surf<double>& f = *set->surfs.items[si];
      const Container<DynamicArray<int>>& loops = *candEdg.items[i];
      for (int l = 0; l < loops.count; ++l) {
        if (!loops.items[l]) continue;
        for (int k = 0; k < loops.items[l]->count; ++k) {
          const int e = loops.items[l]->items[k];
          const BaseSegment<double>* seg = OuterEdge(f, l, e);
          if (!seg) continue;
          // As with curves, the exact end parameters are stored in the pick.
          for (const double t : {seg->StartT(), seg->EndT()}) {
            Vec3<double> p;
            seg->CalcPnt(p, t);
            snapRes.SetGeomSnapSurf(snapRes.AddSnapPoint(ev, p, SnapKeep), si, l, e, t);
          }
        }
      }
    }
  }
  snapRes.StoreBestSnapAsProjPnt();
  return HasBestPnt();
}

// The surface edges of the candidates within reach, for the perpendicular
// and tangent modes: fn(surface, loop, edge, segment).
template <class F>
static void ForNearSurfEdges(CSnap& snap, const BEvent& ev, F fn) {
  Polys* set = snap.polys.Obj();
  if (!set) return;
  // The candidate lists run in parallel: candEdg item i holds, per loop, the edge indices of the
  // surface named by candSurf item i. Both counts bound the loop.
  for (int i = 0; i < snap.candSurf.count && i < snap.candEdg.count; ++i) {
    const int si = snap.candSurf.items[i];
    if (si < 0 || si >= set->surfs.count || !set->surfs.items[si] || !snap.candEdg.items[i]) continue;
    // The whole surface is tested once, keeping no point, before its edges go to the costlier foot
    // search.
    if (!snap.IsSurfNear(ev, i, CSnap::kSkip, SnapTest, CSnap::kSkip, CSnap::kSkip)) continue;
    const Surf<double>& f = *set->surfs.items[si];
    const Container<DynamicArray<int>>& loops = *snap.candEdg.items[i];
    for (int l = 0; l < loops.count; ++l) {
      if (!loops.items[l]) continue;
      for (int k = 0; k < loops.items[l]->count; ++k) {
        const int e = loops.items[l]->items[k];
        if (const BaseSegment<double>* seg = OuterEdge(f, l, e)) fn(si, l, e, *seg);
      }
    }
  }
}

// Every candidate curve segment: fn(curve, segment index, segment).
template <class F>
static void ForCandSegs(CSnap& snap, F fn) {
  // Unlike the surface walk, this one makes no reach test; feet too far from the cursor are
  // refused later by AddSnapPoint.
  for (int i = 0; i < snap.candCur.count && i < snap.candSeg.count; ++i) {
    const int ci = snap.candCur.items[i];
    if (ci < 0 || ci >= snap.curs.curs.count || !snap.curs.curs.items[ci] || !snap.candSeg.items[i]) continue;
    const Cur& cur = *snap.curs.curs.items[ci];
    const DynamicArray<int>& segs = *snap.candSeg.items[i];
    for (int k = 0; k < segs.count; ++k) {
      const int s = segs.items[k];
      if (s >= 0 && s < cur.segs.count && cur.segs.items[s]) fn(ci, s, *cur.segs.items[s]);
    }
  }
}

// Every foot found on a curve segment (ci, s) / a surface edge (si, l, e)
// offered as a snap point on it, with the foot's parameter.
static void AddCurFeet(SnapRes& r, BEvent& ev, const Container<SegCutLeg<double>>& feet, int ci, int s) {
  // A foot without a position is passed over. The -1 says that the point is none of the segment's
  // control points, so the parameter alone places it.
  for (int k = 0; k < feet.count; ++k)
    if (feet.items[k] && feet.items[k]->pos.Obj())
      r.SetGeomSnapCur(r.AddSnapPoint(ev, *feet.items[k]->pos, SnapKeep), ci, s, -1, feet.items[k]->t);
}

static void AddSurfFeet(SnapRes& r, BEvent& ev, const Container<SegCutLeg<double>>& feet, int si, int l, int e) {
  for (int k = 0; k < feet.count; ++k)
    if (feet.items[k] && feet.items[k]->pos.Obj())
      r.SetGeomSnapSurf(r.AddSnapPoint(ev, *feet.items[k]->pos, SnapKeep), si, l, e, feet.items[k]->t);
}

bool CSnap::SnapToPERP(BEvent& ev) {
  if (snapRes.constrRay.Obj() || !snapRes.pivot.Obj()) return false;
  // A copy, so the lambdas below measure from one fixed pivot while snapRes is being filled.
  const Vec3<double> P = *snapRes.pivot;
  const BRay<double> eye = ev.EventRay();
  const e_PAxis view = ev.PAxis();

  ForCandSegs(*this, [&](int ci, int s, const BaseSegment<double>& seg) {
    Container<SegCutLeg<double>> feet;
    seg.CalcNearPerp(feet, P, eye, view);
    AddCurFeet(snapRes, ev, feet, ci, s);
  });

  Polys* set = polys.Obj();
  // Remembered before the polygons are tried: both polygon passes depend on whether a curve gave a
  // foot, and the second must not mistake a foot from the first for one.
  const bool before = HasBestPnt();
  if (set && !before) {
    const Points<double>& pts = set->pnts;
    const int z = static_cast<int>(view) % 3;
    const bool ortho = !IsFreeAxis(view);
    for (int i = 0; i < candPol.count; ++i) {
      const int pi = candPol.items[i];
      if (pi < 0 || pi >= set->pols.count || !set->pols.items[pi]) continue;
      const Pol& pol = *set->pols.items[pi];
      const int n = pol.corners.count;
      if (n < 2 || !HasCorners(pol, pts)) continue;
      for (int k = 0; k < n; ++k) {
        Vec3<double> A = PointPosition(pts, pol.corners.items[k]);
        Vec3<double> B = PointPosition(pts, pol.corners.items[(k + 1) % n]);
        // In an orthographic view the edge is flattened to the pivot's depth, so the angle is
        // square as seen. Looking along z with P = (1, 3, 5), A = (0, 0, 0) and B = (4, 0, 8), AB
        // becomes (4, 0, 0), t = 4 / 16 = 0.25 and the foot is (1, 0, 5). Unflattened, t would be
        // 44 / 80 = 0.55.
        if (ortho) A[z] = B[z] = P[z];
        const Vec3<double> AB = B - A;
        // Zero when both corners coincide, also after flattening an edge seen end-on; t is then 0
        // and the foot is A.
        const double ll = AB.Dot(AB);
        // The foot on the edge's line, not clamped: beyond an end is offered too.
        const double t = ll == 0 ? 0.0 : (P - A).Dot(AB) / ll;
        snapRes.SetGeomSnapPol(snapRes.AddSnapPoint(ev, A + AB * t, SnapKeep), pi, k, t);
      }
    }
  }
  // The pivot's foot on the polygon's face, along its normal. In a free view it competes with the
  // edge feet just found; in an orthographic view it is tried only when they gave nothing.
  if (set && !before && (!HasBestPnt() || IsFreeAxis(view))) {
    const Points<double>& pts = set->pnts;
    for (int i = 0; i < candPol.count; ++i) {
      const int pi = candPol.items[i];
      if (pi < 0 || pi >= set->pols.count || !set->pols.items[pi]) continue;
      const Pol& pol = *set->pols.items[pi];
      if (pol.corners.count < 3 || !HasCorners(pol, pts)) continue;
      Vec3<double> nrm;
      // A polygon for which no normal can be computed has no direction to drop the foot along, so
      // it is skipped.
      if (!CalcSurfNormFnc<double>(pts, pol.corners, nrm, 0.001)) continue;
      Vec3<double> hit;
      if (pol.IntersectPolygonAxis(hit, P, nrm, 1e-10))
        snapRes.SetGeomSnapPol(snapRes.AddSnapPoint(ev, hit, SnapKeep), pi, hit);
    }
  }

  ForNearSurfEdges(*this, ev, [&](int si, int l, int e, const BaseSegment<double>& seg) {
    Container<SegCutLeg<double>> feet;
    seg.CalcNearPerp(feet, P, eye, view);
    AddSurfFeet(snapRes, ev, feet, si, l, e);
  });

  const SNAP_OPTIONS& o = snapRes.options;
  if (o.SnapOnLeg && o.SnapAxis && snapRes.ucs.Obj()) {
    const CSys<double>& cs = snapRes.ucs->csys;
    // The axis feet are measured from the pivot, not the cursor. The J axis is offered only while
    // there is still no best point.
    snapRes.AddSnapPoint(ev, AxisFoot(P, cs.origin, cs.I), SnapKeep);
    if (HasBestPnt()) return true;
    snapRes.AddSnapPoint(ev, AxisFoot(P, cs.origin, cs.J), SnapKeep);
    if (HasBestPnt()) return true;
  }
  snapRes.StoreBestSnapAsProjPnt();
  return HasBestPnt();
}

bool CSnap::SnapToTAN(BEvent& ev) {
  if (snapRes.constrRay.Obj() || !snapRes.pivot.Obj()) return false;
  const Vec3<double> P = *snapRes.pivot;
  const BRay<double> eye = ev.EventRay();
  const e_PAxis view = ev.PAxis();
  // The same walk as for perpendiculars, with tangent feet. Polygons are left out because their
  // straight edges have no point of tangency.
  ForCandSegs(*this, [&](int ci, int s, const BaseSegment<double>& seg) {
    Container<SegCutLeg<double>> feet;
    seg.CalcNearTan(feet, P, eye, view);
    AddCurFeet(snapRes, ev, feet, ci, s);
  });
  ForNearSurfEdges(*this, ev, [&](int si, int l, int e, const BaseSegment<double>& seg) {
    Container<SegCutLeg<double>> feet;
    seg.CalcNearTan(feet, P, eye, view);
    AddSurfFeet(snapRes, ev, feet, si, l, e);
  });
  snapRes.StoreBestSnapAsProjPnt();
  return HasBestPnt();
}

bool CSnap::SnapToCENT(BEvent& ev) {
  if (snapRes.constrRay.Obj()) return false;
  const double tol = PixTol(ev);
  // Null when no plane is in use, which switches off the on-plane tests below; otherwise curves
  // and polygons off the plane are ignored.
  const Ucs* plane = snapRes.IsUcsInUse() ? snapRes.ucs.Obj() : nullptr;

  for (int i = 0; i < candCur.count; ++i) {
    const int ci = candCur.items[i];
    if (ci < 0 || ci >= curs.curs.count || !curs.curs.items[ci]) continue;
    if (plane && !curs.curs.items[ci]->IsCurveOnCS(plane->csys, tol)) continue;
    // SnapKeep makes the near point on the curve a provisional best point, which the next block
    // moves to the centre. The cursor must therefore be near the outline, not near the centre.
    IsCurveNear(ev, i, kSkip, SnapKeep);
  }
  if (snapRes.IsCurSegSnap()) {
    SnapPnt& b = *snapRes.BestPntM();
    const GeomPick<double>& pk = *b.pick;
    const int ci = pk.ItemI(), s = pk.EdgI();
    if (ci >= 0 && ci < curs.curs.count && curs.curs.items[ci] && s >= 0 && s < curs.curs.items[ci]->segs.count &&
        curs.curs.items[ci]->segs.items[s]) {
      // The centre search leaves its output alone when it finds none: the
      // best point stays then.
      Vec3<double> c = b.pos;
      curs.curs.items[ci]->segs.items[s]->CalcCenter(c, *curs.pnts, tol);
      // The position is overwritten directly, without AddSnapPoint, whose reach test would refuse
      // the centre of a large circle picked at its rim.
      b.pos = c;
    }
    return true;
  }

  Polys* set = polys.Obj();
  // Polygons are reached only when no curve segment was near. They work the same way: a near edge
  // is kept first, then its point is replaced by the polygon's centre.
  if (set) {
    for (int i = 0; i < candPol.count; ++i) {
      const int pi = candPol.items[i];
      if (pi < 0 || pi >= set->pols.count || !set->pols.items[pi]) continue;
      if (plane && !set->pols.items[pi]->IsPolOnCS(plane->csys, tol)) continue;
      IsPolNear(ev, i, kSkip, SnapKeep, kSkip);
    }
    if (snapRes.IsPolEdgSnap()) {
      SnapPnt& b = *snapRes.BestPntM();
      const int pi = b.pick->ItemI();
      if (pi >= 0 && pi < set->pols.count && set->pols.items[pi]) set->pols.items[pi]->CalculatePolCenter(b.pos);
      return true;
    }
  }
  snapRes.StoreBestSnapAsProjPnt();
  return false;
}

bool CSnap::SnapToPOINTS(BEvent& ev) {
  if (snapRes.constrRay.Obj() || !elements) return false;
  const VectorArray<Vec3<double>, double>& in = elements->inPnts;
  // Walks all input points, not a candidate list, and leaves the reach test to AddSnapPoint. The
  // pick stores the index k into inPnts.
  for (int k = 0; k < in.count; ++k) snapRes.SetGeomSnapPnt(snapRes.AddSnapPoint(ev, in[k], SnapKeep), k);
  return HasBestPnt();
}

bool CSnap::SnapToPROJ(BEvent& ev) {
  // A copy, so each ray is measured from the same cursor even though the refinements receive the
  // event itself.
  const Vec3<double> at = ev.ray.origin;
  for (int r = 0; r < snapRes.projRays.count; ++r) {
    // A copy: the refinements below may rebuild nothing, but the ray must
    // not change under them.
    const ProjRay<double> ray = *snapRes.projRays.items[r];
    const double s = ProjPntToLineNorm<double>(at, ray.origin, ray.dir);
    DynamicArray<int> rays;
    rays.Add(r, 1);
    const Index idx = snapRes.AddSnapPoint(ev, ray.origin + ray.dir * s, SnapKeep, &rays);
    // The refinements rewrite the current best point. Without this test, a ray that was not kept
    // would move a point that belongs to another ray.
    if (idx.value < 0) continue;
    // The ruler goes first and the constraint or grid is tried only when it declines. Should that
    // fail too, the plain foot on the ray remains a valid snap, so its result is not tested.
    if (snapRes.SetProjRulerSnap(ray, ev)) {
      snapRes.SetSnapComment("rul");
    } else {
      snapRes.SetProjConstGridSnap(ray, ev);
      snapRes.SetSnapComment("proj");
    }
  }
  return HasBestPnt();
}

bool CSnap::SnapToAXIS(BEvent& ev) {
  if (!snapRes.IsUcsInUse()) return false;
  const CSys<double>& cs = snapRes.ucs->csys;
  Vec3<double> p = ev.ray.origin;
  // With the work-plane grid on, the feet are taken from the grid node, so the snap moves along an
  // axis in grid steps. For axes x and y through zero and a grid of 0.5, the cursor (1.2, 0.7) has
  // the node (1, 0.5) and the feet (1, 0) and (0, 0.5).
  if (snapRes.options.SnapGridMode == kGridUcs) snapRes.CalculateGridEvent(p);
  const Vec3<double> fI = AxisFoot(p, cs.origin, cs.I);
  const Vec3<double> fJ = AxisFoot(p, cs.origin, cs.J);
  const BRay<double>* R = snapRes.constrRay.Obj();
  if (!R) {
    snapRes.AddSnapPoint(ev, fI, SnapKeep);
    if (!HasBestPnt()) snapRes.AddSnapPoint(ev, fJ, SnapKeep);
    return HasBestPnt();
  }
  // The constraint ray and an axis may pass each other in space, so they are crossed in the
  // projection along the plane normal's dominant axis.
  const e_PAxis a = static_cast<e_PAxis>(DominantNormalAxis(cs.K));
  Vec3<double> xI, xJ;
  const bool hasI = intersectStraightLinesNormAxis(xI, R->origin, R->dir, cs.origin, cs.I, a);
  const bool hasJ = intersectStraightLinesNormAxis(xJ, R->origin, R->dir, cs.origin, cs.J, a);
  const double dI = (fI - ev.ray.origin).Len();
  const double dJ = (fJ - ev.ray.origin).Len();
  // The axis whose foot is nearer to the cursor is chosen, and J wins a tie. If the ray does not
  // cross that axis, the other is not tried in its place.
  if (dJ <= dI && hasJ) {
    // The foot only tests whether the cursor is close enough to the axis; the point offered is the
    // crossing, which keeps the snap on the constraint ray.
    if (snapRes.AddSnapPoint(ev, fJ, SnapTest).value == -2) snapRes.AddSnapPoint(ev, xJ, SnapKeep);
  } else if (dI < dJ && hasI) {
    if (snapRes.AddSnapPoint(ev, fI, SnapTest).value == -2) snapRes.AddSnapPoint(ev, xI, SnapKeep);
  }
  return HasBestPnt();
}

bool CSnap::SnapToNEAR(BEvent& ev) {
  // The three kinds compete on equal terms, since each call keeps its points in the same result.
  for (int i = 0; i < candCur.count; ++i) IsCurveNear(ev, i, kSkip, SnapKeep);
  for (int i = 0; i < candPol.count; ++i) IsPolNear(ev, i, kSkip, SnapKeep, SnapKeep);
  for (int i = 0; i < candSurf.count; ++i) IsSurfNear(ev, i, kSkip, SnapKeep, SnapKeep, SnapKeep);
  const SnapPnt* b = snapRes.BestPnt();
  // The refinements below need to know which geometry the point lies on, so a best point without a
  // pick is of no use here.
  if (!HasBestPnt() || !b || !b->pick.Obj()) return false;

  const SNAP_OPTIONS& o = snapRes.options;
  const bool grid = snapRes.IsUcsInUse() && o.SnapGridMode == kGridUcs;
  // With neither a constraint nor the grid, the near point may stand as it is, and the ruler may
  // move it along its curve or edge. IsGeomRulerSnap then tells whether it did.
  if (!snapRes.constrRay.Obj() && !grid) {
    if (o.SnapOnLeg && o.SnapRuler) {
      snapRes.SetNearRulerSnap(*this, ev);
      if (snapRes.IsGeomRulerSnap()) {
        snapRes.SetSnapComment("rul");
        return true;
      }
    }
    snapRes.SetSnapComment("near");
    return true;
  }
  if (!snapRes.SetNearConstGridSnap(*this, ev)) {
    // A near point that misses the constraint or grid must not survive: SnapPoint would take it as
    // the best point and never reach its constraint and grid fallbacks. List and index are cleared
    // together so that best does not refer to a removed point.
    snapRes.snapPnts.Reset();
    snapRes.best.value = -1;
    snapRes.SetSnapComment("");
    return false;
  }
  snapRes.SetSnapComment("near");
  return true;
}
