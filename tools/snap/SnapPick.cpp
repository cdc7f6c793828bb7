// The geometry picks of the snap engine: the parts a snap mask selects, the
// plane under the cursor for the work plane, and the best pick read back.

#include <cmath>

#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/cuts/CutEdgLeg.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "options/OptLeg.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/WrapPick.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

namespace {

bool IsFiniteNonZero(const Vec3<double>& v) {
  return v.IsFinite() && v.Dot(v) > 0.0;
}

}  // namespace

bool CSnap::PickGeom(Container<GeomPick<double>>& out, f_SnapMask mask, const BEvent& ev) {
  snapRes.Reset();
  AllocBH(ev, true, true, true);
  const bool free = IsFreeAxis(ev.PAxis());
  auto keep = [&](bool on) { return on ? SnapKeep : kSkip; };

  if (mask & (0x8 | 0x10 | 0x40)) {
    for (int i = 0; i < candCur.count; ++i) IsCurveNear(ev, i, keep(mask & 0x40), keep(mask & (0x8 | 0x10)));
  }
  if (mask & (0x80 | 0x200 | 0x400 | 0x800)) {
    const e_SnapStore edg = keep((mask & 0x400) || ((mask & 0x80) && !free));
    for (int i = 0; i < candSurf.count; ++i)
      IsSurfNear(ev, i, keep(mask & 0x800), edg, keep(mask & 0x200), keep(mask & 0x80));
  }
  if (mask & (0x1000 | 0x4000 | 0x8000)) {
    const e_SnapStore edg = keep((mask & 0x4000) || ((mask & 0x1000) && !free));
    for (int i = 0; i < candPol.count; ++i) IsPolNear(ev, i, keep(mask & 0x8000), edg, keep(mask & 0x1000));
  }
  if (free) {
    // Every face under the cursor hides what lies behind it, whatever the
    // mask asked for.
    const e_SnapStore surfEdg = (mask & 0x400) ? SnapOcclude : kSkip;
    for (int i = 0; i < candSurf.count; ++i) IsSurfNear(ev, i, kSkip, surfEdg, kSkip, SnapOcclude);
    const e_SnapStore polEdg = (mask & 0x4000) ? SnapOcclude : kSkip;
    for (int i = 0; i < candPol.count; ++i) IsPolNear(ev, i, kSkip, polEdg, SnapOcclude);
  }
  for (int k = 0; k < snapRes.snapPnts.count; ++k) {
    const SnapPnt* p = snapRes.snapPnts.items[k];
    if (!p || (p->flags & SnapPnt::kHidden) || !p->pick.Obj()) continue;
    out.items = MoveItemToCont(out.items, out.count, out.capacity, p->pick->Clone(), 8);
  }
  snapRes.SetSnapComment("");
  return snapRes.snapPnts.count > 0;
}

bool CSnap::PickUcs(Ucs& ucs, const BEvent& ev) {
  ucs.pick.ResetObj();
  ucs.pAxis = ev.PAxis();
  Container<GeomPick<double>> found;
  if (!PickGeom(found, 0x1080, ev)) return false;
  if (!snapRes.IsPolSnap() && !snapRes.IsSurfSnap()) return false;
  const GeomPick<double>& pick = *snapRes.BestPnt()->pick;
  const Polys* set = polys.Obj();
  if (!set) return false;
  const Viewport* vp = ev.Vpt();
  // Without a viewport the world axes stand for the screen's.
  const CSys<double> view = vp ? vp->CSysC() : CSys<double>();

  Vec3<double> n, origin;
  const int item = pick.ItemI();
  if (snapRes.IsPolSnap()) {
    const Pol* pol = item >= 0 && item < set->pols.count ? set->pols.items[item] : nullptr;
    if (!pol || pol->corners.count < 3) return false;
    for (int k = 0; k < pol->corners.count; ++k)
      if (pol->corners.items[k] < 0 || pol->corners.items[k] >= PointCount(set->pnts)) return false;
    // A face without a normal has no plane: the caller keeps its fallback.
    if (!CalcSurfNormFnc(set->pnts, pol->corners, n, 0.001) || !IsFiniteNonZero(n)) return false;
    ucs.SetObjPick(*this, pick);
    // The corner as the screen shows it; the first corner when the picked
    // polygon cannot be placed (the engine held by no node). The corner
    // search reads the plane's polygon only once the plane counts as set.
    const bool wasSet = ucs.valid;
    ucs.valid = true;
    if (!ucs.CalcPolPickCorner(origin, BEvent::SnapOptC().IntOf(SnapOpt::kCorner), view))
      origin = PointPosition(set->pnts, pol->corners.items[0]);
    ucs.valid = wasSet;
  } else {
    const Surf<double>* f = item >= 0 && item < set->surfs.count ? set->surfs.items[item] : nullptr;
    if (!f || !f->CalcNorm(n) || !IsFiniteNonZero(n)) return false;
    if (f->IhCount() < 1 || (*f)[0].count < 1 || !(*f)[0].items[0]) return false;
    const BaseSegment<double>& first = *(*f)[0].items[0];
    first.CalcPnt(origin, first.StartT());
    ucs.SetObjPick(*this, pick);
  }

  // I follows the world axis nearest the screen's up direction; when the
  // normal runs along that axis the next axis in turn takes its place.
  const Vec3<double>& J = view.J;
  int i = std::fabs(J.y) > std::fabs(J.x) ? 1 : 0;
  if (std::fabs(J.z) > std::fabs(J.x) && std::fabs(J.z) > std::fabs(J.y)) i = 2;
  Vec3<double> e;
  e[i] = J[i] > 0 ? 1.0 : -1.0;
  const double angle = std::acos(Vec3<double>::AngleCos(n, e));
  if (angle < 0.001 || angle > 3.1405926535897932) e = Vec3<double>(e.z, e.x, e.y);
  CSys<double> cs;
  if (!cs.AllocK(origin, n, e)) {
    ucs.pick.ResetObj();
    return false;
  }
  ucs.csys = cs;
  ucs.valid = true;
  return true;
}

EventPick<double>* CSnap::CloneBestEPick() const {
  const SnapPnt* b = snapRes.BestPnt();
  if (!b || !b->pick.Obj()) return nullptr;
  Vec3<double> n;
  if (b->pick->IsPolPick()) {
    // An object pick names a polygon of one of the volumes.
    const Polys* set = polys.Obj();
    if (b->pick->IsPolObjPick()) {
      const int obj = static_cast<const PolObjPick<double>&>(*b->pick).obj;
      set = obj >= 0 && obj < volumes.objects.count ? volumes.objects.items[obj] : nullptr;
    }
    Vec3<double> m;
    if (set && set->objectNormal(m, static_cast<const PolPick<double>&>(*b->pick))) n = m;
  }
  return new WrapEventPick(0, b->pos, n, 0, 0, new WrapPick(*b->pick, node));
}

bool CSnap::GetGeomSnapNorm(Vec3<double>& out) const {
  const SnapPnt* b = snapRes.BestPnt();
  if (!b || !b->pick.Obj()) return false;
  const GeomPick<double>& pick = *b->pick;
  const int item = pick.ItemI(), e = pick.EdgI();
  if (snapRes.IsCurSegSnap()) {
    const Cur* c = item >= 0 && item < curs.curs.count ? curs.curs.items[item] : nullptr;
    const BaseSegment<double>* seg = c && e >= 0 && e < c->segs.count ? c->segs.items[e] : nullptr;
    if (!seg) return false;
    Vec3<double> t;
    seg->CalcTan(t, pick.EdgT());
    if (!IsFiniteNonZero(t)) return false;
    out = t;
    return true;
  }
  if (snapRes.IsPolEdgSnap()) {
    const Polys* set = polys.Obj();
    if (pick.IsPolObjPick()) {
      const int obj = static_cast<const PolObjPick<double>&>(pick).obj;
      set = obj >= 0 && obj < volumes.objects.count ? volumes.objects.items[obj] : nullptr;
    }
    const Pol* pol = set && item >= 0 && item < set->pols.count ? set->pols.items[item] : nullptr;
    if (!pol) return false;
    const int n = pol->corners.count;
    if (e < 0 || e >= n) return false;
    const int a = pol->corners.items[e], z = pol->corners.items[(e + 1) % n];
    const int np = PointCount(set->pnts);
    if (a < 0 || a >= np || z < 0 || z >= np) return false;
    const Vec3<double> d = PointPosition(set->pnts, a) - PointPosition(set->pnts, z);
    // A zero-length edge has no direction.
    if (!IsFiniteNonZero(d)) return false;
    out = d.Unit();
    return true;
  }
  return false;
}
