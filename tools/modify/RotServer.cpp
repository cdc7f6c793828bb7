// "Rotate snap": the selection turned by the placed angle about the work
// plane's normal through the pivot, or copies left around it.

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "foundation/math/CSys.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwWrap.h"
#include "tools/modify/ModifyServers.h"
#include "tools/sketch/AngleTool.h"

namespace rot_snap {
namespace {

// The cast is unchecked: r.tool must be non-null and hold an AngleTool, which is what SetupRot
// creates and hands to ModifySetup.
AngleTool& Ang(SketchData& r) { return static_cast<AngleTool&>(*r.tool); }

bool SetupRot(st_RotData& r) {
  auto* tool = new AngleTool;
  if (!ModifySetup(r, tool)) return false;
  tool->SetTagInt(AngleTool::kMode, 0);
  SketchStoreInt(ModifyCloneField(r, CsCloned::kEnabled), 1);
  return true;
}

void GuidesRot(SketchData& r, Viewport& vp) { Ang(r).DrawHelpers(vp, false, ModifyOptInt("RotShowAng") != 0); }
void DrawRot(void* instance, st_LWWireDrawAccess* access) { SketchDrawTool(instance, access, &GuidesRot); }

// An angle of exactly 0 changes nothing.
void BuildBody(st_RotData& r, st_MeshEditOp* op) {
  if (!ModifyReadLayer(r, op, false)) return;
  AngleTool& tool = Ang(r);
  CSys<double> system;
  if (!tool.IsPhased() || tool.Angle() == 0.0 || !tool.CalcToolCSys(system)) return;
  tool.Refresh();
  // The angle is read again in case Refresh changed it. The finite test matters because NaN
  // compares unequal to 0.0 and so gets past both zero checks.
  const double angle = tool.Angle();
  if (!std::isfinite(angle) || angle == 0.0) return;
  const CsCloned* clone = tool.Clone();
  const int count = clone ? clone->CalcCloneCount() : 0;
  if (lw_wrap.Obj()) r.outElems->BuildBegin(*lw_wrap);
  // The angle goes in undivided, with the count and ModifySegFull() beside it, whereas
  // RotateUtil::Modify divides the angle itself.
  r.outElems->Rotate(system, angle, 0.0, count, ModifySegFull());
}
const char* BuildRot(void* instance, st_MeshEditOp* op) { return SketchBuildCb<st_RotData, &BuildBody>(instance, op); }

void EndRot(void* instance, int) { ModifyEnd(instance, false); }

// Both tables must list the same ids and end with the zero row. Their type names differ: a
// checkbox or choice is iBoolean or iChoice here but an integer in kData.
const st_LWXPanelControl kControls[] = {
    {kAngle, "Angle", "angle"},
    {kCloned, "Cloned <ShiftKey>", "iBoolean"},
    {kCount, "Clone Count", "integer"},
    {kMode, "Clone Mode", "iChoice"},
    {kShowAng, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kData[] = {
    {kAngle, "Angle", "angle"},
    {kCloned, "Cloned <ShiftKey>", "integer"},
    {kCount, "Clone Count", "integer"},
    {kMode, "Clone Mode", "integer"},
    {kShowAng, "Show Angle", "integer"},
    {0, nullptr, nullptr},
};
// The position is the stored value: 0 is Segment and 1 is Full, the value RotateUtil::Modify tests
// for.
const char* const kModeChoices[] = {"Segment", "Full", nullptr};

st_LWXPanel* PanelRot(void* instance) {
  // Static, so the array outlives this call. Each group of hints closes with a 0 entry and one
  // more 0 ends the list.
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kMode),  SketchHintP(kModeChoices), SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kAngle), SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kMode),  SketchHintN(0),
      SketchHintN(0),
  };
  auto* r = static_cast<st_RotData*>(instance);
  // The function table stays with this call, as the host's panel keeps its own.
  const st_LWXPanelFuncs* xpanf = nullptr;
  return r ? ModifyMakePanel(xpanf, *r, kControls, kData, &GetRot, &SetRot, hints) : nullptr;
}

const SketchCallbacks kCallbacks = {&DrawRot, &PanelRot, &BuildRot, &EndRot};

// A rejected value returns before SketchSetDone is reached, so that runs only after a successful
// store.
int SetOwn(st_RotData& r, unsigned long cid, void* value) {
  switch (cid) {
    case kAngle: {
      const double* v = ModifyDblValue(value);
      BTag* t = Ang(r).TagAt(AngleTool::kAngle);
      if (!v || !t || !t->IsTag() || !SketchStoreDbl(static_cast<Tag*>(t), *v)) return XPSET_NOTHING;
      break;
    }
    case kCloned:
    case kCount:
    case kMode:
      // The distance from kCloned selects the clone setting, 0 being kCloned itself, so the ids
      // must keep the order that ModifySetClone and ModifyGetClone count in.
      if (!ModifySetClone(r, static_cast<int>(cid - kCloned), *ModifyIntValue(value))) return XPSET_NOTHING;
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
  auto* r = static_cast<st_RotData*>(instance);
  if (!r || !r->tool) return nullptr;
  // The host calls this through a plain function pointer, so an exception becomes a null answer
  // here instead of passing into the host.
  try {
    switch (cid) {
      // The angle is copied into r->getDouble so that the returned pointer stays valid after the
      // call; the next read of the angle overwrites it.
      case kAngle: r->getDouble = Ang(*r).Angle(); return &r->getDouble;
      case kCloned:
      case kCount:
      case kMode: return ModifyGetClone(*r, static_cast<int>(cid - kCloned));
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
  return SketchSetCb<st_RotData, &SetOwn>(instance, cid, value);
}

}  // namespace rot_snap

int Activate_q_RotTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_RotData, &rot_snap::SetupRot>(version, global, local, rot_snap::kCallbacks);
}
