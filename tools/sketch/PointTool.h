#pragma once
// PointTool: the input of one free point. The first press creates a plain
// handle at the snapped position; from then on that handle stays active, so
// every press moves it to the snapped press position and every drag moves
// it with the mouse. Users read the point from the handle's position. The
// tool has no construction plane.

#include "foundation/ownership/SObject.h"
#include "tools/framework/BTool.h"
#include "tools/framework/Hnd.h"

class PointTool : public BTool {
  ZARVO_CELL_CLASS(PointTool, BTool)

 public:
  PointTool();
  ~PointTool() override;

  // Deletes the point handle, then the base reset (which drops its
  // observer from the handle list).
  void Reset() override;
  // The ground-plane system (I (1,0,0), J (0,0,1), K (0,1,0), origin 0);
  // false: there is no construction plane.
  bool CalcToolCSys(CSys<double>& cs) override;
  // Whether the point handle exists.
  bool IsPhased() override { return pointHnd.Obj() != nullptr; }
  // 1, changing nothing.
  e_MouseResult MouseHover(BEvent&) override { return static_cast<e_MouseResult>(1); }
  // With an active handle it moves to the snapped press position
  // (MOUSE_CS_NEXT); otherwise the point handle is created there, listed
  // and made active (MOUSE_CS_FIRST). A snapped position that is not finite
  // changes nothing (MOUSE_NOTHING).
  e_MouseResult MouseDown(BEvent& ev, Scene& scene) override;
  e_MouseResult MouseUp(BEvent&, Scene&) override { return MOUSE_EDIT_UP; }
  // While a viewport button is held: MOUSE_BUT_MOVE, nothing changed.
  // Otherwise the active handle follows the snapped mouse (a position that
  // is not finite leaves it where it is); MOUSE_NOTHING.
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;

  // The point; null before the first press.
  Hnd* PointHnd() const { return pointHnd.Obj(); }

  SObject<Hnd> pointHnd;
};
