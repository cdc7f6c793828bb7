// Hole capping. Finding the first hole of a closed grid (a torus) with many
// square holes, 10^5 open edges in all: the open-edge tables built from the
// legacy arrays and the first loop searched, beside CGAL's
// Polygon_mesh_processing::extract_boundary_cycles walking every border
// cycle of the same mesh as a Surface_mesh (ratio below 1: ours is faster).
// Both build what they walk from a mesh already read (ours: the legacy
// arrays; CGAL: the Surface_mesh). Before timing, the loop we find is
// checked to be one of CGAL's cycles, point for point.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "bench/BenchRatio.h"
#include "bridge/LegacySelection.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "tools/measure/HoleFind.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

// A torus of nu x nv quads (nu, nv even) on layer 1 of its own host, with
// the cells (odd, odd) left out: square holes that share no point.
struct HoleTorus {
  std::unique_ptr<modeler::Host> host = std::make_unique<modeler::Host>();
  std::vector<std::array<double, 3>> points;
  std::vector<std::vector<std::size_t>> quads;
  int holes = 0;
};

std::unique_ptr<HoleTorus> MakeHoleTorus(int nu, int nv) {
  auto t = std::make_unique<HoleTorus>();
  modeler::Scene& s = t->host->scene;
  s.SurfaceNamed(0, "Default");
  s.CurrentObject().LayerNumber(1);
  std::vector<modeler::Id> ids;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const double u = 2 * M_PI * i / nu, v = 2 * M_PI * j / nv;
      const double p[3] = {(30 + 10 * std::cos(v)) * std::cos(u), (30 + 10 * std::cos(v)) * std::sin(u),
                           10 * std::sin(v)};
      ids.push_back(s.AddPoint(0, 1, p).id);
      t->points.push_back({p[0], p[1], p[2]});
    }
  auto at = [&](int i, int j) { return static_cast<std::size_t>(((i + nu) % nu) * nv + (j + nv) % nv); };
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      if (i % 2 && j % 2) {
        ++t->holes;
        continue;
      }
      const std::size_t q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      modeler::Polygon pol;
      pol.type = POLY_FACE;
      pol.surface = "Default";
      for (std::size_t k : q) pol.points.push_back(ids[k]);
      s.AddPolygon(0, 1, pol);
      t->quads.push_back({q[0], q[1], q[2], q[3]});
    }
  s.Reindex();
  return t;
}

void BM_FindFirstHole(benchmark::State& state) {
  // 4 open edges per hole: nu * nv / 4 holes.
  const int nu = static_cast<int>(state.range(0)), nv = nu;
  auto t = MakeHoleTorus(nu, nv);
  globalm = &modeler::Host::Global;
  editm = t->host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  allocElements(OPLYR_PRIMARY, 0, 0, 1, POLY_FACE);
  int n = 0;
  int* loop = findHole(&n);
  const int openCount = openEdges.count;
  std::vector<int> ourLoop(loop, loop + n);
  std::free(loop);
  auto ours = [&]() {
    int m = 0;
    int* found = findHole(&m);
    benchmark::DoNotOptimize(found);
    std::free(found);
  };
  state.counters["open_edges"] = openCount;
#ifdef ZARVO_HAVE_CGAL
  using K = CGAL::Simple_cartesian<double>;
  using Mesh = CGAL::Surface_mesh<K::Point_3>;
  Mesh mesh;
  std::vector<Mesh::Vertex_index> vs;
  for (const auto& p : t->points) vs.push_back(mesh.add_vertex(K::Point_3(p[0], p[1], p[2])));
  for (const auto& q : t->quads) mesh.add_face(vs[q[0]], vs[q[1]], vs[q[2]], vs[q[3]]);
  std::vector<Mesh::Halfedge_index> cycles;
  CGAL::Polygon_mesh_processing::extract_boundary_cycles(mesh, std::back_inserter(cycles));
  // Our loop is one of CGAL's cycles: the same points.
  bool match = static_cast<int>(cycles.size()) == t->holes && n > 0;
  if (match) {
    const std::set<int> want(ourLoop.begin(), ourLoop.end());
    match = false;
    for (Mesh::Halfedge_index h : cycles) {
      std::set<int> got;
      for (Mesh::Halfedge_index g : CGAL::halfedges_around_face(h, mesh)) got.insert(static_cast<int>(mesh.target(g)));
      if (got == want) match = true;
    }
  }
  if (!match) {
    FailCheck(state, "our first hole is not one of CGAL's boundary cycles");
  } else {
    auto peer = [&]() {
      std::vector<Mesh::Halfedge_index> out;
      CGAL::Polygon_mesh_processing::extract_boundary_cycles(mesh, std::back_inserter(out));
      benchmark::DoNotOptimize(out.data());
    };
    RunRatio(state, "CGAL", ours, peer);
  }
#else
  RunOurs(state, "CGAL (libcgal-dev)", ours);
#endif
  freeEdges();
  freeElements();
  editm->done(editm->state, EDERR_USERABORT, 0);
  editm = nullptr;
  globalm = nullptr;
}
BENCHMARK(BM_FindFirstHole)->Arg(316)->ArgName("side")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
