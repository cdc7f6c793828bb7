// The mouse side of the circle input: the clicks of each mode, the drags
// that turn a moved handle into a centre, radii and first axis, the centre
// of three points, and the construction lines and dimensions.

#include <cmath>

#include "cells/Tag.h"
#include "foundation/containers/Container.h"
#include "foundation/math/ProjectionPntToPlane.h"
#include "geometry/curves/NurbsSegment.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/ArcGeometry.h"
#include "tools/sketch/CircTool.h"
#include "tools/snap/Ucs.h"

namespace {

void SetPhaseSilent(CircTool& tool, int v) {
  if (int* p = static_cast<Tag*>(tool.TagAt(CsTool::kPhase))->IntM()) *p = v;
}

}  // namespace

void CircTool::FirstMouseClick(BEvent& ev, Scene& scene) {
  // A fixed circle of no size is not kept fixed.
  if (Fix() != 0 && RadiusA() < 1e-10) SetTagInt(kFix, 0);
  if (Fix() == 0) {
    SetRadius(0, 0.0);
    SetRadius(1, 0.0);
  }
  CsTool::FirstMouseClick(ev, scene);
  SetPhaseSilent(*this, 1);
  if (BTag* m = TagAt(kMode)) m->Dirty();
  RefreshMode();
  // The next moves carry the whole fixed-size circle.
  if (Fix() != 0) MakeActive(kCentre);
}

void CircTool::NextMouseClick(BEvent& ev, Scene& scene) {
  CsTool::NextMouseClick(ev, scene);
  SetPhaseSilent(*this, TagInt(kPhase) + 1);
  const Hnd* active = activeHnd.Obj();
  if (active && active->IsCsHnd()) {
    const Hnd* c = Slot(kCentre);
    const Hnd* a = Slot(kRadiusA);
    const Hnd* b = Slot(kRadiusB);
    const Hnd* p1 = Slot(kPnt1);
    const Hnd* p2 = Slot(kPnt2);
    const Hnd* p3 = Slot(kPnt3);
    switch (Mode()) {
      case kModeRadius:
        // A circle of no size is grabbed by its rim, not its centre.
        if (c && a && Coincide(c->pos, a->pos)) MakeActive(kRadiusA);
        break;
      case kModeDiameter:
        if (p1 && p2 && Coincide(p1->pos, p2->pos)) MakeActive(kPnt2);
        break;
      case kMode3Pnt: {
        const Vec3<double> at = ev.EventRay().origin;
        if (!p2) {
          NewHnd(kPnt2, at, 2, 0);
          MakeActive(kPnt2);
        } else if (!p3) {
          NewHnd(kPnt3, at, 2, 0);
          MakeActive(kPnt3);
        } else if (p1 && Coincide(p1->pos, p2->pos)) {
          MakeActive(kPnt2);
        } else if (p1 && Coincide(p1->pos, p3->pos)) {
          MakeActive(kPnt3);
        }
        break;
      }
      case kModeElliptic:
        if (c && a && Coincide(c->pos, a->pos)) {
          MakeActive(kRadiusA);
        } else if (c && b && Coincide(c->pos, b->pos)) {
          MakeActive(kRadiusB);
        }
        break;
      default:
        break;
    }
  }
  MouseMove(ev, scene);
}

e_MouseResult CircTool::MouseMove(BEvent& ev, Scene& scene) {
  if (CsTool::MouseMove(ev, scene) == MOUSE_NOTHING) ChangeActiveHnd();
  return MOUSE_EDIT_DRAG;
}

void CircTool::ChangeActiveHnd() {
  CSys<double> cs;
  if (!activeHnd.Obj() || !CalcToolCSys(cs)) return;
  const Hnd* c = Slot(kCentre);
  const Hnd* a = Slot(kRadiusA);
  const Hnd* b = Slot(kRadiusB);
  switch (Mode()) {
    case kModeRadius:
      if (IsActive(kRadiusA) && c) {
        SetRadius(0, (c->pos - a->pos).Len());
        ToolCSysINormModif((a->pos - c->pos).Unit());
      }
      break;
    case kModeDiameter: {
      const Hnd* p1 = Slot(kPnt1);
      const Hnd* p2 = Slot(kPnt2);
      if ((IsActive(kPnt1) || IsActive(kPnt2)) && p1 && p2) {
        SetRadius(0, (p1->pos - p2->pos).Len() / 2);
        RefreshDiamCenter();
        ToolCSysINormModif((p1->pos - p2->pos).Unit());
      }
      break;
    }
    case kMode3Pnt:
      if ((IsActive(kPnt1) || IsActive(kPnt2) || IsActive(kPnt3)) && c && Slot(kPnt1)) {
        // No circle through three points on a line: none is written (the
        // server says why) rather than one through two of them only.
        if (IsOnOneLine3Pnt()) {
          SetRadius(0, 0.0);
          break;
        }
        Refresh3PntCenter();
        SetRadius(0, (Slot(kPnt1)->pos - c->pos).Len());
        ToolCSysINormModif((activeHnd->pos - c->pos).Unit());
      }
      break;
    case kModeElliptic:
      if (IsActive(kRadiusA) && c) {
        SetRadius(0, (c->pos - a->pos).Len());
        // Until the second click the ellipse is the circle.
        if (TagInt(kPhase) == 1) SetRadius(1, RadiusA());
        RefreshBHnd();
        ToolCSysINormModif((a->pos - c->pos).Unit());
      } else if (IsActive(kRadiusB) && b) {
        // The distance of the handle from the first axis, along the second;
        // the handle returns onto the second axis at the next refresh.
        const double yy = cs.J.Dot(cs.J);
        SetRadius(1, yy == 0.0 ? 0.0 : std::fabs((b->pos - cs.origin).Dot(cs.J)) / yy);
      }
      break;
    default:
      break;
  }
}

void CircTool::RefreshDiamCenter() {
  Hnd* c = Slot(kCentre);
  const Hnd* p1 = Slot(kPnt1);
  const Hnd* p2 = Slot(kPnt2);
  if (!c || !p1 || !p2) return;
  c->pos = (p1->pos + p2->pos) * 0.5;
  ToolCSysOriginModif(c->pos);
}

void CircTool::Refresh3PntCenter() {
  CSys<double> cs;
  Hnd* c = Slot(kCentre);
  if (!c || !CalcToolCSys(cs)) return;
  const Hnd* h1 = Slot(kPnt1);
  const Hnd* h2 = Slot(kPnt2);
  const Hnd* h3 = Slot(kPnt3);
  const auto mid = [](const Hnd* x, const Hnd* y) { return (x->pos + y->pos) * 0.5; };
  Vec3<double> centre;
  bool set = false;
  if (h1 && h2 && h3) {
    const Vec3<double> P1 = h1->pos, P2 = h2->pos, P3 = h3->pos;
    const bool e12 = Coincide(P1, P2), e23 = Coincide(P2, P3), e13 = Coincide(P1, P3);
    if (e13) {
      if (!e12) {
        centre = mid(h1, h2);
        set = true;
      } else if (!e23) {
        centre = mid(h2, h3);
        set = true;
      }
    } else if (e12 || e23) {
      centre = !e12 ? mid(h1, h2) : !e23 ? mid(h2, h3) : mid(h3, h1);
      set = true;
    } else {
      // The circle through three points of the tool plane: Q on the
      // perpendicular bisector of P2P3 (m23 + s w, w = v x n square to v)
      // with |Q - P1| = |Q - P2|, that is (Q - m12).u = 0, so
      // s = (m12 - m23).u / (w.u).
      const Vec3<double> n = cs.K;
      const Vec3<double> u = P1 - P2, v = P2 - P3;
      const Vec3<double> w = CrossRight(v, n);
      const Vec3<double> m12 = (P1 + P2) * 0.5, m23 = (P2 + P3) * 0.5;
      const double d = u.Dot(w);
      // Three distinct points on one line have no circle through them: the
      // centre keeps its place.
      if (d == 0.0 || IsOnOneLine(P1, P2, P3)) return;
      const Vec3<double> q = m23 + w * ((m12 - m23).Dot(u) / d);
      ProjectionPntToPlane(centre, q, cs.origin, n);
      set = true;
    }
  } else if (h1 && h2) {
    centre = mid(h1, h2);
    set = true;
  } else if (h1 && h3) {
    centre = mid(h3, h1);
    set = true;
  } else if (h2 && h3) {
    centre = mid(h2, h3);
    set = true;
  }
  // Points that are not finite give no centre: it stays where it is.
  if (!set || !centre.IsFinite()) return;
  c->pos = centre;
  ToolCSysOriginModif(centre);
}

bool CircTool::IsOnOneLine3Pnt() const {
  const Hnd* h1 = Slot(kPnt1);
  const Hnd* h2 = Slot(kPnt2);
  const Hnd* h3 = Slot(kPnt3);
  if (Mode() != kMode3Pnt || !h1 || !h2 || !h3) return false;
  const Vec3<double> P1 = h1->pos, P2 = h2->pos, P3 = h3->pos;
  if (Coincide(P1, P2) || Coincide(P2, P3) || Coincide(P1, P3)) return false;
  return IsOnOneLine(P1, P2, P3);
}

void CircTool::DrawHelpers(Viewport& vp, bool drawCurve, bool drawDistances) {
  CSys<double> cs;
  if (!IsPhased() || !CalcToolCSys(cs)) return;
  const Ucs* ucs = WorkUcs();
  const Hnd* c = Slot(kCentre);
  const auto guide = [&](const Hnd* from, const Hnd* to, const Hnd* dimFrom) {
    vp.DRAW_LINE(from->pos, to->pos, 1);
    if (drawDistances) vp.DRAW_DISTANCE(dimFrom->pos, to->pos, nullptr);
  };
  if (ucs && !vp.IsUcsSide(ucs->csys)) {
    switch (Mode()) {
      case kModeRadius:
        if (const Hnd* a = Slot(kRadiusA); a && c) guide(c, a, c);
        break;
      case kModeDiameter:
        if (const Hnd* p2 = Slot(kPnt2); p2 && Slot(kPnt1)) guide(Slot(kPnt1), p2, Slot(kPnt1));
        break;
      case kMode3Pnt: {
        const Hnd* a = activeHnd.Obj();
        if (a && c && a != c) {
          vp.DRAW_LINE(a->pos, c->pos, 1);
          if (drawDistances && Slot(kPnt1)) vp.DRAW_DISTANCE(a->pos, Slot(kPnt1)->pos, nullptr);
        }
        break;
      }
      case kModeElliptic:
        if (const Hnd* a = Slot(kRadiusA); a && c) guide(c, a, c);
        if (const Hnd* b = Slot(kRadiusB); b && c) guide(c, b, c);
        break;
      default:
        break;
    }
  }
  if (drawCurve) {
    Container<BaseSegment<double>> segs;
    if (Mode() == kModeElliptic) {
      NurbsSegment<double>::EllipseCS(segs, RadiusA(), RadiusB());
    } else {
      NurbsSegment<double>::CircleCS(segs, RadiusA());
    }
    for (int i = 0; i < segs.count; ++i)
      if (segs.items[i]) segs.items[i]->TransfCsToWorld(cs);
    vp.DRAW_CUR_SCR(segs, false, 6);
  }
  if (drawDistances && c && depthHnd.Obj()) vp.DRAW_DISTANCE(c->pos, depthHnd->pos, nullptr);
}
