// A probe plug-in of the headless host: tools of the tool framework driven
// end to end by scripts, beside the real plug-in (it links the plug-in's
// layer libraries, it is not part of it).
//
// "ProbeHandles": a tool base with three handles at (0,0,0), (1,0,0) and
// (0,1,0) (priorities 0, 1, 2). A mouse-down offers itself to the tool's
// buttons first, then takes the handle under the cursor; a drag moves it;
// the host's handle count and handle callbacks are the tool base's answers;
// a build writes one point per handle position.
//
// "ProbeBox": a construction-plane tool with a depth. The first click sets
// the work plane and the first corner (the pivot), the second click the
// opposite corner; later clicks take a handle (the depth handle among
// them) for dragging. A build writes the box spanned by the two corners on
// the work plane and the depth: 8 points, 6 quads. Its clicks snap: the
// first build (the host builds once at activation) reads the primary layer
// into a snap engine with SNAP and END on, which becomes the scene's active
// snap object, and the host draw shows its markers.
//
// "ProbeRect": the rectangle input, its size linked to a size cell of the
// probe and its mode shared with a probe mode value, with the mode buttons.
// The first click and its drag lay out a rectangle; a build writes one
// point per corner handle.
//
// "ProbeQuads": a quad-surface tool over the primary layer's NURBS object.
// The layer is read by the first build (the host builds once at
// activation); clicks pick quads into the tool's grid, and every build
// selects the host polygons of the grid's cells.
//
// "ProbeOffset": the same adapter over an offset tool (curve segments and
// surface edges, no angle threshold). Every build writes, per zone with a
// handle, a two-point polygon from the handle's position along +Y by the
// zone's value.
//
// "ProbeAngle", "ProbeVector" and "ProbeChain": the angle, vector and
// chain inputs (ProbeInputs.cpp).
// "ProbeArc": the arc input, its mode taken from the panel field "Mode"
// (0 "3 point", 1 "Tangent", 2 "Angle"). Every build writes one point per
// live handle, in slot order (centre, start, end, mid, then the tangent
// handles).
//
// "ProbeWindow": the window object below the primary layer's wall object
// (ProbeWindow.cpp).
//
// "ProbeWriteBack": the object write-back. A click puts a 0.5 square
// centred on it on the ground plane (y = 0); every build reads the primary
// layer into a target with volumes and writes the square with its panel's
// "Mode" (0 to 4), "Extrude" and "Reduce" through the write-back.

#include <memory>
#include <new>

#include "bridge/LwNurbs.h"
#include "sdk/Globals.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"
#include "bridge/LwElements.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwEvent.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/OffsetZone.h"
#include "tools/framework/QuadZone.h"
#include "tools/sketch/ArcTool.h"
#include "options/OptLeg.h"
#include "tools/snap/CSnap.h"
#include "cells/CellRegistry.h"
#include "cells/values/EnumCells.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "options/RegisterCellsOfOptions.h"
#include "tools/RegisterCellsOfTools.h"
#include "tools/snap/RegisterCellsOfSnap.h"
#include "geometry/surfaces/Element.h"
#include "modeler/testplugin/ProbeAdapter.h"
#include "modeler/testplugin/ProbeInputs.h"
#include "modeler/testplugin/ProbeWindow.h"
#include "objects/RegisterCellsOfParamObjects.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "cells/Tag.h"
#include "tools/sketch/RectTool.h"

namespace {

class ProbeHandles : public BTool {
 public:
  ProbeHandles() {
    for (Hnd* h : {&h0, &h1, &h2}) *hnds.AddEmptyM(4) = h;
  }
  bool CalcToolCSys(CSys<double>& out) override {
    out = CSys<double>();
    return false;
  }
  bool IsPhased() override { return phased; }

  Hnd h0{Vec3<double>(0, 0, 0), 0};
  Hnd h1{Vec3<double>(1, 0, 0), 1};
  Hnd h2{Vec3<double>(0, 1, 0), 2};
  bool phased = false;
};

class ProbeBox : public CsTool {
 public:
  ProbeBox() { SetTagInt(kDepthType, 1); }
  ~ProbeBox() override {
    depthHnd.ResetObj();
    originHnd.ResetObj();
  }
  void FirstMouseClick(BEvent& ev, Scene& scene) override {
    CsTool::FirstMouseClick(ev, scene);
    SetTagInt(kPhase, 1);
    const Vec3<double> p = ev.CalcSnapOut();
    corner0 = std::make_unique<CsHnd>(p, *this, CsHnd::kPivot | CsHnd::kPlus);
    corner1 = std::make_unique<CsHnd>(p, *this, 0);
    *hnds.AddEmptyM(4) = corner0.get();
    *hnds.AddEmptyM(4) = corner1.get();
  }
  void NextMouseClick(BEvent& ev, Scene& scene) override {
    if (TagInt(kPhase) == 1) {
      corner1->pos = ev.CalcSnapOut();
      corner1->downPos = corner1->pos;
      SetTagInt(kPhase, 2);
      return;
    }
    CsTool::NextMouseClick(ev, scene);
    if (Hnd* h = activeHnd.Obj()) h->DownHnd();
  }
  // The box: the corners' work-plane x and y, from the plane's z of the
  // pivot up by the depth.
  void Build(st_MeshEditOp* op) const {
    const Ucs* ucs = WorkUcs();
    if (!ucs || !ucs->valid || !corner0) return;
    const CSys<double>& w = ucs->csys;
    Vec3<double> a, b;
    w.CalcPntWorldToCs(a, corner0->pos);
    w.CalcPntWorldToCs(b, corner1->pos);
    const double z[2] = {a.z, a.z + Depth()};
    const double x[2] = {a.x, b.x}, y[2] = {a.y, b.y};
    st_GCoreVertex* v[8];
    for (int i = 0; i < 8; ++i) {
      Vec3<double> q;
      w.CalcPntCsToWorld(q, x[(i & 1) ^ ((i >> 1) & 1)], y[(i >> 1) & 1], z[i >> 2]);
      const double pos[3] = {q.x, q.y, q.z};
      v[i] = op->addPoint(op->state, pos);
    }
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& q : quads) {
      st_GCoreVertex* pts[4] = {v[q[0]], v[q[1]], v[q[2]], v[q[3]]};
      op->addFace(op->state, nullptr, 4, pts);
    }
  }
  std::unique_ptr<CsHnd> corner0, corner1;
};

// The adapter between the host's tool callbacks and the box tool.
struct BoxProbe {
  BoxProbe() {
    OptLeg leg;
    snapOpt = leg.Snap;
    snapOpt.SnapOnLeg = 1;
    snapOpt.SnapEnd = 1;
  }
  ~BoxProbe() {
    scene.snap = nullptr;
    event.snap = nullptr;
    snap.reset();
  }
  GlobalFunc* global = nullptr;
  ProbeBox tool;
  LwViewport vp;
  LwEvent event;
  LwScene scene;
  SNAP_OPTIONS snapOpt;
  std::unique_ptr<LwElements> mesh;  // the layer the engine snaps to
  std::unique_ptr<CSnap> snap;    // made with the first build
  int test = TOOLTEST_UPDATE;     // the first build reads the layer
  bool dirty = true;
};

BoxProbe* BoxOf(void* inst) { return static_cast<BoxProbe*>(inst); }

void BoxDraw(void* inst, st_LWWireDrawAccess* access) {
  BoxProbe* p = BoxOf(inst);
  p->vp.RefreshDraw(access, p->scene.snap.Obj());
  p->tool.Draw(p->vp, true, false);
  p->dirty = false;
}

const char* BoxBuild(void* inst, st_MeshEditOp* op) {
  BoxProbe* p = BoxOf(inst);
  p->test = TOOLTEST_NOTHING;
  if (!p->snap) {
    // The positions are copied into the engine's own geometry: the host's
    // handles need not outlive this mesh edit.
    p->mesh = std::make_unique<LwElements>();
    p->mesh->AddLwMesh(0, 0, OPLYR_PRIMARY, op);
    p->snap = std::make_unique<CSnap>(*p->mesh, p->snapOpt);
    p->snap->Alloc(true, false, true, false, false, false);
    p->scene.snap = p->snap.get();
    p->event.snap = p->snap.get();
    return nullptr;
  }
  p->tool.Build(op);
  return nullptr;
}

int ActivateProbeBox(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  if (!probe::Install<BoxProbe>(version, global, local, &BoxBuild)) return 2;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  rec->tool->draw = &BoxDraw;
  rec->tool->down = &probe::MarkedDown<BoxProbe>;
  rec->tool->move = &probe::MarkedMove<BoxProbe>;
  rec->tool->up = &probe::MarkedUp<BoxProbe>;
  return ACTIVATE_OK;
}

// The adapter between the host's tool callbacks and the tool.
struct Probe {
  GlobalFunc* global = nullptr;
  ProbeHandles tool;
  LwViewport vp;
  LwEvent event;
  LwScene scene;
  int test = TOOLTEST_NOTHING;
  bool dirty = true;
};

Probe* Of(void* inst) { return static_cast<Probe*>(inst); }

int ProbeDown(void* inst, st_LWToolEvent* ev) {
  Probe* p = Of(inst);
  p->vp.RefreshDown(ev);
  p->event.Down(ev, &p->vp);
  p->tool.phased = true;
  p->dirty = true;
  if (p->tool.MouseDown(p->event, p->scene) != MOUSE_NOTHING) return 1;
  Hnd::CalcSnapToHnd(p->tool.activeHnd, p->tool.hnds, p->event, 2);
  if (Hnd* h = p->tool.activeHnd.Obj()) h->DownHnd();
  return 1;
}

void ProbeMove(void* inst, st_LWToolEvent* ev) {
  Probe* p = Of(inst);
  p->event.Adjust(ev);
  if (p->tool.MouseMove(p->event, p->scene) != MOUSE_NOTHING) return;
  if (Hnd* h = p->tool.activeHnd.Obj()) {
    h->MoveHnd(p->event);
    p->test = TOOLTEST_UPDATE;
    p->dirty = true;
  }
}

void ProbeUp(void* inst, st_LWToolEvent*) {
  Probe* p = Of(inst);
  p->tool.MouseUp(p->event, p->scene);
  p->test = TOOLTEST_UPDATE;
  p->dirty = true;
}

const char* ProbeBuild(void* inst, st_MeshEditOp* op) {
  Probe* p = Of(inst);
  p->test = TOOLTEST_NOTHING;
  for (const Hnd* h : {&p->tool.h0, &p->tool.h1, &p->tool.h2}) probe::AddPoint(op, h);
  return nullptr;
}

int ActivateProbeHandles(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  // Out of memory: refused, nothing escapes to the host.
  if (!probe::Install<Probe>(version, global, local, &ProbeBuild)) return 2;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  rec->tool->down = &ProbeDown;
  rec->tool->move = &ProbeMove;
  rec->tool->up = &ProbeUp;
  return ACTIVATE_OK;
}

// The value kinds of the handles and the objects' fields are cells, read
// through the class registry; the probe fills its own as the plug-in's
// start-up does, once.
void RegisterProbeCells() {
  static const bool registered = [] {
    CellTableStart();
    RegisterCellsThroughOptions();
    RegisterCellsOfGeometry();
    RegisterCellsOfSnap();
    RegisterCellsOfTools();
    RegisterCellsOfParamObjects();
    return true;
  }();
  (void)registered;
}

// The adapter between the host's tool callbacks and the rectangle input.
// The size and the mode value outlive the tool that links to them.
struct RectProbe {
  RectProbe() {
    if (int* m = mode.IntM()) *m = RectTool::kModeCorner;
    tool.SetSize(size);
    tool.IniModeSize(mode, true);
  }
  GlobalFunc* global = nullptr;
  Tag size{nullptr, "Size", new PopupRectToolSize};
  Tag mode{nullptr, "Mode", new ec_TRectMode};
  RectTool tool;
  LwViewport vp;
  LwEvent event;
  LwScene scene;
  int test = TOOLTEST_NOTHING;
  bool dirty = true;
};

const char* RectBuild(void* inst, st_MeshEditOp* op) {
  RectProbe* p = probe::Of<RectProbe>(inst);
  p->test = TOOLTEST_NOTHING;
  for (const SObject<Hnd>& h : p->tool.CornHnd) probe::AddPoint(op, h.Obj());
  return nullptr;
}

int ActivateProbeRect(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  RegisterProbeCells();
  if (!probe::Install<RectProbe>(version, global, local, &RectBuild)) return 2;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  rec->tool->down = &probe::MarkedDown<RectProbe>;
  rec->tool->move = &probe::MarkedMove<RectProbe>;
  rec->tool->up = &probe::MarkedUp<RectProbe>;
  return ACTIVATE_OK;
}

// The adapter between the host's tool callbacks and the quad-surface tool
// (or the offset tool).
struct QuadsProbe {
  GlobalFunc* global = nullptr;
  bool offset = false;             // an offset tool instead
  std::unique_ptr<LwNurbs> nurbs;  // the layer as the tool sees it
  std::unique_ptr<EditTool> tool;  // made with the first build
  LwViewport vp;
  LwEvent event;
  LwScene scene;
  int test = TOOLTEST_UPDATE;  // the first build reads the layer
  bool dirty = true;
};

QuadsProbe* QuadsOf(void* inst) { return static_cast<QuadsProbe*>(inst); }

int QuadsDown(void* inst, st_LWToolEvent* ev) {
  QuadsProbe* p = QuadsOf(inst);
  if (!p->tool) return 1;
  p->vp.RefreshDown(ev);
  p->event.Down(ev, &p->vp);
  p->tool->MouseDown(p->event, p->scene);
  p->test = TOOLTEST_UPDATE;
  p->dirty = true;
  return 1;
}

void QuadsMove(void* inst, st_LWToolEvent* ev) {
  QuadsProbe* p = QuadsOf(inst);
  if (!p->tool) return;
  p->event.Adjust(ev);
  p->tool->MouseMove(p->event, p->scene);
  p->test = TOOLTEST_UPDATE;
  p->dirty = true;
}

void QuadsUp(void* inst, st_LWToolEvent*) {
  QuadsProbe* p = QuadsOf(inst);
  if (!p->tool) return;
  p->tool->MouseUp(p->event, p->scene);
  p->dirty = true;
}

void QuadsDraw(void* inst, st_LWWireDrawAccess* access) {
  QuadsProbe* p = QuadsOf(inst);
  p->dirty = false;
  if (!p->tool) return;
  p->vp.RefreshDraw(access, nullptr);
  p->tool->Draw(p->vp, true, false);
}

int QuadsDirty(void* inst) { return QuadsOf(inst)->dirty ? TOOLDIRTY_WIREFRAME : 0; }

const char* QuadsBuild(void* inst, st_MeshEditOp* op) {
  QuadsProbe* p = QuadsOf(inst);
  p->test = TOOLTEST_NOTHING;
  // Host handles hold for one mesh edit only: every build reads the layer
  // afresh and finds the cells' polygons there (the layer is the one the
  // tool started on, so element indices agree).
  auto layer = std::make_unique<LwNurbs>(op, p->global, OPLYR_PRIMARY, false);
  if (!p->tool) {
    p->nurbs = std::move(layer);
    if (p->offset) {
      p->tool = std::make_unique<OffsetTool>(*p->nurbs, 0x4410, 0, ec_ValRange());
    } else {
      p->tool = std::make_unique<QuadSurfTool>(*p->nurbs);
    }
    return nullptr;
  }
  if (p->offset) {
    for (int i = 0; i < p->tool->zones.count; ++i) {
      const auto* z = dynamic_cast<const OffsetZone*>(p->tool->zones.items[i]);
      const Hnd* h = z ? z->hnd.Obj() : nullptr;
      if (!h) continue;
      const double a[3] = {h->pos.x, h->pos.y, h->pos.z};
      const double b[3] = {h->pos.x, h->pos.y + z->Offset(), h->pos.z};
      st_GCoreVertex* pts[2] = {op->addPoint(op->state, a), op->addPoint(op->state, b)};
      op->addFace(op->state, nullptr, 2, pts);
    }
    return nullptr;
  }
  const auto* zone = p->tool->zones.count > 0 ? dynamic_cast<const QuadZone*>(p->tool->zones.items[0]) : nullptr;
  if (!zone) return nullptr;
  for (int u = 0; u < zone->grid.nU; ++u)
    for (int v = 0; v < zone->grid.nV; ++v) {
      const int e = zone->grid(u, v).downEdg.elem;
      const Element<double>* elem = e >= 0 && e < layer->elements.count ? layer->elements.items[e] : nullptr;
      if (elem && elem->pol) op->polSelect(op->state, elem->pol, 1);
    }
  return nullptr;
}

int QuadsTest(void* inst) { return QuadsOf(inst)->test; }

void QuadsDone(void* inst) { delete QuadsOf(inst); }

int ActivateEditProbe(int version, GlobalFunc* global, void* local, bool offset) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  RegisterProbeCells();
  auto* rec = static_cast<LWMeshEditTool*>(local);
  auto* p = new (std::nothrow) QuadsProbe;
  if (!p) return 2;
  p->global = global;
  p->offset = offset;
  rec->instance = p;
  rec->tool->done = &QuadsDone;
  rec->tool->draw = &QuadsDraw;
  rec->tool->dirty = &QuadsDirty;
  rec->tool->down = &QuadsDown;
  rec->tool->move = &QuadsMove;
  rec->tool->up = &QuadsUp;
  rec->build = &QuadsBuild;
  rec->test = &QuadsTest;
  return ACTIVATE_OK;
}

int ActivateProbeQuads(int version, GlobalFunc* global, void* local, void*) {
  return ActivateEditProbe(version, global, local, false);
}

int ActivateProbeOffset(int version, GlobalFunc* global, void* local, void*) {
  return ActivateEditProbe(version, global, local, true);
}

// The adapter of the write-back probe: the click, the panel's values and
// the scene the build's node lives in.
struct WriteBackProbe {
  GlobalFunc* global = nullptr;
  LwScene scene;
  double at[3] = {0, 0, 0};
  bool clicked = false;
  int mode = 0, extrude = 0, reduce = 0;
  int test = TOOLTEST_NOTHING;
};

WriteBackProbe* WriteBackOf(void* inst) { return static_cast<WriteBackProbe*>(inst); }

int WriteBackDown(void* inst, st_LWToolEvent* ev) {
  WriteBackProbe* p = WriteBackOf(inst);
  for (int k = 0; k < 3; ++k) p->at[k] = ev->cursor[k];
  p->clicked = true;
  p->test = TOOLTEST_UPDATE;
  return 1;
}

void WriteBackUp(void* inst, st_LWToolEvent*) { WriteBackOf(inst)->test = TOOLTEST_UPDATE; }

void* WriteBackGet(void* inst, unsigned long cid) {
  WriteBackProbe* p = WriteBackOf(inst);
  switch (cid) {
    case 0x8001: return &p->mode;
    case 0x8002: return &p->extrude;
    case 0x8003: return &p->reduce;
    default: return nullptr;
  }
}

int WriteBackSet(void* inst, unsigned long cid, void* value) {
  int* slot = static_cast<int*>(WriteBackGet(inst, cid));
  if (!slot || !value) return XPSET_NOTHING;
  *slot = *static_cast<int*>(value);
  WriteBackOf(inst)->test = TOOLTEST_UPDATE;
  return XPSET_REDRAW;
}

st_LWXPanel* WriteBackPanel(void* inst) {
  auto* xp = static_cast<const st_LWXPanelFuncs*>(WriteBackOf(inst)->global(GLOBAL_XPANEL, 0));
  if (!xp) return nullptr;
  static const st_LWXPanelControl controls[] = {
      {0x8001, "Mode", "integer"}, {0x8002, "Extrude", "iBoolean"}, {0x8003, "Reduce", "iBoolean"}, {0, nullptr, nullptr}};
  static const st_LWXPanelDataDesc data[] = {
      {0x8001, "Mode", "integer"}, {0x8002, "Extrude", "integer"}, {0x8003, "Reduce", "integer"}, {0, nullptr, nullptr}};
  st_LWXPanel* panel = xp->create(LWXP_VIEW, controls);
  if (!panel) return nullptr;
  xp->describe(panel, data, &WriteBackGet, &WriteBackSet);
  return panel;
}

const char* WriteBackBuild(void* inst, st_MeshEditOp* op) {
  WriteBackProbe* p = WriteBackOf(inst);
  p->test = TOOLTEST_NOTHING;
  if (!p->clicked) return nullptr;
  LwElements layer;
  layer.AddLwMesh(0, 0, OPLYR_PRIMARY, op);
  Wrap node(p->scene);
  layer.BuildBegin(node);
  GObj target(layer);
  target.AllocVolumesUV(true, false);
  GObj square(layer);
  const Vec3<double> c(p->at[0], 0, p->at[2]);
  DynamicArray<int> idx;
  for (const Vec3<double>& d : {Vec3<double>(-0.25, 0, -0.25), Vec3<double>(-0.25, 0, 0.25),
                                Vec3<double>(0.25, 0, 0.25), Vec3<double>(0.25, 0, -0.25)})
    idx.Add(square.polys->pnts.AddNewPoint(c + d, 4), 4);
  square.polys->AddPol(idx, 1);
  // The ground plane through the click, its normal the host's up axis.
  CSys<double> plane;
  plane.I = Vec3<double>(1, 0, 0);
  plane.J = Vec3<double>(0, 0, 1);
  plane.K = Vec3<double>(0, 1, 0);
  plane.origin = c;
  square.WriteLegacy(static_cast<e_RTBOOL>(p->mode), p->extrude != 0, 0.01, p->reduce, &target, plane, false, 1e-6,
                     nullptr);
  layer.BuildEnd();
  return nullptr;
}

int WriteBackTest(void* inst) { return WriteBackOf(inst)->test; }

void WriteBackDone(void* inst) { delete WriteBackOf(inst); }

int ActivateProbeWriteBack(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  RegisterProbeCells();
  auto* rec = static_cast<LWMeshEditTool*>(local);
  auto* p = new (std::nothrow) WriteBackProbe;
  if (!p) return 2;
  p->global = global;
  rec->instance = p;
  rec->tool->done = &WriteBackDone;
  rec->tool->down = &WriteBackDown;
  rec->tool->up = &WriteBackUp;
  rec->tool->panel = &WriteBackPanel;
  rec->build = &WriteBackBuild;
  rec->test = &WriteBackTest;
  return ACTIVATE_OK;
}

// The adapter between the host's tool callbacks and the arc input.
struct ArcProbe {
  GlobalFunc* global = nullptr;
  ArcTool tool;
  LwViewport vp;
  LwEvent event;
  LwScene scene;
  int mode = 0;
  int test = TOOLTEST_NOTHING;
  bool dirty = true;
};

void ArcDraw(void* inst, st_LWWireDrawAccess* access) {
  ArcProbe* p = probe::Of<ArcProbe>(inst);
  p->vp.RefreshDraw(access, nullptr);
  p->tool.Draw(p->vp, true, false);
  p->tool.DrawHelpers(p->vp, true, false, false);
  p->dirty = false;
}

void* ArcGet(void* inst, unsigned long cid) { return cid == 0x8001 ? &probe::Of<ArcProbe>(inst)->mode : nullptr; }

int ArcSet(void* inst, unsigned long cid, void* value) {
  ArcProbe* p = probe::Of<ArcProbe>(inst);
  if (cid != 0x8001 || !value) return XPSET_NOTHING;
  p->mode = *static_cast<int*>(value);
  p->tool.ChangeMode(p->mode);
  p->test = TOOLTEST_UPDATE;
  return XPSET_REDRAW;
}

st_LWXPanel* ArcPanel(void* inst) {
  auto* xp = static_cast<const st_LWXPanelFuncs*>(probe::Of<ArcProbe>(inst)->global(GLOBAL_XPANEL, 0));
  if (!xp) return nullptr;
  static const st_LWXPanelControl controls[] = {{0x8001, "Mode", "integer"}, {0, nullptr, nullptr}};
  static const st_LWXPanelDataDesc data[] = {{0x8001, "Mode", "integer"}, {0, nullptr, nullptr}};
  st_LWXPanel* panel = xp->create(LWXP_VIEW, controls);
  if (!panel) return nullptr;
  xp->describe(panel, data, &ArcGet, &ArcSet);
  return panel;
}

const char* ArcBuild(void* inst, st_MeshEditOp* op) {
  ArcProbe* p = probe::Of<ArcProbe>(inst);
  p->test = TOOLTEST_NOTHING;
  for (int s = 0; s < ArcTool::kSlotCount; ++s) probe::AddPoint(op, p->tool.Slot(s));
  return nullptr;
}

int ActivateProbeArc(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  RegisterProbeCells();
  if (!probe::Install<ArcProbe>(version, global, local, &ArcBuild)) return 2;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  rec->tool->draw = &ArcDraw;
  rec->tool->panel = &ArcPanel;
  return ACTIVATE_OK;
}

const st_ServerTagInfo probeTags[] = {{"Probe Handles", SRVTAG_USERNAME}, {"", 0}};
const st_ServerTagInfo boxTags[] = {{"Probe Box", SRVTAG_USERNAME}, {"", 0}};
const st_ServerTagInfo rectTags[] = {{"Probe Rect", SRVTAG_USERNAME}, {"", 0}};
const st_ServerTagInfo quadsTags[] = {{"Probe Quads", SRVTAG_USERNAME}, {"", 0}};
const st_ServerTagInfo offsetTags[] = {{"Probe Offset", SRVTAG_USERNAME}, {"", 0}};
const st_ServerTagInfo writeBackTags[] = {{"Probe Write Back", SRVTAG_USERNAME}, {"", 0}};
// The inputs' fields are made through the class registry.
int ActivateAngle(int version, GlobalFunc* global, void* local, void* data) {
  RegisterProbeCells();
  return ActivateProbeAngle(version, global, local, data);
}

int ActivateVector(int version, GlobalFunc* global, void* local, void* data) {
  RegisterProbeCells();
  return ActivateProbeVector(version, global, local, data);
}

int ActivateChain(int version, GlobalFunc* global, void* local, void* data) {
  RegisterProbeCells();
  return ActivateProbeChain(version, global, local, data);
}

const st_ServerTagInfo angleTags[] = {{"Probe Angle", SRVTAG_USERNAME}, {"", 0}};
const st_ServerTagInfo vectorTags[] = {{"Probe Vector", SRVTAG_USERNAME}, {"", 0}};
const st_ServerTagInfo arcTags[] = {{"Probe Arc", SRVTAG_USERNAME}, {"", 0}};
const st_ServerTagInfo chainTags[] = {{"Probe Chain", SRVTAG_USERNAME}, {"", 0}};

int ActivateWindow(int version, GlobalFunc* global, void* local, void* data) {
  RegisterProbeCells();
  return ActivateProbeWindow(version, global, local, data);
}

const st_ServerTagInfo windowTags[] = {{"Probe Window", SRVTAG_USERNAME}, {"", 0}};

const st_ServerRecord servers[] = {
    {SERVER_CLASS_TOOL, "ProbeHandles", &ActivateProbeHandles, probeTags},
    {SERVER_CLASS_TOOL, "ProbeBox", &ActivateProbeBox, boxTags},
    {SERVER_CLASS_TOOL, "ProbeRect", &ActivateProbeRect, rectTags},
    {SERVER_CLASS_TOOL, "ProbeQuads", &ActivateProbeQuads, quadsTags},
    {SERVER_CLASS_TOOL, "ProbeOffset", &ActivateProbeOffset, offsetTags},
    {SERVER_CLASS_TOOL, "ProbeWriteBack", &ActivateProbeWriteBack, writeBackTags},
    {SERVER_CLASS_TOOL, "ProbeAngle", &ActivateAngle, angleTags},
    {SERVER_CLASS_TOOL, "ProbeVector", &ActivateVector, vectorTags},
    {SERVER_CLASS_TOOL, "ProbeArc", &ActivateProbeArc, arcTags},
    {SERVER_CLASS_TOOL, "ProbeChain", &ActivateChain, chainTags},
    {SERVER_CLASS_TOOL, "ProbeWindow", &ActivateWindow, windowTags},
    {nullptr, nullptr, nullptr, nullptr}};

int started = 0;

void* Start() {
  ++started;
  return &started;
}

void Stop(void* token) {
  if (token == &started) --started;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const st_ModuleDescriptor _mod_descrip = {
    MODULE_SYNC_WORD, MODULE_DESCRIPTOR_VERSION, MODULE_MACHINE_TYPE, &Start, &Stop, servers};
