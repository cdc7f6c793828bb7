#include "tools/sketch/PointTool.h"

#include <cmath>

#include "tools/framework/BEvent.h"
#include "tools/snap/CSnap.h"

namespace {

// A point that is not finite would reach the mesh through the servers that
// read the handle; such an input is ignored.
}  // namespace

ZARVO_CELL_CREATE(PointTool)

PointTool::PointTool() = default;

PointTool::~PointTool() = default;

void PointTool::Reset() {
  pointHnd.ResetObj();
  BTool::Reset();
}

bool PointTool::CalcToolCSys(CSys<double>& cs) {
  cs.I = Vec3<double>(1, 0, 0);
  cs.J = Vec3<double>(0, 0, 1);
  cs.K = Vec3<double>(0, 1, 0);
  cs.origin = Vec3<double>(0, 0, 0);
  return false;
}

e_MouseResult PointTool::MouseDown(BEvent& ev, Scene&) {
  if (!ev.CalcSnapOut().IsFinite()) return MOUSE_NOTHING;
  if (Hnd* a = activeHnd.Obj()) {
    a->pos = ev.CalcSnapOut();
    return MOUSE_CS_NEXT;
  }
  pointHnd = new Hnd(ev.CalcSnapOut());
  *hnds.AddEmptyM(4) = pointHnd.Obj();
  activeHnd = pointHnd.Obj();
  return MOUSE_CS_FIRST;
}

e_MouseResult PointTool::MouseMove(BEvent& ev, Scene& scene) {
  if (BTool::MouseMove(ev, scene) == MOUSE_BUT_MOVE) return MOUSE_BUT_MOVE;
  Hnd* a = activeHnd.Obj();
  if (!a) return MOUSE_NOTHING;
  // Without a snapping engine the handle follows the cursor's own position.
  if (CSnap* s = ev.snap.Obj()) {
    s->SnapPoint(ev, activeHnd, nullptr);
  } else {
    ev.snapOut = ev.ray.origin;
  }
  if (ev.CalcSnapOut().IsFinite()) a->MoveHnd(ev);
  Refresh();
  return MOUSE_NOTHING;
}
