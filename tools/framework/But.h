#pragma once
// In-viewport push buttons: a But is bound to a field (Tag) of a tool or an
// object and changes it when pressed. Buttons sit in the grid of a ButGroup
// (Buttons.h); sizes are pixels times the viewport's pixel size, so a button
// keeps its screen size at every zoom. What a button shows is read from its
// field at every drawing; a button whose field is gone shows as off and does
// nothing when pressed.

#include <cstdint>

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/SMaster.h"
#include "tools/framework/CSYSD_SM.h"
#include "foundation/text/DynamicString.h"

class BEvent;
class Tag;
class Viewport;

// What a tool's mouse operation did (the host adapters read it).
enum e_MouseResult : std::int32_t {
  MOUSE_NOTHING = 0,
  MOUSE_BUT_DOWN = 2,    // a viewport button was pressed
  MOUSE_BUT_UP = 3,      // a pressed viewport button was released
  MOUSE_BUT_MOVE = 4,    // the mouse moves while a viewport button is held
  MOUSE_BUT_HOVER = 5,   // the pointer is over a viewport button
  MOUSE_CS_FIRST = 7,    // first click of a construction-plane tool; an edit tool's press
  MOUSE_CS_NEXT = 8,     // a further click of a construction-plane tool
  MOUSE_EDIT_DRAG = 9,   // a drag handled by an edit tool
  MOUSE_EDIT_UP = 10,    // a release handled by an edit tool
};

// The reference box a button group hangs from: the viewport's box, the
// tool's own box (BTool::CalcVptBoxDefer), or the box of the object that
// embeds the tool (Choice::CalcVptBox).
enum e_ButGrpType : std::int32_t { BUTGRP_VIEWPORT = 0, BUTGRP_TOOL = 1, BUTGRP_PARENT = 2 };

// The options the buttons read: "ButtonsEnabled", "ButtonSizePix" and
// "ButtonGapPix" of the global options, their defaults (1, 40, 2) without an
// options root.
int ButtonOptEnabled();
int ButtonOptSizePix();
int ButtonOptGapPix();
// Whether p lies in a button's or group's box, its bounds included.
bool IsPntInButBox(const BBox2D<double>& box, const Vec2<double>& p);

class But {
 public:
  // Covers the grid cell (column, row) to (column + 1, row + 1); shown.
  But(const char* label, int column, int row);
  But(const But&) = delete;
  But& operator=(const But&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<But>* ThisSMC() const { return &master; }
  virtual const SSlave<But>* ThisSLC() const { return &master; }
  virtual SMaster<But>* ThisSM() { return &master; }
  virtual SSlave<But>* ThisSL() { return &master; }
  virtual ~But();
  // Whether the button shows as on.
  virtual bool CalcState() const = 0;
  // Outline in colour 2 (on) or 6 (off), grown by 2.1 pixels while hovered;
  // then the label: none for a null label, a symbol for "%c", else the text
  // at the box centre.
  virtual void Draw(Viewport& vp, const BBox2D<double>& groupBox);
  // Hit tests (bounds included) of the event point, respectively of the
  // point of the last mouse-down; a hit sets hovered, respectively pressed.
  virtual bool MouseHover(BEvent& ev, const BBox2D<double>& groupBox);
  virtual bool MouseDown(BEvent& ev, const BBox2D<double>& groupBox);
  virtual void MouseUp(BEvent&) { pressed = false; }
  virtual void MouseMove(BEvent&) {}
  // The label: the name, "" when it is empty; computed labels may be null.
  virtual const char* Name() const;
  // No coordinate system is tied to an in-viewport button.
  virtual SSlave<CSYSD_SM> PivotCSys() const { return SSlave<CSYSD_SM>(); }

  // The button's box in the viewport's 2D drawing system within a group box
  // whose lower-left corner is groupBox.min; p is the pixel size. False for
  // a hidden button.
  bool CalcBox(BBox2D<double>& out, const BBox2D<double>& groupBox, double p) const;

 protected:
  // What a press hit does.
  virtual void Press(BEvent&) {}

  SMaster<But> master;

 public:
  DynamicString<char> name;
  BBox2D<int> cell;  // grid cells covered: min (column, row), max (column end, row end)
  bool shown = true;
  bool hovered = false;
  bool pressed = false;
  int originColumn = 0;  // smallest column and row of the shown buttons of the group
  int originRow = 0;
};

// Flips an integer field between 0 and 1 (any non-zero counts as on).
class BoolBut : public But {
 public:
  BoolBut(const char* label, Tag& tag, int column, int row);
  bool CalcState() const override;

 protected:
  void Press(BEvent&) override;

 public:
  SSlave<Tag> tag;
};

// Flips a real field between 0 and 1 (anything but 0, NaN included, is on).
class DblBoolBut : public But {
 public:
  DblBoolBut(const char* label, Tag& tag, int column, int row);
  bool CalcState() const override;

 protected:
  void Press(BEvent&) override;

 public:
  SSlave<Tag> tag;
};

// Sets an integer field to its choice; on while the field holds it.
class ChoiceBut : public But {
 public:
  ChoiceBut(const char* label, Tag& tag, int choice, int column, int row);
  bool CalcState() const override;

 protected:
  void Press(BEvent&) override;

 public:
  SSlave<Tag> tag;
  int choice;
};

// Steps an enumeration field to its next choice, wrapping; labelled with the
// current choice's name. Never on.
class PopChoiceBut : public But {
 public:
  PopChoiceBut(Tag& tag, int column, int row);
  bool CalcState() const override { return false; }
  // The enumeration's name of the current choice; null when it has none.
  const char* Name() const override;

 protected:
  // An enumeration without choices (or a field that is none) is left as it
  // is.
  void Press(BEvent&) override;

 public:
  SSlave<Tag> tag;
};

// Raises an integer field by one up to its limit; on at or above it.
class IncrBut : public But {
 public:
  IncrBut(const char* label, Tag& tag, int limit, int column, int row);
  bool CalcState() const override;

 protected:
  void Press(BEvent&) override;

 public:
  SSlave<Tag> tag;
  int limit;
};

// Lowers an integer field by one down to its limit; on at or below it. At
// the limit a press clears the second field instead, when there is one.
class DecrBut : public But {
 public:
  DecrBut(const char* label, Tag& tag, SSlave<Tag> second, int limit, int column, int row);
  bool CalcState() const override;

 protected:
  void Press(BEvent&) override;

 public:
  SSlave<Tag> tag;
  SSlave<Tag> second;
  int limit;
};

// The projection-axis picker: shows the name of the bound axis while the
// viewport looks along it (either direction), "Set" otherwise; a press in an
// axis view binds the view's axis. Nothing is drawn or done in other views.
class PAxisBut : public But {
 public:
  PAxisBut(Tag& tag, int column, int row);
  bool CalcState() const override { return state; }
  // Computes label and state for vp's axis first.
  void Draw(Viewport& vp, const BBox2D<double>& groupBox) override;
  // Label and state for a view looking along axis (0 to 5).
  void Update(int axis);

 protected:
  void Press(BEvent& ev) override;

 public:
  SSlave<Tag> tag;
  bool state = false;
};
