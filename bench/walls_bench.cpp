// Window openings drilled one after the other into a 20 x 3 x 0.3 wall:
// ours through the window object's cut (WriteModifier: the wall's volume
// read from its element model, the drill solid subtracted, the result
// written), the written wall read back as the next opening's input, beside
// CGAL's corefine_and_compute_difference applied to the same wall mesh with
// the same drill solids in the same order. Before timing both walls must
// enclose the same volume within 1e-9 relative. The counter rebuild_share
// is the part of our time spent reading the wall back between openings
// (building its element model); the rest is the cut itself.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchElements.h"
#include "bench/BenchMeshes.h"
#include "bench/BenchRatio.h"
#include "bench/VolumeBooleanCgal.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/cuts/CVolumes.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "objects/walls/WallDepthEdge.h"
#include "objects/walls/WindowObj.h"
#include "options/sets/PopupWindowOpt.h"
#include "options/sets/objects/walls/WindowObjOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WorldObj_testutil.h"
#include "tools/sketch/RectTool.h"

namespace {

using V3 = Vec3<double>;
using Face = std::vector<V3>;

constexpr double kWallLo[3] = {0, 0, 0}, kWallHi[3] = {20, 3, 0.3};
constexpr double kDepth = 0.3, kTol = 1e-6;
constexpr double kBottom = 0.9, kHeight = 1.2;


void SetDbl(HCell& c, int i, double v) { static_cast<DblCell*>(c.TagAt(i)->GetM())->value = v; }

// n windows of half the pitch across, 1.2 high, along the wall; each with
// its drill solid built (in world coordinates) and its peer copy.
struct Openings {
  mesh_test::FakeElements scratch;
  std::vector<std::unique_ptr<WindowObj>> windows;
  std::vector<TriMesh> peer;

  explicit Openings(int n) {
    const double pitch = (kWallHi[0] - kWallLo[0]) / n, w = pitch / 2;
    CVolumes none;
    for (int i = 0; i < n; ++i) {
      auto obj = std::make_unique<WindowObj>(scratch);
      HCell& data = *obj->Data();
      auto& size = *static_cast<PopupRectToolSize*>(data.TagAt(4)->GetM());
      SetDbl(size, RectToolSize::kX, w);
      SetDbl(size, RectToolSize::kY, kHeight);
      obj->RecT()->SetSize(*static_cast<Tag*>(data.TagAt(4)));
      CSys<double> cs;
      cs.origin = V3(kWallLo[0] + pitch * (i + 0.5), kBottom + kHeight / 2, 0);
      WallDepthEdge edge(none, cs, *obj->Data(), size, kTol);
      edge.depth = kDepth;
      const auto& def = *static_cast<PopupWindowOpt*>(data.TagAt(6)->GetM());
      obj->AllocWindow(def, size, 0, edge, kTol);
      obj->AllocDrillPolys(edge, *obj->RecT(), 8, cs);
      windows.push_back(std::move(obj));
      const double lo[3] = {cs.origin.x - w / 2, kBottom, -0.1 * kDepth};
      const double hi[3] = {cs.origin.x + w / 2, kBottom + kHeight, 1.1 * kDepth};
      peer.push_back(Box(lo, hi, 1));
    }
  }
};

std::vector<Face> WallFaces() {
  const TriMesh box = Box(kWallLo, kWallHi, 1);
  std::vector<Face> faces;
  for (const auto& t : box.tris) {
    Face f;
    for (int k : t) f.push_back(V3(box.points[k][0], box.points[k][1], box.points[k][2]));
    faces.push_back(f);
  }
  return faces;
}

// Every opening cut in turn; rebuild collects the time spent reading the
// wall back. The final wall's volume.
double OursDrill(Openings& o, double* rebuild) {
  using Clock = std::chrono::steady_clock;
  std::vector<Face> faces = WallFaces();
  LwScene scene;
  for (auto& window : o.windows) {
    const auto t0 = Clock::now();
    WriteBackElements e(faces);
    e.keep = true;
    WorldObj target(e);
    SSlave<GObj> seen;
    seen = &target;
    Wrap node(scene, seen);
    if (rebuild) *rebuild += std::chrono::duration<double>(Clock::now() - t0).count();
    window->WriteModifier(node, kTol);
    faces = e.Faces();
  }
  WriteBackElements last(faces);
  return last.Volume();
}

double Expected(int n) { return 20 * 3 * 0.3 - n * ((kWallHi[0] - kWallLo[0]) / n / 2) * kHeight * kDepth; }

bool Same(double v, int n) { return std::fabs(v - Expected(n)) <= 1e-9 * Expected(n); }

// One side's drilling in a fresh process: its time in nanoseconds, or -1
// when the wall it leaves does not enclose the volume the openings leave
// (so both sides are checked against the same value, 1e-9 relative).
double TimeOurs(int n) {
  Openings o(n);
  const auto t0 = std::chrono::steady_clock::now();
  double rebuild = 0;
  const double v = OursDrill(o, &rebuild);
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  return Same(v, n) ? ns : -1;
}

#ifdef ZARVO_HAVE_CGAL
double TimePeer(int n) {
  const Openings o(n);
  const TriMesh wall = Box(kWallLo, kWallHi, 1);
  const auto t0 = std::chrono::steady_clock::now();
  const double v = CgalSubtractInTurn(wall, o.peer);
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  return Same(v, n) ? ns : -1;
}
#endif

std::string Job(bool ours, int n) { return std::string("walls_") + (ours ? "ours_" : "cgal_") + std::to_string(n); }

const bool kWallJobs = [] {
  for (int n : {10, 100}) {
    FreshJob(Job(true, n), [n] { return TimeOurs(n); });
#ifdef ZARVO_HAVE_CGAL
    FreshJob(Job(false, n), [n] { return TimePeer(n); });
#endif
  }
  return true;
}();

// Each side alone in a fresh process per iteration: run in one process
// after other rows, CGAL's corefinement crashed (a segmentation fault in
// the constrained triangulation's insert_constraint) on the 100-opening
// wall that it cuts cleanly in a process of its own. The check runs in the
// children; the split of our time is measured here once beforehand.
void BM_WindowOpeningsInTurn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Openings o(n);
  double rebuild = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const double ours = OursDrill(o, &rebuild);
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!Same(ours, n)) {
    FailCheck(state, "our wall encloses " + Num(ours) + " instead of " + Num(Expected(n)));
    return;
  }
#ifdef ZARVO_HAVE_CGAL
  RunFreshRatio(state, "CGAL", Job(true, n), Job(false, n));
#else
  RunFreshRatio(state, "CGAL (libcgal-dev)", Job(true, n), "");
#endif
  state.counters["rebuild_share"] = total > 0 ? rebuild / total : 0;
}

BENCHMARK(BM_WindowOpeningsInTurn)->ArgName("openings")->Arg(10)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
