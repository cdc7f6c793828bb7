// "Move snap": the selection moved by the placed vector, or copies left
// along it.

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwWrap.h"
#include "tools/modify/ModifyServers.h"
#include "tools/sketch/VectorTool.h"

namespace move_snap {
namespace {

VectorTool& Vec(SketchData& r) { return static_cast<VectorTool&>(*r.tool); }

bool SetupMove(st_MoveData& r) {
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r)) return false;
  r.obj = std::make_unique<GObj>(*r.outElems);
  auto* tool = new VectorTool;
  r.tool.reset(tool);
  tool->SetTagInt(VectorTool::kMode, 1);
  SketchStoreInt(ModifyCloneField(r, CsCloned::kEnabled), 1);
  r.sharedControls = false;
  r.readAfterClone = true;
  return true;
}

void GuidesMove(SketchData& r, Viewport& vp) { Vec(r).DrawHelpers(vp, ModifyOptInt("MoveShowDist") != 0); }
void DrawMove(void* instance, st_LWWireDrawAccess* access) { SketchDrawTool(instance, access, &GuidesMove); }

// Nothing is written until the vector has both ends and a length.
void BuildBody(st_MoveData& r, st_MeshEditOp* op) {
  if (!ModifyReadLayer(r, op, false)) return;
  VectorTool& tool = Vec(r);
  if (!tool.IsPivot() || !tool.dirHnd.Obj() || !(tool.Dist() > 0.0)) return;
  const Vec3<double> offset = tool.CalcOffsetVec();
  if (!offset.IsFinite()) return;
  const CsCloned* clone = tool.Clone();
  const int count = clone ? clone->CalcCloneCount() : 0;
  if (lw_wrap.Obj()) r.outElems->BuildBegin(*lw_wrap);
  r.outElems->Move(offset, count, ModifySegFull());
}
const char* BuildMove(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_MoveData, &BuildBody>(instance, op);
}

void EndMove(void* instance, int) { ModifyEnd(instance, true); }

const st_LWXPanelControl kControls[] = {
    {kOffset, "Offset", "distance3"},
    {kDistance, "Distance", "distance"},
    {kStart, "Start Point", "distance3"},
    {kEnd, "End Point", "distance3"},
    {kCloned, "Cloned <ShiftKey>", "iBoolean"},
    {kCount, "Clone Count", "integer"},
    {kMode, "Clone Mode", "iChoice"},
    {kShowDist, "Show Distance", "iBoolean"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kData[] = {
    {kOffset, "Offset", "distance3"},
    {kDistance, "Distance", "distance"},
    {kStart, "Start Point", "distance3"},
    {kEnd, "End Point", "distance3"},
    {kCloned, "Cloned <ShiftKey>", "integer"},
    {kCount, "Clone Count", "integer"},
    {kMode, "Clone Mode", "integer"},
    {kShowDist, "Show Distance", "integer"},
    {0, nullptr, nullptr},
};
const char* const kModeChoices[] = {"Segment", "Full", nullptr};

st_LWXPanel* PanelMove(void* instance) {
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kMode),     SketchHintP(kModeChoices), SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kDistance), SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kEnd),      SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kMode),     SketchHintN(0),
      SketchHintN(0),
  };
  auto* r = static_cast<st_MoveData*>(instance);
  return r ? ModifyMakePanel(xpanfMove, *r, kControls, kData, &GetMove, &SetMove, hints) : nullptr;
}

const SketchCallbacks kCallbacks = {&DrawMove, &PanelMove, &BuildMove, &EndMove};

// A handle's position in work-plane coordinates, kept in r.get3.
void* HndUcs(SketchData& r, const Hnd* h) {
  if (!h) return nullptr;
  const double at[3] = {h->pos.x, h->pos.y, h->pos.z};
  const double* ucs = Vec(r).ConvHndPosLWtoUCS(at);
  for (int k = 0; k < 3; ++k) r.get3[k] = ucs[k];
  return r.get3;
}

// Three finite numbers, or null.
const double* Finite3(const void* value) {
  const auto* v = static_cast<const double*>(value);
  return v && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) ? v : nullptr;
}

int SetOwn(st_MoveData& r, unsigned long cid, void* value) {
  VectorTool& tool = Vec(r);
  switch (cid) {
    case kOffset: {
      const double* v = Finite3(value);
      const Hnd* pivot = tool.pivotHnd.Obj();
      if (!v || !pivot) return XPSET_NOTHING;
      tool.ChangeDirHnd(pivot->pos + Vec3<double>(v[0], v[1], v[2]));
      break;
    }
    case kDistance: {
      const double* v = ModifyDblValue(value);
      if (!v) return XPSET_NOTHING;
      tool.ChangeDist(*v);
      break;
    }
    case kStart:
    case kEnd: {
      const double* v = Finite3(value);
      if (!v) return XPSET_NOTHING;
      const double* host = tool.ConvHndPosUCStoLW(v);
      const Vec3<double> at(host[0], host[1], host[2]);
      if (cid == kStart)
        tool.ChangePivotHnd(at);
      else
        tool.ChangeDirHnd(at);
      break;
    }
    case kCloned:
    case kCount:
    case kMode:
      if (!ModifySetClone(r, static_cast<int>(cid - kCloned), *ModifyIntValue(value))) return XPSET_NOTHING;
      break;
    case kShowDist:
      if (!SketchStoreInt(ModifyOptField("MoveShowDist"), *ModifyIntValue(value))) return XPSET_NOTHING;
      break;
    default:
      return XPSET_NOTHING;
  }
  return SketchSetDone(r);
}

}  // namespace

void* GetMove(void* instance, unsigned long cid) {
  auto* r = static_cast<st_MoveData*>(instance);
  if (!r || !r->tool) return nullptr;
  try {
    VectorTool& tool = Vec(*r);
    switch (cid) {
      case kOffset: {
        const Vec3<double>* v = tool.CalcOffsetVecMP();
        if (!v) return nullptr;
        r->get3[0] = v->x, r->get3[1] = v->y, r->get3[2] = v->z;
        return r->get3;
      }
      case kDistance: r->getDouble = tool.Dist(); return &r->getDouble;
      case kStart: return HndUcs(*r, tool.pivotHnd.Obj());
      case kEnd: return HndUcs(*r, tool.dirHnd.Obj());
      case kCloned:
      case kCount:
      case kMode: return ModifyGetClone(*r, static_cast<int>(cid - kCloned));
      case kShowDist: {
        Tag* t = ModifyOptField("MoveShowDist");
        return t ? t->IntM() : nullptr;
      }
      default: return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

int SetMove(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_MoveData, &SetOwn>(instance, cid, value);
}

}  // namespace move_snap

int Activate_q_MoveTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_MoveData, &move_snap::SetupMove>(version, global, local, move_snap::kCallbacks);
}
