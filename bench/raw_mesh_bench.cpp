// The raw-mesh object's storing and loading of quad grids of 10^4 to 10^6
// points: storing is RefreshTagsFromGeom (the geometry into the fields)
// plus the export of the object's fields; loading is the import of those
// bytes into a fresh object plus AllocGeom (the fields into geometry).
// Beside them CGAL's binary PLY writing (CGAL::IO::write_PLY of a
// Surface_mesh into a memory stream) and reading (read_PLY of those bytes
// into a fresh mesh). Before timing both sides must hold the grid's point
// and face counts after a round trip.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "cells/values/ArrayCells.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/mesh/RawMeshCells.h"
#include "objects/base/ZarvoObj.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/IO/PLY.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

long long Counts(long long points, long long faces) { return points * 1000003LL + faces; }

// An n x n grid of unit quads in the object's polygon set.
void FillGrid(ZarvoObj& o, int n) {
  Polys& p = *o.polys;
  const int w = n + 1;
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) p.pnts.AddNewPoint(Vec3<double>{double(x), double(y), 0}, w * w);
  p.pols.ReAllocMem(n * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int a = y * w + x;
      const int c[4] = {a, a + 1, a + 1 + w, a + w};
      p.pols.items = MoveItemToCont(p.pols.items, p.pols.count, p.pols.capacity, new Pol(p.pnts, c, 4), n * n);
    }
}

long long Store(ZarvoObj& o, MemBlock& out) {
  o.RefreshTagsFromGeom();
  MemBlockW w(out);
  if (!o.Export(w)) return -1;
  return Counts(o.Points()->value.count, o.PolysData()->value.count);
}

long long Load(const MemBlock& bytes) {
  ZarvoObj o;
  MemBlockR r(bytes);
  if (!o.Import(r, 2020.01)) return -1;
  o.ResetGeom();
  o.AllocGeom();
  return Counts(o.polys->pnts.pnt.count, o.polys->pols.count);
}

#ifdef ZARVO_HAVE_CGAL
using K = CGAL::Simple_cartesian<double>;
using Mesh = CGAL::Surface_mesh<K::Point_3>;

Mesh GridMesh(int n) {
  Mesh m;
  const int w = n + 1;
  std::vector<Mesh::Vertex_index> v;
  v.reserve(static_cast<std::size_t>(w) * w);
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) v.push_back(m.add_vertex(K::Point_3(x, y, 0)));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int a = y * w + x;
      m.add_face(v[a], v[a + 1], v[a + 1 + w], v[a + w]);
    }
  return m;
}

long long PeerWrite(const Mesh& m, std::string& out) {
  std::ostringstream os(std::ios::binary);
  if (!CGAL::IO::write_PLY(os, m, CGAL::parameters::use_binary_mode(true))) return -1;
  out = std::move(os).str();
  return Counts(static_cast<long long>(m.number_of_vertices()), static_cast<long long>(m.number_of_faces()));
}

long long PeerRead(const std::string& bytes) {
  std::istringstream is(bytes, std::ios::binary);
  Mesh m;
  if (!CGAL::IO::read_PLY(is, m)) return -1;
  return Counts(static_cast<long long>(m.number_of_vertices()), static_cast<long long>(m.number_of_faces()));
}
#endif

void BM_RawMeshStore(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const long long want = Counts((n + 1LL) * (n + 1LL), 1LL * n * n);
  ZarvoObj o;
  FillGrid(o, n);
  MemBlock bytes;
  if (Store(o, bytes) != want || Load(bytes) != want) {
    FailCheck(state, "ours did not keep the grid");
    return;
  }
#ifdef ZARVO_HAVE_CGAL
  const Mesh m = GridMesh(n);
  std::string ply;
  if (PeerWrite(m, ply) != want || PeerRead(ply) != want) {
    FailCheck(state, "CGAL did not keep the grid");
    return;
  }
  RunRatio(
      state, "CGAL write_PLY",
      [&] {
        MemBlock fresh;
        return Store(o, fresh);
      },
      [&] { return PeerWrite(m, ply); });
#else
  RunOurs(state, "CGAL", [&] {
    MemBlock fresh;
    return Store(o, fresh);
  });
#endif
  state.counters["points"] = (n + 1.0) * (n + 1.0);
}

void BM_RawMeshLoad(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const long long want = Counts((n + 1LL) * (n + 1LL), 1LL * n * n);
  MemBlock bytes;
  {
    ZarvoObj o;
    FillGrid(o, n);
    if (Store(o, bytes) != want || Load(bytes) != want) {
      FailCheck(state, "ours did not keep the grid");
      return;
    }
  }
#ifdef ZARVO_HAVE_CGAL
  std::string ply;
  if (PeerWrite(GridMesh(n), ply) != want || PeerRead(ply) != want) {
    FailCheck(state, "CGAL did not keep the grid");
    return;
  }
  RunRatio(state, "CGAL read_PLY", [&] { return Load(bytes); }, [&] { return PeerRead(ply); });
#else
  RunOurs(state, "CGAL", [&] { return Load(bytes); });
#endif
  state.counters["points"] = (n + 1.0) * (n + 1.0);
}

void RawMeshSizes(benchmark::internal::Benchmark* b) {
  b->ArgName("side")->Arg(99)->Arg(315);
  if (BenchBig()) b->Arg(999);
}

BENCHMARK(BM_RawMeshStore)->Apply(RawMeshSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawMeshLoad)->Apply(RawMeshSizes)->Unit(benchmark::kMillisecond);

}  // namespace
