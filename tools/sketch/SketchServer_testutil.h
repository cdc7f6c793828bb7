#pragma once
// A sketch server driven through the headless host's callback table, for
// the server tests: the globals a server needs, the activation, host mouse
// events in the top view (0.01 per pixel), panel values, builds on the
// host's mesh and the curve polygons the builds leave in the primary layer.

#include <gtest/gtest.h>

#include <vector>

#include "bridge/LwElements.h"
#include "foundation/platform/TempHome_testutil.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "sdk/Globals.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/SketchServer.h"

using SketchActivateFn = int (*)(int, GlobalFunc*, void*, void*);

class SketchHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.Ready());
    savedGlobal = globalm;
    options = new OptLeg;
    g_opt = new Opt;
    lw_scene = new LwScene;
    lw_wrap = new LwWrap(*lw_scene);
    record.tool = &funcs;
  }
  void TearDown() override {
    if (record.instance && funcs.done) funcs.done(record.instance);
    lw_wrap.ResetObj();
    lw_scene.ResetObj();
    options.ResetObj();
    g_opt.ResetObj();
    globalm = savedGlobal;
  }

  int Activate(SketchActivateFn fn, int version = TOOL_INTERFACE_VERSION) {
    return fn(version, &modeler::Host::Global, &record, nullptr);
  }
  template <class R>
  R& Rec() {
    return *static_cast<R*>(record.instance);
  }

  // A host event in the top view, 0.01 per pixel.
  static st_LWToolEvent At(double x, double y, int flags = 0) {
    st_LWToolEvent ev{};
    const double pos[3] = {x, y, 0};
    for (int k = 0; k < 3; ++k) ev.cursor[k] = ev.snapped[k] = pos[k];
    ev.viewDir[2] = ev.pickDir[2] = 1;
    ev.pixelRight[0] = -0.01;
    ev.pixelDown[1] = -0.01;
    ev.portAxis = 2;
    ev.flags = flags;
    return ev;
  }
  void Down(double x, double y) {
    st_LWToolEvent ev = At(x, y);
    funcs.down(record.instance, &ev);
  }
  void Adjust(double x, double y) {
    st_LWToolEvent ev = At(x, y);
    funcs.adjust(record.instance, &ev, 0);
  }
  // A build on the host's mesh; the edit ends kept.
  void Build() {
    st_MeshEditOp* op = host.BeginEdit(0, modeler::EditKind::kTool);
    ASSERT_NE(op, nullptr);
    record.build(record.instance, op);
    op->done(op->state, 0, 0);
  }
  // The curve polygons of the primary layer.
  std::vector<const modeler::Polygon*> Curves() const {
    std::vector<const modeler::Polygon*> out;
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(host.scene.CurrentObject().primary);
    if (!l) return out;
    for (const modeler::Polygon& p : l->polygons)
      if (!p.removed && p.type == lwcode::kCUR2) out.push_back(&p);
    return out;
  }
  int PointCount() const {
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(host.scene.CurrentObject().primary);
    return l ? static_cast<int>(l->points.size()) : 0;
  }

  TempHome home{"sketchhost"};
  modeler::Host host;
  st_LWToolFuncs funcs{};
  LWMeshEditTool record{};
  GlobalFunc* savedGlobal = nullptr;
};
