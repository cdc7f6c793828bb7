// Joining a drawing of loose line segments into chains: Curs::Join beside
// OpenCASCADE's ShapeAnalysis_FreeBounds::ConnectEdgesToWires on the same
// segments as edges (vertices not shared, joined by tolerance).
//
// The drawing: chains of 10 segments, every other one closed (a decagon),
// the open ones zigzags, each in its own unit cell of a square grid. The
// segments are shuffled, every other one reversed, and each end jittered by
// less than a quarter of the tolerance per coordinate, so the two ends that
// meet at a chain vertex lie within the tolerance of each other and of
// nothing else. Both sides must find one curve (wire) per chain; the
// timed work is the join alone on a fresh copy of the input (ours: the set
// of one-line curves; the peer: the sequence of edges, which it does not
// change).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "bench/BenchRatio.h"
#include "foundation/math/Vec.h"
#include "geometry/mesh/Curs.h"

#ifdef ZARVO_HAVE_OCCT_TOPO
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Pnt.hxx>
#endif

namespace {

using V3 = Vec3<double>;
constexpr double kTol = 1e-4;
constexpr int kChainSegs = 10;

struct Seg {
  V3 a, b;
};

std::vector<Seg> Drawing(int segments) {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> jitter(-kTol / 4, kTol / 4);
  const int chains = segments / kChainSegs;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(chains))));
  std::vector<Seg> out;
  for (int c = 0; c < chains; ++c) {
    const V3 o(c % side, c / side, 0);
    std::vector<V3> v;
    const bool closed = c % 2 == 1;
    for (int k = 0; k <= kChainSegs; ++k) {
      if (closed) {
        const double t = 2 * std::numbers::pi * (k % kChainSegs) / kChainSegs;
        v.push_back(o + V3(0.5 + 0.4 * std::cos(t), 0.5 + 0.4 * std::sin(t), 0));
      } else {
        v.push_back(o + V3(0.05 + 0.09 * k, k % 2 ? 0.7 : 0.3, 0));
      }
    }
    for (int k = 0; k < kChainSegs; ++k) out.push_back({v[k], v[k + 1]});
  }
  std::shuffle(out.begin(), out.end(), rng);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i % 2) std::swap(out[i].a, out[i].b);
    for (V3* p : {&out[i].a, &out[i].b}) *p = *p + V3(jitter(rng), jitter(rng), 0);
  }
  return out;
}

void BM_JoinLineChains(benchmark::State& state) {
  const std::vector<Seg> segs = Drawing(static_cast<int>(state.range(0)));
  const int chains = static_cast<int>(segs.size()) / kChainSegs;
  Curs source;
  for (const Seg& s : segs) source.AddLine(s.a, s.b, -1, static_cast<int>(segs.size()));

  using Clock = std::chrono::steady_clock;
  double tOurs = 0, tPeer = 0;
#ifdef ZARVO_HAVE_OCCT_TOPO
  Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape();
  for (const Seg& s : segs)
    edges->Append(BRepBuilderAPI_MakeEdge(gp_Pnt(s.a.x, s.a.y, s.a.z), gp_Pnt(s.b.x, s.b.y, s.b.z)).Edge());
#endif
  for (auto _ : state) {
    state.PauseTiming();
    Curs set;
    set.AddCurs(*set.pnts, source);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    set.Join(kTol);
    const auto t1 = Clock::now();
    tOurs += std::chrono::duration<double>(t1 - t0).count();
    if (set.curs.count != chains) {
      state.SkipWithError("ours found a different number of chains");
      return;
    }
#ifdef ZARVO_HAVE_OCCT_TOPO
    Handle(TopTools_HSequenceOfShape) wires;
    const auto t2 = Clock::now();
    ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, kTol, Standard_False, wires);
    const auto t3 = Clock::now();
    tPeer += std::chrono::duration<double>(t3 - t2).count();
    if (wires.IsNull() || wires->Length() != chains) {
      state.SkipWithError("OpenCASCADE found a different number of chains");
      return;
    }
#endif
  }
  const double n = static_cast<double>(state.iterations());
#ifdef ZARVO_HAVE_OCCT_TOPO
  ReportRatio(state, "OpenCASCADE", tOurs, tPeer, n);
#else
  (void)tPeer;
  ReportSkipped(state, "OpenCASCADE topology (libocct-modeling-algorithms-dev)", tOurs, n);
#endif
}

}  // namespace

BENCHMARK(BM_JoinLineChains)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
