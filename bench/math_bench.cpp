// Frame transforms of a million points, and dense LU solves for n = 4 to 200
// beside Eigen's PartialPivLU (the same algorithm: Doolittle with partial
// pivoting) when Eigen is installed. BM_LuSolve_Ratio times both in one loop
// and reports zarvo_over_eigen (time of ours / time of Eigen's).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "foundation/math/CSys.h"
#include "foundation/math/LinearEqSolver.h"

#ifdef ZARVO_HAVE_EIGEN
#include <Eigen/Dense>
#endif

namespace {

using V3 = Vec3<double>;
using Points = VectorArray<V3, double>;

// A small deterministic source, so every run measures the same data.
struct Lcg {
  std::uint64_t s = 0x9E3779B97F4A7C15ULL;
  double Next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0) * 2.0 - 1.0;
  }
};

Points MakePoints(int n) {
  Lcg r;
  Points p(n);
  for (int i = 0; i < n; ++i) p[i] = V3(r.Next() * 100, r.Next() * 100, r.Next() * 100);
  return p;
}

CSys<double> MakeFrame() {
  CSys<double> cs;
  cs.AllocI(V3(3, -2, 7), V3(1, 2, 0.5), V3(0.2, -0.3, 1));
  return cs;
}

void BM_CSys_WorldToCs_Array(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Points in = MakePoints(n);
  Points out;
  const CSys<double> cs = MakeFrame();
  for (auto _ : state) {
    cs.CalcPntsWorldToCs(out, in);
    benchmark::DoNotOptimize(out.items);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CSys_WorldToCs_Array)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CSys_WorldToCs_PerPoint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Points in = MakePoints(n);
  Points out(n);
  const CSys<double> cs = MakeFrame();
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) cs.CalcPntWorldToCs(out[i], in[i]);
    benchmark::DoNotOptimize(out.items);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CSys_WorldToCs_PerPoint)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CSys_CsToWorld_Array(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Points pts = MakePoints(n);
  const CSys<double> cs = MakeFrame();
  for (auto _ : state) {
    cs.CalcPntsCsToWorld(pts);
    benchmark::DoNotOptimize(pts.items);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CSys_CsToWorld_Array)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A diagonally dominant system, well conditioned at every size.
struct System {
  DynamicGrid<double> a;
  DynamicArray<double> b;
};

System MakeSystem(int n) {
  Lcg r;
  System s;
  AllocGridFnc(s.a.rows, s.a.nU, s.a.nV, s.a.capU, s.a.capV, n, n);
  s.b.ReAlloc(n);
  for (int u = 0; u < n; ++u) {
    for (int v = 0; v < n; ++v) s.a(u, v) = r.Next();
    s.a(u, u) += n;
    s.b[u] = r.Next();
  }
  return s;
}

// One solve through the per-thread solver: copy the system in, solve.
void SolveZarvo(const System& s) {
  using S = LinearEqSolver<double>;
  const int n = s.b.count;
  DynamicGrid<double>& a = S::A_BuffM();
  for (int u = 0; u < n; ++u)
    for (int v = 0; v < n; ++v) a(u, v) = s.a(u, v);
  DynamicArray<double>& b = S::B_BuffM();
  for (int u = 0; u < n; ++u) b[u] = s.b[u];
  S::Solve();
}

#define ZARVO_LU_SIZES ->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Arg(100)->Arg(200)

void BM_LuSolve_Zarvo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const System s = MakeSystem(n);
  LinearEqSolver<double>::ReAlloc(n);
  for (auto _ : state) {
    SolveZarvo(s);
    benchmark::DoNotOptimize(LinearEqSolver<double>::X_BuffM().items);
  }
}
BENCHMARK(BM_LuSolve_Zarvo) ZARVO_LU_SIZES;

#ifdef ZARVO_HAVE_EIGEN
struct EigenSystem {
  Eigen::MatrixXd a;
  Eigen::VectorXd b;
  explicit EigenSystem(const System& s) : a(s.b.count, s.b.count), b(s.b.count) {
    const int n = s.b.count;
    for (int u = 0; u < n; ++u) {
      for (int v = 0; v < n; ++v) a(u, v) = s.a(u, v);
      b(u) = s.b[u];
    }
  }
};

void BM_LuSolve_Eigen(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const EigenSystem e(MakeSystem(n));
  Eigen::PartialPivLU<Eigen::MatrixXd> lu(n);
  Eigen::VectorXd x(n);
  for (auto _ : state) {
    lu.compute(e.a);
    x = lu.solve(e.b);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_LuSolve_Eigen) ZARVO_LU_SIZES;

// Both solvers in one loop, alternating, each timed on its own; the counter
// is the ratio of the totals. The two solutions are checked to agree.
void BM_LuSolve_Ratio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int n = static_cast<int>(state.range(0));
  const System s = MakeSystem(n);
  const EigenSystem e(s);
  LinearEqSolver<double>::ReAlloc(n);
  Eigen::PartialPivLU<Eigen::MatrixXd> lu(n);
  Eigen::VectorXd x(n);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SolveZarvo(s);
    benchmark::DoNotOptimize(LinearEqSolver<double>::X_BuffM().items);
    const auto t1 = Clock::now();
    lu.compute(e.a);
    x = lu.solve(e.b);
    benchmark::DoNotOptimize(x.data());
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    theirs += std::chrono::duration<double>(t2 - t1).count();
  }
  const DynamicArray<double>& mine = LinearEqSolver<double>::X_BuffM();
  for (int i = 0; i < n; ++i) {
    if (std::fabs(mine[i] - x(i)) > 1e-9 * (1 + std::fabs(x(i)))) {
      state.SkipWithError("Eigen and zarvo disagree");
      return;
    }
  }
  state.counters["zarvo_over_eigen"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_LuSolve_Ratio) ZARVO_LU_SIZES;
#endif

}  // namespace
