#pragma once
// The frame the sketch servers share: the instance record's common part,
// the activation steps, the host callbacks that only pass the mouse to the
// input tool (down, adjust, handle, count, event, dirty, test, help, done),
// the working tolerance, the panel construction with the controls several
// panels carry, the target preparation of the curve servers, and the common
// parts of draw and end.
//
// A server derives its record from SketchData (or SketchCurveData), writes
// its own draw, build, end and panel callbacks and a setup, and activates
// through SketchActivate:
//
//   bool SetupX(st_XData& r) {
//     if (!SketchMakeMirrors(r) || !SketchMakeSnap(r)) return false;
//     r.tool.reset(XTool::Create());  ... the tool's extras ...
//     return true;
//   }
//   int Activate_q_XTool(int version, GlobalFunc* global, void* local, void*) {
//     return SketchActivate<st_XData, &SetupX>(version, global, local, kXCallbacks);
//   }
//
// Every callback runs on the host's tool thread. Every entry the host calls
// catches whatever escapes, so a failure inside never reaches the host.
// The record owns everything it points to and is freed by the done callback;
// the scene's observers of its snap engine and viewport read null after it.

#include <cstdint>
#include <memory>
#include <new>

#include "sdk/MeshEdit.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"
#include "tools/framework/LwViewport.h"

class BTool;
class CsTool;
class Hnd;
class CSnap;
class Curs;
class GObj;
class LwElements;
class Tag;
class Viewport;

// Control ids the sketch panels share (their own controls use ids from
// 0x8000 upwards; "Polygon" is one of them, shared by the curve servers).
enum : unsigned long {
  kSketchCtlColor = 0x8400,
  kSketchCtlBoolGeometry = 0x8406,
  kSketchCtlBoolMode = 0x8407,
  kSketchCtlAreaPol = 0x8000,
  kSketchCtlFreezeErr = 0x8409,
};

// The test codes, dirty answer and event codes the frame uses (the host's).
enum : int { kSketchDirty = TOOLDIRTY_WIREFRAME | TOOLDIRTY_HELPTEXT };
// The flag of a host mouse-down that asks for a clone of the built result.
constexpr int kSketchCloneFlag = 8;

// The choices of "Sketch Color" (the sketch colour names), null-ended for
// the host's string list hint; of "Boolean Geometry" and "Boolean Mode".
extern const char* const kSketchColorChoices[];
extern const char* const kSketchBoolGeometryChoices[];
extern const char* const kSketchBoolModeChoices[];

// The part of the instance record every sketch server has. A record is made
// zeroed (every member value-initialised) by the activation.
struct SketchData {
  SketchData();
  // The server's members go first (derived records), then the tool, the
  // snap engine and last the mirrors the engines read.
  virtual ~SketchData();
  SketchData(const SketchData&) = delete;
  SketchData& operator=(const SketchData&) = delete;

  std::unique_ptr<LwElements> outElems;  // target mirror: the build writes into it
  std::unique_ptr<LwElements> inElems;   // snap mirror: what the tool snaps to
  std::unique_ptr<CSnap> snap;           // over inElems; the scene's active engine
  std::unique_ptr<BTool> tool;           // the input tool (typed by the server)
  std::int32_t testCode = 0;             // answered by test
  std::int32_t dirtyFlag = 0;            // non-zero while a redraw is pending
  // The viewport the down callback refreshes; it lives with the record,
  // so the scene event's observer of it reads null once the record is gone.
  LwViewport downVp;
  // The refusal a build said last (SketchSayOnce), null once a build made
  // something: a drag that keeps the reason says it once.
  const char* said = nullptr;
  // Storage of the values a get answers (the host reads them right away).
  int getInt = 0;
  double getDouble = 0.0;
  double get3[3] = {0.0, 0.0, 0.0};

  // ---- what the older modify servers do otherwise (their records set
  // these in their setup).
  // The tool's refresh after a mouse-down, and after a handled panel set.
  bool downRefresh = true;
  bool setRefresh = true;
  // The end stores the tool's work plane in the scene for the next tool.
  bool endStoresUcs = true;
  // The panels' set answers the sketch servers' shared controls first.
  bool sharedControls = true;
  // A clone press (the host keeps the result and starts a new edit) has
  // the next build read both mirrors again: the kept edit moved points that
  // still exist, which the change check does not see, and a build from the
  // old positions would undo it.
  bool readAfterClone = false;
  bool readNext = false;  // set by such a press, cleared by the read

  // ---- hooks of the automatic booleans (curve servers). The defaults are
  // those of a server without booleans.
  // "Boolean Geometry": the stored value, or null when it does not apply.
  virtual void* GetBoolGeometry() { return nullptr; }
  // "Boolean Geometry" set; false when the server does not handle it.
  virtual bool SetBoolGeometry(int) { return false; }
  // The boolean geometry and its buttons refreshed from the target object
  // (the last step of the target preparation).
  virtual void RefreshBooleans() {}
  // The server's own condition for showing "max freeze error" (beside
  // both boolean options being on).
  virtual bool FreezeErrApplies() const { return true; }
};

// The record of the curve servers (line, rectangle, arc, circle): the
// target object over outElems with its closed curve groups and the curves
// of the current build.
struct SketchCurveData : SketchData {
  SketchCurveData();
  ~SketchCurveData() override;

  std::unique_ptr<GObj> targetObj;  // curves and closed volumes of outElems
  std::unique_ptr<Curs> oldCurs;    // closed region loops of targetObj's curve groups
  std::unique_ptr<Curs> newCurs;    // the curves of the current build
};

// The server's own callbacks; the frame installs the others.
struct SketchCallbacks {
  void (*draw)(void* instance, st_LWWireDrawAccess* access);
  st_LWXPanel* (*panel)(void* instance);
  const char* (*build)(void* instance, st_MeshEditOp* op);
  void (*end)(void* instance, int keep);
  // Whether the server works through an input tool: a server that takes
  // its clicks itself (its own down and move) says false, and its
  // activation stands without one.
  bool needsTool = true;
};

// ------------------------------------------------------------ activation

// An activation, all of it: a version other than 4 answers 1 and nothing
// happens. Otherwise the host's global function is kept, the options
// loaded, a record made by make (zeroed) stored as the host's instance and
// the callback table filled (start, move and up stay unset); setup does
// the server's own steps (mirrors, engines, tool and its extras); then the
// tool's option-linked fields are focused (a server without input tool
// focuses its own in setup) and testCode set to 1; answer 0.
// A null host record, missing options or scene, a record that cannot be
// made, or a setup that fails or throws answer 2 with nothing left
// installed.
int SketchActivate(int version, GlobalFunc* global, void* local, const SketchCallbacks& cb,
                   SketchData* (*make)(), bool (*setup)(SketchData&));
// The same steps over a full table: the entries the server leaves null stay
// null; needsTool says whether a setup that makes no input tool fails.
struct SketchTable {
  st_LWToolFuncs tool;
  const char* (*build)(void* instance, st_MeshEditOp* op);
  int (*test)(void* instance);
  void (*end)(void* instance, int keep);
  bool needsTool;
};
int SketchActivateWith(int version, GlobalFunc* global, void* local, const SketchTable& table,
                       SketchData* (*make)(), bool (*setup)(SketchData&));
template <class R, bool (*Setup)(R&)>
int SketchActivate(int version, GlobalFunc* global, void* local, const SketchCallbacks& cb) {
  return SketchActivate(
      version, global, local, cb, []() -> SketchData* { return new (std::nothrow) R(); },
      [](SketchData& d) { return Setup(static_cast<R&>(d)); });
}
// Setup steps shared by every server: outElems and inElems; snap over
// inElems with the legacy snap options, made the scene's active engine
// (and the scene event's). False when there are no options or scene.
bool SketchMakeMirrors(SketchData& r);
bool SketchMakeSnap(SketchData& r);
// The curve servers' target object over outElems, oldCurs and newCurs.
bool SketchMakeTarget(SketchCurveData& r);

// ------------------------------------------------------------- callbacks
// Installed by SketchActivate; public for servers that call them.

void SketchDone(void* instance);
const char* SketchHelp(void* instance, st_LWToolEvent* event);
int SketchDirtyCb(void* instance);
int SketchCount(void* instance, st_LWToolEvent* event);
int SketchHandle(void* instance, st_LWToolEvent* event, int index, double position[3]);
int SketchAdjust(void* instance, st_LWToolEvent* event, int index);
// The tool's mouse-down, then its refresh.
int SketchDown(void* instance, st_LWToolEvent* event);
void SketchEvent(void* instance, int code);
int SketchTest(void* instance);

// ----------------------------------------------------- tolerance, drawing

// 0.01 x the pixel size of the scene event's viewport; 1/630000 when the
// event has none (or there is no scene).
double SketchTolerance();
// "max freeze error" raised to a tenth of the scene event's pixel size
// (nothing without a viewport). Set: a null or non-finite value answers
// false and changes nothing; else the value is stored, then raised.
void SketchRaiseFreezeErr();
bool SketchSetFreezeErr(const void* value);

// The refusals the sketch servers say in the host's error message.
inline constexpr char kSketchRadiusZeroMsg[] = "Radius must be above 0!";
inline constexpr char kSketchRadiusTolMsg[] = "Radius is below the working tolerance!";
inline constexpr char kSketchEdgeOnMsg[] = "The view looks along the work plane!";
inline constexpr char kArcOneLineMsg[] = "3 points on one line make no arc!";
inline constexpr char kCircleOneLineMsg[] = "3 points on one line make no circle!";
inline constexpr char kSketchWeightZeroMsg[] = "Weight must be above 0!";
// The host's error message text (a refusal the modeller must see).
void SketchRefuse(const char* text);
// Whether a typed radius makes a curve: above 0 and not below the working
// tolerance. Otherwise the refusal is said (kSketchRadiusZeroMsg for 0, a
// negative value or one that is not a number, kSketchRadiusTolMsg below
// the tolerance) and the answer is false.
bool SketchRadiusOk(double r);
// A build's refusal: said (as SketchRefuse) unless it is the one the last
// build said; SketchSaidNothing after a build that made something.
void SketchSayOnce(SketchData& r, const char* text);
inline void SketchSaidNothing(SketchData& r) { r.said = nullptr; }

// The common start of a draw: vp set up on access over the record's snap
// engine. The server draws (the tool and its guides), then calls
// SketchDrawEnd, which clears dirtyFlag.
void SketchDrawBegin(SketchData& r, LwViewport& vp, st_LWWireDrawAccess* access);
void SketchDrawEnd(SketchData& r);
// A whole draw of a server whose input tool shows itself: begin, the
// tool's handles, then guides (the server's helper drawing; may be null),
// end. What the drawing throws stays here.
void SketchDrawTool(void* instance, st_LWWireDrawAccess* access, void (*guides)(SketchData&, Viewport&));

// ------------------------------------------------------------------- end

// The common last step of end: the options saved, testCode 1.
void SketchEndCommon(SketchData& r);
// The input tool reset and its work plane stored in the scene for the next
// tool, unless the record says otherwise (nothing without a tool).
void SketchEndTool(SketchData& r);
// End of the curve servers (line, rectangle, arc, circle), all of it: the
// target's working geometry reset, the snap engine's data released, both
// mirrors reset, the tool reset, its work plane stored in the scene for
// the next tool, the common step. keep is not consulted.
void SketchEndCurve(SketchCurveData& r);
// The same end for any record whose working object is obj (may be null).
void SketchEndObj(SketchData& r, GObj* obj);
// The end callback of a curve server whose end is SketchEndCurve alone;
// what it throws stays here, away from the host.
template <class R>
void SketchEndCurveCb(void* instance, int) {
  R* r = static_cast<R*>(instance);
  if (!r) return;
  try {
    SketchEndCurve(*r);
  } catch (...) {
  }
}

// ------------------------------------------------------------------ build

// When inElems reports a changed host mesh: both mirrors read again from op
// (inElems: the primary layer, or every layer when "SNAP" and "BG LAYERS"
// are both on; outElems: the selected points and polygons of the primary
// layer) and snap's geometry and topology rebuilt without UVs; true.
// Otherwise (a null op too) the mirrors take op for their writes
// (SketchUseEdit); false.
bool SketchReadMirrors(SketchData& r, st_MeshEditOp* op);
// The target preparation at the start of the curve servers' builds: when
// inElems reports a changed host mesh, both mirrors are read again from op
// (inElems: the primary layer, or every layer when "SNAP" and "BG LAYERS"
// are both on; outElems: the selected points and polygons of the primary
// layer), snap's geometry and topology rebuilt without UVs, the target's
// curves and volumes with UVs, and oldCurs set to the target's closed
// curve groups' region loops; otherwise the mirrors take op for their writes
// (SketchUseEdit). Then the boolean hook refreshes. A null op only
// refreshes.
void SketchPrepareTarget(SketchCurveData& r, st_MeshEditOp* op);
// A build callback around the server's body: the body runs when the record
// has a tool, what it throws stays here, and testCode ends at "nothing"
// either way, so a failed build is not asked for again.
template <class R, void (*Body)(R&, st_MeshEditOp*)>
const char* SketchBuildCb(void* instance, st_MeshEditOp* op) {
  R* r = static_cast<R*>(instance);
  if (!r) return nullptr;
  try {
    if (r->tool) Body(*r, op);
  } catch (...) {
  }
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

// Every curve and point of c gone (the set's points in use emptied too).
void SketchEmptyCurs(Curs& c);

// Whether inElems must be read again for op; true also for an empty mirror
// and after a clone press of a record that asks for it (readAfterClone).
bool SketchMeshChanged(const SketchData& r, st_MeshEditOp* op);
// Every build runs in an edit of its own: when the mirrors are not read
// again, their identifiers still hold but their writes must go through op,
// not through the (ended) edit of their last read.
void SketchUseEdit(SketchData& r, st_MeshEditOp* op);
// The snap mirror's host layer selector: 4 (every layer) when "SNAP" and
// "BG LAYERS" are both on, else 0 (the primary layer).
int SketchSnapLayerMode();

// ------------------------------------------------------------------ panel

// What a server's panel is made of. buttonCid names the control whose user
// data is the record (0: none); hints may be null.
struct SketchPanelDesc {
  const st_LWXPanelControl* controls;
  const st_LWXPanelDataDesc* data;
  st_LWXPanelGetFunc* get;
  st_LWXPanelSetFunc* set;
  const LWXPanelHint* hints;
  unsigned long buttonCid;
};

// Builds the view panel: the host's "LWXPanel" functions are fetched into
// xpanf (the server's panel global; null when the host has none), the panel
// created from the control list, buttonData attached to the button as its
// user data, described and hinted. Null when the host cannot make a panel.
st_LWXPanel* SketchMakePanel(const st_LWXPanelFuncs*& xpanf, void* buttonData, const SketchPanelDesc& desc);
// The sketch servers' form: the record is the button's user data.
inline st_LWXPanel* SketchMakePanel(const st_LWXPanelFuncs*& xpanf, SketchData& r, const SketchPanelDesc& desc) {
  return SketchMakePanel(xpanf, static_cast<void*>(&r), desc);
}

// Hint list entries: numbers, texts and functions all travel as void*.
inline LWXPanelHint SketchHintN(std::uintptr_t v) { return reinterpret_cast<void*>(v); }
inline LWXPanelHint SketchHintP(const void* p) { return const_cast<void*>(p); }
template <class F>
LWXPanelHint SketchHintFn(F* f) {
  return reinterpret_cast<void*>(f);
}

// The shared controls' get: handled says whether cid is one of them; the
// answer is the value's storage or null when it does not apply now.
void* SketchGetShared(SketchData& r, unsigned long cid, bool& handled);
// The shared controls' set: handled says whether cid is one of them. A
// handled change ends with SketchSetDone (answer 2); a refused value (null
// pointer, a choice outside its list, a distance that is not finite) or a
// control that does not apply now answers 0 and changes nothing.
int SketchSetShared(SketchData& r, unsigned long cid, void* value, bool& handled);
// A set callback around a server's own controls: a record without a tool
// answers XPSET_NOTHING; the shared controls are answered first; then a
// null value, or anything Own throws, answers XPSET_NOTHING.
template <class R, int (*Own)(R&, unsigned long, void*)>
int SketchSetCb(void* instance, unsigned long cid, void* value) {
  R* r = static_cast<R*>(instance);
  if (!r || !r->tool) return XPSET_NOTHING;
  try {
    bool handled = false;
    const int shared = r->sharedControls ? SketchSetShared(*r, cid, value, handled) : XPSET_NOTHING;
    if (handled) return shared;
    if (!value) return XPSET_NOTHING;
    return Own(*r, cid, value);
  } catch (...) {
    return XPSET_NOTHING;
  }
}
// The common end of a handled set: options saved, tool refreshed (when the
// record asks for it), testCode 1 and dirtyFlag 1; answers 2 (redraw the
// panel).
int SketchSetDone(SketchData& r);

// The chain panels' "Close" and "Delete last" buttons: the record's chain
// closed, or its last point taken off. What the edit throws stays here; the
// next test redraws either way. Nothing without a record or a tool.
template <class R>
void SketchChainButton(R* r, bool close) {
  if (!r || !r->tool) return;
  try {
    if (close)
      r->Tool().Close();
    else
      r->Tool().DeleteLast();
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
}

// ---------------------------------------------------------------- options

// Fields of the options root the sketch servers use, reached through g_opt
// at every use (a load may replace the root); null when missing.
Tag* SketchOptField(const char* name);           // a member of the root
Tag* SketchPrimField(const char* name);          // a field of "Prim"
Tag* SketchSetField(const char* set, const char* name);  // a field of a member set
// The root's SketchColor (12, "White", when missing).
int SketchColorOpt();

// Stores v in an integer (a double) field through its changing access, so
// linked cells follow; false when the field is missing or of another kind.
bool SketchStoreInt(Tag* t, int v);
bool SketchStoreDbl(Tag* t, double v);
// A panel choice of count items keeps only an item: a value past the list
// becomes its last item, one below it the first. A switch keeps 0 or 1.
constexpr int SketchChoice(int v, int count) { return v < 0 ? 0 : v >= count ? count - 1 : v; }
constexpr int SketchSwitch(int v) { return v != 0 ? 1 : 0; }

// The "Center" control of the arc and circle panels. Get: the centre
// handle's position in work-plane coordinates, kept in r.get3; null
// without the handle or a construction-plane tool. Set: the value taken
// back to host coordinates becomes the tool system's origin, the tool
// marked with its children; false (nothing changed) for a value that is
// not three finite numbers.
void* SketchGetCentre(SketchData& r, const Hnd* centre);
bool SketchSetCentre(CsTool& tool, const double* value);
