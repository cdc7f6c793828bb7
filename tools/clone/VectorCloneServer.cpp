// "Vector Clone": copies of the selection along the drawn vector, their
// number kept in the option "VectorCloneCount"; with "Cloned" switched off
// the selection itself moves.

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "tools/clone/CloneServers.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/VectorTool.h"

namespace vector_clone {
namespace {

// The cast is unchecked. It holds because SetupVectorClone hands ModifySetup a VectorTool, and
// r.tool must be set before this is called, which GetMove tests for itself.
VectorTool& Vec(SketchData& r) { return static_cast<VectorTool&>(*r.tool); }

// The fields are written only after ModifySetup has accepted the tool; a refusal ends the setup
// with false before any default is stored.
bool SetupVectorClone(st_VectorCloneData& r) {
  auto* tool = new VectorTool;
  if (!ModifySetup(r, tool)) return false;
  tool->SetTagInt(VectorTool::kMode, 1);
  SketchStoreInt(ModifyCloneField(r, CsCloned::kEnabled), 1);
  SketchStoreInt(ModifyCloneField(r, CsCloned::kCloned), 1);
  Tag* count = ModifyCloneField(r, CsCloned::kCount);
  Tag* option = SketchOptField("VectorCloneCount");
  // Either pointer may be null; the link is then skipped and the setup still succeeds, with the
  // count field standing alone.
  if (count && option) count->ConnectOptRecur(*option);
  return true;
}

// The option is read at each draw, so a change made through SetOwn shows at the next one. Every
// nonzero value switches the distance display on.
void Guides(SketchData& r, Viewport& vp) { Vec(r).DrawHelpers(vp, ModifyOptInt("MoveShowDist") != 0); }
void DrawMove(void* instance, st_LWWireDrawAccess* access) { SketchDrawTool(instance, access, &Guides); }

void BuildBody(st_VectorCloneData& r, st_MeshEditOp* op) {
  if (!ModifyReadLayer(r, op, false)) return;
  VectorTool& tool = Vec(r);
  tool.Refresh();
  // Refresh comes first because these tests read the tool's state. Written as a negated
  // comparison, the distance test turns away NaN as well as zero and negative lengths.
  if (!tool.IsPivot() || !tool.dirHnd.Obj() || !(tool.Dist() > 0.0)) return;
  const Vec3<double> offset = tool.CalcOffsetVec();
  if (!offset.IsFinite()) return;
  const CsCloned* clone = tool.Clone();
  // Without a clone record the count is 0, and Move below still runs with the offset. All the
  // guards return before BuildBegin, so a refused build starts nothing.
  const int count = clone ? clone->CalcCloneCount() : 0;
  if (lw_wrap.Obj()) r.outElems->BuildBegin(*lw_wrap);
  r.outElems->Move(offset, count, ModifySegFull());
}
const char* BuildMove(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_VectorCloneData, &BuildBody>(instance, op);
}

void EndMove(void* instance, int) { ModifyEnd(instance, false); }

// The ids must match those in kData row for row. The types may differ: the mode is shown as a
// choice and the distance switch as a boolean, while both travel as integers. The zero row ends
// the table.
const st_LWXPanelControl kControls[] = {
    {kModifyCtlOffset, "Offset", "distance3"},
    {kModifyCtlDistance, "Distance", "distance"},
    {kModifyCtlStart, "Start Point", "distance3"},
    {kModifyCtlEnd, "End Point", "distance3"},
    {kCount, "Clone Count", "integer"},
    {kMode, "Clone Mode", "iChoice"},
    {kShowDist, "Show Distance", "iBoolean"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kData[] = {
    {kModifyCtlOffset, "Offset", "distance3"},
    {kModifyCtlDistance, "Distance", "distance"},
    {kModifyCtlStart, "Start Point", "distance3"},
    {kModifyCtlEnd, "End Point", "distance3"},
    {kCount, "Clone Count", "integer"},
    {kMode, "Clone Mode", "integer"},
    {kShowDist, "Show Distance", "integer"},
    {0, nullptr, nullptr},
};
// The position in this list is the value the control carries, Segment 0 and Full 1. A further name
// also needs a larger number in the ModifyChoice call of SetOwn.
const char* const kModeChoices[] = {"Segment", "Full", nullptr};

st_LWXPanel* PanelMove(void* instance) {
  // Each group opens with its hint tag and closes with 0: the first ties kModeChoices to kMode,
  // the second names the controls that get a divider. The last 0 ends the whole list.
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kMode),          SketchHintP(kModeChoices),
      SketchHintN(0),               SketchHintN(XPH_DIVIDER),    SketchHintN(kModifyCtlDistance),
      SketchHintN(kModifyCtlEnd),   SketchHintN(kMode),          SketchHintN(0),
      SketchHintN(0),
  };
  auto* r = static_cast<st_VectorCloneData*>(instance);
  const st_LWXPanelFuncs* xpanf = nullptr;
  return r ? ModifyMakePanel(xpanf, *r, kControls, kData, &GetMove, &SetMove, hints) : nullptr;
}

// The entries are matched by position, so their order has to follow the fields of SketchCallbacks.
const SketchCallbacks kCallbacks = {&DrawMove, &PanelMove, &BuildMove, &EndMove};

int SetOwn(st_VectorCloneData& r, unsigned long cid, void* value) {
  bool handled = false;
  // The vector controls are tried first. A false result refuses the value, while handled says that
  // the id was one of theirs and needs no further work; the ids left over fall to the switch.
  if (!ModifySetVector(Vec(r), cid, value, handled)) return XPSET_NOTHING;
  if (handled) return SketchSetDone(r);
  const int v = *ModifyIntValue(value);
  switch (cid) {
    case kCount:
      if (!SketchStoreInt(ModifyCloneField(r, CsCloned::kCount), v)) return XPSET_NOTHING;
      break;
    case kMode:
      if (!SketchStoreInt(SketchOptField("ModifySegFull"), ModifyChoice(v, 2))) return XPSET_NOTHING;
      break;
    case kShowDist:
      if (!SketchStoreInt(ModifyOptField("MoveShowDist"), v)) return XPSET_NOTHING;
      break;
    default:
      return XPSET_NOTHING;
  }
  return SketchSetDone(r);
}

}  // namespace

void* GetMove(void* instance, unsigned long cid) {
  auto* r = static_cast<st_VectorCloneData*>(instance);
  if (!r || !r->tool) return nullptr;
  // The host calls this through a plain function pointer, so an exception must not leave it; a
  // failure reads as "no value".
  try {
    bool handled = false;
    void* v = ModifyGetVector(*r, Vec(*r), cid, handled);
    if (handled) return v;
    Tag* t = nullptr;
    switch (cid) {
      case kCount: t = ModifyCloneField(*r, CsCloned::kCount); break;
      case kMode: t = SketchOptField("ModifySegFull"); break;
      case kShowDist: t = ModifyOptField("MoveShowDist"); break;
      default: return nullptr;
    }
    // The result points at the tag's own integer rather than at a local copy, which would be gone
    // on return. A field that is not found gives null.
    return t ? t->IntM() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

int SetMove(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_VectorCloneData, &SetOwn>(instance, cid, value);
}

}  // namespace vector_clone

int Activate_VectorClone(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_VectorCloneData, &vector_clone::SetupVectorClone>(version, global, local,
                                                                             vector_clone::kCallbacks);
}
