#include "tools/legacy/ExtrudeTool.h"

#include "tools/legacy/KnifeTool.h"

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/VectorTool.h"
#include "tools/snap/CSnap.h"

namespace {

const st_LWXPanelFuncs* xpanfExtrude = nullptr;

const LegacyControl kExtrudeControls[] = {
    {kLegacyCtlGeomType, "Geometry Type", "iChoice", "integer", kLegacyGeomTypeChoices, nullptr, false},
    {kExtrudeCtlExtendMode, "Extend Mode", "iBoolean", "integer", nullptr, nullptr, false},
    {kLegacyCtlFreezeErr, "max freeze error", "distance", "distance", nullptr, nullptr, false},
    {kExtrudeCtlOffset, "Offset", "distance", "distance", nullptr, nullptr, true},
    {kLegacyCtlUvActive, "Make UV Map", "iBoolean", "integer", nullptr, nullptr, false},
    {kLegacyCtlUvRealWorld, "Real-World Size", "iBoolean", "integer", nullptr, nullptr, false},
    {kLegacyCtlUvSizeU, "U Size", "distance", "distance", nullptr, nullptr, false},
    {kLegacyCtlUvSizeV, "V Size", "distance", "distance", nullptr, nullptr, true},
    {kExtrudeCtlShowDim, "Show Dimension", "iBoolean", "integer", nullptr, nullptr, false},
    {0, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};

st_ExtrudeToolData* Rec(void* instance) { return static_cast<st_ExtrudeToolData*>(instance); }

double FreezeErr() {
  Tag* t = SketchOptField("FreezeErr");
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

// Both ends of the vector free.
bool SetupExtrude(st_ExtrudeToolData& r) { return LegacyVectorSetup(r, r.obj, 2); }

void ExtrudeBody(st_ExtrudeToolData& r, st_MeshEditOp* op) {
  if (!r.obj || !r.outElems || !options.Obj()) return;
  if (SketchReadMirrors(r, op)) {
    r.obj->ResetGeom();
    r.obj->Alloc(true, true, true, true, true, false);
  }
  VectorTool& t = r.Tool();
  if (!t.IsPivot() || !t.dirHnd.Obj() || !(t.Dist() > 0) || !op || !lw_wrap.Obj()) return;
  r.outElems->BuildBegin(*lw_wrap);
  r.obj->Extrude(LegacyGeomType(), t.CalcOffsetVec(), FreezeErr(), LegacyModelTol(), options->ExtrudeExtendMode,
                 &options->UvLeg);
}

}  // namespace

st_ExtrudeToolData::st_ExtrudeToolData() = default;
st_ExtrudeToolData::~st_ExtrudeToolData() = default;

VectorTool& st_ExtrudeToolData::Tool() const { return static_cast<VectorTool&>(*tool); }

int Activate_q_ExtrudeTool(int version, GlobalFunc* global, void* local, void*) {
  return LegacyActivate<st_ExtrudeToolData, &SetupExtrude>(
      version, global, local, LegacyVectorTable(&DrawExtrudeTool, &PanelExtrudeTool, &BuildExtrudeTool, &EndExtrudeTool));
}

void DrawExtrudeTool(void* instance, st_LWWireDrawAccess* access) {
  st_ExtrudeToolData* r = Rec(instance);
  if (!r) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    if (r->tool && options.Obj()) {
      VectorTool& t = r->Tool();
      t.Draw(vp, true, false);
      t.DrawHelpers(vp, options->ExtrudeShowDim != 0);
    }
  } catch (...) {
  }
  SketchDrawEnd(*r);
}

st_LWXPanel* PanelExtrudeTool(void* instance) {
  static const LegacyForm form(kExtrudeControls);
  st_ExtrudeToolData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    return LegacyMakePanel(xpanfExtrude, *r, form, &GetExtrudeTool, &SetExtrudeTool);
  } catch (...) {
    return nullptr;
  }
}

void* GetExtrudeTool(void* instance, unsigned long cid) {
  st_ExtrudeToolData* r = Rec(instance);
  if (!r || !r->tool || !options.Obj()) return nullptr;
  switch (cid) {
    case kLegacyCtlGeomType:
      return LegacyGetGeomType(*r);
    case kExtrudeCtlExtendMode:
      return &options->ExtrudeExtendMode;
    case kLegacyCtlFreezeErr:
      return LegacyGeomType() == 0 ? LegacyGetFreezeErr(*r) : nullptr;
    case kExtrudeCtlOffset:
      r->getDouble = r->Tool().Dist();
      return &r->getDouble;
    case kLegacyCtlUvActive:
    case kLegacyCtlUvRealWorld:
    case kLegacyCtlUvSizeU:
    case kLegacyCtlUvSizeV:
      return LegacyGetUvOf(*r, cid, LegacyUv());
    case kExtrudeCtlShowDim:
      return &options->ExtrudeShowDim;
    default:
      return nullptr;
  }
}

int SetExtrudeTool(void* instance, unsigned long cid, void* value) {
  st_ExtrudeToolData* r = Rec(instance);
  if (!r || !r->tool || !options.Obj()) return XPSET_NOTHING;
  try {
    int v = 0;
    double d = 0;
    switch (cid) {
      case kLegacyCtlGeomType:
        if (!LegacySetGeomType(value)) return XPSET_NOTHING;
        break;
      case kExtrudeCtlExtendMode:
      case kExtrudeCtlShowDim:
        if (!LegacyInt(value, v)) return XPSET_NOTHING;
        (cid == kExtrudeCtlExtendMode ? options->ExtrudeExtendMode : options->ExtrudeShowDim) = v;
        break;
      case kLegacyCtlFreezeErr:
        if (!LegacySetFreezeErr(value)) return XPSET_NOTHING;
        break;
      case kExtrudeCtlOffset:
        if (!LegacyDbl(value, d)) return XPSET_NOTHING;
        r->Tool().ChangeDist(d);
        break;
      case kLegacyCtlUvActive:
      case kLegacyCtlUvRealWorld:
      case kLegacyCtlUvSizeU:
      case kLegacyCtlUvSizeV:
        if (!LegacySetUvOf(cid, value, LegacyUv())) return XPSET_NOTHING;
        break;
      default:
        return XPSET_NOTHING;
    }
  } catch (...) {
    return XPSET_NOTHING;
  }
  return LegacySetDone(*r);
}

const char* BuildExtrudeTool(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_ExtrudeToolData, &ExtrudeBody>(instance, op);
}

void EndExtrudeTool(void* instance, int) {
  st_ExtrudeToolData* r = Rec(instance);
  if (!r) return;
  try {
    if (r->obj) r->obj->ResetGeom();
    if (r->snap) r->snap->ResetGeom();
    if (r->inElems) r->inElems->Reset(true);
    if (r->outElems) r->outElems->Reset(true);
    if (r->tool) r->tool->Reset();
    SaveOptions(options, g_opt);
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
}
