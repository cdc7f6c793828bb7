#pragma once
// The host's tool callbacks of the probe plug-in's tools, shared by every
// probe adapter P that holds `tool`, `vp`, `event`, `scene`, `global`,
// `test` and `dirty`. The mouse callbacks here refresh the tool after each
// event and ask the host for a build, as the embedding objects do; a probe
// that must do otherwise installs its own over them.

#include <new>

#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "tools/framework/Hnd.h"

namespace probe {

template <class P>
P* Of(void* inst) {
  return static_cast<P*>(inst);
}

template <class P>
int Down(void* inst, st_LWToolEvent* ev) {
  P* p = Of<P>(inst);
  p->vp.RefreshDown(ev);
  p->event.Down(ev, &p->vp);
  p->tool.MouseDown(p->event, p->scene);
  p->tool.Refresh();
  p->test = TOOLTEST_UPDATE;
  p->dirty = true;
  return 1;
}

template <class P>
void Move(void* inst, st_LWToolEvent* ev) {
  P* p = Of<P>(inst);
  p->event.Adjust(ev);
  p->tool.MouseMove(p->event, p->scene);
  p->tool.Refresh();
  p->test = TOOLTEST_UPDATE;
  p->dirty = true;
}

template <class P>
void Up(void* inst, st_LWToolEvent*) {
  P* p = Of<P>(inst);
  p->tool.MouseUp(p->event, p->scene);
  p->tool.Refresh();
  p->test = TOOLTEST_UPDATE;
  p->dirty = true;
}

// The callbacks of a tool whose fields are all marked changed before each
// refresh (its handles rebuilt from scratch); a press asks for no build,
// only a drag or a release does.
template <class P>
int MarkedDown(void* inst, st_LWToolEvent* ev) {
  P* p = Of<P>(inst);
  p->vp.RefreshDown(ev);
  p->event.Down(ev, &p->vp);
  p->tool.MouseDown(p->event, p->scene);
  p->tool.Dirty();
  p->tool.Refresh();
  p->dirty = true;
  return 1;
}

template <class P>
void MarkedMove(void* inst, st_LWToolEvent* ev) {
  P* p = Of<P>(inst);
  p->event.Adjust(ev);
  p->tool.MouseMove(p->event, p->scene);
  p->tool.Dirty();
  p->tool.Refresh();
  p->test = TOOLTEST_UPDATE;
  p->dirty = true;
}

template <class P>
void MarkedUp(void* inst, st_LWToolEvent*) {
  P* p = Of<P>(inst);
  p->tool.MouseUp(p->event, p->scene);
  p->tool.Dirty();
  p->tool.Refresh();
  p->test = TOOLTEST_UPDATE;
  p->dirty = true;
}

template <class P>
void Draw(void* inst, st_LWWireDrawAccess* access) {
  P* p = Of<P>(inst);
  p->vp.RefreshDraw(access, nullptr);
  p->tool.Draw(p->vp, true, false);
  p->dirty = false;
}

template <class P>
int Dirty(void* inst) {
  return Of<P>(inst)->dirty ? TOOLDIRTY_WIREFRAME : 0;
}

template <class P>
int Count(void* inst, st_LWToolEvent*) {
  return Of<P>(inst)->tool.HndCount();
}

template <class P>
int Handle(void* inst, st_LWToolEvent*, int index, double position[3]) {
  P* p = Of<P>(inst);
  Vec3<double> at(position[0], position[1], position[2]);
  const int answer = p->tool.Handle(p->event, at, index);
  position[0] = at.x, position[1] = at.y, position[2] = at.z;
  return answer;
}

inline void AddPoint(st_MeshEditOp* op, const Hnd* h) {
  if (!h) return;
  const double pos[3] = {h->pos.x, h->pos.y, h->pos.z};
  op->addPoint(op->state, pos);
}

template <class P>
int Test(void* inst) {
  return Of<P>(inst)->test;
}

template <class P>
void Done(void* inst) {
  delete Of<P>(inst);
}

template <class P>
P* Install(int version, GlobalFunc* global, void* local, const char* (*build)(void*, st_MeshEditOp*)) {
  if (version != TOOL_INTERFACE_VERSION) return nullptr;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  auto* p = new (std::nothrow) P;
  if (!p) return nullptr;
  p->global = global;
  rec->instance = p;
  rec->tool->done = &Done<P>;
  rec->tool->draw = &Draw<P>;
  rec->tool->dirty = &Dirty<P>;
  rec->tool->count = &Count<P>;
  rec->tool->handle = &Handle<P>;
  rec->tool->down = &Down<P>;
  rec->tool->move = &Move<P>;
  rec->tool->up = &Up<P>;
  rec->build = build;
  rec->test = &Test<P>;
  return p;
}

}  // namespace probe
