/*
 * Records that a click has happened: a first click sets the flag and continues through
 * NextMouseClick, which copies the watched values, and a reset clears the flag.
 */
#include "tools/modify/AdjustTool.h"

ZARVO_CELL_CREATE(AdjustTool)

AdjustTool::AdjustTool() = default;

AdjustTool::~AdjustTool() = default;

void AdjustTool::Reset() {
  clicked = false;
  BTool::Reset();
}

bool AdjustTool::CalcToolCSys(CSys<double>& cs) {
  cs.I = Vec3<double>(1, 0, 0);
  cs.J = Vec3<double>(0, 0, 1);
  cs.K = Vec3<double>(0, 1, 0);
  cs.origin = Vec3<double>(0, 0, 0);
  return false;
}

e_MouseResult AdjustTool::MouseMove(BEvent& ev, Scene& scene) {
  const e_MouseResult r = CsTool::MouseMove(ev, scene);
  return r != MOUSE_NOTHING ? r : MOUSE_EDIT_DRAG;
}

void AdjustTool::FirstMouseClick(BEvent& ev, Scene& scene) {
  clicked = true;
  NextMouseClick(ev, scene);
}

void AdjustTool::NextMouseClick(BEvent&, Scene&) {
  clickIndex = -1;
  if (watchA) valueA = *watchA;
  if (watchB) valueB = *watchB;
}
