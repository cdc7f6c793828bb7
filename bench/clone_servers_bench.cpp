// One build of "Array Clone" as the host runs it: a selection of 1,000
// quads (a 40 by 25 grid sharing its corners) copied 10^3 or 10^4 times
// along the tool's X axis, written through the mesh mirror into the
// headless host's mesh inside one edit. Reported per copy; the goal is a
// linear build: the time per copy at 10^4 copies within 1.25 times that at
// 10^3. Timed: the build alone (the selection is read by a build before).
// No library does this same work, so there is no peer. Before timing, the
// first run checks what the build wrote: the source's points and polygons
// once more per copy.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "sdk/Globals.h"
#include "sdk/MeshEdit.h"
#include "sdk/Tool.h"
#include "tools/clone/CloneServers.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"

namespace {

constexpr int kCols = 40, kRows = 25;  // 1,000 quads
constexpr std::size_t kGridPoints = (kCols + 1) * (kRows + 1);

// The options load and save in a folder of the run's own, never in the
// user's home.
void UseScratchHome() {
  static std::string home;
  if (!home.empty()) return;
  char dir[] = "/tmp/zarvo-bench-clone-XXXXXX";
  if (!mkdtemp(dir)) return;
  home = dir;
  setenv("HOME", home.c_str(), 1);
}

modeler::Scene Grid() {
  modeler::Scene s;
  std::vector<modeler::Id> ids;
  for (int y = 0; y <= kRows; ++y)
    for (int x = 0; x <= kCols; ++x) {
      const double pos[3] = {0.1 * x, 0.1 * y, 0};
      ids.push_back(s.AddPoint(s.current, 1, pos).id);
    }
  s.SurfaceNamed(s.current, "Default");
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kCols; ++x) {
      modeler::Polygon p;
      p.type = POLY_FACE;
      p.surface = "Default";
      p.selected = true;
      const int a = y * (kCols + 1) + x;
      p.points = {ids[a], ids[a + 1], ids[a + kCols + 2], ids[a + kCols + 1]};
      s.AddPolygon(s.current, 1, p);
    }
  return s;
}

struct Outcome {
  double seconds = 0;
  std::size_t points = 0, polygons = 0;
};

int Set(unsigned long cid, int v, void* instance) { return array_clone::SetArray(instance, cid, &v); }

// The tool placed at the origin with n copies along X; one build timed.
Outcome CloneBuild(const modeler::Scene& grid, int n) {
  modeler::Host host;
  host.ReplaceScene(grid);
  globalm = &modeler::Host::Global;
  options = new OptLeg;
  g_opt = new Opt;
  lw_scene = new LwScene;
  lw_wrap = new LwWrap(*lw_scene);
  st_LWToolFuncs funcs{};
  LWMeshEditTool record{};
  record.tool = &funcs;
  Outcome out;
  const auto build = [&]() -> double {
    st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kTool);
    if (!op) return 0;
    const auto t0 = std::chrono::steady_clock::now();
    record.build(record.instance, op);
    op->done(op->state, EDERR_NONE, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  if (Activate_ArrayClone(TOOL_INTERFACE_VERSION, &modeler::Host::Global, &record, nullptr) == 0) {
    Set(array_clone::kCountX, n, record.instance);
    Set(array_clone::kCountY, 0, record.instance);
    Set(array_clone::kCountZ, 0, record.instance);
    build();  // reads the selection; nothing placed yet
    st_LWToolEvent ev{};
    ev.viewDir[2] = ev.pickDir[2] = 1;
    ev.pixelRight[0] = -0.01;
    ev.pixelDown[1] = -0.01;
    ev.portAxis = 2;
    funcs.down(record.instance, &ev);
    out.seconds = build();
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

void BM_ArrayCloneBuild(benchmark::State& state) {
  UseScratchHome();
  const int n = static_cast<int>(state.range(0));
  const modeler::Scene grid = Grid();
  double seconds = 0;
  bool checked = false;
  for (auto _ : state) {
    const Outcome o = CloneBuild(grid, n);
    if (!checked) {
      const std::size_t copies = static_cast<std::size_t>(n) + 1;
      if (o.points != kGridPoints * copies || o.polygons != std::size_t(kCols * kRows) * copies) {
        state.SkipWithError(("the build left " + std::to_string(o.polygons) + " polygons of " +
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
  state.counters["per_copy_us"] = seconds / runs / n * 1e6;
  state.counters["copies"] = n;
}

}  // namespace

BENCHMARK(BM_ArrayCloneBuild)->Arg(1000)->Arg(10000)->ArgName("copies")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
