/*
 * Builds a floating host panel from a table of rows and keeps it and the options in step in both
 * directions. A control's event writes one setting, then a refresh pushes the settings back into
 * the controls, then both stores are saved. The refresh comes before the save because it also
 * corrects settings, and the corrected values must reach the files. The control handles are shared
 * state: showSNAPpanel fills them, ForgetPanel nulls them, and a non-null panelSnap marks the
 * panel as open. Most settings are plain fields of options->Snap, while the three work-plane
 * fields are tags found through SnapOpt::CurrentM.
 */
#include "tools/snap/SnapPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cells/Tag.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/SnapOpt.h"
#include "sdk/Globals.h"

// Stays set after the panel closes, so it does not tell whether a panel is open; only panelSnap
// does.
const st_LWPanelFuncs* panfSnap = nullptr;
st_LWPanel* panelSnap = nullptr;

// Events are told apart by comparing the sender with these handles. They are all null while the
// panel is closed, so eventSNAP turns away a null sender before it compares anything.
st_LWControl* ctl_UCS_MODE = nullptr;
st_LWControl* ctl_UCS_RULER = nullptr;
st_LWControl* ctl_UCS_CORN = nullptr;
st_LWControl* ctl_SNAP = nullptr;
st_LWControl* ctl_SNAP_BG = nullptr;
st_LWControl* ctl_SNAP_NEAR = nullptr;
st_LWControl* ctl_SNAP_END = nullptr;
st_LWControl* ctl_SNAP_PNT = nullptr;
st_LWControl* ctl_SNAP_PERP = nullptr;
st_LWControl* ctl_SNAP_TAN = nullptr;
st_LWControl* ctl_SNAP_CENT = nullptr;
st_LWControl* ctl_SNAP_INT = nullptr;
st_LWControl* ctl_SNAP_AXIS = nullptr;
st_LWControl* ctl_SNAP_INST = nullptr;
st_LWControl* ctl_SNAP_RULER = nullptr;
st_LWControl* ctl_SNAP_RULER_MODE = nullptr;
st_LWControl* ctl_SNAP_RULER_ABS = nullptr;
st_LWControl* ctl_SNAP_RULER_REL = nullptr;
st_LWControl* ctl_SNAP_PROJ = nullptr;
st_LWControl* ctl_SNAP_PROJ_COUNT = nullptr;
st_LWControl* ctl_SNAP_PROJ_PERP = nullptr;
st_LWControl* ctl_SNAP_PROJ_TAN = nullptr;
st_LWControl* ctl_SNAP_PROJ_ORTHO = nullptr;
st_LWControl* ctl_SNAP_ANGLE_bool = nullptr;
st_LWControl* ctl_SNAP_ANGLE_CHOICE = nullptr;
st_LWControl* ctl_SNAP_ANGLE = nullptr;
st_LWControl* ctl_SNAP_GRID_MODE = nullptr;
st_LWControl* ctl_SNAP_GRID_VALUE = nullptr;
st_LWControl* ctl_SNAP_CLEAR = nullptr;

namespace {

// In these lists the position of an item is the number stored, so "fixed" is saved as 2 and
// reordering items would change the meaning of saved options. The null entry ends each list, as no
// count is passed to the host.
const char* const UCS_mode[] = {"off", "auto", "fixed", nullptr};
const char* const UCS_corner[] = {"Left Down", "Right Down", "Right Up", "Left Up", nullptr};
const char* const snap_ruler_mode[] = {"absolute", "relative", nullptr};
// Here the item itself is not stored: picking one only copies a preset into the angle. Item 0,
// "na", has no preset, which is why item n reads kAnglePresets[n - 1].
const char* const snap_angle_mode[] = {"na", "90", "45", "30", "15", "5", nullptr};
const char* const snap_grid_mode[] = {"OFF", "LW", "UCS", nullptr};

// The angle presets of items 1 to 5 of snap_angle_mode: pi/2, pi/4, pi/6,
// pi/12 and pi/36.
constexpr double kAnglePresets[] = {1.5707963267948966, 0.7853981633974483, 0.5235987755982988,
                                    0.2617993877991494, 0.08726646259971647};

// Open, non-blocking, as a floating window.
constexpr int kOpenFlags = 0xc0;
// A control placed 21 pixels below another sits one row lower.
constexpr int kRowStep = 21;
// The same limits go into the slider descriptions and into the clamps of eventSNAP, so a value
// delivered from outside the slider's range still ends up inside it.
constexpr int kSliderMin = 1;
constexpr int kSliderMax = 100;

// How a control is placed: left to the host (below the control before it),
// at x on the row of control `ref`, or at x one row below control `ref`.
enum class Place { kBelow, kRowOf, kBelowOf };

// One line of the build table. The number of a control is its position in the table counted from
// 1, and a row may refer only to a row above it, because the referred control's position is read
// while the panel is being built.
struct ControlRow {
  const char* label;
  const char* type;
  int width;
  int height;
  bool horizontal;
  // Null for a control without a list of choices.
  const char* const* items;
  // Both 0 for a control that has no range.
  double min, max;
  Place place;
  // Read, like ref, only when place is not kBelow.
  int x;
  int ref;  // 1-based number of the control the placement refers to
  // The address of the global handle, so that the constant table can name handles that get their
  // value at run time. Null for the canvases, which edit nothing.
  st_LWControl** handle;
};

// The 36 controls in the order they are added.
const ControlRow kRows[] = {
    {"UCS", "ChoiceControl", 0, 0, true, UCS_mode, 0, 0, Place::kBelow, 0, 0, &ctl_UCS_MODE},
    {"Ucs Ruler", "BoolButtonControl", 72, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0,
     &ctl_UCS_RULER},
    {"", "PopupControl", 72, 0, false, UCS_corner, 0, 0, Place::kRowOf, 75, 2, &ctl_UCS_CORN},
    {"", "CanvasControl", 149, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0, nullptr},
    {"SNAP", "BoolButtonControl", 72, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0, &ctl_SNAP},
    {"BG LAYERS", "BoolButtonControl", 72, 0, false, nullptr, 0, 0, Place::kRowOf, 82, 5,
     &ctl_SNAP_BG},
    {"", "CanvasControl", 149, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0, nullptr},
    {"NEAR", "BoolButtonControl", 48, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0,
     &ctl_SNAP_NEAR},
    {"END", "BoolButtonControl", 48, 0, false, nullptr, 0, 0, Place::kRowOf, 55, 8,
     &ctl_SNAP_END},
    {"PNT", "BoolButtonControl", 48, 0, false, nullptr, 0, 0, Place::kRowOf, 106, 8,
     &ctl_SNAP_PNT},
    {"PERP", "BoolButtonControl", 48, 0, false, nullptr, 0, 0, Place::kBelowOf, 4, 8,
     &ctl_SNAP_PERP},
    {"TAN", "BoolButtonControl", 48, 0, false, nullptr, 0, 0, Place::kBelowOf, 55, 8,
     &ctl_SNAP_TAN},
    {"CENT", "BoolButtonControl", 48, 0, false, nullptr, 0, 0, Place::kBelowOf, 106, 8,
     &ctl_SNAP_CENT},
    {"INT", "BoolButtonControl", 48, 0, false, nullptr, 0, 0, Place::kBelowOf, 4, 11,
     &ctl_SNAP_INT},
    {"AXIS", "BoolButtonControl", 48, 0, false, nullptr, 0, 0, Place::kBelowOf, 55, 11,
     &ctl_SNAP_AXIS},
    {"INST", "BoolButtonControl", 48, 0, false, nullptr, 0, 0, Place::kBelowOf, 106, 11,
     &ctl_SNAP_INST},
    {"", "CanvasControl", 149, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0, nullptr},
    {"RULER SNAP", "BoolButtonControl", 154, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0,
     &ctl_SNAP_RULER},
    {"Mode", "ChoiceControl", 0, 0, true, snap_ruler_mode, 0, 0, Place::kBelow, 0, 0,
     &ctl_SNAP_RULER_MODE},
    {"Value", "FloatControl", 0, 0, false, nullptr, 0, 0, Place::kBelowOf, 4, 19,
     &ctl_SNAP_RULER_ABS},
    {"division", "MiniSliderControl", 0, 0, false, nullptr, kSliderMin, kSliderMax,
     Place::kBelowOf, 4, 20, &ctl_SNAP_RULER_REL},
    {"", "CanvasControl", 149, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0, nullptr},
    {"PROJECTION SNAP", "BoolButtonControl", 154, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0,
     &ctl_SNAP_PROJ},
    {"Max", "MiniSliderControl", 0, 0, false, nullptr, kSliderMin, kSliderMax, Place::kBelow, 0,
     0, &ctl_SNAP_PROJ_COUNT},
    {"PERP", "BoolButtonControl", 48, 0, false, nullptr, 0, 0, Place::kBelowOf, 4, 24,
     &ctl_SNAP_PROJ_PERP},
    {"TAN", "BoolButtonControl", 48, 0, false, nullptr, 0, 0, Place::kBelowOf, 55, 24,
     &ctl_SNAP_PROJ_TAN},
    {"ORTHO", "BoolButtonControl", 48, 0, false, nullptr, 0, 0, Place::kBelowOf, 106, 24,
     &ctl_SNAP_PROJ_ORTHO},
    {"", "CanvasControl", 149, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0, nullptr},
    {"ANGLE SNAP <ctrl>", "BoolButtonControl", 154, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0,
     &ctl_SNAP_ANGLE_bool},
    {"", "ChoiceControl", 0, 0, true, snap_angle_mode, 0, 0, Place::kBelow, 0, 0,
     &ctl_SNAP_ANGLE_CHOICE},
    {"angle", "AngleControl", 0, 0, false, nullptr, 0, 360, Place::kBelow, 0, 0, &ctl_SNAP_ANGLE},
    {"", "CanvasControl", 149, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0, nullptr},
    {"GRID", "ChoiceControl", 0, 0, true, snap_grid_mode, 0, 0, Place::kBelow, 0, 0,
     &ctl_SNAP_GRID_MODE},
    {"Value", "FloatControl", 0, 0, false, nullptr, 0, 0, Place::kBelowOf, 4, 33,
     &ctl_SNAP_GRID_VALUE},
    {"", "CanvasControl", 149, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0, nullptr},
    {"clear all", "ButtonControl", 154, 0, false, nullptr, 0, 0, Place::kBelow, 0, 0,
     &ctl_SNAP_CLEAR},
};
// Taken from the table, so the loops and allControls follow when a row is added. The ref numbers
// do not: a row inserted above number 8 would make every placement that refers to 8 use the wrong
// control.
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

// Every control's handle, canvases included; null while the panel is closed.
st_LWControl* allControls[kRowCount] = {};

// Drops the pointers only and destroys nothing, so it serves the host's own close as well as our
// destroy. It also works on a half-built panel, since nulling an entry that is already null
// changes nothing.
void ForgetPanel() {
  panelSnap = nullptr;
  for (int i = 0; i < kRowCount; ++i) {
    allControls[i] = nullptr;
    if (kRows[i].handle) *kRows[i].handle = nullptr;
  }
}

// ------------------------------------------------ control values

st_LWPanValue ValueOf(st_LWControl* c) {
  // Zeroed first, so a control that is missing or has no getter yields defined contents.
  st_LWPanValue v{};
  if (c && c->get) c->get(c, CTL_VALUE, &v);
  return v;
}

// The control's value as an integer: a number is truncated and kept inside
// the int range; NaN and values of no number kind read as 0.
int IntValue(st_LWControl* c) {
  const st_LWPanValue v = ValueOf(c);
  if (v.kind == PANVAL_INT) return v.intv;
  // Converting a double outside the int range is undefined, so the clamp comes before the cast:
  // 3e9 gives 2147483647 and 2.9 gives 2. NaN passes through a clamp unchanged and has to be
  // excluded beforehand.
  if (v.kind == PANVAL_FLOAT && !std::isnan(v.flt))
    return static_cast<int>(std::clamp(v.flt, -2147483648.0, 2147483647.0));
  return 0;
}

// The control's value as a double; false (out unchanged) when it holds no
// finite number.
bool FloatValue(st_LWControl* c, double& out) {
  const st_LWPanValue v = ValueOf(c);
  double d = 0;
  if (v.kind == PANVAL_INT) {
    d = v.intv;
  } else if (v.kind == PANVAL_FLOAT) {
    d = v.flt;
  } else {
    return false;
  }
  // Stops NaN and both infinities, so out is written only with a usable number. An integer value
  // always passes.
  if (!std::isfinite(d)) return false;
  out = d;
  return true;
}

// Fills the integer and the floating member alike, so the number is there whichever of the two is
// read.
void SetIntValue(st_LWControl* c, int value) {
  if (!c || !c->set) return;
  st_LWPanValue v{};
  v.kind = PANVAL_INT;
  v.intv = value;
  v.flt = value;
  c->set(c, CTL_VALUE, &v);
}

void SetFloatValue(st_LWControl* c, double value) {
  if (!c || !c->set) return;
  st_LWPanValue v{};
  v.kind = PANVAL_FLOAT;
  v.flt = value;
  c->set(c, CTL_VALUE, &v);
}

// Enabling goes through the control's draw entry: the drawing mode decides whether it appears live
// or ghosted. The value of the control is not touched.
void Enable(st_LWControl* c, bool enabled) {
  if (c && c->draw) c->draw(c, enabled ? DR_RENDER : DR_GHOST);
}

// Answers 0 when the attribute cannot be read as an integer.
int Attribute(st_LWControl* c, int attribute) {
  st_LWPanValue v{};
  if (c && c->get) c->get(c, attribute, &v);
  return v.kind == PANVAL_INT ? v.intv : 0;
}

void SetAttribute(st_LWControl* c, int attribute, int value) {
  if (!c || !c->set) return;
  st_LWPanValue v{};
  v.kind = PANVAL_INT;
  v.intv = value;
  c->set(c, attribute, &v);
}

// --------------------------------------------- the work-plane fields

// The integer of a field of the snapping options (0 without options).
int SnapField(int index) {
  // Looked up on each call, so no pointer to the options is kept from one event to the next.
  const SnapOpt* s = SnapOpt::CurrentM();
  return s ? s->IntOf(index) : 0;
}

Tag* SnapTag(int index) {
  SnapOpt* s = SnapOpt::CurrentM();
  BTag* t = s ? s->TagAt(index) : nullptr;
  // The kind is tested before the cast, because a static_cast would accept a cell of another kind
  // without notice.
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// Stores value through the field's changing access (marked changed).
void StoreDirt(Tag* t, int value) {
  // The field may be missing or may give no access; in both cases nothing is stored.
  if (int* p = t ? t->IntDirt() : nullptr) *p = value;
}

// "Corner" is an option field: on the next refresh it takes the value of the
// tool field it follows, so that field gets the value too, then the tree is
// refreshed.
void StoreCorner(int value) {
  Tag* t = SnapTag(SnapOpt::kCorner);
  if (!t) return;
  StoreDirt(t, value);
  Cell* focus = t->focus.Obj();
  // Skips a field that follows nothing or itself, and checks the cell's kind before treating it as
  // a tag.
  if (focus && focus != t && focus->CellSKey() == Tag::kCellSKey)
    StoreDirt(static_cast<Tag*>(focus), value);
  // Must come after both writes. With both fields at 0 and 2 chosen, both hold 2 by now, so
  // copying the tool's value keeps 2; without the second write the option would fall back to 0.
  if (g_opt.Obj()) g_opt->Refresh();
}

int Bool(st_LWControl* c) { return IntValue(c) != 0 ? 1 : 0; }

// The switch a control of the legacy settings edits; null for the others.
std::int32_t* SwitchOf(SNAP_OPTIONS& s, st_LWControl* c) {
  // Built on each call, since the handles change whenever the panel is reopened. BG LAYERS and Ucs
  // Ruler are left out because eventSNAP handles them in branches of their own.
  const struct {
    st_LWControl* control;
    std::int32_t* field;
  } switches[] = {
      {ctl_SNAP, &s.SnapOnLeg},
      {ctl_SNAP_NEAR, &s.SnapNear},
      {ctl_SNAP_END, &s.SnapEnd},
      {ctl_SNAP_PNT, &s.SnapPnt},
      {ctl_SNAP_PERP, &s.SnapPerp},
      {ctl_SNAP_TAN, &s.SnapTan},
      {ctl_SNAP_INT, &s.SnapInt},
      {ctl_SNAP_CENT, &s.SnapCent},
      {ctl_SNAP_AXIS, &s.SnapAxis},
      {ctl_SNAP_INST, &s.SnapInst},
      {ctl_SNAP_RULER, &s.SnapRuler},
      {ctl_SNAP_PROJ, &s.SnapProj},
      {ctl_SNAP_PROJ_PERP, &s.SnapProjPerp},
      {ctl_SNAP_PROJ_TAN, &s.SnapProjTan},
      {ctl_SNAP_PROJ_ORTHO, &s.SnapProjOrtho},
      {ctl_SNAP_ANGLE_bool, &s.SnapAngleOn},
  };
  for (const auto& w : switches)
    if (w.control == c) return w.field;
  return nullptr;
}

}  // namespace

bool SaveSnapOptions() {
  if (SaveOptions(options, g_opt)) return true;
  sys.ObjDefer()->MessageError("Cannot write to cfg file!", nullptr);
  return false;
}

// Works in two passes, enabled states first and values second. The first pass may switch the ruler
// off, and the second must show that result.
void RefreshPanelSNAP() {
  if (!panelSnap || !options.Obj()) return;
  SNAP_OPTIONS& s = options->Snap;
  const int mode = SnapField(SnapOpt::kMode);

  // Enabled states.
  for (st_LWControl* c : {ctl_UCS_MODE, ctl_UCS_RULER, ctl_SNAP, ctl_SNAP_ANGLE_CHOICE,
                          ctl_SNAP_ANGLE, ctl_SNAP_GRID_MODE, ctl_SNAP_CLEAR})
    Enable(c, true);
  // The corner can be chosen only with item 1, "auto".
  Enable(ctl_UCS_CORN, mode == 1);
  const bool on = s.SnapOnLeg != 0;
  const bool proj = s.SnapProj != 0;
  for (st_LWControl* c : {ctl_SNAP_BG, ctl_SNAP_NEAR, ctl_SNAP_END, ctl_SNAP_PNT, ctl_SNAP_PERP,
                          ctl_SNAP_TAN, ctl_SNAP_INT, ctl_SNAP_CENT, ctl_SNAP_AXIS, ctl_SNAP_INST,
                          ctl_SNAP_PROJ, ctl_SNAP_ANGLE_bool})
    Enable(c, on);
  for (st_LWControl* c :
       {ctl_SNAP_PROJ_COUNT, ctl_SNAP_PROJ_PERP, ctl_SNAP_PROJ_TAN, ctl_SNAP_PROJ_ORTHO})
    Enable(c, on && proj);
  bool ruler = false;
  if (on) {
    // The ruler refines a near or projected point: without either it has
    // nothing to work on, so it is switched off.
    const bool rulerAllowed = s.SnapNear != 0 || proj;
    // This changes the setting itself, not just its display, and only while SNAP is on. With SNAP
    // off a stored 1 survives until a refresh finds SNAP on and neither NEAR nor projection set.
    if (!rulerAllowed) s.SnapRuler = 0;
    Enable(ctl_SNAP_RULER, rulerAllowed);
    ruler = rulerAllowed && s.SnapRuler != 0;
  } else {
    Enable(ctl_SNAP_RULER, false);
  }
  Enable(ctl_SNAP_RULER_MODE, ruler);
  // Mode 0 opens the value and mode 1 the divisions, so at most one of the two can be edited.
  Enable(ctl_SNAP_RULER_ABS, ruler && s.SnapRulerMode == 0);
  Enable(ctl_SNAP_RULER_REL, ruler && s.SnapRulerMode == 1);
  Enable(ctl_SNAP_GRID_VALUE, s.SnapGridMode == 2);

  // Values: the mode switches read 0 while SNAP is off, the settings keep
  // their values.
  SetIntValue(ctl_UCS_MODE, mode);
  SetIntValue(ctl_UCS_RULER, SnapField(SnapOpt::kUcsRul));
  SetIntValue(ctl_UCS_CORN, SnapField(SnapOpt::kCorner));
  SetIntValue(ctl_SNAP, s.SnapOnLeg);
  // The values are copied at this point, so the table has to be built after the ruler correction
  // above.
  const struct {
    st_LWControl* control;
    std::int32_t value;
  } gated[] = {
      {ctl_SNAP_BG, s.SnapBgLayersLeg}, {ctl_SNAP_NEAR, s.SnapNear}, {ctl_SNAP_END, s.SnapEnd},
      {ctl_SNAP_PNT, s.SnapPnt},        {ctl_SNAP_PERP, s.SnapPerp}, {ctl_SNAP_TAN, s.SnapTan},
      {ctl_SNAP_INT, s.SnapInt},        {ctl_SNAP_CENT, s.SnapCent}, {ctl_SNAP_AXIS, s.SnapAxis},
      {ctl_SNAP_INST, s.SnapInst},      {ctl_SNAP_RULER, s.SnapRuler},
      {ctl_SNAP_PROJ, s.SnapProj},      {ctl_SNAP_ANGLE_bool, s.SnapAngleOn},
  };
  for (const auto& g : gated) SetIntValue(g.control, on ? g.value : 0);
  SetIntValue(ctl_SNAP_RULER_MODE, s.SnapRulerMode);
  SetFloatValue(ctl_SNAP_RULER_ABS, s.SnapRulerAbs);
  SetIntValue(ctl_SNAP_RULER_REL, s.SnapRulerRel);
  SetIntValue(ctl_SNAP_PROJ_COUNT, s.SnapProjCount);
  SetIntValue(ctl_SNAP_PROJ_PERP, s.SnapProjPerp);
  SetIntValue(ctl_SNAP_PROJ_TAN, s.SnapProjTan);
  SetIntValue(ctl_SNAP_PROJ_ORTHO, s.SnapProjOrtho);
  SetIntValue(ctl_SNAP_GRID_MODE, s.SnapGridMode);
  SetFloatValue(ctl_SNAP_GRID_VALUE, s.SnapGridValue);
  // The angle step must be positive to mean anything; NaN fails the test
  // too.
  if (!(s.SnapAngle > 0)) s.SnapAngle = 0;
  // The preset choice is not set during a refresh, so it keeps showing the item the user picked.
  SetFloatValue(ctl_SNAP_ANGLE, s.SnapAngle);
}

// Finds the setting by comparing the sender with the handles, one branch per kind of value. The
// data argument is not used. A sender that matches no branch, such as a canvas, changes no setting
// but still leads to a refresh and a save.
void eventSNAP(st_LWControl* c, void*) {
  if (!c || !panelSnap || !options.Obj()) return;
  SNAP_OPTIONS& s = options->Snap;
  double d = 0;
  if (c == ctl_UCS_MODE) {
    // Keeps the value on an existing item: 7 becomes 2, "fixed".
    StoreDirt(SnapTag(SnapOpt::kMode), std::clamp(IntValue(c), 0, 2));
  } else if (c == ctl_UCS_RULER) {
    StoreDirt(SnapTag(SnapOpt::kUcsRul), IntValue(c));
  } else if (c == ctl_UCS_CORN) {
    // The remainder of a negative number is negative in C++, hence the added 4: -1 gives -1, then
    // 3, and stays 3, while 9 gives 1, then 5, then 1.
    StoreCorner(((IntValue(c) % 4) + 4) % 4);
  } else if (c == ctl_SNAP_BG) {
    s.SnapBgLayersLeg = Bool(c);
    sys.ObjDefer()->MessageInfo("Tool must be restarted for taking the effect!", nullptr);
  } else if (std::int32_t* field = SwitchOf(s, c)) {
    *field = Bool(c);
  } else if (c == ctl_SNAP_RULER_MODE) {
    s.SnapRulerMode = std::clamp(IntValue(c), 0, 1);
  } else if (c == ctl_SNAP_RULER_ABS) {
    if (FloatValue(c, d)) s.SnapRulerAbs = d;
  } else if (c == ctl_SNAP_RULER_REL) {
    s.SnapRulerRel = std::clamp(IntValue(c), kSliderMin, kSliderMax);
  } else if (c == ctl_SNAP_PROJ_COUNT) {
    s.SnapProjCount = std::clamp(IntValue(c), kSliderMin, kSliderMax);
  } else if (c == ctl_SNAP_ANGLE_CHOICE) {
    const int item = IntValue(c);
    // Item 2, "45", reads index 1 and stores pi/4. Item 0 and numbers past the list leave the
    // angle alone.
    if (item >= 1 && item <= 5) s.SnapAngle = kAnglePresets[item - 1];
  } else if (c == ctl_SNAP_ANGLE) {
    if (FloatValue(c, d)) s.SnapAngle = d;
    // A typed angle need not match a preset, so the choice goes back to "na", an item that writes
    // no angle.
    SetIntValue(ctl_SNAP_ANGLE_CHOICE, 0);
  } else if (c == ctl_SNAP_GRID_MODE) {
    s.SnapGridMode = std::clamp(IntValue(c), 0, 2);
  } else if (c == ctl_SNAP_GRID_VALUE) {
    if (FloatValue(c, d)) s.SnapGridValue = d;
  } else if (c == ctl_SNAP_CLEAR) {
    // SNAP itself, BG LAYERS and the projection's PERP, TAN and ORTHO are not in this list and
    // keep their state, as do all modes and numbers.
    for (std::int32_t* f : {&s.SnapNear, &s.SnapEnd, &s.SnapPnt, &s.SnapPerp, &s.SnapTan,
                            &s.SnapProj, &s.SnapInt, &s.SnapCent, &s.SnapAxis, &s.SnapInst,
                            &s.SnapRuler, &s.SnapAngleOn})
      *f = 0;
  }
  // Turning NEAR off while projection is off makes this call set SnapRuler to 0. Saving first
  // would leave the old 1 in the file.
  RefreshPanelSNAP();
  SaveSnapOptions();
}

void closePanSnap(st_LWPanel*, void*) { ForgetPanel(); }

void showSNAPpanel(bool toggle) {
  if (panelSnap) {
    if (!toggle) return;
    // Needs panelSnap, so it runs before the handles are forgotten.
    if (panfSnap && panfSnap->destroy) panfSnap->destroy(panelSnap);
    ForgetPanel();
    return;
  }
  const auto* pf = static_cast<const st_LWPanelFuncs*>(
      globalm ? globalm(GLOBAL_PANEL_SERVICES, 0) : nullptr);
  // Every required entry is checked before anything is created, so there is nothing to undo on
  // this exit.
  if (!pf || !pf->create || !pf->destroy || !pf->open || !pf->setPanel || !pf->addControl) return;
  st_LWPanel* panel = pf->create("Snap Panel");
  if (!panel) return;
  panfSnap = pf;
  panelSnap = panel;
  for (int i = 0; i < kRowCount; ++i) {
    const ControlRow& r = kRows[i];
    // The members are filled by position, and their order differs from that of ControlRow: the
    // items and the range come before the height.
    const st_LWPanControlDesc desc{r.width, r.items, r.min, r.max, r.height, r.horizontal ? 1 : 0};
    st_LWControl* c = pf->addControl(panel, r.type, &desc, r.label);
    if (!c) {
      // A panel with a control missing would leave its setting unreachable.
      pf->destroy(panel);
      ForgetPanel();
      return;
    }
    allControls[i] = c;
    if (r.handle) *r.handle = c;
    if (r.place != Place::kBelow) {
      // Read back from the host, which chose the position of controls such as NEAR. With NEAR at
      // 100, PERP (number 11, one row below 8) goes to 121, and INT, one row below 11, to 142.
      const int y = Attribute(allControls[r.ref - 1], CTL_Y);
      SetAttribute(c, CTL_X, r.x);
      SetAttribute(c, CTL_Y, r.place == Place::kRowOf ? y : y + kRowStep);
    }
  }
  // No handle can be null here, as the loop above returns on the first control that could not be
  // added. Canvases get the callback too.
  for (st_LWControl* c : allControls) {
    if (!c->set) continue;
    st_LWPanValue v{};
    v.kind = PANVAL_POINTER;
    v.pointer = nullptr;
    c->set(c, CTL_USERDATA, &v);
    v.pointer = reinterpret_cast<void*>(&eventSNAP);
    c->set(c, CTL_USEREVENT, &v);
  }
  // Registered before the panel opens, so a close by the user cannot leave stale handles behind.
  pf->setPanel(panel, PAN_USERCLOSE, reinterpret_cast<void*>(&closePanSnap));
  pf->open(panel, kOpenFlags);
  RefreshPanelSNAP();
}

// The version is tested first, so that with a foreign one neither the globals nor the options are
// touched. The host access has to be stored before showSNAPpanel, which asks it for the panel
// services.
int Activate_q_SNAP(int version, GlobalFunc* global, void* local, void*) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  globalm = global;
  localm = local;
  if (!options.Obj() || !g_opt.Obj()) return ACTIVATE_OK;
  // Runs on every activation, including the one that closes the panel.
  LoadOptions(options, g_opt);
  showSNAPpanel(true);
  return ACTIVATE_OK;
}
