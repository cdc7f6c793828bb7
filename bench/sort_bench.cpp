// SortArray beside std::sort, and beside pdqsort when installed (Debian's
// pdqsort-dev), on the same inputs in the same iteration: doubles of five key
// patterns, ints, and records of a double key with an 8-byte payload (which
// keep smoothsort, since equal keys can be told apart). Every sorted array is
// checked against the peer's: the same values for numbers, the same key
// sequence for records.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/BenchRatio.h"
#include "foundation/sorting/SortArray.h"

#ifdef ZARVO_HAVE_PDQSORT
#include <pdqsort.h>
#endif

namespace {

enum Keys { kRandom, kSorted, kReversed, kFewDistinct, kNearlySorted };

struct Record {
  double key;
  std::uint64_t payload;
};
bool operator<(const Record& a, const Record& b) { return a.key < b.key; }
bool operator<=(const Record& a, const Record& b) { return a.key <= b.key; }

template <class T>
T Make(double key, std::size_t index) {
  if constexpr (std::is_same_v<T, Record>)
    return Record{key, index};
  else if constexpr (std::is_integral_v<T>)
    return static_cast<T>(key * 1e9);
  else
    return static_cast<T>(key);
}

template <class T>
double KeyOf(const T& t) {
  if constexpr (std::is_same_v<T, Record>)
    return t.key;
  else
    return static_cast<double>(t);
}

// `count` arrays of n items each, one after the other.
template <class T>
std::vector<T> MakeItems(Keys kind, int n, int count) {
  std::mt19937_64 rng(12345 + n);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<T> all;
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
    for (int i = 0; i < n; ++i) all.push_back(Make<T>(v[i], all.size()));
  }
  return all;
}

enum Peer { kStd, kPdq };

template <class T>
void PeerSort(Peer peer, T* a, int n) {
#ifdef ZARVO_HAVE_PDQSORT
  if (peer == kPdq) {
    pdqsort(a, a + n);
    return;
  }
#endif
  (void)peer;
  std::sort(a, a + n);
}

template <class T>
bool SameResult(const std::vector<T>& ours, const std::vector<T>& peer) {
  if constexpr (std::is_same_v<T, Record>) {
    for (std::size_t i = 0; i < ours.size(); ++i)
      if (ours[i].key != peer[i].key) return false;
    return true;
  } else {
    return std::memcmp(ours.data(), peer.data(), ours.size() * sizeof(T)) == 0;
  }
}

// Every iteration hands both sorters fresh copies of the same `count` arrays
// of n items and times only the sorting. Each side's copy is made just before
// its own sort: copied both first, ours would start from the cache level the
// peer's later copy pushed it down to (two copies of 10^5 items overflow the
// second-level cache), and cheap sorts of ordered input measured that.
template <class T>
void Run(benchmark::State& state, Keys kind, Peer peer, int count) {
  using Clock = std::chrono::steady_clock;
  const int n = static_cast<int>(state.range(0));
  const std::vector<T> src = MakeItems<T>(kind, n, count);
  std::vector<T> ours(src.size()), theirs(src.size());
  double tOurs = 0, tPeer = 0;
  for (auto _ : state) {
    std::memcpy(ours.data(), src.data(), src.size() * sizeof(T));
    benchmark::ClobberMemory();
    const auto t0 = Clock::now();
    for (int c = 0; c < count; ++c) SortArray(ours.data() + std::size_t(c) * n, 0, n - 1);
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    std::memcpy(theirs.data(), src.data(), src.size() * sizeof(T));
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    for (int c = 0; c < count; ++c) PeerSort(peer, theirs.data() + std::size_t(c) * n, n);
    benchmark::ClobberMemory();
    const auto t3 = Clock::now();
    tOurs += std::chrono::duration<double>(t1 - t0).count();
    tPeer += std::chrono::duration<double>(t3 - t2).count();
    if (!SameResult(ours, theirs)) {
      FailCheck(state, "SortArray and the peer disagree");
      return;
    }
  }
  ReportRatio(state, peer == kStd ? "std::sort" : "pdqsort", tOurs, tPeer,
              static_cast<double>(state.iterations()) * count);
}

// 2 to 15 items are the networks: many small arrays per iteration, so the
// clock is read rarely. 10^3 and more: a total of about 10^5 items per
// iteration.
int ArraysFor(int n) { return n < 16 ? 4096 : std::max(1, 100000 / n); }

void BM_SortDoubles(benchmark::State& state, Keys kind, Peer peer) {
  Run<double>(state, kind, peer, ArraysFor(static_cast<int>(state.range(0))));
}
void BM_SortInts(benchmark::State& state, Keys kind, Peer peer) {
  Run<int>(state, kind, peer, ArraysFor(static_cast<int>(state.range(0))));
}
void BM_SortRecords(benchmark::State& state, Keys kind, Peer peer) {
  Run<Record>(state, kind, peer, ArraysFor(static_cast<int>(state.range(0))));
}

void Small(benchmark::internal::Benchmark* b) {
  for (int n : {2, 5, 10, 15}) b->Arg(n);
}
void Large(benchmark::internal::Benchmark* b) {
  for (int n = 1000; n <= 1000000; n *= 10) b->Arg(n);
}

#define SORT(items, kind, peer, name, sizes) \
  BENCHMARK_CAPTURE(BM_Sort##items, name, kind, peer)->Apply(sizes)

SORT(Doubles, kRandom, kStd, random, Small);
SORT(Doubles, kRandom, kStd, random, Large);
SORT(Doubles, kSorted, kStd, sorted, Large);
SORT(Doubles, kNearlySorted, kStd, nearly_sorted, Large);
SORT(Doubles, kReversed, kStd, reversed, Large);
SORT(Doubles, kFewDistinct, kStd, few_distinct, Large);
SORT(Ints, kRandom, kStd, random, Large);
SORT(Records, kRandom, kStd, random, Large);
SORT(Records, kSorted, kStd, sorted, Large);
#ifdef ZARVO_HAVE_PDQSORT
SORT(Doubles, kRandom, kPdq, random, Large);
SORT(Doubles, kSorted, kPdq, sorted, Large);
SORT(Doubles, kReversed, kPdq, reversed, Large);
SORT(Doubles, kFewDistinct, kPdq, few_distinct, Large);
#else
void BM_Sort_pdqsort(benchmark::State& state) {
  for (auto _ : state) state.SkipWithError("skipped: pdqsort (pdqsort-dev) not installed");
}
BENCHMARK(BM_Sort_pdqsort);
#endif

}  // namespace
