// Evaluation of a rational cubic at many parameters: the point through the
// basis record (SegN), the first and second derivatives through the
// derivative record (SegDerN) and through CurveDerivsAlg1 with
// RatCurveDerivs. All of it runs on stack records; the loop allocates nothing.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "geometry/curves/BasisFuns.h"
#include "geometry/curves/SegN.h"

namespace {

using V3 = Vec3<double>;

// A cubic with n random control points and weights, built before the timing loop so that its
// allocations are not timed. The seed is fixed, so runs of one build with the same n measure the
// same curve.
struct Curve {
  BKnot<double> knot;
  ObjectArray<PntPw<double>> cps;

  explicit Curve(int n) {
    knot.AllocDefKnot(3, false, n);
    std::uint64_t s = 0x9E3779B97F4A7C15ULL;
    auto next = [&s] {
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, giving
      // a value in [0, 1).
      return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
    };
    for (int i = 0; i < n; ++i) {
      PntPw<double>* p = cps.AddEmptyM(n);
      p->AllocCp(V3(next() * 10, next() * 10, next() * 10));
      // Weights fall in [0.5, 1.5), so they stay positive and the rational divisor cannot reach
      // zero.
      p->ChangeWeight(0.5 + next());
    }
  }
};

constexpr int kSamples = 1024;

void BM_SegNPoint(benchmark::State& state) {
  const Curve c(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) {
      SegN<double> n;
      // Dividing by kSamples - 1 makes the parameters run from 0 to exactly 1 (1023 / 1023), both
      // ends included. The record is set up anew per sample, so that cost is timed too.
      n.Alloc(c.knot, i / double(kSamples - 1), false);
      V3 p;
      n.CalcPnt(p, c.cps);
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_SegNPoint)->Arg(8)->Arg(64)->Arg(1024);

void BM_SegDerNSecond(benchmark::State& state) {
  const Curve c(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) {
      SegDerN<double, 3> d;
      d.Alloc(c.knot, i / double(kSamples - 1));
      StaticArray<V3, 3, 3> ck;
      d.CalcDerivPw(ck, c.cps);
      benchmark::DoNotOptimize(ck);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_SegDerNSecond)->Arg(8)->Arg(1024);

void BM_CurveDerivsAlg1Second(benchmark::State& state) {
  const Curve c(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) {
      V3 a[3];
      double w[3];
      V3 ck[3];
      // Order 2 fills three entries, 0 to 2, of a and w, which RatCurveDerivs then combines into
      // ck.
      CurveDerivsAlg1(c.knot, c.cps, i / double(kSamples - 1), 2, a, w);
      RatCurveDerivs(a, w, 2, ck);
      benchmark::DoNotOptimize(ck);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_CurveDerivsAlg1Second)->Arg(8)->Arg(1024);

}  // namespace
