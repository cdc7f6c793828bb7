// The two projections of the terrain patch, the jobs alone (not the fit),
// with 2, 4 and 8 workers against one worker on the same input: the points
// of a height field onto a flat 4 x 4 patch (10^3 to 10^5 points), and rays
// from feet on a grid down onto a mesh of 1,000 triangles (10^2 to 10^4
// feet). The peer column is the one-worker run; ours/peer below 1 is the
// speed-up's inverse (0.33 means 3 times as fast). Both runs must give the
// same feet, bit for bit, at every iteration.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "bench/BenchRatio.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/threads/TrEvalClass.h"
#include "geometry/nurbs/DoradedIrozaNurbs.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Triangle.h"

namespace {

using V3 = Vec3<double>;
using Foot = SurFoot<double, V3>;

double Height(double x, double y) { return 0.3 * std::sin(3 * x) * std::cos(2 * y); }

// A hash of every byte of the feet, so two runs agree only when equal.
std::int64_t Mix(const DynamicArray<Foot>& feet) {
  std::uint64_t h = 1469598103934665603ull;
  for (const Foot& f : feet) {
    const double v[6] = {f.uv.x, f.uv.y, f.dist, f.pos.x, f.pos.y, f.pos.z};
    unsigned char b[sizeof v];
    std::memcpy(b, v, sizeof v);
    for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
  }
  return static_cast<std::int64_t>(h);
}

// n points of the height field over [0, 1]^2.
struct PointField {
  Points<double> pts;
  Points<double> patchPts;
  BezierSurface<double> patch{patchPts};
  explicit PointField(int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(double(n))));
    for (int k = 0; k < n; ++k) {
      const double x = (k % side + 0.5) / side, y = (k / side + 0.5) / side;
      pts.AddNewPoint(V3(x, y, Height(x, y)), n);
    }
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 4, 4);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) idx(i, j) = patchPts.AddNewPoint(V3(i / 3.0, j / 3.0, -1), 16);
    patch.AllocGrid(idx);
    patch.AllocIso(1);
  }
  std::int64_t Run(DynamicArray<Foot>& feet, int workers) const {
    TerrainProjPointsTR<double> job{patch, pts, V3(0, 0, -1), static_cast<double>(1e-5f), feet};
    TrEvalClass(job, workers);
    return Mix(feet);
  }
};

// 1,000 triangles over the height field (25 x 20 cells of two) and n feet
// on a grid, each with its ray from z = 2 downwards.
struct Mesh {
  Nurbs<double> obj;
  DynamicArray<BRay<double>> rays;
  DynamicArray<Foot> start;
  explicit Mesh(int n) {
    const int nx = 25, ny = 20;
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const double x = double(i) / nx, y = double(j) / ny;
        obj.points.AddNewPoint(V3(x, y, Height(x, y)), (nx + 1) * (ny + 1));
      }
    const auto at = [nx](int i, int j) { return j * (nx + 1) + i; };
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        for (const Vec3<int>& t : {Vec3<int>(at(i, j), at(i + 1, j), at(i + 1, j + 1)),
                                   Vec3<int>(at(i, j), at(i + 1, j + 1), at(i, j + 1))}) {
          auto* e = new Triangle<double>(obj.points, nullptr, t);
          e->elemI = obj.elements.count;
          e->RefreshBox();
          obj.elements.items = MoveItemToCont(obj.elements.items, obj.elements.count, obj.elements.capacity,
                                              static_cast<Element<double>*>(e), 2 * nx * ny);
        }
    const int side = static_cast<int>(std::ceil(std::sqrt(double(n))));
    rays.ReAlloc(n);
    start.ReAlloc(n);
    for (int k = 0; k < n; ++k) {
      const double x = (k % side + 0.37) / side, y = (k / side + 0.61) / side;
      rays[k] = BRay<double>(V3(x, y, 2), V3(0, 0, -1));
      start[k] = Foot();
      start[k].pos = V3(x, y, -1);
    }
  }
  std::int64_t Run(DynamicArray<Foot>& feet, int workers) const {
    feet = start;
    TerrainProjObjectTR<double> job{rays, obj, static_cast<double>(1e-5f), feet};
    TrEvalClass(job, workers);
    return Mix(feet);
  }
};

template <class Input>
void BM_TerrainProj(benchmark::State& state) {
  const Input in(static_cast<int>(state.range(0)));
  const int workers = static_cast<int>(state.range(1));
  DynamicArray<Foot> a, b;
  RunRatio(
      state, "1 worker", [&] { return in.Run(a, workers); }, [&] { return in.Run(b, 1); });
  state.counters["workers"] = workers;
  if (state.counters.count("ratio") && state.counters["ratio"] > 0)
    state.counters["speedup"] = 1 / state.counters["ratio"];
}

void BM_TerrainProjPoints(benchmark::State& state) { BM_TerrainProj<PointField>(state); }
void BM_TerrainProjObject(benchmark::State& state) { BM_TerrainProj<Mesh>(state); }

}  // namespace

BENCHMARK(BM_TerrainProjPoints)
    ->ArgsProduct({{1000, 10000, 100000}, {2, 4, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainProjObject)
    ->ArgsProduct({{100, 1000, 10000}, {2, 4, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
