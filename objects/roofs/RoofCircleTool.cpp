/*
 * Connects the host's tool and panel callbacks to a circle input and the roof builder. Activation
 * fills the record with a CircTool and its button; the build callback then reads the tool's radii
 * and frame together with the shared option fields, lets Roof make the polygons and writes them
 * out through the record's outElems. The panel reads and writes those same option fields and the
 * tool itself, so a panel change reaches the roof at the next build. Callbacks with work that may
 * throw catch everything, so that no exception crosses into the host.
 */
#include "objects/roofs/RoofCircleTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/CSys.h"
#include "host/SurfaceQueries.h"
#include "objects/roofs/Roof.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/objects/roofs/RoofOpt.h"
#include "sdk/XPanel.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/LwWrap.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/CircTool.h"
#include "tools/snap/Ucs.h"

namespace {

// The void pointer must have been made from a SketchData pointer, as the static cast restores
// exactly that type; the dynamic cast then gives null for a record of another tool, and callers
// test for it.
st_RoofCircleData* Rec(void* instance) {
  return dynamic_cast<st_RoofCircleData*>(static_cast<SketchData*>(instance));
}

Tag* NGon(const char* name) { return SketchSetField("NGonRoof", name); }
Tag* RoofField(const char* name) { return SketchSetField("Roof", name); }
Tag* ShowDimOpt() { return SketchSetField("Cyl", "ShowDim"); }
// A missing option field is not an error: the fallback stands in. The fallback for "Sides" is
// written both in the build and in the panel getter, and the two must agree for the panel to show
// what is built.
int IntOr(const Tag* t, int fallback) { return t ? t->Int() : fallback; }
st_UV_OPTIONS* RoofUv() { return options.Obj() ? &options->RoofUv : nullptr; }

// Null when the field is missing or holds a cell of another type; the build then makes no roof.
RoofOpt* RoofOptions() {
  const Tag* t = SketchOptField("Roof");
  return t ? dynamic_cast<RoofOpt*>(const_cast<Cell*>(t->Get())) : nullptr;
}

bool SetupRoofCircle(st_RoofCircleData& r) {
  if (!PrimMakeVolumes(r)) return false;
  auto* tool = new CircTool;
  // The record takes ownership at once, so the tool is not leaked if a step below throws; the raw
  // pointer is only borrowed.
  r.tool.reset(tool);
  // Both bindings are optional: without the field the tool stays usable, and activation still
  // succeeds.
  if (Tag* mode = NGon("Mode")) tool->IniMode(*mode, false);
  if (Tag* unify = RoofField("Unify")) tool->AddBToolButton(0, 0, BUTSIZE_M, BUTTYPE_SWITCH, 0, "add", *unify);
  return true;
}

const SketchCallbacks kRoofCircleCallbacks = {&DrawRoofCircle, &PanelRoofCircle, &BuildRoofCircle, &PrimEndCb};

}  // namespace

st_RoofCircleData::st_RoofCircleData() = default;
st_RoofCircleData::~st_RoofCircleData() = default;
// Unchecked: it relies on SetupRoofCircle having stored a CircTool, and callers must test the tool
// pointer first.
CircTool& st_RoofCircleData::Tool() const { return static_cast<CircTool&>(*tool); }

int Activate_q_RoofCircleTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_RoofCircleData, &SetupRoofCircle>(version, global, local, kRoofCircleCallbacks);
}

void DrawRoofCircle(void* instance, st_LWWireDrawAccess* access) {
  st_RoofCircleData* r = Rec(instance);
  if (!r || !r->tool) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    CircTool& tool = r->Tool();
    tool.Draw(vp, true, false);
    tool.DrawHelpers(vp, false, IntOr(ShowDimOpt(), 0) != 0);
  } catch (...) {
  }
  // Outside the try block so that the drawing begun above is ended even after an exception.
  SketchDrawEnd(*r);
}

const char* BuildRoofCircle(void* instance, st_MeshEditOp* op) {
  st_RoofCircleData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    PrimBuildRefresh(*r, op);
    RoofOpt* opt = RoofOptions();
    st_UV_OPTIONS* uv = RoofUv();
    CSys<double> cs;
    // The order matters: the pointer is tested before Tool() dereferences it, and CalcToolCSys
    // comes last because it fills cs, which is used only if all the rest holds.
    if (r->tool && r->outElems && lw_wrap.Obj() && opt && uv && r->Tool().IsPhased() &&
        r->Tool().CalcToolCSys(cs)) {
      CircTool& tool = r->Tool();
      Roof roof(*r->outElems);
      r->outElems->BuildBegin(*lw_wrap);
      tool.Refresh();
      const double radiusB = tool.RadiusB();
      // With 8 sides and a closed tip the result is 9 polygons over 9 points: eight faces and the
      // base, eight corners and the apex.
      roof.AllocCircRoofUV(*opt, IntOr(NGon("Mode"), 0), IntOr(NGon("TipEdge"), 0), tool.RadiusA(), &radiusB,
                           IntOr(NGon("Sides"), 8), SketchColorOpt(), get_active_UVmap_name(), *uv);
      // The builder was given radii but no position, so this step alone places the roof on the
      // drawn circle; it must precede Draw, which joins it with the volumes.
      if (Polys* p = roof.polys.Obj()) p->TransfRightCStoPlatfCS(cs);
      CSys<double> plane;
      // Without a work plane the default-constructed frame is passed on.
      if (const Ucs* ucs = tool.WorkUcs()) plane = ucs->csys;
      const e_RTBOOL mode = static_cast<e_RTBOOL>(IntOr(RoofField("Unify"), 0) != 0 ? 1 : 0);
      roof.Draw(true, mode, 1.0, 1, r->volumes.get(), plane, false, SketchTolerance(), nullptr);
      r->outElems->BuildEnd();
    }
  } catch (...) {
  }
  // Set whether or not a roof was made, so the next test callback does not ask for the same build
  // again.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

// ------------------------------------------------------------------ panel

st_LWXPanel* PanelRoofCircle(void* instance) {
  st_RoofCircleData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    // An id added here also needs a row in kData and a case in both GetRoofCircle and
    // SetRoofCircle. The zero row ends the table.
    static const st_LWXPanelControl kControls[] = {
        {kSketchCtlColor, "Sketch Color", "iPopChoice"},
        {kLegacyCtlSurface, "Surface", "iPopChoice"},
        {kRoofCircleCtlMode, "Mode", "iChoice"},
        {kRoofCircleCtlSlope, "Slope", "angle"},
        {kRoofCircleCtlSides, "Edge Count", "integer"},
        {kRoofCircleCtlBaseMode, "Base Mode", "iChoice"},
        {kRoofCircleCtlCentre, "Center", "distance3"},
        {kRoofCircleCtlRadiusA, "Radius A", "distance"},
        {kRoofCircleCtlRadiusB, "Radius B", "distance"},
        {kLegacyCtlUvActive, "Make UV Map", "iBoolean"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "iBoolean"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kRoofCircleCtlShowDim, "Show Dimension", "iBoolean"},
        {0, nullptr, nullptr},
    };
    // The type fixes what the value pointer refers to: "integer" is read and written as int,
    // "angle" and "distance" as double. Choices and switches therefore count as integers.
    static const st_LWXPanelDataDesc kData[] = {
        {kSketchCtlColor, "Sketch Color", "integer"},
        {kLegacyCtlSurface, "Surface", "integer"},
        {kRoofCircleCtlMode, "Mode", "integer"},
        {kRoofCircleCtlSlope, "Slope", "angle"},
        {kRoofCircleCtlSides, "Edge Count", "integer"},
        {kRoofCircleCtlBaseMode, "Base Mode", "integer"},
        {kRoofCircleCtlCentre, "Center", "distance3"},
        {kRoofCircleCtlRadiusA, "Radius A", "distance"},
        {kRoofCircleCtlRadiusB, "Radius B", "distance"},
        {kLegacyCtlUvActive, "Make UV Map", "integer"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "integer"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kRoofCircleCtlShowDim, "Show Dimension", "integer"},
        {0, nullptr, nullptr},
    };
    // The position is the stored value: Tip is 0 and Edge is 1. SetRoofCircle folds by 2 to match,
    // so a third entry needs a change there.
    static const char* const kTipEdge[] = {"Tip", "Edge", nullptr};
    static const char* const kBaseModes[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};
    // Read by position: string lists and dividers close with a 0, the popup group takes an id and
    // two functions without one, and the last 0 ends the whole list.
    static const LWXPanelHint kHints[] = {
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kLegacyCtlSurface), SketchHintFn(&get_surfcount),
        SketchHintFn(&get_surfname),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kRoofCircleCtlMode), SketchHintP(kTipEdge), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kRoofCircleCtlBaseMode), SketchHintP(kBaseModes), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlSurface), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kRoofCircleCtlSides), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kRoofCircleCtlRadiusB), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlUvSizeV), SketchHintN(0),
        SketchHintN(0),
    };
    static const st_LWXPanelFuncs* xpanf = nullptr;
    const SketchPanelDesc desc{kControls, kData, &GetRoofCircle, &SetRoofCircle, kHints, 0};
    return SketchMakePanel(xpanf, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

void* GetRoofCircle(void* instance, unsigned long cid) {
  st_RoofCircleData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    CircTool& tool = r->Tool();
    // The host gets a pointer into the record, and all integer controls share this one slot: the
    // next integer query overwrites the value.
    const auto answerInt = [r](int v) {
      r->getInt = v;
      return static_cast<void*>(&r->getInt);
    };
    switch (cid) {
      case kSketchCtlColor:
        return answerInt(SketchColorOpt());
      case kLegacyCtlSurface:
        return LegacyGetSurface(*r);
      // "Mode" in the panel is the "TipEdge" field; the field named "Mode" belongs to the circle
      // input and appears as "Base Mode".
      case kRoofCircleCtlMode:
        return answerInt(IntOr(NGon("TipEdge"), 0));
      case kRoofCircleCtlSlope: {
        const Tag* t = RoofField("SideSlope");
        const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
        if (!d) return nullptr;
        r->getDouble = d->value;
        return &r->getDouble;
      }
      case kRoofCircleCtlSides:
        return answerInt(IntOr(NGon("Sides"), 8));
      case kRoofCircleCtlBaseMode:
        return answerInt(tool.Mode());
      case kRoofCircleCtlCentre:
        return SketchGetCentre(*r, tool.Slot(CircTool::kCentre));
      // The tool answers with its own storage, or null before a circle is drawn, which leaves the
      // control without a value.
      case kRoofCircleCtlRadiusA:
        return tool.RadiusA_MP();
      case kRoofCircleCtlRadiusB:
        return tool.RadiusB_MP();
      case kLegacyCtlUvActive:
      case kLegacyCtlUvRealWorld:
      case kLegacyCtlUvSizeU:
      case kLegacyCtlUvSizeV:
        return LegacyGetUvOf(*r, cid, RoofUv());
      // A missing field shows no value here, while DrawRoofCircle treats it as switched off.
      case kRoofCircleCtlShowDim: {
        const Tag* show = ShowDimOpt();
        return show ? answerInt(show->Int()) : nullptr;
      }
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

int SetRoofCircle(void* instance, unsigned long cid, void* value) {
  st_RoofCircleData* r = Rec(instance);
  if (!r || !r->tool || !value) return XPSET_NOTHING;
  try {
    CircTool& tool = r->Tool();
    // The two readers run only inside a case, because the control id decides whether value points
    // to an int or a double; null was refused above.
    const auto iv = [value] { return *static_cast<const int*>(value); };
    const auto dv = [value] { return *static_cast<const double*>(value); };
    bool stored = false;
    switch (cid) {
      // Returns the shared handler's answer directly, so PrimSetDone below is not run for the
      // colour.
      case kSketchCtlColor: {
        bool handled = false;
        return SketchSetShared(*r, cid, value, handled);
      }
      case kLegacyCtlSurface:
        stored = LegacySetSurface(value);
        break;
      case kRoofCircleCtlMode:
        // Folding wraps instead of clamping: -1 is stored as 1 and 2 as 0.
        stored = SketchStoreInt(NGon("TipEdge"), LegacyFold(iv(), 2));
        break;
      // An infinite slope is refused too, before the clamp could turn it into a limit; 2.0 is
      // stored as pi/2 and -1 as 0.
      case kRoofCircleCtlSlope:
        // A pitch that is not a number has no place in the range: refused.
        stored = std::isfinite(dv()) && SketchStoreDbl(RoofField("SideSlope"), std::clamp(dv(), 0.0, std::numbers::pi / 2));
        break;
      case kRoofCircleCtlSides:
        // Only the lower end is bounded: 2 becomes 3, while 12 is stored as it is.
        stored = SketchStoreInt(NGon("Sides"), std::max(iv(), 3));
        break;
      case kRoofCircleCtlBaseMode:
        tool.ChangeMode(iv());
        stored = true;
        break;
      case kRoofCircleCtlCentre:
        stored = SketchSetCentre(tool, static_cast<const double*>(value));
        break;
      case kRoofCircleCtlRadiusA:
        // Tested before the tool is touched, so a refused radius leaves the circle as it was.
        stored = std::isfinite(dv());
        if (stored) tool.ChangeRadiusA(dv());
        break;
      case kRoofCircleCtlRadiusB:
        stored = std::isfinite(dv());
        if (stored) tool.ChangeRadiusB(dv());
        break;
      case kLegacyCtlUvActive:
      case kLegacyCtlUvRealWorld:
      case kLegacyCtlUvSizeU:
      case kLegacyCtlUvSizeV:
        stored = LegacySetUvOf(cid, value, RoofUv());
        break;
      case kRoofCircleCtlShowDim:
        stored = SketchStoreInt(ShowDimOpt(), SketchSwitch(iv()));
        break;
      default:
        break;
    }
    // The follow-up runs only after a stored change; a refused value leaves the host with nothing
    // to redraw.
    return stored ? PrimSetDone(*r, nullptr, nullptr) : XPSET_NOTHING;
  } catch (...) {
    return XPSET_NOTHING;
  }
}
