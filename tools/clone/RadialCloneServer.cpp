// "Radial Clone": copies of the selection turned step by step about the
// axis of the drawn angle, rising along it by "Depth" in 3D; the count and
// the rise are the "RadialClone" options.

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "foundation/math/CSys.h"
#include "tools/clone/CloneServers.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/AngleTool.h"

namespace radial_clone {
namespace {

AngleTool& Ang(SketchData& r) { return static_cast<AngleTool&>(*r.tool); }

Tag* ToolField(SketchData& r, int index) {
  BTag* t = r.tool ? r.tool->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

void Connect(Tag* field, const char* option) {
  Tag* o = SketchSetField("RadialClone", option);
  if (field && o) field->ConnectOptRecur(*o);
}

bool SetupRadialClone(st_RadialCloneData& r) {
  auto* tool = new AngleTool;
  if (!ModifySetup(r, tool)) return false;
  tool->SetTagInt(AngleTool::kMode, 0);
  Connect(ToolField(r, CsTool::kDepthType), "DepthType");
  Connect(ToolField(r, CsTool::kDepth), "Depth");
  SketchStoreInt(ModifyCloneField(r, CsCloned::kEnabled), 1);
  SketchStoreInt(ModifyCloneField(r, CsCloned::kCloned), 1);
  Connect(ModifyCloneField(r, CsCloned::kCount), "Count");
  return true;
}

int DepthType(SketchData& r) {
  const Tag* t = ToolField(r, CsTool::kDepthType);
  return t ? t->Int() : 0;
}

void Guides(SketchData& r, Viewport& vp) { Ang(r).DrawHelpers(vp, false, ModifyOptInt("RotShowAng") != 0); }
void DrawRot(void* instance, st_LWWireDrawAccess* access) { SketchDrawTool(instance, access, &Guides); }

// An angle of exactly 0 writes nothing; the rise counts only in 3D.
void BuildBody(st_RadialCloneData& r, st_MeshEditOp* op) {
  if (!ModifyReadLayer(r, op, false)) return;
  AngleTool& tool = Ang(r);
  tool.Refresh();
  CSys<double> system;
  if (!tool.IsPhased() || tool.Angle() == 0.0 || !tool.CalcToolCSys(system)) return;
  tool.Refresh();
  const double angle = tool.Angle();
  const double depth = DepthType(r) == 1 ? tool.Depth() : 0.0;
  if (!std::isfinite(angle) || angle == 0.0 || !std::isfinite(depth)) return;
  const CsCloned* clone = tool.Clone();
  const int count = clone ? clone->CalcCloneCount() : 0;
  if (lw_wrap.Obj()) r.outElems->BuildBegin(*lw_wrap);
  r.outElems->Rotate(system, angle, depth, count, ModifySegFull());
}
const char* BuildRot(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_RadialCloneData, &BuildBody>(instance, op);
}

void EndRot(void* instance, int) { ModifyEnd(instance, false); }

const st_LWXPanelControl kControls[] = {
    {kAngle, "Angle", "angle"},
    {kDepthType, "", "iChoice"},
    {kDepth, "Depth", "distance"},
    {kCount, "Clone Count", "integer"},
    {kMode, "Clone Mode", "iChoice"},
    {kShowAng, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kData[] = {
    {kAngle, "Angle", "angle"},
    {kDepthType, "", "integer"},
    {kDepth, "Depth", "distance"},
    {kCount, "Clone Count", "integer"},
    {kMode, "Clone Mode", "integer"},
    {kShowAng, "Show Angle", "integer"},
    {0, nullptr, nullptr},
};
const char* const kModeChoices[] = {"Segment", "Full", nullptr};
const char* const kDepthChoices[] = {"2D", "3D", nullptr};

st_LWXPanel* PanelRadialClone(void* instance) {
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kMode),      SketchHintP(kModeChoices),  SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kDepthType), SketchHintP(kDepthChoices), SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kDepth),     SketchHintN(kMode),         SketchHintN(0),
      SketchHintN(0),
  };
  auto* r = static_cast<st_RadialCloneData*>(instance);
  const st_LWXPanelFuncs* xpanf = nullptr;
  return r ? ModifyMakePanel(xpanf, *r, kControls, kData, &GetRot, &SetRot, hints) : nullptr;
}

const SketchCallbacks kCallbacks = {&DrawRot, &PanelRadialClone, &BuildRot, &EndRot};

int SetOwn(st_RadialCloneData& r, unsigned long cid, void* value) {
  switch (cid) {
    case kAngle:
    case kDepth: {
      const double* v = ModifyDblValue(value);
      Tag* t = ToolField(r, cid == kAngle ? int{AngleTool::kAngle} : int{CsTool::kDepth});
      if (!v || !SketchStoreDbl(t, *v)) return XPSET_NOTHING;
      break;
    }
    case kDepthType:
      if (!SketchStoreInt(ToolField(r, CsTool::kDepthType), ModifyChoice(*ModifyIntValue(value), 2)))
        return XPSET_NOTHING;
      break;
    case kCount:
      if (!SketchStoreInt(ModifyCloneField(r, CsCloned::kCount), *ModifyIntValue(value))) return XPSET_NOTHING;
      break;
    case kMode:
      if (!SketchStoreInt(SketchOptField("ModifySegFull"), ModifyChoice(*ModifyIntValue(value), 2)))
        return XPSET_NOTHING;
      break;
    case kShowAng:
      if (!SketchStoreInt(ModifyOptField("RotShowAng"), *ModifyIntValue(value))) return XPSET_NOTHING;
      break;
    default:
      return XPSET_NOTHING;
  }
  return SketchSetDone(r);
}

}  // namespace

void* GetRot(void* instance, unsigned long cid) {
  auto* r = static_cast<st_RadialCloneData*>(instance);
  if (!r || !r->tool) return nullptr;
  try {
    switch (cid) {
      case kAngle: r->getDouble = Ang(*r).Angle(); return &r->getDouble;
      case kDepthType: {
        Tag* t = ToolField(*r, CsTool::kDepthType);
        return t ? t->IntM() : nullptr;
      }
      case kDepth:
        if (DepthType(*r) != 1) return nullptr;
        r->getDouble = Ang(*r).Depth();
        return &r->getDouble;
      case kCount: return ModifyGetClone(*r, 1);
      case kMode: return ModifyGetClone(*r, 2);
      case kShowAng: {
        Tag* t = ModifyOptField("RotShowAng");
        return t ? t->IntM() : nullptr;
      }
      default: return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

int SetRot(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_RadialCloneData, &SetOwn>(instance, cid, value);
}

}  // namespace radial_clone

int Activate_RadialClone(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_RadialCloneData, &radial_clone::SetupRadialClone>(version, global, local,
                                                                             radial_clone::kCallbacks);
}
