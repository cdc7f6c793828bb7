// HashContainer against std::unordered_map: inserting 100,000 random 64-bit
// keys into a table that starts at 64 slots (as the registries do), and
// finding every one of them again. Both sides run alternately in one loop
// (BenchRatio.h); the tables' sizes and the sums found must agree.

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

void BM_HashInsert(benchmark::State& state) {
  RunRatio(
      state, "std::unordered_map",
      [] {
        Table t;
        FillOurs(t);
        return static_cast<std::uint64_t>(t.count);
      },
      [] {
        Peer m;
        FillPeer(m);
        return static_cast<std::uint64_t>(m.size());
      });
}
BENCHMARK(BM_HashInsert)->Arg(kKeys);

void BM_HashFind(benchmark::State& state) {
  Table t;
  FillOurs(t);
  Peer m;
  FillPeer(m);
  RunRatio(state, "std::unordered_map", [&t] { return FindOurs(t); },
           [&m] { return FindPeer(m); });
}
BENCHMARK(BM_HashFind)->Arg(kKeys);

}  // namespace
