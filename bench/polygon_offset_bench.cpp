// The legacy polygon offset on planar grids of quads: every edge of a
// centred block of half the quads is picked and moves a quarter cell into
// each polygon beside it. No Debian library moves picked edges into the
// polygons of a mesh (the chain offset underneath is timed beside CGAL and
// Clipper in offset_bench.cpp): this is a scaling row of ours alone, the
// time per polygon of the grid reported with it.
//
// Before timing, the output must cover the grid: its summed area, with the
// quads the mesh does not reach (they stay as they are), equals the grid's
// within 1e-9 relative.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "geometry/curves/CGroups.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "tools/legacy/SMesh.h"
#include "tools/legacy/SMesh_testutil.h"

namespace {

using namespace smesh_test;

// The shoelace area of a flat surface of straight sides in the XY plane:
// the outline's less the holes'.
double AreaOf(const Surf<double>& s) {
  if (!s.IsFSurf()) return 0;
  const auto& f = static_cast<const FSurf<double>&>(s);
  double total = 0;
  for (int l = 0; l < f.loops.count; ++l) {
    const NurbsCurve<double>& c = *f.loops.items[l];
    double a = 0;
    for (int k = 0; k < c.segs.count; ++k) {
      Vec3<double> p, q;
      const BaseSegment<double>& g = *c.segs.items[k];
      g.CalcPnt(p, g.StartT());
      g.CalcPnt(q, g.EndT());
      a += p.x * q.y - q.x * p.y;
    }
    total += (l == 0 ? 1 : -1) * std::abs(a) / 2;
  }
  return total;
}

// nx by ny unit quads; the block of about half of them in the middle.
struct Grid {
  Model md;
  int nx, ny;
  int bx0, bx1, by0, by1;  // the block's quads: x in [bx0, bx1), y in [by0, by1)
  Grid(int nxQuads, int nyQuads) : nx(nxQuads), ny(nyQuads) {
    std::vector<int> p((nx + 1) * (ny + 1));
    for (int y = 0; y <= ny; ++y)
      for (int x = 0; x <= nx; ++x) p[y * (nx + 1) + x] = md.P(x, y);
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x)
        md.Flat({p[y * (nx + 1) + x], p[y * (nx + 1) + x + 1], p[(y + 1) * (nx + 1) + x + 1],
                 p[(y + 1) * (nx + 1) + x]});
    const int bx = static_cast<int>(std::lround(nx / std::sqrt(2.0)));
    const int by = static_cast<int>(std::lround(ny / std::sqrt(2.0)));
    bx0 = (nx - bx) / 2, bx1 = bx0 + bx;
    by0 = (ny - by) / 2, by1 = by0 + by;
    md.m.surfTopo.AllocPntSurfI();
  }
  int Quads() const { return nx * ny; }
  // Every edge of every block quad, each picked once (its first quad).
  void Handles(Container<HndParam>& hs) const {
    for (int y = by0; y < by1; ++y)
      for (int x = bx0; x < bx1; ++x) {
        const int s = y * nx + x;
        // Sides 0 and 1 always; 2 (top) only on the block's top row and 3
        // (left) only on its left column: the others come with the
        // neighbours.
        AddEdgeHandle(hs, s, 0, 0, 0.25);
        AddEdgeHandle(hs, s, 0, 1, 0.25);
        if (y == by1 - 1) AddEdgeHandle(hs, s, 0, 2, 0.25);
        if (x == bx0) AddEdgeHandle(hs, s, 0, 3, 0.25);
      }
  }
};

// One offset: the mesh built from the picks, then offset into out. The
// seconds each took are added to build and offset.
bool RunOnce(Grid& g, Polys& out, double& build, double& offset, DynamicArray<int>* replaced = nullptr) {
  Container<HndParam> hs;
  g.Handles(hs);
  SMesh mesh(nullptr, g.md.m);
  DynamicArray<int> removed;
  const auto t0 = std::chrono::steady_clock::now();
  mesh.AllocFromEdges(removed, hs);
  const auto t1 = std::chrono::steady_clock::now();
  mesh.Offset(out, OffsetMode_Both, 0, 1e-6);
  const auto t2 = std::chrono::steady_clock::now();
  if (replaced) mesh.ExportReplacedSurfI(*replaced);
  build += std::chrono::duration<double>(t1 - t0).count();
  offset += std::chrono::duration<double>(t2 - t1).count();
  return removed.count > 0;
}

// Arg: the grid's quads along x and along y.
void BM_PolygonOffsetGrid(benchmark::State& state) {
  Grid g(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  {
    mesh_test::FakeElements e;
    Polys out(e);
    double b = 0, o = 0;
    DynamicArray<int> replaced;
    if (!RunOnce(g, out, b, o, &replaced)) {
      FailCheck(state, "the picked edges made no mesh");
      return;
    }
    double area = 0;
    for (int i = 0; i < out.surfs.count; ++i)
      if (out.surfs.items[i]) area += AreaOf(*out.surfs.items[i]);
    std::vector<bool> gone(g.Quads(), false);
    for (const int s : replaced) gone[s] = true;
    for (int s = 0; s < g.Quads(); ++s)
      if (!gone[s]) area += AreaOf(*g.md.m.surfs.items[s]);
    const double want = g.Quads();
    if (!(std::abs(area - want) <= 1e-9 * want)) {
      FailCheck(state, "the output covers " + Num(area) + " of the grid's " + Num(want));
      return;
    }
    state.counters["surfaces"] = out.surfs.count;
  }
  double build = 0, offset = 0;
  for (auto _ : state) {
    mesh_test::FakeElements e;
    Polys out(e);
    RunOnce(g, out, build, offset);
    benchmark::DoNotOptimize(out.surfs.count);
  }
  const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1;
  state.counters["ours_ns"] = offset / n * 1e9;
  state.counters["mesh_ns"] = build / n * 1e9;
  state.counters["ns_per_pol"] = offset / n * 1e9 / g.Quads();
  state.SetLabel("no peer: SMesh::Offset, the edge mesh built apart (mesh_ns)");
}
BENCHMARK(BM_PolygonOffsetGrid)
    ->Args({10, 10})
    ->Args({40, 25})
    ->Args({100, 100})
    ->ArgNames({"nx", "ny"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
