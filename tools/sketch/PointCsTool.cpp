/*
 * Lets the user set a coordinate system by dragging two handles. The first click creates both at
 * the same point, a mouse move turns the active handle's position into a change of the tool
 * system, and the next refresh puts the axis handle back one unit along the first axis. The
 * handles are owned here, while hnds and activeHnd refer to them.
 */
#include "tools/sketch/PointCsTool.h"

#include "cells/Tag.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Viewport.h"

ZARVO_CELL_CREATE(PointCsTool)

PointCsTool::PointCsTool() = default;

PointCsTool::~PointCsTool() = default;

void PointCsTool::Reset() {
  // Deleting the handles first leaves their entries in hnds empty, so the shrink can drop them.
  originPntHnd.ResetObj();
  axisHnd.ResetObj();
  ShrinkContEmpty(hnds, hnds.items, hnds.count);
  CsTool::Reset();
}

void PointCsTool::Refresh() {
  CsHnd* axis = axisHnd.Obj();
  if (axis && IsDirty() && IsPhased()) {
    CSys<double> cs;
    if (CalcToolCSys(cs)) axis->pos = cs.origin + cs.I;
  }
  CsTool::Refresh();
}

void PointCsTool::Draw(Viewport& vp, bool, bool) {
  if (originPntHnd.Obj() && axisHnd.Obj()) vp.DRAW_LINE(originPntHnd->pos, axisHnd->pos, 0);
  CsTool::Draw(vp, true, false);
}

e_MouseResult PointCsTool::MouseMove(BEvent& ev, Scene& scene) {
  if (CsTool::MouseMove(ev, scene) == MOUSE_NOTHING) {
    Hnd* a = activeHnd.Obj();
    CsHnd* o = originPntHnd.Obj();
    if (a && a == o) {
      ToolCSysOriginModif(o->pos);
    } else if (a && o && a == axisHnd.Obj()) {
      ToolCSysOriginIPntModif(o->pos, a->pos);
    }
  }
  return MOUSE_EDIT_DRAG;
}

void PointCsTool::FirstMouseClick(BEvent& ev, Scene& scene) {
  CsTool::FirstMouseClick(ev, scene);
  // Quietly: the phase alone must not make the tool dirty.
  if (int* phase = static_cast<Tag*>(TagAt(kPhase))->IntM()) *phase = 1;
  SetToolRay(BRay<double>(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0)));
  const Vec3<double> p = ev.CalcSnapOut();
  originPntHnd = new CsHnd(p, *this, CsHnd::kPlus);
  axisHnd = new CsHnd(p, *this, 0);
  *hnds.AddEmptyM(4) = originPntHnd.Obj();
  *hnds.AddEmptyM(4) = axisHnd.Obj();
  activeHnd = originPntHnd.Obj();
}

void PointCsTool::NextMouseClick(BEvent& ev, Scene& scene) {
  CsTool::NextMouseClick(ev, scene);
  // A handle that is already active after the base click is kept.
  if (!activeHnd.Obj() && originPntHnd.Obj()) activeHnd = originPntHnd.Obj();
}
