#include "objects/primitives/ArcSectionTool.h"

#include <algorithm>
#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "host/SurfaceQueries.h"
#include "options/OptLeg.h"
#include "sdk/XPanel.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwWrap.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/legacy/PrimObj.h"
#include "options/sets/tools/sketch/ArcToolSize.h"
#include "tools/sketch/ArcTool.h"
#include "tools/snap/Ucs.h"

namespace {

const char* const kModeChoices[] = {"3point", "tangent", "angle", nullptr};
const char* const kDepthTypeChoices[] = {"2D", "3D", nullptr};

st_ArcSectionData* Rec(void* instance) {
  return dynamic_cast<st_ArcSectionData*>(static_cast<SketchData*>(instance));
}

Tag* ArcsecField(const char* name) { return SketchSetField("Arcsec", name); }
int ArcsecInt(const char* name) {
  const Tag* t = ArcsecField(name);
  return t ? t->Int() : 0;
}
double DblOf(const Tag* t, double fallback) {
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : fallback;
}
Tag* ToolTag(HCell& cell, int index) { return dynamic_cast<Tag*>(cell.TagAt(index)); }
Tag* AngleTag(ArcTool& tool) {
  HCell* size = tool.Size();
  return size ? ToolTag(*size, size->FindTag("Angle")) : nullptr;
}

bool SetupArcSection(st_ArcSectionData& r) {
  if (!PrimMakeVolumes(r)) return false;
  Tag* mode = ArcsecField("Mode");
  Tag* depthType = SketchPrimField("DepthType");
  Tag* depth = SketchPrimField("Depth");
  Tag* boolMode = SketchSetField("BoolOpt", "BoolMode");
  if (!mode || !depthType || !depth || !boolMode || !options.Obj()) return false;
  auto* tool = new ArcTool;
  r.tool.reset(tool);
  tool->IniMode(*mode, false);
  if (Tag* t = ToolTag(*tool, CsTool::kDepthType)) t->ConnectOptRecur(*depthType);
  if (Tag* t = ToolTag(*tool, CsTool::kDepth)) t->ConnectOptRecur(*depth);
  SSlave<Tag> toolDepth;
  if (Tag* t = ToolTag(*tool, CsTool::kDepth)) toolDepth = t;
  r.autoBool._Initialize(tool, *boolMode, toolDepth);
  return true;
}

const SketchCallbacks kArcSectionCallbacks = {&DrawArcSection, &PanelArcSection, &BuildArcSection,
                                              &EndArcSection};

const st_LWXPanelFuncs* arcsec_xpanf = nullptr;

}  // namespace

ArcTool& st_ArcSectionData::Tool() const { return static_cast<ArcTool&>(*tool); }

int Activate_q_ArcSectionTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_ArcSectionData, &SetupArcSection>(version, global, local, kArcSectionCallbacks);
}

void DrawArcSection(void* instance, st_LWWireDrawAccess* access) {
  SketchDrawTool(instance, access, [](SketchData& r, Viewport& vp) {
    ArcTool& tool = static_cast<ArcTool&>(*r.tool);
    tool.DrawHelpers(vp, false, ArcsecInt("ShowDim") != 0, ArcsecInt("ShowAng") != 0);
  });
}

const char* BuildArcSection(void* instance, st_MeshEditOp* op) {
  st_ArcSectionData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    PrimBuildRefresh(*r, op);
    CSys<double> cs;
    if (r->tool && r->outElems && lw_wrap.Obj() && r->Tool().IsValidArc() && r->Tool().CalcToolCSys(cs)) {
      ArcTool& tool = r->Tool();
      PrimObj geom(*r->outElems, true);
      r->outElems->BuildBegin(*lw_wrap);
      const double width = ArcsecInt("Invert") != 0 ? DblOf(ArcsecField("InvRad"), 0.0) : 0.0;
      const double depth = tool.TagInt(CsTool::kDepthType) == 1 ? tool.Depth() : 0.0;
      st_UV_OPTIONS* uv = LegacyUv();
      st_UV_OPTIONS none;
      ec_PolysType type;
      *type.IntM() = LegacyGeomType();
      geom.AllocArcSection(type, tool.Radius(), tool.Angle(), width, depth, ArcsecInt("Sides"), SketchColorOpt(),
                           get_active_UVmap_name(), uv ? *uv : none);
      if (Polys* p = geom.polys.Obj()) {
        p->TransfRightCStoPlatfCS(cs);
        p->Flip();
      }
      CSys<double> plane;
      if (const Ucs* ucs = tool.WorkUcs()) plane = ucs->csys;
      // NURBS surfaces are written as they are: the boolean combines
      // polygons only and would drop them.
      const int mode = LegacyGeomType() == 0 ? LegacyFold(LegacyBoolMode() + 5, 5) : 0;
      geom.Draw(true, static_cast<e_RTBOOL>(mode), DblOf(SketchOptField("FreezeErr"), 0.05), LegacyReduce(),
                r->volumes.get(), plane, false, SketchTolerance(), uv);
      r->outElems->BuildEnd();
    }
  } catch (...) {
  }
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndArcSection(void* instance, int keep) { PrimEndCb(instance, keep); }

st_LWXPanel* PanelArcSection(void* instance) {
  st_ArcSectionData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    static const st_LWXPanelControl kControls[] = {
        {kSketchCtlColor, "Sketch Color", "iPopChoice"},
        {kLegacyCtlSurface, "Surface", "iPopChoice"},
        {kLegacyCtlPolBoolean, "Polygon Boolean", "iChoice"},
        {kLegacyCtlReduce, "Reduce", "iBoolean"},
        {kLegacyCtlGeomType, "Geometry Type", "iChoice"},
        {kArcSecCtlSides, "Sides per Seg", "integer"},
        {kArcSecCtlInvert, "Inverted Mode", "iBoolean"},
        {kArcSecCtlInvRad, "Inverted Radius", "distance"},
        {kArcSecCtlMode, "Mode", "iChoice"},
        {kArcSecCtlCenter, "Center", "distance3"},
        {kArcSecCtlRadius, "Radius", "distance"},
        {kArcSecCtlAngle, "Angle", "angle"},
        {kArcSecCtlDepthType, "", "iChoice"},
        {kArcSecCtlDepth, "Depth", "distance"},
        {kLegacyCtlUvActive, "Make UV Map", "iBoolean"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "iBoolean"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kArcSecCtlShowDim, "Show Dimension", "iBoolean"},
        {kArcSecCtlShowAng, "Show Angle", "iBoolean"},
        {0, nullptr, nullptr},
    };
    static const st_LWXPanelDataDesc kData[] = {
        {kSketchCtlColor, "Sketch Color", "integer"},
        {kLegacyCtlSurface, "Surface", "integer"},
        {kLegacyCtlPolBoolean, "Polygon Boolean", "integer"},
        {kLegacyCtlReduce, "Reduce", "integer"},
        {kLegacyCtlGeomType, "Geometry Type", "integer"},
        {kArcSecCtlSides, "Sides per Seg", "integer"},
        {kArcSecCtlInvert, "Inverted Mode", "integer"},
        {kArcSecCtlInvRad, "Inverted Radius", "distance"},
        {kArcSecCtlMode, "Mode", "integer"},
        {kArcSecCtlCenter, "Center", "distance3"},
        {kArcSecCtlRadius, "Radius", "distance"},
        {kArcSecCtlAngle, "Angle", "angle"},
        {kArcSecCtlDepthType, "", "integer"},
        {kArcSecCtlDepth, "Depth", "distance"},
        {kLegacyCtlUvActive, "Make UV Map", "integer"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "integer"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kArcSecCtlShowDim, "Show Dimension", "integer"},
        {kArcSecCtlShowAng, "Show Angle", "integer"},
        {0, nullptr, nullptr},
    };
    static const LWXPanelHint hints[] = {
        SketchHintN(XPH_STRING_LIST), SketchHintN(kLegacyCtlGeomType), SketchHintP(kLegacyGeomTypeChoices),
        SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kLegacyCtlSurface), SketchHintFn(&get_surfcount),
        SketchHintFn(&get_surfname),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kLegacyCtlPolBoolean), SketchHintP(kLegacyPolBooleanChoices),
        SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kArcSecCtlMode), SketchHintP(kModeChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kArcSecCtlDepthType), SketchHintP(kDepthTypeChoices),
        SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlSurface), SketchHintN(kLegacyCtlReduce),
        SketchHintN(kArcSecCtlInvRad), SketchHintN(kArcSecCtlDepth), SketchHintN(kLegacyCtlUvSizeV), SketchHintN(0),
        SketchHintN(0),
    };
    const SketchPanelDesc desc{kControls, kData, &GetArcSection, &SetArcSection, hints, 0};
    return SketchMakePanel(arcsec_xpanf, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

void* GetArcSection(void* instance, unsigned long cid) {
  st_ArcSectionData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    ArcTool& tool = r->Tool();
    bool handled = false;
    if (void* shared = PrimGetShared(*r, cid, handled); handled) return shared;
    const auto intAnswer = [&](int v) -> void* {
      r->getInt = v;
      return &r->getInt;
    };
    const auto dblAnswer = [&](double v) -> void* {
      r->getDouble = v;
      return &r->getDouble;
    };
    switch (cid) {
      case kLegacyCtlPolBoolean: return LegacyGetPolBoolean(*r);
      case kLegacyCtlReduce: return LegacyGetReduce(*r);
      case kArcSecCtlSides: return LegacyGetSides(*r, ArcsecField("Sides"));
      case kArcSecCtlInvert: return intAnswer(ArcsecInt("Invert"));
      case kArcSecCtlInvRad:
        return ArcsecInt("Invert") != 0 ? dblAnswer(DblOf(ArcsecField("InvRad"), 0.0)) : nullptr;
      case kArcSecCtlMode: return intAnswer(tool.Mode());
      case kArcSecCtlCenter: return SketchGetCentre(*r, tool.PivotHnd());
      case kArcSecCtlRadius: return dblAnswer(tool.Radius());
      case kArcSecCtlAngle: return dblAnswer(tool.Angle());
      case kArcSecCtlDepthType: return intAnswer(tool.TagInt(CsTool::kDepthType));
      case kArcSecCtlDepth: return tool.TagInt(CsTool::kDepthType) == 1 ? dblAnswer(tool.Depth()) : nullptr;
      case kArcSecCtlShowDim: return intAnswer(ArcsecInt("ShowDim"));
      case kArcSecCtlShowAng: return intAnswer(ArcsecInt("ShowAng"));
      default: return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

int SetArcSection(void* instance, unsigned long cid, void* value) {
  st_ArcSectionData* r = Rec(instance);
  if (!r || !r->tool || !value) return XPSET_NOTHING;
  try {
    ArcTool& tool = r->Tool();
    // Read only for the integer controls: the others carry doubles.
    const auto intValue = [value]() { return *static_cast<const int*>(value); };
    const auto dblValue = [value](double& out) {
      out = *static_cast<const double*>(value);
      return std::isfinite(out);
    };
    bool handled = false;
    bool stored = PrimSetShared(*r, cid, value, handled);
    double v = 0;
    switch (cid) {
      case kLegacyCtlPolBoolean:
        stored = SketchStoreInt(SketchSetField("BoolOpt", "BoolMode"), LegacyFold(intValue(), 4));
        break;
      case kLegacyCtlReduce: stored = LegacySetReduce(value); break;
      case kArcSecCtlSides: stored = LegacySetSides(ArcsecField("Sides"), value, 1); break;
      case kArcSecCtlInvert: stored = SketchStoreInt(ArcsecField("Invert"), intValue()); break;
      case kArcSecCtlInvRad: stored = dblValue(v) && SketchStoreDbl(ArcsecField("InvRad"), std::max(v, 0.0)); break;
      case kArcSecCtlMode:
        tool.ChangeMode(intValue());
        stored = true;
        break;
      case kArcSecCtlCenter: stored = SketchSetCentre(tool, static_cast<const double*>(value)); break;
      case kArcSecCtlRadius:
        if ((stored = dblValue(v))) tool.ChangeRadius(v);
        break;
      case kArcSecCtlAngle: stored = dblValue(v) && SketchStoreDbl(AngleTag(tool), v); break;
      case kArcSecCtlDepthType:
        stored = SketchStoreInt(ToolTag(tool, CsTool::kDepthType), LegacyFold(intValue(), 2));
        break;
      case kArcSecCtlDepth: stored = dblValue(v) && SketchStoreDbl(ToolTag(tool, CsTool::kDepth), v); break;
      case kArcSecCtlShowDim: stored = SketchStoreInt(ArcsecField("ShowDim"), intValue()); break;
      case kArcSecCtlShowAng: stored = SketchStoreInt(ArcsecField("ShowAng"), intValue()); break;
      default: break;
    }
    return stored ? PrimSetDone(*r, nullptr, nullptr) : XPSET_NOTHING;
  } catch (...) {
    return XPSET_NOTHING;
  }
}
