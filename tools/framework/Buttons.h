#pragma once
// Groups of in-viewport buttons and their holder. A ButGroup owns its
// buttons, laid in a grid and anchored at a cage point of a reference box
// (the viewport, the tool, or the object embedding the tool); Buttons holds
// a tool's groups and dispatches hover, press and release to them. A group
// whose reference box cannot be computed (the host's viewport knows no box)
// is neither drawn nor hit.

#include "foundation/containers/Container.h"
#include "foundation/math/BBox.h"
#include "foundation/ownership/SMaster.h"
#include "tools/framework/But.h"

class BTool;

class ButGroup : public Container<But> {
 public:
  ButGroup(e_ButGrpType type, e_Cage9 anchor, e_Cage9 pivot, const Vec2<int>& offset);
  ButGroup(const ButGroup&) = delete;
  ButGroup& operator=(const ButGroup&) = delete;
  ~ButGroup() override;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<ButGroup>* ThisSMC() const { return &master; }
  virtual const SSlave<ButGroup>* ThisSLC() const { return &master; }
  virtual SMaster<ButGroup>* ThisSM() { return &master; }
  virtual SSlave<ButGroup>* ThisSL() { return &master; }

  // Appends a button (owned from now on) and returns it.
  But* AddBut(But* b);

  // The group's box in the viewport's 2D drawing system: the grid span of
  // the shown buttons times buttonSize pixels, its cage point `pivot` placed
  // on the reference box's cage point `anchor` moved by offset pixels. Every
  // shown button records the group's smallest column and row. False
  // without buttons (or without a shown one), or when the reference box is
  // not known.
  bool CalcVptBox(BBox2D<double>& box, const Viewport& vp, const SSlave<BTool>& tool, int buttonSize);
  // The first shown button under the event point (hover) or the down point
  // (press) within the group's box; MOUSE_BUT_HOVER / MOUSE_BUT_DOWN on a
  // hit, else MOUSE_NOTHING.
  e_MouseResult MouseHover(BEvent& ev, const SSlave<BTool>& tool, int buttonSize);
  e_MouseResult MouseDown(BEvent& ev, const SSlave<BTool>& tool, int buttonSize);
  void Draw(Viewport& vp, const SSlave<BTool>& tool, int buttonSize);

 private:
  SMaster<ButGroup> master;

 public:
  e_ButGrpType type;
  e_Cage9 anchor;
  e_Cage9 pivot;
  Vec2<int> offset;  // pixels
  bool shown = true;
  bool hovered = false;
  bool pressed = false;
};

class Buttons {
 public:
  // Keeps the observers and creates the default group: hanging from the
  // viewport's lower-right corner, 30 pixels up. Empty option observers
  // read as the options' defaults (enabled, 40 pixels).
  Buttons(SSlave<BTool> tool, SSlave<Tag> enabled, SSlave<Tag> size);
  Buttons(const Buttons&) = delete;
  Buttons& operator=(const Buttons&) = delete;
  virtual ~Buttons();

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<Buttons>* ThisSMC() const { return &master; }
  virtual const SSlave<Buttons>* ThisSLC() const { return &master; }
  virtual SMaster<Buttons>* ThisSM() { return &master; }
  virtual SSlave<Buttons>* ThisSL() { return &master; }

  // A new group, to which the caller adds its buttons.
  ButGroup* AddGrpM(e_ButGrpType type, e_Cage9 anchor, e_Cage9 pivot, const Vec2<int>& offset);

  // Nothing (MOUSE_NOTHING) while the buttons are disabled.
  e_MouseResult MouseHover(BEvent& ev);
  e_MouseResult MouseDown(BEvent& ev);
  // MOUSE_BUT_UP when a press is released (every pressed flag cleared).
  e_MouseResult MouseUp(BEvent& ev);
  void UnHover();
  void Up();
  void Draw(Viewport& vp);

  bool IsEnabled() const;
  int SizePix() const;
  ButGroup* DefaultGrp() const { return defaultGrp.Obj(); }

 private:
  SMaster<Buttons> master;

 public:
  SSlave<BTool> tool;
  SSlave<Tag> enabled;
  SSlave<Tag> size;
  Container<ButGroup> groups;
  SSlave<ButGroup> defaultGrp;
  bool hovered = false;
  bool pressed = false;
};
