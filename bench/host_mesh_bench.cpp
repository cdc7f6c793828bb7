// Reading the host mesh into the mirror: AddLwMesh of a grid of 10^4 to
// 10^6 quads served by the headless host, beside CGAL's
// polygon_soup_to_polygon_mesh building a Surface_mesh from the same points
// and quads (ratio below 1: ours is faster). Both sides produce one vertex
// per point and one face per quad; the counts are checked to agree. Our side
// also pays the host's scans and records, which a real host serves the
// same way.
//
// The headless host builds its point and polygon records on the first scan
// of an edit and reuses them after; a real host keeps them all along. So
// each job runs twice: "first" 1 times the edit's first read (records
// built during the timed read), "first" 0 reads once before timing.
//
// The second job reads selected quads over unselected points, so every point
// arrives through its polygons; its time per point should stay flat from
// 10^4 to 10^6 quads.
//
// In one process the rows do not start from the same heap: a 10^6 row runs
// one iteration on memory never touched before (page faults on every block
// it makes), while a 10^4 row repeats on memory the last iteration freed,
// and CGAL runs after ours on the pages ours just freed. The first_run rows
// therefore also time each side's first read alone in a fresh process, as a
// host's single command has it: every size and both sides then pay for the
// memory they touch.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bridge/LwElements.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

struct Grid {
  std::unique_ptr<modeler::Host> host = std::make_unique<modeler::Host>();
  std::vector<std::array<double, 3>> points;
  std::vector<std::vector<std::size_t>> quads;
};

// A side x side grid of quads on layer 1; all polygons selected when asked.
std::unique_ptr<Grid> MakeGrid(int side, bool selectQuads) {
  auto g = std::make_unique<Grid>();
  modeler::Scene& s = g->host->scene;
  s.SurfaceNamed(0, "Default");
  s.CurrentObject().LayerNumber(1);
  std::vector<modeler::Id> ids;
  ids.reserve(static_cast<std::size_t>(side + 1) * (side + 1));
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x) {
      const double p[3] = {static_cast<double>(x), static_cast<double>(y), 0};
      ids.push_back(s.AddPoint(0, 1, p).id);
      g->points.push_back({p[0], p[1], p[2]});
    }
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const std::size_t a = static_cast<std::size_t>(y) * (side + 1) + x;
      const std::size_t q[4] = {a, a + 1, a + side + 2, a + side + 1};
      modeler::Polygon pol;
      pol.type = POLY_FACE;
      pol.surface = "Default";
      pol.selected = selectQuads;
      for (std::size_t k : q) pol.points.push_back(ids[k]);
      s.AddPolygon(0, 1, pol);
      g->quads.push_back({q[0], q[1], q[2], q[3]});
    }
  return g;
}

void BM_AddLwMesh(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  auto g = MakeGrid(side, false);
  globalm = &modeler::Host::Global;
  st_MeshEditOp* op = g->host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  if (state.range(1) == 0) {
    LwElements warm;
    warm.AddLwMesh(0, 0, OPLYR_PRIMARY, op);
  }
  auto ours = [&]() -> long long {
    LwElements e;
    e.AddLwMesh(0, 0, OPLYR_PRIMARY, op);
    return static_cast<long long>(e.inPnts.count) * 1000003 + e.inElems.count;
  };
#ifdef ZARVO_HAVE_CGAL
  auto peer = [&]() -> long long {
    using K = CGAL::Simple_cartesian<double>;
    std::vector<K::Point_3> pts;
    pts.reserve(g->points.size());
    for (const auto& p : g->points) pts.emplace_back(p[0], p[1], p[2]);
    CGAL::Surface_mesh<K::Point_3> mesh;
    CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(pts, g->quads, mesh);
    return static_cast<long long>(mesh.number_of_vertices()) * 1000003 + mesh.number_of_faces();
  };
  RunRatio(state, "CGAL", ours, peer);
#else
  RunOurs(state, "CGAL (libcgal-dev)", ours);
#endif
  op->done(op->state, EDERR_USERABORT, 0);
  globalm = nullptr;
  state.counters["quads"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_AddLwMesh)
    ->ArgsProduct({{100, 316, 1000}, {0, 1}})
    ->ArgNames({"side", "first"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_AddLwMeshSelectedOverUnselectedPoints(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  auto g = MakeGrid(side, true);
  globalm = &modeler::Host::Global;
  st_MeshEditOp* op = g->host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  if (state.range(1) == 0) {
    LwElements warm;
    warm.AddLwMesh(1, 0, OPLYR_PRIMARY, op);
  }
  int points = 0;
  for (auto _ : state) {
    LwElements e;
    e.AddLwMesh(1, 0, OPLYR_PRIMARY, op);
    points = e.inPnts.count;
    benchmark::DoNotOptimize(points);
  }
  op->done(op->state, EDERR_USERABORT, 0);
  globalm = nullptr;
  if (points != (side + 1) * (side + 1)) state.SkipWithError("not every point was read through its quads");
  state.counters["ns_per_point"] = benchmark::Counter(static_cast<double>(points) * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddLwMeshSelectedOverUnselectedPoints)
    ->ArgsProduct({{100, 316, 1000}, {0, 1}})
    ->ArgNames({"side", "first"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ------------------------------------------------ first reads, fresh processes

// The counts both sides must reach for a grid of side x side quads.
long long GridSummary(int side) {
  return static_cast<long long>(side + 1) * (side + 1) * 1000003 + static_cast<long long>(side) * side;
}

// The child's side: the grid built, then one timed read (ours: the first
// read of the edit, the host's records made on the way; CGAL: the soup
// turned into a mesh). Nanoseconds, negative when the result is not the
// grid's.
double TimeFirstRead(bool ours, bool selected, int side) {
  auto g = MakeGrid(side, selected);
  using Clock = std::chrono::steady_clock;
  long long got = -1;
  double ns = 0;
  if (ours) {
    globalm = &modeler::Host::Global;
    st_MeshEditOp* op = g->host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
    const auto t0 = Clock::now();
    {
      LwElements e;
      e.AddLwMesh(selected ? 1 : 0, 0, OPLYR_PRIMARY, op);
      got = static_cast<long long>(e.inPnts.count) * 1000003 + e.inElems.count;
    }
    ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    op->done(op->state, EDERR_USERABORT, 0);
    globalm = nullptr;
  } else {
#ifdef ZARVO_HAVE_CGAL
    using K = CGAL::Simple_cartesian<double>;
    const auto t0 = Clock::now();
    {
      std::vector<K::Point_3> pts;
      pts.reserve(g->points.size());
      for (const auto& p : g->points) pts.emplace_back(p[0], p[1], p[2]);
      CGAL::Surface_mesh<K::Point_3> mesh;
      CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(pts, g->quads, mesh);
      got = static_cast<long long>(mesh.number_of_vertices()) * 1000003 + mesh.number_of_faces();
    }
    ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
#endif
  }
  return got == GridSummary(side) ? ns : -1;
}

std::string FirstReadJob(bool ours, bool selected, int side) {
  return std::string("host_mesh_") + (ours ? "ours_" : "cgal_") + (selected ? "selected_" : "all_") +
         std::to_string(side);
}

const bool kFirstReadJobs = [] {
  for (int side : {100, 316, 1000}) {
    FreshJob(FirstReadJob(true, false, side), [side] { return TimeFirstRead(true, false, side); });
    FreshJob(FirstReadJob(false, false, side), [side] { return TimeFirstRead(false, false, side); });
    FreshJob(FirstReadJob(true, true, side), [side] { return TimeFirstRead(true, true, side); });
  }
  return true;
}();

// Each side's first read alone in a fresh process per iteration; each
// child checks that it made the grid's points and faces.
void BM_AddLwMesh_first_run(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
#ifdef ZARVO_HAVE_CGAL
  RunFreshRatio(state, "CGAL", FirstReadJob(true, false, side), FirstReadJob(false, false, side));
#else
  RunFreshRatio(state, "CGAL (libcgal-dev)", FirstReadJob(true, false, side), "");
#endif
  state.counters["quads"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_AddLwMesh_first_run)
    ->Arg(100)->Arg(316)->Arg(1000)->ArgName("side")->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_AddLwMeshSelectedOverUnselectedPoints_first_run(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  double ns = 0;
  for (auto _ : state) {
    const double t = TimeInFreshProcess(FirstReadJob(true, true, side));
    if (t < 0) {
      state.SkipWithError("a fresh process failed or did not read every point through its quads");
      return;
    }
    ns += t;
  }
  const double points = static_cast<double>(side + 1) * (side + 1) * static_cast<double>(state.iterations());
  state.counters["ns_per_point"] = ns / points;
}
BENCHMARK(BM_AddLwMeshSelectedOverUnselectedPoints_first_run)
    ->Arg(100)->Arg(316)->Arg(1000)->ArgName("side")->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
