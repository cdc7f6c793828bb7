// The object's first build step (AllocObjectTopo: polygons read from the
// element model with their point-to-polygon incidence) over quad grids,
// beside CGAL building a Surface_mesh from the same polygon soup (its
// halfedges give the same point-to-face incidence).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "geometry/mesh/QuadElem.h"
#include "tools/framework/GObj.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

// Every input element is a face.
class FaceElements : public QuadElem {
 public:
  bool IsFace(int) const override { return true; }
};

// An n x n grid of unit quads in the XY plane, both as our input and as a
// soup.
struct Grid {
  FaceElements elems;
  std::vector<Vec3<double>> pts;
  std::vector<std::vector<std::size_t>> quads;

  explicit Grid(int n) {
    const int w = n + 1;
    for (int y = 0; y <= n; ++y)
      for (int x = 0; x <= n; ++x) {
        pts.push_back(Vec3<double>{double(x), double(y), 0});
        elems.inPnts.Add(pts.back(), w * w);
      }
    std::vector<std::vector<int>> faces(static_cast<std::size_t>(w) * w);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const int a = y * w + x;
        const int c[4] = {a, a + 1, a + 1 + w, a + w};
        quads.push_back({std::size_t(c[0]), std::size_t(c[1]), std::size_t(c[2]), std::size_t(c[3])});
        elems.inElems.AddList(c, 4);
        for (int k : c) faces[k].push_back(elems.inElems.count - 1);
      }
    for (const auto& f : faces) elems.pntElems.AddList(f.data(), static_cast<int>(f.size()));
  }
};

// Points and faces as one number, so the two sides can be compared.
long long Counts(long long points, long long faces) { return points * 1000003LL + faces; }

long long Ours(Grid& g) {
  GObj o(g.elems);
  o.AllocObjectTopo(false);
  const Polys& p = *o.polys;
  long long incid = 0;
  for (int i = 0; i < p.polTopo.pntPol.count; ++i) incid += p.polTopo.pntPol.Count(i);
  // Every face enters each of its four corners once.
  if (incid != 4LL * p.pols.count) return -1;
  return Counts(p.pnts.pnt.count, p.pols.count);
}

#ifdef ZARVO_HAVE_CGAL
using K = CGAL::Simple_cartesian<double>;
using Mesh = CGAL::Surface_mesh<K::Point_3>;

long long Peer(const std::vector<K::Point_3>& pts, const std::vector<std::vector<std::size_t>>& quads) {
  Mesh m;
  CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(pts, quads, m);
  return Counts(static_cast<long long>(m.number_of_vertices()), static_cast<long long>(m.number_of_faces()));
}
#endif

void BM_AllocObjectTopoQuadGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Grid g(n);
  const long long ours = Ours(g);
  if (ours != Counts((n + 1LL) * (n + 1LL), 1LL * n * n)) {
    FailCheck(state, "ours built " + std::to_string(ours) + " instead of the grid's counts");
    return;
  }
#ifdef ZARVO_HAVE_CGAL
  std::vector<K::Point_3> cp;
  cp.reserve(g.pts.size());
  for (const Vec3<double>& p : g.pts) cp.emplace_back(p.x, p.y, p.z);
  const long long peer = Peer(cp, g.quads);
  if (peer != ours) {
    FailCheck(state, "counts differ: ours " + std::to_string(ours) + ", CGAL " + std::to_string(peer));
    return;
  }
  RunRatio(state, "CGAL", [&] { return Ours(g); }, [&] { return Peer(cp, g.quads); });
#else
  RunOurs(state, "CGAL", [&] { return Ours(g); });
#endif
  state.counters["faces"] = double(n) * n;
}

void GridSizes(benchmark::internal::Benchmark* b) {
  b->ArgName("side")->Arg(100)->Arg(317);
  if (BenchBig()) b->Arg(1000);
}

BENCHMARK(BM_AllocObjectTopoQuadGrid)->Apply(GridSizes)->Unit(benchmark::kMillisecond);

}  // namespace
