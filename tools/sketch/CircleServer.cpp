/*
 * Connects a circle input to the host as a sketch tool. Activation gives the shared sketch layer a
 * setup function and a callback table, and each callback finds its state in the record passed as
 * instance. The panel functions read and change the CircTool, and a build turns the tool's radii
 * and coordinate system into a curve for the automatic booleans. The output step is handed the
 * shared cut points, which later draws read for the helpers. Setup has to succeed first, since
 * everything else works on the tool it creates.
 */
#include "tools/sketch/CircleServer.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "geometry/mesh/Curs.h"
#include "options/Opt.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/CircTool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

// One array for the whole server, not one per instance: BuildCircleCurve passes its address to the
// output step and DrawCircle reads it afterwards.
VectorArray<Vec3<double>, double> circ_cuts;

namespace {

const st_LWXPanelFuncs* xpanfCircle = nullptr;

st_CircleData* Rec(void* instance) { return static_cast<st_CircleData*>(instance); }

// The circle shows its radius by the cylinder options' switch.
Tag* ShowDimOpt() { return SketchSetField("Cyl", "ShowDim"); }

// The order matters: autoBool is initialised with both the tool and the snap, so these must exist
// by then. The first helper that fails ends the setup with false, before a tool is made.
bool SetupCircle(st_CircleData& r) {
  if (!SketchMakeMirrors(r) || !SketchMakeTarget(r) || !SketchMakeSnap(r)) return false;
  auto* tool = new CircTool;
  // The record owns the tool from here on; the local pointer only keeps the CircTool type for the
  // calls below.
  r.tool.reset(tool);
  // A copy, not a link: the option gives the mode the tool starts in.
  if (const Tag* mode = SketchSetField("Circ", "Mode")) tool->SetTagInt(CircTool::kMode, mode->Int());
  Tag* curPol = SketchPrimField("CurPolBoolean");
  Tag* curBool = SketchPrimField("CurBoolean");
  Tag* curUcsPol = SketchPrimField("CurUcsPol");
  // The three options are passed by reference, so all of them must be found. If one is missing,
  // setup still succeeds but autoBool is not initialised here.
  if (curPol && curBool && curUcsPol) r.autoBool.Initialize(tool, r.snap.get(), *curPol, *curBool, *curUcsPol);
  return true;
}

// ------------------------------------------------------------------ panel

const st_LWXPanelControl kCircleControls[] = {
    {kSketchCtlColor, "Sketch Color", "iPopChoice"},
    {kSketchCtlBoolGeometry, "Boolean Geometry", "iChoice"},
    {kSketchCtlBoolMode, "Boolean Mode", "iChoice"},
    {kSketchCtlAreaPol, "Polygon", "iBoolean"},
    {kCircleCtlMode, "Base Mode", "iChoice"},
    {kSketchCtlFreezeErr, "max freeze error", "distance"},
    {kCircleCtlCentre, "Center", "distance3"},
    {kCircleCtlRadiusA, "Radius A", "distance"},
    {kCircleCtlRadiusB, "Radius B", "distance"},
    {kCircleCtlShowDim, "show radius (diameter)", "iBoolean"},
    {0, nullptr, nullptr},
};

// Same ids in the same order as kCircleControls, but with the type in which a value travels:
// choices and switches as integers, so GetCircle and SetCircleControl must use int for them, and
// double for distances. The zero row ends the table.
const st_LWXPanelDataDesc kCircleData[] = {
    {kSketchCtlColor, "Sketch Color", "integer"},
    {kSketchCtlBoolGeometry, "Boolean Geometry", "integer"},
    {kSketchCtlBoolMode, "Boolean Mode", "integer"},
    {kSketchCtlAreaPol, "Polygon", "integer"},
    {kCircleCtlMode, "Base Mode", "integer"},
    {kSketchCtlFreezeErr, "max freeze error", "distance"},
    {kCircleCtlCentre, "Center", "distance3"},
    {kCircleCtlRadiusA, "Radius A", "distance"},
    {kCircleCtlRadiusB, "Radius B", "distance"},
    {kCircleCtlShowDim, "show radius (diameter)", "integer"},
    {0, nullptr, nullptr},
};

// The position of a name is the mode's number, because the panel exchanges tool.Mode() as an
// index: "Elliptic" is 3. A new mode also needs the limit of 4 in SetCircleControl raised.
const char* const kCircleModeChoices[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};

st_LWXPanel* PanelCircle(void* instance) {
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlBoolGeometry), SketchHintP(kSketchBoolGeometryChoices),
      SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlBoolMode), SketchHintP(kSketchBoolModeChoices),
      SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kCircleCtlMode), SketchHintP(kCircleModeChoices), SketchHintN(0),
      SketchHintN(XPH_CHOICE_OPTION), SketchHintN(kCircleCtlMode), SketchHintN(1),
      SketchHintN(XPH_DIVIDER), SketchHintN(kSketchCtlAreaPol), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kSketchCtlFreezeErr), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kCircleCtlRadiusB), SketchHintN(0),
      SketchHintN(0),
  };
  st_CircleData* r = Rec(instance);
  if (!r) return nullptr;
  const SketchPanelDesc desc{kCircleControls, kCircleData, &GetCircle, &SetCircle, hints, 0};
  // No exception may leave through the host's callback; a failure while the panel is made becomes
  // a null panel.
  try {
    return SketchMakePanel(xpanfCircle, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

// ------------------------------------------------------------------- draw

void DrawCircle(void* instance, st_LWWireDrawAccess* access) {
  st_CircleData* r = Rec(instance);
  if (!r || !r->tool) return;
  try {
    // SketchDrawEnd stands after the catch, so it runs even when the drawing throws halfway.
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    CircTool& tool = r->Tool();
    tool.Draw(vp, true, false);
    const Tag* show = ShowDimOpt();
    tool.DrawHelpers(vp, false, show && show->Int() != 0);
    // The boolean helpers are drawn only while the input is in progress, and need the curves that
    // a build leaves in newCurs.
    if (tool.IsPhased() && r->newCurs) DrawPrimCur_boolean_helpers(circ_cuts, *r->newCurs, vp, access);
  } catch (...) {
  }
  SketchDrawEnd(*r);
}

// ------------------------------------------------------------------ build

void BuildCircleCurve(st_CircleData& r, st_MeshEditOp* op) {
  // Must run before newCurs and outElems are tested, as it prepares the target for this build's
  // edit.
  SketchPrepareTarget(r, op);
  if (!r.newCurs || !r.outElems) return;
  CircTool& tool = r.Tool();
  // Emptied ahead of the later returns, so a build that ends without a curve does not leave the
  // previous one for DrawCircle.
  SketchEmptyCurs(*r.newCurs);
  tool.Refresh();
  CSys<double> cs;
  if (!tool.CalcToolCSys(cs)) return;
  // Three points on one line define no circle. The user is told once, not on every build while the
  // points stay that way.
  if (tool.IsOnOneLine3Pnt()) {
    SketchSayOnce(r, kCircleOneLineMsg);
    return;
  }
  // The curve is made around the origin of the tool's system; -1 means that the radii or the
  // input's state gave none.
  const int curve = AddCircToolCurve(*r.newCurs, tool, SketchColorOpt());
  if (curve < 0 || !lw_wrap.Obj()) return;
  SketchSaidNothing(r);
  // From here the curve is in world coordinates. The same cs goes into the output below, so the
  // two must stay in step.
  r.newCurs->TransfCurve(cs, curve);
  // Only a curve opens the write: a circle of no size leaves the edit alone.
  r.outElems->BuildBegin(*lw_wrap);
  tool.Refresh();
  s_CurOutput out = SketchCurOutput(r, &circ_cuts);
  out.curveCs = cs;
  // Without a working Ucs the output keeps the plane SketchCurOutput gave it.
  if (const Ucs* ucs = tool.WorkUcs()) out.workPlane = ucs->csys;
  out.allOutlines = true;
  out.onPolygon = r.autoBool.IsAreaOnPolygon();
  OutputCurs(r.autoBool, out);
}

// Draw and panel take the raw instance themselves; the other two entries are templates that adapt
// typed functions to the host's signature.
const SketchCallbacks kCircleCallbacks = {&DrawCircle, &PanelCircle, &SketchBuildCb<st_CircleData, &BuildCircleCurve>,
                                          &SketchEndCurveCb<st_CircleData>};

}  // namespace

// The cast holds because SetupCircle stores a CircTool. The pointer is not tested here, so callers
// that may run without a tool check it first.
CircTool& st_CircleData::Tool() const { return static_cast<CircTool&>(*tool); }

int AddCircToolCurve(Curs& curs, CircTool& tool, int colour) {
  if (!tool.IsPhased()) return -1;
  const double a = tool.RadiusA();
  const double b = tool.RadiusB();
  // An ellipse lacking one radius does not fall back to a circle: 3 and 0 give -1. Outside
  // "Elliptic" b is ignored, so 1.5 and 9 make a circle of 1.5. NaN fails these comparisons as
  // well.
  if (tool.Mode() == CircTool::kModeElliptic) return a > 0 && b > 0 ? curs.AddEllipse(a, b, colour, 1) : -1;
  return a > 0 ? curs.AddCircle(a, colour, 1) : -1;
}

int Activate_q_CircleTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_CircleData, &SetupCircle>(version, global, local, kCircleCallbacks);
}

// ------------------------------------------------------------ panel values

void* GetCircle(void* instance, unsigned long cid) {
  st_CircleData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  // Tells a shared control whose value is null from an id that the shared code does not know; only
  // the latter goes on to the switch.
  bool handled = false;
  void* shared = SketchGetShared(*r, cid, handled);
  if (handled) return shared;
  CircTool& tool = r->Tool();
  switch (cid) {
    case kCircleCtlMode:
      // The caller gets a pointer, so the value is kept in the record and not in a local. The next
      // integer read overwrites it.
      r->getInt = tool.Mode();
      return &r->getInt;
    case kCircleCtlCentre:
      return SketchGetCentre(*r, tool.Slot(CircTool::kCentre));
    case kCircleCtlRadiusA:
      // Points at the tool's own value, or is null while the radius has none, as before the first
      // click.
      return tool.RadiusA_MP();
    case kCircleCtlRadiusB:
      return tool.RadiusB_MP();
    case kCircleCtlShowDim: {
      const Tag* show = ShowDimOpt();
      if (!show) return nullptr;
      r->getInt = show->Int();
      return &r->getInt;
    }
    default:
      return nullptr;
  }
}

namespace {

// The server's own controls; the shared ones and a null value are answered
// by SketchSetCb.
int SetCircleControl(st_CircleData& r, unsigned long cid, void* value) {
  CircTool& tool = r.Tool();
  // The value's storage is the control's type: read only as that.
  const auto iv = [value] { return *static_cast<const int*>(value); };
  // Both readers run only inside the case that knows the type; reading ahead of the switch would
  // take a double's bytes for an int.
  const auto dv = [value] { return *static_cast<const double*>(value); };
  switch (cid) {
    case kCircleCtlMode:
      // 4 is the number of names in kCircleModeChoices.
      tool.ChangeMode(SketchChoice(iv(), 4));
      break;
    case kCircleCtlCentre:
      if (!SketchSetCentre(tool, static_cast<const double*>(value))) return XPSET_NOTHING;
      break;
    case kCircleCtlRadiusA:
      // Tested before the tool is touched, so a refused value such as NaN or 0 leaves the old
      // radius in place.
      if (!SketchRadiusOk(dv())) return XPSET_NOTHING;
      tool.ChangeRadiusA(dv());
      break;
    case kCircleCtlRadiusB:
      if (!SketchRadiusOk(dv())) return XPSET_NOTHING;
      tool.ChangeRadiusB(dv());
      break;
    case kCircleCtlShowDim:
      // Goes to the shared cylinder option, not to this tool, so the cylinder's display follows.
      if (!SketchStoreInt(ShowDimOpt(), SketchSwitch(iv()))) return XPSET_NOTHING;
      break;
    default:
      return XPSET_NOTHING;
  }
  // Only accepted values get here; refusals have already returned XPSET_NOTHING.
  return SketchSetDone(r);
}

}  // namespace

int SetCircle(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_CircleData, &SetCircleControl>(instance, cid, value);
}
