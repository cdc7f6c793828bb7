/*
 * Implements the handles a tool shows: drawing, dragging, the normal at the picked place, and the
 * choice of the active handle among a list of observers. CalcSnapToHnd looks for a handle under
 * the cursor, and CalcSnapToNearest can then replace an empty or coordinate-system result with the
 * nearest eligible one. DownHnd fixes the position and value a drag starts from, MoveHnd changes
 * the position, and number changes go through the bound HVal. Priorities settle ties in both
 * searches.
 */
#include "tools/framework/Hnd.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "cells/Tag.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/text/DynamicString.h"
#include "geometry/EventPick.h"
#include "geometry/cuts/IntersectLinePlaneNorm.h"
#include "options/Opt.h"
#include "options/Units.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/ValType.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/WrapPick.h"
#include "tools/snap/Constr.h"
#include "tools/snap/Ucs.h"

namespace {

constexpr e_BrushSize kGripBrush = 2;
constexpr e_Col kHndCol = 1;
// Value labels: up from the grip for lengths and angles, right of it for
// weights (where a point's weight label also goes).
constexpr int kLabelUpPix = 10;
constexpr int kLabelRightPix = 30;
constexpr int kLabelSize = 64;

// Reads an integer snapping option for the labels, with a fallback when the slot is empty or holds
// no Tag.
int SnapInt(int index, int fallback) {
  const BTag* t = BEvent::SnapOptC().TagAt(index);
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : fallback;
}

// The normal a snap point was found with; picks of the kernel and of the
// tool framework both keep one.
Vec3<double> StoredNormal(const EventPick<double>& p) {
  if (const auto* w = dynamic_cast<const WrapEventPick*>(&p)) return w->normal;
  if (const auto* g = dynamic_cast<const GeomEventPick<double>*>(&p)) return g->normal;
  return Vec3<double>();
}

// The live handle an observer slot names, or null.
Hnd* Live(const Container<SSlave<Hnd>>& handles, int i) {
  const SSlave<Hnd>* s = handles.items[i];
  return s ? s->Obj() : nullptr;
}

// The first of the greatest priority.
Hnd* Preferred(Hnd* const* list, int n) {
  // The strict comparison keeps the earlier of equal priorities; an empty list gives null.
  Hnd* best = nullptr;
  for (int i = 0; i < n; ++i)
    if (!best || list[i]->priority > best->priority) best = list[i];
  return best;
}

}  // namespace

Hnd::Hnd() : master(this) {}

// downPos starts equal to pos, so the displacement is zero until the handle moves.
Hnd::Hnd(const Vec3<double>& p) : master(this), pos(p), downPos(p) {}

Hnd::Hnd(const Vec3<double>& p, int prio) : master(this), priority(prio), pos(p), downPos(p) {}

Hnd::Hnd(const Vec3<double>& p, int prio, Tag& v) : master(this), priority(prio), pos(p), downPos(p), value(v) {}

Hnd::Hnd(const Vec3<double>& p, Tag& v, Tag& type) : master(this), pos(p), downPos(p), value(v, type) {}

Hnd::Hnd(Tag& v, Tag& type) : master(this), value(v, type) {}

// Defined here because the header only forward-declares the pick and constraint types, whose owned
// objects are destroyed with the handle.
Hnd::~Hnd() = default;

// Position, priority, value links and value limits stay as they are.
void Hnd::Reset() {
  enabled = true;
  invisible = false;
  pick.ResetObj();
  constraint.ResetObj();
}

void Hnd::CopyPos(const Hnd& other) {
  if (&other == this) return;
  pos = other.pos;
  downPos = other.downPos;
  // The pick is cloned because each handle owns its own; sharing the pointer would give it two
  // owners.
  pick = other.pick.Obj() ? other.pick->Clone() : nullptr;
}

bool Hnd::Draw(Viewport& vp) {
  if (!enabled || invisible) return false;
  vp.DRAW_PNT(pos, kGripBrush, kHndCol);
  return true;
}

void Hnd::DrawValue(Viewport& vp) const {
  if (!enabled || invisible || !value.IsValueLive()) return;
  const ValType* vt = value.ValTypeP();
  // A missing value type counts as a distance, as it does in HVal::ApplyIncrement, so label and
  // drag agree on the kind.
  const int type = vt ? vt->Type() : ValType::kDistance;
  const double v = value.Value();
  // A bounded print: a huge value or precision is cut, never overruns.
  char text[kLabelSize];
  switch (type) {
    case ValType::kDistance: {
      int system = 0, digits = 2;
      GlobalUnits(system, digits);
      DynamicString<char> s;
      Units::PrintfDist(s, v, system, digits);
      std::snprintf(text, sizeof text, "%s", s.Text());
      vp.DRAW_TEXT_UP(pos, kLabelUpPix, text, kHndCol);
      break;
    }
    case ValType::kAngle:
      // The precision comes from the option that also sets the drag's rounding step, so at 0 a
      // value of pi / 2 prints as "90 deg".
      std::snprintf(text, sizeof text, "%.*f deg", SnapInt(SnapOpt::kDeltaAnglePrec, 0),
                    v * 180.0 / std::numbers::pi);
      vp.DRAW_TEXT_UP(pos, kLabelUpPix, text, kHndCol);
      break;
    case ValType::kWeight:
      // The sign is dropped: a weight of -1.03 shows as 1.03.
      std::snprintf(text, sizeof text, "%.*f", SnapInt(SnapOpt::kDeltaWeightPrec, 2), std::fabs(v));
      vp.DRAW_TEXT_RIGHT(pos, kLabelRightPix, text, kHndCol);
      break;
    default:
      break;
  }
}

// Must run before AdjustValue, whose increments are added to the start value recorded here.
void Hnd::DownHnd() {
  downPos = pos;
  value.MouseDown();
}

void Hnd::MoveHnd(const BEvent& ev) {
  Enable();
  const Vec3<double> out = ev.CalcSnapOut();
  const Viewport* vp = ev.Vpt();
  const int own = vp ? vp->PAxis() : ev.PAxis();
  const int a = ev.PAxis();
  // Both the viewport and the event must be in a principal axis for the partial move; otherwise
  // the whole snap output is taken.
  if (!IsPrincipalAxis(own) || !IsPrincipalAxis(a)) {
    pos = out;
    return;
  }
  // The two components in view come from the event's axis; the third keeps its value, so dragging
  // in one view does not disturb the depth.
  const int i = xaxis[a % 3], j = yaxis[a % 3];
  pos[i] = out[i];
  pos[j] = out[j];
}

Vec3<double> Hnd::CalcNorm() const {
  // A coordinate-system handle answers from its work plane alone and ignores any pick.
  if (IsCsHnd()) {
    const Ucs* u = WorkUcs();
    return u ? u->csys.K : Vec3<double>();
  }
  const EventPick<double>* p = pick.Obj();
  if (!p) return Vec3<double>();
  const Constr* c = constraint.Obj();
  const GeomPick<double>* g = p->GPick();
  // Only a valid pick on an edge goes on to look for a shared normal. When a neighbour or pivot
  // lacks a pick, or the calculation fails, control falls through to the stored normal.
  if (c && p->IsPickValid() && g && g->IsEdgI()) {
    Vec3<double> n;
    if (c->IsChain()) {
      const Hnd* prev = c->Prev().Obj();
      const Hnd* next = c->Next().Obj();
      if (prev && next && prev->pick.Obj() && next->pick.Obj() && p->CalcSharedEdgNorm(n, *prev->pick, *next->pick))
        return n;
    } else if (c->IsPivot()) {
      const Hnd* pivot = c->PivotHnd().Obj();
      if (pivot && pivot->pick.Obj() && pivot->pick->CalcSharedPolNorm(n, *p)) return n;
    }
  }
  return StoredNormal(*p);
}

void Hnd::CalcSnapToHnd(SSlave<Hnd>& active, Container<SSlave<Hnd>>& handles, const BEvent& ev,
                        e_Alignment alignment) {
  const Viewport* vp = ev.Vpt();
  // Without a viewport the grip is 15 pixels in world units.
  const double grip = vp ? vp->GripSize() : 15.0 * ev.PixSize();
  const e_PAxis axis = ev.PAxis();
  const BRay<double>& ray = ev.EventRay();
  // Without a viewport the view plane is taken square to the ray.
  const Vec3<double> viewK = vp ? vp->CSysC().K : ray.dir;
  Hnd* best = nullptr;
  for (int k = 0; k < handles.count; ++k) {
    Hnd* h = Live(handles, k);
    if (!h || h->IsDisabledViewport(alignment)) continue;
    bool hit = false;
    if (!IsPrincipalAxis(axis)) {
      Vec3<double> x;
      const double s = intersectLinePlaneNorm(x, ray.origin, ray.dir, h->pos, viewK);
      // A result of lowest() is treated as no crossing, and x is not used in that case.
      hit = s != std::numeric_limits<double>::lowest() && (x - h->pos).Len() < grip;
      // Runs for handles that were not hit as well, unlike the principal views, where only hits
      // start a drag.
      h->DownHnd();
    } else {
      const int i = xaxis[axis % 3], j = yaxis[axis % 3];
      const Vec3<double>& o = ray.origin;
      const Vec3<double>& p = h->pos;
      // The grip is half the side of the square: with the cursor at 10 and a grip of 2, positions
      // from 8 to 12 hit.
      hit = o[i] - grip <= p[i] && p[i] <= o[i] + grip && o[j] - grip <= p[j] && p[j] <= o[j] + grip;
      if (hit) h->DownHnd();
    }
    if (hit && (!best || h->priority > best->priority)) best = h;
  }
  // Assigned even when best is null, so a miss clears the previous active handle.
  active = best;
}

void Hnd::CalcSnapToNearest(SSlave<Hnd>& active, Container<SSlave<Hnd>>& handles, const BEvent& ev,
                            const Ucs& ucs) {
  // An ordinary handle already found keeps its place; a coordinate-system handle may still give
  // way to a nearer candidate.
  if (const Hnd* a = active.Obj(); a && !a->IsCsHnd()) return;
  const Viewport* vp = ev.Vpt();
  const e_Alignment alignment = vp ? vp->CalcAlignment(ucs.csys) : 2;
  const BRay<double>& ray = ev.EventRay();
  const Vec3<double>& k = ucs.csys.K;
  DynamicArray<Hnd*> list;
  DynamicArray<double> dist;
  for (int i = 0; i < handles.count; ++i) {
    Hnd* h = Live(handles, i);
    // IsGripONLY is true in the base class, so only handles whose class overrides it can become
    // candidates.
    if (!h || h->IsDisabledViewport(alignment) || h->IsGripONLY(alignment)) continue;
    double d;
    if (alignment == 0) {
      // The plane seen edge-on: what the screen shows is the offset along
      // its normal.
      const double kk = k.Dot(k);
      // All candidates share the same k, so its length does not alter their ranking. A zero normal
      // makes them all equal and leaves the choice to priority.
      d = kk == 0.0 ? 0.0 : std::fabs((ray.origin - h->pos).Dot(k)) / kk;
    } else if (h->IsCsHnd()) {
      Vec3<double> p;
      // Compared inside the work plane: the event is projected onto it and measured from there to
      // the handle.
      ucs.ProjectEventToCSys(p, ray, ev.PAxis());
      d = (p - h->pos).Len();
    } else {
      d = ray.Dist(h->pos);
    }
    // list and dist run in parallel; entry i of both belongs to the same handle, and the removal
    // below has to move both.
    list.Add(h, 8);
    dist.Add(d, 8);
  }
  int n = list.count;
  if (n == 0) return;
  // A NaN distance (a NaN position) is never the least and never kept.
  double least = std::numeric_limits<double>::infinity();
  for (int i = 0; i < n; ++i)
    if (dist[i] < least) least = dist[i];
  // Only the equally nearest stay; each one that differs takes the last
  // entry's place, which is the order the priority choice then sees.
  for (int i = n - 1; i >= 0; --i) {
    // With distances 3, 1, 1 for A, B, C, A is replaced by C and the list becomes C, B, so C wins
    // at equal priority.
    if (dist[i] != least) {
      list[i] = list[n - 1];
      dist[i] = dist[n - 1];
      --n;
    }
  }
  // If all distances were NaN, nothing is left, and active stays unchanged.
  if (Hnd* best = Preferred(list.items, n)) active = best;
}

// Solves the two conditions that the connecting segment is perpendicular to both lines. For p1 =
// (0,0,0), d1 = (2,0,0), p2 = (3,4,0), d2 = (0,1,0): a = 4, b = 0, c = 1, e = 6, f = 4, m = 4, so
// t = -16 / 4 = -4 and s = 6 / 4 = 1.5, and both points are (3,0,0).
template <class T>
bool MinDistLineLine(T& s, T& t, const Vec3<T>& p1, const Vec3<T>& d1, const Vec3<T>& p2, const Vec3<T>& d2) {
  const T a = d1.Dot(d1);
  const T b = d1.Dot(d2);
  const T c = d2.Dot(d2);
  const Vec3<T> w = p2 - p1;
  const T e = d1.Dot(w);
  const T f = d2.Dot(w);
  const T m = a * c - b * b;
  // m is zero for parallel directions and also when d2 is zero, since b and c then vanish.
  if (a == T(0) || m == T(0)) return false;
  // s from the first normal equation (a*s - b*t = e): it divides by |d1|²,
  // which is never 0 here, where the second one divides by d1·d2.
  const T tt = (e * b - a * f) / m;
  const T ss = (e + b * tt) / a;
  if (!std::isfinite(ss) || !std::isfinite(tt)) return false;
  // Written only after the finite check, so a failed call leaves the caller's s and t alone.
  s = ss;
  t = tt;
  return true;
}

// The template's body is visible only here, so callers can link just the types instantiated below.
template bool MinDistLineLine<double>(double&, double&, const Vec3<double>&, const Vec3<double>&, const Vec3<double>&,
                                      const Vec3<double>&);
template bool MinDistLineLine<float>(float&, float&, const Vec3<float>&, const Vec3<float>&, const Vec3<float>&,
                                     const Vec3<float>&);
