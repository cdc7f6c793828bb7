// The polygon server's build over a target layer of 10^4 and 10^5 quads
// (a grid of unit quads, 100 wide, all selected), served by the headless
// host.
//
// Overlap: the search for the target polygons whose boxes meet the new
// polygon's box within the working tolerance (Polys::CalculateOverlapPolI,
// one pass over the polygons' boxes) beside CGAL's box_intersection_d
// between the same polygon boxes and the query box widened by the
// tolerance (closed boxes, CGAL's default and fastest documented set-up;
// the boxes are made once, outside the timing, as ours are made when the
// target is read). Before timing, both must find the same polygons; during
// it, both answer count and index sum, which must agree. Ratio below 1:
// ours is faster.
//
// Build: the whole build after the chain export, on the target read once
// per edit (as the server reads it only when the mesh changed): overlap
// search, the copy of every target point and of the overlapped quads, the
// weld, and the write through the host's mesh edit (removal of the
// overlapped quads, the new polygons). No peer does this work; its time per
// build is reported. Each iteration runs in a fresh edit that is then
// abandoned, so every build starts from the same mesh.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bridge/LwElements.h"
#include "foundation/math/BBox.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Polys.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/PolygonBuild.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/box_intersection_d.h>
#endif

namespace {

constexpr int kWidth = 100;
constexpr double kTol = 1e-4;

// A kWidth x rows grid of unit quads on layer 1, all selected.
std::unique_ptr<modeler::Host> MakeGrid(int rows) {
  auto host = std::make_unique<modeler::Host>();
  modeler::Scene& s = host->scene;
  s.SurfaceNamed(0, "Default");
  s.CurrentObject().LayerNumber(1);
  std::vector<modeler::Id> ids;
  ids.reserve(static_cast<std::size_t>(kWidth + 1) * (rows + 1));
  for (int y = 0; y <= rows; ++y)
    for (int x = 0; x <= kWidth; ++x) {
      const double p[3] = {static_cast<double>(x), static_cast<double>(y), 0};
      ids.push_back(s.AddPoint(0, 1, p).id);
    }
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t a = static_cast<std::size_t>(y) * (kWidth + 1) + x;
      modeler::Polygon pol;
      pol.type = POLY_FACE;
      pol.surface = "Default";
      pol.selected = true;
      for (std::size_t k : {a, a + 1, a + kWidth + 2, a + kWidth + 1}) pol.points.push_back(ids[k]);
      s.AddPolygon(0, 1, pol);
    }
  return host;
}

// The new polygon: a 2 x 1 rectangle in the middle of the grid, its corners
// off the grid lines so that no box meets it exactly at the tolerance.
VectorArray<Vec3<double>, double> Chain(int rows) {
  const double x = kWidth / 2 + 0.5;
  const double y = rows / 2 + 0.5;
  VectorArray<Vec3<double>, double> c;
  for (const Vec3<double>& p : {Vec3<double>(x, y, 0), Vec3<double>(x + 2, y, 0), Vec3<double>(x + 2, y + 1, 0),
                                Vec3<double>(x, y + 1, 0)})
    c.Add(p, 4);
  return c;
}

// The target as the server reads it: the selected polygons of the primary
// layer with their UVs.
struct Target {
  explicit Target(st_MeshEditOp* op) {
    elems.AddLwMesh(1, 0, OPLYR_PRIMARY, op);
    polys.AddFromElem(true, true, false, false);
  }
  LwElements elems;
  Polys polys{elems};
};

long long Mix(const std::vector<int>& found) {
  long long sum = 0;
  for (int i : found) sum += i;
  return static_cast<long long>(found.size()) * 1000003 + sum;
}

void BM_PolygonOverlap(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto host = MakeGrid(rows);
  globalm = &modeler::Host::Global;
  st_MeshEditOp* op = host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  Target t(op);
  const auto chain = Chain(rows);
  BBox<double> box;
  box.Set(chain.items, chain.count);
  DynamicArray<int> out;
  auto ours = [&]() -> long long {
    out.count = 0;
    t.polys.CalculateOverlapPolI(out, box, kTol);
    return Mix(std::vector<int>(out.items, out.items + out.count));
  };
#ifdef ZARVO_HAVE_CGAL
  // Each box carries its polygon index; ids come from the box's address.
  using QBox = CGAL::Box_intersection_d::Box_with_info_d<double, 3, int,
                                                         CGAL::Box_intersection_d::ID_FROM_BOX_ADDRESS>;
  std::vector<QBox> boxes;
  boxes.reserve(static_cast<std::size_t>(t.polys.pols.count));
  for (int i = 0; i < t.polys.pols.count; ++i) {
    const BBox<double>& b = t.polys.pols.items[i]->box;
    double lo[3] = {b.min.x, b.min.y, b.min.z};
    double hi[3] = {b.max.x, b.max.y, b.max.z};
    boxes.emplace_back(lo, hi, i);
  }
  double qlo[3] = {box.min.x - kTol, box.min.y - kTol, box.min.z - kTol};
  double qhi[3] = {box.max.x + kTol, box.max.y + kTol, box.max.z + kTol};
  std::vector<QBox> query{QBox(qlo, qhi, -1)};
  std::vector<int> found;
  auto peer = [&]() -> long long {
    found.clear();
    CGAL::box_intersection_d(boxes.begin(), boxes.end(), query.begin(), query.end(),
                             [&](const QBox& a, const QBox&) { found.push_back(a.info()); });
    // Ours answers in polygon order.
    std::sort(found.begin(), found.end());
    return Mix(found);
  };
  ours();
  peer();
  if (std::vector<int>(out.items, out.items + out.count) != found || found.empty()) {
    FailCheck(state, "the overlapped polygons differ: " + Num(out.count) + " against " + Num(double(found.size())));
  } else {
    RunRatio(state, "CGAL box_intersection_d", ours, peer);
  }
#else
  RunOurs(state, "CGAL (libcgal-dev)", ours);
#endif
  state.counters["quads"] = static_cast<double>(t.polys.pols.count);
  state.counters["overlapped"] = static_cast<double>(out.count);
  op->done(op->state, EDERR_USERABORT, 0);
  globalm = nullptr;
}
BENCHMARK(BM_PolygonOverlap)->Arg(100)->Arg(1000)->ArgName("rows")->Unit(benchmark::kMicrosecond);

void BM_PolygonBuild(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto host = MakeGrid(rows);
  globalm = &modeler::Host::Global;
  const auto chain = Chain(rows);
  LwScene scene;
  LwWrap wrap(scene);
  double seconds = 0;
  int written = 0;
  for (auto _ : state) {
    st_MeshEditOp* op = host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
    Target t(op);
    const auto t0 = std::chrono::steady_clock::now();
    Polys set(t.elems);
    DynamicArray<int> over;
    BuildPolygonSet(set, over, t.polys, chain, 12, true, nullptr, kTol);
    WritePolygonSet(t.elems, set, t.polys, over, wrap);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    written = set.pols.count;
    op->done(op->state, EDERR_USERABORT, 0);
  }
  globalm = nullptr;
  // The overlapped quads written back with the new polygon.
  if (written < 2) state.SkipWithError("the build wrote no polygon");
  state.counters["ours_ns"] = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) * 1e9 : 0;
  state.counters["written"] = written;
  state.counters["quads"] = static_cast<double>(kWidth) * rows;
}
BENCHMARK(BM_PolygonBuild)->Arg(100)->Arg(1000)->ArgName("rows")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
