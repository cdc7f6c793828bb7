#pragma once
// BTool: the base of every interactive tool cell. Besides its parameters (its
// fields) it owns what every tool shows in a viewport besides its preview:
// the observers of its handles and the active one, the groups of in-viewport
// buttons, the tool buttons on the work plane and a gizmo cage of dashed
// lines. It dispatches the mouse to the buttons, answers the host's
// handle-count and handle-position callbacks and gives tools a
// size-relative distance tolerance.
//
// Handles are owned by the derived tools, zones or objects; the lists here
// hold observers, which read null once a handle is gone (Reset drops them).

#include "cells/HCell.h"
#include "foundation/containers/Container.h"
#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/Index.h"
#include "tools/framework/Buttons.h"
#include "tools/framework/UcsBut.h"

class BEvent;
class Choice;
class Hnd;
class Polys;
class Scene;
class Viewport;

// The index of the tool button pressed by the last click (-1: none) and the
// tool buttons, owned.
struct BButGroup {
  // The buttons in order; the first that takes the click wins and its index
  // is stored (else -1). True when one took it.
  bool MouseDownButton(BEvent& ev);

  Index pressed{-1};
  Container<UcsBut> buttons;
};

class BTool : public HCell {
  ZARVO_CELL_CLASS(BTool, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kFix = 0 };
  // The field that holds a construction-plane tool's work plane.
  static constexpr int kWorkUcsField = 3;

  // The buttons observe this tool and the options "ButtonsEnabled" and
  // "ButtonSizePix" (their defaults without an options root).
  BTool();
  // Releases the cage, the tool buttons, the groups and the observers; the
  // handles stay with their owners.
  ~BTool() override;

  // Empties the gizmo cage (storage kept) and drops the observers of handles
  // that are gone.
  virtual void Reset();
  // The tool's box in the viewport's 2D drawing system, the reference of
  // button groups of type 1: none here.
  virtual bool CalcVptBoxDefer(BBox2D<double>& out, const Viewport& vp);
  virtual bool CalcToolCSys(CSys<double>& out) = 0;
  // Whether the tool's input has begun.
  virtual bool IsPhased() = 0;
  // Tool buttons, button groups; once phased the cage (colour 0), then,
  // when handles is set, every live handle and a brush-3 point in colour 5
  // on the active handle when it is enabled and may be a pivot.
  virtual void Draw(Viewport& vp, bool handles, bool unused);
  virtual e_MouseResult MouseHover(BEvent& ev);
  virtual e_MouseResult MouseDown(BEvent& ev, Scene& scene);
  virtual e_MouseResult MouseUp(BEvent& ev, Scene& scene);
  // MOUSE_BUT_MOVE while the buttons are enabled and one is held down, else
  // MOUSE_NOTHING: the host adapter then keeps the drag from the tool.
  virtual e_MouseResult MouseMove(BEvent& ev, Scene& scene);
  // The choice (object) whose field holds this tool; null for a tool held
  // by nothing or by something that is no choice.
  virtual const Choice* ParentChoiceC() const;
  virtual Choice* ParentChoiceM();
  // The tool's button box in work-plane x and y, along which its tool
  // buttons are laid out; none here (construction-plane tools have one).
  virtual const BBox2D<double>* ButtonBoxC() const { return nullptr; }

  // "Fix" (0 without the field) and its reset to 0.
  int Fix() const;
  void FixDefault() { TagDefault(kFix); }

  // The box of the positions of the live handles (handles that are gone are
  // skipped); an unset box when there are none.
  BBox<double> CalcBox() const;
  // The diagonal of CalcBox() / 10000, at least 1e-10; 1e-10 also without a
  // live handle (an infinite tolerance would reach the constructions that
  // read it).
  double CalcThresh() const;
  // CalcToolCSys with the third axis negated: the host's axis convention.
  bool CalcToolCSysPlatf(CSys<double>& out);
  // A shown tool button on the tool's work plane (its fourth field when it
  // is "WorkUcs"; otherwise the button has no plane and is never drawn or
  // hit) beside its button box; owned by the tool.
  SSlave<UcsBut> AddBToolButton(int row, int column, e_ButSize size, e_ButType type, int index, const char* label,
                                Tag& tag);
  // One cage segment per polygon edge, polygon after polygon, the closing
  // edge included.
  void AddGizmoCage(const Polys& polys);
  // The projection-axis picker, centred 30 pixels below the tool's box,
  // bound to the option "PickPortAxis" (no button without an options root).
  void IniPAxisBut();
  // The host's handle-position callback: with an active handle, pos := the
  // event ray's origin and the answer is the handle's priority + 1; else 0
  // and pos unchanged. index is not used.
  int Handle(BEvent& ev, Vec3<double>& pos, int index);
  // The host's handle-count callback: the number of handle observers with an
  // active handle and no tool button pressed; 1 otherwise.
  int HndCount() const;
  // The 2D box, in the viewport's drawing system, of the live handles that
  // are no origin handles, each seen from the camera onto the drawing plane;
  // unset when there are none.
  BBox2D<double> CalcBoxVpt(const Viewport& vp) const;

  SSlave<Hnd> activeHnd;
  Container<SSlave<Hnd>> hnds;
  Buttons buttons;
  BButGroup toolButtons;
  VectorArray<Vec3<double>, double> gizmoStarts;
  VectorArray<Vec3<double>, double> gizmoEnds;
};
