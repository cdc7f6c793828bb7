// SortArray beside std::sort (and pdqsort when installed), on the same inputs
// in the same iteration. Each row reports the nanoseconds per sort of every
// sorter and the ratios peer/ours: above 1 means SortArray is faster.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/sorting/SortArray.h"

#ifdef ZARVO_HAVE_PDQSORT
#include <pdqsort.h>
#endif

namespace {

enum Keys { kRandom, kSorted, kReversed, kFewDistinct, kNearlySorted };

// `count` arrays of n keys each, one after the other.
std::vector<double> MakeKeys(Keys kind, int n, int count) {
  std::mt19937_64 rng(12345 + n);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<double> all;
  all.reserve(static_cast<std::size_t>(n) * count);
  for (int c = 0; c < count; ++c) {
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) {
      switch (kind) {
        case kRandom: v[i] = uniform(rng); break;
        case kSorted:
        case kNearlySorted: v[i] = i; break;
        case kReversed: v[i] = n - i; break;
        case kFewDistinct: v[i] = static_cast<double>(rng() % 16); break;
      }
    }
    if (kind == kNearlySorted) {  // 1% of the items exchanged with one anywhere
      for (int s = 0; s < n / 100 + 1; ++s) std::swap(v[rng() % n], v[rng() % n]);
    }
    all.insert(all.end(), v.begin(), v.end());
  }
  return all;
}

struct Sorter {
  const char* name;
  void (*sort)(double* a, int n);
};

const Sorter kSorters[] = {
    {"ours", [](double* a, int n) { SortArray(a, 0, n - 1); }},
    {"std", [](double* a, int n) { std::sort(a, a + n); }},
#ifdef ZARVO_HAVE_PDQSORT
    {"pdq", [](double* a, int n) { pdqsort(a, a + n); }},
#endif
};
constexpr int kSorterCount = sizeof(kSorters) / sizeof(kSorters[0]);

// Every iteration hands each sorter a fresh copy of the same `count` arrays of
// n keys and times only the sorting.
void Run(benchmark::State& state, Keys kind, int n, int count) {
  const std::vector<double> src = MakeKeys(kind, n, count);
  std::vector<double> work(src.size());
  double seconds[kSorterCount] = {};
  for (auto _ : state) {
    for (int s = 0; s < kSorterCount; ++s) {
      std::memcpy(work.data(), src.data(), src.size() * sizeof(double));
      benchmark::ClobberMemory();
      const auto t0 = std::chrono::steady_clock::now();
      for (int c = 0; c < count; ++c) kSorters[s].sort(work.data() + std::size_t(c) * n, n);
      benchmark::ClobberMemory();
      const auto t1 = std::chrono::steady_clock::now();
      seconds[s] += std::chrono::duration<double>(t1 - t0).count();
      if (!std::is_sorted(work.begin(), work.begin() + n)) state.SkipWithError("not sorted");
    }
  }
  const double sorts = static_cast<double>(state.iterations()) * count;
  for (int s = 0; s < kSorterCount; ++s) {
    state.counters[std::string(kSorters[s].name) + "_ns"] = seconds[s] / sorts * 1e9;
    if (s > 0) state.counters[std::string(kSorters[s].name) + "/ours"] = seconds[s] / seconds[0];
  }
}

// 2 to 15 items: the networks. Many small arrays per iteration, so the clock
// is read rarely.
void BM_SortSmall(benchmark::State& state, Keys kind) {
  const int n = static_cast<int>(state.range(0));
  Run(state, kind, n, 4096);
}

// 10^3 to 10^6 items: smoothsort.
void BM_SortLarge(benchmark::State& state, Keys kind) {
  const int n = static_cast<int>(state.range(0));
  Run(state, kind, n, std::max(1, 100000 / n));
}

#define SORT_SMALL(kind, name) BENCHMARK_CAPTURE(BM_SortSmall, name, kind)->DenseRange(2, 15)
#define SORT_LARGE(kind, name) \
  BENCHMARK_CAPTURE(BM_SortLarge, name, kind)->RangeMultiplier(10)->Range(1000, 1000000)

SORT_SMALL(kRandom, random);
SORT_SMALL(kSorted, sorted);
SORT_SMALL(kReversed, reversed);
SORT_SMALL(kFewDistinct, few_distinct);
SORT_LARGE(kRandom, random);
SORT_LARGE(kSorted, sorted);
SORT_LARGE(kNearlySorted, nearly_sorted);
SORT_LARGE(kReversed, reversed);
SORT_LARGE(kFewDistinct, few_distinct);

}  // namespace
