// Cutting a curve set's curves against each other (Curs::CutCurs, the
// crossings recorded in every curve's cut cache) on 10^3 and 10^4 short line
// segments scattered with sparse crossings, beside CGAL's sweep-line
// compute_intersection_points on the same segments (its fastest kernel,
// exact predicates with inexact constructions). Both must count the
// same crossings before timing; ratio = ours / peer (below 1: ours is
// faster). Without CGAL (libcgal-dev) only our side runs and the label says
// so.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/BenchRatio.h"
#include "foundation/ownership/Index.h"
#include "geometry/mesh/Curs.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Sweep_line_2_algorithms.h>
#endif

namespace {

struct Seg {
  double x0, y0, x1, y1;
};

// n segments of length 1 in a square of side sqrt(n) * 2: about a crossing
// for every few segments.
std::vector<Seg> Segments(int n) {
  std::vector<Seg> out;
  std::uint64_t s = 0x2545F4914F6CDD1DULL;
  auto u = [&s] {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  };
  const double side = 2 * std::sqrt(static_cast<double>(n));
  for (int i = 0; i < n; ++i) {
    const double x = u() * side, y = u() * side, a = u() * 6.283185307179586;
    out.push_back({x, y, x + std::cos(a), y + std::sin(a)});
  }
  return out;
}

struct Ours {
  Curs set;
  explicit Ours(const std::vector<Seg>& segs) {
    for (const Seg& g : segs) set.AddLine({g.x0, g.y0, 0}, {g.x1, g.y1, 0}, 1, static_cast<int>(segs.size()));
  }
  long long Run() {
    set.ResetCuts();
    Container<Index> scratch;
    set.CutCurs(scratch, 1e-9, static_cast<e_PAxis>(2));
    long long cuts = 0;
    for (int i = 0; i < set.curs.count; ++i) {
      const Cur* c = set.curs.items[i];
      if (!c || !c->cut.Obj()) continue;
      for (int j = 0; j < c->cut->segCuts.count; ++j)
        if (c->cut->segCuts.items[j]) cuts += c->cut->segCuts.items[j]->cuts.count;
    }
    return cuts / 2;  // each crossing is recorded on both curves
  }
};

void BM_CutCurs(benchmark::State& state) {
  const std::vector<Seg> segs = Segments(static_cast<int>(state.range(0)));
  Ours ours(segs);
#ifdef ZARVO_HAVE_CGAL
  using K = CGAL::Exact_predicates_inexact_constructions_kernel;
  using Segment = CGAL::Arr_segment_traits_2<K>::Curve_2;
  std::vector<Segment> peerSegs;
  for (const Seg& g : segs) peerSegs.emplace_back(K::Point_2(g.x0, g.y0), K::Point_2(g.x1, g.y1));
  auto peer = [&peerSegs] {
    std::vector<K::Point_2> pts;
    CGAL::compute_intersection_points(peerSegs.begin(), peerSegs.end(), std::back_inserter(pts));
    return static_cast<long long>(pts.size());
  };
  RunRatio(state, "CGAL compute_intersection_points", [&ours] { return ours.Run(); }, peer);
#else
  RunOurs(state, "CGAL (libcgal-dev) missing: CutCurs alone", [&ours] { return ours.Run(); });
#endif
}

BENCHMARK(BM_CutCurs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
