// The scene's snapping pass of the tool event: candidates, ranking, ray
// marks and feedback. Only the scene runs it (Scene::CalcSceneSnap); no
// tool depends on its results.

#include <cmath>
#include <utility>
#include <vector>

#include "foundation/math/ProjPntToLineNorm.h"
#include "geometry/mesh/Pol.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/WrapPick.h"
#include "tools/snap/Constr.h"
#include "tools/snap/Ucs.h"

namespace {

// Besides marking constraint results, this is the value from which CalcBestEPick stops ranking by
// camera distance. kConstrainPoint is larger, so a constraint's point outranks a point on its ray.
constexpr f_SnapMask kConstrainKinds = 0x200000;
// RefreshSnapOut keeps the ray marks only for a best pick with this bit. kGridOnRay and
// kUcsGridPoint contain it, kUcsPoint does not.
constexpr f_SnapMask kOnRay = 4;
constexpr f_SnapMask kConstrainPoint = 0x400000;
constexpr f_SnapMask kGridOnRay = 0x200004;
constexpr f_SnapMask kUcsPoint = 2;
constexpr f_SnapMask kUcsGridPoint = 6;

// A copy of a candidate's wrapped pick without its edge parameter, or null.
// The parameter is cleared to the kernel's unset value: a parameter of -1
// would still count as one (IsEdg), and the offered point as an edge pick.
WrapPick* PickWithoutEdge(const WrapEventPick& sp) {
  const WrapPick* src = sp.wpick.Obj();
  if (!src) return nullptr;
  // The candidate keeps its own pick and the clone belongs to the caller, who passes it on to
  // AddSnapPnt; clearing the parameter on the original would stop it counting as an edge.
  WrapPick* p = src->Clone();
  p->SetEdgT(GeomPick<double>::kUnsetT);
  return p;
}

}  // namespace

void BEvent::ResetSnap() {
  snapPnts.Reset();
  bestPick.ResetObj();
  primaryRay.ResetObj();
  secondRay.ResetObj();
  thirdRay.ResetObj();
  snapPlane.ResetObj();
  // Setting the counts to 0 keeps the arrays allocated for the next pass. snapOut and the snap
  // link are not touched here.
  helpPnts.count = 0;
  helpRays.count = 0;
  rayMark1 = 0;
  rayMark2 = 0;
}

bool BEvent::IsPntSnapVpt(const Vec2<double>& v) const {
  // The limit is inclusive. SnapGeomEdg asks this before it clones a pick, so distant feet,
  // midpoints and divisions cost no allocation.
  return (eventVpt - v).Len() <= PixSize() * SnapOptC().SnapPix();
}

bool BEvent::IsUcsHit(const SSlave<Hnd>& hnd) const {
  const Hnd* h = hnd.Obj();
  if (!h || h->IsCsHnd()) return true;
  return SnapOptC().IsUcs();
}

bool BEvent::IsSPntUcsLimited(const SSlave<Hnd>& hnd) const {
  const Hnd* h = hnd.Obj();
  return IsFreeAxis(PAxis()) && h && h->IsCsHnd();
}

bool BEvent::SharedPolPlane(const Hnd& h, const Hnd& other, const EventPick<double>* third,
                            SObject<WrapPick>& shared) {
  const auto* mine = dynamic_cast<const WrapEventPick*>(h.pick.Obj());
  const auto* theirs = dynamic_cast<const WrapEventPick*>(other.pick.Obj());
  // This return comes before shared is written, so callers pass it in empty. third only has to be
  // a pick; its polygon is not compared with the shared one.
  if (!mine || !theirs || !third || !mine->IsPick() || !theirs->IsPick() || !third->IsPick()) return false;
  shared = mine->CalcSharedPol(*theirs);
  CSys<double> plane;
  if (!shared.Obj() || !shared->IsPolPick() || !shared->CalcPolPlane(plane)) {
    shared.ResetObj();
    return false;
  }
  snapPlane = new CSys<double>(plane);
  return true;
}

void BEvent::SnapConstrain(const SSlave<Hnd>& hnd, const Ucs& ucs) {
  const Hnd* h = hnd.Obj();
  if (!h) return;
  const Viewport* v = vpt.Obj();
  // Seen edge-on, the work plane gives no usable crossing with the event ray. Other handles go on,
  // since they may not depend on that plane.
  if (h->IsCsHnd() && v && v->CalcAlignment(ucs.csys) == 0) return;
  const bool ucsHit = IsUcsHit(hnd);
  if (ucsHit) snapPlane = new CSys<double>(ucs.csys);

  // The constraint: its point, or else its ray. Without a snap plane, the
  // plane of the polygon the handle's pick shares with its neighbour (the
  // chain's previous handle for a point, the pivot handle for a ray) stands
  // in; without either the constraint offers nothing.
  if (const Constr* c = h->constraint.Obj()) {
    const bool ctrl = IsConstrain();
    bool pointDone = false;
    SObject<WrapPick> shared;
    f_SnapMask pointKind = kConstrainPoint;
    // With the work plane already in place shared stays empty, so the point is offered without a
    // pick and without the 0x1000 bit that marks a plane taken from a polygon.
    if (!snapPlane.Obj()) {
      const SSlave<Hnd> prev = c->Prev(), next = c->Next();
      if (prev.Obj() && next.Obj() && SharedPolPlane(*h, *prev.Obj(), next.Obj()->pick.Obj(), shared)) {
        pointKind = kConstrainPoint | 0x1000;
      }
    }
    if (snapPlane.Obj())
      if (const Vec3<double>* got = c->CalcPoint(ray, ctrl, snapPlane.Obj())) {
        const Vec3<double> p = *got;
        WrapPick* pick = shared.Obj() ? shared->Clone() : nullptr;
        // The result is not looked at: a point too far from the cursor is refused, yet its help
        // rays are still added and pointDone still keeps the ray branch from running.
        AddSnapPnt(hnd, pointKind, pick, p, snapPlane->K);
        for (const SSlave<Hnd>& side : {c->Prev(), c->Next()})
          if (const Hnd* s = side.Obj()) helpRays.Add(BRay<double>(s->pos, p - s->pos), 2);
        helpPnts.Add(p, 2);
        pointDone = true;
      }
    if (!pointDone) {
      f_SnapMask rayKind = kConstrainKinds;
      // A plane found for the point attempt does not serve a pivot's ray, so it is dropped and
      // sought again from the pivot handle. If that fails, snapPlane stays empty and no ray is
      // offered.
      if (!ucsHit && c->IsPivot()) {
        snapPlane.ResetObj();
        shared.ResetObj();
        const SSlave<Hnd> pivot = c->PivotHnd();
        if (pivot.Obj() && SharedPolPlane(*h, *pivot.Obj(), pivot.Obj()->pick.Obj(), shared))
          rayKind = kConstrainKinds | 0x1000;
      }
      if (snapPlane.Obj())
        if (const BRay<double>* got = c->CalcRay(ray, ctrl, snapPlane.Obj())) {
          const BRay<double> q = *got;
          const double t = q.ProjectRayToRay(ray);
          if (std::isfinite(t))
            AddSnapPnt(hnd, rayKind, shared.Obj() ? shared->Clone() : nullptr, q.origin + q.dir * t, snapPlane->K);
          // The ray becomes primary even when no point on it was finite or near enough, because
          // SnapGeomEdg crosses the edges with it and the grid step below starts from it.
          primaryRay = new BRay<double>(q);
          helpRays.Add(q, 2);
        }
    }
  }

  if (!ucsHit || !SnapOptC().Grid()) return;
  const e_PAxis axis = PAxis();
  const CSys<double>& cs = ucs.csys;
  if (const BRay<double>* q = primaryRay.Obj()) {
    // From the primary ray's point nearest the event, the grid point; the
    // ray's crossings with the two grid lines through it, the one nearer
    // that point offered.
    const double t = q->ProjectRayToRay(ray);
    if (!std::isfinite(t)) return;
    const Vec3<double> near = q->origin + q->dir * t;
    Vec3<double> g;
    const Vec2<int> k = ucs.ProjectEventToGrid(g, BRay<double>(near, ray.dir), axis);
    rayMark1 = k.x;
    rayMark2 = k.y;
    const double di = q->dir.Dot(cs.I), dj = q->dir.Dot(cs.J);
    const double ti = di != 0.0 ? (g - q->origin).Dot(cs.I) / di : NAN;
    const double tj = dj != 0.0 ? (g - q->origin).Dot(cs.J) / dj : NAN;
    // A tie goes to I. With unit steps, origin (0, 0), direction (0.6, 0.8) and t = 4, the nearest
    // point is (2.4, 3.2) and g is (2, 3). Then ti = 3.33 and tj = 3.75; tj is closer to 4, so the
    // point offered is (2.25, 3).
    const bool useI = std::isfinite(ti) && (!std::isfinite(tj) || std::fabs(ti - t) <= std::fabs(tj - t));
    const double tc = useI ? ti : tj;
    if (!std::isfinite(tc)) return;
    AddSnapPnt(hnd, kGridOnRay, static_cast<WrapPick*>(nullptr), q->origin + q->dir * tc, cs.K);
    // The crossing is known to lie on just one of the two grid lines, so the mark of the other is
    // cleared.
    if (useI) {
      rayMark2 = 0;
    } else {
      rayMark1 = 0;
    }
    return;
  }
  Vec2<double> g;
  const Vec2<int> k = ucs.ProjectEventToGridCS(g, ray, axis);
  rayMark1 = k.x;
  rayMark2 = k.y;
  Vec3<double> o3, o2;
  cs.CalcPntCsToWorld(o3, Vec3<double>(g.x, 0.0, 0.0));
  cs.CalcPntCsToWorld(o2, Vec3<double>(0.0, g.y, 0.0));
  // Each ray starts on a work-plane axis and points towards the grid point. For g = (3, -2) the
  // third ray runs from (3, 0) along -J and the second from (0, -2) along I, and they meet in g.
  // rayMark1 goes with the third ray and rayMark2 with the second, a pairing RefreshSnapOut relies
  // on.
  thirdRay = new BRay<double>(o3, g.y > 0.0 ? cs.J : -cs.J);
  secondRay = new BRay<double>(o2, g.x > 0.0 ? cs.I : -cs.I);
}

void BEvent::SnapGeomEdg(const SSlave<Hnd>& hnd, const Ucs& ucs) {
  const Hnd* h = hnd.Obj();
  if (!h) return;
  const SnapOpt& opt = SnapOptC();
  const Viewport* v = vpt.Obj();
  const CSys<double>* plane = snapPlane.Obj();
  if (IsUcsHit(hnd) && plane && v && v->CalcAlignment(*plane) == 0) return;
  const double tol = 0.01 * PixSize();
  const bool freeView = IsFreeAxis(PAxis());
  const Constr* c = h->constraint.Obj();
  std::vector<std::pair<Vec2<double>, Vec2<double>>> segs;

  // Candidates offered inside the loop are appended behind the starting index, so counting down
  // visits just those that were there at the start. Counting up to the live count would process
  // the loop's own results.
  for (int i = snapPnts.count - 1; i >= 0; --i) {
    auto* sp = dynamic_cast<WrapEventPick*>(snapPnts.items[i]);
    if (!sp || !sp->IsPick()) continue;
    const WrapPick& wp = *sp->wpick;
    const f_SnapMask kind = sp->mask;
    if (wp.IsEdg()) {
      Vec3<double> a, b;
      if (!wp.CalcEdgPnt(a, b)) continue;
      Vec2<double> a2, b2;
      if (plane) {
        Vec3<double> la, lb;
        plane->CalcPntWorldToCs(la, a);
        plane->CalcPntWorldToCs(lb, b);
        // In a free view an edge that leaves the plane is skipped altogether, including its foot,
        // midpoint and divisions. A principal view goes on with the edge flattened into the plane,
        // its height ignored.
        if (freeView && (std::fabs(la.z) > tol || std::fabs(lb.z) > tol)) continue;
        a2 = Vec2<double>(la.x, la.y);
        b2 = Vec2<double>(lb.x, lb.y);
        if (opt.Int() && h->IsCsHnd()) segs.emplace_back(a2, b2);
        // A constraint ray takes precedence; the grid lines are tried only when there is none,
        // matching the two branches at the end of SnapConstrain.
        if (const BRay<double>* q = primaryRay.Obj()) {
          SnapGeomEdgRay(*q, kConstrainKinds, *sp, a2, b2, hnd);
        } else {
          if (secondRay.Obj()) SnapGeomEdgRay(*secondRay, kOnRay, *sp, a2, b2, hnd);
          if (thirdRay.Obj()) SnapGeomEdgRay(*thirdRay, kOnRay, *sp, a2, b2, hnd);
        }
      }
      if (opt.Perp() && c && c->IsPivot())
        if (const Vec3<double>* pivot = c->Pivot()) {
          Vec3<double> foot;
          // Any value outside 0 to 1 means "no foot on this edge", so -1 makes the test below
          // refuse an edge of zero length.
          double s = -1.0;
          Vec3<double> lp;
          if (plane) plane->CalcPntWorldToCs(lp, *pivot);
          if (plane && std::fabs(lp.z) < tol) {
            // In the plane: the foot taken in the plane's own coordinates.
            const Vec2<double> d = b2 - a2;
            const double dd = d.x * d.x + d.y * d.y;
            // s is the fraction of the way from a2 to b2. With a2 = (0, 0), b2 = (4, 0) and a
            // pivot at (1, 3), s = 4 / 16 = 0.25 and the foot is (1, 0).
            s = dd > 0.0 ? ((lp.x - a2.x) * d.x + (lp.y - a2.y) * d.y) / dd : -1.0;
            const Vec2<double> f = a2 + d * s;
            plane->CalcPntCsToWorld(foot, Vec3<double>(f.x, f.y, 0.0));
          } else {
            s = ProjPntToLineNorm<double, Vec3<double>>(foot, *pivot, a, b - a);
          }
          Vec2<double> fv;
          CalcPntVpt(fv, foot);
          if (s >= 0.0 && s <= 1.0 && IsPntSnapVpt(fv)) AddSnapPnt(hnd, kind | SnapMask_Perp, PickWithoutEdge(*sp), foot, sp->normal);
        }
      if (opt.Cent()) {
        const Vec3<double> mid = (a + b) * 0.5;
        // The help point is added whether or not the cursor is near, so the midpoint is drawn
        // before it can be snapped to.
        helpPnts.Add(mid, 4);
        Vec2<double> mv;
        CalcPntVpt(mv, mid);
        if (IsPntSnapVpt(mv)) AddSnapPnt(hnd, kind | SnapMask_Centre, PickWithoutEdge(*sp), mid, sp->normal);
      }
      if (opt.Rul()) {
        const int n = opt.RulDiv();
        if (n >= 1) {
          std::vector<Vec3<double>> marks;
          bool atEnd = false;
          for (int k = 0; k <= n; ++k) {
            // The cast keeps the division from being an integer one. With n = 4 the marks lie at
            // 0, 0.25, 0.5, 0.75 and 1 of the edge, both ends included.
            const Vec3<double> m = a + (b - a) * (static_cast<double>(k) / n);
            marks.push_back(m);
            Vec2<double> mv;
            CalcPntVpt(mv, m);
            if (!IsPntSnapVpt(mv)) continue;
            if (k == 0 || k == n) atEnd = true;
            AddSnapPnt(hnd, kind | SnapMask_Division, PickWithoutEdge(*sp), m, sp->normal);
          }
          // Near either end of the edge the ruler's marks are not shown, although the divisions
          // within reach have been offered all the same.
          if (!atEnd)
            for (const Vec3<double>& m : marks) helpPnts.Add(m, n + 1);
        }
      }
    } else if (wp.IsPolPick() && opt.Surf()) {
      if (!opt.Cent()) {
        // Only the grid step below.
      } else if (const Pol* pol = wp.PolP()) {
        Vec3<double> centre = sp->point;
        pol->CalculatePolCenter(centre);
        // The polygon's centre comes in the polygon's own coordinates; an empty cs means those are
        // already world coordinates.
        if (const CSys<double>* pcs = wp.cs.Obj()) {
          Vec3<double> w;
          pcs->CalcPntCsToWorld(w, centre);
          centre = w;
        }
        helpPnts.Add(centre, 4);
        Vec2<double> cv;
        CalcPntVpt(cv, centre);
        if (IsPntSnapVpt(cv)) AddSnapPnt(hnd, kind | SnapMask_Centre, PickWithoutEdge(*sp), centre, sp->normal);
      }
      // On the polygon the work plane rests on, the point itself moves onto
      // the work plane's grid.
      if (opt.Grid() && ucs.IsEqualPick(*sp)) {
        const Vec2<int> k = ucs.ProjectEventToGrid(sp->point, ray, PAxis());
        rayMark1 = k.x;
        rayMark2 = k.y;
        sp->mask |= kOnRay;
      }
    }
  }

  if (!opt.Int() || !plane) return;
  for (size_t i = 0; i < segs.size(); ++i)
    for (size_t j = i + 1; j < segs.size(); ++j) {
      const Vec2<double> p = segs[i].first, d = segs[i].second - segs[i].first;
      const Vec2<double> q = segs[j].first, e = segs[j].second - segs[j].first;
      double t = 0.0, s = 0.0;
      if (!Vec2<double>::IntSlope(t, p, d, s, q, e)) continue;
      // The open ranges leave out crossings at an end point, so two edges that merely share a
      // corner give none. Segments (0, 0)-(4, 0) and (1, -1)-(1, 3) have t = s = 0.25 and cross at
      // (1, 0).
      if (!(t > 0.0 && t < 1.0 && s > 0.0 && s < 1.0)) continue;
      const Vec2<double> x = p + d * t;
      Vec3<double> w;
      plane->CalcPntCsToWorld(w, Vec3<double>(x.x, x.y, 0.0));
      AddSnapPnt(hnd, SnapMask_Crossing, static_cast<WrapPick*>(nullptr), w, plane->K);
    }
}

void BEvent::SnapUcs(const SSlave<Hnd>& hnd, const Ucs& ucs) {
  // The work plane is the last resort: this step has to run after those that add candidates, since
  // a single one is enough to make it return.
  if (!IsUcsHit(hnd) || snapPnts.count > 0) return;
  const Viewport* v = vpt.Obj();
  if (v && v->CalcAlignment(ucs.csys) == 0) return;
  Vec3<double> p;
  f_SnapMask kind = kUcsPoint;
  if (SnapOptC().Grid()) {
    const Vec2<int> k = ucs.ProjectEventToGrid(p, ray, PAxis());
    rayMark1 = k.x;
    rayMark2 = k.y;
    kind = kUcsGridPoint;
  } else {
    ucs.ProjectEventToCSys(p, ray, PAxis());
  }
  // The candidate is appended directly because AddSnapPnt would refuse a grid point farther from
  // the cursor than SnapPix, which a coarse grid often gives.
  snapPnts.items = MoveItemToCont(snapPnts.items, snapPnts.count, snapPnts.capacity,
                                  static_cast<EventPick<double>*>(new WrapEventPick(kind, p, ucs.csys.K, 0, 0, nullptr)),
                                  16);
}

void BEvent::SnapGeomEdgRay(const BRay<double>& r, f_SnapMask kind, const WrapEventPick& edge, const Vec2<double>& a,
                            const Vec2<double>& b, const SSlave<Hnd>& hnd) {
  const CSys<double>* plane = snapPlane.Obj();
  if (!plane) return;
  const e_PAxis axis = PAxis();
  Vec2<double> r0, r1;
  // Two points of the ray are carried along the event direction onto the plane. The line through
  // them is the ray as the cursor sees it, even when the ray itself lies off the plane.
  plane->IntersectEventCSysCsFast(r0, BRay<double>(r.origin, ray.dir), axis);
  plane->IntersectEventCSysCsFast(r1, BRay<double>(r.origin + r.dir, ray.dir), axis);
  const Vec2<double> d = r1 - r0;
  // Both points landing on the same spot means the ray is seen end-on and gives no line to cross.
  if (std::fabs(d.x) < 1e-10 && std::fabs(d.y) < 1e-10) return;
  double g = 0.0;
  // g is the fraction along the edge and is limited to it, while the ray counts as an endless
  // line. Edge (0, 0)-(10, 0) with r0 = (4, -1) and r1 = (4, 0) gives g = 0.4 and the point (4,
  // 0).
  if (!Vec2<double>::IntLines(g, a, b, r0, r1) || !(g >= 0.0 && g <= 1.0)) return;
  const Vec2<double> at = a + (b - a) * g;
  Vec3<double> p;
  plane->CalcPntCsToWorld(p, Vec3<double>(at.x, at.y, 0.0));
  AddSnapPnt(hnd, kind | edge.mask, PickWithoutEdge(edge), p, edge.normal);
}

EventPick<double>* BEvent::CalcBestEPick() const {
  WrapEventPick* best = nullptr;
  for (int i = 0; i < snapPnts.count; ++i) {
    auto* p = dynamic_cast<WrapEventPick*>(snapPnts.items[i]);
    if (!p) continue;
    if (!best) {
      best = p;
      continue;
    }
    // The kinds are compared as unsigned, so a kind with its top bit set ranks highest instead of
    // turning negative.
    const auto pk = static_cast<std::uint32_t>(p->mask);
    const auto bk = static_cast<std::uint32_t>(best->mask);
    // Only the current leader's kind is tested here, so list order matters: a constraint result
    // that leads is beaten by a higher kind or, at the same kind, a nearer cursor distance, but
    // one that comes later must first win on camera distance if the depths differ.
    if (p->camDist != best->camDist && bk < static_cast<std::uint32_t>(kConstrainKinds)) {
      if (p->camDist < best->camDist) best = p;
    } else if (pk > bk || (pk == bk && p->vptDist < best->vptDist)) {
      best = p;
    }
  }
  return best;
}

void BEvent::RefreshSnapOut() {
  const EventPick<double>* best = CalcBestEPick();
  // The clone is needed because the winner still belongs to snapPnts, and bestPick owns what it
  // holds.
  bestPick = best ? best->Clone() : nullptr;
  const auto* w = dynamic_cast<const WrapEventPick*>(best);
  if (!w || (w->mask & kOnRay) == 0) {
    rayMark1 = 0;
    rayMark2 = 0;
    return;
  }
  // A mark survives only if the best point lies on the ray it belongs to. Where a ray is missing
  // its mark is left as it is; with a primary ray SnapConstrain has already cleared the one that
  // does not apply.
  if (secondRay.Obj() && secondRay->Dist(w->point) > 1e-10) rayMark2 = 0;
  if (thirdRay.Obj() && thirdRay->Dist(w->point) > 1e-10) rayMark1 = 0;
}

EventPick<double>* BEvent::CalcPlatfEPick() {
  const Viewport* v = vpt.Obj();
  const Vec3<double> n = v ? v->CSysC().K : Vec3<double>(0.0, 0.0, 1.0);
  // The pick is not added to snapPnts; it passes to the caller, who has to take ownership of it.
  return new WrapEventPick(1, SnapPlatfPnt(), n, 0.0, 0.0, nullptr);
}

void BEvent::Draw(Viewport& vp) const {
  // The help rays and points are drawn even without a best pick. Drawing clears nothing, so until
  // ResetSnap runs those of the last pass stay visible.
  for (int i = 0; i < helpRays.count; ++i) vp.DRAW_HAXIS_SCR(helpRays.items[i], 6);
  for (int i = 0; i < helpPnts.count; ++i) vp.DRAW_PNT(helpPnts.items[i], 1, 6);
  if (const EventPick<double>* b = bestPick.Obj()) b->Draw(vp);
}
