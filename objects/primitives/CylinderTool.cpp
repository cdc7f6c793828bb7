/*
 * Joins the host's tool callbacks to a CircTool and the "Cyl" options. SketchActivate runs
 * SetupCylinder, which makes the tool and ties its tags to the options, and gets the callback
 * table. Panel edits arrive in SetCylinder and go to an option, to the tool, or to both;
 * GetCylinder reads them back. BuildCylinder then combines tool and options into geometry and
 * writes it to the layer. Build, panel, get and set each catch every exception, so none of theirs
 * reaches the host.
 */
#include "objects/primitives/CylinderTool.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "host/SurfaceQueries.h"
#include "objects/primitives/CylObj.h"
#include "options/OptLeg.h"
#include "sdk/XPanel.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwWrap.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/CircTool.h"

namespace {

// The position in each list is the stored number, so "Tube" is 2, the value GetCylinder tests
// before it shows the offset. The item counts 3, 4 and 2 are repeated in the LegacyFold calls of
// SetCylinder and must change together with the lists.
const char* const kPrimChoices[] = {"Cylinder", "Cone", "Tube", nullptr};
const char* const kModeChoices[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};
const char* const kDepthTypeChoices[] = {"2D", "3D", nullptr};

// The pointer must have been a SketchData* before it became void*, as the static_cast can't check
// that. The dynamic_cast then gives null for another tool's record, and a null instance stays
// null.
st_CylinderData* Rec(void* instance) { return dynamic_cast<st_CylinderData*>(static_cast<SketchData*>(instance)); }

Tag* CylField(const char* name) { return SketchSetField("Cyl", name); }
// The fallback answers only for a missing field; a stored 0 comes back as 0.
int CylInt(const char* name, int fallback) {
  const Tag* t = CylField(name);
  return t ? t->Int() : fallback;
}
// Gives 0.0 both when the field is missing and when its cell holds something other than a double.
double CylOffset() {
  const Tag* t = CylField("Offset");
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}
Tag* ToolTag(CircTool& tool, int index) { return dynamic_cast<Tag*>(tool.TagAt(index)); }

// The depth counts only in 3D.
bool Solid(const CircTool& tool) { return tool.TagInt(CsTool::kDepthType) == 1 && tool.Depth() != 0; }

// The options are checked before the tool is created, so a missing one returns false without
// replacing r.tool.
bool SetupCylinder(st_CylinderData& r) {
  if (!PrimMakeVolumes(r)) return false;
  Tag* mode = CylField("Mode");
  Tag* depthType = SketchPrimField("DepthType");
  Tag* depth = SketchPrimField("Depth");
  Tag* boolMode = SketchSetField("BoolOpt", "BoolMode");
  if (!mode || !depthType || !depth || !boolMode || !options.Obj()) return false;
  auto* tool = new CircTool;
  // The record owns the tool from here on; the raw pointer only keeps the CircTool type for the
  // calls below.
  r.tool.reset(tool);
  tool->IniMode(*mode, false);
  // The 2D/3D choice and the depth are connected to the fields from SketchPrimField, not to fields
  // of the "Cyl" set.
  if (Tag* t = ToolTag(*tool, CsTool::kDepthType)) t->ConnectOptRecur(*depthType);
  if (Tag* t = ToolTag(*tool, CsTool::kDepth)) t->ConnectOptRecur(*depth);
  SSlave<Tag> toolDepth;
  if (Tag* t = ToolTag(*tool, CsTool::kDepth)) toolDepth = t;
  r.autoBool._Initialize(tool, *boolMode, toolDepth);
  return true;
}

const SketchCallbacks kCylinderCallbacks = {&DrawCylinder, &PanelCylinder, &BuildCylinder, &EndCylinder};

// One variable for all instances of the tool, handed to SketchMakePanel at each panel request.
const st_LWXPanelFuncs* cyl_xpanf = nullptr;

}  // namespace

// Needs a non-null tool, and the unchecked cast relies on SetupCylinder having stored a CircTool.
// Callers test r->tool first.
CircTool& st_CylinderData::Tool() const { return static_cast<CircTool&>(*tool); }

int Activate_q_CylinderTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_CylinderData, &SetupCylinder>(version, global, local, kCylinderCallbacks);
}

// "ShowDim" is read at each draw, so a change in the panel shows at the next one.
void DrawCylinder(void* instance, st_LWWireDrawAccess* access) {
  SketchDrawTool(instance, access, [](SketchData& r, Viewport& vp) {
    CircTool& tool = static_cast<CircTool&>(*r.tool);
    tool.DrawHelpers(vp, false, CylInt("ShowDim", 0) != 0);
  });
}

// Returns null whether or not anything was built. An incomplete tool, a missing element or a
// failed coordinate system skips the writing, but the pending test code is still cleared at the
// end.
const char* BuildCylinder(void* instance, st_MeshEditOp* op) {
  st_CylinderData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    PrimBuildRefresh(*r, op);
    CSys<double> cs;
    if (r->tool && r->outElems && lw_wrap.Obj() && r->Tool().IsPhased() && r->Tool().CalcToolCSys(cs)) {
      CircTool& tool = r->Tool();
      GObj geom(*r->outElems);
      r->outElems->BuildBegin(*lw_wrap);
      const double rB = tool.RadiusB();
      // In 2D the height is 0 whatever depth the tool keeps: a depth of 2 with the choice on "2D"
      // gives one flat disc, and switching to "3D" brings the 2 back.
      const double height = tool.TagInt(CsTool::kDepthType) == 1 ? tool.Depth() : 0.0;
      st_UV_OPTIONS* uv = LegacyUv();
      // Stands in when LegacyUv gives null. Both operands of the conditional below are lvalues of
      // one type, so it yields the object itself and not a copy.
      st_UV_OPTIONS none;
      CylObj::AllocCylinderInto(geom, LegacyGeomType(), CylInt("Prim", 0), tool.Mode(), tool.RadiusA(), &rB, height,
                                CylOffset(), CylInt("Sides", 4), SketchColorOpt(), get_active_UVmap_name(),
                                uv ? *uv : none);
      // Must come before BuildEnd, while the edit is open. The shape counts as flat in 2D, and
      // also in 3D with a depth of 0.
      PrimWrite(*r, geom, tool, !Solid(tool), 1.0);
      r->outElems->BuildEnd();
    }
  } catch (...) {
  }
  // Outside the try block, so it is reached after an exception too.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndCylinder(void* instance, int keep) { PrimEndCb(instance, keep); }

st_LWXPanel* PanelCylinder(void* instance) {
  st_CylinderData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    // The tables are static because the description passed on below holds only pointers to them. A
    // new control needs a row here and in kData, and a case in both GetCylinder and SetCylinder.
    static const st_LWXPanelControl kControls[] = {
        {kSketchCtlColor, "Sketch Color", "iPopChoice"},
        {kLegacyCtlSurface, "Surface", "iPopChoice"},
        {kLegacyCtlPolBoolean, "Polygon Boolean", "iChoice"},
        {kLegacyCtlReduce, "Reduce", "iBoolean"},
        {kCylCtlPrim, "Primitive", "iChoice"},
        {kLegacyCtlGeomType, "Geometry Type", "iChoice"},
        {kCylCtlSides, "Sides per Seg", "integer"},
        {kCylCtlOffset, "Offset", "distance"},
        {kCylCtlMode, "Base Mode", "iChoice"},
        {kCylCtlCenter, "Center", "distance3"},
        {kCylCtlRadiusA, "Radius A", "distance"},
        {kCylCtlRadiusB, "Radius B", "distance"},
        {kCylCtlDepthType, "", "iChoice"},
        {kCylCtlDepth, "Depth", "distance"},
        {kLegacyCtlUvActive, "Make UV Map", "iBoolean"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "iBoolean"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kCylCtlShowDim, "Show Dimension", "iBoolean"},
        {0, nullptr, nullptr},
    };
    // Same ids in the same order as above, but with the type of the value exchanged: choices and
    // booleans travel as "integer", which is why GetCylinder answers them through getInt. The
    // sketch colour keeps its popup type.
    static const st_LWXPanelDataDesc kData[] = {
        {kSketchCtlColor, "Sketch Color", "iPopChoice"},
        {kLegacyCtlSurface, "Surface", "integer"},
        {kLegacyCtlPolBoolean, "Polygon Boolean", "integer"},
        {kLegacyCtlReduce, "Reduce", "integer"},
        {kCylCtlPrim, "Primitive", "integer"},
        {kLegacyCtlGeomType, "Geometry Type", "integer"},
        {kCylCtlSides, "Sides per Seg", "integer"},
        {kCylCtlOffset, "Offset", "distance"},
        {kCylCtlMode, "Base Mode", "integer"},
        {kCylCtlCenter, "Center", "distance3"},
        {kCylCtlRadiusA, "Radius A", "distance"},
        {kCylCtlRadiusB, "Radius B", "distance"},
        {kCylCtlDepthType, "", "integer"},
        {kCylCtlDepth, "Depth", "distance"},
        {kLegacyCtlUvActive, "Make UV Map", "integer"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "integer"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kCylCtlShowDim, "Show Dimension", "integer"},
        {0, nullptr, nullptr},
    };
    // A flat list of tags with their arguments. The first of the two closing zeros ends the
    // divider's controls, the second the whole list. The surface popup gets its items from
    // functions, as its choices aren't a fixed list.
    static const LWXPanelHint hints[] = {
        SketchHintN(XPH_STRING_LIST), SketchHintN(kLegacyCtlGeomType), SketchHintP(kLegacyGeomTypeChoices),
        SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kLegacyCtlPolBoolean), SketchHintP(kLegacyPolBooleanChoices),
        SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kCylCtlPrim), SketchHintP(kPrimChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kCylCtlMode), SketchHintP(kModeChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kCylCtlDepthType), SketchHintP(kDepthTypeChoices), SketchHintN(0),
        SketchHintN(XPH_CHOICE_OPTION), SketchHintN(kCylCtlMode), SketchHintN(1),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kLegacyCtlSurface), SketchHintFn(&get_surfcount),
        SketchHintFn(&get_surfname),
        SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlSurface), SketchHintN(kLegacyCtlReduce),
        SketchHintN(kCylCtlOffset), SketchHintN(kCylCtlDepth), SketchHintN(kLegacyCtlUvSizeV), SketchHintN(0),
        SketchHintN(0),
    };
    const SketchPanelDesc desc{kControls, kData, &GetCylinder, &SetCylinder, hints, 0};
    return SketchMakePanel(cyl_xpanf, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

// Many answers point into the record's getInt or getDouble, which the next get overwrites, so a
// value must be read before another is asked for.
void* GetCylinder(void* instance, unsigned long cid) {
  st_CylinderData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    CircTool& tool = r->Tool();
    bool handled = false;
    // The flag tells a shared control that has no value now from an id the shared code doesn't
    // know; only the latter goes on to the switch.
    if (void* shared = PrimGetShared(*r, cid, handled); handled) return shared;
    switch (cid) {
      case kLegacyCtlPolBoolean: return LegacyGetPolBoolean(*r);
      case kLegacyCtlReduce: return LegacyGetReduce(*r);
      case kCylCtlPrim: r->getInt = CylInt("Prim", 0); return &r->getInt;
      case kCylCtlSides: return LegacyGetSides(*r, CylField("Sides"));
      case kCylCtlOffset:
        if (CylInt("Prim", 0) != 2) return nullptr;
        r->getDouble = CylOffset();
        return &r->getDouble;
      case kCylCtlMode: r->getInt = tool.Mode(); return &r->getInt;
      case kCylCtlCenter: return SketchGetCentre(*r, tool.Slot(CircTool::kCentre));
      case kCylCtlRadiusA: return tool.RadiusA_MP();
      case kCylCtlRadiusB: return tool.RadiusB_MP();
      case kCylCtlDepthType: r->getInt = tool.TagInt(CsTool::kDepthType); return &r->getInt;
      // The depth is the tool's third radius; SetCylinder writes it through ChangeRadiusC.
      case kCylCtlDepth: return tool.TagInt(CsTool::kDepthType) == 1 ? tool.RadiusC_MP() : nullptr;
      case kCylCtlShowDim: r->getInt = CylInt("ShowDim", 0); return &r->getInt;
      default: return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

// The control id decides what value points to: an int for choices and switches, doubles for
// distances. PrimSetDone runs only if something was stored.
int SetCylinder(void* instance, unsigned long cid, void* value) {
  st_CylinderData* r = Rec(instance);
  if (!r || !r->tool || !value) return XPSET_NOTHING;
  try {
    CircTool& tool = r->Tool();
    // Read only for the integer controls: the others carry doubles.
    const auto intValue = [value]() { return *static_cast<const int*>(value); };
    const auto dblValue = [value](double& out) {
      out = *static_cast<const double*>(value);
      return std::isfinite(out);
    };
    bool handled = false;
    // Runs before the switch: a case below replaces this result, while the default keeps it for
    // the shared controls.
    bool stored = PrimSetShared(*r, cid, value, handled);
    double v = 0;
    switch (cid) {
      case kLegacyCtlPolBoolean: stored = LegacySetPolBoolean(value); break;
      case kLegacyCtlReduce: stored = LegacySetReduce(value); break;
      case kCylCtlPrim: stored = SketchStoreInt(CylField("Prim"), LegacyFold(intValue(), 3)); break;
      case kCylCtlSides: stored = LegacySetSides(CylField("Sides"), value, 1); break;
      case kCylCtlOffset: stored = dblValue(v) && SketchStoreDbl(CylField("Offset"), v); break;
      case kCylCtlMode: {
        // Folding wraps round the four modes: 5 becomes 1 and -1 becomes 3. The tool changes only
        // once the option has taken the value, so the two agree.
        const int m = LegacyFold(intValue(), 4);
        stored = SketchStoreInt(CylField("Mode"), m);
        if (stored) tool.ChangeMode(m);
        break;
      }
      case kCylCtlCenter: stored = SketchSetCentre(tool, static_cast<const double*>(value)); break;
      case kCylCtlRadiusA:
        // The assignment is intended: a finite value counts as stored, and it goes to the tool,
        // not to a "Cyl" option.
        if ((stored = dblValue(v))) tool.ChangeRadiusA(v);
        break;
      case kCylCtlRadiusB:
        if ((stored = dblValue(v))) tool.ChangeRadiusB(v);
        break;
      case kCylCtlDepthType:
        stored = SketchStoreInt(ToolTag(tool, CsTool::kDepthType), LegacyFold(intValue(), 2));
        break;
      case kCylCtlDepth:
        // Accepted in 2D as well; BuildCylinder uses it once the choice is "3D".
        if ((stored = dblValue(v))) tool.ChangeRadiusC(v);
        break;
      case kCylCtlShowDim: stored = SketchStoreInt(CylField("ShowDim"), intValue()); break;
      default: break;
    }
    return stored ? PrimSetDone(*r, nullptr, nullptr) : XPSET_NOTHING;
  } catch (...) {
    return XPSET_NOTHING;
  }
}
