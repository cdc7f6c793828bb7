// The probe plug-in's input tools, driven end to end by scripts:
//
// "ProbeAngle": an angle input in mode 2 whose "SegCount" is linked to a
// probe field holding 3 (the angle divided in two segments).
// "ProbeVector": a vector input whose mode comes from the probe field shown
// in its panel as "Mode" (0x8001).
//
// Every event is followed by the tool's refresh, as the embedding objects
// do; every build writes one point per live handle of the tool.

#include "modeler/testplugin/ProbeInputs.h"

#include "modeler/testplugin/ProbeAdapter.h"

#include <new>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/LwEvent.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"
#include "tools/sketch/AngleTool.h"
#include "tools/sketch/VectorTool.h"

namespace {

using namespace probe;

template <class T>
struct InputProbe {
  T tool;
  LwViewport vp;
  LwEvent event;
  LwScene scene;
  GlobalFunc* global = nullptr;
  int test = TOOLTEST_NOTHING;
  bool dirty = true;
};

struct AngleProbe : InputProbe<AngleTool> {
  AngleProbe() : count(nullptr, "SegCount", new IntCell) {
    static_cast<IntCell*>(count.GetM())->value = 3;
    SetIntOf(tool, AngleTool::kMode, 2);
    tool.SetSegCount(count);
  }
  static void SetIntOf(CsTool& t, int field, int v) {
    BTag* tag = t.TagAt(field);
    if (int* p = tag && tag->IsTag() ? static_cast<Tag*>(tag)->IntM() : nullptr) *p = v;
  }
  Tag count;
};

struct VectorProbe : InputProbe<VectorTool> {
  int mode = 1;
};

const char* AngleBuild(void* inst, st_MeshEditOp* op) {
  AngleProbe* p = Of<AngleProbe>(inst);
  p->test = TOOLTEST_NOTHING;
  const AngleTool& t = p->tool;
  for (const CsHnd* h : {t.pivotHnd.Obj(), t.radiusHnd.Obj(), t.angleHnd.Obj(), t.segHnd.Obj(), t.scaleHnd.Obj()})
    AddPoint(op, h);
  return nullptr;
}

const char* VectorBuild(void* inst, st_MeshEditOp* op) {
  VectorProbe* p = Of<VectorProbe>(inst);
  p->test = TOOLTEST_NOTHING;
  const VectorTool& t = p->tool;
  for (const Hnd* h : {t.pivotHnd.Obj(), t.dirHnd.Obj(), t.centHnd.Obj(), t.scaleHnd.Obj()}) AddPoint(op, h);
  return nullptr;
}

void* VectorGet(void* inst, unsigned long cid) { return cid == 0x8001 ? &Of<VectorProbe>(inst)->mode : nullptr; }

int VectorSet(void* inst, unsigned long cid, void* value) {
  VectorProbe* p = Of<VectorProbe>(inst);
  if (cid != 0x8001 || !value) return XPSET_NOTHING;
  p->mode = *static_cast<int*>(value);
  // The embedding code's value copy into the tool's field, marked so that a
  // running input rebuilds its handles.
  BTag* tag = p->tool.TagAt(VectorTool::kMode);
  if (int* m = tag && tag->IsTag() ? static_cast<Tag*>(tag)->IntM() : nullptr) {
    *m = p->mode;
    tag->Dirty();
  }
  p->tool.Refresh();
  p->test = TOOLTEST_UPDATE;
  return XPSET_REDRAW;
}

st_LWXPanel* VectorPanel(void* inst) {
  auto* xp = static_cast<const st_LWXPanelFuncs*>(Of<VectorProbe>(inst)->global(GLOBAL_XPANEL, 0));
  if (!xp) return nullptr;
  static const st_LWXPanelControl controls[] = {{0x8001, "Mode", "integer"}, {0, nullptr, nullptr}};
  static const st_LWXPanelDataDesc data[] = {{0x8001, "Mode", "integer"}, {0, nullptr, nullptr}};
  st_LWXPanel* panel = xp->create(LWXP_VIEW, controls);
  if (!panel) return nullptr;
  xp->describe(panel, data, &VectorGet, &VectorSet);
  return panel;
}

}  // namespace

int ActivateProbeAngle(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  return Install<AngleProbe>(version, global, local, &AngleBuild) ? ACTIVATE_OK : 2;
}

int ActivateProbeVector(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  if (!Install<VectorProbe>(version, global, local, &VectorBuild)) return 2;
  rec->tool->panel = &VectorPanel;
  return ACTIVATE_OK;
}
