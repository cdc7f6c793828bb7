// Picking under the cursor in a NURBS object of 10^4, 10^5 and 10^6 quads
// (a square sheet, the cursor in its middle, a 2-pixel reach: about 25
// quads pass the bounding test, so the snap test goes to the workers as
// well): the automatic choice of workers against one thread, in one loop.
// "ratio" is workers / one thread: below 1 the workers are faster. Both
// sides must find the same picks, in the same order.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "bench/BenchRatio.h"
#include "foundation/math/BBox.h"
#include "geometry/EventPick.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Quad.h"
#include "tools/snap/SnapNurbs.h"

namespace {

// A view straight down -Z at (x, y), one world unit per pixel; the
// bounding test answers whether the cursor lies over the widened box.
class DownEvent : public Event<double> {
 public:
  Vec3<double> at;
  DownEvent(double x, double y) : at(x, y, 0) {}
  void CalcPntVpt(Vec3<double>& v, const Vec3<double>& p) const override { v = Vec3<double>(p.x, p.y, 0); }
  Vec3<double> CamPnt() const override { return Vec3<double>(at.x, at.y, 100); }
  e_PAxis PAxis() const override { return PAXIS_PZ; }
  double PixSize() const override { return 1; }
  Vec3<double> EventVpt() const override { return at; }
  BRay<double> EventRay() const override {
    return BRay<double>(Vec3<double>(at.x, at.y, 100), Vec3<double>(0, 0, -1));
  }
  bool IsIntersectBox2D(const BBox2D<double>& b, double t) const override {
    return b.min.x - t <= at.x && at.x <= b.max.x + t && b.min.y - t <= at.y && at.y <= b.max.y + t;
  }
};

// nx x ny unit quads in z = 0 over a shared lattice, boxes set.
std::unique_ptr<Nurbs<double>> Sheet(int nx, int ny) {
  auto n = std::make_unique<Nurbs<double>>();
  const int pts = (nx + 1) * (ny + 1);
  for (int y = 0; y <= ny; ++y)
    for (int x = 0; x <= nx; ++x) n->points.AddNewPoint(Vec3<double>(x, y, 0), pts);
  n->elements.ReAllocMem(nx * ny);
  auto at = [&](int x, int y) { return x + (nx + 1) * y; };
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x) {
      auto* q = new Quad<double>(n->points, nullptr, Vec4<int>(at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)));
      q->elemI = n->elements.count;
      q->RefreshBox();
      n->elements.items[n->elements.count++] = q;
    }
  return n;
}

// The picks, folded into one number both sides must agree on.
std::uint64_t Mix(const SnapNurbs<double>& s) {
  std::uint64_t h = static_cast<std::uint64_t>(s.candidates.count);
  for (int k = 0; k < s.picks.count; ++k) {
    const GeomPick<double>& g = *s.picks.items[k]->GPick();
    h = h * 1000003u + static_cast<std::uint64_t>(g.ItemI() * 64 + g.Ih() * 8 + g.EdgI() + 9);
  }
  return h;
}

void BM_SnapNurbs(benchmark::State& state) {
  // Exactly the element count asked for: the bounding pass's threshold
  // lies just below 10^5.
  const int count = static_cast<int>(state.range(0));
  int nx = static_cast<int>(std::lround(std::sqrt(static_cast<double>(count))));
  while (count % nx != 0) --nx;
  const int ny = count / nx;
  const std::unique_ptr<Nurbs<double>> n = Sheet(nx, ny);
  const DownEvent ev(nx / 2 + 0.5, ny / 2 + 0.5);
  const f_SnapMask mask = 0x5000;  // polygon faces and edges
  {
    SnapNurbs<double> probe(*n, ev, mask, 2);
    state.counters["elements"] = n->elements.count;
    state.counters["candidates"] = probe.candidates.count;
    state.counters["bb_workers"] = probe.bbWorkers;
    state.counters["snap_workers"] = probe.eventWorkers;
  }
  RunRatio(
      state, "one thread", [&] { return Mix(SnapNurbs<double>(*n, ev, mask, 2)); },
      [&] { return Mix(SnapNurbs<double>(*n, ev, mask, 2, 1)); });
}

BENCHMARK(BM_SnapNurbs)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
