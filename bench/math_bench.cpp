// Frame transforms of a million points, and dense LU solves for n = 4 to 1000
// beside Eigen's PartialPivLU (the same algorithm: Doolittle with partial
// pivoting) when Eigen is installed (Debian's libeigen3-dev), both timed in one
// loop (BenchRatio.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/BenchRatio.h"

#include "foundation/math/CSys.h"
#include "foundation/math/LinearEqSolver.h"

#ifdef ZARVO_HAVE_EIGEN
#include <Eigen/Dense>
#endif
#ifdef ZARVO_HAVE_EIGEN_NATIVE
#include "bench/native/EigenNative.h"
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

// One solve through the per-thread solver: copy the system in, solve. The
// copy goes row by row, as Eigen's side copies its input in one block: an
// entry at a time through the row table, ours spent 7 % of its time at
// n = 1000 copying.
bool SolveZarvo(const System& s) {
  using S = LinearEqSolver<double>;
  const int n = s.b.count;
  DynamicGrid<double>& a = S::A_BuffM();
  for (int u = 0; u < n; ++u) std::copy(s.a.rows[u], s.a.rows[u] + n, a.rows[u]);
  DynamicArray<double>& b = S::B_BuffM();
  std::copy(s.b.items, s.b.items + n, b.items);
  return S::Solve();
}

void LuSizes(benchmark::internal::Benchmark* b) {
  for (int n : {4, 8, 16, 32, 64, 100, 200, 400, 1000}) b->Arg(n);
}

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

// Both solvers in one loop, alternating, each timed on its own; small
// systems are solved in batches, so that the clock's own cost stays out.
// Every solution must agree with Eigen's to 1e-9 relative. The peer is
// Eigen built with the benchmark program's flags (baseline x86-64), or with
// native set, Eigen built for this machine (ZARVO_BENCH_EIGEN_NATIVE).
void RunLu(benchmark::State& state, bool native) {
  using Clock = std::chrono::steady_clock;
  const int n = static_cast<int>(state.range(0));
  const int batch = std::max(1, 4096 / (n * n));
  const System s = MakeSystem(n);
  const EigenSystem e(s);
  LinearEqSolver<double>::ReAlloc(n);
  Eigen::PartialPivLU<Eigen::MatrixXd> lu(n);
  std::vector<Eigen::VectorXd> theirs(batch, Eigen::VectorXd(n));
  std::vector<double> mine(static_cast<std::size_t>(batch) * n);
#ifdef ZARVO_HAVE_EIGEN_NATIVE
  struct Native {
    void* h;
    explicit Native(int n) : h(ZarvoEigenNativeLuNew(n)) {}
    ~Native() { ZarvoEigenNativeLuFree(h); }
  } nat(n);
#else
  if (native) {
    state.SkipWithError("skipped: Eigen for this machine not built (ZARVO_BENCH_EIGEN_NATIVE=OFF)");
    return;
  }
#endif
  double tOurs = 0, tPeer = 0;
  for (auto _ : state) {
    bool solved = true;
    const auto t0 = Clock::now();
    for (int k = 0; k < batch; ++k) {
      solved = SolveZarvo(s) && solved;
      const DynamicArray<double>& x = LinearEqSolver<double>::X_BuffM();
      std::memcpy(mine.data() + std::size_t(k) * n, x.items, sizeof(double) * n);
    }
    const auto t1 = Clock::now();
    if (native) {
#ifdef ZARVO_HAVE_EIGEN_NATIVE
      for (int k = 0; k < batch; ++k)
        theirs[k] = Eigen::Map<const Eigen::VectorXd>(ZarvoEigenNativeLuSolve(nat.h, e.a.data(), e.b.data(), n), n);
#endif
    } else {
      for (int k = 0; k < batch; ++k) {
        lu.compute(e.a);
        theirs[k] = lu.solve(e.b);
      }
    }
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    tOurs += std::chrono::duration<double>(t1 - t0).count();
    tPeer += std::chrono::duration<double>(t2 - t1).count();
    bool same = solved;
    for (int k = 0; k < batch && same; ++k)
      for (int i = 0; i < n && same; ++i) {
        const double a = mine[std::size_t(k) * n + i], b = theirs[k](i);
        same = std::fabs(a - b) <= 1e-9 * (1 + std::fabs(b));
      }
    if (!same) {
      FailCheck(state, "Eigen and zarvo disagree");
      return;
    }
  }
  ReportRatio(state, native ? "Eigen PartialPivLU -march=native" : "Eigen PartialPivLU baseline", tOurs, tPeer,
              static_cast<double>(state.iterations()) * batch);
}
void BM_LuSolve(benchmark::State& state) { RunLu(state, false); }
void BM_LuSolve_native_Eigen(benchmark::State& state) { RunLu(state, true); }
#else
void BM_LuSolve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const System s = MakeSystem(n);
  LinearEqSolver<double>::ReAlloc(n);
  RunOurs(state, "Eigen (libeigen3-dev)", [&s] { return SolveZarvo(s); });
}
#endif
BENCHMARK(BM_LuSolve)->Apply(LuSizes);
#ifdef ZARVO_HAVE_EIGEN
BENCHMARK(BM_LuSolve_native_Eigen)->Apply(LuSizes);
#endif

}  // namespace
