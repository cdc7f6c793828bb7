// The chain input's answers to the mouse: the presses that add points, the
// pick of a curve segment as a ready-made chain, and the drag of a handle
// with its step and closing snaps.

#include <cmath>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Scene.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/SnapRes.h"
#include "tools/snap/Ucs.h"

namespace {

Vec3<double> UnitOr0(const Vec3<double>& v) {
  const double l = v.Len();
  return l > 0.0 ? v * (1.0 / l) : Vec3<double>();
}

// The snapping engine of a scene: the one its event carries, else the one
// the host scene keeps active.
CSnap* SceneSnap(Scene& scene) {
  if (CSnap* s = scene.event.snap.Obj()) return s;
  auto* lw = dynamic_cast<LwScene*>(&scene);
  return lw ? lw->snap.Obj() : nullptr;
}

}  // namespace

void NetTool::FirstMouseClick(BEvent& ev, Scene& scene) {
  CsTool::FirstMouseClick(ev, scene);
  // A press at no finite position starts nothing; the next press sets the
  // work plane and origin up again.
  if (!ev.CalcSnapOut().IsFinite()) return;
  // The base marks every field; "Dist" and "Angle" still hold no edit, and
  // left marked the next refresh of the chain (a panel change, when the
  // clicks had no drag) would apply their 0 and pull the last point onto
  // the one before it.
  if (BTag* t = TagAt(kDist)) t->Refresh();
  if (BTag* t = TagAt(kAngle)) t->Refresh();
  SetIntAt(kPhase, 1);
  SetIntAt(kLocked, 0);
  AddPnt(ev.CalcSnapOut());
  activeHnd = HndOf(PointCount() - 1);
}

void NetTool::NextMouseClick(BEvent& ev, Scene& scene) {
  CsTool::NextMouseClick(ev, scene);
  // The press took a handle: the drag edits that point.
  if (activeHnd.Obj()) return;
  const bool ucsOn = BEvent::SnapOptC().IsUcs();
  Ucs* plane = ucsOn ? WorkUcs() : nullptr;
  CSnap* s = ev.snap.Obj();
  if (s) s->SnapPoint(ev, activeHnd, plane);
  const int before = PointCount();
  const int axis = ev.PAxis();
  // In an axis view the click says nothing about depth: a free chain stays
  // at the depth of its last point. A work plane in force gives the depth
  // itself (the snap put the point on the plane under the click), and a
  // plane that does not face the view has none to keep.
  const auto depth = [&](Vec3<double> q) {
    if (Mode() == 0 && !ucsOn && axis >= 0 && axis < 6 && before > 0) {
      const int k = axis % 3;
      q[k] = HndPos(before - 1)[k];
    }
    return q;
  };
  const Vec3<double> p = depth(ev.CalcSnapOut());
  if (!p.IsFinite()) return;
  AddPnt(p);
  activeHnd = HndOf(PointCount() - 1);
  // The press snaps as the point it places does when dragged: with its
  // constraint from the point before, so that the perpendicular and angle
  // snaps hold for a click as they do for a drag.
  Hnd* added = activeHnd.Obj();
  if (s && added && added->constraint.Obj()) {
    s->SnapPoint(ev, activeHnd, plane);
    const Vec3<double> q = depth(ev.CalcSnapOut());
    if (q.IsFinite() && q != added->pos) ChangePos(q);
  }
  if ((Mode() == 1 || ucsOn) && PointCount() == 2) ToolCSysOriginModif(HndPos(1));
}

bool NetTool::FirstMousePick(Scene& scene, Tag& kind) {
  BEvent& ev = scene.event;
  if (IsPhased() || ev.phase != 0) return false;
  CSnap* snap = SceneSnap(scene);
  if (!snap || !snap->PickCurve(ev) || !snap->snapRes.IsCurSnap()) return false;
  const SnapPnt* best = snap->snapRes.BestPnt();
  const GeomPick<double>* pick = best ? best->pick.Obj() : nullptr;
  const BaseSegment<double>* picked = pick ? snap->PickSeg(*pick) : nullptr;
  // A segment with a control point at no finite position gives no chain.
  BaseSegment<double>* seg = picked && !picked->IsNaN() ? picked->Clone() : nullptr;
  if (!seg) return false;

  SetIntAt(kPhase, 1);
  const bool line = seg->Count() == 2;
  if (int* k = kind.IntM()) {
    *k = line ? 0 : 1;
    kind.Dirty();
  }
  Ucs* ucs = WorkUcs();
  if (ucs) {
    ucs->valid = false;
    ucs->Alloc(ev, scene, BEvent::SnapOptC().IntOf(SnapOpt::kCorner));
  }
  BRay<double> ray = ToolRay();
  ray.dir = Vec3<double>(1, 0, 0);
  SetToolRay(ray);
  Vec3<double> first;
  seg->CalcCp(first, 0);
  ToolCSysOriginModif(first);
  for (int j = 0; j < seg->TpCount(); ++j) {
    Vec3<double> cp;
    seg->CalcCp(cp, j);
    AddPnt(cp);
    const double w = seg->Weight(j);
    if (w == 1.0) continue;
    NetPnt* p = PointAt(PointCount() - 1);
    p->Dirty();
    if (auto* d = dynamic_cast<DblCell*>(p->TagAt(NetPnt::kWeight)->GetM())) d->value = w;
  }
  // A line carries no knot vector; one left from an earlier pick would
  // describe another curve.
  PickKnot.ResetObj();
  if (!line) {
    auto* knot = new BKnot<double>;
    seg->CalcKnot(*knot);
    PickKnot = knot;
  }
  if (seg->closed) SetIntAt(kLocked, 1);
  delete seg;
  return true;
}

e_MouseResult NetTool::MouseMove(BEvent& ev, Scene& scene) {
  Hnd* dragged = activeHnd.Obj();
  const Vec3<double> was = dragged ? dragged->pos : Vec3<double>();
  if (CsTool::MouseMove(ev, scene) != MOUSE_NOTHING || !activeHnd.Obj()) return MOUSE_EDIT_DRAG;
  // A drag to no finite position leaves the point where it was.
  if (dragged == activeHnd.Obj() && !dragged->pos.IsFinite()) {
    dragged->pos = was;
    return MOUSE_EDIT_DRAG;
  }
  const int n = PointCount();

  const BTag* step = TagAt(kStep);
  if (Linked(kStep) && TagIntOf(step) != 0 && IsSnapStepPossible() && IsLastDist()) {
    const Vec3<double> a = HndPos(n - 2);
    ChangePos(a + UnitOr0(HndPos(n - 1) - a) * CalcLastSegSnapDist());
  }

  // The closing snap needs the viewport's grip size.
  if (const Viewport* vp = ev.Vpt(); vp && n >= 3) {
    const double grip = vp->GripSize();
    const Vec3<double> first = HndPos(0), last = HndPos(n - 1);
    if (std::fabs(last.x - first.x) < grip && std::fabs(last.y - first.y) < grip &&
        std::fabs(last.z - first.z) < grip) {
      const Hnd* a = activeHnd.Obj();
      if (a == HndOf(0))
        ChangePos(last);
      else if (a == HndOf(n - 1))
        ChangePos(first);
    }
  }

  // The owner's band follows the width handle; a tangent pair stays a
  // straight line through its end point.
  DragWidthHnd();
  MirrorTanHnd();

  if (const Hnd* a = activeHnd.Obj()) ChangePos(a->pos);
  return MOUSE_EDIT_DRAG;
}
