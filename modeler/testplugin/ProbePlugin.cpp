// A probe plug-in of the headless host: tools of the tool framework driven
// end to end by scripts, beside the real plug-in (it links the plug-in's
// layer libraries, it is not part of it).
//
// "ProbeHandles": a tool base with three handles at (0,0,0), (1,0,0) and
// (0,1,0) (priorities 0, 1, 2). A mouse-down offers itself to the tool's
// buttons first, then takes the handle under the cursor; a drag moves it;
// the host's handle count and handle callbacks are the tool base's answers;
// a build writes one point per handle position.

#include <new>

#include "sdk/Globals.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "tools/framework/BTool.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwEvent.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"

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

// The adapter between the host's tool callbacks and the tool.
struct Probe {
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

void ProbeDraw(void* inst, st_LWWireDrawAccess* access) {
  Probe* p = Of(inst);
  p->vp.RefreshDraw(access, nullptr);
  p->tool.Draw(p->vp, true, false);
  p->dirty = false;
}

int ProbeDirty(void* inst) { return Of(inst)->dirty ? TOOLDIRTY_WIREFRAME : 0; }

int ProbeCount(void* inst, st_LWToolEvent*) { return Of(inst)->tool.HndCount(); }

int ProbeHandle(void* inst, st_LWToolEvent*, int index, double position[3]) {
  Probe* p = Of(inst);
  Vec3<double> at(position[0], position[1], position[2]);
  const int answer = p->tool.Handle(p->event, at, index);
  position[0] = at.x, position[1] = at.y, position[2] = at.z;
  return answer;
}

const char* ProbeBuild(void* inst, st_MeshEditOp* op) {
  Probe* p = Of(inst);
  p->test = TOOLTEST_NOTHING;
  for (const Hnd* h : {&p->tool.h0, &p->tool.h1, &p->tool.h2}) {
    const double pos[3] = {h->pos.x, h->pos.y, h->pos.z};
    op->addPoint(op->state, pos);
  }
  return nullptr;
}

int ProbeTest(void* inst) { return Of(inst)->test; }

void ProbeDone(void* inst) { delete Of(inst); }

int ActivateProbeHandles(int version, GlobalFunc*, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  auto* p = new (std::nothrow) Probe;
  if (!p) return 2;  // out of memory: refused, nothing escapes to the host
  rec->instance = p;
  rec->tool->done = &ProbeDone;
  rec->tool->draw = &ProbeDraw;
  rec->tool->dirty = &ProbeDirty;
  rec->tool->count = &ProbeCount;
  rec->tool->handle = &ProbeHandle;
  rec->tool->down = &ProbeDown;
  rec->tool->move = &ProbeMove;
  rec->tool->up = &ProbeUp;
  rec->build = &ProbeBuild;
  rec->test = &ProbeTest;
  return ACTIVATE_OK;
}

const st_ServerTagInfo probeTags[] = {{"Probe Handles", SRVTAG_USERNAME}, {"", 0}};

const st_ServerRecord servers[] = {
    {SERVER_CLASS_TOOL, "ProbeHandles", &ActivateProbeHandles, probeTags},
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
