// The probe plug-in's input tools, driven end to end by scripts:
//
// "ProbeAngle": an angle input in mode 2 whose "SegCount" is linked to a
// probe field holding 3 (the angle divided in two segments).
// "ProbeVector": a vector input whose mode comes from the probe field shown
// in its panel as "Mode" (0x8001).
// "ProbeChain": a free chain input (mode 0) with the tangent button, its
// "Width" and "Side" linked to probe fields holding 0.3 and 0 (left). Its
// build writes one point per chain point and, once the chain is locked, a
// polygon through them; its drawing adds the chain's lines, lengths and
// angles.
//
// Every event is followed by the tool's refresh, as the embedding objects
// do; every build writes one point per live handle of the tool.

#include "modeler/testplugin/ProbeInputs.h"

#include "modeler/testplugin/ProbeAdapter.h"

#include <new>
#include <vector>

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
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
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

// The linked fields are declared before the tool, so they outlive it.
struct ChainProbe {
  ChainProbe() : width(nullptr, "Width", new DblCell), side(nullptr, "Side", new IntCell) {
    static_cast<DblCell*>(width.GetM())->value = 0.3;
    tool.IniMode(0);
    tool.IniTangent();
    tool.SetWidth(width);
    tool.SetSide(side);
  }
  Tag width;
  Tag side;
  NetTool tool;
  LwViewport vp;
  LwEvent event;
  LwScene scene;
  GlobalFunc* global = nullptr;
  int test = TOOLTEST_NOTHING;
  bool dirty = true;
};

void ChainDraw(void* inst, st_LWWireDrawAccess* access) {
  ChainProbe* p = Of<ChainProbe>(inst);
  p->vp.RefreshDraw(access, nullptr);
  p->tool.Draw(p->vp, true, false);
  p->tool.DrawHelpers(p->vp, false, true, true, false, false, true);
  p->dirty = false;
}

const char* ChainBuild(void* inst, st_MeshEditOp* op) {
  ChainProbe* p = Of<ChainProbe>(inst);
  p->test = TOOLTEST_NOTHING;
  const NetTool& t = p->tool;
  std::vector<st_GCoreVertex*> pts;
  for (int i = 0; i < t.PointCount(); ++i) {
    const Hnd* h = t.PointAt(i)->PntHnd.Obj();
    if (!h) continue;
    const double pos[3] = {h->pos.x, h->pos.y, h->pos.z};
    pts.push_back(op->addPoint(op->state, pos));
  }
  if (t.TagInt(NetTool::kLocked) != 0 && pts.size() >= 3)
    op->addFace(op->state, nullptr, static_cast<int>(pts.size()), pts.data());
  return nullptr;
}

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

int ActivateProbeChain(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  if (!Install<ChainProbe>(version, global, local, &ChainBuild)) return 2;
  rec->tool->draw = &ChainDraw;
  return ACTIVATE_OK;
}

int ActivateProbeVector(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  if (!Install<VectorProbe>(version, global, local, &VectorBuild)) return 2;
  rec->tool->panel = &VectorPanel;
  return ACTIVATE_OK;
}
