// HashContainer against std::unordered_map: inserting 100,000 random 64-bit
// keys into a table that starts at 64 slots (as the registries do), and
// finding every one of them again. Each pair also runs in one "Ratio"
// benchmark that times both sides alternately and reports ours / peer
// (below 1 means ours is faster).

#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/containers/HashContainer.h"

namespace {

using Key = HashKeySimple<unsigned long long, unsigned long long>;
using Table = HashContainer<Key, std::uint64_t, 75>;
using Peer = std::unordered_map<std::uint64_t, std::uint64_t>;

constexpr int kKeys = 100000;

const std::vector<std::uint64_t>& Keys() {
  static const std::vector<std::uint64_t> keys = [] {
    std::vector<std::uint64_t> k(kKeys);
    std::uint64_t x = 0x2545F4914F6CDD1Dull;
    for (auto& v : k) {  // xorshift64: distinct, spread keys
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      v = x;
    }
    return k;
  }();
  return keys;
}

void FillOurs(Table& t) {
  t.ResizeAndRehash(64);
  for (std::uint64_t k : Keys()) {
    auto* p = new Pair<Key, std::uint64_t>;
    p->key = k;
    p->value = k;
    t.Move(p, 1);
  }
}

void FillPeer(Peer& m) {
  for (std::uint64_t k : Keys()) m[k] = k;
}

std::uint64_t FindOurs(const Table& t) {
  std::uint64_t sum = 0;
  for (std::uint64_t k : Keys()) sum += t.FindP(k)->value;
  return sum;
}

std::uint64_t FindPeer(const Peer& m) {
  std::uint64_t sum = 0;
  for (std::uint64_t k : Keys()) sum += m.find(k)->second;
  return sum;
}

void BM_HashContainer_Insert100k(benchmark::State& state) {
  for (auto _ : state) {
    Table t;
    FillOurs(t);
    benchmark::DoNotOptimize(t.count);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_HashContainer_Insert100k)->Unit(benchmark::kMillisecond);

void BM_UnorderedMap_Insert100k(benchmark::State& state) {
  for (auto _ : state) {
    Peer m;
    FillPeer(m);
    benchmark::DoNotOptimize(m.size());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMap_Insert100k)->Unit(benchmark::kMillisecond);

void BM_HashContainer_Find100k(benchmark::State& state) {
  Table t;
  FillOurs(t);
  for (auto _ : state) benchmark::DoNotOptimize(FindOurs(t));
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_HashContainer_Find100k)->Unit(benchmark::kMillisecond);

void BM_UnorderedMap_Find100k(benchmark::State& state) {
  Peer m;
  FillPeer(m);
  for (auto _ : state) benchmark::DoNotOptimize(FindPeer(m));
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMap_Find100k)->Unit(benchmark::kMillisecond);

void BM_Ratio_HashInsert_vs_UnorderedMap(benchmark::State& state) {
  RunRatio(
      state,
      [] {
        Table t;
        FillOurs(t);
        benchmark::DoNotOptimize(t.count);
      },
      [] {
        Peer m;
        FillPeer(m);
        benchmark::DoNotOptimize(m.size());
      });
}
BENCHMARK(BM_Ratio_HashInsert_vs_UnorderedMap)->Unit(benchmark::kMillisecond);

void BM_Ratio_HashFind_vs_UnorderedMap(benchmark::State& state) {
  Table t;
  FillOurs(t);
  Peer m;
  FillPeer(m);
  RunRatio(state, [&t] { benchmark::DoNotOptimize(FindOurs(t)); },
           [&m] { benchmark::DoNotOptimize(FindPeer(m)); });
}
BENCHMARK(BM_Ratio_HashFind_vs_UnorderedMap)->Unit(benchmark::kMillisecond);

}  // namespace
