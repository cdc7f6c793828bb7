// A long chain clicked into the polygon and the line sketch servers, served
// by the headless host as a modeller's clicks are: every press goes to the
// server's mouse-down, and the build the server then asks for runs in a
// fresh mesh edit over the scene of the tool's start (the last build
// dropped), so click k rebuilds the chain of k points. The clicks lie on a
// circle, half a unit (50 pixels of the top view) apart, so that no press
// lands on a handle; the polygon is convex and every build writes it whole.
//
// Reported: the time of all n clicks and per click. No peer does this work.
// Before timing, the first run checks what the last build wrote: one
// polygon (one curve) through all n points.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "sdk/Globals.h"
#include "sdk/MeshEdit.h"
#include "sdk/Tool.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/LineServer.h"
#include "tools/sketch/PolygonServer.h"

namespace {

using ActivateFn = int (*)(int, GlobalFunc*, void*, void*);

// The options load and save in a folder of the run's own, never in the
// user's home.
void UseScratchHome() {
  static std::string home;
  if (!home.empty()) return;
  char dir[] = "/tmp/zarvo-bench-clicks-XXXXXX";
  if (!mkdtemp(dir)) return;
  home = dir;
  setenv("HOME", home.c_str(), 1);
}

// A press at (x, y) in the top view, 0.01 per pixel.
st_LWToolEvent At(double x, double y) {
  st_LWToolEvent ev{};
  const double pos[3] = {x, y, 0};
  for (int k = 0; k < 3; ++k) ev.cursor[k] = ev.snapped[k] = pos[k];
  ev.viewDir[2] = ev.pickDir[2] = 1;
  ev.pixelRight[0] = -0.01;
  ev.pixelDown[1] = -0.01;
  ev.portAxis = 2;
  return ev;
}

struct Outcome {
  double seconds = 0;
  std::size_t points = 0, polygons = 0;
};

// One tool from activation to n clicks, each followed by the build it asks
// for; the time of the clicks alone.
Outcome Click(ActivateFn activate, int n) {
  modeler::Host host;
  globalm = &modeler::Host::Global;
  options = new OptLeg;
  g_opt = new Opt;
  lw_scene = new LwScene;
  lw_wrap = new LwWrap(*lw_scene);
  st_LWToolFuncs funcs{};
  LWMeshEditTool record{};
  record.tool = &funcs;
  Outcome out;
  if (activate(TOOL_INTERFACE_VERSION, &modeler::Host::Global, &record, nullptr) == 0) {
    const modeler::Scene baseline = host.scene;
    const double r = 0.5 * n / (2 * 3.141592653589793);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
      const double a = 2 * 3.141592653589793 * i / n;
      st_LWToolEvent ev = At(r * std::cos(a), r * std::sin(a));
      funcs.down(record.instance, &ev);
      if (record.test(record.instance) != TOOLTEST_UPDATE) continue;
      host.ReplaceScene(baseline);
      st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kTool);
      if (!op) continue;
      record.build(record.instance, op);
      op->done(op->state, EDERR_NONE, 0);
    }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1)) {
      out.points = l->points.size();
      for (const modeler::Polygon& p : l->polygons) out.polygons += p.removed ? 0 : 1;
    }
    funcs.done(record.instance);
  }
  lw_wrap.ResetObj();
  lw_scene.ResetObj();
  g_opt.ResetObj();
  options.ResetObj();
  globalm = nullptr;
  return out;
}

void RunClicks(benchmark::State& state, ActivateFn activate) {
  UseScratchHome();
  const int n = static_cast<int>(state.range(0));
  double seconds = 0;
  bool checked = false;
  for (auto _ : state) {
    const Outcome o = Click(activate, n);
    if (!checked) {
      // The line writes its curve's n points, the polygon its n corners.
      if (o.polygons != 1 || o.points != static_cast<std::size_t>(n)) {
        state.SkipWithError(("the last build wrote " + std::to_string(o.polygons) + " polygons of " +
                             std::to_string(o.points) + " points")
                                .c_str());
        return;
      }
      checked = true;
    }
    seconds += o.seconds;
  }
  const double runs = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1;
  state.counters["ours_ns"] = seconds / runs * 1e9;
  state.counters["per_click_us"] = seconds / runs / n * 1e6;
  state.counters["clicks"] = n;
}

void BM_PolygonClicks(benchmark::State& state) { RunClicks(state, &Activate_q_PolygonTool); }
void BM_LineClicks(benchmark::State& state) { RunClicks(state, &Activate_q_LineTool); }

}  // namespace

BENCHMARK(BM_PolygonClicks)->Arg(1000)->Arg(4000)->ArgName("clicks")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LineClicks)->Arg(1000)->Arg(4000)->ArgName("clicks")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
