#pragma once
// Tool buttons on the work plane: small rectangles drawn in the plane of a
// tool's work plane, in the 3D view itself, beside the tool's construction
// (below and right of its button box) or next to one of its handles. Each is
// bound to an integer or real field that a click changes. Sizes are pixels
// times the viewport's pixel size. A button whose field, plane or layout
// reference is not available is neither drawn nor hit.

#include <cstdint>

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/text/DynamicString.h"
#include "geometry/DrawStyle.h"

class BEvent;
class Hnd;
class Tag;
class Ucs;
class Viewport;

// Width x height in pixels: 0: 25 x 25, 1: 55 x 55, 2: 85 x 85, 3: 55 x 25;
// any other value: no size.
enum e_ButSize : std::int32_t { BUTSIZE_S = 0, BUTSIZE_M = 1, BUTSIZE_L = 2, BUTSIZE_WIDE = 3 };
// What a click does: 0 switch 0/1, 1 increase, 2 decrease (never below 1),
// 3 choose the button's index, 4 clear a real value. Other values: no hit.
enum e_ButType : std::int32_t {
  BUTTYPE_SWITCH = 0,
  BUTTYPE_INCR = 1,
  BUTTYPE_DECR = 2,
  BUTTYPE_CHOICE = 3,
  BUTTYPE_CLEAR_REAL = 4,
};

class UcsBut {
 public:
  // Hidden until its owner shows it. toolBox (the tool's button box, in
  // work-plane x and y) is not owned and may be null: such a button is laid
  // out only at a handle or in a plane override.
  UcsBut(int row, int column, e_ButSize size, e_ButType type, int index, const char* label, Tag& tag,
         SSlave<Tag> workPlane, const BBox2D<double>* toolBox);
  UcsBut(const UcsBut&) = delete;
  UcsBut& operator=(const UcsBut&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<UcsBut>* ThisSMC() const { return &master; }
  virtual const SSlave<UcsBut>* ThisSLC() const { return &master; }
  virtual SMaster<UcsBut>* ThisSM() { return &master; }
  virtual SSlave<UcsBut>* ThisSL() { return &master; }
  virtual ~UcsBut();

  // The work plane the field "WorkUcs" holds, when that field is alive and
  // its plane is set; else null.
  const Ucs* WorkUcsC() const;
  // The button's plane: the override, else the work plane's system; its
  // origin moved to the handle when one is attached and alive. False, out
  // unchanged, when there is neither override nor work plane.
  bool CalcLwButCSys(CSys<double>& out) const;
  // The four corners (counter-clockwise in the plane) and the label point.
  // False without a plane, or without the tool box when the button hangs at
  // neither handle nor override.
  bool GenerateFrame(VectorArray<Vec3<double>, double>& pts, const Viewport& vp) const;
  bool IsOn() const;
  // Outline in colour 2 (on) or 6 (off), then the symbol or the text label.
  // Nothing for a hidden button or a work plane seen edge-on.
  void Draw(Viewport& vp);
  // A click inside the frame (in the plane, for the event's view) applies
  // the button's kind; true for a hit.
  bool MouseDown(BEvent& ev);

  // Width and height of a size in pixels (0 x 0 for an unknown size).
  static Vec2<int> SizePix(e_ButSize size);

 private:
  void DrawSymbol(Viewport& vp, const VectorArray<Vec3<double>, double>& f, const CSys<double>& cs, double p,
                  e_Col col) const;

  SMaster<UcsBut> master;

 public:
  bool shown = false;
  e_ButType type = static_cast<e_ButType>(-1);
  int index = 0;
  SSlave<Tag> tag;
  e_ButSize size = static_cast<e_ButSize>(-1);
  int row = 0;
  int column = 0;
  DynamicString<char> label;
  SSlave<Tag> workPlane;
  const BBox2D<double>* toolBox = nullptr;  // not owned
  SSlave<Hnd> handle;
  const CSys<double>* planeOverride = nullptr;  // not owned
};
