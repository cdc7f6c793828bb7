// "Mirror snap": a mirrored copy of the selection across the plane through
// the placed vector that holds the work plane's normal; without "Cloned"
// the source goes, so the selection is mirrored in place.

#include <unordered_set>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "tools/clone/Clone.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwWrap.h"
#include "tools/modify/ModifyServers.h"
#include "tools/sketch/VectorTool.h"
#include "tools/snap/Ucs.h"

namespace mirror_snap {
namespace {

// The cast is unchecked and relies on SetupMirror having installed a VectorTool.
VectorTool& Vec(SketchData& r) { return static_cast<VectorTool&>(*r.tool); }

bool SetupMirror(st_MirrorData& r) {
  auto* tool = new VectorTool;
  if (!ModifySetup(r, tool)) return false;
  // The modify object is a Clone working on the output mirror. BuildBody casts it back without a
  // check, so the two must stay in step.
  r.obj = std::make_unique<Clone>(*r.outElems);
  tool->SetTagInt(VectorTool::kMode, 4);
  r.downRefresh = false;
  return true;
}

void GuidesMirror(SketchData& r, Viewport& vp) { Vec(r).DrawHelpers(vp, false); }
void DrawMirror(void* instance, st_LWWireDrawAccess* access) { SketchDrawTool(instance, access, &GuidesMirror); }

struct Uses {
  const std::unordered_set<const void*>* removed;
  std::unordered_set<const void*> used;
};
// Collects the points of the polygons that stay. The polygons to be removed are skipped by id, so
// the result does not depend on whether the scan still reports them after remPoly. Returning 0
// keeps the scan going.
int MarkUses(void* data, const st_EDPolygonInfo* p) {
  auto* u = static_cast<Uses*>(data);
  if (!p || u->removed->count(p->pol)) return 0;
  for (int k = 0; k < p->numPnts; ++k) u->used.insert(p->points[k]);
  return 0;
}

// The selected polygons go, and of the selected points only those that no
// remaining polygon uses: an unselected neighbour keeps its corners.
void RemoveSource(LwElements& el, st_MeshEditOp* op) {
  // Every callback needed is checked before the first removal, so a missing one cannot leave the
  // source half removed.
  if (!op || !op->state || !op->remPoly || !op->remPoint || !op->polyScan) return;
  Uses uses;
  std::unordered_set<const void*> removed;
  for (int j = 0; j < el.inPolIds.count; ++j) {
    removed.insert(el.inPolIds.items[j]);
    op->remPoly(op->state, el.inPolIds.items[j]);
  }
  uses.removed = &removed;
  // The scan has to run after the removed set is complete and before any point goes. Take two
  // quads that share an edge, one of them selected with its four points: the two shared points are
  // marked as used and stay, the other two are removed.
  op->polyScan(op->state, &MarkUses, &uses, OPLYR_PRIMARY);
  for (int i = 0; i < el.inPntIds.count; ++i)
    if (!uses.used.count(el.inPntIds.items[i])) op->remPoint(op->state, el.inPntIds.items[i]);
}

void BuildBody(st_MirrorData& r, st_MeshEditOp* op) {
  if (!ModifyReadLayer(r, op, true)) return;
  VectorTool& tool = Vec(r);
  // The distance test is written as a negation so that a length that is not a number is turned
  // away along with zero.
  if (!tool.IsPivot() || !tool.dirHnd.Obj() || !(tool.Dist() > 0.0)) return;
  const Ucs* ucs = tool.WorkUcs();
  if (!ucs || !lw_wrap.Obj()) return;
  r.outElems->BuildBegin(*lw_wrap);
  if (!static_cast<Clone&>(*r.obj).Mirror(tool.pivotHnd->pos, tool.dirHnd->pos, *ucs)) return;
  // Reached only after the mirror succeeded, so a failed one keeps the source even when no clone
  // is wanted.
  if (ModifyOptInt("MirrorClone") == 0) RemoveSource(*r.outElems, op);
}
const char* BuildMirror(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_MirrorData, &BuildBody>(instance, op);
}

void EndMirror(void* instance, int) { ModifyEnd(instance, false); }

// The row with id 0 ends the table, as it does in the data table below.
const st_LWXPanelControl kControls[] = {
    {kCloned, "Cloned", "iBoolean"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kData[] = {
    {kCloned, "Cloned", "integer"},
    {0, nullptr, nullptr},
};

st_LWXPanel* PanelMirror(void* instance) {
  auto* r = static_cast<st_MirrorData*>(instance);
  return r ? ModifyMakePanel(xpanfMirror, *r, kControls, kData, &GetMirror, &SetMirror, nullptr) : nullptr;
}

const SketchCallbacks kCallbacks = {&DrawMirror, &PanelMirror, &BuildMirror, &EndMirror};

int SetOwn(st_MirrorData& r, unsigned long cid, void* value) {
  if (cid != kCloned || !SketchStoreInt(ModifyOptField("MirrorClone"), *ModifyIntValue(value))) return XPSET_NOTHING;
  return SketchSetDone(r);
}

}  // namespace

// Hands out the address of the stored option itself, so the panel reads the current value. Any
// other control id, or a missing option, gives null.
void* GetMirror(void* instance, unsigned long cid) {
  if (!instance || cid != kCloned) return nullptr;
  Tag* t = ModifyOptField("MirrorClone");
  return t ? t->IntM() : nullptr;
}

int SetMirror(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_MirrorData, &SetOwn>(instance, cid, value);
}

}  // namespace mirror_snap

int Activate_q_MirrorTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_MirrorData, &mirror_snap::SetupMirror>(version, global, local, mirror_snap::kCallbacks);
}
