#pragma once
// DragTool: the interactive part of "Drag & Weight". A mouse-down collects,
// in the snapping object it was made over, the curve, polygon and surface
// picks under the cursor, places one handle at the picked position with the
// constraint ray "DragCtrl" asks for (perp, tan or an ortho axis) and, where
// a NURBS weight can be edited, loads that weight into "DragVal". Moves
// drag the handle, or with Shift change the weight. The picks stay until
// Reset, for the server's build to turn into edited copies (DragElements.h).
//
// The tool has no work plane and no click phases: it is phased exactly
// while it owns its handle. It has no default constructor; the class
// registry makes a stored DragTool back as a plain cell.

#include "foundation/containers/Container.h"
#include "foundation/ownership/SObject.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/BTool.h"
#include "tools/framework/Hnd.h"

class Snap;
class ValType;

class DragTool : public BTool {
  ZARVO_CELL_CLASS(DragTool, BTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kDragVal = 1, kDragValType = 2 };
  // Values of the modify options' "DragCtrl".
  enum : int { kCtrlPerp = 0, kCtrlTan = 1, kCtrlOrthoX = 2, kCtrlOrthoY = 3, kCtrlOrthoZ = 4 };

  // Picks in snap, which must outlive the tool (the tool never reads it
  // after its last mouse-down, not even when destroyed).
  explicit DragTool(Snap& snap);
  ~DragTool() override;

  // The picks emptied, the handle deleted, then the base reset.
  void Reset() override;
  // The fixed system I (1, 0, 0), J (0, 0, 1), K (0, 1, 0) at the origin;
  // false: the tool has no system of its own.
  bool CalcToolCSys(CSys<double>& cs) override;
  bool IsPhased() override { return hnd.Obj() != nullptr; }
  e_MouseResult MouseHover(BEvent& ev) override;
  // Picks, handle and constraint as the class comment says; answers 7.
  // An event whose snapped position is no finite point places no handle.
  e_MouseResult MouseDown(BEvent& ev, Scene& scene) override;
  // The handle deleted; the picks stay. Answers 0.
  e_MouseResult MouseUp(BEvent& ev, Scene& scene) override;
  // 4 while a tool button holds the mouse; otherwise the event snapped by
  // the scene's engine (when it has one) and the handle moved, or with
  // Shift and a loaded weight its value adjusted. Answers 0.
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;

  // The active handle's value when it is adjusted for this modifier state.
  void DrawHelpers(Viewport& vp, bool modifier);

  // "DragVal" (0 without the field) and the value kind of "DragValType".
  double DragVal() const;
  ValType* DragValType() const;
  // The modify options' "DragCtrl", 0 without options.
  static int DragCtrlOpt();

  Hnd* Handle() const { return hnd.Obj(); }

  Snap* snap;
  SObject<Hnd> hnd;
  Container<GeomPick<double>> curPicks;
  Container<GeomPick<double>> polPicks;
  Container<GeomPick<double>> surfPicks;

 private:
  void SetDragVal(double w);
  void LoadWeight(double w);
};
