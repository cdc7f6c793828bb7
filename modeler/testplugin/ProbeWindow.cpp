// "ProbeWindow": the window object inside a small tree of nodes. The
// primary layer is the wall object of the parent node; the window object
// sits in a child node below it, laid out from two clicks with its
// rectangle input (corner mode). Every build after the first click writes
// the tree as a build does: the window's own geometry, then its drill as
// the wall's modifier.
//
// The headless host keeps one mesh in world coordinates, where a host with
// nodes would place the window's mesh at the node's frame: the window's
// output is taken to world through that frame as it is written.

#include "modeler/testplugin/ProbeWindow.h"

#include <new>
#include <vector>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "modeler/testplugin/ProbeAdapter.h"
#include "objects/walls/WindowObj.h"
#include "options/sets/objects/walls/WindowObjOpt.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwEvent.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/WorldObj_testutil.h"
#include "tools/framework/Wrap.h"
#include "tools/sketch/RectTool.h"

namespace {

SSlave<GObj> See(GObj& o) {
  SSlave<GObj> s;
  s = &o;
  return s;
}

// A node of the probe's tree; its frame, when given, is the one the host
// would place its mesh at.
class ProbeNode : public Wrap {
 public:
  ProbeNode(Scene& s, GObj& o) : Wrap(s, See(o)) {}
  bool IsParent() const override { return parent != nullptr; }
  SSlave<Wrap> ParentSL() const override {
    SSlave<Wrap> s;
    if (parent) s = parent;
    return s;
  }
  Container<SSlave<Wrap>> ChildrenSL() const override {
    Container<SSlave<Wrap>> out(static_cast<int>(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i) *out.items[i] = children[i];
    return out;
  }
  CSys<double> GetPlatfObjCSys() const override { return placement; }
  void Adopt(ProbeNode& child) {
    children.push_back(&child);
    child.parent = this;
  }
  ProbeNode* parent = nullptr;
  std::vector<ProbeNode*> children;
  CSys<double> placement;
};

// Host elements whose written points are taken from the node's frame to
// world; the input is read as it is.
class PlacedElements : public LwElements {
 public:
  using LwElements::WritePnt;
  st_GCoreVertex* WritePnt(const Vec3<double>& pos) override {
    Vec3<double> w;
    placement.CalcPntCsToWorld(w, pos);
    return LwElements::WritePnt(w);
  }
  CSys<double> placement;
};

// The tree and the window's input. Declared in this order, the mode value
// and the elements outlive the objects that link to them, and the objects
// their nodes.
struct WindowProbe {
  WindowProbe() {
    if (int* m = mode.IntM()) *m = RectTool::kModeCorner;
    window.IniObj();
    tool.IniModeSize(mode, false);
    wallNode.Adopt(windowNode);
  }
  GlobalFunc* global = nullptr;
  Tag mode{nullptr, "Mode", new ec_TRectMode};
  LwElements wallIn;
  PlacedElements windowOut;
  // The layer's mesh is in world coordinates, as every mesh of the host.
  WorldObj wall{wallIn};
  WindowObj window{windowOut};
  RectTool& tool = *window.RecT();
  LwScene scene;
  ProbeNode wallNode{scene, wall};
  ProbeNode windowNode{scene, window};
  LwViewport vp;
  LwEvent event;
  bool clicked = false;
  int test = TOOLTEST_NOTHING;
  bool dirty = true;
};

int WindowDown(void* inst, st_LWToolEvent* ev) {
  probe::Of<WindowProbe>(inst)->clicked = true;
  return probe::MarkedDown<WindowProbe>(inst, ev);
}

const char* WindowBuild(void* inst, st_MeshEditOp* op) {
  WindowProbe* p = probe::Of<WindowProbe>(inst);
  p->test = TOOLTEST_NOTHING;
  if (!p->clicked) return nullptr;
  // Host ids hold for one mesh edit only: the wall is read afresh, and the
  // window, reading nothing, writes through this edit.
  p->wallIn.AddLwMesh(0, 0, OPLYR_PRIMARY, op);
  p->windowOut.AddLwMesh(0, 0, OPLYR_PRIMARY, nullptr);
  p->windowOut.op = op;
  p->window.Dirty();
  p->window.Refresh();
  p->tool.CalcToolCSysPlatf(p->windowNode.placement);
  p->windowOut.placement = p->windowNode.placement;
  p->window.Build();
  return nullptr;
}

}  // namespace

int ActivateProbeWindow(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  if (!probe::Install<WindowProbe>(version, global, local, &WindowBuild)) return 2;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  rec->tool->down = &WindowDown;
  rec->tool->move = &probe::MarkedMove<WindowProbe>;
  rec->tool->up = &probe::MarkedUp<WindowProbe>;
  return ACTIVATE_OK;
}
