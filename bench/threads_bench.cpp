// Overhead of parallel evaluation against a plain loop doing the same work:
// per item a short dependent floating-point chain written into the item's own
// slot, for 16, 1,000 and 100,000 items. TrEvalClass runs with the hardware
// thread count (forced, so the small sizes show the cost of the threads).

#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include "foundation/threads/Thread.h"
#include "foundation/threads/TrEvalClass.h"

namespace {

inline double Work(int i) {
  double x = 1.0 + i * 1e-6;
  for (int k = 0; k < 32; ++k) x = std::sqrt(x * 1.0001 + 0.5);
  return x;
}

struct SlotJob {
  std::vector<double>* out;
  int CountTR() const { return static_cast<int>(out->size()); }
  bool IsParallelTR() const { return true; }
  void EvalTR(Interval c) {
    for (int i = c.start; i < c.start + c.count; ++i) (*out)[i] = Work(i);
  }
};

void BM_PlainLoop(benchmark::State& state) {
  std::vector<double> out(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < static_cast<int>(out.size()); ++i) out[i] = Work(i);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TrEvalClassHardware(benchmark::State& state) {
  std::vector<double> out(state.range(0));
  SlotJob job{&out};
  const int workers = Thread::Count() < 1 ? 1 : Thread::Count();
  for (auto _ : state) {
    TrEvalClass(job, workers);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["workers"] = workers;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TrEvalClassOneWorker(benchmark::State& state) {
  std::vector<double> out(state.range(0));
  SlotJob job{&out};
  for (auto _ : state) {
    TrEvalClass(job, 1);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor under the parallel runs: starting and joining as many empty
// standard threads, which is what the platform charges before any work.
void BM_StartJoinEmptyThreads(benchmark::State& state) {
  const int workers = Thread::Count() < 1 ? 1 : Thread::Count();
  std::vector<std::thread> pool;
  pool.reserve(workers);
  for (auto _ : state) {
    for (int j = 0; j < workers; ++j) pool.emplace_back([] {});
    for (auto& t : pool) t.join();
    pool.clear();
  }
  state.counters["workers"] = workers;
}

}  // namespace

BENCHMARK(BM_StartJoinEmptyThreads)->UseRealTime();
BENCHMARK(BM_PlainLoop)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK(BM_TrEvalClassOneWorker)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK(BM_TrEvalClassHardware)->Arg(16)->Arg(1000)->Arg(100000)->UseRealTime();
