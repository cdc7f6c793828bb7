/*
 * Implements the handles a user drags to shape a tool: a depth along the plane's normal, the
 * points that fix origin and X direction, the height of the work plane, and a value along a ray. A
 * move turns the snapped event point or the eye ray into a position or a number, then writes it to
 * the tool's coordinate system, the work plane or a bound field. CsHnd and OriginHnd also shift
 * their siblings in tool.hnds. For the depth and ray handles the field is the source, and the
 * position is computed from it.
 */
#include "tools/framework/CsHnd.h"

#include <cmath>
#include <memory>

#include "cells/Tag.h"
#include "foundation/containers/Container.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Viewport.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

namespace {

constexpr e_Col kSymbolCol = 1;
constexpr e_Col kLeaderCol = 0;

Vec3<double> Unit(const Vec3<double>& v) {
  Vec3<double> u = v;
  u.Normalize();
  return u;
}

// The line between the box's lower and upper corners on the work plane,
// lifted by h along the plane's unit normal.
void DrawBoxDiagonal(Viewport& vp, const Ucs& ucs, const BBox2D<double>& box, double h) {
  if (!box.isSet) return;
  Vec3<double> a, b;
  ucs.csys.CalcPntCsToWorld(a, box.min.x, box.min.y, 0.0);
  ucs.csys.CalcPntCsToWorld(b, box.max.x, box.max.y, 0.0);
  // The normal is brought to unit length first, so h is a world distance even when K is not.
  const Vec3<double> up = Unit(ucs.csys.K) * h;
  vp.DRAW_LINE(a + up, b + up, kSymbolCol);
}

// True only when the best snap point came from a picked object. DepthHnd::MoveHnd then keeps the
// depth as computed; without a snap, a best point or a pick, it passes the depth through
// SnapLenght.
bool HasPickedBest(const BEvent& ev) {
  const CSnap* snap = ev.snap.Obj();
  if (!snap) return false;
  const SnapPnt* best = snap->snapRes.BestPnt();
  return best && best->pick.Obj();
}

// An entry can be empty in two ways: the slot itself is null, or its observer has outlived the
// handle. Both read as null here.
Hnd* LiveAt(const Container<SSlave<Hnd>>& list, int i) { return list.items[i] ? list.items[i]->Obj() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- DepthHnd

DepthHnd::DepthHnd(const Vec3<double>& p, CsTool& t) : Hnd(p, 1, *static_cast<Tag*>(t.TagAt(CsTool::kDepth))), tool(t) {}

void DepthHnd::RefreshPos() {
  CSys<double> cs;
  const Hnd* pivot = tool.PivotHnd();
  // Without a coordinate system or a pivot there is no axis to measure along, so the old position
  // stays.
  if (!tool.CalcToolCSys(cs) || !pivot) return;
  const double d = value.IsValueLive() ? value.Value() : 0.0;
  pos = pivot->pos + cs.K * d;
  downPos = pos;
}

bool DepthHnd::Draw(Viewport& vp) {
  CSys<double> cs;
  if (!tool.CalcToolCSys(cs)) return false;
  const int a = vp.CalcAlignment(cs);
  if (IsDisabledViewport(a)) return false;
  if (a == 2) {
    // The pixel size at the handle scales the symbol, so the diamond's corners stay 8 pixels from
    // its centre at any zoom.
    const double s = vp.PixSizeAt(pos);
    const Vec3<double> x = Unit(cs.I) * (8 * s), y = Unit(cs.J) * (8 * s);
    vp.DRAW_LINE(pos + x, pos + y, kSymbolCol);
    vp.DRAW_LINE(pos - x, pos + y, kSymbolCol);
    vp.DRAW_LINE(pos + x, pos - y, kSymbolCol);
    vp.DRAW_LINE(pos - x, pos - y, kSymbolCol);
    // The perpendicular foot on the plane through the origin with normal Z.
    Vec3<double> foot = pos;
    const Vec3<double> z = cs.K;
    // Dividing by z.Dot(z) lands the foot on the plane even when K is not of unit length. A zero
    // normal leaves the foot at the handle, and the leader then has no length.
    if (z.Dot(z) != 0.0) foot = pos - z * ((pos - cs.origin).Dot(z) / z.Dot(z));
    vp.DRAW_LINE(pos, foot, kLeaderCol);
    return true;
  }
  // In the remaining views the depth shows as the diagonal of the button box, lifted by the
  // current value.
  const Ucs* ucs = tool.WorkUcs();
  if (!ucs) return false;
  DrawBoxDiagonal(vp, *ucs, tool.buttonBox, value.IsValueLive() ? value.Value() : 0.0);
  return true;
}

void DepthHnd::DrawDim(Viewport& vp) {
  if (const Hnd* pivot = tool.PivotHnd()) vp.DRAW_DISTANCE(pivot->pos, pos, nullptr);
}

void DepthHnd::MoveHnd(const BEvent& ev) {
  CSys<double> cs;
  const Hnd* pivot = tool.PivotHnd();
  if (!tool.CalcToolCSys(cs) || !pivot) return;
  const Vec3<double> P = pivot->pos, Z = cs.K;
  const Vec3<double> out = ev.CalcSnapOut();
  double t = 0.0;
  // For 6 and 7 the depth is taken where the axis through the pivot comes nearest to the eye ray;
  // for other values the snapped point is projected onto that axis.
  const int view = ev.PAxis();
  if (view == 6 || view == 7) {
    double s = 0.0, u = 0.0;
    const BRay<double> eye = ev.EventRay();
    if (MinDistLineLine(s, u, eye.origin, eye.dir, P, Z)) {
      t = u;
      const Vec3<double> onAxis = P + Unit(Z) * t;
      const Vec3<double> onEye = eye.origin + eye.dir * s;
      const double px = ev.PixSize();
      // The gap between axis and eye ray is measured in pixels. Above 80 the cursor is too far
      // from the axis, and the snapped point decides instead: with a pixel size of 0.5, a gap of
      // 41 gives 82 and switches, a gap of 39 gives 78 and does not. Testing px first avoids a
      // division by zero.
      if (px > 0.0 && (onAxis - onEye).Len() / px > 80.0) t = ProjPntToLineNorm<double>(out, P, Unit(Z));
    }
  } else {
    const double zz = Z.Dot(Z);
    // The result counts in lengths of K, the unit RefreshPos multiplies by: with Z = (0, 0, 2) and
    // a point 6 above the pivot, 12 / 4 = 3, and 3 * 2 is 6 again. A zero normal gives 0.
    t = zz != 0.0 ? (out - P).Dot(Z) / zz : 0.0;
  }
  if (!std::isfinite(t)) return;  // a broken event never reaches the stored depth
  if (!HasPickedBest(ev)) {
    if (const Ucs* ucs = tool.WorkUcs()) ev.SnapLenght(t, *ucs);
  }
  // SnapLenght may have changed t, so it is tested again before it is stored.
  if (!std::isfinite(t)) return;
  // The position is then computed from the field, not from t, so a limit applied by the field
  // shows in the handle at once.
  value.SetValLimitDirt(t);
  RefreshPos();
}

// ------------------------------------------------------------------ CsHnd

CsHnd::CsHnd(const Vec3<double>& p, CsTool& t, int f, int prio) : Hnd(p, prio), tool(t), flags(f) {}

Ucs* CsHnd::WorkUcs() const { return tool.WorkUcs(); }

bool CsHnd::Draw(Viewport& vp) {
  CSys<double> cs;
  if (!tool.toolCs.Obj() || !tool.CalcToolCSys(cs) || !enabled) return false;
  // Nothing is drawn at alignment 0, the one in which OriginHnd draws its diagonal for the work
  // plane.
  if (vp.CalcAlignment(cs) == 0) return false;
  const double s = vp.PixSizeAt(pos);
  const Vec3<double> X = Unit(cs.I), Y = Unit(cs.J);
  // The first matching flag decides the symbol: plus, double bar, bar along Y, bar along X, and
  // otherwise a point. A handle with both kPlus and kBarX shows just the plus.
  if (flags & kPlus) {
    vp.DRAW_LINE(pos + X * (8 * s), pos - X * (8 * s), kSymbolCol);
    vp.DRAW_LINE(pos + Y * (8 * s), pos - Y * (8 * s), kSymbolCol);
  } else if (flags & (kDblBarX | kDblBarY)) {
    const Vec3<double> a = (flags & kDblBarX) ? X : Y, b = (flags & kDblBarX) ? Y : X;
    vp.DRAW_LINE(pos + a * (8 * s) + b * (1.5 * s), pos - a * (8 * s) + b * (1.5 * s), kSymbolCol);
    vp.DRAW_LINE(pos + a * (8 * s) - b * (1.5 * s), pos - a * (8 * s) - b * (1.5 * s), kSymbolCol);
  } else if (flags & kBarY) {
    vp.DRAW_LINE(pos + Y * (6 * s), pos - Y * (6 * s), kSymbolCol);
  } else if (flags & kBarX) {
    vp.DRAW_LINE(pos + X * (6 * s), pos - X * (6 * s), kSymbolCol);
  } else {
    vp.DRAW_PNT(pos, 2, kSymbolCol);
  }
  return true;
}

void CsHnd::MoveHnd(const BEvent& ev) {
  const Vec3<double> old = pos;
  const Ucs* ucs = WorkUcs();
  if (ucs && ucs->valid && BEvent::SnapOptC().IsUcs()) {
    // A work plane in force holds the handle whatever the view: the snapped
    // point goes onto the plane along the eye ray, so the handle lies under
    // the cursor. Keeping the depth, as a plain handle does in an axis
    // view, would lift it off a plane that does not face the view.
    Enable();
    const Vec3<double> out = ev.CalcSnapOut();
    Vec3<double> on = out;
    ucs->ProjectEventToCSys(on, BRay<double>(out, ev.EventRay().dir), ev.PAxis());
    // A projection without a finite result falls back to the snapped point.
    pos = on.IsFinite() ? on : out;
  } else {
    Hnd::MoveHnd(ev);
  }
  // Measured after either branch, so siblings follow the final position, with snapping and
  // projection included.
  const Vec3<double> delta = pos - old;
  Container<SSlave<Hnd>>& list = tool.hnds;
  if (flags & (kPivot | kMoveAll)) {
    for (int i = 0; i < list.count; ++i) {
      Hnd* h = LiveAt(list, i);
      // This handle has already moved; adding delta again would take a drag from 0 to 5 on to 10.
      if (h && h != this) h->pos = h->pos + delta;
    }
    // A second pass is needed because the pivot may be a sibling, whose position is final only
    // after the first. The origin follows the pivot even when another handle was dragged.
    for (int i = 0; i < list.count; ++i) {
      Hnd* h = LiveAt(list, i);
      if (h && h->IsCsHnd() && h->IsPivot()) tool.ToolCSysOriginModif(h->pos);
    }
    return;
  }
  if (flags & kDirFirst) {
    for (int i = 0; i < list.count; ++i) {
      Hnd* h = LiveAt(list, i);
      if (h && (h->GetCsHndType() & kDirSecond)) {
        // The direction runs from the first handle to the second, whichever is dragged; the
        // kDirSecond branch therefore subtracts the other way round. Points at x = 1 and x = 4
        // give +X in both cases.
        tool.ToolCSysINormModif(Unit(h->pos - pos));
        return;
      }
    }
    return;
  }
  if (flags & kDirSecond) {
    for (int i = 0; i < list.count; ++i) {
      Hnd* h = LiveAt(list, i);
      if (h && (h->GetCsHndType() & kDirFirst)) {
        const Vec3<double> d = pos - h->pos;
        // Coinciding points define no direction, so the tool's X axis stays as it was.
        if (std::fabs(d.x) <= 1e-10 && std::fabs(d.y) <= 1e-10 && std::fabs(d.z) <= 1e-10) return;
        tool.ToolCSysINormModif(Unit(d));
        return;
      }
    }
  }
}

// ---------------------------------------------------------------- OriginHnd

OriginHnd::OriginHnd(const Vec3<double>& p, CsTool& t) : Hnd(p, 0), tool(t) {}

bool OriginHnd::Draw(Viewport& vp) {
  const Ucs* ucs = tool.WorkUcs();
  if (!enabled || !ucs || vp.CalcAlignment(ucs->csys) != 0) return false;
  DrawBoxDiagonal(vp, *ucs, tool.buttonBox, 0.0);
  return true;
}

void OriginHnd::MoveHnd(const BEvent& ev) {
  Ucs* ucs = tool.WorkUcs();
  if (!ucs) return;
  // When the viewport looks at the plane from the top, a shift along the normal cannot be read
  // from the cursor, so nothing moves.
  if (const Viewport* vp = ev.Vpt(); vp && vp->IsUcsTop(ucs->csys)) return;
  const Vec3<double> O = ucs->csys.origin, Z = ucs->csys.K;
  const double zz = Z.Dot(Z);
  double d = zz != 0.0 ? (ev.CalcSnapOut() - O).Dot(Z) / zz : 0.0;
  ev.SnapLenght(d, *ucs);
  // A broken event would carry every handle and the plane to infinity.
  if (d == 0.0 || !std::isfinite(d)) return;
  const Vec3<double> shift = Z * d;
  Container<SSlave<Hnd>>& list = tool.hnds;
  for (int i = 0; i < list.count; ++i) {
    Hnd* h = LiveAt(list, i);
    if (!h) continue;
    if (h->IsDepthHnd()) {
      // The depth counts from the pivot, which moves up by d, so d is taken off and the far end
      // stays in place: depth 10 and a shift of 3 leave 7. That is why this handle's position is
      // not shifted.
      if (h->value.IsValueLive()) h->value.SetValLimitDirt(h->value.Value() - d);
    } else {
      h->pos = h->pos + shift;
      // Shifting downPos too keeps its distance to pos unchanged.
      h->downPos = h->downPos + shift;
    }
  }
  ucs->csys.origin = ucs->csys.origin + shift;
  // The origin was written straight into the coordinate system, which marks no field, so the tag
  // is marked here.
  if (BTag* t = tool.TagAt(CsTool::kToolRayCs)) t->Dirty();
}

// ------------------------------------------------------------------ RayHnd

RayHnd::RayHnd(const BRay<double>& r, Tag& v, Tag& type) : Hnd(v, type), ray(r) { PlaceOnRay(true); }

RayHnd::RayHnd(const BRay<double>& r, Tag& v) : Hnd(r.origin, 0, v), ray(r) { PlaceOnRay(true); }

namespace {

// A curve pick's segment: the tangent at its free start (reversed, to point
// out of the curve), at its free end, or at the pick's parameter. A pick
// without a parameter reads its control point: the first at the start, the
// last at the end, any other at the middle.
bool CurPickRay(BRay<double>& out, const CurPick<double>& pick, const Curs& set) {
  // The pick's indices are checked against this object's curves before use; false makes the
  // constructor disable the handle.
  if (pick.item < 0 || pick.item >= set.curs.count || !set.curs.items[pick.item]) return false;
  const Cur& c = *set.curs.items[pick.item];
  if (pick.edg < 0 || pick.edg >= c.segs.count || !c.segs.items[pick.edg]) return false;
  const BaseSegment<double>& s = *c.segs.items[pick.edg];
  if (!c.closed && set.IsOpenSegStartPick(pick)) {
    s.CalcTan(out, s.StartT());
    out.dir = -out.dir;
    return true;
  }
  if (!c.closed && set.IsOpenSegEndPick(pick)) {
    s.CalcTan(out, s.EndT());
    return true;
  }
  // A parameter in the pick takes precedence over its control point. With four control points, 0
  // reads the start, 3 the end, and 1 or 2 the middle.
  double t = s.MidT();
  if (pick.IsEdgT()) t = pick.edgT;
  else if (pick.edgPnt == 0) t = s.StartT();
  else if (pick.edgPnt == s.Count() - 1) t = s.EndT();
  s.CalcTan(out, t);
  return true;
}

bool SurfPickRay(BRay<double>& out, const GeomPick<double>& pick, const Polys* ps) {
  if (!ps || !pick.IsSurfEdgI() || pick.ItemI() >= ps->surfs.count) return false;
  const Surf<double>* s = ps->surfs.items[pick.ItemI()];
  if (!s) return false;
  // Snapping to the centre changes the pick it is given, so it works on a clone and the caller's
  // pick stays as it was.
  std::unique_ptr<GeomPick<double>> mid(pick.Clone());
  s->SnapPickToCenter(*mid);
  if (!mid->IsEdgT()) return false;
  // The outline's turn: edges of holes then point into the hole, out of
  // the surface as well.
  const int o = s->CalcOrient(0);
  // A negative orientation becomes CwAcw_Acw; zero and above are used as the enum value directly.
  const e_CwAcw orient = o < 0 ? CwAcw_Acw : static_cast<e_CwAcw>(o);
  return s->CalcEdgPerpOut(out, orient, IhEdgT<double>{mid->Ih(), mid->EdgI(), mid->EdgT()});
}

bool PolPickRay(BRay<double>& out, const GeomPick<double>& pick, const Polys* ps) {
  if (!ps || !pick.IsPolEdgI() || pick.ItemI() >= ps->pols.count) return false;
  const Pol* p = ps->pols.items[pick.ItemI()];
  if (!p || pick.EdgI() >= p->corners.count) return false;
  if (p->Plane() && !p->Plane()->IsEmpty()) return p->CalcEdgPerpOut(out, pick.EdgI(), 0.5);
  // The object's polygon keeps no planar form: a copy builds its own.
  Pol copy(*p->points, *p);
  copy.Alloc2d();
  return copy.CalcEdgPerpOut(out, pick.EdgI(), 0.5);
}

}  // namespace

RayHnd::RayHnd(const GeomPick<double>& pick, const GObj& object, Tag& v, Tag& type) : Hnd(v, type) {
  bool ok = false;
  if (pick.IsCurPick()) ok = CurPickRay(ray, static_cast<const CurPick<double>&>(pick), object.curs);
  else if (pick.IsESurfPick()) ok = SurfPickRay(ray, pick, object.polys.Obj());
  else if (pick.IsPolPick()) ok = PolPickRay(ray, pick, object.polys.Obj());
  // A failed pick still makes a handle, but a disabled one on a default ray, so Draw skips it and
  // no infinite position is kept.
  if (!ok || !ray.origin.IsFinite() || !ray.dir.IsFinite()) {
    ray = BRay<double>();
    enabled = false;
  }
  PlaceOnRay(true);
}

// The value counts in lengths of ray.dir: origin x = 1, direction x = 2 and value 3 give x = 7.
// During a drag both is false, so downPos keeps its earlier place; construction and AdjustValue
// settle the two together.
void RayHnd::PlaceOnRay(bool both) {
  const double v = value.IsValueLive() ? value.Value() : 0.0;
  pos = ray.origin + ray.dir * v;
  if (both) downPos = pos;
}

void RayHnd::MoveHnd(const BEvent& ev) {
  const double t = ray.ProjectRayToRay(ev.EventRay());
  // Parallel rays answer the largest finite number: no drag along the eye.
  if (std::isfinite(t) && std::fabs(t) < 1e300) value.SetValLimitDirt(t);
  // Placed from the field even when the new value was refused, so the handle shows what is stored.
  PlaceOnRay(false);
}

bool RayHnd::AdjustValue(const BEvent& ev) {
  const bool r = Hnd::AdjustValue(ev);
  PlaceOnRay(true);
  return r;
}

bool RayHnd::Draw(Viewport& vp) {
  if (!enabled) return false;
  vp.DRAW_LINE(pos, ray.origin, kLeaderCol);
  vp.DRAW_PNT(pos, 2, kSymbolCol);
  return true;
}
