// The projection rays of a snap: rays that earlier snaps send along the
// work-plane axes and along, or square to, the tangents and edges they met,
// and the refinement of a point found on such a ray.

#include <cmath>

#include "foundation/math/PAxis.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "options/OptLeg.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/GObj.h"
#include "tools/snap/SnapRefine.h"
#include "tools/snap/SnapRes.h"
#include "tools/snap/Ucs.h"

namespace {

constexpr int kGridUcs = 2;  // GRID mode "UCS": the work-plane grid

// The tangent directions of a curve pick at parameter t of segment k: the
// tangent there inside the segment; at a joint the neighbour's tangent
// first, then the segment's own.
void CurveDirections(DynamicArray<Vec3<double>>& out, const Cur& cur, int k, double t) {
  const Container<BaseSegment<double>>& segs = cur.segs;
  const int n = segs.count;
  if (k < 0 || k >= n || !segs.items[k] || t == GeomPick<double>::kUnsetT) return;
  const BaseSegment<double>& s = *segs.items[k];
  const auto add = [&](const BaseSegment<double>* seg, bool atStart, bool atEnd, double at) {
    if (!seg) return;
    Vec3<double> d;
    seg->CalcTan(d, atStart ? seg->StartT() : atEnd ? seg->EndT() : at);
    out.Add(d.Unit(), 4);
  };
  if (t == s.EndT()) {
    if (k + 1 < n || cur.closed) add(segs.items[(k + 1) % n], true, false, 0);
    add(&s, false, true, 0);
  } else if (t == s.StartT()) {
    if (k > 0 || cur.closed) add(segs.items[(k - 1 + n) % n], false, true, 0);
    add(&s, true, false, 0);
  } else {
    add(&s, false, false, t);
  }
}

// The directions from p to the ends of a picked edge, or to the points
// joined by an edge to a picked corner; flat in the view plane of an
// orthographic view.
void PolygonDirections(DynamicArray<Vec3<double>>& out, Polys& polys, const GeomPick<double>& pick,
                       const Vec3<double>& p, int axis) {
  const int pi = pick.ItemI(), e = pick.EdgI();
  if (pi < 0 || pi >= polys.pols.count || !polys.pols.items[pi]) return;
  const Pol& pol = *polys.pols.items[pi];
  const int n = pol.corners.count;
  if (n == 0 || e < 0) return;
  const Points<double>& pts = *pol.points;
  DynamicArray<int> targets;
  if (pick.IsEdgT()) {
    targets.Add(pol.corners[e % n], 2);
    targets.Add(pol.corners[(e + 1) % n], 2);
  } else {
    // The corner's position wraps into the polygon, whatever the edge point.
    const int c = ((e + pick.EdgPntI()) % n + n) % n;
    polys.polTopo.PntIncidPnts(pol.corners[c], targets);
  }
  for (int k = 0; k < targets.count; ++k) {
    const int q = targets[k];
    if (q < 0 || q >= pts.pnt.count) continue;
    Vec3<double> d = pts.pnt[q].pos - p;
    if (IsPrincipalAxis(axis)) d[axis % 3] = 0.0;
    out.Add(d.Unit(), 4);
  }
}

}  // namespace

void SnapRes::CalculateProjRays(const BEvent& ev, GObj& obj) {
  projRays.Reset();
  if (!options.SnapOnLeg || !options.SnapProj) return;
  Polys* polys = obj.polys.Obj();
  if (polys && polys->polTopo.pntPol.count != polys->pnts.pnt.count) polys->polTopo.AllocPntPolI();

  const Ucs* plane = ucs.Obj();
  const CSys<double> frame = plane ? plane->csys : Ucs::GroundFrame();
  const int axis = ev.PAxis();
  const Vec3<double> at = ev.ray.origin;

  Container<ProjRay<double>> candidates;
  const auto offer = [&](const Vec3<double>& o, const Vec3<double>& d, int kind) {
    // A ray needs a direction; a tangent of a point-like piece has none.
    if (!o.IsFinite() || !d.IsFinite() || d.LenSq() == 0.0) return;
    candidates.items = MoveItemToCont(candidates.items, candidates.count, candidates.capacity,
                                      new ProjRay<double>(o, d, kind), 4);
  };
  for (int i = 0; i < projPnts.count; ++i) {
    const SnapPnt& sp = *projPnts.items[i];
    const Vec3<double>& p = sp.pos;
    if (options.SnapProjOrtho) {
      offer(p, frame.I, ProjRay<double>::kAxis);
      offer(p, frame.J, ProjRay<double>::kAxis);
    }
    if (!options.SnapProjPerp && !options.SnapProjTan) continue;
    DynamicArray<Vec3<double>> dirs;
    if (const GeomPick<double>* pick = sp.pick.Obj()) {
      if (pick->IsCurPick()) {
        const int c = pick->ItemI();
        if (c >= 0 && c < obj.curs.curs.count && obj.curs.curs.items[c])
          CurveDirections(dirs, *obj.curs.curs.items[c], pick->EdgI(), pick->EdgT());
      } else if (pick->IsPolEdgI() && polys) {
        PolygonDirections(dirs, *polys, *pick, p, axis);
      }
    }
    if (options.SnapProjTan)
      for (int k = 0; k < dirs.count; ++k) offer(p, dirs[k], ProjRay<double>::kTangent);
    if (options.SnapProjPerp)
      for (int k = 0; k < dirs.count; ++k) offer(p, CrossRight(dirs[k], frame.K).Unit(), ProjRay<double>::kPerp);
  }

  for (int k = 0; k < candidates.count; ++k) {
    const ProjRay<double>& r = *candidates.items[k];
    const double dd = r.dir.Dot(r.dir);
    const Vec3<double> foot = dd != 0.0 ? r.origin + r.dir * ((at - r.origin).Dot(r.dir) / dd) : r.origin;
    const int hit = AddSnapPoint(ev, foot, SnapTest).value;
    if (hit >= 0 || hit == -2) {
      projRays.items = MoveItemToCont(projRays.items, projRays.count, projRays.capacity, candidates.items[k], 4);
      candidates.items[k] = nullptr;
    }
  }
}

bool SnapRes::SetProjConstGridSnap(const BRay<double>& ray, BEvent& ev) {
  SnapPnt* b = BestPntM();
  const BRay<double>* cr = constrRay.Obj();
  if (!b || !IsUcsInUse() || !(cr || options.SnapGridMode == kGridUcs)) return false;
  const CSys<double>& cs = ucs->csys;
  const int view = ev.PAxis();
  const e_PAxis a = IsPrincipalAxis(view) ? static_cast<e_PAxis>(view) : static_cast<e_PAxis>(DominantNormalAxis(cs.K));
  if (cr) return cr->IntersectRayRayAxis(b->pos, ray, a);

  Vec3<double> g = ev.ray.origin;
  CalculateGridEvent(g);
  const Vec3<double>& at = ev.ray.origin;
  Vec3<double> xi, xj;
  const bool hasI = ray.IntersectRayRayAxis(xi, BRay<double>(g, cs.I), a);
  const bool hasJ = ray.IntersectRayRayAxis(xj, BRay<double>(g, cs.J), a);
  if (!hasI && !hasJ) return false;
  const Vec3<double>& target =
      hasI && hasJ ? ((xj - at).LenSq() < (xi - at).LenSq() ? xj : xi) : (hasI ? xi : xj);
  if (!IsPrincipalAxis(view)) {
    b->pos = target;
  } else {
    b->pos[xpaxis[view]] = target[xpaxis[view]];
    b->pos[ypaxis[view]] = target[ypaxis[view]];
  }
  return true;
}

bool SnapRes::SetProjRulerSnap(const BRay<double>& ray, BEvent& ev) {
  SnapPnt* b = BestPntM();
  if (!b || !options.SnapOnLeg || !options.SnapRuler || options.SnapRulerMode != 0) return false;
  BRay<double> r = ray;
  const int view = ev.PAxis();
  if (IsPrincipalAxis(view)) {
    r.origin[view % 3] = 0.0;
    r.dir[view % 3] = 0.0;
    // Seen end-on, the ray has no length to measure along.
    if (!r.dir.Normalize()) return false;
  }
  const double dd = r.dir.Dot(r.dir);
  double t = dd != 0.0 ? (b->pos - r.origin).Dot(r.dir) / dd : 0.0;
  RoundToSnapStep(t, options.SnapRulerAbs);
  const Vec3<double> p = ray.origin + ray.dir * t;
  if (!p.IsFinite()) return false;
  b->flags |= SnapPnt::kRuler;
  b->pos = p;
  return true;
}
