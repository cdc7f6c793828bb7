#pragma once
// The controls every older tool panel carries in its 0x8400 block, one get
// and one set helper each, on the sketch frame's record: "Surface",
// "Geometry Type", "Sides per Seg" (with the tool's own floor), "Polygon
// Boolean" with "Reduce", and the four UV controls over the legacy block's
// UV record. A get answers the value's storage in the record, or null when
// the control does not apply now; a set answers whether it stored the value
// (a refused value changes nothing). The panels end every stored value with
// their common tail.
//
// Values are checked before they are used: a null pointer or a number that
// is not finite is refused, a choice folds by the non-negative remainder of
// its count (so -5 folds into the list, never to an unset -1), and the
// stored-as-given choices ("Polygon Boolean") refuse a value outside their
// list.

#include <cstdint>
#include <vector>

#include "tools/sketch/SketchServer.h"

class Tag;
struct st_UV_OPTIONS;

enum : unsigned long {
  kLegacyCtlSurface = 0x8402,
  kLegacyCtlViewport = 0x8403,
  kLegacyCtlGeomType = 0x8404,
  kLegacyCtlPolBoolean = 0x8407,
  kLegacyCtlReduce = 0x8408,
  kLegacyCtlNurbsDiv = 0x8405,
  kLegacyCtlFreezeErr = 0x8409,
  kLegacyCtlOffsetTol = 0x840a,
  kLegacyCtlUvActive = 0x8410,
  kLegacyCtlUvRealWorld = 0x8411,
  kLegacyCtlUvSizeU = 0x8412,
  kLegacyCtlUvSizeV = 0x8413,
};

// The items of "Geometry Type" and "Polygon Boolean", null-ended.
extern const char* const kLegacyGeomTypeChoices[];
extern const char* const kLegacyPolBooleanChoices[];

// (value + n) mod n, never negative; 0 for n <= 0.
int LegacyFold(int value, int n);

// The options' "PolygonsNurbs" (0 polygons, 1 NURBS; 0 when missing).
int LegacyGeomType();
// The boolean options' "BoolMode" and "Reduce" (0 when missing).
int LegacyBoolMode();
int LegacyReduce();
// The legacy block's UV record of the primitive tools; null without it.
st_UV_OPTIONS* LegacyUv();

// "Surface": the position of the host's current surface among the current
// object's surfaces (0 when it is not among them). Set: the surface at that
// position becomes the host's current one; false for a position outside the
// list or a host that cannot change it.
void* LegacyGetSurface(SketchData& r);
bool LegacySetSurface(const void* value);

// "Geometry Type": "PolygonsNurbs"; set folds by 2.
void* LegacyGetGeomType(SketchData& r);
bool LegacySetGeomType(const void* value);

// "Sides per Seg" over the tool's sides field: only for polygon output.
// Set: a value below floor becomes floor, also in the panel's value.
void* LegacyGetSides(SketchData& r, Tag* sides);
bool LegacySetSides(Tag* sides, void* value, int floor);

// "Polygon Boolean": "BoolMode", only for polygon output; set refuses a
// value outside 0 to 3. "Reduce": only while "BoolMode" is not 0.
void* LegacyGetPolBoolean(SketchData& r);
bool LegacySetPolBoolean(const void* value);
void* LegacyGetReduce(SketchData& r);
bool LegacySetReduce(const void* value);

// The four UV controls: "Make UV Map" only for polygon output; "Real-World
// Size" also needs "Make UV Map"; "U Size" and "V Size" also "Real-World
// Size". A set stores "Make UV Map" always, "Real-World Size" while "Make UV
// Map" is on and the sizes while both are on, and is taken (true) either
// way; a negative size becomes 0, also in the panel's value. False only for
// a null or non-finite value.
void* LegacyGetUv(SketchData& r, unsigned long cid);
bool LegacySetUv(unsigned long cid, void* value);
// The same four controls over another UV record (the wall tool's), whatever
// the output kind; null or false without a record.
void* LegacyGetUvOf(SketchData& r, unsigned long cid, const st_UV_OPTIONS* uv);
bool LegacySetUvOf(unsigned long cid, void* value, st_UV_OPTIONS* uv);

// The common tail of a handled set of the older panels: the tool
// refreshed, the options saved, the panel's view refreshed (when xpanf and
// panel are given), test 1 and dirty 1; answers 2.
int LegacySetDone(SketchData& r, const st_LWXPanelFuncs* xpanf, st_LWXPanel* panel);

// ------------------------------------------------------------------ frame
//
// The older tools are one activation, one plain record (derived from
// SketchData: its inElems is the input mirror, snap and tool the snapping
// engine and input tool of the tools that have them) and static callbacks
// named by verb and tool. The activation is SketchActivateWith over the
// tool's table (needsTool false: tools without interaction have no input
// tool); the generic callbacks below are what a tool enters for the steps
// it does not do its own way. Done, help, dirty, count, handle, event and
// test are the sketch frame's (SketchDone ... SketchTest): the same steps.

// The largest division count a legacy panel takes.
constexpr int kLegacyMaxDivisions = 512;

template <class R, bool (*Setup)(R&)>
int LegacyActivate(int version, GlobalFunc* global, void* local, const SketchTable& table) {
  return SketchActivateWith(
      version, global, local, table, []() -> SketchData* { return new (std::nothrow) R(); },
      [](SketchData& d) { return Setup(static_cast<R&>(d)); });
}

// Down: the record's viewport refreshed from the host event and the scene's
// event filled from it; a press carrying the clone flag (8) answers test 4
// and never reaches the tool, any other goes to the tool's MouseDown and
// answers test 1. Answers 1.
int LegacyDown(void* instance, st_LWToolEvent* event);
// Adjust: unless the event carries the clone flag, the scene's event
// filled from it, the tool's MouseMove and Refresh; test 1, redraw; answers
// index.
int LegacyAdjust(void* instance, st_LWToolEvent* event, int index);
// Up: the tool's MouseUp; test 1, redraw.
void LegacyUp(void* instance, st_LWToolEvent* event);
// Draw: a local viewport refreshed from the access over the record's snap
// engine, the tool drawn into it, the redraw flag cleared.
void LegacyDraw(void* instance, st_LWWireDrawAccess* access);
// End: the snap engine's geometry reset, the input mirror reset, the tool
// reset, the options saved, test 1. The host's keep flag is not consulted.
void LegacyEnd(SketchData& r);

// The tolerance of the current view: 0.01 x the pixel size of the scene
// event's viewport, 1.5873015873015873e-6 without one.
inline double LegacyModelTol() { return SketchTolerance(); }

// A build's read of the layer: when the input mirror reports a changed or
// empty layer for op, it reads op's mesh (selMode, polType, layerMode as
// LwElements::AddLwMesh takes them) and true is answered; otherwise the
// mirror writes through op from now on (its last read's edit has ended)
// and false is answered. False, nothing read, for a null op or mirror.
bool LegacyReadLayer(SketchData& r, st_MeshEditOp* op, int selMode, int polType, int layerMode);

// ------------------------------------------------- tools on a ground axis
// The older tools that take their clicks themselves and build along the up
// axis of the first clicked view (floor, automatic roof) share these steps.

// Their mouse-down: the record's viewport refreshed from event and the
// scene's event filled from it; the first press while inactive makes the
// tool active and takes the view's axis as the ground axis (Top for a view
// without one, such as a perspective view); later presses keep it. The
// test code becomes 4 (clone) for the alternate button, else 1. What
// throws stays here.
void LegacyGroundDown(SketchData& r, st_LWToolEvent& event, std::int32_t& active, std::int32_t& groundAxis);
// Their clicks after an activation that answered 0 (ACTIVATE_OK): the
// host's down, move and event callbacks are the tool's own, and it has no
// count, handle or adjust. Any other answer is passed back untouched.
int LegacyGroundCallbacks(int answer, void* local, int (*down)(void*, st_LWToolEvent*),
                          void (*move)(void*, st_LWToolEvent*), void (*event)(void*, int));
// Whether a host event code resets such a tool: reset and activate always,
// a drop only while it is active.
bool LegacyGroundResets(int code, bool active);
// Their build's read: when the mirror reports a changed layer for op, its
// selected geometry (the snap layer mode's layers) is read again and
// source rebuilt from it (curves, polygons with UVs, topology); otherwise
// the mirror writes through op from now on. Whether source then holds any
// curve, polygon or surface.
bool LegacyReadSelection(SketchData& r, GObj& source, st_MeshEditOp* op);
// Their draw: the closed curves of outlines (the outlines of the last
// build) in colour 1 while active, then the redraw flag cleared.
void LegacyDrawOutlines(SketchData& r, st_LWWireDrawAccess* access, const Curs* outlines, bool active);

// A build callback around the tool's body: what the body throws stays
// here, and the test result ends at "nothing" either way.
template <class R, void (*Body)(R&, st_MeshEditOp*)>
const char* LegacyBuildCb(void* instance, st_MeshEditOp* op) {
  R* r = static_cast<R*>(instance);
  if (!r) return nullptr;
  try {
    Body(*r, op);
  } catch (...) {
  }
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

// ------------------------------------------------------------------ panel

// One row of a legacy panel: control id (0 ends the table), label, control
// kind, data type (null: no value, as a divider-only row never is), the
// choice strings (null-ended) of a choice, the callback of a button, and
// whether a divider follows the control.
struct LegacyControl {
  unsigned long cid;
  const char* label;
  const char* kind;
  const char* type;
  const char* const* choices;
  st_LWXPanelBtnClickFunc* button;
  bool divider;
};

// The host's three lists made from a table, kept for the panel's life (a
// tool keeps its form in a function-static).
class LegacyForm {
 public:
  explicit LegacyForm(const LegacyControl* table);
  const st_LWXPanelControl* Controls() const { return controls.data(); }
  const st_LWXPanelDataDesc* Data() const { return data.data(); }
  // Choice lists, button callbacks and dividers in table order, one list
  // ended by 0.
  const LWXPanelHint* Hints() const { return hints.data(); }
  // The ids of the buttons ("vButton"), ended by 0.
  const unsigned long* Buttons() const { return buttons.data(); }

 private:
  std::vector<st_LWXPanelControl> controls;
  std::vector<st_LWXPanelDataDesc> data;
  std::vector<LWXPanelHint> hints;
  std::vector<unsigned long> buttons;
};

// The panel (a view panel) from form on the sketch frame's builder, the
// record the user data of every button. Null when the host cannot make it.
st_LWXPanel* LegacyMakePanel(const st_LWXPanelFuncs*& xpanf, SketchData& r, const LegacyForm& form,
                             st_LWXPanelGetFunc* get, st_LWXPanelSetFunc* set);
// The record a button callback finds through its panel; null without one.
void* LegacyButtonRecord(const st_LWXPanelFuncs* xpanf, st_LWXPanel* panel, int cid);

// A set's value: false for a null pointer or a number that is not finite.
bool LegacyInt(const void* value, int& out);
bool LegacyDbl(const void* value, double& out);
// The common end of an accepted set: options saved, test 1, redraw;
// answers 2 (the host redraws the panel).
inline int LegacySetDone(SketchData& r) { return SketchSetDone(r); }

// ----------------------------------------------- shared controls of the block

// "Nurbs Divisions" ("Sides per Seg"): the legacy block's NurbsDivLeg. Set
// keeps it within floor and 512 (a value above becomes 512, one below the
// floor the floor); false for a null value or missing options.
void* LegacyGetNurbsDiv(SketchData& r);
bool LegacySetNurbsDiv(const void* value, int floor);
int LegacyClampDivisions(int v, int floor);

// "max freeze error": the options' FreezeErr, raised (Opt::FreezeErrFix) to
// a tenth of the scene event's pixel size when read and after a set.
void* LegacyGetFreezeErr(SketchData& r);
inline bool LegacySetFreezeErr(const void* value) { return SketchSetFreezeErr(value); }

// "Offset Tolerance": tol raised to a tenth of the scene event's pixel size
// (unchanged without a viewport). Set: false, tol unchanged, for a null or
// non-finite value.
double LegacyRaiseTol(double tol);
bool LegacySetOffsetTol(double& tol, const void* value);

// "Ground Viewport" / "Source Viewport": a choice among the host's views,
// named by kLegacyViewportChoices (0 Right ... 5 Back); get answers the
// tool's stored value, set folds the value into the list.
extern const char* const kLegacyViewportChoices[];
constexpr int kLegacyViewportCount = 6;
void* LegacyGetViewport(SketchData& r, int stored);
bool LegacySetViewport(int& stored, const void* value);
