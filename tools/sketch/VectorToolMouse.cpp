// The vector input's clicks, drags and construction guides.

#include "cells/Tag.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/VectorTool.h"

namespace {

// A zero vector comes back as zero instead of being divided by its length; (3, 4, 0) gives (0.6,
// 0.8, 0).
Vec3<double> Unit(const Vec3<double>& v) {
  const double l = v.Len();
  return l > 0.0 ? v * (1.0 / l) : Vec3<double>();
}

// The foot of p on the line base + t dir; base for a zero direction.
Vec3<double> Foot(const Vec3<double>& p, const Vec3<double>& base, const Vec3<double>& dir) {
  const double dd = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z;
  if (!(dd > 0.0)) return base;
  const Vec3<double> q = p - base;
  // Dividing by the squared length lets dir have any length: p (1, 2, 0) against dir (4, 0, 0)
  // from the origin gives 4 / 16 = 0.25 and the foot (1, 0, 0).
  return base + dir * ((q.x * dir.x + q.y * dir.y + q.z * dir.z) / dd);
}

}  // namespace

void VectorTool::FirstMouseClick(BEvent& ev, Scene& scene) {
  SetDirt(kDist, 0.0);
  SetDirt(kScale, 1.0);
  SetDirt(kScaleDist, 0.0);
  CsTool::FirstMouseClick(ev, scene);
  SetTagInt(kPhase, 1);
  IniHnds(ev.CalcSnapOut());
}

void VectorTool::NextMouseClick(BEvent& ev, Scene& scene) {
  CsTool::NextMouseClick(ev, scene);
  // Phase 1 marks the second point as still due, so a later click makes no new handles here.
  if (TagInt(kPhase) == 1) {
    SetTagInt(kPhase, 2);
    IniHnds(ev.CalcSnapOut());
  }
  // Set before MouseMove, so that the move made by this click already finds the scale point active
  // when no other handle is.
  if (scaleHnd.Obj() && !activeHnd.Obj()) activeHnd = scaleHnd.Obj();
  MouseMove(ev, scene);
}

e_MouseResult VectorTool::MouseMove(BEvent& ev, Scene& scene) {
  // The active handle is worked on here when the base tool made nothing of the move; the caller
  // gets MOUSE_EDIT_DRAG either way.
  if (CsTool::MouseMove(ev, scene) == MOUSE_NOTHING) ChangeActiveHnd();
  return MOUSE_EDIT_DRAG;
}

void VectorTool::DrawHelpers(Viewport& vp, bool dims) {
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  const Hnd* pv = pivotHnd.Obj();
  const Hnd* d = dirHnd.Obj();
  const Hnd* s = scaleHnd.Obj();
  const int mode = Mode();
  if (d && pv) {
    if (mode >= 2 && mode <= 4) {
      vp.DRAW_LINE(pv->pos, d->pos, 0);
    } else if (mode == 1) {
      vp.DRAW_ARROW_SCR(BRay<double>(pv->pos, d->pos - pv->pos), cs.K, 10, 12, 1);
    }
  }
  if (s) {
    // Stays false for a plain scale handle over coincident ends (Dist 0), which give no direction
    // to drop a foot on.
    bool line = false;
    Vec3<double> base, dir;
    if (s->IsCsHnd()) {
      base = cs.origin;
      dir = cs.I;
      line = true;
    } else if (pv && d && Dist() > 0.0) {
      base = pv->pos;
      dir = Unit(d->pos - pv->pos);
      line = true;
    }
    if (line) vp.DRAW_LINE(s->pos, Foot(s->pos, base, dir), 6);
  }
  if (!dims) return;
  if (s && pv) {
    const Vec3<double> f = d ? Foot(s->pos, pv->pos, d->pos - pv->pos) : pv->pos;
    vp.DRAW_DISTANCE(f, pv->pos, nullptr);
  }
  if (d && pv) vp.DRAW_DISTANCE(pv->pos, d->pos, nullptr);
  if (depthHnd.Obj() && pv) vp.DRAW_DISTANCE(pv->pos, depthHnd->pos, nullptr);
}
