// The angle input's clicks, drags and construction guides.

#include <cmath>
#include <cstdio>
#include <numbers>

#include "cells/Tag.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/AngleTool.h"
#include "tools/snap/Constr.h"
#include "tools/snap/Ucs.h"

namespace {

SSlave<Hnd> Observe(Hnd* h) {
  SSlave<Hnd> s;
  s = h;
  return s;
}

// Leaves the phase as it is when the field is not a plain Tag or holds no integer.
void SetPhaseQuiet(CsTool& t, int phase) {
  BTag* tag = t.TagAt(CsTool::kPhase);
  if (int* p = tag && tag->IsTag() ? static_cast<Tag*>(tag)->IntM() : nullptr) *p = phase;
}

// The working tolerance of a click: 1% of a pixel of the event's viewport.
double ClickTolerance(const BEvent& ev) {
  const Viewport* vp = ev.Vpt();
  return vp ? vp->PixSize() * 0.01 : 1.5873015873015873e-06;
}

// Compares axis by axis and strictly, so a difference equal to t already counts as apart.
bool Coincide(const Vec3<double>& a, const Vec3<double>& b, double t) {
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t && std::fabs(a.z - b.z) < t;
}

// A zero vector comes back as zero instead of being divided by its length.
Vec3<double> Unit(const Vec3<double>& v) {
  const double l = v.Len();
  return l > 0.0 ? v * (1.0 / l) : Vec3<double>();
}

}  // namespace

void AngleTool::FirstMouseClick(BEvent& ev, Scene& scene) {
  // Reset leaves the old values standing, so they are cleared here, before the new pivot exists.
  SetDirt(kRadius, 0.0);
  SetDirt(kAngle, 0.0);
  CsTool::FirstMouseClick(ev, scene);
  NewHnd(pivotHnd, ev.CalcSnapOut(), kPivotFlags, 1);
  SetPhaseQuiet(*this, 1);
  activeHnd = pivotHnd.Obj();
}

void AngleTool::NextMouseClick(BEvent& ev, Scene& scene) {
  CsTool::NextMouseClick(ev, scene);
  const Hnd* a = activeHnd.Obj();
  // Nothing is placed while the active handle is one that is not a CsHnd; having no active handle
  // does not block the click.
  if (!(a && !a->IsCsHnd()) && pivotHnd.Obj()) {
    const int phase = TagInt(kPhase);
    if (phase == 1) {
      CsHnd* p1 = NewHnd(radiusHnd, ev.CalcSnapOut(), kRadiusFlags, 2);
      // The two constraints refer to each other's handle, so either end can be dragged about the
      // other.
      pivotHnd->constraint = new PivConstr(Observe(p1));
      p1->constraint = new PivConstr(Observe(pivotHnd.Obj()));
      SetPhaseQuiet(*this, 2);
      activeHnd = p1;
    } else if (phase == 2 && radiusHnd.Obj()) {
      if (Coincide(pivotHnd->pos, radiusHnd->pos, ClickTolerance(ev))) {
        // No radius yet: the angle would have no reference direction.
        activeHnd = radiusHnd.Obj();
      } else {
        CsHnd* p2 = NewHnd(angleHnd, ev.CalcSnapOut(), 0, 3);
        p2->constraint = new PivConstr(Observe(pivotHnd.Obj()));
        // The mode is read only at this click. With radius 2 the starting ratio of 0.5 puts the
        // handle 1 from the pivot.
        if (Mode() == 2) {
          NewHnd(scaleHnd, ev.CalcSnapOut(), kScaleFlags, 3);
          SetDirt(kScale, 0.5);
        }
        SetPhaseQuiet(*this, 3);
        activeHnd = p2;
      }
    }
  }
  // Takes the value from the handle just placed, without waiting for a drag. After a rejected
  // third click it moves the radius handle instead: clicks at (0,0), (0,0), (1,1) give radius
  // sqrt(2).
  MouseMove(ev, scene);
}

e_MouseResult AngleTool::MouseMove(BEvent& ev, Scene& scene) {
  const e_MouseResult base = CsTool::MouseMove(ev, scene);
  Hnd* a = activeHnd.Obj();
  CSys<double> cs;
  if (base != MOUSE_NOTHING || !a || !CalcToolCSys(cs)) return MOUSE_EDIT_DRAG;
  CsHnd* p0 = pivotHnd.Obj();
  CsHnd* p1 = radiusHnd.Obj();
  if (a == p1 && p0) {
    SetDirt(kRadius, (p0->pos - p1->pos).Len());
    // The handle stays where the user put it; the others follow.
    ClearMark(kRadius);
    // Radius is unmarked but these two are marked, so their handles are placed again. Dragging the
    // end from (2,0) to (0,3) keeps an angle of pi/2 and moves its handle to (-3,0).
    MarkDirty(kAngle);
    MarkDirty(kScale);
    ToolCSysOriginIPntModif(p0->pos, p1->pos);
  } else if (a == angleHnd.Obj()) {
    // The current angle picks the turn: from 3*pi/2, a drag through +x to +y gives 5*pi/2, not
    // pi/2.
    const double ang = cs.AngleAcwPntWorld(a->pos, Angle());
    if (std::isfinite(ang)) SetDirt(kAngle, ang);
    // Must follow the store above, as it rounds the stored Angle.
    RoundAngleToStep(cs);
  } else if (a == segHnd.Obj()) {
    const double ang = cs.AngleAcwPntWorld(a->pos, AngleSeg());
    if (std::isfinite(ang)) SetDirt(kAngleSeg, ang);
  } else if (a == scaleHnd.Obj() && p0 && p1) {
    const Vec3<double> r = p1->pos - p0->pos;
    const double rr = r.x * r.x + r.y * r.y + r.z * r.z;
    const Vec3<double> q = a->pos - p0->pos;
    // Projects the handle onto the radius line: r = (2,0) and q = (0.5,0.3) give 1/4. The ratio is
    // not limited here; q = (3,0.5) gives 1.5, which the refresh brings back to 1.
    const double t = rr > 0.0 ? (q.x * r.x + q.y * r.y + q.z * r.z) / rr : 0.0;
    a->pos = p0->pos + r * t;
    SetDirt(kScale, t);
  }
  return MOUSE_EDIT_DRAG;
}

void AngleTool::DrawHelpers(Viewport& vp, bool drawRadius, bool drawAngle) {
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  const CsHnd* p0 = pivotHnd.Obj();
  const CsHnd* p1 = radiusHnd.Obj();
  const CsHnd* p2 = angleHnd.Obj();
  int k = 0;
  if (p0 && p2 && StepLabel(k)) {
    Vec3<double> dir = Unit(p2->pos - p0->pos);
    // Turns the label a quarter turn off the arm, towards the side on which the angle grows.
    cs.RotateVectorACW(dir, Angle() > 0.0 ? std::numbers::pi / 2 : -std::numbers::pi / 2);
    char text[32];
    std::snprintf(text, sizeof text, "s %d", k);
    vp.DRAW_COMMENT_NORM(p2->pos, dir, 1.0, 14, text, 1);
  }
  const Ucs* ucs = WorkUcs();
  if (!(ucs && vp.IsUcsSide(ucs->csys)) && p0) {
    if (p1) vp.DRAW_LINE(p0->pos, p1->pos, 1);
    if (p2) vp.DRAW_LINE(p0->pos, p2->pos, 0);
    if (drawRadius && p1) vp.DRAW_DISTANCE(p0->pos, p1->pos, nullptr);
    if (drawAngle && p1 && p2) vp.DRAW_ANGLE(p1->pos, p0->pos, p2->pos, 1);
  }
  // Kept outside the edge-on check, so the depth distance still shows when the plane is seen from
  // its side.
  if (drawRadius && p0 && depthHnd.Obj()) {
    vp.DRAW_DISTANCE(p0->pos, depthHnd->pos, nullptr);
  }
}
