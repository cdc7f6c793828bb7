// Closest-point queries on a NURBS segment against OpenCASCADE on the same
// curve and points in one run: IteratePnt into a SegCut on a rational cubic
// of 20 spans beside GeomAPI_ProjectPointOnCurve, 1,000 points scattered
// near the curve, without and with a bound on the distance. Before timing,
// both distances and both points must agree within 1e-9 (dist_diff and
// pos_diff report the largest differences): at a minimum the distance is
// flat, so the point is placed by Newton steps on the derivative of the
// squared distance, on both sides. The ratio counter is ours / peer (below
// 1: ours is faster). Without OpenCASCADE only our side runs and the label
// says so.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "bench/BenchCurve.h"
#include "bench/BenchRatio.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/cuts/SegCut.h"

#ifdef ZARVO_HAVE_OCCT
#include <GeomAPI_ProjectPointOnCurve.hxx>
#endif

namespace {

using V3 = Vec3<double>;
constexpr int kSpans = 20;
constexpr int kQueries = 1000;

constexpr std::uint64_t kSeed = 0x2545F4914F6CDD1DULL;

// A rational cubic along a gentle wave: 23 control points, weights in
// [0.75, 1.25], clamped uniform knots.
std::unique_ptr<NurbsSegment<double>> MakeCurve() {
  return MakeBenchCurve(kSpans, BenchWave{kSeed, 2.0, 2.0, 0.3, 0.3, 0.75, 0.5});
}

// Points within 0.3 of curve points away from the ends, so each has one
// clear nearest point.
std::vector<V3> Queries(const NurbsSegment<double>& s) {
  BenchLcg r(kSeed);
  std::vector<V3> q;
  for (int i = 0; i < kQueries; ++i) {
    V3 c;
    s.CalcPnt(c, 0.05 + 0.9 * r.Next());
    q.push_back(c + V3(r.Next() - 0.5, r.Next() - 0.5, r.Next() - 0.5) * 0.6);
  }
  return q;
}

struct Answer {
  double dist;
  V3 pos;
};

Answer Ours(const NurbsSegment<double>& s, const V3& x, double maxDist) {
  SegCut<double, V3> cut;
  s.IteratePnt(cut, x, maxDist, 1e-12);
  return {cut.dist, cut.pos};
}

#ifdef ZARVO_HAVE_OCCT

// The same curve in OpenCASCADE and a projector set up on it once.
struct Peer {
  Handle(Geom_BSplineCurve) curve;
  GeomAPI_ProjectPointOnCurve proj;

  explicit Peer(const NurbsSegment<double>& s) : curve(OcctCurve(s).curve) {
    proj.Init(curve, curve->FirstParameter(), curve->LastParameter());
  }

  // The projector finds perpendicular feet only; a closest point is also
  // one of the curve's ends.
  Answer Project(const V3& x) {
    const gp_Pnt g(x.x, x.y, x.z);
    proj.Perform(g);
    Answer best{std::numeric_limits<double>::max(), V3()};
    if (proj.NbPoints() > 0) {
      const gp_Pnt p = proj.NearestPoint();
      best = {proj.LowerDistance(), V3(p.X(), p.Y(), p.Z())};
    }
    for (const gp_Pnt& e : {curve->StartPoint(), curve->EndPoint()}) {
      const double d = e.Distance(g);
      if (d < best.dist) best = {d, V3(e.X(), e.Y(), e.Z())};
    }
    return best;
  }
};

#endif

// Argument 0: no bound on the distance (the spans are pruned by what their
// control points' boxes guarantee, then by the chord bubbles); 1: the bound
// 1, as a pick radius gives one (the points lie within 0.52 of the curve),
// so every span whose box lies beyond it is dropped before any evaluation.
// The projector takes no bound, so the bounded row times ours alone (still
// checked against the peer's answers first).
void BM_SegClosestPoint(benchmark::State& state) {
  const auto s = MakeCurve();
  const std::vector<V3> q = Queries(*s);
  const double maxDist = state.range(0) ? 1.0 : std::numeric_limits<double>::max();
  auto ours = [&] {
    for (const V3& x : q) benchmark::DoNotOptimize(Ours(*s, x, maxDist));
  };
#ifdef ZARVO_HAVE_OCCT
  Peer peer(*s);
  double distDiff = 0, posDiff = 0;
  for (const V3& x : q) {
    const Answer a = Ours(*s, x, maxDist);
    const Answer b = peer.Project(x);
    distDiff = std::max(distDiff, std::fabs(a.dist - b.dist));
    posDiff = std::max(posDiff, (a.pos - b.pos).Len());
  }
  state.counters["dist_diff"] = distDiff;
  state.counters["pos_diff"] = posDiff;
  if (!(distDiff <= 1e-9) || !(posDiff <= 1e-9)) {
    char msg[160];
    std::snprintf(msg, sizeof msg,
                  "closest points differ from OpenCASCADE's by %g in distance and %g in position, more than 1e-9",
                  distDiff, posDiff);
    FailCheck(state, msg);
    return;
  }
  if (state.range(0)) {
    for (auto _ : state) ours();
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.SetLabel("no peer: OpenCASCADE's projector takes no bound");
    return;
  }
  RunRatio(state, "OpenCASCADE", ours, [&] {
    for (const V3& x : q) benchmark::DoNotOptimize(peer.Project(x));
  });
#else
  for (auto _ : state) ours();
  state.SetItemsProcessed(state.iterations() * kQueries);
  state.SetLabel("peer skipped: OpenCASCADE (libocct-*-dev) not installed");
#endif
}
BENCHMARK(BM_SegClosestPoint)->Arg(0)->Arg(1)->ArgName("bounded")->Unit(benchmark::kMillisecond);

}  // namespace
