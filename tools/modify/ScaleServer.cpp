// "Scale snap": the selection scaled about the pivot, along the vector
// (1D), in the work plane (2D) or in space (3D).

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "foundation/math/CSys.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/UcsBut.h"
#include "tools/modify/ModifyServers.h"
#include "tools/sketch/VectorTool.h"

namespace scale_snap {
namespace {

constexpr int kTypeCount = 3;

// Unchecked cast: r.tool must hold the VectorTool that SetupScale hands to ModifySetup.
VectorTool& Vec(SketchData& r) { return static_cast<VectorTool&>(*r.tool); }

bool SetupScale(st_ScaleData& r) {
  auto* tool = new VectorTool;
  if (!ModifySetup(r, tool)) return false;
  tool->SetTagInt(VectorTool::kMode, 3);
  // The buttons are bound to the option's own tag; without that tag the setup still succeeds, just
  // without buttons. j is both the position and the value, so 0, 1 and 2 mean 1D, 2D and 3D as in
  // kModeChoices.
  if (Tag* type = ModifyOptField("ScaleType")) {
    const char* const labels[kTypeCount] = {"1D", "2D", "3D"};
    for (int j = 0; j < kTypeCount; ++j) tool->AddBToolButton(0, j, BUTSIZE_S, BUTTYPE_CHOICE, j, labels[j], *type);
  }
  return true;
}

void GuidesScale(SketchData& r, Viewport& vp) { Vec(r).DrawHelpers(vp, ModifyOptInt("ScaleShowDist") != 0); }
void DrawScale(void* instance, st_LWWireDrawAccess* access) { SketchDrawTool(instance, access, &GuidesScale); }

void BuildBody(st_ScaleData& r, st_MeshEditOp* op) {
  if (!ModifyReadLayer(r, op, false)) return;
  VectorTool& tool = Vec(r);
  CSys<double> system;
  // Both handles are tested here because their positions are read through them in the Scale call
  // below.
  if (!tool.IsPhased() || !tool.pivotHnd.Obj() || !tool.dirHnd.Obj() || !tool.CalcToolCSys(system)) return;
  tool.Refresh();
  if (lw_wrap.Obj()) r.outElems->BuildBegin(*lw_wrap);
  r.obj->Scale(tool.pivotHnd->pos, tool.dirHnd->pos, ModifyOptInt("ScaleType"), tool.Scale(), system);
}
const char* BuildScale(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_ScaleData, &BuildBody>(instance, op);
}

void EndScale(void* instance, int) { ModifyEnd(instance, false); }

// Factor and Distance are two views of one stored value: SetOwn turns a distance into a factor,
// and GetScale has the tool work the distance out again. The ids must match those in kData.
const st_LWXPanelControl kControls[] = {
    {kMode, "Mode", "iChoice"},
    {kFactor, "Factor", "percent"},
    {kDistance, "Distance", "distance"},
    {kShowDist, "Show Distance", "iBoolean"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kData[] = {
    {kMode, "Mode", "integer"},
    {kFactor, "Factor", "percent"},
    {kDistance, "Distance", "distance"},
    {kShowDist, "Show Distance", "integer"},
    {0, nullptr, nullptr},
};
const char* const kModeChoices[] = {"1D", "2D", "3D", nullptr};

st_LWXPanel* PanelScale(void* instance) {
  // Static, so the hints outlive the call; a 0 entry closes each group and a final 0 the list.
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kMode),     SketchHintP(kModeChoices), SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kDistance), SketchHintN(0),
      SketchHintN(0),
  };
  auto* r = static_cast<st_ScaleData*>(instance);
  const st_LWXPanelFuncs* xpanf = nullptr;
  return r ? ModifyMakePanel(xpanf, *r, kControls, kData, &GetScale, &SetScale, hints) : nullptr;
}

const SketchCallbacks kCallbacks = {&DrawScale, &PanelScale, &BuildScale, &EndScale};

// Null when the tool has no scale field or the field is not a Tag; the check has to precede the
// cast.
Tag* ScaleField(SketchData& r) {
  BTag* t = Vec(r).TagAt(VectorTool::kScale);
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

int SetOwn(st_ScaleData& r, unsigned long cid, void* value) {
  switch (cid) {
    case kMode:
      if (!SketchStoreInt(ModifyOptField("ScaleType"), ModifyChoice(*ModifyIntValue(value), kTypeCount)))
        return XPSET_NOTHING;
      break;
    case kFactor: {
      const double* v = ModifyDblValue(value);
      if (!v || !SketchStoreDbl(ScaleField(r), *v)) return XPSET_NOTHING;
      break;
    }
    case kDistance: {
      // A distance has no factor against a vector of no length.
      const double* v = ModifyDblValue(value);
      const double dist = Vec(r).Dist();
      // A NaN length passes the zero test, as NaN compares unequal to 0.0, so the finite test is
      // needed too.
      if (!v || !(dist != 0.0) || !std::isfinite(dist)) return XPSET_NOTHING;
      // Against a vector of length 2, a distance of 3 stores the factor 1.5 and a distance of -3
      // stores -1.5; only the factor is written, not the vector. Dividing by a tiny length can
      // overflow to infinity, which is refused below.
      const double factor = *v / dist;
      if (!std::isfinite(factor) || !SketchStoreDbl(ScaleField(r), factor)) return XPSET_NOTHING;
      break;
    }
    case kShowDist:
      if (!SketchStoreInt(ModifyOptField("ScaleShowDist"), *ModifyIntValue(value))) return XPSET_NOTHING;
      break;
    default:
      return XPSET_NOTHING;
  }
  return SketchSetDone(r);
}

}  // namespace

void* GetScale(void* instance, unsigned long cid) {
  auto* r = static_cast<st_ScaleData*>(instance);
  if (!r || !r->tool) return nullptr;
  try {
    const char* name = nullptr;
    switch (cid) {
      case kMode: name = "ScaleType"; break;
      case kShowDist: name = "ScaleShowDist"; break;
      // The value is kept in r->getDouble so the pointer outlives the call; factor and distance
      // share it, so a read of one overwrites the other.
      case kFactor: r->getDouble = Vec(*r).Scale(); return &r->getDouble;
      case kDistance: {
        const double* d = Vec(*r).CalcScaleDistMP();
        if (!d) return nullptr;
        r->getDouble = *d;
        return &r->getDouble;
      }
      default: return nullptr;
    }
    // Only the two option cases get here, the others having returned, so name is set.
    Tag* t = ModifyOptField(name);
    return t ? t->IntM() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

int SetScale(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_ScaleData, &SetOwn>(instance, cid, value);
}

}  // namespace scale_snap

int Activate_q_ScaleTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_ScaleData, &scale_snap::SetupScale>(version, global, local, scale_snap::kCallbacks);
}
