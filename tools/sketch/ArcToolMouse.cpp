// The mouse side of the arc input: the clicks of each mode, the drag rules
// that turn a moved handle into a new centre, radius and sweep, and the
// construction lines and dimensions.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/Container.h"
#include "geometry/curves/NurbsSegment.h"
#include "options/sets/tools/sketch/ArcToolSize.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/ArcGeometry.h"
#include "tools/sketch/ArcTool.h"
#include "tools/snap/Ucs.h"

namespace {

// Turns clicks and drags into handle positions, and handle positions into the radius and sweep of
// the size cell. FirstMouseClick starts the arc; NextMouseClick places the handle its mode needs
// next and then calls MouseMove, so a click passes through the same rules as a drag. MouseMove
// runs the base move and then ChangeActiveHnd, which picks its rule by mode, phase and active
// handle. The phase gates several of those rules, so a click writes it before that call.
constexpr double kEps = static_cast<double>(1e-5f);

bool Coincide(const Vec3<double>& a, const Vec3<double>& b) {
  return std::fabs(a.x - b.x) < kEps && std::fabs(a.y - b.y) < kEps && std::fabs(a.z - b.z) < kEps;
}

// The value a bound extended field reads: a switch, an integer or a double.
double BoundValue(const BTag* t) {
  const Tag* b = t && t->IsExTag() ? static_cast<const ExTag*>(t)->Bound() : nullptr;
  const Cell* c = b ? b->Get() : nullptr;
  if (!c) return 0.0;
  if (const auto* v = dynamic_cast<const BoolCell*>(c)) return v->value ? 1.0 : 0.0;
  if (const auto* v = dynamic_cast<const DblCell*>(c)) return v->value;
  return TagIntOf(b);
}

bool IsBound(const BTag* t) { return t && t->IsExTag() && static_cast<const ExTag*>(t)->Bound(); }

void SetPhaseSilent(ArcTool& tool, int v) {
  if (int* p = static_cast<Tag*>(tool.TagAt(CsTool::kPhase))->IntM()) *p = v;
}

}  // namespace

void ArcTool::FirstMouseClick(BEvent& ev, Scene& scene) {
  // A fixed arc keeps its size and is carried by its centre. One with a radius under 1e-10 has
  // nothing to carry, so the fix is dropped and the arc starts from size 0.
  if (Fix() != 0 && Radius() < 1e-10) SetTagInt(kFix, 0);
  if (Fix() == 0) {
    SetSize(0, 0.0, kMarked);
    SetSize(1, 0.0, kMarked);
  }
  CsTool::FirstMouseClick(ev, scene);
  if (BTag* m = TagAt(kMode)) m->Dirty();
  RefreshMode();
  if (Fix() != 0) MakeActive(kCentre);
}

void ArcTool::NextMouseClick(BEvent& ev, Scene& scene) {
  CsTool::NextMouseClick(ev, scene);
  const Vec3<double> p = ev.CalcSnapOut();
  Hnd* s = Slot(kStart);
  Hnd* e = Slot(kEnd);
  Hnd* m = Slot(kMid);
  const int phase = TagInt(kPhase);
  switch (Mode()) {
    case 0: {
      if (!s || !e || !m) break;
      const bool se = Coincide(s->pos, e->pos);
      const bool sm = Coincide(s->pos, m->pos);
      // Which points still coincide tells which click this is; once the start differs from both
      // others, the click re-places nothing.
      if (!se && !sm) break;
      if (se && sm) {
        MakeActive(kEnd);
        SetPhaseSilent(*this, 1);
      } else if (se) {
        MakeActive(kEnd);
        SetPhaseSilent(*this, 2);
      } else {
        MakeActive(kMid);
        SetPhaseSilent(*this, 2);
      }
      if (Hnd* a = activeHnd.Obj()) a->pos = a->downPos = p;
      // The end is never nearer to the start than the mid at the click.
      if ((s->pos - m->pos).Len() > (s->pos - e->pos).Len()) {
        // With start 0, end 1 and a click at 3 on one line, the mid takes 3 and the swap gives end
        // 3 and mid 1. The active slot swaps too, so the drag stays with the point under the
        // mouse.
        std::swap(m->pos, e->pos);
        std::swap(m->downPos, e->downPos);
        if (IsActive(kMid)) {
          MakeActive(kEnd);
        } else if (IsActive(kEnd)) {
          MakeActive(kMid);
        }
      }
      break;
    }
    case 1: {
      if (phase != 1 || !s || !e) break;
      if (Coincide(s->pos, e->pos)) {
        e->pos = e->downPos = p;
        MakeActive(kEnd);
      } else {
        // With start (0,0) and end (2,0), a click at (1.5,1) is 1.80 from the start, within the
        // chord of 2, and sets kEndTan; (4,1) is 4.12 away and sets kEndBackTan.
        const int slot = (p - s->pos).Len() <= (s->pos - e->pos).Len() ? kEndTan : kEndBackTan;
        if (Hnd* h = Slot(slot)) {
          h->pos = h->downPos = p;
          MakeActive(slot);
        }
      }
      SetPhaseSilent(*this, phase + 1);
      break;
    }
    case 2: {
      if (phase != 1 || !s || !e) break;
      const Hnd* c = Slot(kCentre);
      if (Coincide(s->pos, e->pos) && c && Coincide(c->pos, e->pos)) {
        // The phase stays 1 here, so the following move still measures the radius from the start;
        // the next click, with the start off the centre, places the end.
        s->pos = s->downPos = p;
        e->pos = e->downPos = p;
        MakeActive(kStart);
      } else {
        e->pos = e->downPos = p;
        MakeActive(kEnd);
        SetPhaseSilent(*this, phase + 1);
      }
      break;
    }
    default:
      break;
  }
  MouseMove(ev, scene);
}

e_MouseResult ArcTool::MouseMove(BEvent& ev, Scene& scene) {
  CsTool::MouseMove(ev, scene);
  ChangeActiveHnd();
  return MOUSE_EDIT_DRAG;
}

// Returns early only without an active handle; every other path, each break included, ends by
// passing centre and start to the tool system.
void ArcTool::ChangeActiveHnd() {
  const Hnd* active = activeHnd.Obj();
  if (!active) return;
  const int phase = TagInt(kPhase);
  Hnd* s = Slot(kStart);
  Hnd* e = Slot(kEnd);
  Hnd* m = Slot(kMid);
  Hnd* c = Slot(kCentre);
  switch (Mode()) {
    case 0:
      if (phase == 2 && s && e && m && c && (IsActive(kStart) || IsActive(kEnd) || IsActive(kMid))) {
        Vec3<double> none;
        CenterFromHandles(none);
        SetSize(1, AngleFrom3Pnt(c->pos, s->pos, m->pos, e->pos), kLinked);
        SetSize(0, (s->pos - c->pos).Len(), kLinked);
      }
      break;
    case 2:
      if (IsActive(kStart) && s && c) {
        // Only phase 1 takes the radius from the start. Later the drag just turns the arc: at
        // radius 2, a start pulled to (0,-3) ends at (0,-2) once the dirtied radius has been
        // refreshed.
        if (phase == 1) SetSize(0, (s->pos - c->pos).Len(), kSilent);
        if (ArcToolSize* size = Size(); size && size->TagAt(0)) size->TagAt(0)->Dirty();
      } else if (IsActive(kMid) && m && c) {
        double r = (m->pos - c->pos).Len();
        SetSize(0, r, kMarked);
        const double step = BoundValue(TagAt(kStepDist));
        if (IsBound(TagAt(kStep)) && BoundValue(TagAt(kStep)) != 0.0 && step > 0.0) {
          const double h = step / 2;
          // Rounds to the nearest step: r 1.13 with step 0.25 gives floor(1.255 / 0.25) = 5, so
          // 1.25. A length is never negative, so the ceil branch serves r = 0 and gives 0.
          const double k = r > 0 ? std::floor((r + h) / step) : std::ceil((r - h) / step);
          // A step index beyond 32 bits leaves the radius as dragged.
          if (k >= INT32_MIN && k <= INT32_MAX) {
            double v = static_cast<std::int32_t>(k) * step;
            // Rounding in the division can leave v more than half a step off; one step either way
            // corrects it.
            if (r - v > h) v += step;
            if (r - v < -h) v -= step;
            r = v;
            SetSize(0, r, kSilent);
          }
        }
      } else if (IsActive(kEnd) && e) {
        CSys<double> cs;
        if (CalcToolCSys(cs)) {
          // The present sweep is the reference, so the angle counts on past a full turn, to 370
          // degrees rather than back to 10.
          const double a = cs.AngleAcwPntWorld(e->pos, Angle());
          SetSize(1, a, kMarked);
        }
      }
      break;
    case 1: {
      if (phase != 2 || !s || !e || !c) break;
      Hnd* sb = Slot(kStartBackTan);
      Hnd* st = Slot(kStartTan);
      Hnd* eb = Slot(kEndBackTan);
      Hnd* et = Slot(kEndTan);
      if (!sb || !st || !eb || !et) break;
      const Vec3<double> S = s->pos, E = e->pos;
      Vec3<double> apex;
      bool ok = false;
      // With -1 RefreshTangents re-places all four tangent handles; a grabbed tangent handle is
      // left where the drag put it.
      int moved = -1;
      if (IsActive(kStart)) {
        ok = completeIsoscelesTriangleC_AC(E, et->pos, S, apex);
      } else if (IsActive(kEnd)) {
        ok = completeIsoscelesTriangleC_AC(S, st->pos, E, apex);
      } else if (IsActive(kStartBackTan)) {
        ok = completeIsoscelesTriangleC_CA(S, sb->pos, E, apex);
        moved = kStartBackTan;
      } else if (IsActive(kStartTan)) {
        ok = completeIsoscelesTriangleC_AC(S, st->pos, E, apex);
        moved = kStartTan;
      } else if (IsActive(kEndTan)) {
        ok = completeIsoscelesTriangleC_AC(E, et->pos, S, apex);
        moved = kEndTan;
      } else if (IsActive(kEndBackTan)) {
        ok = completeIsoscelesTriangleC_CA(E, eb->pos, S, apex);
        moved = kEndBackTan;
      } else {
        break;
      }
      // Without an apex (a handle on its end point, tangents that never
      // meet) nothing is re-placed and the values stay.
      if (!ok) break;
      Hnd* tangents[4] = {sb, st, eb, et};
      Vec3<double> before[4];
      // RefreshTangents has to move the handles before CenterFromHandles reads them, so a rejected
      // centre can only be undone from these copies.
      for (int i = 0; i < 4; ++i) before[i] = tangents[i]->pos;
      Vec3<double> d;
      RefreshTangents(moved, apex, &d);
      CenterFromHandles(apex);
      if (!c->enabled) {
        // No centre for this apex: the tangents go back where they were.
        for (int i = 0; i < 4; ++i) tangents[i]->pos = before[i];
        break;
      }
      const double r = (S - c->pos).Len();
      SetSize(0, r, kSilent);
      if (r == 0.0) break;
      // d points from the chord towards the middle of the arc. For (0,0) to (2,0) with apex (1,1),
      // d is (0,1.41), the centre (1,-1) and r 1.41, so mid is (1,0.41) and the sweep a quarter
      // turn.
      const Vec3<double> mid = c->pos + d.Unit() * r;
      SetSize(1, AngleFrom3Pnt(c->pos, S, mid, E), kSilent);
      break;
    }
    default:
      break;
  }
  if (c && s) ToolCSysOriginIPntModif(c->pos, s->pos);
}

void ArcTool::DrawHelpers(Viewport& vp, bool drawArc, bool drawRadius, bool drawAngle) {
  if (TagInt(kPhase) <= 0) return;
  CSys<double> cs;
  if (!CalcToolCSys(cs)) return;
  const Ucs* ucs = WorkUcs();
  const Hnd* c = Slot(kCentre);
  const Hnd* s = Slot(kStart);
  const Hnd* e = Slot(kEnd);
  const Hnd* m = Slot(kMid);
  const double r = Radius(), a = Angle();
  const int mode = Mode();
  if (ucs && !vp.IsUcsSide(ucs->csys)) {
    if (mode == 2 && c && s && e) {
      vp.DRAW_LINE(c->pos, s->pos, 1);
      vp.DRAW_LINE(c->pos, e->pos, 0);
      const double step = BoundValue(TagAt(kStepDist));
      if (m && IsBound(TagAt(kStep)) && BoundValue(TagAt(kStep)) != 0.0 && step > 0.0) {
        // A count beyond 32 bits is not shown (it would not convert).
        const double n = r / step + 0.5;
        if (n >= INT32_MIN && n <= INT32_MAX) {
          char text[32];
          // The 0.5 added before the cast rounds to nearest: 1.25 / 0.25 + 0.5 = 5.5 prints as 5.
          std::snprintf(text, sizeof text, "s %d", static_cast<int>(n));
          vp.DRAW_COMMENT_NORM(m->pos, (m->pos - c->pos).Unit(), 1.0, 14, text, 1);
        }
      }
    }
    const Hnd* sb = Slot(kStartBackTan);
    const Hnd* st = Slot(kStartTan);
    const Hnd* eb = Slot(kEndBackTan);
    const Hnd* et = Slot(kEndTan);
    if (mode == 1 && sb && st && eb && et) {
      vp.DRAW_LINE(sb->pos, st->pos, 0);
      vp.DRAW_LINE(eb->pos, et->pos, 0);
    }
    if (drawArc && r != 0.0 && a != 0.0) {
      Container<BaseSegment<double>> segs;
      // The segments come from radius and sweep alone, in tool coordinates, and need cs to reach
      // world space.
      NurbsSegment<double>::ArcCS(segs, r, a);
      for (int i = 0; i < segs.count; ++i)
        if (segs.items[i]) segs.items[i]->TransfCsToWorld(cs);
      vp.DRAW_CUR_SCR(segs, false, 6);
    }
    if (c && s && e) {
      if (drawRadius) {
        // Angle mode has drawn both spokes above, so only Tangent adds them here.
        if (mode == 1) vp.DRAW_LINE(c->pos, s->pos, 0);
        vp.DRAW_DISTANCE(c->pos, s->pos, &e->pos);
      }
      if (drawAngle) {
        if (mode == 1) {
          vp.DRAW_LINE(c->pos, e->pos, 0);
          if (!drawRadius) vp.DRAW_LINE(c->pos, s->pos, 0);
        }
        vp.DRAW_ANGLE(s->pos, c->pos, e->pos, 0);
      }
    }
  }
  // Outside the view test above, so the depth distance is drawn edge-on as well.
  if (drawRadius && c && depthHnd.Obj()) {
    const Vec3<double> d = depthHnd->pos;
    vp.DRAW_DISTANCE(c->pos, d, nullptr);
  }
}
