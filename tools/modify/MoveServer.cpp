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

// The cast is unchecked: it holds because SetupMove installs a VectorTool as the tool. The tool
// must be set, so GetMove tests r->tool before it comes here.
VectorTool& Vec(SketchData& r) { return static_cast<VectorTool&>(*r.tool); }

// Runs once per activation. The tool is handed to ModifySetup first, and its mode and the clone
// option are set only when that succeeded.
bool SetupMove(st_MoveData& r) {
  auto* tool = new VectorTool;
  if (!ModifySetup(r, tool)) return false;
  tool->SetTagInt(VectorTool::kMode, 1);
  // kEnabled is not kCloned: this makes the clone option available, while whether copies are made
  // stays with the user's setting.
  SketchStoreInt(ModifyCloneField(r, CsCloned::kEnabled), 1);
  return true;
}

void GuidesMove(SketchData& r, Viewport& vp) { Vec(r).DrawHelpers(vp, ModifyOptInt("MoveShowDist") != 0); }
void DrawMove(void* instance, st_LWWireDrawAccess* access) { SketchDrawTool(instance, access, &GuidesMove); }

// Nothing is written until the vector has both ends and a length.
void BuildBody(st_MoveData& r, st_MeshEditOp* op) {
  if (!ModifyReadLayer(r, op, false)) return;
  VectorTool& tool = Vec(r);
  // Written as a negated comparison so that a distance that is not a number is turned away too,
  // since every comparison with it is false.
  if (!tool.IsPivot() || !tool.dirHnd.Obj() || !(tool.Dist() > 0.0)) return;
  const Vec3<double> offset = tool.CalcOffsetVec();
  // A handle with an infinite coordinate can still give a distance above 0, so the vector itself
  // is tested before it reaches any point.
  if (!offset.IsFinite()) return;
  const CsCloned* clone = tool.Clone();
  // Without a clone option the count is 0. The offset goes to Move undivided, together with the
  // segment or full setting, unlike MoveUtil::Modify, which divides it itself.
  const int count = clone ? clone->CalcCloneCount() : 0;
  if (lw_wrap.Obj()) r.outElems->BuildBegin(*lw_wrap);
  r.outElems->Move(offset, count, ModifySegFull());
}
const char* BuildMove(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_MoveData, &BuildBody>(instance, op);
}

void EndMove(void* instance, int) { ModifyEnd(instance, true); }

// Must list the same ids as kData. The types differ where a control shows a number in another
// form: kCloned is a checkbox and kMode a choice here, but both are integers there. The zero entry
// ends the table.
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
// The position is the stored value, so "Segment" is 0 and "Full" is 1. The null pointer ends the
// list.
const char* const kModeChoices[] = {"Segment", "Full", nullptr};

st_LWXPanel* PanelMove(void* instance) {
  // Static, so the hints outlive this call. Each group ends with a 0 and one more 0 ends the whole
  // list. The groups give kMode its choice names and put dividers at kDistance, kEnd and kMode.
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

// The vector's controls are tried first. A false result refuses the value, while handled tells
// whether the id was one of theirs; only ids left over reach the switch, and unknown ones change
// nothing.
int SetOwn(st_MoveData& r, unsigned long cid, void* value) {
  bool handled = false;
  if (!ModifySetVector(Vec(r), cid, value, handled)) return XPSET_NOTHING;
  if (handled) return SketchSetDone(r);
  switch (cid) {
    case kCloned:
    case kCount:
    case kMode:
      // The subtraction turns the id into a clone field index, 0 for kCloned, 1 for kCount and 2
      // for kMode. This needs the three ids to stay consecutive and in this order; GetMove relies
      // on the same.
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
  // No exception may leave this callback, so a failure reads as "no value".
  try {
    bool handled = false;
    void* v = ModifyGetVector(*r, Vec(*r), cid, handled);
    if (handled) return v;
    switch (cid) {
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
